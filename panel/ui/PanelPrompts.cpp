#include "ui/PanelPrompts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QSet>
#include <QTextBoundaryFinder>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace Tovra { inline namespace VarnPanel {

namespace {

// The files the user chose in the dialog's list, in the order chosen, whichever way they were
// chosen there. Two things of the dialog's own stand in the way, and the keeper sets both right as
// the choice changes:
// - An emptied file-name field names the dialog's own folder, and the dialog chooses its entry (in
//   the folder above, out of sight). It empties the field itself when it enters a folder whose
//   name was typed and Enter pressed; files picked after that came with the folder, and Open
//   went into the folder again instead of taking them. The folder shown is never a choice here.
// - The dialog's choice lists its entries by their rows whenever the list is sorted again (as it
//   is when the files' details arrive from the file system's thread), so the order it hands back
//   depended on timing. The keeper notes the order in which entries became chosen: picked, typed
//   or pasted, each in its turn; a range (Shift with a click or the arrow keys) in the list's
//   order, from its first row to its last whichever way it was drawn, where its anchor was.
class ChoiceKeeper : public QObject {
 public:
  explicit ChoiceKeeper(QFileDialog& dialog) {
    list_ = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!list_ || !list_->selectionModel()) return;
    QItemSelectionModel* chosen = list_->selectionModel();
    // Whether the user's last press in the list (or in the detail view that shares its choice)
    // held Shift: the view then draws a range from its anchor, the entry it last went to without
    // Shift. Keys typed into the file-name field choose names, never a range.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(list_), dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"))}) {
      if (!view) continue;
      view->installEventFilter(this);
      view->viewport()->installEventFilter(this);
    }
    field_ = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (field_) field_->installEventFilter(this);
    QObject::connect(chosen, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now) {
      if (!extending_) anchor_ = now;
    });
    QObject::connect(chosen, &QItemSelectionModel::selectionChanged, this, [this, chosen] {
      const QModelIndex folder = list_->rootIndex();
      if (folder.isValid() && chosen->isSelected(folder)) {
        // Letting the folder go changes the choice again, which brings the keeper back here.
        chosen->select(folder, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return;
      }
      Note(chosen);
    });
  }

  // The dialog's chosen files in the order they were chosen; those the keeper has not seen
  // chosen after them, in the dialog's order.
  QStringList InOrder(QStringList files) const {
    std::stable_sort(files.begin(), files.end(), [this](const QString& a, const QString& b) { return Rank(a) < Rank(b); });
    return files;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        extending_ = static_cast<QMouseEvent*>(event)->modifiers() & Qt::ShiftModifier;
        break;
      case QEvent::KeyPress:
        extending_ = watched != field_ && (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ShiftModifier);
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  static QString PathOf(const QModelIndex& entry) { return entry.data(QFileSystemModel::FilePathRole).toString(); }

  void Note(const QItemSelectionModel* chosen) {
    const QModelIndexList entries = chosen->selectedRows();
    QSet<QString> now;
    for (const QModelIndex& entry : entries) now.insert(PathOf(entry));
    order_.removeIf([&](const QString& path) { return !now.contains(path); });
    const QModelIndex current = chosen->currentIndex();
    if (extending_ && current.isValid() && anchor_.isValid() && anchor_.parent() == current.parent()) {
      // The range takes the place of the first of its entries chosen before (its anchor).
      QStringList range;
      const int first = std::min(anchor_.row(), current.row());
      const int last = std::max(anchor_.row(), current.row());
      for (int row = first; row <= last; ++row) {
        const QModelIndex entry = current.siblingAtRow(row);
        if (chosen->isSelected(entry)) range.append(PathOf(entry));
      }
      qsizetype at = order_.size();
      for (const QString& path : range) {
        const qsizetype was = order_.indexOf(path);
        if (was >= 0) at = std::min(at, was);
      }
      QStringList before = order_.mid(0, at), after = order_.mid(at);
      before.removeIf([&](const QString& path) { return range.contains(path); });
      after.removeIf([&](const QString& path) { return range.contains(path); });
      order_ = before + range + after;
    }
    rank_.clear();
    for (qsizetype i = 0; i < order_.size(); ++i) rank_.insert(order_[i], i);
    for (const QModelIndex& entry : entries) {
      const QString path = PathOf(entry);
      if (rank_.contains(path)) continue;
      rank_.insert(path, order_.size());
      order_.append(path);
    }
  }
  qsizetype Rank(const QString& path) const { return rank_.value(path, order_.size()); }

  QListView* list_ = nullptr;
  QLineEdit* field_ = nullptr;
  bool extending_ = false;
  QPersistentModelIndex anchor_;
  QStringList order_;
  QHash<QString, qsizetype> rank_;
};

// The names typed or pasted into a file-name field: the whole text, or with a quote in it, each
// name in quotes and each run of text outside them (blanks at either end of a run only part
// names), in the order typed. A quote left open runs to the end.
QStringList TypedNames(const QString& text) {
  if (!text.contains(u'"')) return {text};
  QStringList names;
  const QStringList pieces = text.split(u'"');
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    // The odd pieces stood in quotes.
    const QString name = i % 2 == 1 ? pieces[i] : pieces[i].trimmed();
    if (!name.isEmpty()) names.append(name);
  }
  return names;
}

// Whether the path surely names nothing: the system finds no entry of that name. A path that
// cannot be looked at (a folder on the way the user may not enter, a file taken for a folder on
// the way) names something the reader then says why it cannot read, in the system's words.
bool NamesNothing(const QString& path) {
  struct stat st {};
  if (stat(QFile::encodeName(path).constData(), &st) == 0) return false;
  return errno == ENOENT;
}

// Qt's file dialog, which hands back the files chosen in the order chosen (ChosenFiles). When it
// chooses existing files, the names the user typed or pasted into its file-name field are the
// choice, in the order typed. The dialog itself takes the names its list shows as soon as one of
// them is shown, and drops the others without a word (a hidden file, a FIFO, a name that names
// nothing) or puts them last (a name with a folder part). Each typed name must name something,
// or the dialog says which does not, as it does for one name alone, and stays open.
class ChoosingFileDialog : public QFileDialog {
 public:
  ChoosingFileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
      : QFileDialog(parent, caption, folder, filter), keeper_(*this) {}

  QStringList ChosenFiles() const { return typed_.isEmpty() ? keeper_.InOrder(selectedFiles()) : typed_; }

  void accept() override {
    typed_.clear();
    QLineEdit* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // A field the dialog wrote from its list's choice, or the dialog's own ways with "..", is the
    // dialog's to take.
    const QString text = field ? field->text() : QString();
    if (fileMode() != ExistingFiles || !field || !field->isModified() || text.trimmed().isEmpty() || text == QLatin1String("..") ||
        text.startsWith(QLatin1String("//")) || text.startsWith(u'\\')) {
      QFileDialog::accept();
      return;
    }
    const QStringList names = TypedNames(text);
    if (names.isEmpty()) {
      QFileDialog::accept();
      return;
    }
    QStringList files;
    for (const QString& name : names) {
      const QString file = PathOf(name);
      if (NamesNothing(file)) {
        // The dialog's own words for a name that names nothing, in the toolkit's translation.
        PlainMessageBox(this, QMessageBox::Warning, windowTitle(),
                        QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file name was given.").arg(name),
                        QMessageBox::Ok);
        // While the box had the focus, the dialog may have written its list's choice into the
        // field; the user corrects what they typed.
        if (field->text() != text) {
          field->setText(text);
          field->setModified(true);
        }
        field->setFocus();
        return;
      }
      if (names.size() == 1 && QFileInfo(file).isDir()) {
        // A folder named alone: the dialog goes into it.
        QFileDialog::accept();
        return;
      }
      files.append(file);
    }
    typed_ = files;
    QDialog::accept();
  }

 private:
  // A typed name's path: as it stands when absolute, else in the folder shown; "~" for the home
  // folder, unless the folder shown holds that name.
  QString PathOf(const QString& name) const {
    const QString inFolder = directory().absoluteFilePath(name);
    if (QFileInfo::exists(inFolder)) return inFolder;
    if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/"))) return QDir::homePath() + name.mid(1);
    return inFolder;
  }

  ChoiceKeeper keeper_;
  QStringList typed_;
};

// The chosen files; none when the user cancelled. A save suffix makes it a save dialog that adds
// that suffix to a name typed without one.
QStringList RunFileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                          QFileDialog::FileMode mode, const QString& saveSuffix = QString()) {
  ChoosingFileDialog dialog(parent, caption, folder, filter);
  dialog.setFileMode(mode);
  if (!saveSuffix.isEmpty()) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(saveSuffix);
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.ChosenFiles();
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

// The text with a place to break a line after every kPiece characters of a run longer than that
// which offers none (a long file name): the box wraps its text at the places the text offers and
// is no wider than most of the screen, so that such a run went on past its right edge. A piece is
// narrower than the box's least width; the places are zero-width spaces, which the box shows as
// nothing.
QString WithLineBreaks(const QString& text) {
  constexpr qsizetype kPiece = 40;
  QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
  QString shown;
  qsizetype from = 0;
  while (from < text.size()) {
    const qsizetype to = breaks.toNextBoundary() < 0 ? text.size() : breaks.position();
    for (qsizetype at = from; at < to; ++at) {
      // Never between the halves of a character outside the 16-bit range.
      if (at > from && (at - from) % kPiece == 0 && !text[at].isLowSurrogate()) shown += QChar(0x200B);  // a zero-width space
      shown += text[at];
    }
    from = to;
  }
  return shown;
}

}  // namespace

QMessageBox::StandardButton PlainMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                                            QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, title, WithLineBreaks(text), buttons, parent);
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
