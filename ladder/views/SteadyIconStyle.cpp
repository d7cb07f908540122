#include "views/SteadyIconStyle.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyleFactory>

#include "views/GuiThread.h"

namespace Tovra { inline namespace VarnSoft {

SteadyIconStyle::SteadyIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon SteadyIconStyle::standardIcon(StandardPixmap picture, const QStyleOption* option, const QWidget* widget) const {
  // An option may ask for a picture of its own; icons are the GUI thread's alone.
  if (option || !OnGuiThread()) return QProxyStyle::standardIcon(picture, option, widget);
  QIcon& icon = icons_[{int(picture), QGuiApplication::isRightToLeft()}];
  if (icon.isNull()) icon = QProxyStyle::standardIcon(picture, option, widget);
  return icon;
}

void UseSteadyIcons() {
  if (dynamic_cast<SteadyIconStyle*>(QApplication::style())) return;
  // The same style as the application's (its own, or the one the command line chose).
  QApplication::setStyle(new SteadyIconStyle(QStyleFactory::create(QApplication::style()->name())));
}

} }  // namespace Tovra::VarnSoft
