// The About box: the program's picture, name and version with its build date, the maker and a
// link to the help pages.
#pragma once

#include <QDialog>

class QLabel;

namespace Tovra { inline namespace VarnSoft {

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* owner);
  QLabel* VersionText() const { return version_; }

 signals:
  void HelpRequested();

 private:
  QLabel* version_;
};

// The version text with the build date in the compiler's form: "Varn Soft V1.3 (Jul 21 2017)".
QString AboutVersionText(const QString& version, const char* buildDate);

} }  // namespace Tovra::VarnSoft
