/*
 * Maps help page names to files under a language's help folder and shows them in a text browser.
 * The browser's link following and its resource loading are both kept to that folder. ShowPage is
 * the entry point. FollowLink turns a clicked link back into a folder-relative path and calls
 * ShowPage again, so each page passes the same check.
 */
#include "app/HelpViewer.h"

#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

#include "env/Environment.h"
#include "views/ResourceTables.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// The file path of a URL inside the folder, or nothing.
std::optional<QString> InsideFolder(const QString& folder, const QString& file) {
  // canonicalFilePath resolves ".." and links, and it is empty for a path that does not exist, so
  // a missing folder or file fails. The added "/" stops a sibling such as "help/en_US2" from
  // matching "help/en_US".
  const QString root = QFileInfo(folder).canonicalFilePath();
  const QFileInfo info(file);
  const QString canonical = info.canonicalFilePath();
  if (root.isEmpty() || canonical.isEmpty() || !info.isFile()) return std::nullopt;
  if (!canonical.startsWith(root + u'/')) return std::nullopt;
  return canonical;
}

}  // namespace

QString HelpFolder(int language) {
  const char16_t* suffix = LanguageFileSuffix(language);  // "_en_US"
  return QString::fromStdU16String(Environment::ProgramFolder()) + QStringLiteral("/help/") +
         QString::fromUtf16(suffix + 1);
}

std::optional<QUrl> ResolveHelpPage(const QString& folder, const QString& page) {
  QString path = page;
  path.replace(u'\\', u'/');
  QString anchor;
  // For example, "a\\b.htm#x" becomes path "a/b.htm" and anchor "x".
  const qsizetype hash = path.indexOf(u'#');
  if (hash >= 0) {
    anchor = path.mid(hash + 1);
    path = path.left(hash);
  }
  if (path.isEmpty()) path = QStringLiteral("index.htm");
  // A colon (a drive letter or a URL scheme) or an absolute path is refused before the file system
  // is touched.
  if (QDir::isAbsolutePath(path) || path.contains(u':')) return std::nullopt;
  const std::optional<QString> file = InsideFolder(folder, QDir(folder).filePath(path));
  if (!file) return std::nullopt;
  QUrl url = QUrl::fromLocalFile(*file);
  if (!anchor.isEmpty()) url.setFragment(anchor);
  return url;
}

HelpBrowser::HelpBrowser(const QString& folder, QWidget* parent) : QTextBrowser(parent), folder_(folder) {
  // With link opening off, a click only emits anchorClicked, so FollowLink decides every
  // navigation.
  setOpenLinks(false);
  setOpenExternalLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
  // Pictures and style sheets of a page come from the help folder only.
  const QUrl resolved = source().resolved(name);
  // The name is resolved against the shown page, and an empty QVariant loads nothing.
  if (!resolved.isLocalFile() || !InsideFolder(folder_, resolved.toLocalFile())) return {};
  return QTextBrowser::loadResource(type, resolved);
}

HelpViewer::HelpViewer(const QString& folder, QWidget* owner)
    : QDialog(owner), folder_(folder), browser_(new HelpBrowser(folder, this)) {
  setWindowTitle(UiText("HelpTitle"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(720, 560);
  connect(browser_, &QTextBrowser::anchorClicked, this, &HelpViewer::FollowLink);
}

bool HelpViewer::ShowPage(const QString& page) {
  const std::optional<QUrl> url = ResolveHelpPage(folder_, page);
  if (!url) {
    browser_->setPlainText(UiText("HelpPageMissing").arg(page));
    return false;
  }
  browser_->setSource(*url);
  return true;
}

void HelpViewer::FollowLink(const QUrl& link) {
  // A link with only a fragment scrolls within the shown page.
  if (link.scheme().isEmpty() && link.path().isEmpty()) {
    browser_->scrollToAnchor(link.fragment());
    return;
  }
  // Only links between the help pages: a page relative to the one shown.
  if (!link.isRelative()) return;
  const QUrl target = browser_->source().resolved(link);
  if (!target.isLocalFile()) return;
  const QString relative = QDir(folder_).relativeFilePath(target.toLocalFile());
  ShowPage(link.hasFragment() ? relative + u'#' + link.fragment() : relative);
}

} }  // namespace Tovra::VarnSoft
