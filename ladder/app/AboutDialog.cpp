/*
 * Builds the About dialog from the texts of resource template 131. It lays out the picture on the
 * left, a column with the version, maker, note and help link, and the OK button on the right. The
 * help link opens nothing itself: it emits HelpRequested for the owner to act on. OK accepts the
 * dialog.
 */
#include "app/AboutDialog.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "views/MessageBox.h"
#include "views/ResourceTables.h"

namespace Tovra { inline namespace VarnSoft {

namespace {
constexpr int kTemplate = 131;
}

QString AboutVersionText(const QString& version, const char* buildDate) {
  // The date is read as Latin-1 because the compiler's date text is plain ASCII. For example,
  // "V1.3" and "Jul 21 2017" give "V1.3 (Jul 21 2017)".
  return version + QStringLiteral(" (") + QString::fromLatin1(buildDate) + u')';
}

AboutDialog::AboutDialog(QWidget* owner) : QDialog(owner) {
  setWindowTitle(DialogCaption(kTemplate));
  auto* picture = new QLabel(this);
  picture->setPixmap(QIcon(QStringLiteral(":/varnsoft/icons/varnsoft.xpm")).pixmap(32, 32));
  // __DATE__ is fixed when this file is compiled, so the date shown is the build date of this
  // file.
  version_ = new QLabel(AboutVersionText(DialogCommandText(kTemplate, 30001), __DATE__), this);
  auto* maker = new QLabel(DialogCommandText(kTemplate, 30002), this);
  auto* note = new QLabel(DialogCommandText(kTemplate, 30003), this);
  // The text is HTML-escaped before it goes into the anchor, so a "<" or "&" in the resource text
  // shows as typed.
  auto* link = new QLabel(QStringLiteral("<a href=\"help\">%1</a>").arg(DialogText(kTemplate, 9002).toHtmlEscaped()), this);
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  connect(link, &QLabel::linkActivated, this, &AboutDialog::HelpRequested);
  auto* ok = new QPushButton(DialogText(kTemplate, IdOk), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* texts = new QVBoxLayout;
  for (QLabel* label : {version_, maker, note, link}) texts->addWidget(label);
  auto* top = new QHBoxLayout;
  top->addWidget(picture, 0, Qt::AlignTop);
  top->addLayout(texts, 1);
  top->addWidget(ok, 0, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
}

} }  // namespace Tovra::VarnSoft
