/*
 * Shows the current project's data blocks, one tab per block page, as a grid with a validity face,
 * an address, a data type, a value and a comment. DataBlockColumns binds each column to a row of
 * the page this view shows, and each edit goes through a DataBlockTable setter whose result is
 * passed to NotifyChange. The row and page commands call the table and hand the row or page it
 * returns to RowsChanged or to the main frame. CDataBlockFrm builds one CDataBlockView per tab
 * from a function that reads the project's pages each time it is called.
 */
#include "views/DataBlockViews.h"

#include "editor/GdiTables.h"
#include "env/Helpers.h"
#include "model/CrossReferenceTable.h"
#include "model/Project.h"
#include "model/SymbolicForms.h"
#include "views/QtText.h"
#include "views/ResourceTables.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Event codes sent with NotifyChange or NotifyMainFrame: rows edited, page inserted, page deleted;
// the tab-changed code goes to the tab frame.
constexpr int32_t kEventRows = 0x600;
constexpr int32_t kEventPageInserted = 0x601;
constexpr int32_t kEventPageDeleted = 0x602;
constexpr int32_t kEventTabChanged = 0x700;
// Command group of this view; OnFrameAction tests it ORed with an action number.
constexpr int32_t kViewGroup = 0x8600;
constexpr int32_t kHostGroup = 0x8700;
constexpr int32_t kActionJump = 0x02;

// The data-block table of whatever project is current at the time of the call, so no view holds on
// to a project.
DataBlockTable& DataBlocks() { return CurrentProject().dataBlocks; }

// Column 0 has no header and shows image 0 for a fully valid row and image 1 otherwise. Columns 1
// to 4 are address, data type, value and comment, in that order. The numbers after the header keys
// are column widths, and the flag after the role is the bit of the row flags that column checks (0
// for the comment).
std::vector<TableColumn> DataBlockColumns(CDataBlockView* view) {
  auto row = [view](const GridCell& cell) -> const DataBlockRow& {
    return DataBlocks().GetRow(view->TableId(), cell.record);
  };
  using Setter = bool (DataBlockTable::*)(uint32_t, int32_t, std::u16string_view);
  // Turns a DataBlockTable setter into a cell editor: the setter gets this view's table id, the
  // cell's record and the typed text, and its result goes to NotifyChange with the rows event.
  auto set = [view](Setter setter) {
    return [view, setter](const GridCell& cell, std::u16string_view text) {
      return NotifyChange((DataBlocks().*setter)(view->TableId(), cell.record, text), kEventRows);
    };
  };
  return {
      {.header = nullptr,
       .width = 20,
       .role = CellRole::Face,
       .show = [row](const GridCell& cell,
                     CellFormat& format) { format.image = row(cell).flags == DataFullyValid ? 0 : 1; }},
      HoldingKind(TextKind::Address, TextColumn(
          "HeaderAdress", 100, CellRole::White, DataAddressValid,
          [row](const GridCell& cell) -> std::u16string_view { return row(cell).address; },
          set(&DataBlockTable::SetRowAddress))),
      ListColumn(
          "HeaderDataType", 100, DataTypeValid,
          [row](const GridCell& cell) { return ListEntry(DataBlocks().typeNames, row(cell).type); },
          [](const GridCell&) { return DataBlocks().typeNames; },
          [view](const GridCell& cell) { return DataBlocks().GetRowType(view->TableId(), cell.record); },
          [view](const GridCell& cell, int32_t index) {
            // The data type is chosen from the list by index rather than typed, so it uses
            // SetRowType instead of the text setter.
            return NotifyChange(DataBlocks().SetRowType(view->TableId(), cell.record, index), kEventRows);
          }),
      HoldingKind(TextKind::Value, TextColumn(
          "HeaderValue", 100, CellRole::White, DataValueValid,
          [row](const GridCell& cell) -> std::u16string_view { return row(cell).value; },
          set(&DataBlockTable::SetRowValue))),
      TextColumn(
          "HeaderComment", 200, CellRole::Comment, 0,
          [row](const GridCell& cell) -> std::u16string_view { return row(cell).comment; },
          set(&DataBlockTable::SetRowComment)),
  };
}

}  // namespace

// The row-state images are the same two that the face column picks between.
CDataBlockView::CDataBlockView(QWidget* parent) : CTableView(kViewGroup, DataBlockColumns(this), parent) {
  SetImageList(RowStateImages());
  SetPopupMenu(BuildTablePopup(118, this));
}

// The page can be gone from the project while the tab that shows it still exists.
bool CDataBlockView::PageExists() const { return DataBlocks().pages.current.contains(TableId()); }

// A data block that is gone (its tab not yet synchronised) shows no rows.
int32_t CDataBlockView::GetRecordCount() {
  if (!PageExists()) return 0;
  return int32_t(DataBlocks().pages.Get(TableId()).rows.size());
}

int32_t CDataBlockView::RowFlags(int32_t record) { return DataBlocks().GetRow(TableId(), record).flags; }

int CDataBlockView::OnFrameAction(int32_t code, GuiDatum datum) {
  // Only the jump action of this view's group is handled here; every code, that one included,
  // still goes on to the base class.
  if (code == (kViewGroup | kActionJump)) JumpTo(datum);
  return CTableView::OnFrameAction(code, datum);
}

void CDataBlockView::JumpTo(GuiDatum datum) {
  const auto* location = reinterpret_cast<const ProgramLocation*>(datum);
  // A location is followed only when it has at least three entries, its first is 0, its second is
  // this view's table id and its third is a row within the current count; otherwise nothing
  // happens.
  if (!location || location->size() < 3 || (*location)[0] != 0) return;
  if (uint32_t((*location)[1]) != TableId()) return;
  const int32_t row = (*location)[2];
  if (row < 0 || row >= GetRecordCount()) return;
  GridSelectRow(row);
  GridCell& cursor = CursorState().cursor;
  cursor.subRow = 0;
  // A cursor without a sub-column is put on column 1, the address, so it does not land on the
  // image column.
  if (cursor.subColumn < 0) cursor.subColumn = 1;
  EnsureCursorVisible();
  RedrawIfVisible();
}

// Returns true for the commands this view handles and sets their enabled state; editing needs the
// offline state, and the row and page commands also need the view to be visible.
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
    // A block can be inserted only while the page set still has a free default id.
    case CmdInsertDataBlock: enabled = visible && offline && !blocks.pages.ListFreeDefaultIds().empty(); return true;
    case CmdDeleteDataBlock: enabled = visible && offline && PageExists(); return true;
    default: return false;
  }
}

// The table calls return a negative row when nothing changed; the grid is then left as it is and
// the main frame is not told.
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
      // CopyRows returns a negative value on failure, and then the clipboard is not touched.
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
      // InsertPage returns NoTable when no page was added; otherwise the main frame gets the new
      // page id to open its tab.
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
  // Deletes the same selected range that was just copied, then selects and resyncs at the row the
  // table returns.
  RowsChanged(blocks.DeleteRow(TableId(), FirstSelected(), EndSelected()));
}

void CDataBlockView::Paste() {
  std::u16string text;
  if (!HasCursorAndSelection() || !GetClipboardText(text)) return;
  // The clipboard rows are inserted at the cursor record; the table parses the text and returns
  // the row to select.
  RowsChanged(DataBlocks().PasteRows(TableId(), text, CursorRecord()));
}

void CDataBlockView::DeletePage() {
  DataBlockTable& blocks = DataBlocks();
  const uint32_t page = TableId();
  // The name is taken before the page is deleted so that the confirmation can show it.
  const QString name = ToQString(BlockDisplayName(blocks.pages, page));
  if (!ConfirmDeletion(UiText("AskDeleteDataBlock").arg(name))) return;
  // DeletePage returns the page to show next, or NoTable when nothing was deleted.
  const uint32_t next = blocks.DeletePage(page);
  if (next == NoTable) return;
  // Addresses that were duplicates of the deleted rows are valid again.
  blocks.ValidateRows();
  // When the page id to show next is this view's own id, no tab change will resync this grid, so
  // it is done here.
  if (next == page) GridSyncRows();
  NotifyMainFrame(kEventPageDeleted, GuiDatum(next));
}

namespace {

// Passed to the tab model as a function so that the tabs follow the pages of the project that is
// current when they sync.
const TableSet<DataBlockPage>& CurrentDataPages() { return CurrentProject().dataBlocks.pages; }

}  // namespace

// Each tab gets a new CDataBlockView; the frame uses the host group for its own commands and sends
// the tab-changed event.
CDataBlockFrm::CDataBlockFrm(QWidget* parent)
    : CTableTabFrame(
          std::make_unique<TableSetTabs<DataBlockPage>>(&CurrentDataPages),
          [](QWidget* p) -> CGridView* { return new CDataBlockView(p); }, kHostGroup, kEventTabChanged, parent) {}

} }  // namespace Tovra::VarnSoft
