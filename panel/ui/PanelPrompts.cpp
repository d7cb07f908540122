#include "ui/PanelPrompts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>

namespace Tovra { inline namespace VarnPanel {

namespace {

// Every file named in the dialog's file-name field, typed or pasted, is among the chosen files.
// At each change of the field the dialog chooses the list's entries it names and lets go those it
// no longer names. An emptied field names the folder itself; when the next change lets the
// folder's entry go as its last step, the selection tells the list's entry in the row of the
// folder's own (in the folder above) as not chosen until its next step, so one of several names
// pasted into an emptied field was dropped. A step that chooses nothing, after the dialog's own,
// leaves the choice as it is and has it told as it is.
void KeepEveryNamedFile(QFileDialog& dialog) {
  auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
  if (!field || !list) return;
  QObject::connect(field, &QLineEdit::textChanged, list, [list] {
    if (QItemSelectionModel* chosen = list->selectionModel()) chosen->select(QItemSelection(), QItemSelectionModel::Select);
  });
}

// The chosen files; none when the user cancelled. A save suffix makes it a save dialog that adds
// that suffix to a name typed without one.
QStringList RunFileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                          QFileDialog::FileMode mode, const QString& saveSuffix = QString()) {
  QFileDialog dialog(parent, caption, folder, filter);
  KeepEveryNamedFile(dialog);
  dialog.setFileMode(mode);
  if (!saveSuffix.isEmpty()) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(saveSuffix);
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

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
    return RunFileDialog(parent, caption, folder, filter, QFileDialog::ExistingFile).value(0);
  }
  QString SaveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override {
    // The default suffix makes the dialog's own overwrite question name the file that will
    // be written when the user types a bare name.
    return RunFileDialog(parent, caption, folder, filter, QFileDialog::AnyFile, QStringLiteral("qmx")).value(0);
  }
  QStringList OpenFileNames(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override {
    return RunFileDialog(parent, caption, folder, filter, QFileDialog::ExistingFiles);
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
