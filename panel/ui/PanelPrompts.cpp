#include "ui/PanelPrompts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>

namespace Tovra { inline namespace VarnPanel {

namespace {

class QtPanelPrompts : public PanelPrompts {
 public:
  void Warning(QWidget* parent, const QString& title, const QString& text) override {
    PlainMessageBox(parent, QMessageBox::Warning, title, text, QMessageBox::Ok);
  }
  void Critical(QWidget* parent, const QString& title, const QString& text) override {
    PlainMessageBox(parent, QMessageBox::Critical, title, text, QMessageBox::Ok);
  }
  QMessageBox::StandardButton Question(QWidget* parent, const QString& title, const QString& text,
                                       QMessageBox::StandardButtons buttons) override {
    return PlainMessageBox(parent, QMessageBox::Question, title, text, buttons);
  }
  QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override {
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
  }
  QString SaveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override {
    // The default suffix makes the dialog's own overwrite question name the file that will
    // be written when the user types a bare name.
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("qmx"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
  }
  QStringList OpenFileNames(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override {
    return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
  }
  bool Item(QWidget* parent, const QString& title, const QString& label, const QStringList& items, int current,
            QString& answer) override {
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent, title, label, items, current, false, &ok);
    if (ok) answer = chosen;
    return ok;
  }
  bool Text(QWidget* parent, const QString& title, const QString& label, const QString& text, QString& answer) override {
    bool ok = false;
    const QString typed = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
    if (ok) answer = typed;
    return ok;
  }
  int Exec(QDialog& dialog) override { return dialog.exec(); }
  bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

}  // namespace

QMessageBox::StandardButton PlainMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                                            QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, title, text, buttons, parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
  return box.standardButton(box.clickedButton());
}

PanelPrompts& QtPrompts() {
  static QtPanelPrompts prompts;
  return prompts;
}

QString ApplicationTitle() { return QObject::tr("xTovraLcd"); }

QString MainWindowText(const char* key) { return QCoreApplication::translate("MainWidget", key); }

QString WithProjectSuffix(const QString& name) {
  if (name.isEmpty() || name.endsWith(QLatin1String(".qmx"), Qt::CaseInsensitive)) return name;
  return name + QLatin1String(".qmx");
}

} }  // namespace Tovra::VarnPanel
