#include "views/DataBlockViews.h"

#include "editor/GdiTables.h"
#include "env/Helpers.h"
#include "model/CrossReferenceTable.h"
#include "model/Project.h"
#include "model/SymbolicForms.h"
#include "views/QtText.h"
#include "views/ResourceTables.h"

namespace Tovra::inline VarnSoft {

namespace {

constexpr int32_t kEventRows = 0x600;
constexpr int32_t kEventPageInserted = 0x601;
constexpr int32_t kEventPageDeleted = 0x602;
constexpr int32_t kEventTabChanged = 0x700;
constexpr int32_t kViewGroup = 0x8600;
constexpr int32_t kHostGroup = 0x8700;
constexpr int32_t kActionJump = 0x02;

DataBlockTable& DataBlocks() { return CurrentProject().dataBlocks; }

}  // namespace

CDataBlockView::CDataBlockView(QWidget* parent)
    : CTableView(
          kViewGroup,
          {{nullptr, 20}, {"HeaderAdress", 100}, {"HeaderDataType", 100}, {"HeaderValue", 100}, {"HeaderComment", 200}},
          parent) {
  SetImageList(RowStateImages());
  SetPopupMenu(BuildTablePopup(118, this));
}

bool CDataBlockView::PageExists() const { return DataBlocks().pages.current.contains(TableId()); }

// A data block that is gone (its tab not yet synchronised) shows no rows.
int32_t CDataBlockView::GetRecordCount() {
  if (!PageExists()) return 0;
  return int32_t(DataBlocks().pages.Get(TableId()).rows.size());
}

void CDataBlockView::GetCell(const GridCell& cell, CellFormat& format) {
  format = CellFormat{-1, -1, {}, CellTextStandard, -1};
  const DataBlockTable& blocks = DataBlocks();
  const DataBlockRow& row = blocks.GetRow(TableId(), cell.record);
  switch (cell.subColumn) {
    case 0: format.image = row.flags == DataFullyValid ? 0 : 1; break;
    case 1: format.text = row.address; break;
    case 2: format.text = ListEntry(blocks.typeNames, row.type); break;
    case 3: format.text = row.value; break;
    case 4: format.text = row.comment; break;
    default: break;
  }
}

CellRole CDataBlockView::RoleOf(int32_t, int32_t subColumn) {
  switch (subColumn) {
    case 0: return CellRole::Face;
    case 4: return CellRole::Comment;
    default: return CellRole::White;
  }
}

int CDataBlockView::TextColourOf(const GridCell& cell, CellRole role) {
  int32_t flag = 0;
  switch (cell.subColumn) {
    case 1: flag = DataAddressValid; break;
    case 2: flag = DataTypeValid; break;
    case 3: flag = DataValueValid; break;
    default: return CTableView::TextColourOf(cell, role);
  }
  if (cell.record >= GetRecordCount()) return ColourText;
  return ValidityColour(DataBlocks().GetRow(TableId(), cell.record).flags, flag);
}

GridEditKind CDataBlockView::GetEditKind(const GridCell& cell) {
  if (!Offline()) return GridEditNone;
  switch (cell.subColumn) {
    case 1:
    case 3:
    case 4: return GridEditBox;
    case 2: return GridEditList;
    default: return GridEditNone;
  }
}

bool CDataBlockView::IsCharAllowed(const GridCell& cell, char16_t character) {
  return (cell.subColumn == 1 || cell.subColumn == 3 || cell.subColumn == 4) && IsTextCharacter(character);
}

void CDataBlockView::GetListItems(const GridCell& cell, std::vector<std::u16string>& items) {
  items.clear();
  if (cell.subColumn == 2) items = DataBlocks().typeNames;
}

std::u16string CDataBlockView::GetEditText(const GridCell& cell) {
  if (!Offline()) return {};
  const DataBlockRow& row = DataBlocks().GetRow(TableId(), cell.record);
  switch (cell.subColumn) {
    case 1: return row.address;
    case 3: return row.value;
    case 4: return row.comment;
    default: return {};
  }
}

bool CDataBlockView::SetEditText(const GridCell& cell, std::u16string_view text) {
  if (!Offline()) return false;
  return GuardedEdit([&] {
    DataBlockTable& blocks = DataBlocks();
    bool changed = false;
    switch (cell.subColumn) {
      case 1: changed = blocks.SetRowAddress(TableId(), cell.record, text); break;
      case 3: changed = blocks.SetRowValue(TableId(), cell.record, text); break;
      case 4: changed = blocks.SetRowComment(TableId(), cell.record, text); break;
      default: break;
    }
    if (changed) NotifyMainFrame(kEventRows, 0);
    return changed;
  });
}

int32_t CDataBlockView::GetListIndex(const GridCell& cell) {
  if (!Offline() || cell.subColumn != 2) return 0;
  return DataBlocks().GetRowType(TableId(), cell.record);
}

bool CDataBlockView::SetListIndex(const GridCell& cell, int32_t index) {
  if (!Offline() || cell.subColumn != 2 || index == -1) return false;
  return GuardedEdit([&] {
    if (!DataBlocks().SetRowType(TableId(), cell.record, index)) return false;
    NotifyMainFrame(kEventRows, 0);
    return true;
  });
}

int CDataBlockView::OnFrameAction(int32_t code, GuiDatum datum) {
  if (code == (kViewGroup | kActionJump)) JumpTo(datum);
  return CTableView::OnFrameAction(code, datum);
}

void CDataBlockView::JumpTo(GuiDatum datum) {
  const auto* location = reinterpret_cast<const ProgramLocation*>(datum);
  if (!location || location->size() < 3 || (*location)[0] != 0) return;
  if (uint32_t((*location)[1]) != TableId()) return;
  const int32_t row = (*location)[2];
  if (row < 0 || row >= GetRecordCount()) return;
  GridSelectRow(row);
  GridCell& cursor = CursorState().cursor;
  cursor.subRow = 0;
  if (cursor.subColumn < 0) cursor.subColumn = 1;
  EnsureCursorVisible();
  RedrawIfVisible();
}

bool CDataBlockView::QueryCommand(int number, bool& enabled) {
  const bool offline = Offline();
  const bool visible = isVisible();
  const DataBlockTable& blocks = DataBlocks();
  switch (number) {
    case CmdCut:
    case CmdCopy: enabled = offline && HasSelection(); return true;
    case CmdPaste: enabled = offline && HasCursor(); return true;
    case CmdSelectAll: enabled = offline && HasRecordsAndFields(); return true;
    case CmdInsertDataRow:
      enabled = visible && offline && HasCursorAndSelection() && blocks.CanInsertRow(TableId(), CursorRecord());
      return true;
    case CmdDeleteDataRow:
      enabled = visible && offline && HasCursorAndSelection() &&
                blocks.CanDeleteRow(TableId(), FirstSelected(), EndSelected());
      return true;
    case CmdInsertDataBlock: enabled = visible && offline && !blocks.pages.ListFreeDefaultIds().empty(); return true;
    case CmdDeleteDataBlock: enabled = visible && offline && PageExists(); return true;
    default: return false;
  }
}

void CDataBlockView::RowsChanged(int32_t row) {
  if (row < 0) return;
  SelectAndResync(row);
  NotifyMainFrame(kEventRows, 0);
}

void CDataBlockView::DoCommand(int number) {
  DataBlockTable& blocks = DataBlocks();
  switch (number) {
    case CmdCut: Cut(); break;
    case CmdCopy: {
      std::u16string text;
      if (HasCursorAndSelection() && blocks.CopyRows(TableId(), FirstSelected(), EndSelected(), text) >= 0)
        SetClipboardText(text);
      break;
    }
    case CmdPaste: Paste(); break;
    case CmdSelectAll: SelectAllCells(); break;
    case CmdInsertDataRow:
      if (HasCursor()) RowsChanged(blocks.InsertRow(TableId(), CursorRecord()));
      break;
    case CmdDeleteDataRow:
      if (HasCursorAndSelection()) RowsChanged(blocks.DeleteRow(TableId(), FirstSelected(), EndSelected()));
      break;
    case CmdInsertDataBlock: {
      const uint32_t page = blocks.InsertPage();
      if (page != NoTable) NotifyMainFrame(kEventPageInserted, GuiDatum(page));
      break;
    }
    case CmdDeleteDataBlock: DeletePage(); break;
    default: break;
  }
}

void CDataBlockView::Cut() {
  if (!HasCursorAndSelection()) return;
  DataBlockTable& blocks = DataBlocks();
  std::u16string text;
  if (blocks.CopyRows(TableId(), FirstSelected(), EndSelected(), text) < 0) return;
  // The table has no undo: the rows go only once the clipboard holds them.
  if (!SetClipboardText(text)) return;
  RowsChanged(blocks.DeleteRow(TableId(), FirstSelected(), EndSelected()));
}

void CDataBlockView::Paste() {
  std::u16string text;
  if (!HasCursorAndSelection() || !GetClipboardText(text)) return;
  RowsChanged(DataBlocks().PasteRows(TableId(), text, CursorRecord()));
}

void CDataBlockView::DeletePage() {
  DataBlockTable& blocks = DataBlocks();
  const uint32_t page = TableId();
  const QString name = ToQString(BlockDisplayName(blocks.pages, page));
  if (!ConfirmDeletion(UiText("AskDeleteDataBlock").arg(name))) return;
  const uint32_t next = blocks.DeletePage(page);
  if (next == NoTable) return;
  // Addresses that were duplicates of the deleted rows are valid again.
  blocks.ValidateRows();
  if (next == page) GridSyncRows();
  NotifyMainFrame(kEventPageDeleted, GuiDatum(next));
}

namespace {

const TableSet<DataBlockPage>& CurrentDataPages() { return CurrentProject().dataBlocks.pages; }

}  // namespace

CDataBlockFrm::CDataBlockFrm(QWidget* parent)
    : CTableTabFrame(
          std::make_unique<TableSetTabs<DataBlockPage>>(&CurrentDataPages),
          [](QWidget* p) -> CGridView* { return new CDataBlockView(p); }, kHostGroup, kEventTabChanged, parent) {}

}  // namespace Tovra::VarnSoft
