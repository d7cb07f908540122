// Qt's file dialog worked as the user works it, once it is on screen: files named by typing into
// its file-name field key by key, by pasting into it in one go, or by picking them in its list
// with the mouse (Ctrl+click for each one after the first); then its Open or Save button pressed.
#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include "support/BoundedWait.h"

namespace varn_test {

inline QLineEdit* FileNameField(QFileDialog* dialog) { return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
// The view of the folder's entries the dialog shows: its list, or its detail view.
inline QAbstractItemView* FileList(QFileDialog* dialog) {
  return dialog->findChild<QAbstractItemView*>(dialog->viewMode() == QFileDialog::Detail ? QStringLiteral("treeView") : QStringLiteral("listView"));
}

// Chooses the file `path` as the dialog's one choice, as the user does who clicks elsewhere in
// the dialog and then picks it. The dialog may open with another file chosen in its list and its
// field holding the focus: selectFile lets the list's choice go, but leaves a field that has the
// focus as it stands, and the name there would be chosen again (more often the busier the
// machine, since the list reads its folder on a thread of its own). So the focus leaves the field
// first. True when the dialog's own choice is then the file.
[[nodiscard]] inline bool ChooseFile(QFileDialog* dialog, const QString& path) {
  if (QLineEdit* field = FileNameField(dialog)) field->clearFocus();
  dialog->selectFile(path);
  return dialog->selectedFiles() == QStringList{path};
}

// The field's text for the names: one name as it stands, several each in quotes; or, named "as
// they stand", the names as given (quotes and all) joined by blanks.
inline QString FileNamesText(const QStringList& names, const QString& how = QString()) {
  if (names.size() == 1 || how.endsWith(QLatin1String("as they stand"))) return names.join(u' ');
  QStringList quoted;
  for (const QString& name : names) quoted << u'"' + name + u'"';
  return quoted.join(u' ');
}

// The list's entry of that name in the folder it shows; invalid while the file model has not
// read the folder yet (it reads on a thread of its own).
inline QModelIndex FileListEntry(QFileDialog* dialog, const QString& name) {
  QAbstractItemView* list = FileList(dialog);
  const QAbstractItemModel* model = list->model();
  for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
    const QModelIndex entry = model->index(row, 0, list->rootIndex());
    if (entry.data().toString() == name) return entry;
  }
  return {};
}

// Waits until the dialog is the active window and its list shows every one of the names: what
// the user sees before naming any. Typed into a window that is not active, the names would not
// reach the dialog as the user's keys do.
[[nodiscard]] inline bool ShowsFiles(QFileDialog* dialog, const QStringList& names) {
  return QTest::qWaitFor(
      [&] {
        if (QApplication::activeWindow() != dialog) return false;
        for (const QString& name : names)
          if (!FileListEntry(dialog, name).isValid()) return false;
        return true;
      },
      int(kWaitLimit.count()));
}

// Empties the file-name field and types the text into it key by key.
inline void TypeIntoField(QFileDialog* dialog, const QString& text) {
  QLineEdit* field = FileNameField(dialog);
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

// Names the files in the dialog: "typed" (the field emptied, then the names key by key), "pasted"
// (the field emptied, the names pasted with Ctrl+V), either of them "as they stand" (the names as
// given, quotes and all, joined by blanks), "picked" (clicked in the list, Ctrl held from
// the second on), "picked with Ctrl" (Ctrl held for every one, the first included), "range" (the
// first clicked, the last Shift+clicked) or "range by keys" (the first clicked, then Shift+Up or
// Shift+Down until the last is reached).
inline void NameFiles(QFileDialog* dialog, const QString& how, const QStringList& names) {
  QLineEdit* field = FileNameField(dialog);
  if (how == QLatin1String("range by keys")) {
    QAbstractItemView* list = FileList(dialog);
    list->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(FileListEntry(dialog, names.front())).center());
    const int last = FileListEntry(dialog, names.back()).row();
    const Qt::Key step = last < list->currentIndex().row() ? Qt::Key_Up : Qt::Key_Down;
    for (int keys = list->model()->rowCount(list->rootIndex()); keys > 0 && list->currentIndex().row() != last; --keys) {
      QTest::keyClick(list, step, Qt::ShiftModifier);
    }
    return;
  }
  if (how.startsWith(QLatin1String("picked")) || how == QLatin1String("range")) {
    QAbstractItemView* list = FileList(dialog);
    list->setFocus(Qt::MouseFocusReason);  // as the first click gives it
    const Qt::KeyboardModifier more = how == QLatin1String("range") ? Qt::ShiftModifier : Qt::ControlModifier;
    const Qt::KeyboardModifier first = how == QLatin1String("picked with Ctrl") ? Qt::ControlModifier : Qt::NoModifier;
    for (qsizetype i = 0; i < names.size(); ++i) {
      const QRect place = list->visualRect(FileListEntry(dialog, names[i]));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, i == 0 ? first : more, place.center());
    }
    return;
  }
  if (how.startsWith(QLatin1String("pasted"))) {
    TypeIntoField(dialog, QString());
    QApplication::clipboard()->setText(FileNamesText(names, how));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  } else {
    TypeIntoField(dialog, FileNamesText(names, how));
  }
}

// Goes into the folder `path` as the user does: "typed" (its path typed into the file-name field
// and Enter pressed) or "double-clicked" (its entry in the list of the folder above, which the
// dialog shows). True once the dialog shows that folder.
[[nodiscard]] inline bool EnterFolder(QFileDialog* dialog, const QString& how, const QString& path) {
  if (how == QLatin1String("typed")) {
    if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }, int(kWaitLimit.count()))) return false;
    TypeIntoField(dialog, path);
    QTest::keyClick(FileNameField(dialog), Qt::Key_Return);
  } else {
    const QString name = QFileInfo(path).fileName();
    if (!ShowsFiles(dialog, {name})) return false;
    QAbstractItemView* list = FileList(dialog);
    const QPoint place = list->visualRect(FileListEntry(dialog, name)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, place);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, place);
  }
  return QTest::qWaitFor([&] { return dialog->directory() == QDir(path); }, int(kWaitLimit.count()));
}

// Sorts the dialog's list again, as the dialog does on its own whenever the files' details
// arrive from its file system thread: the entries end in their places, the choice is listed
// anew. (The model sorts only for another order, so it is sorted the other way first.)
inline void SortListAgain(QFileDialog* dialog) {
  QAbstractItemModel* model = FileList(dialog)->model();
  model->sort(0, Qt::DescendingOrder);
  model->sort(0, Qt::AscendingOrder);
}

// Presses the dialog's Open or Save button.
inline void PressAccept(QFileDialog* dialog) {
  auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open)->click();
}

}  // namespace varn_test
