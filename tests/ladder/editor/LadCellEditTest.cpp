// Cell editing of ladder networks through the block's cell commands: each case is a diagram
// before and after, in the notation of LadNotation.h, run on network 2 of a block in the LAD
// view. A command records one undo step exactly when it changed the network; undo and redo
// give back the networks exactly; a refused edit leaves the network and the history as they
// were.
#include "editor/EditorCommands.h"

#include <gtest/gtest.h>

#include <functional>

#include "EditorTest.h"
#include "LadDescribe.h"
#include "LadNotation.h"
#include "env/LadMetrics.h"

using namespace Tovra;
using varn_test::FormatLad;
using Rows = std::vector<std::string>;

namespace {

constexpr int32_t kNetwork = 2;

// Every case runs on a fresh Load, so no cursor, selection or history carries over from one case
// to the next.
class LadCellEditTest : public varn_test::EditorTest {
 protected:
  // The block under edit is the one the base fixture holds in main_.
  void SetUp() override {
    EditorTest::SetUp();
    pou_ = main_;
  }

  // Network 2 holds the diagram; the cursor stands in it; the history is empty.
  void Load(const Rows& rows, int32_t column, int32_t row, std::vector<LadCellRef> selected = {}) {
    // Five networks are built and every comparison takes the whole list, so an edit that reached
    // the wrong network would fail the check as well as the diagram check.
    std::vector<Network> networks(5);
    networks[kNetwork].lad = varn_test::ParseLad(varn_test::FixtureLibrary(), rows);
    pou_->history.ReplaceNetworks(networks);
    // The state is rebuilt in full, which clears the previous case's drag point and selection;
    // CellCommands sets dragPoint only after this call for that reason.
    pou_->state = varn_test::BlockState(FormLad);
    // First and end are both kNetwork, so exactly one network is selected;
    // CommandsNeedTheLadViewACursorAndALadderNetwork shows that a range makes every command
    // refuse.
    pou_->state.selectionFirst = pou_->state.selectionEnd = kNetwork;
    pou_->state.cursorColumn = column;
    pou_->state.cursorRow = row;
    pou_->state.selectedCells = std::move(selected);
  }
  // Reads through the history, so after Undo or Redo it shows the restored network rather than a
  // copy taken earlier.
  const LadDiagram& Diagram() const { return pou_->history.networks[kNetwork].lad; }

  Pou* pou_ = nullptr;
};

// A command runs on the block and returns whether it changed the network; its dry run, when
// present, must predict that result.
struct Command {
  std::function<bool(Pou&)> run;
  std::function<bool(const Pou&)> dry;  // empty when the command has no dry run
};

// Both lambdas capture the text by value, so the command keeps its own copy after the literal
// passed in is gone.
Command Text(std::u16string text) {
  return {[text](Pou& p) { return InsertElementFromText(p, text); },
          [text](const Pou& p) { return CanInsertElementFromText(p, text); }};
}
// The two line commands have no dry run, so the case loop skips the prediction check for them.
const Command kHorizontal{InsertHorizontalLine, {}};
const Command kVertical{InsertVerticalLine, {}};
const Command kErase{EraseCells, CanEraseCells};
const Command kMove{MoveCells, CanMoveCells};
const Command kDeleteRow{DeleteRow, CanDeleteRow};
const Command kInsertRow{InsertRow, CanInsertRow};
const Command kDeleteColumn{DeleteColumn, CanDeleteColumn};
const Command kInsertColumn{InsertColumn, CanInsertColumn};

// Parses a one-cell diagram with the fixture library and takes its first element, then moves it to
// the given cell; the parse is assumed to yield at least one element.
LadElement Contact(const char* bit, int32_t column, int32_t row) {
  LadElement e = varn_test::ParseLad(varn_test::FixtureLibrary(), {std::string("NO(") + bit + ")"}).elements.front();
  e.column = column;
  e.row = row;
  return e;
}

}  // namespace

TEST_F(LadCellEditTest, CellCommands) {
  struct Case {
    const char* what;
    Rows before;
    int32_t column, row;
    std::vector<LadCellRef> selected;
    Point drag;  // from the press point (0, 0)
    Command command;
    bool changed;
    Rows after;  // when changed
    // Checked whether or not the command changed anything: a refused move keeps its selection as
    // it was.
    std::vector<LadCellRef> selectedAfter;
  };
  // Each case lists the diagram before, the cursor column and row, the selected cells, the drag,
  // the command, whether it changes the network, and the expected diagram and selection
  // afterwards.
  const Case cases[] = {
      {"a horizontal line replaces a contact", {"NO(I0.0) OUT(Q0.0)"}, 0, 0, {}, {}, kHorizontal, true,
       {"- OUT(Q0.0)"}, {}},
      {"a vertical link keeps the contact", {"NO(I0.0) OUT(Q0.0)"}, 0, 0, {}, {}, kVertical, true,
       {"NO(I0.0)| OUT(Q0.0)"}, {}},
      {"a link ending where another starts", {"NO(I0.0)|", "NO(I0.1)"}, 0, 1, {}, {}, kVertical, true,
       {"NO(I0.0)|", "NO(I0.1)|"}, {}},
      {"an element from text at the cursor", {"NO(I0.0) . OUT(Q0.0)"}, 1, 0, {}, {}, Text(u"LAD_NC i0.3"), true,
       {"NO(I0.0) NC(I0.3) OUT(Q0.0)"}, {{1, 0, 1, 0, 0}}},  // the placed element, for its operands
      {"an element from text replaces what it overlaps", {"NO(I0.0) OUT(Q0.0)"}, 1, 0, {}, {}, Text(u"LAD_OUT Q0.1"),
       true, {"NO(I0.0) OUT(Q0.1)"}, {{1, 0, 1, 0, 0}}},
      {"an unknown name adds nothing", {"NO(I0.0)"}, 1, 0, {}, {}, Text(u"LAD_XX I0.3"), false, {}, {}},
      {"a box whose input cell is left of column 0 is refused", {"NO(I0.0)"}, 0, 1, {}, {},
       Text(u"LAD_MOVW VW0, VW2"), false, {}, {}},
      {"erase the selection, last first", {"NO(I0.0)| OUT(Q0.0)", "NO(I0.1)"}, 0, 0, {{0, 0, 1}, {0, 0, 0}}, {}, kErase,
       true, {". OUT(Q0.0)", "NO(I0.1)"}, {}},
      {"erase without a selection", {"NO(I0.0)"}, 0, 0, {}, {}, kErase, false, {}, {}},
      {"a drag of 51 pixels moves one column", {"NO(I0.0) . OUT(Q0.0)"}, 0, 0, {{0, 0, 1}}, {51, 0}, kMove, true,
       {". NO(I0.0) OUT(Q0.0)"}, {{1, 0, 1}}},
      {"50 pixels do not move", {"NO(I0.0) . OUT(Q0.0)"}, 0, 0, {{0, 0, 1}}, {50, 0}, kMove, false, {}, {{0, 0, 1}}},
      {"-51 pixels move one column left", {". NO(I0.0) OUT(Q0.0)"}, 1, 0, {{1, 0, 1}}, {-51, 0}, kMove, true,
       {"NO(I0.0) . OUT(Q0.0)"}, {{0, 0, 1}}},
      {"a move by rows", {"NO(I0.0)"}, 0, 0, {{0, 0, 1}}, {0, 81}, kMove, true, {"", "", "NO(I0.0)"}, {{0, 2, 1}}},
      {"a move onto an occupied cell is refused", {"NO(I0.0) OUT(Q0.0)"}, 0, 0, {{0, 0, 1}}, {102, 0}, kMove, false,
       {}, {{0, 0, 1}}},
      {"a selected cell named twice moves once", {"NO(I0.0) . . OUT(Q0.0)"}, 0, 0, {{0, 0, 1}, {0, 0, 1}}, {102, 0},
       kMove, true, {". NO(I0.0) . OUT(Q0.0)"}, {{1, 0, 1}, {1, 0, 1}}},
      {"insert a column at 0", {"NO(I0.0)|", "NO(I0.1)"}, 0, 0, {}, {}, kInsertColumn, true, {". NO(I0.0)|", ". NO(I0.1)"},
       {}},
      {"insert a row", {"NO(I0.0)", "NO(I0.1)"}, 0, 1, {}, {}, kInsertRow, true, {"NO(I0.0)", "", "NO(I0.1)"}, {}},
      {"delete a row closes the gap", {"NO(I0.0)", "NO(I0.1)", "NO(I0.2)"}, 3, 1, {}, {}, kDeleteRow, true,
       {"NO(I0.0)", "NO(I0.2)"}, {}},
      {"delete a column", {"NO(I0.0) NC(I0.1) OUT(Q0.0)"}, 1, 0, {}, {}, kDeleteColumn, true, {"NO(I0.0) OUT(Q0.0)"}, {}},
      {"deleting the row of an empty diagram changes nothing", {}, 0, 0, {}, {}, kDeleteRow, false, {}, {}},
      {"a deletion that makes two claims meet is refused", {"NO(I0.0) . MOV_W(VW0,VW2)", "NC(I0.1)"}, 1, 0, {}, {},
       kDeleteColumn, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.before, c.column, c.row, c.selected);
    // Set after Load because Load replaces the whole state.
    pou_->state.dragPoint = c.drag;
    // Both snapshots are taken before any call, so the dry run and a refused run are each compared
    // with the state as loaded.
    const std::vector<Network> before = pou_->history.networks;
    const EditorState stateBefore = pou_->state;
    if (c.command.dry) {
      // A dry run must give the same answer as the run and must touch neither the editor state nor
      // any network.
      EXPECT_EQ(c.command.dry(*pou_), c.changed);
      EXPECT_EQ(pou_->state, stateBefore);
      EXPECT_EQ(pou_->history.networks, before);
    }
    EXPECT_EQ(c.command.run(*pou_), c.changed);
    EXPECT_EQ(pou_->state.selectedCells, c.selectedAfter);
    // A refused command must leave every network unchanged and record no history step.
    if (!c.changed) {
      EXPECT_EQ(pou_->history.networks, before);
      EXPECT_EQ(pou_->history.steps.size(), 0u);
      continue;
    }
    EXPECT_EQ(FormatLad(Diagram()), c.after);
    // An ASSERT rather than an EXPECT, because the undo and redo below only make sense after
    // exactly one recorded step.
    ASSERT_EQ(pou_->history.position, 1);
    const std::vector<Network> after = pou_->history.networks;
    // Undo goes through the block while Redo goes through its history; both must restore every
    // network exactly.
    EXPECT_TRUE(pou_->Undo());
    EXPECT_EQ(pou_->history.networks, before);
    EXPECT_TRUE(pou_->history.Redo());
    EXPECT_EQ(pou_->history.networks, after);
  }
}

TEST_F(LadCellEditTest, CutCopyAndPaste) {
  // The cursor stands at column 1, row 0, and three cells are selected: the contact at 1,0, the
  // link at 1,0 and the contact at 1,1.
  Load({"NO(I0.0) NC(I0.1)| OUT(Q0.0)", ". NO(I0.2)"}, 1, 0, {{1, 0, 1}, {1, 0, 0}, {1, 1, 1}});
  LadCellList copied;
  // Copying reports false because it changes no network, and it records no step.
  EXPECT_FALSE(CopyCells(*pou_, copied));
  EXPECT_EQ(pou_->history.steps.size(), 0u);
  ASSERT_EQ(copied.size(), 3u);
  // Stored relative to the cursor: the contact at column 1 with the cursor at column 1 is kept as
  // 1 − 1 = 0, and the one at row 1 with the cursor at row 0 as row 1.
  EXPECT_EQ(copied[0].column, 0);  // relative to the cursor
  EXPECT_EQ(copied[2].row, 1);

  LadCellList cut;
  // Cutting yields the same list as the copy, changes the network and clears the selection.
  EXPECT_TRUE(CutCells(*pou_, cut));
  EXPECT_EQ(cut, copied);
  EXPECT_TRUE(pou_->state.selectedCells.empty());
  EXPECT_EQ(FormatLad(Diagram()), (Rows{"NO(I0.0) . OUT(Q0.0)"}));

  // Pasted two columns further on, it replaces the coil it overlaps.
  pou_->state.cursorColumn = 2;
  EXPECT_TRUE(PasteCells(*pou_, cut));
  // With the cursor at column 2, the relative column 0 lands at 2 and relative row 1 at row 1,
  // over the coil, which is dropped.
  EXPECT_EQ(FormatLad(Diagram()), (Rows{"NO(I0.0) . NC(I0.1)|", ". . NO(I0.2)"}));
  // The cut and the paste each recorded one step.
  EXPECT_EQ(pou_->history.position, 2);

  // The cells were one column left of the cursor at copy time: at column 0 they do not fit.
  LadCellList shifted = cut;
  // Each column shifted by −1 puts the first cell at column −1 once the cursor is at 0, which the
  // paste refuses.
  for (LadElement& e : shifted) e.column -= 1;
  pou_->state.cursorColumn = 0;
  const std::vector<Network> before = pou_->history.networks;
  // A refused paste changes no network and records no step; the position stays 2.
  EXPECT_FALSE(PasteCells(*pou_, shifted));
  EXPECT_EQ(pou_->history.networks, before);
  EXPECT_EQ(pou_->history.position, 2);

  // Nothing to paste changes nothing.
  EXPECT_FALSE(PasteCells(*pou_, {}));
}

TEST_F(LadCellEditTest, CutOfAVanishedCellRemovesTheOthers) {
  // The selection names a cell at 5,5, where nothing stands, and the coil at 1,0; only the coil is
  // cut.
  Load({"NO(I0.0) OUT(Q0.0)"}, 0, 0, {{5, 5, 1}, {1, 0, 1}});
  LadCellList cut;
  EXPECT_TRUE(CutCells(*pou_, cut));
  EXPECT_EQ(cut.size(), 1u);
  EXPECT_TRUE(pou_->state.selectedCells.empty());
  EXPECT_EQ(FormatLad(Diagram()), (Rows{"NO(I0.0)"}));
}

TEST_F(LadCellEditTest, CommandsNeedTheLadViewACursorAndALadderNetwork) {
  struct Case {
    const char* what;
    std::function<void(Pou&)> spoil;
  };
  // Each case spoils one precondition after a normal Load: the view form, the cursor, a range of
  // networks, a selected network past the five that exist, or a network in STL form.
  const Case cases[] = {
      {"STL view", [](Pou& p) { p.state.viewForm = FormStl; }},
      {"no cursor", [](Pou& p) { p.state.cursorRow = -1; }},
      {"a network range", [](Pou& p) { p.state.selectionEnd = kNetwork + 1; }},
      {"the network was undone away", [](Pou& p) { p.state.selectionFirst = p.state.selectionEnd = 7; }},
      {"an STL network", [](Pou& p) { p.history.networks[kNetwork].form = FormStl; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load({"NO(I0.0)"}, 1, 0);
    c.spoil(*pou_);
    const std::vector<Network> before = pou_->history.networks;
    // Both a command and a dry run are tried, so each refusal must hold for running and for
    // predicting.
    EXPECT_FALSE(InsertHorizontalLine(*pou_));
    EXPECT_FALSE(CanInsertColumn(*pou_));
    EXPECT_EQ(pou_->history.networks, before);
    EXPECT_TRUE(pou_->history.steps.empty());
  }
}

TEST_F(LadCellEditTest, ElementsFromTheLibraryAndTheFxForm) {
  Load({}, 0, 0);
  // Index 0 on an empty diagram places an element; index −1 is refused.
  EXPECT_TRUE(InsertElementById(*pou_, 0));
  EXPECT_FALSE(InsertElementById(*pou_, -1));
  EXPECT_EQ(FormatLad(Diagram()), (Rows{"NO(??\?)"}));
  // In the FX form a drag is measured in its narrower cells.
  SetLadMetrics(100, true);
  pou_->state.selectedCells = {{0, 0, 1}};
  pou_->state.dragPoint = {41, 0};
  EXPECT_TRUE(MoveCells(*pou_));
  EXPECT_EQ(FormatLad(Diagram()), (Rows{". NO(??\?)"}));
}

TEST_F(LadCellEditTest, LayoutChecks) {
  const LadElement a = Contact("I0.0", 0, 0);
  LadElement link = a;
  // A copy of the contact with isCell 0 and the line kind is a vertical link in the same cell;
  // below is the same link one row down.
  link.isCell = 0;
  link.kind = LadKindLine;
  LadElement below = link;
  below.row = 1;
  EXPECT_TRUE(IsLadLayoutValid({a, link, below}));  // a link ends where the next begins
  // Two contacts in one cell make the layout invalid.
  EXPECT_FALSE(IsLadLayoutValid({a, Contact("I0.1", 0, 0)}));
  // No element can be placed left of column 0.
  EXPECT_FALSE(CanPlaceLadElement({a}, Contact("I0.1", -1, 0)));
  EXPECT_TRUE(CheckLadLayout({a}, {a}, 1, 0));
  EXPECT_FALSE(CheckLadLayout({a}, {a}, 0, 0));

  std::vector<LadElement> elements{a, link, Contact("I0.2", 1, 0)};
  // Starts true so the next call is seen to reset it to false when nothing had to be removed.
  bool changed = true;
  // Column 2 is free, so room is found without touching the elements.
  EXPECT_TRUE(MakeRoomForLadElement(elements, Contact("I0.3", 2, 0), changed));
  EXPECT_FALSE(changed);
  // At 0,0 the contact I0.0 is in the way and is removed. The new element is not added, so the
  // link at 0,0 and I0.2 at 1,0 remain.
  EXPECT_TRUE(MakeRoomForLadElement(elements, Contact("I0.3", 0, 0), changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(varn_test::Describe(LadDiagram(elements)), "|0,0 NO(I0.2)1,0");
  // Two new elements that overlap each other cannot be placed at all.
  EXPECT_FALSE(MakeRoomForLadCells({a, a}, changed, elements, 0, 0));
  // A refused placement also reports no change.
  EXPECT_FALSE(changed);
}
