// VarnSoft's help: pages of HTML in the help folder of the program, in the user-interface
// language, shown in a window of the program's own. Nothing outside that folder is opened or
// read, and no link starts another program.
#pragma once

#include <QDialog>
#include <QTextBrowser>
#include <QUrl>
#include <optional>

namespace Tovra { inline namespace VarnSoft {

// The help folder of a language: "<program folder>/help/<language>" (en_US, zh_CN, pt_BR).
QString HelpFolder(int language);

// The file of a page inside the help folder, with its "#" anchor: a relative path ("/" or "\"
// separated) to an existing file that stays inside the folder; an empty page is "index.htm".
// Nothing for an absolute path, a URL, or a path that leads out of the folder.
std::optional<QUrl> ResolveHelpPage(const QString& folder, const QString& page);

class HelpBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  HelpBrowser(const QString& folder, QWidget* parent);
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  QString folder_;
};

class HelpViewer : public QDialog {
  Q_OBJECT
 public:
  HelpViewer(const QString& folder, QWidget* owner);
  // Shows the page (see ResolveHelpPage); a page that cannot be shown gives a line saying so.
  bool ShowPage(const QString& page);
  HelpBrowser* Browser() const { return browser_; }

 private:
  void FollowLink(const QUrl& link);

  QString folder_;
  HelpBrowser* browser_;
};

} }  // namespace Tovra::VarnSoft
