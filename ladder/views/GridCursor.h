// The grid's addressing and its cell cursor and block selection, without a window: what a list
// row and column show, how mouse presses, drags and arrow keys move the cursor and span the
// selection, and how both shrink when the table loses rows. The grid widget feeds it hits and
// keys and repaints by its answers; the tests drive it directly.
#pragma once

#include <QRect>
#include <cstdint>
#include <optional>

namespace Tovra { inline namespace VarnSoft {

// The table's shape as the view answers it: records, fields, list rows per record and
// sub-columns per field. The grid asks again each time; nothing here caches it.
struct GridCounts {
  int32_t records = 0;
  int32_t fields = 0;
  int32_t rowsPerRecord = 0;
  int32_t subColumns = 0;

  int32_t ListRows() const { return records * rowsPerRecord; }
  // Column 0 heads the rows; every field shows its sub-columns after it.
  int32_t ListColumns() const { return 1 + fields * subColumns; }
};

// One cell: record, field, sub-row, sub-column; -1 in any of them means none.
struct GridCell {
  int32_t record = -1;
  int32_t field = -1;
  int32_t subRow = -1;
  int32_t subColumn = -1;

  bool Exists() const { return record != -1 && field != -1 && subRow != -1 && subColumn != -1; }
  bool operator==(const GridCell&) const = default;
};

// The block selection: whole fields of whole records, [firstRecord, endRecord) x
// [firstField, endField); -1 in any of them means none.
struct GridBlock {
  int32_t firstRecord = -1;
  int32_t endRecord = -1;
  int32_t firstField = -1;
  int32_t endField = -1;

  bool Exists() const { return firstRecord != -1 && endRecord != -1 && firstField != -1 && endField != -1; }
  bool Contains(int32_t record, int32_t field) const {
    return record >= firstRecord && record < endRecord && field >= firstField && field < endField;
  }
  bool operator==(const GridBlock&) const = default;
};

// The cell a list row and data column (1 and up) show; column 0 gives field -1.
GridCell CellAtListPosition(const GridCounts& counts, int32_t listRow, int32_t listColumn);
int32_t ListRowOf(const GridCounts& counts, int32_t record, int32_t subRow);
int32_t ListColumnOf(const GridCounts& counts, int32_t field, int32_t subColumn);

// The parts and states the grid asks colours for; a code is one part plus one state.
enum CellState : int32_t {
  CellText = 1,
  CellLine = 2,
  CellFill = 4,
  CellBackground = 8,
  CellOrdinary = 16,
  CellCursor = 32,
  CellSelected = 64,
};

// What a view answers for how a cell is edited.
enum GridEditKind : int32_t { GridEditNone = 0, GridEditBox = 1, GridEditList = 2 };

// Where the mouse is: a list row and list column, or nowhere (below the last row, right of the
// last column).
struct GridHit {
  int32_t listRow = -1;
  int32_t listColumn = -1;

  bool OnCell() const { return listRow >= 0 && listColumn >= 0; }
};

enum class GridRepaint { None, Invalidate, InvalidateErase };

enum class GridStep { Left, Right, Up, Down };

class GridCursorState {
 public:
  GridCell cursor;
  GridBlock selection;
  bool releaseOpensEditor = false;
  bool dragging = false;

  bool HasCursor() const { return cursor.Exists(); }
  bool HasSelection() const { return selection.Exists(); }

  // The state a cell is drawn in: the cursor cell, a cell of the selection, or an ordinary one.
  CellState StateOf(const GridCell& cell) const;

  // Left button down at a hit, with or without Shift. Clears both flags first.
  GridRepaint Press(const GridCounts& counts, GridHit hit, bool shift);
  // The mouse moved over a hit while the button may be held; without the focus a drag ends.
  GridRepaint Move(const GridCounts& counts, GridHit hit, bool hasFocus);
  // Left button up: true when the cursor cell's editor is to open.
  bool Release();
  void LoseFocus() { dragging = false; }

  // One arrow-key step of the cursor; false (and nothing changed) when there is no cursor or
  // the step would leave the table. A step selects the cursor's record and field alone.
  bool Step(const GridCounts& counts, GridStep step);

  // The record becomes the cursor's (field 0) and the whole selection; the cursor's sub-row and
  // sub-column stay as they were.
  void SelectRow(int32_t record);

  // After the table lost records: numbers at or past their counts come back inside them (or to
  // -1, so that nothing exists, when a count is 0).
  void ClampCursor(const GridCounts& counts);
  void ClampSelection(const GridCounts& counts);

  void Clear();

 private:
  void SpanTo(int32_t record, int32_t field);
};

// Where a drop-down list of the wanted size goes under a cell: below the cell and at least as
// wide, kept inside the grid's client area less its column header and a 3-pixel margin,
// moving up or left before it is cut. Nothing when that area is under 9 pixels either way.
std::optional<QRect> PlaceDropDown(const QRect& client, int headerHeight, int wantedWidth, const QRect& cell,
                                   int wantedHeight);

} }  // namespace Tovra::VarnSoft
