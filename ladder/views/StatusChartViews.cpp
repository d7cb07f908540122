/*
 * Builds the status-chart grid views and the tabbed pane that holds one view per chart. Every cell
 * question is answered from the current project at the moment it is asked. Each column is a lambda
 * that captures the view and asks the model by the view's table id, record and field. Edits go
 * through model setters or the online write and force calls, then reach the main frame as an event
 * code. A view keeps the column-group count it was made with and shows no rows once its chart or
 * that count no longer matches. The pane's resync then drops every view, so new ones are made with
 * the current layout.
 */
#include "views/StatusChartViews.h"

#include <QTabWidget>

#include "comm/OnlineServices.h"
#include "comm/OnlineWrites.h"
#include "env/Environment.h"
#include "env/Helpers.h"
#include "model/MonitorCache.h"
#include "model/Project.h"
#include "model/SymbolicForms.h"
#include "views/QtText.h"
#include "views/ResourceTables.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

constexpr int32_t kEventCells = 0x100;
constexpr int32_t kEventLiveEdit = 0x101;
constexpr int32_t kEventChartInserted = 0x102;
constexpr int32_t kEventChartDeleted = 0x103;
constexpr int32_t kEventTabChanged = 0x200;
constexpr int32_t kViewGroup = 0x8100;
constexpr int32_t kHostGroup = 0x8200;
constexpr int32_t kActionLiveValues = 0x02;
constexpr int kPopupMenu = 106;

// Reaches the charts through CurrentProject, without the empty-list check that ChartsOrNull makes.
StatusChartModel& Charts() { return CurrentProject().statusCharts; }

// The pane lives from the start, before a project may exist: no project, no charts.
const StatusChartModel* ChartsOrNull() {
  std::list<Project>& projects = GetEnvironment().ProjectList;
  // The last project in the list is taken; an empty list gives null, which callers read as no
  // chart and zero column groups.
  return projects.empty() ? nullptr : &projects.back().statusCharts;
}

}  // namespace

// Only states 0, 1, 3 and 4 pass; any other value, 2 or a negative included, turns off cell
// editing, cut, copy, paste, select-all and chart insertion and deletion.
bool ChartsEditable(int onlineState) {
  return onlineState == 0 || onlineState == 1 || onlineState == 3 || onlineState == 4;
}

namespace {

// Each lambda captures the view pointer and reads TableId when it runs, not when the columns are
// built, so the columns follow whichever chart the view shows at the time.
std::vector<TableColumn> ChartColumns(CStatusChartView* view) {
  return {
      HoldingKind(TextKind::Address, TextColumn(
          "HeaderAddress", 80, CellRole::Pale, 0,
          [view](const GridCell& cell) -> std::u16string_view {
            return Charts().GetCellAddress(view->TableId(), cell.record, cell.field);
          },
          [view](const GridCell& cell, std::u16string_view text) {
            if (!Charts().SetCellAddress(view->TableId(), cell.record, cell.field, text)) {
              // An address the chart cannot take is refused, its editor kept with it; the cell's
              // own address changes nothing.
              if (text != Charts().GetCellAddress(view->TableId(), cell.record, cell.field)) RefuseChartAddress(text);
              return false;
            }
            // A range may have filled other cells too.
            view->RedrawIfVisible();
            // The cells-changed event carries datum 0, so it names no single cell.
            NotifyMainFrame(kEventCells, 0);
            return true;
          })),
      {.header = "HeaderDataType",
       .width = 80,
       .show = [view](const GridCell& cell, CellFormat& format) {
         const StatusChartModel& charts = Charts();
         const StatusChartCell& chartCell = charts.Cell(view->TableId(), cell.record, cell.field);
         // The format is an index into candidates; -1, or an index past the end (format 2 with two
         // candidates), leaves format.text untouched.
         if (chartCell.format >= 0 && size_t(chartCell.format) < chartCell.candidates.size())
           format.text = ListEntry(charts.formatNames, chartCell.candidates[size_t(chartCell.format)].format);
       },
       .listItems = [view](const GridCell& cell) {
         return Charts().ListCellFormatChoices(view->TableId(), cell.record, cell.field);
       },
       .listIndex = [view](const GridCell& cell) {
         // A format of -1 is raised to 0 for the list position; listOpens below keeps the list
         // shut in that case.
         return std::max(0, Charts().GetCellFormat(view->TableId(), cell.record, cell.field));
       },
       .setIndex = [view](const GridCell& cell, int32_t index) {
         // The model's success flag becomes the grid's result, with kEventCells as the change
         // event.
         return NotifyChange(Charts().SetCellFormat(view->TableId(), cell.record, cell.field, index), kEventCells);
       },
       .listOpens = [view](const GridCell& cell) {
         return Charts().GetCellFormat(view->TableId(), cell.record, cell.field) != -1;
       }},
      {.header = "HeaderValue",
       .width = 120,
       .show = [view](const GridCell& cell, CellFormat& format) {
         // Read at the current monitor moment, so each repaint can show a newer value.
         format.text = Charts().GetCellValueText(CurrentMonitorMoment(), view->TableId(), cell.record, cell.field);
       },
       .editText = [view](const GridCell& cell) { return view->OfferedText(cell); },
       .setText = [view](const GridCell& cell, std::u16string_view text) {
         // Values are written through WriteChartCell on the current project, not through a chart
         // setter, and report kEventLiveEdit instead of kEventCells.
         return NotifyChange(WriteChartCell(CurrentProject(), view->TableId(), cell.record, cell.field, text), kEventLiveEdit);
       }},
      {.header = "HeaderForced",
       .width = 80,
       .show = [view](const GridCell& cell, CellFormat& format) {
         // The forced state is an index into forcedNames; ListEntry turns it into its label.
         format.text = ListEntry(Charts().forcedNames, Charts().GetCellForcedState(CurrentMonitorMoment(),
                                                                                   view->TableId(), cell.record,
                                                                                   cell.field));
       },
       .listItems = [view](const GridCell& cell) {
         return Charts().ListCellForceChoices(view->TableId(), cell.record, cell.field);
       },
       .listIndex = [view](const GridCell& cell) { return view->OfferedIndex(cell); },
       .setIndex = [view](const GridCell& cell, int32_t index) {
         // Forcing goes through ForceChartCell, also reported as a live edit.
         return NotifyChange(ForceChartCell(CurrentProject(), view->TableId(), cell.record, cell.field, index), kEventLiveEdit);
       },
       .listOpens = [view](const GridCell& cell) {
         // A forced state of -1 keeps the list shut; OfferedIndex turns it into 0 only for the
         // list position.
         return Charts().GetCellForcedState(CurrentMonitorMoment(), view->TableId(), cell.record, cell.field) != -1;
       }},
  };
}

}  // namespace

// groups_ is fixed here from SizeItemColumn, 0 without a project and never negative, and stays the
// view's field count for its whole life.
CStatusChartView::CStatusChartView(QWidget* parent)
    : CTableView(kViewGroup, ChartColumns(this), parent),
      groups_(ChartsOrNull() ? std::max(0, ChartsOrNull()->SizeItemColumn) : 0) {
  SetPopupMenu(BuildTablePopup(kPopupMenu, this));
}

// A chart that is gone, or a chart layout that is no longer the view's, shows no rows.
bool CStatusChartView::ChartShown() const {
  const StatusChartModel* charts = ChartsOrNull();
  // Both checks must hold. A view made with 4 groups shows 0 rows once SizeItemColumn becomes 6,
  // and it stays that way until the pane replaces it.
  return charts && charts->charts.current.contains(TableId()) && charts->SizeItemColumn == groups_;
}

// Every shown chart reports the model's single SizeItemRow count, raised to 0 if negative.
int32_t CStatusChartView::GetRecordCount() { return ChartShown() ? std::max(0, Charts().SizeItemRow) : 0; }

bool CStatusChartView::CellsEditable() { return ChartsEditable(LinkState()); }

// While its box is open a value cell keeps offering the text it opened with.
std::u16string CStatusChartView::OfferedText(const GridCell& cell) {
  // The offer is reused only while the edit box is open on the same cell. Any other call reads the
  // live text and replaces the offer, index 0 included, so the text and index offers share one
  // slot.
  if (EditBoxOpen() && offered_ && offered_->cell == cell) return offered_->text;
  offered_ = Offered{cell, Charts().GetCellValueText(CurrentMonitorMoment(), TableId(), cell.record, cell.field), 0};
  return offered_->text;
}

int32_t CStatusChartView::OfferedIndex(const GridCell& cell) {
  // Same scheme, keyed on the list box being visible; a -1 forced state is offered as index 0.
  if (ListBox().isVisible() && offered_ && offered_->cell == cell) return offered_->index;
  const int32_t state = Charts().GetCellForcedState(CurrentMonitorMoment(), TableId(), cell.record, cell.field);
  offered_ = Offered{cell, {}, std::max(0, state)};
  return offered_->index;
}

int CStatusChartView::OnFrameAction(int32_t code, GuiDatum datum) {
  // The live-value code is the view group combined with kActionLiveValues; every other code goes
  // on to CTableView.
  if (code == (kViewGroup | kActionLiveValues)) {
    if (isVisible()) {
      // Painting asks every visible cell's value, and the marked questions are what the monitor
      // polls next.
      MonitorMarkScope mark(CurrentProject().monitorCache);
      // repaint paints at once rather than later, so the cell questions, and with them the
      // marking, happen while the scope is still alive.
      viewport()->repaint();
    }
    // The code counts as handled even when the view is hidden and nothing is painted.
    return 1;
  }
  return CTableView::OnFrameAction(code, datum);
}

bool CStatusChartView::QueryCommand(int number, bool& enabled) {
  const bool editable = ChartsEditable(LinkState());
  switch (number) {
    case CmdCut:
    // Copy shares Cut's rule, so reading cells out is also off in the other link states.
    case CmdCopy: enabled = editable && HasSelection(); return true;
    case CmdPaste: enabled = editable && HasCursor(); return true;
    case CmdSelectAll: enabled = editable && HasRecordsAndFields(); return true;
    // Chart insert and delete also need this view to be visible.
    case CmdInsertStatusChart: enabled = isVisible() && editable && Charts().CanInsertChart(); return true;
    case CmdDeleteStatusChart:
      enabled = isVisible() && editable && Charts().charts.current.contains(TableId());
      return true;
    // Any other command is reported as not handled by this view.
    default: return false;
  }
}

void CStatusChartView::DoCommand(int number) {
  switch (number) {
    case CmdCut: Cut(); break;
    case CmdCopy: Copy(); break;
    case CmdPaste: Paste(); break;
    case CmdSelectAll: SelectAllCells(); break;
    case CmdInsertStatusChart: {
      const uint32_t id = Charts().InsertChart();
      // NoTable means no chart was added and nothing is announced; otherwise the new id is the
      // datum.
      if (id != NoTable) NotifyMainFrame(kEventChartInserted, GuiDatum(id));
      break;
    }
    case CmdDeleteStatusChart: DeleteChart(); break;
    default: break;
  }
}

void CStatusChartView::Copy() {
  if (!HasCursorAndSelection()) return;
  const GridBlock& block = CursorState().selection;
  std::u16string text;
  // A negative result leaves the clipboard as it was.
  if (Charts().CopyCells(CurrentMonitorMoment(), TableId(), block.firstRecord, block.endRecord, block.firstField,
                         block.endField, text) >= 0)
    SetClipboardText(text);
}

void CStatusChartView::Cut() {
  if (!HasCursorAndSelection()) return;
  StatusChartModel& charts = Charts();
  const GridBlock block = CursorState().selection;
  // One moment is taken for both CopyCells and CutCells, so the clipboard and the cut see the same
  // live values.
  const MonitorMoment moment = CurrentMonitorMoment();
  std::u16string text;
  if (charts.CopyCells(moment, TableId(), block.firstRecord, block.endRecord, block.firstField, block.endField, text) <
      0)
    return;
  // The charts have no undo: the cells are emptied only once the clipboard holds them.
  if (!SetClipboardText(text)) return;
  if (charts.CutCells(moment, TableId(), block.firstRecord, block.endRecord, block.firstField, block.endField, text) <
      0)
    return;
  // The grid is resynced before the main frame hears of the change.
  GridSyncRows();
  NotifyMainFrame(kEventCells, 0);
}

void CStatusChartView::Paste() {
  std::u16string text;
  if (!HasCursorAndSelection() || !GetClipboardText(text)) return;
  const GridCell& cursor = CursorState().cursor;
  // A paste that ends at a bad line keeps the lines before it: what changed is shown either way.
  StatusChartModel& charts = Charts();
  // PasteCells' result is not used, so a copy of the cells from before the paste is compared with
  // the cells after it to learn whether anything changed.
  const std::vector<StatusChartCell> before = charts.GetChartCells(TableId());
  charts.PasteCells(TableId(), text, cursor.record, cursor.field);
  // Unchanged cells mean nothing to redraw or announce.
  if (charts.GetChartCells(TableId()) == before) return;
  GridSyncRows();
  NotifyMainFrame(kEventCells, 0);
}

void CStatusChartView::DeleteChart() {
  StatusChartModel& charts = Charts();
  const uint32_t id = TableId();
  // A refused prompt returns before the model is touched.
  if (!ConfirmDeletion(UiText("AskDeleteStatusChart").arg(ToQString(BlockDisplayName(charts.charts, id))))) return;
  // DeleteChart gives the chart to show next; on NoTable the main frame is not told.
  const uint32_t next = charts.DeleteChart(id);
  if (next != NoTable) NotifyMainFrame(kEventChartDeleted, GuiDatum(next));
}

// ---- pane ----

namespace {

const TableSet<StatusChartPage>& CurrentCharts() {
  // With no project an empty static set is returned, so the tabs see no ids and the returned
  // reference stays valid.
  static const TableSet<StatusChartPage> none;
  const StatusChartModel* charts = ChartsOrNull();
  return charts ? charts->charts : none;
}

}  // namespace

// The tab source lists ids through CurrentCharts, and each tab gets a new CStatusChartView.
CStatusChartPane::CStatusChartPane(QWidget* parent)
    : CTableTabFrame(
          std::make_unique<TableSetTabs<StatusChartPage>>(&CurrentCharts),
          [](QWidget* p) -> CGridView* { return new CStatusChartView(p); }, kHostGroup, kEventTabChanged, parent) {}

int CStatusChartPane::OnFrameAction(int32_t code, GuiDatum datum) {
  // The field counts are checked before the base handles the resync, so after a layout change the
  // base runs with the tabs already cleared.
  if (code == (kHostGroup | kActionResync)) {
    // Views keep the columns they were made with: a new chart layout needs new views.
    const int32_t groups = ChartsOrNull() ? ChartsOrNull()->SizeItemColumn : 0;
    bool stale = false;
    // One mismatch makes every view stale: with groups at 6 and views of 4, all tabs go, not only
    // the views that differ.
    for (int i = 0; i < TabCount(); ++i) stale = stale || ViewAt(i)->GetFieldCount() != groups;
    if (stale) {
      std::vector<CGridView*> views;
      // The views are collected before the tab list is cleared, because ViewAt reads through the
      // tabs.
      for (int i = 0; i < TabCount(); ++i) views.push_back(ViewAt(i));
      Tabs().clear();
      for (CGridView* view : views) {
        view->hide();
        // deleteLater leaves the destruction to the event loop, so no view is destroyed while this
        // handler is still running.
        view->deleteLater();
      }
    }
  }
  return CTableTabFrame::OnFrameAction(code, datum);
}

} }  // namespace Tovra::VarnSoft
