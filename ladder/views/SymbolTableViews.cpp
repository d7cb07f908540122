#include "views/SymbolTableViews.h"

#include "editor/GdiTables.h"
#include "env/Environment.h"
#include "env/Helpers.h"
#include "model/Pou.h"
#include "model/Project.h"
#include "model/SymbolicForms.h"
#include "views/QtText.h"
#include "views/ResourceTables.h"

namespace Tovra::inline VarnSoft {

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

ProgramBlocks& Blocks() { return CurrentProject().programBlocks; }
SymbolTables& Symbols() { return CurrentProject().symbolTables; }

}  // namespace

int32_t BlockOrdinal(const ProgramBlocks& blocks, uint32_t number) {
  int32_t ordinal = 0;
  for (const PouTable* table : {&blocks.mainTable, &blocks.subroutineTable}) {
    for (const auto& [key, entry] : table->current) {
      if (key == number) return ordinal;
      ++ordinal;
    }
  }
  return -1;
}

// ---- function symbols ----

CSymbolFunView::CSymbolFunView(QWidget* parent)
    : CTableView(kFunViewGroup, {{nullptr, 20}, {"HeaderSymbol", 100}, {"HeaderAdress", 80}, {"HeaderComment", 200}},
                 parent) {
  SetImageList(BlockImages());
  SetPopupMenu(BuildTablePopup(114, this));
}

int32_t CSymbolFunView::GetRecordCount() { return Blocks().CountPous(); }

void CSymbolFunView::GetCell(const GridCell& cell, CellFormat& format) {
  format = CellFormat{-1, -1, {}, CellTextStandard, -1};
  const ProgramBlocks& blocks = Blocks();
  switch (cell.subColumn) {
    case 0: format.image = 0; break;
    case 1: format.text = blocks.GetPouSymbolAt(cell.record); break;
    case 2: format.text = blocks.GetPouAddressAt(cell.record); break;
    case 3: format.text = blocks.GetPouCommentAt(cell.record); break;
    default: break;
  }
}

CellRole CSymbolFunView::RoleOf(int32_t, int32_t subColumn) {
  switch (subColumn) {
    case 0: return CellRole::Face;
    case 3: return CellRole::Comment;
    default: return CellRole::White;
  }
}

GridEditKind CSymbolFunView::GetEditKind(const GridCell& cell) {
  if (!Offline()) return GridEditNone;
  switch (cell.subColumn) {
    case 1:
    case 3: return GridEditBox;
    case 2: return GridEditList;
    default: return GridEditNone;
  }
}

bool CSymbolFunView::IsCharAllowed(const GridCell& cell, char16_t character) {
  return (cell.subColumn == 1 || cell.subColumn == 3) && IsTextCharacter(character);
}

void CSymbolFunView::GetListItems(const GridCell& cell, std::vector<std::u16string>& items) {
  items.clear();
  if (cell.subColumn == 2) items = Blocks().GetAddressChoicesAt(cell.record);
}

std::u16string CSymbolFunView::GetEditText(const GridCell& cell) {
  if (!Offline()) return {};
  if (cell.subColumn == 1) return Blocks().GetPouSymbolAt(cell.record);
  if (cell.subColumn == 3) return Blocks().GetPouCommentAt(cell.record);
  return {};
}

bool CSymbolFunView::SetEditText(const GridCell& cell, std::u16string_view text) {
  if (!Offline() || (cell.subColumn != 1 && cell.subColumn != 3)) return false;
  return GuardedEdit([&] {
    ProgramBlocks& blocks = Blocks();
    const uint32_t number = blocks.PouNumberAt(cell.record);
    const bool changed = cell.subColumn == 1 ? SetPouSymbol(blocks, number, text) : SetPouComment(blocks, number, text);
    if (changed) NotifyMainFrame(kEventBlockText, GuiDatum(number));
    return changed;
  });
}

int32_t CSymbolFunView::GetListIndex(const GridCell& cell) {
  if (!Offline() || cell.subColumn != 2) return 0;
  return GetPouAddressIndex(Blocks(), Blocks().PouNumberAt(cell.record));
}

bool CSymbolFunView::SetListIndex(const GridCell& cell, int32_t index) {
  if (!Offline() || cell.subColumn != 2 || index == -1) return false;
  return GuardedEdit([&] {
    ProgramBlocks& blocks = Blocks();
    uint32_t moved = NoTable;
    if (!blocks.SetPouAddressAt(cell.record, index, moved)) return false;
    // The block moved to its new number's place in the list; the cursor goes with it.
    GridSelectRow(BlockOrdinal(blocks, moved));
    NotifyMainFrame(kEventBlockAddress, GuiDatum(moved));
    return true;
  });
}

uint32_t CSymbolFunView::CursorBlock() { return Blocks().PouNumberAt(CursorRecord()); }

void CSymbolFunView::GoToBlock(uint32_t number) {
  GridSelectRow(BlockOrdinal(Blocks(), number));
  CursorState().cursor.field = 0;
  GridSyncRows();
}

bool CSymbolFunView::QueryCommand(int number, bool& enabled) {
  const bool offline = Offline();
  switch (number) {
    case CmdOpenBlock: enabled = offline && HasCursor(); return true;
    case CmdCut:
    case CmdPaste: enabled = false; return true;
    case CmdCopy: enabled = offline && HasSelection(); return true;
    case CmdSelectAll: enabled = offline && HasRecordsAndFields(); return true;
    case CmdInsertInterrupt: enabled = offline && Blocks().CanInsertInterrupt(); return true;
    case CmdInsertSubroutine: enabled = offline && Blocks().CanInsertSubroutine(); return true;
    case CmdDeleteInterrupt:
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
      const uint32_t added = number == CmdInsertInterrupt ? blocks.InsertInterrupt() : blocks.InsertSubroutine();
      if (added == NoTable) break;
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
  const uint32_t next = subroutine ? blocks.DeleteSubroutine(number) : blocks.DeleteMainOrInterrupt(number);
  if (next == NoTable) return;
  GoToBlock(next);
  NotifyMainFrame(kEventBlockDeleted, GuiDatum(next));
}

// ---- variable symbols ----

CSymbolVarView::CSymbolVarView(QWidget* parent)
    : CTableView(
          kVarViewGroup,
          {{nullptr, 20}, {"HeaderSymbol", 100}, {"HeaderAdress", 80}, {"HeaderDataType", 80}, {"HeaderComment", 200}},
          parent) {
  SetImageList(RowStateImages());
  SetPopupMenu(BuildTablePopup(116, this));
}

bool CSymbolVarView::TableExists() const { return Symbols().tables.current.contains(TableId()); }

// A table that is gone (its tab not yet synchronised) shows no rows.
int32_t CSymbolVarView::GetRecordCount() {
  if (!TableExists()) return 0;
  return int32_t(Symbols().tables.Get(TableId()).rows.size());
}

void CSymbolVarView::GetCell(const GridCell& cell, CellFormat& format) {
  format = CellFormat{-1, -1, {}, CellTextStandard, -1};
  const SymbolTables& symbols = Symbols();
  const SymbolRow& row = symbols.GetRow(TableId(), cell.record);
  switch (cell.subColumn) {
    case 0: format.image = row.flags == RowFullyValid ? 0 : 1; break;
    case 1: format.text = row.name; break;
    case 2: format.text = row.address; break;
    case 3: format.text = ListEntry(symbols.typeNames, row.type); break;
    case 4: format.text = row.comment; break;
    default: break;
  }
}

CellRole CSymbolVarView::RoleOf(int32_t, int32_t subColumn) {
  switch (subColumn) {
    case 0: return CellRole::Face;
    case 4: return CellRole::Comment;
    default: return CellRole::White;
  }
}

int CSymbolVarView::TextColourOf(const GridCell& cell, CellRole role) {
  int32_t flag = 0;
  switch (cell.subColumn) {
    case 1: flag = RowNameValid; break;
    case 2: flag = RowAddressValid; break;
    case 3: flag = RowTypeValid; break;
    default: return CTableView::TextColourOf(cell, role);
  }
  if (!TableExists() || cell.record >= GetRecordCount()) return ColourText;
  return ValidityColour(Symbols().GetRow(TableId(), cell.record).flags, flag);
}

GridEditKind CSymbolVarView::GetEditKind(const GridCell& cell) {
  if (!Offline()) return GridEditNone;
  switch (cell.subColumn) {
    case 1:
    case 2:
    case 4: return GridEditBox;
    case 3: return GridEditList;
    default: return GridEditNone;
  }
}

bool CSymbolVarView::IsCharAllowed(const GridCell& cell, char16_t character) {
  return (cell.subColumn == 1 || cell.subColumn == 2 || cell.subColumn == 4) && IsTextCharacter(character);
}

void CSymbolVarView::GetListItems(const GridCell& cell, std::vector<std::u16string>& items) {
  items.clear();
  if (cell.subColumn == 3) items = Symbols().typeNames;
}

std::u16string CSymbolVarView::GetEditText(const GridCell& cell) {
  if (!Offline()) return {};
  const SymbolRow& row = Symbols().GetRow(TableId(), cell.record);
  switch (cell.subColumn) {
    case 1: return row.name;
    case 2: return row.address;
    case 4: return row.comment;
    default: return {};
  }
}

bool CSymbolVarView::SetEditText(const GridCell& cell, std::u16string_view text) {
  if (!Offline()) return false;
  return GuardedEdit([&] {
    SymbolTables& symbols = Symbols();
    bool changed = false;
    switch (cell.subColumn) {
      case 1: changed = symbols.SetRowName(TableId(), cell.record, text); break;
      case 2: changed = symbols.SetRowAddress(TableId(), cell.record, text); break;
      case 4: changed = symbols.SetRowComment(TableId(), cell.record, text); break;
      default: break;
    }
    if (changed) NotifyMainFrame(kEventSymbolRows, 0);
    return changed;
  });
}

int32_t CSymbolVarView::GetListIndex(const GridCell& cell) {
  if (!Offline() || cell.subColumn != 3) return 0;
  return Symbols().GetRowType(TableId(), cell.record);
}

bool CSymbolVarView::SetListIndex(const GridCell& cell, int32_t index) {
  if (!Offline() || cell.subColumn != 3 || index == -1) return false;
  return GuardedEdit([&] {
    if (!Symbols().SetRowType(TableId(), cell.record, index)) return false;
    NotifyMainFrame(kEventSymbolRows, 0);
    return true;
  });
}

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
      enabled = visible && offline && HasCursorAndSelection() && symbols.CanInsertRow(TableId(), CursorRecord());
      return true;
    case CmdDeleteRow:
      enabled = visible && offline && HasCursorAndSelection() &&
                symbols.CanDeleteRow(TableId(), FirstSelected(), EndSelected());
      return true;
    case CmdInsertSymbolTable:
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
      const int32_t row = symbols.InsertRow(TableId(), CursorRecord());
      if (row < 0) break;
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
  if (symbols.CopyRows(TableId(), FirstSelected(), EndSelected(), text) < 0) return;
  // The table has no undo: the rows go only once the clipboard holds them.
  if (!SetClipboardText(text)) return;
  const int32_t row = symbols.DeleteRows(TableId(), FirstSelected(), EndSelected());
  if (row < 0) return;
  SelectAndResync(row);
  NotifyMainFrame(kEventSymbolRows, 0);
}

void CSymbolVarView::Paste() {
  std::u16string text;
  if (!HasCursorAndSelection() || !GetClipboardText(text)) return;
  const int32_t row = Symbols().PasteRows(TableId(), text, CursorRecord());
  if (row < 0) return;
  SelectAndResync(row);
  NotifyMainFrame(kEventSymbolRows, 0);
}

void CSymbolVarView::DeleteTable() {
  SymbolTables& symbols = Symbols();
  const uint32_t id = TableId();
  const QString name = ToQString(BlockDisplayName(symbols.tables, id));
  if (!ConfirmDeletion(UiText("AskDeleteSymbolTable").arg(name))) return;
  const uint32_t next = symbols.RemoveTable(id);
  if (next == NoTable) return;
  // The last table was replaced by a fresh default one with the same id: this view shows it.
  if (next == id) GridSyncRows();
  NotifyMainFrame(kEventSymbolTableDeleted, GuiDatum(next));
}

// ---- frames ----

CSymbolFunFrm::CSymbolFunFrm(QWidget* parent) : CTableViewFrame(new CSymbolFunView, parent) {}

namespace {

const TableSet<SymbolTable>& CurrentSymbolTables() { return CurrentProject().symbolTables.tables; }

}  // namespace

CSymbolVarFrm::CSymbolVarFrm(QWidget* parent)
    : CTableTabFrame(
          std::make_unique<TableSetTabs<SymbolTable>>(&CurrentSymbolTables),
          [](QWidget* p) -> CGridView* { return new CSymbolVarView(p); }, kVarHostGroup, kVarTabEvent, parent) {}

}  // namespace Tovra::VarnSoft
