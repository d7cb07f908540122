#include <gtest/gtest.h>

#include "views/GridCursor.h"

using namespace Tovra;

namespace {

// Five records of three fields, two list rows per record and two sub-columns per field.
constexpr GridCounts kCounts{5, 3, 2, 2};

GridCursorState WithCursor(GridCell cell) {
  GridCursorState state;
  state.cursor = cell;
  state.selection = {cell.record, cell.record + 1, cell.field, cell.field + 1};
  return state;
}

}  // namespace

TEST(GridCursor, ListPositionsMapToCellsAndBack) {
  struct Case {
    int32_t row, column;
    GridCell cell;
  } cases[] = {
      {0, 1, {0, 0, 0, 0}}, {1, 1, {0, 0, 1, 0}}, {2, 2, {1, 0, 0, 1}},
      {9, 6, {4, 2, 1, 1}}, {3, 3, {1, 1, 1, 0}}, {7, 0, {3, -1, 1, -1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellAtListPosition(kCounts, c.row, c.column), c.cell) << c.row << "," << c.column;
    if (c.column > 0) {
      EXPECT_EQ(ListRowOf(kCounts, c.cell.record, c.cell.subRow), c.row);
      EXPECT_EQ(ListColumnOf(kCounts, c.cell.field, c.cell.subColumn), c.column);
    }
  }
  EXPECT_EQ(kCounts.ListRows(), 10);
  EXPECT_EQ(kCounts.ListColumns(), 7);
  // A table that says it has no rows per record has no cells to hit.
  EXPECT_FALSE(CellAtListPosition({5, 3, 0, 2}, 3, 1).Exists());
}

TEST(GridCursor, PressTable) {
  const GridCell start{1, 1, 0, 1};
  struct Case {
    const char* what;
    bool hasCursor;
    GridHit hit;
    bool shift;
    GridCell cursor;
    GridBlock selection;
    bool opensOnRelease, dragging;
    GridRepaint repaint;
  } cases[] = {
      {"below the last row", true, {}, false, {}, {}, false, false, GridRepaint::Invalidate},
      {"row header selects the whole record", true, {7, 0}, false, {3, 0, 0, 0}, {3, 4, 0, 3}, false, false,
       GridRepaint::Invalidate},
      {"the cursor cell arms its editor", true, {2, 4}, false, start, {1, 2, 1, 2}, true, false, GridRepaint::None},
      {"shift spans from the cursor", true, {8, 6}, true, start, {1, 5, 1, 3}, false, false, GridRepaint::Invalidate},
      {"shift spans backwards too", true, {0, 1}, true, start, {0, 2, 0, 2}, false, false, GridRepaint::Invalidate},
      {"shift without a cursor selects nothing", false, {8, 6}, true, {}, {}, false, false, GridRepaint::Invalidate},
      {"another cell moves the cursor and starts a drag", true, {5, 5}, false, {2, 2, 1, 0}, {2, 3, 2, 3}, false,
       true, GridRepaint::Invalidate},
  };
  for (const Case& c : cases) {
    GridCursorState state = c.hasCursor ? WithCursor(start) : GridCursorState{};
    state.dragging = true;  // a press always starts from clear flags
    EXPECT_EQ(state.Press(kCounts, c.hit, c.shift), c.repaint) << c.what;
    EXPECT_EQ(state.cursor, c.cursor) << c.what;
    EXPECT_EQ(state.selection, c.selection) << c.what;
    EXPECT_EQ(state.releaseOpensEditor, c.opensOnRelease) << c.what;
    EXPECT_EQ(state.dragging, c.dragging) << c.what;
  }
}

TEST(GridCursor, SecondClickOnTheCursorCellOpensItsEditor) {
  GridCursorState state;
  state.Press(kCounts, {2, 3}, false);
  EXPECT_FALSE(state.Release()) << "a first click only moves the cursor";
  state.Press(kCounts, {2, 3}, false);
  EXPECT_TRUE(state.Release());
  EXPECT_FALSE(state.Release()) << "the flag is used once";
}

TEST(GridCursor, DragSpansTheSelectionWhileTheGridHasTheFocus) {
  GridCursorState state;
  state.Press(kCounts, {2, 3}, false);  // record 1, field 1
  EXPECT_EQ(state.Move(kCounts, {6, 6}, true), GridRepaint::Invalidate);
  EXPECT_EQ(state.selection, (GridBlock{1, 4, 1, 3}));
  EXPECT_EQ(state.Move(kCounts, {0, 0}, true), GridRepaint::None) << "the row headers change nothing";
  EXPECT_EQ(state.Move(kCounts, {}, true), GridRepaint::None);
  EXPECT_EQ(state.selection, (GridBlock{1, 4, 1, 3}));
  EXPECT_EQ(state.cursor, (GridCell{1, 1, 0, 0})) << "the cursor does not follow";

  EXPECT_EQ(state.Move(kCounts, {0, 1}, false), GridRepaint::None) << "without the focus the drag ends";
  EXPECT_FALSE(state.dragging);
  state.Press(kCounts, {2, 1}, false);
  state.Release();
  EXPECT_EQ(state.Move(kCounts, {8, 1}, true), GridRepaint::None) << "the release ended the drag";
}

TEST(GridCursor, ArrowKeyTable) {
  struct Case {
    GridCell from;
    GridStep step;
    std::optional<GridCell> to;  // none: the key does nothing
  } cases[] = {
      {{0, 0, 0, 0}, GridStep::Left, std::nullopt},
      {{0, 1, 0, 0}, GridStep::Left, GridCell{0, 0, 0, 1}},
      {{0, 1, 0, 1}, GridStep::Left, GridCell{0, 1, 0, 0}},
      {{2, 2, 1, 1}, GridStep::Right, std::nullopt},
      {{2, 0, 1, 1}, GridStep::Right, GridCell{2, 1, 1, 0}},
      {{2, 0, 1, 0}, GridStep::Right, GridCell{2, 0, 1, 1}},
      {{0, 1, 0, 1}, GridStep::Up, std::nullopt},
      {{2, 1, 0, 1}, GridStep::Up, GridCell{1, 1, 1, 1}},
      {{2, 1, 1, 1}, GridStep::Up, GridCell{2, 1, 0, 1}},
      {{4, 0, 1, 0}, GridStep::Down, std::nullopt},
      {{3, 0, 1, 0}, GridStep::Down, GridCell{4, 0, 0, 0}},
      {{3, 0, 0, 0}, GridStep::Down, GridCell{3, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    GridCursorState state;
    state.cursor = c.from;
    state.selection = {0, 5, 0, 3};
    const bool moved = state.Step(kCounts, c.step);
    EXPECT_EQ(moved, c.to.has_value()) << int(c.step) << " from " << c.from.record << c.from.field;
    if (c.to) {
      EXPECT_EQ(state.cursor, *c.to);
      EXPECT_EQ(state.selection, (GridBlock{c.to->record, c.to->record + 1, c.to->field, c.to->field + 1}));
    } else {
      EXPECT_EQ(state.cursor, c.from);
      EXPECT_EQ(state.selection, (GridBlock{0, 5, 0, 3})) << "a refused step keeps the selection";
    }
  }
  GridCursorState none;
  EXPECT_FALSE(none.Step(kCounts, GridStep::Down)) << "no cursor, no move";
}

TEST(GridCursor, SelectRowKeepsTheCursorsSubPosition) {
  GridCursorState state = WithCursor({1, 2, 1, 1});
  state.SelectRow(3);
  EXPECT_EQ(state.cursor, (GridCell{3, 0, 1, 1}));
  EXPECT_EQ(state.selection, (GridBlock{3, 4, 0, 1}));
}

TEST(GridCursor, ClampingAfterTheTableShrinks) {
  struct Case {
    GridCounts counts;
    GridCell cursor;
    GridBlock selection;
  } cases[] = {
      {{3, 3, 2, 2}, {2, 2, 1, 1}, {2, 3, 1, 3}},
      {{1, 1, 1, 1}, {0, 0, 0, 0}, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    GridCursorState state = WithCursor({4, 2, 1, 1});
    state.selection = {3, 5, 1, 3};
    state.ClampCursor(c.counts);
    state.ClampSelection(c.counts);
    EXPECT_EQ(state.cursor, c.cursor);
    EXPECT_EQ(state.selection, c.selection);
  }
  GridCursorState state = WithCursor({4, 2, 1, 1});
  state.selection = {0, 5, 0, 3};
  state.ClampCursor({0, 3, 2, 2});
  state.ClampSelection({0, 3, 2, 2});
  EXPECT_FALSE(state.HasCursor()) << "no records leave no cursor";
  EXPECT_FALSE(state.HasSelection());
}

TEST(GridCursor, CellStates) {
  GridCursorState state = WithCursor({1, 1, 0, 0});
  state.selection = {1, 3, 0, 2};
  EXPECT_EQ(state.StateOf({1, 1, 0, 0}), CellCursor);
  EXPECT_EQ(state.StateOf({1, 1, 1, 1}), CellSelected) << "sub-row and sub-column play no part";
  EXPECT_EQ(state.StateOf({2, 0, 0, 0}), CellSelected);
  EXPECT_EQ(state.StateOf({2, 2, 0, 0}), CellOrdinary);
  EXPECT_EQ(state.StateOf({0, 0, 0, 0}), CellOrdinary);
}

TEST(GridCursor, DropDownPlacement) {
  const QRect client(0, 0, 300, 200);  // data area from y 21 to 197, x 3 to 297
  struct Case {
    const char* what;
    QRect cell;
    int width, height;
    std::optional<QRect> placed;
  } cases[] = {
      {"below the cell, as wide as the cell", {40, 36, 80, 18}, 50, 60, QRect(40, 54, 80, 60)},
      {"wider than the cell", {40, 36, 80, 18}, 120, 60, QRect(40, 54, 120, 60)},
      {"moves up at the bottom", {40, 160, 80, 18}, 50, 60, QRect(40, 137, 80, 60)},
      {"cut at the top when too high", {40, 36, 80, 18}, 50, 400, QRect(40, 21, 80, 176)},
      {"moves left at the right", {250, 36, 40, 18}, 100, 30, QRect(197, 54, 100, 30)},
      {"cut at the left when too wide", {250, 36, 40, 18}, 500, 30, QRect(3, 54, 294, 30)},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceDropDown(client, 18, c.width, c.cell, c.height), c.placed) << c.what;
  EXPECT_FALSE(PlaceDropDown(QRect(0, 0, 300, 32), 18, 50, QRect(40, 18, 80, 18), 60)) << "8 pixels high";
  EXPECT_TRUE(PlaceDropDown(QRect(0, 0, 300, 33), 18, 50, QRect(40, 18, 80, 18), 60));
  EXPECT_FALSE(PlaceDropDown(QRect(0, 0, 14, 200), 18, 50, QRect(0, 18, 10, 18), 60)) << "8 pixels wide";
}
