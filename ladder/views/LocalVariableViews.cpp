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

namespace Tovra::inline VarnSoft {

namespace {

constexpr int32_t kEventLocals = 0x900;
constexpr int32_t kEventBlockInserted = 0x901;
constexpr int32_t kEventBlockDeleted = 0x902;
constexpr int32_t kViewGroup = 0x8900;
constexpr int32_t kActionShowBlock = 0x02;

ProgramBlocks& Blocks() { return CurrentProject().programBlocks; }

// The program's blocks, or null before the first project exists.
const ProgramBlocks* BlocksOrNull() {
  const Project* project = CurrentProjectOrNull();
  return project ? &project->programBlocks : nullptr;
}

uint32_t FirstBlockNumber(const ProgramBlocks* found) {
  return found ? found->FirstBlockNumber().value_or(NoTable) : NoTable;
}

}  // namespace

CProgramEditorVarView::CProgramEditorVarView(QWidget* parent)
    : CTableView(
          kViewGroup,
          {{nullptr, 60}, {"HeaderSymbol", 100}, {"HeaderVarType", 80}, {"HeaderDataType", 80}, {"HeaderComment", 200}},
          parent) {
  SetImageList(RowStateImages());
  SetPopupMenu(BuildTablePopup(124, this));
}

bool CProgramEditorVarView::Create() {
  SetTableId(FirstBlockNumber(BlocksOrNull()));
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

void CProgramEditorVarView::GetCell(const GridCell& cell, CellFormat& format) {
  format = CellFormat{-1, -1, {}, CellTextStandard, -1};
  const SymbolRow& row = GetLocalRow(PouNumber(), cell.record);
  const SymbolTables& symbols = CurrentProject().symbolTables;
  switch (cell.subColumn) {
    case 0:
      if (row.flags == RowFullyValid) {
        format.image = 0;
        format.text = row.address;
      } else {
        format.image = 1;
      }
      break;
    case 1: format.text = row.name; break;
    case 2: format.text = ListEntry(symbols.sectionNames, row.section); break;
    case 3: format.text = ListEntry(symbols.typeNames, row.type); break;
    case 4: format.text = row.comment; break;
    default: break;
  }
}

CellRole CProgramEditorVarView::RoleOf(int32_t, int32_t subColumn) {
  switch (subColumn) {
    case 1:
    case 3: return CellRole::White;
    case 4: return CellRole::Comment;
    default: return CellRole::Face;
  }
}

int CProgramEditorVarView::TextColourOf(const GridCell& cell, CellRole role) {
  int32_t flag = 0;
  switch (cell.subColumn) {
    case 1: flag = RowNameValid; break;
    case 3: flag = RowTypeValid; break;
    default: return CTableView::TextColourOf(cell, role);
  }
  if (cell.record >= GetRecordCount()) return ColourText;
  return ValidityColour(GetLocalRow(PouNumber(), cell.record).flags, flag);
}

GridEditKind CProgramEditorVarView::GetEditKind(const GridCell& cell) {
  if (!Offline()) return GridEditNone;
  switch (cell.subColumn) {
    case 1:
    case 4: return GridEditBox;
    case 3: return GridEditList;
    default: return GridEditNone;
  }
}

bool CProgramEditorVarView::IsCharAllowed(const GridCell& cell, char16_t character) {
  return (cell.subColumn == 1 || cell.subColumn == 4) && IsTextCharacter(character);
}

void CProgramEditorVarView::GetListItems(const GridCell& cell, std::vector<std::u16string>& items) {
  items.clear();
  if (cell.subColumn == 3) items = CurrentProject().symbolTables.typeNames;
}

std::u16string CProgramEditorVarView::GetEditText(const GridCell& cell) {
  if (!Offline()) return {};
  if (cell.subColumn == 1) return GetLocalRowName(PouNumber(), cell.record);
  if (cell.subColumn == 4) return GetLocalRowComment(PouNumber(), cell.record);
  return {};
}

bool CProgramEditorVarView::SetEditText(const GridCell& cell, std::u16string_view text) {
  if (!Offline() || (cell.subColumn != 1 && cell.subColumn != 4)) return false;
  return GuardedEdit([&] {
    const bool changed = cell.subColumn == 1 ? SetLocalRowName(PouNumber(), cell.record, text)
                                             : SetLocalRowComment(PouNumber(), cell.record, text);
    if (changed) NotifyMainFrame(kEventLocals, 0);
    return changed;
  });
}

int32_t CProgramEditorVarView::GetListIndex(const GridCell& cell) {
  if (!Offline() || cell.subColumn != 3) return 0;
  return GetLocalRowType(PouNumber(), cell.record);
}

bool CProgramEditorVarView::SetListIndex(const GridCell& cell, int32_t index) {
  // A data type cannot be cleared.
  if (!Offline() || cell.subColumn != 3 || index == -1) return false;
  return GuardedEdit([&] {
    if (!SetLocalRowType(PouNumber(), cell.record, index)) return false;
    NotifyMainFrame(kEventLocals, 0);
    return true;
  });
}

int CProgramEditorVarView::OnFrameAction(int32_t code, GuiDatum datum) {
  if (code == (kViewGroup | kActionShowBlock)) {
    SetTableId(uint32_t(datum));
    GridSyncRows();
    return 1;
  }
  return CTableView::OnFrameAction(code, datum);
}

bool CProgramEditorVarView::QueryCommand(int number, bool& enabled) {
  const bool ready = isVisible() && Offline();
  const ProgramBlocks& blocks = Blocks();
  switch (number) {
    case CmdCut:
    case CmdPaste: enabled = false; return true;
    case CmdCopy: enabled = ready && HasSelection(); return true;
    case CmdSelectAll: enabled = ready && HasRecordsAndFields(); return true;
    case CmdInsertRow:
    case CmdInsertRowBelow:
      enabled = ready && HasCursorAndSelection() && BlockExists() && CanInsertLocalRow(PouNumber(), CursorRecord());
      return true;
    case CmdDeleteRow:
      enabled = ready && HasCursorAndSelection() && BlockExists() &&
                CanDeleteLocalRow(PouNumber(), FirstSelected(), EndSelected());
      return true;
    case CmdInsertInterrupt: enabled = ready && blocks.CanInsertInterrupt(); return true;
    case CmdInsertSubroutine: enabled = ready && blocks.CanInsertSubroutine(); return true;
    case CmdDeleteInterrupt: enabled = ready && blocks.mainTable.current.contains(PouNumber()); return true;
    case CmdDeleteSubroutine: enabled = ready && blocks.subroutineTable.current.contains(PouNumber()); return true;
    default: return false;
  }
}

void CProgramEditorVarView::RowsChanged(int32_t row) {
  if (row < 0) return;
  SelectAndResync(row);
  NotifyMainFrame(kEventLocals, 0);
}

void CProgramEditorVarView::DoCommand(int number) {
  switch (number) {
    case CmdCopy: {
      std::u16string text;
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
    case CmdInsertSubroutine: InsertProgramBlock(number == CmdInsertSubroutine, kEventBlockInserted); break;
    case CmdDeleteInterrupt:
    case CmdDeleteSubroutine:
      DeleteProgramBlock(PouNumber(), number == CmdDeleteSubroutine, kEventBlockDeleted);
      break;
    default: break;
  }
}

bool InsertProgramBlock(bool subroutine, int32_t event) {
  ProgramBlocks& blocks = Blocks();
  const uint32_t added = subroutine ? blocks.InsertSubroutine() : blocks.InsertInterrupt();
  if (added == NoTable) return false;
  NotifyMainFrame(event, GuiDatum(added));
  return true;
}

bool DeleteProgramBlock(uint32_t number, bool subroutine, int32_t event) {
  ProgramBlocks& blocks = Blocks();
  // A block goes with its networks and local variables, and nothing brings it back.
  if (!ConfirmDeletion(UiText("AskDeleteBlock").arg(ToQString(FunctionDisplayName(number, blocks))))) return false;
  const uint32_t next = subroutine ? blocks.DeleteSubroutine(number) : blocks.DeleteMainOrInterrupt(number);
  if (next == NoTable) return false;
  NotifyMainFrame(event, GuiDatum(next));
  return true;
}

CProgramEditorVarPane::CProgramEditorVarPane(QWidget* parent) : CTableViewFrame(new CProgramEditorVarView, parent) {}

}  // namespace Tovra::VarnSoft
