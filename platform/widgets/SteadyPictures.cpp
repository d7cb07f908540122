#include "platform/widgets/SteadyPictures.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QImage>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QThread>
#include <map>
#include <utility>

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

 private:
  // By picture and layout direction (which turns the arrows).
  mutable std::map<std::pair<int, bool>, QIcon> icons_;
};

// The file list's model as the dialog shows it, but for the blank picture in the header's name
// column (it lines the title up with the names after their icons), which the file model makes
// anew at every paint of the header. The first one serves every paint of every dialog.
class SteadyHeaderModel : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    QVariant data = QIdentityProxyModel::headerData(section, orientation, role);
    if (role != Qt::DecorationRole || data.typeId() != QMetaType::QImage) return data;
    // Kept for the whole run: a picture must not be destroyed after the application object.
    static const QIcon* const blank = new QIcon(QPixmap::fromImage(data.value<QImage>()));
    return *blank;
  }
};

}  // namespace

void UseSteadyIcons() {
  if (dynamic_cast<SteadyIconStyle*>(QApplication::style())) return;
  // The same style as the application's (its own, or the one the command line chose).
  QApplication::setStyle(new SteadyIconStyle(QStyleFactory::create(QApplication::style()->name())));
}

void UseSteadyHeader(QFileDialog& dialog) { dialog.setProxyModel(new SteadyHeaderModel(&dialog)); }

}  // namespace plat
