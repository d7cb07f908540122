// What the table-window tests share: a fresh project of the fixture PLC type for every test, the
// link state of the environment, a clipboard in memory, the recorded model events, and the grid
// driven as a user drives it (clicks, Enter, typing into the edit box, choosing in the list).
#pragma once

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "editor/GdiTables.h"
#include "env/Environment.h"
#include "env/Helpers.h"
#include "env/Language.h"
#include "support/RecordingGuiEvents.h"
#include "views/ExtendListCtrl.h"
#include "views/TableView.h"

namespace varn_test {

// One test's world: English texts, a new project, offline, an empty clipboard in memory and the
// model events recorded (texts of none).
struct TableWorld {
  TableWorld() {
    Tovra::SetUiLanguage(Tovra::LangEnglish);
    Tovra::GetEnvironment().PlcConfig.SymbolicAddr = 0;
    Tovra::GetEnvironment().OnlineState = 0;
    RestoreTestLimits();
    project = &PushNewProject();
    Tovra::SetClipboardBackend(&clipboard);
  }
  ~TableWorld() {
    Tovra::SetClipboardBackend(nullptr);
    Tovra::GetEnvironment().OnlineState = 0;
  }
  TableWorld(const TableWorld&) = delete;
  TableWorld& operator=(const TableWorld&) = delete;

  static void SetLinkState(int state) { Tovra::GetEnvironment().OnlineState = state; }

  Tovra::Project* project = nullptr;
  Tovra::MemoryClipboard clipboard;
  Tovra::Test::RecordingGuiEvents events{{}};
};

inline QPoint CellCentre(Tovra::CExtendListCtrl& view, int row, int column) {
  return view.CellRect(row, column).center();
}

inline void ClickCell(Tovra::CExtendListCtrl& view, int row, int column) {
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, CellCentre(view, row, column));
}

// Puts the cursor on the cell, opens its edit box with Enter, replaces the text and commits it
// with Enter; false when no edit box opened.
inline bool TypeInto(Tovra::CExtendListCtrl& view, int row, int column, const QString& text) {
  ClickCell(view, row, column);
  QTest::keyClick(&view, Qt::Key_Return);
  if (!view.EditBox().isVisible()) return false;
  view.EditBox().setText(text);
  QTest::keyClick(&view.EditBox(), Qt::Key_Return);
  return true;
}

// Puts the cursor on the cell, opens its list with Enter and takes the choice with Enter; false
// when no list opened.
inline bool ChooseIn(Tovra::CExtendListCtrl& view, int row, int column, int choice) {
  ClickCell(view, row, column);
  QTest::keyClick(&view, Qt::Key_Return);
  if (!view.ListBox().isVisible()) return false;
  view.ListBox().setCurrentRow(choice);
  QTest::keyClick(&view.ListBox(), Qt::Key_Return);
  return true;
}

// Selects whole records [first, last] with the mouse (a click, then a Shift+click in the column),
// the cursor on the first.
inline void SelectRecords(Tovra::CExtendListCtrl& view, int first, int last, int column = 1) {
  ClickCell(view, first, column);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(view, last, column));
}

// The shared colours of cell texts: normal, comment, invalid.
inline QColor Black() { return Tovra::GdiColour(Tovra::ColourText); }
inline QColor Green() { return Tovra::GdiColour(Tovra::ColourUsedBit); }
inline QColor Red() { return Tovra::GdiColour(Tovra::ColourInvalidText); }

// The edit kind the grid finds at a cell of the first field.
inline Tovra::GridEditKind KindAt(Tovra::CExtendListCtrl& view, int record, int subColumn) {
  return view.GetEditKind({record, 0, 0, subColumn});
}

inline std::u16string CellText(Tovra::CExtendListCtrl& view, int record, int subColumn, int field = 0) {
  Tovra::CellFormat format;
  view.GetCell({record, field, 0, subColumn}, format);
  return std::u16string(format.text);
}

inline int CellImage(Tovra::CExtendListCtrl& view, int record, int subColumn) {
  Tovra::CellFormat format;
  view.GetCell({record, 0, 0, subColumn}, format);
  return format.image;
}

inline QColor TextColour(Tovra::CExtendListCtrl& view, int record, int subColumn, int field = 0) {
  return view.GetCellColor({record, field, 0, subColumn}, Tovra::CellText + Tovra::CellOrdinary);
}

inline QColor FillColour(Tovra::CExtendListCtrl& view, int record, int subColumn, int field = 0) {
  return view.GetCellBrush({record, field, 0, subColumn}, Tovra::CellFill + Tovra::CellOrdinary).color();
}

// The headers of the list columns after the row-header column, with their widths.
inline QStringList HeaderTexts(Tovra::CExtendListCtrl& view) {
  QStringList texts;
  for (int column = 1; column < view.ListColumnCount(); ++column)
    texts << view.Header().model()->headerData(column, Qt::Horizontal).toString();
  return texts;
}
inline std::vector<int> HeaderWidths(Tovra::CExtendListCtrl& view) {
  std::vector<int> widths;
  for (int column = 1; column < view.ListColumnCount(); ++column) widths.push_back(view.Header().sectionSize(column));
  return widths;
}

// The text on the clipboard as the program reads it back.
inline std::u16string ClipboardText() {
  std::u16string text;
  Tovra::GetClipboardText(text);
  return text;
}

// Whether the view serves the command and enables it now.
inline bool Enabled(Tovra::CTableView& view, int number) {
  bool enabled = false;
  return view.QueryNumber(number, enabled) && enabled;
}

// The items of a popup menu, flattened: "text" per command, nested menus' items after their own.
inline void CollectMenu(const QMenu& menu, std::vector<QAction*>& actions) {
  for (QAction* action : menu.actions()) {
    if (action->menu())
      CollectMenu(*action->menu(), actions);
    else if (!action->isSeparator())
      actions.push_back(action);
  }
}
inline QAction* MenuAction(const QMenu& menu, int number) {
  std::vector<QAction*> actions;
  CollectMenu(menu, actions);
  for (QAction* action : actions)
    if (action->data().toInt() == Tovra::CommandIdOf(number)) return action;
  return nullptr;
}
// Opens the menu's enable rules as the popup does before it shows.
inline void RefreshMenu(QMenu& menu) {
  emit menu.aboutToShow();
  for (QAction* action : menu.actions())
    if (action->menu()) RefreshMenu(*action->menu());
}

}  // namespace varn_test
