/*
 * Answers the grid's drawing questions for every table view from the role of each cell. A request
 * for a cell inside a real field and sub-column is answered from RoleOfCell; any other cell or
 * code falls back to CExtendListCtrl. Frame actions map the view's group code to a row resync and
 * the next code to a redraw. The edit commands act on the edit box only while it is visible.
 */
#include "views/GridView.h"

#include <QMenu>

#include "editor/GdiTables.h"
#include "env/Environment.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

const QColor kWhite(255, 255, 255);
const QColor kPale(240, 240, 240);
const QColor kMarked(224, 224, 224);
const QColor kGridLine(128, 128, 128);

}  // namespace

bool ViewsShowModel(int onlineState) { return onlineState != 2 && onlineState != 6 && onlineState != 7; }

// This is an atomic load, so a worker may change the state while the GUI reads it.
int ProgramOnlineState() { return GetEnvironment().OnlineState.load(); }

CGridView::CGridView(int32_t actionGroup, QWidget* parent)
    : CExtendListCtrl(parent), actionGroup_(actionGroup), onlineState_(&ProgramOnlineState) {
  // This is the same shared font GetCellFont returns, so header and cells match.
  setFont(GdiFont(0));
}

int CGridView::OnFrameAction(int32_t code, GuiDatum) {
  if (code == (actionGroup_ | kActionResync)) GridSyncRows();
  else if (code == (actionGroup_ | kActionRedraw)) RedrawIfVisible();
  return 1;
}

bool CGridView::ShowsRows() const { return ViewsShowModel(LinkState()); }

void CGridView::RightButtonReleased(QPoint global) {
  // `popup_` is a QPointer, so a deleted menu reads as null; an empty menu is not shown.
  if (popup_ && !popup_->isEmpty()) popup_->popup(global);
}

bool CGridView::EditBoxOpen() const { return EditBox().isVisible(); }

bool CGridView::EditCut() {
  if (!EditBoxOpen()) return false;
  EditBox().cut();
  return true;
}

bool CGridView::EditCopy() {
  if (!EditBoxOpen()) return false;
  EditBox().copy();
  return true;
}

bool CGridView::EditPaste() {
  if (!EditBoxOpen()) return false;
  EditBox().paste();
  return true;
}

bool CGridView::EditSelectAll() {
  if (!EditBoxOpen()) return false;
  EditBox().selectAll();  // leaves the caret at the end, in view
  return true;
}

// The row-header column (field -1) and any position beyond the field or sub-column counts fail
// this check and get the base class's colours.
bool CGridView::HasField(const GridCell& cell) {
  return cell.field >= 0 && cell.field < GetFieldCount() && cell.subColumn >= 0 && cell.subColumn < GetSubColumnCount();
}

int CGridView::TextColourOf(const GridCell&, CellRole role) {
  return role == CellRole::Comment ? ColourUsedBit : ColourText;
}

// A code is a part plus a state, e.g. CellText + CellCursor = 1 + 32 = 33; only the three text
// codes are answered here.
QColor CGridView::GetCellColor(const GridCell& cell, int32_t code) {
  if (!HasField(cell)) return CExtendListCtrl::GetCellColor(cell, code);
  switch (code) {
    case CellText + CellOrdinary:
    case CellText + CellCursor:
    case CellText + CellSelected: return GdiColour(TextColourOf(cell, RoleOfCell(cell)));
    default: return CExtendListCtrl::GetCellColor(cell, code);
  }
}

// Face cells keep the button-face fill in every state, so the cursor and selection never mark
// them. Other cells fill white or pale when ordinary, and kMarked under the cursor or selection.
QBrush CGridView::GetCellBrush(const GridCell& cell, int32_t code) {
  if (!HasField(cell)) return CExtendListCtrl::GetCellBrush(cell, code);
  const CellRole role = RoleOfCell(cell);
  switch (code) {
    case CellFill + CellOrdinary:
      if (role == CellRole::Face) return GdiBrush(ColourButtonFace);
      return QBrush(role == CellRole::White ? kWhite : kPale);
    case CellFill + CellCursor:
    case CellFill + CellSelected:
      if (role == CellRole::Face) return GdiBrush(ColourButtonFace);
      return QBrush(kMarked);
    case CellLine + CellCursor: return QBrush(Qt::black);
    default: return CExtendListCtrl::GetCellBrush(cell, code);
  }
}

// Only the ordinary cell line gets the 1-pixel grey pen.
QPen CGridView::GetCellPen(const GridCell& cell, int32_t code) {
  if (!HasField(cell) || code != CellLine + CellOrdinary) return CExtendListCtrl::GetCellPen(cell, code);
  return QPen(kGridLine, 1, Qt::SolidLine);
}

QFont CGridView::GetCellFont(const GridCell&) { return GdiFont(0); }

void CGridView::GetRowHeaderColumn(CellFormat& format) { format = CellFormat{30, 15, {}, HeaderLeft, -1}; }

void CGridView::GetRowHeader(int32_t, int32_t, CellFormat& format) { format = CellFormat{-1, 15, {}, CellTextStandard, -1}; }

} }  // namespace Tovra::VarnSoft
