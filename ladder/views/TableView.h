// What the table windows share on top of the grid views: the menu and toolbar commands they
// serve, Cut, Copy, Paste and Select All going to an open edit box first, every command giving
// the view the focus, an error of the model shown in the error box instead of leaving the
// handler, and the question asked before a whole table or block is deleted.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "views/CommandTarget.h"
#include "views/GridTabHost.h"
#include "views/GridView.h"

namespace Tovra { inline namespace VarnSoft {

// Command numbers of the table windows (the language's command base is added to them).
enum TableCommand : int {
  CmdCut = 20123,
  CmdCopy = 20124,
  CmdPaste = 20125,
  CmdSelectAll = 20129,
  CmdInsertStatusChart = 20301,
  CmdDeleteStatusChart = 20302,
  CmdOpenBlock = 20341,
  CmdInsertInterrupt = 20342,
  CmdInsertSubroutine = 20343,
  CmdDeleteInterrupt = 20344,
  CmdDeleteSubroutine = 20345,
  CmdInsertRow = 20346,
  CmdInsertRowBelow = 20347,
  CmdInsertSymbolTable = 20348,
  CmdDeleteRow = 20349,
  CmdDeleteSymbolTable = 20350,
  CmdInsertDataRow = 20361,
  CmdDeleteDataRow = 20362,
  CmdInsertDataBlock = 20363,
  CmdDeleteDataBlock = 20364,
  CmdRefresh = 20381,
  CmdLocation = 20382,
};

// The command number of an absolute command id (the language's command base taken off).
int CommandNumberOf(int id);
int CommandIdOf(int number);

// Runs a model operation for a window handler: an error it raises is shown in the error box and
// counts as a refusal.
bool GuardedEdit(const std::function<bool()>& edit);

// An edit's result, passed on: when it changed the model the main frame hears the event (with
// the datum) first.
bool NotifyChange(bool changed, int32_t event, GuiDatum datum = 0);

// Asks the user before something that cannot be undone is deleted; true for Yes.
bool ConfirmDeletion(const QString& question);

// The row-validity pictures of the table windows: 0 a green tick (the row is complete), 1 empty.
const std::vector<QPixmap>& RowStateImages();
// The picture of a program block in the function-symbol list.
const std::vector<QPixmap>& BlockImages();

class CTableView;

// The popup menu of a window from its menu resource (resource base + number; its first popup):
// the items run the target's commands and are enabled and ticked by its rules when the menu
// opens. Empty when the resource has no such menu.
QMenu* BuildCommandPopup(int resourceNumber, QWidget* owner, CommandTarget* target);
QMenu* BuildTablePopup(int resourceNumber, CTableView* owner);

// One sub-column of a table view: the key of its header text in the resource tables (none for an
// empty header), its width in pixels, and a text that is the same in every language instead of
// the key; then what its cells show and how they are edited. The view asks these for every cell
// of the column, whatever its record and field:
// - `show` fills the cell's text and picture (nothing when absent);
// - `validFlag`, when not 0, is the flag of the record's flags (CTableView::RowFlags) that makes
//   the text valid; without it the text is invalid-coloured;
// - a column with `setText` is edited in a box opened on `editText`; `setText` is true when the
//   model changed;
// - a column with `setIndex` is edited from the list `listItems`, opened on `listIndex`, and
//   only where `listOpens` allows it when that is given; `setIndex` is true when the model
//   changed.
// Edits happen only while the view's cells are editable (CellsEditable), and an error of the
// model is shown instead of leaving the handler.
struct TableColumn {
  using Cell = const GridCell&;
  const char* header;
  int32_t width;
  const char16_t* fixedText = nullptr;
  CellRole role = CellRole::White;
  // The kind of text its box holds (TextColumn: a comment in a comment column, else a name).
  TextKind kind = TextKind::Name;
  std::function<void(Cell, CellFormat&)> show{};
  int32_t validFlag = 0;
  std::function<std::u16string(Cell)> editText{};
  std::function<bool(Cell, std::u16string_view)> setText{};
  std::function<std::vector<std::u16string>(Cell)> listItems{};
  std::function<int32_t(Cell)> listIndex{};
  std::function<bool(Cell, int32_t)> setIndex{};
  std::function<bool(Cell)> listOpens{};
};

// The texts a column shows are views of the model's own texts (a cell's text is read while the
// cell is drawn): a `text` function returns a view of a text that outlives the call.
// A column of one text of the records, edited in a box: `text` gives it, `set` commits it.
TableColumn TextColumn(const char* header, int32_t width, CellRole role, int32_t validFlag,
                       std::function<std::u16string_view(const GridCell&)> text,
                       std::function<bool(const GridCell&, std::u16string_view)> set);
// The column, its box holding a text of `kind` (an address, a value): a refusal calls it so.
TableColumn HoldingKind(TextKind kind, TableColumn column);
// A column of a choice from a list: `text` is what the cell shows, `items` the list, `index` the
// entry it opens on, `set` commits a choice.
TableColumn ListColumn(const char* header, int32_t width, int32_t validFlag,
                       std::function<std::u16string_view(const GridCell&)> text,
                       std::function<std::vector<std::u16string>(const GridCell&)> items,
                       std::function<int32_t(const GridCell&)> index,
                       std::function<bool(const GridCell&, int32_t)> set);

// A grid view of a table window: one list row per record, the same sub-columns in every field
// (one field unless the view says otherwise), each cell shown and edited as its column says.
// Commands arrive by absolute id (CommandTarget) and are served by number.
class CTableView : public CGridView, public CommandTarget {
  Q_OBJECT
 public:
  CTableView(int32_t actionGroup, std::vector<TableColumn> columns, QWidget* parent);

  int32_t GetFieldCount() override { return 1; }
  int32_t GetRowsPerRecord() override { return 1; }
  int32_t GetSubColumnCount() override { return int32_t(columns_.size()); }
  void GetColumnHeader(int32_t field, int32_t subColumn, CellFormat& format) override;

  // The cells, as their columns say.
  void GetCell(const GridCell& cell, CellFormat& format) override;
  GridEditKind GetEditKind(const GridCell& cell) override;
  bool IsCharAllowed(const GridCell& cell, char16_t character) override;
  void GetListItems(const GridCell& cell, std::vector<std::u16string>& items) override;
  std::u16string GetEditText(const GridCell& cell) override;
  // A cell holds the kind of text its column says.
  TextKind GetTextKind(const GridCell& cell) override;
  bool SetEditText(const GridCell& cell, std::u16string_view text) override;
  bool CommitEditText(const GridCell& cell, std::u16string_view text) override;
  int32_t GetListIndex(const GridCell& cell) override;
  bool SetListIndex(const GridCell& cell, int32_t index) override;

  bool UpdateCommand(int id, CommandUi& ui) override;
  void RunCommand(int id) override;

  // The same by command number: whether the view serves it and whether it is enabled now.
  bool QueryNumber(int number, bool& enabled);
  // Runs a served command when it is enabled.
  void RunNumber(int number);

 protected:
  // Whether the view serves the command and, when it does, whether it is enabled now. Cut, Copy,
  // Paste and Select All come here only while the edit box is closed.
  virtual bool QueryCommand(int number, bool& enabled) = 0;
  // Runs a command that QueryCommand enabled; the view has the focus by then.
  virtual void DoCommand(int number) = 0;

  CellRole RoleOf(int32_t field, int32_t subColumn) override;
  int TextColourOf(const GridCell& cell, CellRole role) override;
  // Whether the cells can be edited now: while the link is offline unless the view says
  // otherwise.
  virtual bool CellsEditable() { return Offline(); }
  // The validity flags of a record, read for the columns with a validity flag.
  virtual int32_t RowFlags(int32_t) { return 0; }

  bool Offline() const { return LinkState() == 0; }
  bool HasRecordsAndFields() { return GetRecordCount() > 0 && GetFieldCount() > 0; }
  // The selection spans every record and field; the cursor stays.
  void SelectAllCells();
  // The record range of the selection.
  int32_t FirstSelected() const { return CursorState().selection.firstRecord; }
  int32_t EndSelected() const { return CursorState().selection.endRecord; }
  int32_t CursorRecord() const { return CursorState().cursor.record; }
  bool HasCursorAndSelection() const { return HasCursor() && HasSelection(); }
  // The record becomes the cursor's and the selection, the rows follow the model.
  void SelectAndResync(int32_t record);
  // Text cells: any character that is not a control character.
  static bool IsTextCharacter(char16_t character);
  // The text colour of a cell whose validity is the flag in the row's flags.
  static int ValidityColour(int32_t flags, int32_t flag);

 private:
  const TableColumn* ColumnOf(int32_t subColumn) const;

  std::vector<TableColumn> columns_;
  std::vector<std::u16string> headers_;  // the texts the header shows, in the language of creation
};

// A window around one table view (the function symbols, a block's local variables): the view
// fills it and takes its focus, and it gets every frame action, and the commands while it owns
// the focus.
class CTableViewFrame : public QWidget, public FrameActionTarget, public CommandTarget {
  Q_OBJECT
 public:
  // Takes the view (not yet created) and creates it.
  explicit CTableViewFrame(CTableView* view, QWidget* parent = nullptr);

  CTableView& View() const { return *view_; }
  int OnFrameAction(int32_t code, GuiDatum datum) override;
  bool UpdateCommand(int id, CommandUi& ui) override;
  void RunCommand(int id) override;

 private:
  CTableView* view_;
};

// A tab host of table views that also takes the commands for its active view while that view
// owns the focus.
class CTableTabFrame : public CGridTabHost, public CommandTarget {
  Q_OBJECT
 public:
  using CGridTabHost::CGridTabHost;

  bool UpdateCommand(int id, CommandUi& ui) override;
  void RunCommand(int id) override;
  CTableView* ActiveTableView() const;
};

// Text of a shared lookup list by index; empty outside it.
std::u16string_view ListEntry(const std::vector<std::u16string>& list, int32_t index);

// The header text of a column, by the key of its resource text.
std::u16string HeaderText(const char* key);

} }  // namespace Tovra::VarnSoft
