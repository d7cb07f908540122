#include "platform/widgets/SteadyPictures.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionHeader>
#include <QThread>
#include <map>
#include <utility>
#include <vector>

namespace plat {

namespace {

class SteadyIconStyle : public QProxyStyle {
 public:
  explicit SteadyIconStyle(QStyle* base) : QProxyStyle(base) {}

  QIcon standardIcon(StandardPixmap picture, const QStyleOption* option, const QWidget* widget) const override {
    // An option may ask for a picture of its own; icons are the GUI thread's alone.
    if (option || QThread::currentThread() != qApp->thread()) return QProxyStyle::standardIcon(picture, option, widget);
    QIcon& icon = icons_[{int(picture), QGuiApplication::isRightToLeft()}];
    if (icon.isNull()) icon = QProxyStyle::standardIcon(picture, option, widget);
    return icon;
  }

  // A header section's picture that its model hands out as an image (a file dialog's file list
  // has a blank one before the names' column, which lines the title up with the names after
  // their icons) becomes a new icon at every paint; it is drawn as the one icon kept for that
  // image instead. The model and the view stay as they are.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override {
    if (element == CE_HeaderLabel) {
      if (const QIcon steady = HeaderIcon(option, widget); !steady.isNull()) {
        QStyleOptionHeaderV2 label;  // the kind the header view paints with, as the base style reads it
        if (const auto* header2 = qstyleoption_cast<const QStyleOptionHeaderV2*>(option)) {
          label = *header2;
        } else {
          label.QStyleOptionHeader::operator=(*qstyleoption_cast<const QStyleOptionHeader*>(option));
        }
        label.icon = steady;
        QProxyStyle::drawControl(element, &label, painter, widget);
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

 private:
  // The kept icon for a header label's picture that its model hands out as an image; none for
  // any other label.
  QIcon HeaderIcon(const QStyleOption* option, const QWidget* widget) const {
    const auto* view = qobject_cast<const QHeaderView*>(widget);
    const auto* label = qstyleoption_cast<const QStyleOptionHeader*>(option);
    if (!view || !view->model() || !label || label->icon.isNull()) return {};
    const QVariant picture = view->model()->headerData(label->section, view->orientation(), Qt::DecorationRole);
    if (picture.typeId() != QMetaType::QImage) return {};
    const QImage image = picture.value<QImage>();
    for (const auto& [seen, icon] : headerIcons_)
      if (seen == image) return icon;
    headerIcons_.emplace_back(image, QIcon(QPixmap::fromImage(image)));
    return headerIcons_.back().second;
  }

  // By picture and layout direction (which turns the arrows).
  mutable std::map<std::pair<int, bool>, QIcon> icons_;
  // By the image's pixels: a few at most.
  mutable std::vector<std::pair<QImage, QIcon>> headerIcons_;
};

}  // namespace

QIcon SteadyIcon(const QString& file) {
  static std::map<QString, QIcon> icons;
  QIcon& icon = icons[file];
  if (icon.isNull()) icon = QIcon(file);
  return icon;
}

void UseSteadyIcons() {
  if (dynamic_cast<SteadyIconStyle*>(QApplication::style())) return;
  // The same style as the application's (its own, or the one the command line chose).
  QApplication::setStyle(new SteadyIconStyle(QStyleFactory::create(QApplication::style()->name())));
}

}  // namespace plat
