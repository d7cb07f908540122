/*
 * Builds the table windows' shared behaviour on top of the grid view. Each cell query goes through
 * ColumnOf to the TableColumn of its sub-column, whose callbacks show, list and commit the cell;
 * edits are allowed only while CellsEditable holds, and run through GuardedEdit, so a model error
 * is shown and the edit returns false. Commands come in as absolute ids and become numbers by
 * taking off the environment's command base. QueryNumber lets an open edit box take Cut, Copy,
 * Paste and Select All before it asks the subclass's QueryCommand, and RunNumber focuses the view
 * before it calls DoCommand. Popup menus come from the menu resource tables and read their item
 * states again each time they open, and the two frame classes pass commands to a view only while
 * that view has the focus.
 */
#include "views/TableView.h"

#include <QChar>
#include <QFocusEvent>
#include <QMenu>
#include <QPixmap>
#include <QVBoxLayout>

#include "editor/GdiTables.h"
#include "env/Environment.h"
#include "env/ExceptionBase.h"
#include "views/GuiThread.h"
#include "views/MessageBox.h"
#include "views/QtText.h"
#include "views/ResourceTables.h"

namespace Tovra { inline namespace VarnSoft {

// The two conversions undo each other: with a command base B, CommandIdOf(CmdCopy) is CmdCopy + B,
// and CommandNumberOf of that id is CmdCopy again.
int CommandNumberOf(int id) { return id - GetEnvironment().CommandBase(); }
int CommandIdOf(int number) { return number + GetEnvironment().CommandBase(); }

// catch (...) takes every exception type, so nothing a column callback raises gets out into the
// grid's event handler.
bool GuardedEdit(const std::function<bool()>& edit) {
  try {
    return edit();
  } catch (...) {
    ShowCaughtError();
    return false;
  }
}

// Returns its input unchanged, so a setter's result can be wrapped in place within a return
// statement.
bool NotifyChange(bool changed, int32_t event, GuiDatum datum) {
  if (changed) NotifyMainFrame(event, datum);
  return changed;
}

bool ConfirmDeletion(const QString& question) { return AskYesNo(ToU16(question), 48) == IdYes; }

namespace {

// Loads from the Qt resource path ":/varnsoft/icons/<name>.xpm"; a name with no such resource
// gives a null pixmap.
QPixmap Picture(const char* name) {
  return QPixmap(QStringLiteral(":/varnsoft/icons/%1.xpm").arg(QLatin1String(name)));
}

// Filled explicitly, because a newly made QPixmap has undefined contents.
QPixmap Empty() {
  QPixmap empty(16, 16);
  empty.fill(Qt::transparent);
  return empty;
}

}  // namespace

// Function-local statics are built on the first call and kept for the program's life, so that call
// has to come after the QApplication exists, which QPixmap needs.
const std::vector<QPixmap>& RowStateImages() {
  static const std::vector<QPixmap> images{Picture("tick"), Empty()};
  return images;
}

const std::vector<QPixmap>& BlockImages() {
  static const std::vector<QPixmap> images{Picture("block")};
  return images;
}

// Index -1 (no choice) or an index past the end gives an empty view instead of reading outside the
// list; the returned view points into the list, so the list has to outlive it.
std::u16string_view ListEntry(const std::vector<std::u16string>& list, int32_t index) {
  if (index < 0 || size_t(index) >= list.size()) return {};
  return list[size_t(index)];
}

std::u16string HeaderText(const char* key) { return ToU16(UiText(key)); }

namespace {

// Recurses for Popup entries, so nested submenus are built the same way and each gets its own
// aboutToShow handler. The connections use owner as their context object, so Qt drops them when
// the owner is destroyed.
void FillPopup(QMenu* menu, const std::vector<MenuEntry>& entries, QWidget* owner, CommandTarget* target) {
  for (const MenuEntry& entry : entries) {
    switch (entry.kind) {
      case MenuEntry::Kind::Separator: menu->addSeparator(); break;
      case MenuEntry::Kind::Popup: FillPopup(menu->addMenu(entry.text), entry.children, owner, target); break;
      case MenuEntry::Kind::Command: {
        QAction* action = menu->addAction(entry.text);
        const int id = entry.command;
        action->setData(id);
        // CommandString works by number, so the stored absolute id is turned back into a number
        // first.
        action->setStatusTip(SplitCommandString(CommandString(CommandNumberOf(id))).status);
        QObject::connect(action, &QAction::triggered, owner, [target, id] { target->RunCommand(id); });
        break;
      }
    }
  }
  // The rules are read when the menu opens, as the state may have changed since.
  QObject::connect(menu, &QMenu::aboutToShow, owner, [menu, target] {
    for (QAction* action : menu->actions()) {
      // Separators and submenu entries carry no command id in their data.
      if (action->isSeparator() || action->menu()) continue;
      CommandUi ui;
      target->UpdateCommand(action->data().toInt(), ui);
      action->setEnabled(ui.enabled);
      // Checkability follows the checked state, so an action shows a tick mark only while it is
      // checked.
      action->setCheckable(ui.checked);
      action->setChecked(ui.checked);
    }
  });
}

}  // namespace

// Only the children of the first Popup entry in the resource become items, and later top-level
// popups are ignored. The menu is parented to owner, which deletes it.
QMenu* BuildCommandPopup(int resourceNumber, QWidget* owner, CommandTarget* target) {
  auto* menu = new QMenu(owner);
  const std::vector<MenuEntry>* entries =
      ResourceTables::BuiltIn().Menu(GetEnvironment().ResourceBase() + resourceNumber);
  if (entries) {
    for (const MenuEntry& entry : *entries) {
      if (entry.kind != MenuEntry::Kind::Popup) continue;
      FillPopup(menu, entry.children, owner, target);
      break;
    }
  }
  return menu;
}

// The table view is both the menu's parent and the target of its commands.
QMenu* BuildTablePopup(int resourceNumber, CTableView* owner) { return BuildCommandPopup(resourceNumber, owner, owner); }

// headers_ is filled in the order of columns_, so headers_[i] belongs to sub-column i. A fixed
// text wins over a key, and a column with neither gets an empty header.
CTableView::CTableView(int32_t actionGroup, std::vector<TableColumn> columns, QWidget* parent)
    : CGridView(actionGroup, parent), columns_(std::move(columns)) {
  for (const TableColumn& column : columns_)
    headers_.push_back(column.fixedText ? column.fixedText : column.header ? HeaderText(column.header) : u"");
}

// The field is ignored, because every field shows the same headers; an out-of-range sub-column
// leaves the default format.
void CTableView::GetColumnHeader(int32_t, int32_t subColumn, CellFormat& format) {
  format = CellFormat{};
  if (const TableColumn* column = ColumnOf(subColumn))
    format = CellFormat{column->width, -1, headers_[size_t(subColumn)], HeaderLeft, -1};
}

// show and editText share the one text function, so the box opens on exactly what the cell shows;
// editText copies the view into an owned string. A Comment role selects the Comment kind.
TableColumn TextColumn(const char* header, int32_t width, CellRole role, int32_t validFlag,
                       std::function<std::u16string_view(const GridCell&)> text,
                       std::function<bool(const GridCell&, std::u16string_view)> set) {
  return {.header = header,
          .width = width,
          .role = role,
          .kind = role == CellRole::Comment ? TextKind::Comment : TextKind::Name,
          .show = [text](const GridCell& cell, CellFormat& format) { format.text = text(cell); },
          .validFlag = validFlag,
          .editText = [text](const GridCell& cell) { return std::u16string(text(cell)); },
          .setText = std::move(set)};
}

TableColumn HoldingKind(TextKind kind, TableColumn column) {
  column.kind = kind;
  return column;
}

// Without setText, GetEditKind gives this column a list; with listOpens unset, that list opens in
// every cell.
TableColumn ListColumn(const char* header, int32_t width, int32_t validFlag,
                       std::function<std::u16string_view(const GridCell&)> text,
                       std::function<std::vector<std::u16string>(const GridCell&)> items,
                       std::function<int32_t(const GridCell&)> index,
                       std::function<bool(const GridCell&, int32_t)> set) {
  return {.header = header,
          .width = width,
          .show = [text = std::move(text)](const GridCell& cell, CellFormat& format) { format.text = text(cell); },
          .validFlag = validFlag,
          .listItems = std::move(items),
          .listIndex = std::move(index),
          .setIndex = std::move(set)};
}

// Every per-cell query goes through this check, so a sub-column below 0, or at or past the column
// count, gives null and the caller's default.
const TableColumn* CTableView::ColumnOf(int32_t subColumn) const {
  return subColumn >= 0 && size_t(subColumn) < columns_.size() ? &columns_[size_t(subColumn)] : nullptr;
}

void CTableView::GetCell(const GridCell& cell, CellFormat& format) {
  format = CellFormat{-1, -1, {}, CellTextStandard, -1};
  const TableColumn* column = ColumnOf(cell.subColumn);
  if (column && column->show) column->show(cell, format);
}

CellRole CTableView::RoleOf(int32_t, int32_t subColumn) {
  const TableColumn* column = ColumnOf(subColumn);
  return column ? column->role : CellRole::White;
}

// Order matters: a column without a validity flag keeps the base colour, and a cell past the last
// record (record 5 of 5) gets the plain text colour without RowFlags being called.
int CTableView::TextColourOf(const GridCell& cell, CellRole role) {
  const TableColumn* column = ColumnOf(cell.subColumn);
  if (!column || column->validFlag == 0) return CGridView::TextColourOf(cell, role);
  if (cell.record >= GetRecordCount()) return ColourText;
  return ValidityColour(RowFlags(cell.record), column->validFlag);
}

// setText is tested first, so a column with both setText and setIndex is edited in a box.
GridEditKind CTableView::GetEditKind(const GridCell& cell) {
  const TableColumn* column = ColumnOf(cell.subColumn);
  if (!column || !CellsEditable()) return GridEditNone;
  if (column->setText) return GridEditBox;
  if (column->setIndex && (!column->listOpens || column->listOpens(cell))) return GridEditList;
  return GridEditNone;
}

bool CTableView::IsCharAllowed(const GridCell& cell, char16_t character) {
  const TableColumn* column = ColumnOf(cell.subColumn);
  return column && column->setText && IsTextCharacter(character);
}

void CTableView::GetListItems(const GridCell& cell, std::vector<std::u16string>& items) {
  items.clear();
  const TableColumn* column = ColumnOf(cell.subColumn);
  if (column && column->listItems) items = column->listItems(cell);
}

std::u16string CTableView::GetEditText(const GridCell& cell) {
  const TableColumn* column = ColumnOf(cell.subColumn);
  if (!CellsEditable() || !column || !column->editText) return {};
  return column->editText(cell);
}

TextKind CTableView::GetTextKind(const GridCell& cell) {
  const TableColumn* column = ColumnOf(cell.subColumn);
  return column ? column->kind : TextKind::Name;
}

// The guarded entry: a refused text or a model error is shown and becomes false, while a direct
// CommitEditText call lets the exception reach its own caller.
bool CTableView::SetEditText(const GridCell& cell, std::u16string_view text) {
  return GuardedEdit([&] { return CommitEditText(cell, text); });
}

bool CTableView::CommitEditText(const GridCell& cell, std::u16string_view text) {
  const TableColumn* column = ColumnOf(cell.subColumn);
  if (!CellsEditable() || !column || !column->setText) return false;
  // The table takes no text past its column's kind, whatever box it came from: refused, nothing
  // changes (ExceptionTextTooLong), and an editor stays open with it.
  CheckEnteringText(text, column->kind);
  return column->setText(cell, text);
}

int32_t CTableView::GetListIndex(const GridCell& cell) {
  const TableColumn* column = ColumnOf(cell.subColumn);
  // 0 opens the list on its first entry while the cells cannot be edited.
  if (!CellsEditable() || !column || !column->listIndex) return 0;
  return column->listIndex(cell);
}

bool CTableView::SetListIndex(const GridCell& cell, int32_t index) {
  const TableColumn* column = ColumnOf(cell.subColumn);
  // A list cell cannot be cleared.
  if (!CellsEditable() || !column || !column->setIndex || index == -1) return false;
  // The lambda runs before GuardedEdit returns, so capturing column, cell and index by reference
  // is enough.
  return GuardedEdit([&] { return column->setIndex(cell, index); });
}

// With flags 0b0110, flag 0b0010 is set and gives ColourText, while flag 0b0001 is not and gives
// ColourInvalidText.
int CTableView::ValidityColour(int32_t flags, int32_t flag) { return (flags & flag) ? ColourText : ColourInvalidText; }

// Only Unicode category Cc is refused; format, private-use and unassigned characters pass.
bool CTableView::IsTextCharacter(char16_t character) { return QChar(character).category() != QChar::Other_Control; }

// enabled is reset first, so every path leaves it defined. While a box is open, the four editing
// commands are enabled without the subclass being asked.
bool CTableView::QueryNumber(int number, bool& enabled) {
  enabled = false;
  switch (number) {
    case CmdCut:
    case CmdCopy:
    case CmdPaste:
    case CmdSelectAll:
      if (EditBoxOpen()) {
        enabled = true;
        return true;
      }
      break;
    default: break;
  }
  // A table that went away under the view (its removal not yet synchronised) only disables.
  try {
    return QueryCommand(number, enabled);
  } catch (const ExceptionError&) {
    enabled = false;
    return true;
  }
}

// The state is queried again before running, so a command that is no longer enabled does nothing.
// When an Edit* call returns true, the box has handled it, and the view neither takes the focus
// nor calls DoCommand.
void CTableView::RunNumber(int number) {
  bool enabled = false;
  if (!QueryNumber(number, enabled) || !enabled) return;
  switch (number) {
    case CmdCut:
      if (EditCut()) return;
      break;
    case CmdCopy:
      if (EditCopy()) return;
      break;
    case CmdPaste:
      if (EditPaste()) return;
      break;
    case CmdSelectAll:
      if (EditSelectAll()) return;
      break;
    default: break;
  }
  // The focus is taken here because a menu or toolbar click may have left it elsewhere.
  setFocus(Qt::OtherFocusReason);
  RunGuarded([&] { DoCommand(number); });
}

// Table commands report only whether they are enabled, and checked is always false; for an
// unserved number, ui is left untouched.
bool CTableView::UpdateCommand(int id, CommandUi& ui) {
  bool enabled = false;
  if (!QueryNumber(CommandNumberOf(id), enabled)) return false;
  ui = CommandUi{enabled, false};
  return true;
}

void CTableView::RunCommand(int id) { RunNumber(CommandNumberOf(id)); }

// Does nothing on an empty table; with 12 records and the default one field, the selection becomes
// {0, 12, 0, 1}.
void CTableView::SelectAllCells() {
  const int32_t records = GetRecordCount();
  const int32_t fields = GetFieldCount();
  if (records <= 0 || fields <= 0) return;
  CursorState().selection = {0, records, 0, fields};
  RedrawIfVisible();
}

// The row is selected first, and then the rows are brought in line with the model.
void CTableView::SelectAndResync(int32_t record) {
  GridSelectRow(record);
  GridSyncRows();
}

// Reparenting makes the frame delete the view along with itself, and the focus proxy hands the
// frame's focus to the view. Create comes last, once the view has its parent and layout.
CTableViewFrame::CTableViewFrame(CTableView* view, QWidget* parent) : QWidget(parent), view_(view) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  view_->setParent(this);
  layout->addWidget(view_);
  setFocusProxy(view_);
  view_->Create();
}

int CTableViewFrame::OnFrameAction(int32_t code, GuiDatum datum) { return view_->OnFrameAction(code, datum); }

bool CTableViewFrame::UpdateCommand(int id, CommandUi& ui) {
  // The view is not asked at all unless it owns the focus; otherwise the command is reported as
  // unserved.
  return view_->OwnsFocus() && view_->UpdateCommand(id, ui);
}

void CTableViewFrame::RunCommand(int id) {
  if (view_->OwnsFocus()) view_->RunCommand(id);
}

// qobject_cast gives null when there is no active view or it is not a table view.
CTableView* CTableTabFrame::ActiveTableView() const { return qobject_cast<CTableView*>(ActiveView()); }

bool CTableTabFrame::UpdateCommand(int id, CommandUi& ui) {
  // Commands follow the focused view, not the active tab; when no table view has the focus, the
  // command is unserved.
  auto* view = qobject_cast<CTableView*>(FocusedView());
  return view && view->UpdateCommand(id, ui);
}

void CTableTabFrame::RunCommand(int id) {
  if (auto* view = qobject_cast<CTableView*>(FocusedView())) view->RunCommand(id);
}

} }  // namespace Tovra::VarnSoft
