#include "ui/MainAboutWidget.h"

#include <QRegularExpression>

#include "platform/widgets/SteadyPictures.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

// The address a rich-text link points at, without a "mailto:" scheme: the link's tool tip.
QString LinkAddress(const QString& richText) {
  static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
  QString address = href.match(richText).captured(1);
  if (address.startsWith(QLatin1String("mailto:"))) address.remove(0, 7);
  return address;
}

}  // namespace

MainAboutWidget::MainAboutWidget(QWidget* parent) : QDialog(parent) {
  setupUi(this);
  setWindowIcon(plat::SteadyIcon(QStringLiteral(":/res/HelpAbout.png")));  // the same at every opening
  labelCompileDate->setText(labelCompileDate->text() + QStringLiteral(" : <span style=\"color:olive\"> 1.2 ( Jul 20 2017 )</span>"));
  labelWebLink->setToolTip(LinkAddress(labelWebLink->text()));
  labelMailLink->setToolTip(LinkAddress(labelMailLink->text()));
  connect(pushButtonOk, &QPushButton::clicked, this, &MainAboutWidget::clickedOk);
}

void MainAboutWidget::clickedOk(bool) { accept(); }

} }  // namespace Tovra::VarnPanel
