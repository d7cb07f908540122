#include "ui/PanelPrompts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHash>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QSet>
#include <algorithm>

namespace Tovra { inline namespace VarnPanel {

namespace {

// The files the user chose in the dialog, in the order chosen, whichever way they were chosen.
// Two things of the dialog's own stand in the way, and the keeper sets both right as the choice
// changes:
// - An emptied file-name field names the dialog's own folder, and the dialog chooses its entry (in
//   the folder above, out of sight). It empties the field itself when it enters a folder whose
//   name was typed and Enter pressed; files picked after that came with the folder, and Open
//   went into the folder again instead of taking them. The folder shown is never a choice here.
// - The dialog's choice lists its entries by their rows whenever the list is sorted again (as it
//   is when the files' details arrive from the file system's thread), so the order it hands back
//   depended on timing. The keeper notes the order in which entries became chosen: picked, typed
//   or pasted, each in its turn; a range in the list's order.
class ChoiceKeeper {
 public:
  explicit ChoiceKeeper(QFileDialog& dialog) {
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!list || !list->selectionModel()) return;
    QItemSelectionModel* chosen = list->selectionModel();
    watch_ = QObject::connect(chosen, &QItemSelectionModel::selectionChanged, list, [this, list, chosen] {
      const QModelIndex folder = list->rootIndex();
      if (folder.isValid() && chosen->isSelected(folder)) {
        // Letting the folder go changes the choice again, which brings the keeper back here.
        chosen->select(folder, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return;
      }
      Note(chosen->selectedRows());
    });
  }
  ~ChoiceKeeper() { QObject::disconnect(watch_); }
  ChoiceKeeper(const ChoiceKeeper&) = delete;
  ChoiceKeeper& operator=(const ChoiceKeeper&) = delete;

  // The dialog's chosen files in the order they were chosen; those the keeper has not seen
  // chosen (typed names the list does not show) after them, in the dialog's order.
  QStringList InOrder(QStringList files) const {
    std::stable_sort(files.begin(), files.end(), [this](const QString& a, const QString& b) { return Rank(a) < Rank(b); });
    return files;
  }

 private:
  void Note(const QModelIndexList& entries) {
    QSet<QString> now;
    for (const QModelIndex& entry : entries) now.insert(entry.data(QFileSystemModel::FilePathRole).toString());
    order_.removeIf([&](const QString& path) { return !now.contains(path); });
    rank_.clear();
    for (qsizetype i = 0; i < order_.size(); ++i) rank_.insert(order_[i], i);
    for (const QModelIndex& entry : entries) {
      const QString path = entry.data(QFileSystemModel::FilePathRole).toString();
      if (rank_.contains(path)) continue;
      rank_.insert(path, order_.size());
      order_.append(path);
    }
  }
  qsizetype Rank(const QString& path) const { return rank_.value(path, order_.size()); }

  QMetaObject::Connection watch_;
  QStringList order_;
  QHash<QString, qsizetype> rank_;
};

// The chosen files; none when the user cancelled. A save suffix makes it a save dialog that adds
// that suffix to a name typed without one.
QStringList RunFileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                          QFileDialog::FileMode mode, const QString& saveSuffix = QString()) {
  QFileDialog dialog(parent, caption, folder, filter);
  const ChoiceKeeper keeper(dialog);
  dialog.setFileMode(mode);
  if (!saveSuffix.isEmpty()) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(saveSuffix);
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  return keeper.InOrder(dialog.selectedFiles());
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
