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

namespace Tovra::inline VarnSoft {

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
// the key.
struct TableColumn {
  const char* header;
  int32_t width;
  const char16_t* fixedText = nullptr;
};

// A grid view of a table window: one list row per record, the same sub-columns in every field
// (one field unless the view says otherwise). Commands arrive by absolute id (CommandTarget) and
// are served by number.
class CTableView : public CGridView, public CommandTarget {
  Q_OBJECT
 public:
  CTableView(int32_t actionGroup, std::vector<TableColumn> columns, QWidget* parent);

  int32_t GetFieldCount() override { return 1; }
  int32_t GetRowsPerRecord() override { return 1; }
  int32_t GetSubColumnCount() override { return int32_t(columns_.size()); }
  void GetColumnHeader(int32_t field, int32_t subColumn, CellFormat& format) override;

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

}  // namespace Tovra::VarnSoft
