/*
 * Presents the project's cross-reference table in three tab views: a uses list and a bit and a
 * byte usage map. The views keep no rows of their own and read the table on every draw. Refresh
 * rebuilds the table, clears the status note and tells the main frame. Location in the uses view
 * first checks that the row still matches the program before it sends the row's location to the
 * main frame. The frame sends each frame action to all three views and each command to the active
 * tab only.
 */
#include "views/CrossReferenceViews.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editor/GdiTables.h"
#include "model/CrossReferenceTable.h"
#include "model/Project.h"
#include "views/MessageBox.h"
#include "views/QtText.h"
#include "views/ResourceTables.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Event codes sent to the main frame: after a rebuild, and to go to a use's location.
constexpr int32_t kEventRefreshed = 0xF00;
constexpr int32_t kEventLocation = 0xF01;
constexpr int32_t kViewGroup = 0x8F00;
constexpr int kPopupMenu = 130;

// Every cell reads the current project's table when drawn, so the views show the last rebuild.
const CrossReferenceTable& Table() { return CurrentProject().crossReference; }

// A read-only column of the uses.
TableColumn UseColumn(const char* header, int32_t width, std::u16string CrossReferenceRow::*text) {
  return {.header = header,
          .width = width,
          .role = CellRole::Pale,
          .show = [text](const GridCell& cell, CellFormat& format) {
            // A record beyond the rows makes at() throw rather than read past the end.
            format.text = Table().rows.at(size_t(cell.record)).*text;
          }};
}

const UsageRow& MapRow(bool bytes, int32_t record) {
  return (bytes ? Table().byteRows : Table().bitRows).at(size_t(record));
}

// The columns of a usage map: the address, then one narrow column per position with its mark.
std::vector<TableColumn> MapColumns(bool bytes) {
  // Ten header digits serve the byte map; the bit map uses the first eight.
  static const char16_t* const digits[] = {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"};
  std::vector<TableColumn> columns{{.header = nullptr,
                                    .width = 80,
                                    .role = CellRole::Face,
                                    .show = [bytes](const GridCell& cell, CellFormat& format) {
                                      format.text = MapRow(bytes, cell.record).label;
                                    }}};
  for (size_t i = 0; i < (bytes ? 10u : 8u); ++i) {
    columns.push_back({.header = nullptr,
                       .width = 30,
                       .fixedText = digits[i],
                       .role = CellRole::Pale,
                       .show = [bytes, i](const GridCell& cell, CellFormat& format) {
                         const std::u16string& marks = MapRow(bytes, cell.record).marks;
                         // A position past the end of the row's marks stays blank.
                         if (i < marks.size()) format.text = std::u16string_view(marks).substr(i, 1);
                       }});
  }
  return columns;
}

}  // namespace

// The rows are built only after both collections, from data blocks and from program blocks, have
// filled a cleared table.
void RebuildCrossReference() {
  CrossReferenceTable& table = CurrentProject().crossReference;
  table.Clear();
  table.CollectDataBlockUses();
  table.CollectProgramUses();
  table.BuildRows();
}

// ---- shared ----

CCrossReferBaseView::CCrossReferBaseView(std::vector<TableColumn> columns, QWidget* parent)
    : CTableView(kViewGroup, std::move(columns), parent) {
  SetPopupMenu(BuildTablePopup(kPopupMenu, this));
}

bool CCrossReferBaseView::QueryCommand(int number, bool& enabled) {
  if (number != CmdRefresh) return false;
  // Refresh is offered only while the link state lets the views show the model.
  enabled = ViewsShowModel(LinkState());
  return true;
}

void CCrossReferBaseView::DoCommand(int number) {
  if (number != CmdRefresh) return;
  RebuildCrossReference();
  // The rows are as new: no note of an older table stays.
  ClearStatusLine(UiText("TableOlderThanProgram"));
  // The main frame learns that the table was rebuilt.
  NotifyMainFrame(kEventRefreshed, 0);
}

// ---- uses ----

CCrossReferView::CCrossReferView(QWidget* parent)
    : CCrossReferBaseView({UseColumn("HeaderAddress", 100, &CrossReferenceRow::address),
                           UseColumn("HeaderSymbol", 100, &CrossReferenceRow::symbol),
                           UseColumn("HeaderLocation", 220, &CrossReferenceRow::place),
                           UseColumn("HeaderContext", 150, &CrossReferenceRow::context)},
                          parent) {}

int32_t CCrossReferView::GetRecordCount() { return int32_t(Table().rows.size()); }

bool CCrossReferView::QueryCommand(int number, bool& enabled) {
  if (number != CmdLocation) return CCrossReferBaseView::QueryCommand(number, enabled);
  // Location needs a cursor row as well as a shown model.
  enabled = ViewsShowModel(LinkState()) && HasCursor();
  return true;
}

void CCrossReferView::DoCommand(int number) {
  if (number != CmdLocation) return CCrossReferBaseView::DoCommand(number);
  const std::vector<CrossReferenceRow>& rows = Table().rows;
  // A cursor past the current rows (for example a shorter table) does nothing.
  if (!HasCursor() || CursorRecord() >= int32_t(rows.size())) return;
  const size_t index = size_t(CursorRecord());
  // The table changes only on Refresh: a row whose place no longer holds its use (deleted, moved
  // away, edited, or a new block in its place) goes nowhere, rather than to whatever is there now.
  if (!Table().RowIsCurrent(index, CurrentProject())) return ShowStatusLine(UiText("TableOlderThanProgram"));
  ClearStatusLine(UiText("TableOlderThanProgram"));
  const CrossReferenceRow& row = rows[index];
  // The location lives in the table for the whole call.
  NotifyMainFrame(kEventLocation, reinterpret_cast<GuiDatum>(&row.location));
}

void CCrossReferView::mouseDoubleClickEvent(QMouseEvent* event) {
  CExtendListCtrl::mouseDoubleClickEvent(event);
  // The base handler runs first so the cursor is on the clicked row before Location runs.
  if (event->button() == Qt::LeftButton) RunNumber(CmdLocation);
}

// ---- usage maps ----

CCrossReferMapView::CCrossReferMapView(bool bytes, QWidget* parent)
    : CCrossReferBaseView(MapColumns(bytes), parent), bytes_(bytes) {}

int32_t CCrossReferMapView::GetRecordCount() {
  return int32_t(bytes_ ? Table().byteRows.size() : Table().bitRows.size());
}

bool CCrossReferMapView::PositionExists(const GridCell& cell) const {
  const std::vector<std::vector<uint8_t>>& flags = bytes_ ? Table().byteCells : Table().bitCells;
  // Sub-column 0 is the address column, so mark positions start at 1: sub-column 3 reads flag
  // index 2.
  if (cell.subColumn < 1 || cell.record < 0 || size_t(cell.record) >= flags.size()) return false;
  const std::vector<uint8_t>& row = flags[size_t(cell.record)];
  // A missing or zero flag means the position does not exist, and the cell is drawn as a button
  // face.
  return size_t(cell.subColumn - 1) < row.size() && row[size_t(cell.subColumn - 1)] != 0;
}

CellRole CCrossReferMapView::RoleOfCell(const GridCell& cell) {
  return PositionExists(cell) ? CellRole::Pale : CellRole::Face;
}

int CCrossReferMapView::TextColourOf(const GridCell& cell, CellRole) {
  return PositionExists(cell) ? ColourUsedBit : ColourText;
}

// ---- frame ----

CCrossReferFrm::CCrossReferFrm(QWidget* parent)
    : QWidget(parent),
      tabs_(new QTabWidget(this)),
      value_(new CCrossReferView),
      bit_(new CCrossReferBitView),
      byte_(new CCrossReferByteView) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tabs_);
  tabs_->setTabPosition(QTabWidget::South);
  tabs_->setDocumentMode(true);
  // The tab bar takes no focus; the frame takes it and passes it to the active view in
  // focusInEvent.
  tabs_->setFocusPolicy(Qt::NoFocus);
  setFocusPolicy(Qt::StrongFocus);
  const char* labels[] = {"TabValue", "TabBit", "TabByte"};
  CTableView* views[] = {value_, bit_, byte_};
  for (int i = 0; i < 3; ++i) {
    // Each view is created before it becomes a tab.
    views[i]->Create();
    tabs_->addTab(views[i], UiText(labels[i]));
  }
  tabs_->setCurrentIndex(0);
}

// Null when the current tab is not a table view.
CTableView* CCrossReferFrm::ActiveView() const { return qobject_cast<CTableView*>(tabs_->currentWidget()); }

int CCrossReferFrm::OnFrameAction(int32_t code, GuiDatum datum) {
  // Hidden tabs get every action too, so all three views stay in step with the frame.
  for (CTableView* view :
       {static_cast<CTableView*>(value_), static_cast<CTableView*>(bit_), static_cast<CTableView*>(byte_)})
    view->OnFrameAction(code, datum);
  return 1;
}

bool CCrossReferFrm::UpdateCommand(int id, CommandUi& ui) {
  CTableView* view = ActiveView();
  // Without an active view, no command is taken and the frame leaves it to the main frame.
  return view && view->UpdateCommand(id, ui);
}

void CCrossReferFrm::RunCommand(int id) {
  if (CTableView* view = ActiveView()) view->RunCommand(id);
}

void CCrossReferFrm::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Focus goes to the active view with the same reason, so the keyboard lands in the table.
  if (CTableView* view = ActiveView()) view->setFocus(event->reason());
}

} }  // namespace Tovra::VarnSoft
