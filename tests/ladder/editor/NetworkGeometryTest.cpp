// Network extents and hit tests by form and view, at several zooms, and the operand targets of
// the in-place operand editor.
#include "editor/NetworkGeometry.h"

#include <gtest/gtest.h>

#include "EditorTest.h"
#include "LadNotation.h"
#include "editor/OperandTargets.h"
#include "env/Exceptions.h"
#include "env/LadMetrics.h"

using namespace Tovra;

namespace {

Network Stl(size_t lines, size_t comments) {
  Network network;
  network.form = FormStl;
  network.stlLines.resize(lines, StlLine{u"LD", 0, {u"I0.0"}, {}});
  network.commentLines.resize(comments, u"c");
  return network;
}

Network Lad(const std::vector<std::string>& rows, size_t comments = 0) {
  Network network;
  network.lad = varn_test::ParseLad(varn_test::FixtureLibrary(), rows);
  network.commentLines.resize(comments, u"c");
  return network;
}

// The state of a block in a view whose cursor (when given) stands in network 0, being drawn.
EditorState View(int32_t viewForm, int32_t column = -1, int32_t row = -1) {
  EditorState state = varn_test::BlockState(viewForm);
  state.workNetwork = 0;
  if (column >= 0) {
    state.selectionFirst = state.selectionEnd = 0;
    state.cursorColumn = column;
    state.cursorRow = row;
  }
  return state;
}

class NetworkGeometryTest : public varn_test::EditorTest {};

}  // namespace

TEST_F(NetworkGeometryTest, Extents) {
  struct Case {
    const char* what;
    int zoom;
    Network network;
    EditorState state;
    int32_t width, height, rows, lines;
  };
  const Case cases[] = {
      {"empty STL network in the STL view", 100, Stl(0, 0), View(FormStl), 468, 51, 1, 0},
      {"three lines, two comments", 100, Stl(3, 2), View(FormStl), 468, 17 + 30 + 43, 3, 3},
      {"STL network in the LAD view", 75, Stl(3, 0), View(FormLad), 32 + 748 + 16, 17 + 17 + 26, 1, 1},
      {"STL network in the LAD view at 200", 200, Stl(3, 0), View(FormLad), 32 + 748 + 16, 17 + 17 + 26, 1, 1},
      {"ladder network in the STL view", 100, Lad({"NO(I0.0)"}), View(FormStl), 468, 17 + 17 + 26, 1, 1},
      {"ladder at 100", 100, Lad({"NO(I0.0)", "NO(I0.1)"}), View(FormLad), 32 + 748 + 16, 17 + 17 + 126, 3, 2},
      {"ladder at 75", 75, Lad({"NO(I0.0)"}), View(FormLad), 32 + 558 + 16, 17 + 17 + 54, 2, 1},
      {"ladder at 200 with the cursor far out", 200, Lad({"NO(I0.0)"}), View(FormLad, 9, 3),
       32 + 10 * 204 - 136 + 16, 17 + 17 + 4 * 108 - 72, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLadMetrics(c.zoom, false);
    EXPECT_EQ(NetworkWidth(c.network, c.state), c.width);
    EXPECT_EQ(NetworkHeight(c.network, c.state), c.height);
    EXPECT_EQ(NetworkRowCount(c.network, c.state), c.rows);
    EXPECT_EQ(NetworkLineCount(c.network, c.state), c.lines);
    if (!c.state.IsCursorInDrawnNetwork()) { EXPECT_EQ(PlainNetworkHeight(c.network, c.state.viewForm), c.height); }
  }
}

TEST_F(NetworkGeometryTest, EditBuffersCountWhileEditing) {
  Network network = Stl(1, 1);
  EditorState state = View(FormStl, 0, 0);
  state.stlEdit.active = 1;
  state.stlEdit.lines = {u"a", u"b", u"c"};
  EXPECT_EQ(StlLinesShown(network, state), 3);
  state.stlEdit.lines.clear();
  EXPECT_EQ(StlLinesShown(network, state), 1);
  // The comment is edited on a network caret (no cell cursor).
  state = View(FormStl);
  state.selectionFirst = state.selectionEnd = 0;
  state.cursorColumn = state.cursorRow = -1;
  state.commentEdit.active = 1;
  state.commentEdit.lines = {u"1", u"2", u"3", u"4"};
  EXPECT_EQ(NetworkCommentHeight(network, state), 4 * 13 + 4);
  state.workNetwork = 1;
  EXPECT_EQ(NetworkCommentHeight(network, state), 17);
}

TEST_F(NetworkGeometryTest, Rectangles) {
  const Network network = Stl(2, 1);
  EditorState state = View(FormStl, 0, 1);
  const Point at{5, 100};
  EXPECT_EQ(NetworkMarginRect(network, state, at), (Rect{5, 100, 37, 100 + 17 + 17 + 30}));
  EXPECT_EQ(NetworkCommentRect(network, state, at), (Rect{37, 117, 457, 134}));
  EXPECT_EQ(NetworkBodyRect(network, state, at), (Rect{37, 134, 457, 164}));
  EXPECT_EQ(NetworkCursorRect(network, state, at), (Rect{43, 134 + 13 + 2, 451, 134 + 28}));
  state.workNetwork = 2;  // the cursor is elsewhere
  EXPECT_EQ(NetworkCursorRect(network, state, at), Rect{});
  // A network the view cannot show: its whole body, cursor or not.
  EXPECT_EQ(NetworkCursorRect(network, View(FormLad), at), (Rect{37, 134, 37 + 748, 134 + 26}));
  // The right half of a ladder cell 102 wide from x = 200 starts at 251.
  const Network lad = Lad({"NO(I0.0)"});
  const Rect cell = NetworkCursorRect(lad, View(FormLad, 1, 0), {66, 0});
  ASSERT_EQ(cell.left, 200);
  EXPECT_EQ(NetworkCursorRightHalf(lad, View(FormLad, 1, 0), {66, 0}).left, 251);
  std::vector<Rect> frames{{1, 1, 2, 2}};
  NetworkSelectedRects(network, View(FormStl), frames, at);
  EXPECT_TRUE(frames.empty());
  EditorState selected = View(FormLad, 0, 0);
  selected.selectedCells = {{0, 0, 1}};
  NetworkSelectedRects(lad, selected, frames, {0, 0});
  EXPECT_EQ(frames, (std::vector<Rect>{{32 + 8, 17 + 17 + 3, 32 + 94, 17 + 17 + 52}}));
}

TEST_F(NetworkGeometryTest, MarginLines) {
  const Network network = Stl(2, 1);  // comment height 17, body height 30
  struct Case {
    Point point;
    int32_t line;
  };
  const Case cases[] = {
      {{0, 0}, 0},   {{15, 16}, 0}, {{5, 17}, -1}, {{5, 35}, -1}, {{5, 36}, 1}, {{5, 48}, 1},
      {{5, 49}, 2},  {{5, 61}, 2},  {{5, 62}, -1}, {{16, 40}, -1}, {{16, 5}, -1}, {{-1, 5}, -1},
  };
  for (const Case& c : cases) {
    int32_t line = -1;
    MarginLineAt(network, View(FormStl), c.point, line);
    EXPECT_EQ(line, c.line) << c.point.x << "," << c.point.y;
  }
  int32_t line = -1;
  MarginLineAt(Lad({"NO(I0.0)"}), View(FormLad), {5, 40}, line);
  EXPECT_EQ(line, -1);  // a ladder network only knows its header line
  MarginLineAt(Lad({"NO(I0.0)"}), View(FormLad), {5, 3}, line);
  EXPECT_EQ(line, 0);
  line = -1;
  MarginLineAt(Stl(1, 0), View(FormLad), {5, 3}, line);
  EXPECT_EQ(line, -1);  // a network the view cannot show never hits
}

TEST_F(NetworkGeometryTest, CursorPlacement) {
  struct Case {
    const char* what;
    int zoom;
    Network network;
    int32_t viewForm;
    Rect rect;
    int32_t column, row;
    std::vector<LadCellRef> selected;
  };
  // Network coordinates: the body starts at (32, 34) for one comment line.
  const Case cases[] = {
      {"STL line 1", 100, Stl(3, 1), FormStl, {200, 34 + 15, 201, 34 + 16}, 0, 1, {}},
      {"above the first line", 100, Stl(3, 1), FormStl, {200, 34 + 1, 201, 34 + 2}, 0, 0, {}},
      {"below the last line", 100, Stl(3, 1), FormStl, {200, 34 + 41, 201, 34 + 42}, 0, 0, {}},
      {"a network the view cannot show", 100, Stl(3, 1), FormLad, {300, 50, 301, 51}, 0, 0, {}},
      {"a contact at 100", 100, Lad({". NO(I0.0)"}), FormLad, {32 + 150, 34 + 20, 32 + 151, 34 + 21}, 1, 0,
       {{1, 0, 1}}},
      {"at 75 a point further right lies beyond the contact", 75, Lad({". NO(I0.0)"}), FormLad,
       {32 + 170, 34 + 20, 32 + 171, 34 + 21}, 2, 0, {}},
      {"a contact at 200", 200, Lad({". NO(I0.0)"}), FormLad, {32 + 300, 34 + 50, 32 + 301, 34 + 51}, 1, 0,
       {{1, 0, 1}}},
      {"between the cells at 200", 200, Lad({". NO(I0.0)"}), FormLad, {32 + 200, 34 + 50, 32 + 201, 34 + 51}, 0, 0,
       {}},
      {"a band over two rows", 100, Lad({"NO(I0.0)", "NO(I0.1) NC(I0.2)"}), FormLad, {32 + 20, 34 + 20, 32 + 120, 34 + 80},
       0, 0, {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLadMetrics(c.zoom, false);
    Network network = c.network;
    network.commentLines = {u"c"};
    EditorState state = View(c.viewForm, 5, 5);
    state.selectedCells = {{9, 9, 1}};
    PlaceCursorAt(network, state, c.rect);
    EXPECT_EQ(state.cursorColumn, c.column);
    EXPECT_EQ(state.cursorRow, c.row);
    if (c.viewForm == network.form) { EXPECT_EQ(state.selectedCells, c.selected); }
  }
}

TEST_F(NetworkGeometryTest, OperandTargets) {
  // A contact at (0, 0) and a box at (2, 0) with its input operand in cell (1, 1) and its output
  // operand in cell (3, 1).
  const Network network = Lad({"NO(I0.0) . MOV_W(VW0,VW2)"}, 1);
  EditorState state = View(FormLad, 0, 0);
  // The contact's bit is its id operand, drawn in its cell's top line; network coordinates.
  NetworkOperandAt(network, state, {32 + 50, 34 + 8});
  const OperandEditBuffer& edit = state.operandEdit;
  ASSERT_EQ(edit.active, 1);
  EXPECT_EQ(edit.idIndex, 0);
  EXPECT_EQ(edit.text, u"I0.0");
  EXPECT_EQ(edit.rect, (Rect{32 + 1, 34 + 2, 32 + 101, 34 + 16}));
  NetworkOperandAt(network, state, {32 + 150, 34 + 54 + 9});
  ASSERT_EQ(edit.active, 1);
  EXPECT_EQ(edit.column, 2);
  EXPECT_EQ(edit.inIndex, 0);
  EXPECT_EQ(edit.idIndex, -1);
  EXPECT_EQ(edit.text, u"VW0");
  EXPECT_EQ(edit.rect, (Rect{32 + 103, 34 + 56, 32 + 203, 34 + 70}));
  EXPECT_EQ(edit.caret, (Point{32 + 150, 34 + 63}));
  EXPECT_FALSE(edit.description.empty());
  NetworkOperandAt(network, state, {32 + 5, 34 + 40});
  EXPECT_EQ(edit.active, 0);

  // The next operand among the selection: the box's input, its output, round to its input.
  state.selectedCells = {{1, 1, 1}, {2, 0, 1}};
  state.operandEdit = {};
  std::vector<int32_t> visited;
  for (int i = 0; i < 3; ++i) {
    NetworkNextOperand(network, state);
    ASSERT_EQ(edit.active, 1);
    visited.push_back(edit.inIndex != -1 ? 10 + edit.inIndex : 20 + edit.outIndex);
    EXPECT_EQ(edit.caret, (Point{edit.rect.left, edit.rect.top}));
  }
  EXPECT_EQ(visited, (std::vector<int32_t>{10, 20, 10}));
  // A selection of lines and links has no operand.
  const Network wires = Lad({"-|"});
  state.selectedCells = {{0, 0, 1}, {0, 0, 0}};
  NetworkNextOperand(wires, state);
  EXPECT_EQ(edit.active, 0);
  // In an STL network the operand edit is switched off.
  EditorState stl = View(FormStl);
  stl.operandEdit.active = 1;
  NetworkOperandAt(Stl(1, 0), stl, {1, 1});
  EXPECT_EQ(stl.operandEdit.active, 0);
}

TEST_F(NetworkGeometryTest, TextsForTheInPlaceEditors) {
  std::vector<std::u16string> lines;
  EXPECT_TRUE(NetworkStlTextLines(View(FormStl), Stl(2, 0), lines));
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"LD  I0.0", u"LD  I0.0"}));
  EXPECT_FALSE(NetworkStlTextLines(View(FormLad), Stl(2, 0), lines));
  std::u16string text = u"kept";
  ElementTextAtCursor(View(FormLad, 1, 0), Lad({"NO(I0.0) NC(I0.1)"}), text);
  EXPECT_EQ(text, u"LAD_NC  I0.1");
  text = u"kept";
  ElementTextAtCursor(View(FormLad, 3, 0), Lad({"NO(I0.0) NC(I0.1)"}), text);
  EXPECT_EQ(text, u"kept");
}

TEST_F(NetworkGeometryTest, InvalidFormsAreLogicErrors) {
  Network network = Stl(1, 0);
  network.form = 3;
  int32_t line = -1;
  std::vector<Rect> frames;
  EditorState state = View(FormStl);
  EXPECT_THROW(NetworkBodyWidth(network, state), ExceptionLogicError);
  EXPECT_THROW(MarginLineAt(network, state, {1, 1}, line), ExceptionLogicError);
  EXPECT_THROW(NetworkSelectedRects(network, state, frames, {0, 0}), ExceptionLogicError);
  EXPECT_THROW(PlaceCursorAt(network, state, {0, 0, 1, 1}), ExceptionLogicError);
  EXPECT_THROW(NetworkBodyHeight(Stl(1, 0), EditorState{}), ExceptionLogicError);
}
