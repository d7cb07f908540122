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

namespace Tovra::inline VarnSoft {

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

enum ChartColumn : int32_t { ColumnAddress = 0, ColumnFormat = 1, ColumnValue = 2, ColumnForced = 3 };

StatusChartModel& Charts() { return CurrentProject().statusCharts; }

// The pane lives from the start, before a project may exist: no project, no charts.
const StatusChartModel* ChartsOrNull() {
  std::list<Project>& projects = GetEnvironment().ProjectList;
  return projects.empty() ? nullptr : &projects.back().statusCharts;
}

}  // namespace

bool ChartsEditable(int onlineState) {
  return onlineState == 0 || onlineState == 1 || onlineState == 3 || onlineState == 4;
}

CStatusChartView::CStatusChartView(QWidget* parent)
    : CTableView(kViewGroup,
                 {{"HeaderAddress", 80}, {"HeaderDataType", 80}, {"HeaderValue", 120}, {"HeaderForced", 80}}, parent),
      groups_(ChartsOrNull() ? std::max(0, ChartsOrNull()->SizeItemColumn) : 0) {
  SetPopupMenu(BuildTablePopup(kPopupMenu, this));
}

// A chart that is gone, or a chart layout that is no longer the view's, shows no rows.
bool CStatusChartView::ChartShown() const {
  const StatusChartModel* charts = ChartsOrNull();
  return charts && charts->charts.current.contains(TableId()) && charts->SizeItemColumn == groups_;
}

int32_t CStatusChartView::GetRecordCount() { return ChartShown() ? std::max(0, Charts().SizeItemRow) : 0; }

void CStatusChartView::GetCell(const GridCell& cell, CellFormat& format) {
  format = CellFormat{-1, -1, {}, CellTextStandard, -1};
  StatusChartModel& charts = Charts();
  const StatusChartCell& chartCell = charts.Cell(TableId(), cell.record, cell.field);
  switch (cell.subColumn) {
    case ColumnAddress: format.text = chartCell.address; break;
    case ColumnFormat:
      if (chartCell.format >= 0 && size_t(chartCell.format) < chartCell.candidates.size())
        format.text = ListEntry(charts.formatNames, chartCell.candidates[size_t(chartCell.format)].format);
      break;
    case ColumnValue:
      format.text = charts.GetCellValueText(CurrentMonitorMoment(), TableId(), cell.record, cell.field);
      break;
    case ColumnForced:
      format.text = ListEntry(charts.forcedNames,
                              charts.GetCellForcedState(CurrentMonitorMoment(), TableId(), cell.record, cell.field));
      break;
    default: break;
  }
}

CellRole CStatusChartView::RoleOf(int32_t, int32_t subColumn) {
  return subColumn == ColumnAddress ? CellRole::Pale : CellRole::White;
}

GridEditKind CStatusChartView::GetEditKind(const GridCell& cell) {
  if (!ChartsEditable(LinkState())) return GridEditNone;
  StatusChartModel& charts = Charts();
  switch (cell.subColumn) {
    case ColumnAddress:
    case ColumnValue: return GridEditBox;
    case ColumnFormat:
      return charts.GetCellFormat(TableId(), cell.record, cell.field) != -1 ? GridEditList : GridEditNone;
    case ColumnForced:
      return charts.GetCellForcedState(CurrentMonitorMoment(), TableId(), cell.record, cell.field) != -1 ? GridEditList
                                                                                                         : GridEditNone;
    default: return GridEditNone;
  }
}

bool CStatusChartView::IsCharAllowed(const GridCell& cell, char16_t character) {
  return (cell.subColumn == ColumnAddress || cell.subColumn == ColumnValue) && IsTextCharacter(character);
}

void CStatusChartView::GetListItems(const GridCell& cell, std::vector<std::u16string>& items) {
  items.clear();
  if (cell.subColumn == ColumnFormat) items = Charts().ListCellFormatChoices(TableId(), cell.record, cell.field);
  if (cell.subColumn == ColumnForced) items = Charts().ListCellForceChoices(TableId(), cell.record, cell.field);
}

std::u16string CStatusChartView::GetEditText(const GridCell& cell) {
  if (!ChartsEditable(LinkState())) return {};
  if (cell.subColumn == ColumnAddress) return Charts().GetCellAddress(TableId(), cell.record, cell.field);
  if (cell.subColumn != ColumnValue) return {};
  // While its box is open a value cell keeps offering the text it opened with.
  if (EditBoxOpen() && offered_ && offered_->cell == cell) return offered_->text;
  offered_ = Offered{cell, Charts().GetCellValueText(CurrentMonitorMoment(), TableId(), cell.record, cell.field), 0};
  return offered_->text;
}

int32_t CStatusChartView::GetListIndex(const GridCell& cell) {
  if (!ChartsEditable(LinkState())) return 0;
  StatusChartModel& charts = Charts();
  if (cell.subColumn == ColumnFormat) return std::max(0, charts.GetCellFormat(TableId(), cell.record, cell.field));
  if (cell.subColumn != ColumnForced) return 0;
  if (ListBox().isVisible() && offered_ && offered_->cell == cell) return offered_->index;
  const int32_t state = charts.GetCellForcedState(CurrentMonitorMoment(), TableId(), cell.record, cell.field);
  offered_ = Offered{cell, {}, std::max(0, state)};
  return offered_->index;
}

bool CStatusChartView::SetEditText(const GridCell& cell, std::u16string_view text) {
  if (!ChartsEditable(LinkState())) return false;
  return GuardedEdit([&] {
    StatusChartModel& charts = Charts();
    if (cell.subColumn == ColumnAddress) {
      if (!charts.SetCellAddress(TableId(), cell.record, cell.field, text)) return false;
      // A range may have filled other cells too.
      RedrawIfVisible();
      NotifyMainFrame(kEventCells, 0);
      return true;
    }
    if (cell.subColumn == ColumnValue) {
      if (!WriteChartCell(CurrentProject(), TableId(), cell.record, cell.field, text)) return false;
      NotifyMainFrame(kEventLiveEdit, 0);
      return true;
    }
    return false;
  });
}

bool CStatusChartView::SetListIndex(const GridCell& cell, int32_t index) {
  if (!ChartsEditable(LinkState()) || index == -1) return false;
  return GuardedEdit([&] {
    StatusChartModel& charts = Charts();
    if (cell.subColumn == ColumnFormat) {
      if (!charts.SetCellFormat(TableId(), cell.record, cell.field, index)) return false;
      NotifyMainFrame(kEventCells, 0);
      return true;
    }
    if (cell.subColumn == ColumnForced) {
      if (!ForceChartCell(CurrentProject(), TableId(), cell.record, cell.field, index)) return false;
      NotifyMainFrame(kEventLiveEdit, 0);
      return true;
    }
    return false;
  });
}

int CStatusChartView::OnFrameAction(int32_t code, GuiDatum datum) {
  if (code == (kViewGroup | kActionLiveValues)) {
    if (isVisible()) {
      // Painting asks every visible cell's value, and the marked questions are what the monitor
      // polls next.
      MonitorMarkScope mark(CurrentProject().monitorCache);
      viewport()->repaint();
    }
    return 1;
  }
  return CTableView::OnFrameAction(code, datum);
}

bool CStatusChartView::QueryCommand(int number, bool& enabled) {
  const bool editable = ChartsEditable(LinkState());
  switch (number) {
    case CmdCut:
    case CmdCopy: enabled = editable && HasSelection(); return true;
    case CmdPaste: enabled = editable && HasCursor(); return true;
    case CmdSelectAll: enabled = editable && HasRecordsAndFields(); return true;
    case CmdInsertStatusChart: enabled = isVisible() && editable && Charts().CanInsertChart(); return true;
    case CmdDeleteStatusChart:
      enabled = isVisible() && editable && Charts().charts.current.contains(TableId());
      return true;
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
  if (Charts().CopyCells(CurrentMonitorMoment(), TableId(), block.firstRecord, block.endRecord, block.firstField,
                         block.endField, text) >= 0)
    SetClipboardText(text);
}

void CStatusChartView::Cut() {
  if (!HasCursorAndSelection()) return;
  StatusChartModel& charts = Charts();
  const GridBlock block = CursorState().selection;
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
  GridSyncRows();
  NotifyMainFrame(kEventCells, 0);
}

void CStatusChartView::Paste() {
  std::u16string text;
  if (!HasCursorAndSelection() || !GetClipboardText(text)) return;
  const GridCell& cursor = CursorState().cursor;
  // A paste that ends at a bad line keeps the lines before it: what changed is shown either way.
  StatusChartModel& charts = Charts();
  const std::vector<StatusChartCell> before = charts.GetChartCells(TableId());
  charts.PasteCells(TableId(), text, cursor.record, cursor.field);
  if (charts.GetChartCells(TableId()) == before) return;
  GridSyncRows();
  NotifyMainFrame(kEventCells, 0);
}

void CStatusChartView::DeleteChart() {
  StatusChartModel& charts = Charts();
  const uint32_t id = TableId();
  if (!ConfirmDeletion(UiText("AskDeleteStatusChart").arg(ToQString(BlockDisplayName(charts.charts, id))))) return;
  const uint32_t next = charts.DeleteChart(id);
  if (next != NoTable) NotifyMainFrame(kEventChartDeleted, GuiDatum(next));
}

// ---- pane ----

namespace {

const TableSet<StatusChartPage>& CurrentCharts() {
  static const TableSet<StatusChartPage> none;
  const StatusChartModel* charts = ChartsOrNull();
  return charts ? charts->charts : none;
}

}  // namespace

CStatusChartPane::CStatusChartPane(QWidget* parent)
    : CTableTabFrame(
          std::make_unique<TableSetTabs<StatusChartPage>>(&CurrentCharts),
          [](QWidget* p) -> CGridView* { return new CStatusChartView(p); }, kHostGroup, kEventTabChanged, parent) {}

int CStatusChartPane::OnFrameAction(int32_t code, GuiDatum datum) {
  if (code == (kHostGroup | kActionResync)) {
    // Views keep the columns they were made with: a new chart layout needs new views.
    const int32_t groups = ChartsOrNull() ? ChartsOrNull()->SizeItemColumn : 0;
    bool stale = false;
    for (int i = 0; i < TabCount(); ++i) stale = stale || ViewAt(i)->GetFieldCount() != groups;
    if (stale) {
      std::vector<CGridView*> views;
      for (int i = 0; i < TabCount(); ++i) views.push_back(ViewAt(i));
      Tabs().clear();
      for (CGridView* view : views) {
        view->hide();
        view->deleteLater();
      }
    }
  }
  return CTableTabFrame::OnFrameAction(code, datum);
}

}  // namespace Tovra::VarnSoft
