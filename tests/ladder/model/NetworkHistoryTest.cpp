#include <gtest/gtest.h>

#include "env/Exceptions.h"
#include "model/Pou.h"

using namespace Tovra;

namespace {

Network Commented(std::u16string text) {
  Network network;
  network.commentLines = {std::move(text)};
  return network;
}

std::vector<std::u16string> Comments(const NetworkHistory& history) {
  std::vector<std::u16string> out;
  for (const Network& network : history.networks)
    out.push_back(network.commentLines.empty() ? u"-" : network.commentLines.front());
  return out;
}

// A history holding networks "0" .. "n-1" and no steps.
NetworkHistory Numbered(int n) {
  NetworkHistory history;
  std::vector<Network> networks;
  for (int i = 0; i < n; ++i) networks.push_back(Commented(std::u16string(1, char16_t(u'0' + i))));
  history.ReplaceNetworks(networks);
  return history;
}

// The change the editor records for an edit inside one network.
NetworkChange EditOf(int32_t index, std::u16string text) { return NetworkChange(index, {Network()}, {Commented(text)}); }

}  // namespace

TEST(NetworkHistory, NewBlockRecordsItsNetworksAsTheFirstStep) {
  Pou pou;
  EXPECT_EQ(pou.NetworkCount(), 8);
  ASSERT_EQ(pou.history.steps.size(), 1u);
  EXPECT_EQ(pou.history.position, 1);
  const NetworkChange& first = pou.history.steps[0][0];
  EXPECT_EQ(first.index, 0);
  EXPECT_TRUE(first.takenOut.empty());
  EXPECT_EQ(first.putIn.size(), 8u);
  for (const Network& network : pou.history.networks) EXPECT_EQ(network, Network());
  EXPECT_EQ(pou.state.blockNumber, -1);
  EXPECT_EQ(pou.state.viewForm, -1);
  EXPECT_EQ(pou.state.symbolic, 0);

  EXPECT_TRUE(pou.Undo());
  EXPECT_EQ(pou.NetworkCount(), 0);
  EXPECT_FALSE(pou.Undo());
  EXPECT_TRUE(pou.history.Redo());
  EXPECT_EQ(pou.NetworkCount(), 8);
  EXPECT_EQ(Pou(3).NetworkCount(), 3);
}

TEST(NetworkHistory, UndoAndRedoReplayTheRecordedChanges) {
  NetworkHistory history = Numbered(6);
  // Delete [2, 5), as the editor records it: three placeholders taken out.
  history.Push(NetworkChange(2, std::vector<Network>(3), {}));
  EXPECT_EQ(Comments(history), (std::vector<std::u16string>{u"0", u"1", u"5"}));
  EXPECT_TRUE(history.Undo());
  EXPECT_EQ(Comments(history), (std::vector<std::u16string>{u"0", u"1", u"2", u"3", u"4", u"5"}));
  EXPECT_TRUE(history.Redo());
  EXPECT_EQ(Comments(history), (std::vector<std::u16string>{u"0", u"1", u"5"}));

  // Several edits of one network: undo goes back one edit at a time.
  history = Numbered(5);
  history.Push(EditOf(3, u"a"));
  history.Push(EditOf(3, u"b"));
  history.Push(EditOf(3, u"c"));
  EXPECT_TRUE(history.Undo());
  EXPECT_EQ(Comments(history)[3], u"b");
  EXPECT_TRUE(history.Undo());
  EXPECT_EQ(Comments(history)[3], u"a");
  EXPECT_TRUE(history.Undo());
  EXPECT_EQ(Comments(history)[3], u"3");

  // Insert and paste put networks in at the index, in order.
  history = Numbered(2);
  history.Push(NetworkChange(1, {}, {Commented(u"x"), Commented(u"y")}));
  EXPECT_EQ(Comments(history), (std::vector<std::u16string>{u"0", u"x", u"y", u"1"}));
}

// A step of several changes, every index naming a position before the step: applied as one,
// undone and redone as one, whatever order the changes come in.
TEST(NetworkHistory, AStepOfSeveralChangesIsUndoneAndRedoneAsOne) {
  using V = std::vector<std::u16string>;
  struct Case {
    const char* what;
    NetworkStep step;
    V after;
  } cases[] = {
      {"insert before, delete behind",
       {NetworkChange(1, {}, {Commented(u"x"), Commented(u"y")}), NetworkChange(3, std::vector<Network>(2), {})},
       {u"0", u"x", u"y", u"1", u"2", u"5"}},
      {"delete before, insert and edit behind",
       {NetworkChange(0, std::vector<Network>(2), {}), NetworkChange(3, {}, {Commented(u"x")}), EditOf(5, u"e")},
       {u"2", u"x", u"3", u"4", u"e"}},
      {"the same changes from the end backwards",
       {EditOf(5, u"e"), NetworkChange(3, {}, {Commented(u"x")}), NetworkChange(0, std::vector<Network>(2), {})},
       {u"2", u"x", u"3", u"4", u"e"}},
      {"delete, then insert at the same position",
       {NetworkChange(2, std::vector<Network>(1), {}), NetworkChange(2, {}, {Commented(u"x")}),
        NetworkChange(6, {}, {Commented(u"z")})},
       {u"0", u"1", u"x", u"3", u"4", u"5", u"z"}},
      {"delete a range, then insert inside it: where the range was",
       {NetworkChange(1, std::vector<Network>(3), {}), NetworkChange(3, {}, {Commented(u"x")}),
        NetworkChange(5, {}, {Commented(u"z")})},
       {u"0", u"x", u"4", u"z", u"5"}},
      {"delete from the start, then insert inside the deleted range",
       {NetworkChange(0, std::vector<Network>(5), {}), NetworkChange(2, {}, {Commented(u"x")})},
       {u"x", u"5"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    NetworkHistory history = Numbered(6);
    const NetworkHistory before = history;
    EXPECT_TRUE(history.Push(c.step));
    EXPECT_EQ(Comments(history), c.after);
    ASSERT_EQ(history.steps.size(), 1u);
    EXPECT_TRUE(history.Undo());
    EXPECT_EQ(history.networks, before.networks);
    EXPECT_TRUE(history.Redo());
    EXPECT_EQ(Comments(history), c.after);
    EXPECT_TRUE(history.Undo());
    EXPECT_EQ(history.networks, before.networks);
  }

  // A step whose last change does not fit leaves nothing changed and records nothing.
  NetworkHistory history = Numbered(3);
  EXPECT_THROW(history.Push(NetworkStep{NetworkChange(0, {}, {Commented(u"x")}), NetworkChange(3, std::vector<Network>(2), {})}),
               ExceptionLogicError);
  EXPECT_EQ(Comments(history), (std::vector<std::u16string>{u"0", u"1", u"2"}));
  EXPECT_TRUE(history.steps.empty());
}

TEST(NetworkHistory, PushDiscardsWhatCouldBeRedone) {
  NetworkHistory history = Numbered(4);
  history.Push(EditOf(0, u"a"));
  history.Push(EditOf(1, u"b"));
  history.Push(EditOf(2, u"c"));
  history.Undo();
  history.Undo();
  EXPECT_TRUE(history.CanRedo());
  history.Push(EditOf(3, u"d"));
  EXPECT_FALSE(history.CanRedo());
  EXPECT_FALSE(history.Redo());
  EXPECT_EQ(history.steps.size(), 2u);
  EXPECT_EQ(Comments(history), (std::vector<std::u16string>{u"a", u"1", u"2", u"d"}));
}

TEST(NetworkHistory, AChangeOutsideTheNetworksIsRefused) {
  NetworkHistory history = Numbered(3);
  for (NetworkChange change : {NetworkChange(4, {}, {Network()}), NetworkChange(-1, {}, {Network()}),
                               NetworkChange(2, std::vector<Network>(2), {})}) {
    EXPECT_THROW(history.Push(change), ExceptionLogicError);
    EXPECT_EQ(history.networks.size(), 3u);
    EXPECT_TRUE(history.steps.empty());
  }
}

TEST(NetworkHistory, ListFreePouNumbersAndFindOrInsert) {
  PouTable table;
  for (uint32_t n = 0; n < 8; ++n) table.defaults[n];
  for (uint32_t n : {0u, 1u, 3u}) table.current[n];
  EXPECT_EQ(ListFreePouNumbers(table), (std::vector<uint32_t>{2, 4, 5, 6, 7}));
  PouEntry& inserted = FindOrInsertPou(table.current, 9);
  EXPECT_EQ(inserted.header, TableHeader());
  EXPECT_EQ(inserted.pou.NetworkCount(), 8);
  EXPECT_EQ(&FindOrInsertPou(table.current, 9), &inserted);
}

TEST(EditorState, SelectionShapes) {
  EditorState fresh;
  EXPECT_FALSE(fresh.HasNetworkRange(8) || fresh.HasNetworkCaret(8) || fresh.HasCellCursor(8));
  struct Case {
    int32_t first, end, column, row, count;
    bool range, caret, cursor;
  } cases[] = {
      {0, 8, 0, 0, 8, true, false, false},   // end equal to the count is a valid range
      {0, 9, 0, 0, 8, false, false, false},  // past the end
      {2, 2, -1, 5, 8, false, true, false},  // no column: a caret
      {2, 2, 3, -1, 8, false, true, false},  // no row: a caret
      {2, 2, 3, 1, 8, false, false, true},
      {5, 5, 3, 1, 3, false, false, false},  // networks removed by undo
      {-3, -3, 0, 0, 8, false, false, false},
  };
  for (const Case& c : cases) {
    EditorState state;
    state.selectionFirst = c.first;
    state.selectionEnd = c.end;
    state.cursorColumn = c.column;
    state.cursorRow = c.row;
    EXPECT_EQ(state.HasNetworkRange(c.count), c.range) << c.first << "," << c.end;
    EXPECT_EQ(state.HasNetworkCaret(c.count), c.caret) << c.first << "," << c.end;
    EXPECT_EQ(state.HasCellCursor(c.count), c.cursor) << c.first << "," << c.end;
  }
}

TEST(EditorState, ClearSelectionKeepsGesturesAndEdits) {
  Pou pou(4);
  EditorState& state = pou.state;
  state.selectionFirst = state.selectionEnd = 1;
  state.cursorColumn = 2;
  state.cursorRow = 0;
  state.selectedCells = {LadCellRef{2, 0, 1, 0, 0}};
  state.operandEdit.active = 1;
  state.mouseMode = MouseDragging;
  state.workNetwork = 1;
  EXPECT_TRUE(state.IsCursorInDrawnNetwork());
  EXPECT_TRUE(pou.IsOperandEditing());
  state.pinHighlight.active = 1;
  EXPECT_TRUE(state.IsPinHoverActive());

  Pou copy = pou;
  EXPECT_EQ(copy.state, pou.state);
  state.ClearSelection();
  EXPECT_FALSE(pou.HasCellCursor());
  EXPECT_TRUE(state.selectedCells.empty());
  EXPECT_EQ(state.mouseMode, MouseDragging);
  EXPECT_EQ(state.operandEdit.active, 1);
  EXPECT_EQ(copy.state.selectedCells.size(), 1u);
}
