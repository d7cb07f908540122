/*
 * Builds two grids over the current project. One is the function-symbol grid, one row per program
 * block across the main and subroutine tables. The other is a tabbed grid with one view per
 * variable symbol table. Text columns share small helpers that call a model setter and pass its
 * result to NotifyChange with an event code. Commands are enabled only offline. Inserts, deletes,
 * cut and paste change the model, then move the cursor or resync the rows, and last tell the main
 * frame the affected block, table or row change. BlockOrdinal turns a block number into its grid
 * row so the cursor can follow a block after an address change, an insert or a delete.
 */
#include "views/SymbolTableViews.h"

#include "editor/GdiTables.h"
#include "env/Environment.h"
#include "env/Helpers.h"
#include "model/Pou.h"
#include "model/Project.h"
#include "model/SymbolicForms.h"
#include "views/QtText.h"
#include "views/ResourceTables.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Events of the function symbols and the symbol tables.
constexpr int32_t kEventOpenBlock = 0xC00;
constexpr int32_t kEventBlockText = 0xC01;
constexpr int32_t kEventBlockAddress = 0xC02;
constexpr int32_t kEventBlockInserted = 0xC03;
constexpr int32_t kEventBlockDeleted = 0xC04;
constexpr int32_t kEventSymbolRows = 0xD00;
constexpr int32_t kEventSymbolTableInserted = 0xD01;
constexpr int32_t kEventSymbolTableDeleted = 0xD02;

constexpr int32_t kFunViewGroup = 0x8C00;
constexpr int32_t kVarViewGroup = 0x8D00;
constexpr int32_t kVarHostGroup = 0x8E00;
constexpr int32_t kVarTabEvent = 0xE00;

// Both read the current project at every call, so a project replaced between calls is seen.
ProgramBlocks& Blocks() { return CurrentProject().programBlocks; }
SymbolTables& Symbols() { return CurrentProject().symbolTables; }

}  // namespace

// Counts entries through mainTable and then subroutineTable. With three main entries and block 5
// second in the subroutine table, the result for 5 is 4.
int32_t BlockOrdinal(const ProgramBlocks& blocks, uint32_t number) {
  int32_t ordinal = 0;
  for (const PouTable* table : {&blocks.mainTable, &blocks.subroutineTable}) {
    for (const auto& [key, entry] : table->current) {
      if (key == number) return ordinal;
      ++ordinal;
    }
  }
  // -1 when the number is in neither table; GridSelectRow then receives -1.
  return -1;
}

// ---- function symbols ----

namespace {

std::vector<TableColumn> FunColumns(CSymbolFunView* view) {
  using Setter = bool (*)(ProgramBlocks&, uint32_t, std::u16string_view);
  // set turns a free-function setter into a cell writer. It maps the row to its block number and
  // passes that number along with kEventBlockText.
  auto set = [](Setter setter) {
    return [setter](const GridCell& cell, std::u16string_view text) {
      ProgramBlocks& blocks = Blocks();
      const uint32_t number = blocks.PouNumberAt(cell.record);
      return NotifyChange(setter(blocks, number, text), kEventBlockText, GuiDatum(number));
    };
  };
  // An image-only first column, then symbol, address and comment.
  return {
      {.header = nullptr,
       .width = 20,
       .role = CellRole::Face,
       .show = [](const GridCell&, CellFormat& format) { format.image = 0; }},
      TextColumn(
          "HeaderSymbol", 100, CellRole::White, 0,
          [](const GridCell& cell) -> std::u16string_view { return Blocks().GetPouSymbolAt(cell.record); },
          set(SetPouSymbol)),
      ListColumn(
          "HeaderAdress", 80, 0,
          [](const GridCell& cell) -> std::u16string_view { return Blocks().GetPouAddressAt(cell.record); },
          [](const GridCell& cell) { return Blocks().GetAddressChoicesAt(cell.record); },
          [](const GridCell& cell) { return GetPouAddressIndex(Blocks(), Blocks().PouNumberAt(cell.record)); },
          [view](const GridCell& cell, int32_t index) {
            ProgramBlocks& blocks = Blocks();
            uint32_t moved = NoTable;
            // moved receives the number the block has after the change; a refusal returns false
            // and leaves the cursor where it was.
            if (!blocks.SetPouAddressAt(cell.record, index, moved)) return false;
            // The block moved to its new number's place in the list; the cursor goes with it.
            view->GridSelectRow(BlockOrdinal(blocks, moved));
            NotifyMainFrame(kEventBlockAddress, GuiDatum(moved));
            return true;
          }),
      TextColumn(
          "HeaderComment", 200, CellRole::Comment, 0,
          [](const GridCell& cell) -> std::u16string_view { return Blocks().GetPouCommentAt(cell.record); },
          set(SetPouComment)),
  };
}

}  // namespace

CSymbolFunView::CSymbolFunView(QWidget* parent) : CTableView(kFunViewGroup, FunColumns(this), parent) {
  SetImageList(BlockImages());
  SetPopupMenu(BuildTablePopup(114, this));
}

int32_t CSymbolFunView::GetRecordCount() { return Blocks().CountPous(); }

// The cursor's row is mapped to a block number through PouNumberAt.
uint32_t CSymbolFunView::CursorBlock() { return Blocks().PouNumberAt(CursorRecord()); }

void CSymbolFunView::GoToBlock(uint32_t number) {
  GridSelectRow(BlockOrdinal(Blocks(), number));
  // The cursor lands on the row's first field, whatever field it was on before.
  CursorState().cursor.field = 0;
  // Rows are resynced after the move, so a block just inserted or removed is counted.
  GridSyncRows();
}

bool CSymbolFunView::QueryCommand(int number, bool& enabled) {
  const bool offline = Offline();
  switch (number) {
    case CmdOpenBlock: enabled = offline && HasCursor(); return true;
    case CmdCut:
    // Cut and paste stay disabled in every state.
    case CmdPaste: enabled = false; return true;
    case CmdCopy: enabled = offline && HasSelection(); return true;
    case CmdSelectAll: enabled = offline && HasRecordsAndFields(); return true;
    case CmdInsertInterrupt: enabled = offline && Blocks().CanInsertInterrupt(); return true;
    case CmdInsertSubroutine: enabled = offline && Blocks().CanInsertSubroutine(); return true;
    case CmdDeleteInterrupt:
      // Which delete is enabled depends on the table that holds the cursor's block: mainTable for
      // the interrupt delete, subroutineTable for the subroutine delete.
      enabled = offline && HasCursor() && Blocks().mainTable.current.contains(CursorBlock());
      return true;
    case CmdDeleteSubroutine:
      enabled = offline && HasCursor() && Blocks().subroutineTable.current.contains(CursorBlock());
      return true;
    default: return false;
  }
}

void CSymbolFunView::DoCommand(int number) {
  ProgramBlocks& blocks = Blocks();
  switch (number) {
    case CmdOpenBlock:
      // The block number is the datum; the opening is left to the main frame.
      if (HasCursor()) NotifyMainFrame(kEventOpenBlock, GuiDatum(CursorBlock()));
      break;
    case CmdCopy: {
      std::u16string text;
      if (HasCursorAndSelection() && blocks.CopyRowsAsText(FirstSelected(), EndSelected(), text))
        SetClipboardText(text);
      break;
    }
    case CmdSelectAll: SelectAllCells(); break;
    case CmdInsertInterrupt:
    case CmdInsertSubroutine: {
      // One case serves both inserts; NoTable means nothing was added, so neither the cursor nor
      // the main frame is touched.
      const uint32_t added = number == CmdInsertInterrupt ? blocks.InsertInterrupt() : blocks.InsertSubroutine();
      if (added == NoTable) break;
      // The cursor is moved first, so it is already on the new row when the main frame is told.
      GoToBlock(added);
      NotifyMainFrame(kEventBlockInserted, GuiDatum(added));
      break;
    }
    case CmdDeleteInterrupt: DeleteBlock(false); break;
    case CmdDeleteSubroutine: DeleteBlock(true); break;
    default: break;
  }
}

void CSymbolFunView::DeleteBlock(bool subroutine) {
  if (!HasCursor()) return;
  ProgramBlocks& blocks = Blocks();
  const uint32_t number = CursorBlock();
  // A block goes with its networks and local variables, and nothing brings it back.
  if (!ConfirmDeletion(UiText("AskDeleteBlock").arg(ToQString(FunctionDisplayName(number, blocks))))) return;
  // The flag chosen in DoCommand picks the model call; the result is the block to show next.
  const uint32_t next = subroutine ? blocks.DeleteSubroutine(number) : blocks.DeleteMainOrInterrupt(number);
  // NoTable leaves the view as it was, even though the prompt was confirmed.
  if (next == NoTable) return;
  GoToBlock(next);
  NotifyMainFrame(kEventBlockDeleted, GuiDatum(next));
}

// ---- variable symbols ----

namespace {

std::vector<TableColumn> VarColumns(CSymbolVarView* view) {
  // row resolves a cell to its SymbolRow by the view's table id at call time; the returned
  // reference points into the model.
  auto row = [view](const GridCell& cell) -> const SymbolRow& {
    return Symbols().GetRow(view->TableId(), cell.record);
  };
  using Setter = bool (SymbolTables::*)(uint32_t, int32_t, std::u16string_view);
  // Member-function setters are wrapped the same way, each reporting kEventSymbolRows.
  auto set = [view](Setter setter) {
    return [view, setter](const GridCell& cell, std::u16string_view text) {
      return NotifyChange((Symbols().*setter)(view->TableId(), cell.record, text), kEventSymbolRows);
    };
  };
  return {
      {.header = nullptr,
       .width = 20,
       .role = CellRole::Face,
       .show = [row](const GridCell& cell,
                     CellFormat& format) { format.image = row(cell).flags == RowFullyValid ? 0 : 1; }},
      TextColumn(
          "HeaderSymbol", 100, CellRole::White, RowNameValid,
          [row](const GridCell& cell) -> std::u16string_view { return row(cell).name; },
          set(&SymbolTables::SetRowName)),
      HoldingKind(TextKind::Address, TextColumn(
          "HeaderAdress", 80, CellRole::White, RowAddressValid,
          [row](const GridCell& cell) -> std::u16string_view { return row(cell).address; },
          set(&SymbolTables::SetRowAddress))),
      ListColumn(
          "HeaderDataType", 80, RowTypeValid,
          [row](const GridCell& cell) { return ListEntry(Symbols().typeNames, row(cell).type); },
          [](const GridCell&) { return Symbols().typeNames; },
          [view](const GridCell& cell) { return Symbols().GetRowType(view->TableId(), cell.record); },
          [view](const GridCell& cell, int32_t index) {
            return NotifyChange(Symbols().SetRowType(view->TableId(), cell.record, index), kEventSymbolRows);
          }),
      TextColumn(
          "HeaderComment", 200, CellRole::Comment, 0,
          [row](const GridCell& cell) -> std::u16string_view { return row(cell).comment; },
          set(&SymbolTables::SetRowComment)),
  };
}

}  // namespace

CSymbolVarView::CSymbolVarView(QWidget* parent) : CTableView(kVarViewGroup, VarColumns(this), parent) {
  // The row state images supply the first column's 0 and 1 marks.
  SetImageList(RowStateImages());
  SetPopupMenu(BuildTablePopup(116, this));
}

// Guards the reads that would otherwise ask the set for a table it no longer holds.
bool CSymbolVarView::TableExists() const { return Symbols().tables.current.contains(TableId()); }

// A table that is gone (its tab not yet synchronised) shows no rows.
int32_t CSymbolVarView::GetRecordCount() {
  if (!TableExists()) return 0;
  return int32_t(Symbols().tables.Get(TableId()).rows.size());
}

int32_t CSymbolVarView::RowFlags(int32_t record) { return Symbols().GetRow(TableId(), record).flags; }

bool CSymbolVarView::QueryCommand(int number, bool& enabled) {
  const bool offline = Offline();
  const bool visible = isVisible();
  SymbolTables& symbols = Symbols();
  switch (number) {
    case CmdCut:
    case CmdCopy: enabled = offline && HasSelection(); return true;
    case CmdPaste: enabled = offline && HasCursor(); return true;
    case CmdSelectAll: enabled = offline && HasRecordsAndFields(); return true;
    case CmdInsertRow:
      // Row insert and delete also need a selection and the model's consent for the cursor row or
      // the selected range.
      enabled = visible && offline && HasCursorAndSelection() && symbols.CanInsertRow(TableId(), CursorRecord());
      return true;
    case CmdDeleteRow:
      enabled = visible && offline && HasCursorAndSelection() &&
                symbols.CanDeleteRow(TableId(), FirstSelected(), EndSelected());
      return true;
    case CmdInsertSymbolTable:
      // A new table is offered only while the set still has a free default id.
      enabled = visible && offline && !symbols.tables.ListFreeDefaultIds().empty();
      return true;
    case CmdDeleteSymbolTable: enabled = visible && offline && TableExists(); return true;
    default: return false;
  }
}

void CSymbolVarView::DoCommand(int number) {
  SymbolTables& symbols = Symbols();
  switch (number) {
    case CmdCut: Cut(); break;
    case CmdCopy: {
      std::u16string text;
      if (HasCursorAndSelection() && symbols.CopyRows(TableId(), FirstSelected(), EndSelected(), text) >= 0)
        SetClipboardText(text);
      break;
    }
    case CmdPaste: Paste(); break;
    case CmdSelectAll: SelectAllCells(); break;
    case CmdInsertRow: {
      if (!HasCursorAndSelection()) break;
      // A negative result means the insert was refused and nothing else happens.
      const int32_t row = symbols.InsertRow(TableId(), CursorRecord());
      if (row < 0) break;
      // The returned row is handed to SelectAndResync before the main frame is told.
      SelectAndResync(row);
      NotifyMainFrame(kEventSymbolRows, 0);
      break;
    }
    case CmdDeleteRow: {
      if (!HasCursorAndSelection()) break;
      const int32_t row = symbols.DeleteRows(TableId(), FirstSelected(), EndSelected());
      if (row < 0) break;
      SelectAndResync(row);
      NotifyMainFrame(kEventSymbolRows, 0);
      break;
    }
    case CmdInsertSymbolTable: {
      // NoTable means no table was added and nothing is announced.
      const uint32_t id = symbols.InsertTable();
      if (id != NoTable) NotifyMainFrame(kEventSymbolTableInserted, GuiDatum(id));
      break;
    }
    case CmdDeleteSymbolTable: DeleteTable(); break;
    default: break;
  }
}

void CSymbolVarView::Cut() {
  if (!HasCursorAndSelection()) return;
  SymbolTables& symbols = Symbols();
  std::u16string text;
  // A negative copy result stops the cut with the table untouched.
  if (symbols.CopyRows(TableId(), FirstSelected(), EndSelected(), text) < 0) return;
  // The table has no undo: the rows go only once the clipboard holds them.
  if (!SetClipboardText(text)) return;
  // The same FirstSelected to EndSelected range that was copied is deleted.
  const int32_t row = symbols.DeleteRows(TableId(), FirstSelected(), EndSelected());
  if (row < 0) return;
  SelectAndResync(row);
  NotifyMainFrame(kEventSymbolRows, 0);
}

void CSymbolVarView::Paste() {
  std::u16string text;
  if (!HasCursorAndSelection() || !GetClipboardText(text)) return;
  // The result is the row to select, negative when nothing was pasted.
  const int32_t row = Symbols().PasteRows(TableId(), text, CursorRecord());
  if (row < 0) return;
  SelectAndResync(row);
  NotifyMainFrame(kEventSymbolRows, 0);
}

void CSymbolVarView::DeleteTable() {
  SymbolTables& symbols = Symbols();
  const uint32_t id = TableId();
  // The name is read before the removal, while the table is still in the set.
  const QString name = ToQString(BlockDisplayName(symbols.tables, id));
  if (!ConfirmDeletion(UiText("AskDeleteSymbolTable").arg(name))) return;
  // RemoveTable gives the table to show next; NoTable means nothing changed.
  const uint32_t next = symbols.RemoveTable(id);
  if (next == NoTable) return;
  // The last table was replaced by a fresh default one with the same id: this view shows it.
  if (next == id) GridSyncRows();
  NotifyMainFrame(kEventSymbolTableDeleted, GuiDatum(next));
}

// ---- frames ----

CSymbolFunFrm::CSymbolFunFrm(QWidget* parent) : CTableViewFrame(new CSymbolFunView, parent) {}

namespace {

// Read through CurrentProject at every call, with no empty-project fallback like the status charts
// have.
const TableSet<SymbolTable>& CurrentSymbolTables() { return CurrentProject().symbolTables.tables; }

}  // namespace

// Each tab gets a new CSymbolVarView; kVarHostGroup and kVarTabEvent are handed to the base frame.
CSymbolVarFrm::CSymbolVarFrm(QWidget* parent)
    : CTableTabFrame(
          std::make_unique<TableSetTabs<SymbolTable>>(&CurrentSymbolTables),
          [](QWidget* p) -> CGridView* { return new CSymbolVarView(p); }, kVarHostGroup, kVarTabEvent, parent) {}

} }  // namespace Tovra::VarnSoft
