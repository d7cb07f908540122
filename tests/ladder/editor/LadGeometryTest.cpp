// Ladder grid geometry at zoom 100 in the normal form unless a case says otherwise.
#include "editor/LadGeometry.h"

#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "env/Exceptions.h"
#include "env/LadMetrics.h"

using namespace Tovra;

namespace {

// Zoom 100, normal form, for the duration of a test.
class LadGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The metrics are shared by every diagram, so they are saved here and put back in TearDown for
    // the tests that change them.
    saved_ = GetLadMetrics();
    SetLadMetrics(100, false);
  }
  void TearDown() override { SetLadMetrics(saved_.Zoom, saved_.Fx); }
  LadMetrics saved_;
};

LadElement Cell(int32_t kind, int32_t column = 0, int32_t row = 0) {
  LadElement e;
  e.kind = kind;
  e.isCell = 1;
  e.column = column;
  e.row = row;
  return e;
}

// A line kind with isCell 0 is a vertical link; the same kind with isCell 1 is a horizontal line.
LadElement Link(int32_t column, int32_t row) {
  LadElement e = Cell(LadKindLine, column, row);
  e.isCell = 0;
  return e;
}

// One operand for each slot number, each with the placeholder name op and text X.
std::vector<PinText> Slots(std::initializer_list<int32_t> slots) {
  std::vector<PinText> pins;
  for (int32_t s : slots) pins.emplace_back(s, u"op", u"X");
  return pins;
}

// One power pin labelled EN for each given row.
std::vector<IdText> Pins(std::initializer_list<int32_t> rows) {
  std::vector<IdText> pins;
  for (int32_t r : rows) pins.push_back({r, u"EN"});
  return pins;
}

// ids adds that many id operands with text T0 and indices counted from 0.
LadElement Box(std::vector<IdText> in, std::vector<IdText> out, std::vector<PinText> inOps, std::vector<PinText> outOps,
               size_t ids = 0, int32_t column = 0) {
  LadElement e = Cell(LadKindBox, column);
  e.powerIn = std::move(in);
  e.powerOut = std::move(out);
  e.operandsIn = std::move(inOps);
  e.operandsOut = std::move(outOps);
  for (size_t i = 0; i < ids; ++i) e.operandsId.emplace_back(int32_t(i), u"id", u"T0");
  return e;
}

// The counts give the id, input and output operands, each indexed from 0.
LadElement FxBox(size_t ids, size_t ins, size_t outs) {
  LadElement e = Cell(LadKindFxBox);
  for (size_t i = 0; i < ids; ++i) e.operandsId.emplace_back(int32_t(i), u"id", u"X");
  for (size_t i = 0; i < ins; ++i) e.operandsIn.emplace_back(int32_t(i), u"in", u"X");
  for (size_t i = 0; i < outs; ++i) e.operandsOut.emplace_back(int32_t(i), u"out", u"X");
  return e;
}

// The claims as text: "c,r:" and B, U, L for body, upper and lower.
std::vector<std::string> Claims(const LadElement& element) {
  // The claims keep the order ElementOccupancy gives them, and the tests compare that order as
  // well as the set.
  std::vector<LadCellRef> refs;
  ElementOccupancy(element, refs);
  std::vector<std::string> out;
  for (const LadCellRef& r : refs)
    out.push_back(std::to_string(r.column) + "," + std::to_string(r.row) + ":" + (r.body ? "B" : "") +
                  (r.upper ? "U" : "") + (r.lower ? "L" : ""));
  return out;
}

// A state whose cursor stands in network 0, which is the one being drawn.
EditorState CursorAt(int32_t column, int32_t row) {
  EditorState state;
  // Both the work network and the selection are 0; the extent only counts the cursor when the
  // cursor's network is the one drawn.
  state.workNetwork = 0;
  state.selectionFirst = state.selectionEnd = 0;
  state.cursorColumn = column;
  state.cursorRow = row;
  return state;
}

}  // namespace

TEST_F(LadGeometryTest, ExtentBodyAndCursor) {
  struct Case {
    const char* what;
    std::vector<LadElement> elements;
    EditorState state;
    int32_t columns, rows;
    Rect body;
    Rect cursor;
  };
  LadElement boxAt2 = Box(Pins({0}), Pins({0}), Slots({0}), Slots({0}), 0, 2);
  // At zoom 100 a full column is 102 wide and the narrow last one 34, a full row 54 high and the
  // strip below it 18; at least eight columns are shown. So the empty body is 7·102+34 = 748 by
  // 54+18 = 72. With the cursor at 9,2 it is 9·102+34 = 952 by 2·54+18 = 126, and the cursor fills
  // the narrow cell.
  const Case cases[] = {
      {"empty", {}, EditorState{}, 0, 0, {10, 20, 758, 92}, {}},
      {"up to column 3", {Cell(LadKindContact, 3)}, EditorState{}, 4, 1, {10, 20, 758, 92}, {}},
      {"cursor widens and heightens", {Cell(LadKindContact, 3)}, CursorAt(9, 2), 4, 1, {10, 20, 962, 146},
       {10 + 918, 20 + 108, 10 + 918 + 34, 20 + 108 + 18}},
      {"cursor in another network counts nothing",
       {Cell(LadKindContact, 3)},
       [] {
         EditorState s = CursorAt(9, 2);
         s.workNetwork = 1;
         return s;
       }(),
       4, 1, {10, 20, 758, 92}, {}},
      {"column 7 of 3 columns is the narrow one", {Cell(LadKindContact, 2)}, CursorAt(7, 0), 3, 1,
       {10, 20, 758, 92}, {724, 20, 758, 74}},
      {"column 6 is a full cell", {Cell(LadKindContact, 2)}, CursorAt(6, 0), 3, 1, {10, 20, 758, 92},
       {622, 20, 724, 74}},
      {"a link at column 6 counts two columns and rows", {Link(6, 0)}, EditorState{}, 8, 2, {10, 20, 860, 146}, {}},
      {"a box at column 2 counts its output cell", {boxAt2}, EditorState{}, 4, 2, {10, 20, 758, 146}, {}},
      {"an FX box spans its operands", {FxBox(1, 2, 0)}, EditorState{}, 4, 1, {10, 20, 758, 92}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LadDiagram diagram(c.elements);
    EXPECT_EQ(diagram.columns, c.columns);
    EXPECT_EQ(diagram.rows, c.rows);
    EXPECT_EQ(LadBodyRect(diagram, c.state, {10, 20}), c.body);
    EXPECT_EQ(LadCursorRect(diagram, c.state, {10, 20}), c.cursor);
  }
}

TEST_F(LadGeometryTest, OtherZoomsAndFxForm) {
  LadDiagram empty;
  SetLadMetrics(75, false);
  // At zoom 75 the cells are 76 wide with a narrow 26, so 7·76+26 = 8·76−50; rows are 40 high with
  // a 14 strip, so 40+14 = 2·40−26.
  EXPECT_EQ(LadBodyWidth(empty, EditorState{}), 8 * 76 - 50);
  EXPECT_EQ(LadBodyHeight(empty, EditorState{}), 2 * 40 - 26);
  SetLadMetrics(200, true);
  // At zoom 200 in the FX form the cells are 162 wide with a narrow 54: 7·162+54.
  EXPECT_EQ(LadBodyWidth(empty, EditorState{}), 8 * 162 - 108);
  // The rows shown reach the cursor's row 4, which makes five rows.
  EXPECT_EQ(LadRowsShown(empty, CursorAt(0, 4)), 5);
  // An FX contact's name is as wide as two contact widths.
  EXPECT_EQ(ElementNameRect(Cell(LadKindFxContact), {0, 0}), (Rect{81 - 24 + 3, 45 - 14 + 3, 81 + 24 - 3, 45 + 14 - 3}));
}

TEST_F(LadGeometryTest, ElementRectangles) {
  const LadElement contact = [] {
    LadElement e = Cell(LadKindContact);
    e.operandsIn = Slots({0, 1, 2});
    return e;
  }();
  const LadElement coil = [] {
    LadElement e = Cell(LadKindCoil);
    e.operandsIn = Slots({0});
    e.operandsOut = Slots({0, 1});
    return e;
  }();
  const LadElement idContact = [] {
    LadElement e = Cell(LadKindFxContact);
    e.operandsId = Slots({0});
    e.operandsIn = Slots({0});
    return e;
  }();
  const LadElement box = Box(Pins({0}), Pins({0}), Slots({0, 1}), Slots({0}));
  const LadElement boxWithId = Box(Pins({0, 1}), Pins({0}), Slots({0}), Slots({}), 1);
  const LadElement fx = FxBox(1, 2, 1);
  // The cell origin for every rectangle below is 100,200; with 102-pixel cells the middle of the
  // cell is x 151.
  const Point at{100, 200};
  struct Case {
    const char* what;
    Rect got;
    Rect expected;
  };
  // Operands of contacts and coils take the line above the symbol, then the line below. An id
  // operand takes the first line before any input, and coil outputs continue after the inputs;
  // anything past two lines gets an empty rectangle. A box places its input operands in the cell
  // to its left (x −1 to 99) and its outputs in the cell to its right, one slot per 18 pixels. An
  // FX box gives each cell 8 pixels of inset, with the id in cell 1, the inputs in cells 2 and 3,
  // and the output in cell 4.
  const Case cases[] = {
      {"contact symbol", SymbolInnerRect(contact, at), {140, 220, 162, 235}},
      {"coil symbol", SymbolInnerRect(coil, at), {136, 220, 166, 235}},
      {"box has no symbol", SymbolInnerRect(box, at), {}},
      {"contact name", ElementNameRect(contact, at), {139, 221, 163, 233}},
      {"coil name", ElementNameRect(coil, at), {136, 221, 166, 233}},
      {"box title", ElementNameRect(box, at), {117, 203, 185, 217}},
      {"box title below the id line", ElementNameRect(boxWithId, at), {117, 217, 185, 231}},
      {"FX box name", ElementNameRect(fx, at), {118, 218, 184, 236}},
      {"contact line 0", InputOperandRect(contact, 0, at), {101, 202, 201, 216}},
      {"contact line 1", InputOperandRect(contact, 1, at), {101, 238, 201, 252}},
      {"a contact has no third line", InputOperandRect(contact, 2, at), {}},
      {"coil outputs continue the lines", OutputOperandRect(coil, 0, at), {101, 238, 201, 252}},
      {"an id operand takes the first line", IdOperandRect(idContact, 0, at), {101, 202, 201, 216}},
      {"and pushes an input operand to the second", InputOperandRect(idContact, 0, at), {101, 238, 201, 252}},
      {"past the lines", OutputOperandRect(coil, 1, at), {}},
      {"box frame", BoxFrameRect(box, at), {108, 203, 194, 288}},
      {"box frame with id and two pin rows", BoxFrameRect(boxWithId, at), {108, 217, 194, 324}},
      {"box input operand, slot 0, in the left cell", InputOperandRect(box, 0, at), {-1, 256, 99, 270}},
      {"box input operand, slot 1", InputOperandRect(box, 1, at), {-1, 274, 99, 288}},
      {"box output operand in the right cell", OutputOperandRect(box, 0, at), {203, 256, 303, 270}},
      {"box operand name inside", InputOperandNameRect(box, 1, at), {110, 274, 150, 288}},
      {"box output name inside", OutputOperandNameRect(box, 0, at), {152, 256, 192, 270}},
      {"box input pin label", InputPinLabelRect(boxWithId, 1, at), {110, 274, 133, 288}},
      {"box output pin label", OutputPinLabelRect(boxWithId, 0, at), {169, 220, 192, 234}},
      {"no such pin", OutputPinLabelRect(boxWithId, 1, at), {}},
      {"box id line", IdOperandRect(boxWithId, 0, at), {101, 200, 201, 214}},
      {"FX box frame over four cells", BoxFrameRect(fx, at), {108, 216, 100 + 5 * 102 - 51 + 43, 239}},
      {"FX id operand in cell 1", IdOperandRect(fx, 0, at), {100 + 102 + 8, 220, 100 + 204 - 8, 234}},
      {"FX input 1 in cell 3", InputOperandRect(fx, 1, at), {100 + 306 + 8, 220, 100 + 408 - 8, 234}},
      {"FX output in cell 4", OutputOperandRect(fx, 0, at), {100 + 408 + 8, 220, 100 + 510 - 8, 234}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  // The worked box: two operand slots below one pin row.
  EXPECT_EQ(box.RowSpan(), 2);
}

TEST_F(LadGeometryTest, Occupancy) {
  using Texts = std::vector<std::string>;
  struct Case {
    const char* what;
    LadElement element;
    Texts claims;
  };
  // B is the body; U and L close the link positions above and below a cell. An FX box closes them
  // in every cell but its last, so no link can cross it. A vertical link claims nothing itself;
  // the cases show the box claims with their order.
  const Case cases[] = {
      {"contact", Cell(LadKindContact), {"0,0:B"}},
      {"horizontal line", Cell(LadKindLine), {"0,0:B"}},
      {"vertical link: the caller adds its claims", Link(0, 0), {}},
      {"FX box: inner link positions closed, the right edge free",
       FxBox(1, 2, 0),
       {"0,0:BUL", "1,0:BUL", "2,0:BUL", "3,0:B"}},
      {"box with two inputs, operands on both sides",
       Box(Pins({0, 1}), Pins({0}), Slots({0, 1}), Slots({0})),
       {"0,0:B", "0,1:B", "-1,0:L", "-1,1:UL", "0,2:B", "-1,2:UL", "-1,2:B", "0,2:UL", "1,2:B"}},
      {"box with three outputs and no operands",
       Box(Pins({0}), Pins({0, 1, 2}), Slots({}), Slots({})),
       {"0,0:B", "0,1:B", "0,2:B", "0,0:L", "0,1:UL", "0,2:U"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Claims(c.element), c.claims) << c.what;
}

TEST_F(LadGeometryTest, FramesAndBandSelection) {
  LadElement box = Box(Pins({0}), Pins({0}), Slots({0}), Slots({0}), 0, 2);
  // Element 0 is the contact at 0,0, element 1 the link at 0,0, element 2 the horizontal line at
  // 1,0 and element 3 the box at column 2.
  LadDiagram diagram({Cell(LadKindContact, 0), Link(0, 0), Cell(LadKindLine, 1), box});
  EXPECT_EQ(ElementFrame(diagram.elements[0]), (Rect{8, 3, 94, 52}));
  // The link's frame straddles the boundary between columns 0 and 1 at x 102, four pixels on each
  // side, and runs from row 0 toward row 1.
  EXPECT_EQ(ElementFrame(diagram.elements[1]), (Rect{98, 29, 106, 79}));

  struct Case {
    const char* what;
    Rect band;
    std::vector<LadCellRef> selected;
    int32_t column, row;
  };
  // The band replaces the selection, dropping 7,7 in every case. The cursor comes from the band's
  // left and top fields, clamped at 0: x 150 gives column 1 (150/102) and y 60 gives row 1
  // (60/54). Frames that only touch the band's edge, as at 94 and 98, are not selected.
  const Case cases[] = {
      {"a point inside the contact", {50, 30, 51, 31}, {{0, 0, 1}}, 0, 0},
      {"a point on the link band", {100, 60, 101, 61}, {{0, 0, 0}}, 0, 1},
      {"a point between frames moves only the cursor", {96, 10, 97, 11}, {}, 0, 0},
      {"touching edges do not overlap", {94, 0, 98, 3}, {}, 0, 0},
      {"a band over the first two cells", {40, 20, 150, 40}, {{0, 0, 1}, {0, 0, 0}, {1, 0, 1}}, 0, 0},
      {"inverted band: same elements, cursor from its left and top fields", {150, 40, 40, 20},
       {{0, 0, 1}, {0, 0, 0}, {1, 0, 1}}, 1, 0},
      {"band over the box", {210, 60, 220, 70}, {{2, 0, 1}}, 2, 1},
      {"left of the body: cursor at 0", {-20, -5, 10, 10}, {{0, 0, 1}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorState state = CursorAt(5, 5);
    state.selectedCells = {{7, 7, 1}};
    SelectElementsInRect(state, diagram, c.band);
    EXPECT_EQ(state.selectedCells, c.selected);
    EXPECT_EQ(state.cursorColumn, c.column);
    EXPECT_EQ(state.cursorRow, c.row);
  }

  EditorState state = CursorAt(0, 0);
  // Frames follow the selection's order: the box, then the link. The selected cell 9,9 names
  // nothing and is skipped, and the old content of frames is replaced.
  state.selectedCells = {{2, 0, 1}, {9, 9, 1}, {0, 0, 0}};
  std::vector<Rect> frames{{1, 2, 3, 4}};
  SelectedElementFrames(diagram, frames, {32, 17}, state);
  // Each frame is moved by the origin 32,17; the box frame starts in column 2 at 204 and is 70
  // high, taller than a contact's.
  EXPECT_EQ(frames, (std::vector<Rect>{{32 + 204 + 8, 17 + 3, 32 + 204 + 94, 17 + 70}, {32 + 98, 17 + 29, 32 + 106, 17 + 79}}));
  // With the work network no longer the selected network 0, no frames are drawn.
  state.workNetwork = 3;
  SelectedElementFrames(diagram, frames, {32, 17}, state);
  EXPECT_TRUE(frames.empty());
}

TEST_F(LadGeometryTest, UnknownKindsAreLogicErrors) {
  // A link whose kind is not the line kind, and a cell with the unknown kind 9, are the two bad
  // inputs.
  LadElement badLink = Link(0, 0);
  badLink.kind = LadKindContact;
  LadElement badCell = Cell(9);
  std::vector<LadCellRef> claims;
  std::vector<Rect> frames;
  EXPECT_THROW(ElementOccupancy(badLink, claims), ExceptionLogicError);
  EXPECT_THROW(ElementOccupancy(badCell, claims), ExceptionLogicError);
  EXPECT_THROW(SymbolInnerRect(badCell, {0, 0}), ExceptionLogicError);
  EXPECT_THROW(VerticalLinkFrameRect(badLink, frames), ExceptionLogicError);
  LadDiagram diagram;
  // The elements are assigned after construction, so the logic error comes from the explicit
  // UpdateNetworkExtent call.
  diagram.elements = {badLink};
  EXPECT_THROW(UpdateNetworkExtent(diagram), ExceptionLogicError);
}
