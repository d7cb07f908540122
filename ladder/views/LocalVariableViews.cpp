/*
 * Shows and edits the local variables of one program block in a grid, plus the commands that add
 * and remove blocks. Rows come from GetLocalRow, keyed by the view's table id, which is the block
 * number. Cell edits go through the SetLocalRow* functions and NotifyChange with the locals event.
 * QueryCommand enables the commands, and DoCommand runs them: row changes resync the grid and
 * notify the main frame, while block commands go through InsertProgramBlock and
 * DeleteProgramBlock. OnFrameAction switches the grid to another block.
 */
#include "views/LocalVariableViews.h"

#include "editor/GdiTables.h"
#include "env/Environment.h"
#include "env/Helpers.h"
#include "model/LocalVariables.h"
#include "model/Pou.h"
#include "model/Project.h"
#include "model/SymbolicForms.h"
#include "views/QtText.h"
#include "views/ResourceTables.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Event codes for the main frame, sent after local edits, block insertion and block deletion.
constexpr int32_t kEventLocals = 0x900;
constexpr int32_t kEventBlockInserted = 0x901;
constexpr int32_t kEventBlockDeleted = 0x902;
// Frame action codes are the group ORed with an action: 0x8900 | 0x02 = 0x8902 shows another
// block.
constexpr int32_t kViewGroup = 0x8900;
constexpr int32_t kActionShowBlock = 0x02;

ProgramBlocks& Blocks() { return CurrentProject().programBlocks; }

// The program's blocks, or null before the first project exists.
const ProgramBlocks* BlocksOrNull() {
  const Project* project = CurrentProjectOrNull();
  return project ? &project->programBlocks : nullptr;
}

// The column lambdas hold the view pointer and read PouNumber only when a cell is shown or set, so
// the columns follow block switches without being rebuilt.
std::vector<TableColumn> LocalColumns(CProgramEditorVarView* view) {
  auto row = [view](const GridCell& cell) -> const SymbolRow& { return GetLocalRow(view->PouNumber(), cell.record); };
  using Setter = bool (*)(uint32_t, int32_t, std::u16string_view);
  // Each setter's success result is passed to NotifyChange with the locals event.
  auto set = [view](Setter setter) {
    return [view, setter](const GridCell& cell, std::u16string_view value) {
      return NotifyChange(setter(view->PouNumber(), cell.record, value), kEventLocals);
    };
  };
  return {
      // A valid row shows its local address beside the tick.
      {.header = nullptr,
       .width = 60,
       .role = CellRole::Face,
       .show = [row](const GridCell& cell, CellFormat& format) {
         const SymbolRow& shown = row(cell);
         // Only a row whose flags equal RowFullyValid gets image 0 and its address; any other row
         // gets image 1 and no address text.
         if (shown.flags == RowFullyValid) {
           format.image = 0;
           format.text = shown.address;
         } else {
           format.image = 1;
         }
       }},
      TextColumn(
          "HeaderSymbol", 100, CellRole::White, RowNameValid,
          [row](const GridCell& cell) -> std::u16string_view { return row(cell).name; }, set(SetLocalRowName)),
      {.header = "HeaderVarType",
       .width = 80,
       .role = CellRole::Face,
       .show = [row](const GridCell& cell, CellFormat& format) {
         // The row's section is an index into the project's section names.
         format.text = ListEntry(CurrentProject().symbolTables.sectionNames, row(cell).section);
       }},
      ListColumn(
          "HeaderDataType", 80, RowTypeValid,
          [row](const GridCell& cell) { return ListEntry(CurrentProject().symbolTables.typeNames, row(cell).type); },
          [](const GridCell&) { return CurrentProject().symbolTables.typeNames; },
          [row](const GridCell& cell) { return row(cell).type; },
          [view](const GridCell& cell, int32_t index) {
            // The data type is chosen by its index into typeNames, the same list the column
            // offers.
            return NotifyChange(SetLocalRowType(view->PouNumber(), cell.record, index), kEventLocals);
          }),
      TextColumn(
          "HeaderComment", 200, CellRole::Comment, 0,
          [row](const GridCell& cell) -> std::u16string_view { return row(cell).comment; }, set(SetLocalRowComment)),
  };
}

}  // namespace

// The columns are built while the view is still being constructed; they only keep the pointer.
CProgramEditorVarView::CProgramEditorVarView(QWidget* parent) : CTableView(kViewGroup, LocalColumns(this), parent) {
  SetImageList(RowStateImages());
  SetPopupMenu(BuildTablePopup(124, this));
}

// NoTable is the table id when there is no project or no first block.
bool CProgramEditorVarView::Create() {
  const ProgramBlocks* blocks = BlocksOrNull();
  SetTableId(blocks ? blocks->FirstBlockNumber().value_or(NoTable) : NoTable);
  return CTableView::Create();
}

bool CProgramEditorVarView::BlockExists() const {
  const ProgramBlocks* blocks = BlocksOrNull();
  return blocks && blocks->FindEntry(PouNumber()) != nullptr;
}

// No block (no project yet, a project without blocks, or one deleted before the grid heard of
// it): no rows.
int32_t CProgramEditorVarView::GetRecordCount() {
  const ProgramBlocks* blocks = BlocksOrNull();
  const PouEntry* entry = blocks ? blocks->FindEntry(PouNumber()) : nullptr;
  return entry ? int32_t(entry->pou.locals.size()) : 0;
}

// Reads the row of the block currently shown.
int32_t CProgramEditorVarView::RowFlags(int32_t record) { return GetLocalRow(PouNumber(), record).flags; }

int CProgramEditorVarView::OnFrameAction(int32_t code, GuiDatum datum) {
  // 0x8902: the datum becomes the block number, and the rows are resynced so the count and cells
  // come from the new block. The return value 1 marks the action as handled; every other code goes
  // to the base class.
  if (code == (kViewGroup | kActionShowBlock)) {
    SetTableId(uint32_t(datum));
    GridSyncRows();
    return 1;
  }
  return CTableView::OnFrameAction(code, datum);
}

bool CProgramEditorVarView::QueryCommand(int number, bool& enabled) {
  // Editing commands need the grid visible and the project offline.
  const bool ready = isVisible() && Offline();
  const ProgramBlocks& blocks = Blocks();
  switch (number) {
    case CmdCut:
    // Cut and Paste are claimed but always disabled.
    case CmdPaste: enabled = false; return true;
    case CmdCopy: enabled = ready && HasSelection(); return true;
    case CmdSelectAll: enabled = ready && HasRecordsAndFields(); return true;
    case CmdInsertRow:
    case CmdInsertRowBelow:
      // BlockExists is tested before CanInsertLocalRow, so the row check is never asked about a
      // block that has gone.
      enabled = ready && HasCursorAndSelection() && BlockExists() && CanInsertLocalRow(PouNumber(), CursorRecord());
      return true;
    case CmdDeleteRow:
      enabled = ready && HasCursorAndSelection() && BlockExists() &&
                CanDeleteLocalRow(PouNumber(), FirstSelected(), EndSelected());
      return true;
    case CmdInsertInterrupt: enabled = ready && blocks.CanInsertInterrupt(); return true;
    case CmdInsertSubroutine: enabled = ready && blocks.CanInsertSubroutine(); return true;
    // Delete Interrupt is enabled when the shown block is in mainTable.current.
    case CmdDeleteInterrupt: enabled = ready && blocks.mainTable.current.contains(PouNumber()); return true;
    case CmdDeleteSubroutine: enabled = ready && blocks.subroutineTable.current.contains(PouNumber()); return true;
    // Returning false tells the caller that this view does not handle the number.
    default: return false;
  }
}

// A negative row is the row functions' failure result, and nothing changes. Otherwise the row is
// selected, the grid resynced and the main frame told with datum 0.
void CProgramEditorVarView::RowsChanged(int32_t row) {
  if (row < 0) return;
  SelectAndResync(row);
  NotifyMainFrame(kEventLocals, 0);
}

void CProgramEditorVarView::DoCommand(int number) {
  switch (number) {
    case CmdCopy: {
      std::u16string text;
      // The clipboard is set only when the copy succeeds.
      if (HasCursorAndSelection() && CopyLocalRowsAsText(PouNumber(), FirstSelected(), EndSelected(), text))
        SetClipboardText(text);
      break;
    }
    case CmdSelectAll: SelectAllCells(); break;
    case CmdInsertRow:
      if (HasCursorAndSelection()) RowsChanged(InsertLocalRow(PouNumber(), CursorRecord()));
      break;
    case CmdInsertRowBelow:
      if (HasCursorAndSelection()) RowsChanged(InsertLocalRowBelow(PouNumber(), CursorRecord()));
      break;
    case CmdDeleteRow:
      if (HasCursorAndSelection()) RowsChanged(DeleteLocalRow(PouNumber(), FirstSelected(), EndSelected()));
      break;
    case CmdInsertInterrupt:
    // Both commands share a path; the command number picks subroutine or interrupt.
    case CmdInsertSubroutine: InsertProgramBlock(number == CmdInsertSubroutine, kEventBlockInserted); break;
    case CmdDeleteInterrupt:
    case CmdDeleteSubroutine:
      DeleteProgramBlock(PouNumber(), number == CmdDeleteSubroutine, kEventBlockDeleted);
      break;
    default: break;
  }
}

// The event's datum is the new block's number. NoTable from the insert means no block was added
// and nothing is sent.
bool InsertProgramBlock(bool subroutine, int32_t event) {
  ProgramBlocks& blocks = Blocks();
  const uint32_t added = subroutine ? blocks.InsertSubroutine() : blocks.InsertInterrupt();
  if (added == NoTable) return false;
  NotifyMainFrame(event, GuiDatum(added));
  return true;
}

// Nothing changes if the user declines. Otherwise the delete returns the block to show next, or
// NoTable when it failed.
bool DeleteProgramBlock(uint32_t number, bool subroutine, int32_t event) {
  ProgramBlocks& blocks = Blocks();
  // A block goes with its networks and local variables, and nothing brings it back.
  if (!ConfirmDeletion(UiText("AskDeleteBlock").arg(ToQString(FunctionDisplayName(number, blocks))))) return false;
  const uint32_t next = subroutine ? blocks.DeleteSubroutine(number) : blocks.DeleteMainOrInterrupt(number);
  if (next == NoTable) return false;
  NotifyMainFrame(event, GuiDatum(next));
  return true;
}

// The pane is created with a new view of its own.
CProgramEditorVarPane::CProgramEditorVarPane(QWidget* parent) : CTableViewFrame(new CProgramEditorVarView, parent) {}

} }  // namespace Tovra::VarnSoft
