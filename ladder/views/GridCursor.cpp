/*
 * Maps list rows and columns to record, sub-row, field and sub-column. List column 0 is the row
 * header, each record spans rowsPerRecord list rows, and each field spans subColumns list columns
 * after column 0. GridCursorState keeps a cursor cell and a half-open record-by-field selection.
 * Mouse presses, moves and releases, keyboard steps and clamping after the counts shrink update
 * both. PlaceDropDown places a list box below a cell inside the client area.
 */
#include "views/GridCursor.h"

#include <algorithm>

namespace Tovra { inline namespace VarnSoft {

// With rowsPerRecord 2 and subColumns 3, list row 5 and column 7 give record 2, sub-row 1, field
// 2, sub-column 0. Column 0 leaves field and sub-column at their defaults, marking the row header.
GridCell CellAtListPosition(const GridCounts& counts, int32_t listRow, int32_t listColumn) {
  if (listRow < 0 || listColumn < 0 || counts.rowsPerRecord <= 0) return {};
  GridCell cell;
  cell.record = listRow / counts.rowsPerRecord;
  cell.subRow = listRow % counts.rowsPerRecord;
  if (listColumn == 0 || counts.subColumns <= 0) return cell;
  cell.field = (listColumn - 1) / counts.subColumns;
  cell.subColumn = (listColumn - 1) % counts.subColumns;
  return cell;
}

int32_t ListRowOf(const GridCounts& counts, int32_t record, int32_t subRow) {
  return record * counts.rowsPerRecord + subRow;
}

// The +1 skips the row-header column, undoing the -1 in CellAtListPosition.
int32_t ListColumnOf(const GridCounts& counts, int32_t field, int32_t subColumn) {
  return field * counts.subColumns + subColumn + 1;
}

CellState GridCursorState::StateOf(const GridCell& cell) const {
  // The cursor takes precedence over the selection for the cell it is on.
  if (HasCursor() && cell == cursor) return CellCursor;
  // The selection holds records and fields only, so every sub-row and sub-column of a selected
  // field is selected.
  if (HasSelection() && selection.Contains(cell.record, cell.field)) return CellSelected;
  return CellOrdinary;
}

// Ends are exclusive: from cursor record 4 to record 2 the selection covers records 2 to 4,
// endRecord 5.
void GridCursorState::SpanTo(int32_t record, int32_t field) {
  if (!HasCursor()) {
    selection = {};
    return;
  }
  selection.firstRecord = std::min(cursor.record, record);
  selection.endRecord = std::max(cursor.record, record) + 1;
  selection.firstField = std::min(cursor.field, field);
  selection.endField = std::max(cursor.field, field) + 1;
}

// A miss clears everything, and a row-header click selects the whole record with the cursor on its
// first cell. A click on the cursor cell arms editor opening for the release without repainting,
// Shift extends from the cursor, and any other click moves the cursor and starts a drag.
GridRepaint GridCursorState::Press(const GridCounts& counts, GridHit hit, bool shift) {
  releaseOpensEditor = false;
  dragging = false;
  const GridCell cell = hit.OnCell() ? CellAtListPosition(counts, hit.listRow, hit.listColumn) : GridCell{};
  if (cell.record == -1) {
    Clear();
    return GridRepaint::Invalidate;
  }
  if (hit.listColumn == 0) {
    cursor = {cell.record, 0, 0, 0};
    selection = {cell.record, cell.record + 1, 0, counts.fields};
    return GridRepaint::Invalidate;
  }
  if (HasCursor() && cell == cursor) {
    releaseOpensEditor = true;
    return GridRepaint::None;
  }
  if (shift) {
    SpanTo(cell.record, cell.field);
    return GridRepaint::Invalidate;
  }
  cursor = cell;
  selection = {cell.record, cell.record + 1, cell.field, cell.field + 1};
  dragging = true;
  return GridRepaint::Invalidate;
}

GridRepaint GridCursorState::Move(const GridCounts& counts, GridHit hit, bool hasFocus) {
  // Losing focus ends a drag, so a later move cannot extend the selection.
  if (!hasFocus) dragging = false;
  if (!dragging || !hit.OnCell() || hit.listColumn == 0) return GridRepaint::None;
  const GridCell cell = CellAtListPosition(counts, hit.listRow, hit.listColumn);
  if (!cell.Exists()) return GridRepaint::None;
  SpanTo(cell.record, cell.field);
  return GridRepaint::Invalidate;
}

// True at most once per armed press, since the flag is reset here.
bool GridCursorState::Release() {
  dragging = false;
  if (!releaseOpensEditor) return false;
  releaseOpensEditor = false;
  return true;
}

bool GridCursorState::Step(const GridCounts& counts, GridStep step) {
  if (!HasCursor()) return false;
  GridCell next = cursor;
  switch (step) {
    case GridStep::Left:
      // Left past sub-column 0 wraps to the previous field's last sub-column; Up and Down wrap
      // sub-rows across records in the same way.
      if (next.subColumn > 0) {
        --next.subColumn;
      } else if (next.field > 0) {
        --next.field;
        next.subColumn = counts.subColumns - 1;
      } else {
        // At the grid's edge the cursor stays and false tells the caller that nothing moved.
        return false;
      }
      break;
    case GridStep::Right:
      if (next.subColumn < counts.subColumns - 1) {
        ++next.subColumn;
      } else if (next.field < counts.fields - 1) {
        ++next.field;
        next.subColumn = 0;
      } else {
        return false;
      }
      break;
    case GridStep::Up:
      if (next.subRow > 0) {
        --next.subRow;
      } else if (next.record > 0) {
        --next.record;
        next.subRow = counts.rowsPerRecord - 1;
      } else {
        return false;
      }
      break;
    case GridStep::Down:
      if (next.subRow < counts.rowsPerRecord - 1) {
        ++next.subRow;
      } else if (next.record < counts.records - 1) {
        ++next.record;
        next.subRow = 0;
      } else {
        return false;
      }
      break;
  }
  cursor = next;
  // A successful step collapses the selection to the cursor's cell.
  selection = {cursor.record, cursor.record + 1, cursor.field, cursor.field + 1};
  return true;
}

void GridCursorState::SelectRow(int32_t record) {
  cursor.record = record;
  cursor.field = 0;
  selection = {record, record + 1, 0, 1};
}

namespace {

// Only values at or past the count are lowered; a negative value is left as it is.
void ClampBelow(int32_t& value, int32_t count) {
  if (value >= count) value = count - 1;
}

}  // namespace

void GridCursorState::ClampCursor(const GridCounts& counts) {
  if (!HasCursor()) return;
  ClampBelow(cursor.record, counts.records);
  ClampBelow(cursor.field, counts.fields);
  ClampBelow(cursor.subRow, counts.rowsPerRecord);
  ClampBelow(cursor.subColumn, counts.subColumns);
}

void GridCursorState::ClampSelection(const GridCounts& counts) {
  if (!HasSelection()) return;
  ClampBelow(selection.firstRecord, counts.records);
  selection.endRecord = std::min(selection.endRecord, counts.records);
  ClampBelow(selection.firstField, counts.fields);
  selection.endField = std::min(selection.endField, counts.fields);
}

void GridCursorState::Clear() {
  cursor = {};
  selection = {};
}

// Right and bottom edges are treated as exclusive in the arithmetic below.
std::optional<QRect> PlaceDropDown(const QRect& client, int headerHeight, int wantedWidth, const QRect& cell,
                                   int wantedHeight) {
  // Edges are exclusive here, as the arithmetic is easier to follow that way.
  const int areaLeft = client.left() + 3;
  const int areaTop = client.top() + headerHeight + 3;
  const int areaRight = client.left() + client.width() - 3;
  const int areaBottom = client.top() + client.height() - 3;
  // The usable area is inset 3 pixels from the client edges and starts below the header; less than
  // 9 pixels either way gives no place.
  if (areaRight - areaLeft < 9 || areaBottom - areaTop < 9) return std::nullopt;

  int left = cell.left();
  int top = cell.top() + cell.height();
  // The list is at least as wide as the cell and opens under it.
  int right = left + std::max(wantedWidth, cell.width());
  int bottom = top + wantedHeight;
  // With area bottom 200, cell bottom 150 and height 100, the bottom would be 250, so the list
  // moves up to 100 to 200; the top is then kept inside the area.
  if (bottom > areaBottom) {
    top -= bottom - areaBottom;
    bottom = areaBottom;
  }
  top = std::max(top, areaTop);
  // Overflow on the right shifts the list left, then the left edge is kept inside the area.
  if (right > areaRight) {
    left -= right - areaRight;
    right = areaRight;
  }
  left = std::max(left, areaLeft);
  return QRect(left, top, right - left, bottom - top);
}

} }  // namespace Tovra::VarnSoft
