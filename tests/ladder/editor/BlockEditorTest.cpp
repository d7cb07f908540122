// The block editor driven by gestures in document coordinates, as the view drives it: clicks,
// drags, rubber bands, cursor keys, in-place edits with commit and cancel, and the debug markers.
#include "editor/BlockEditor.h"

#include <gtest/gtest.h>

#include <functional>

#include "EditorTest.h"
#include "FakeLiveValues.h"
#include "LadNotation.h"
#include "editor/EditorCommands.h"
#include "model/LocalVariables.h"
#include "model/TextBounds.h"
#include "support/ErrorText.h"

using namespace Tovra;
using varn_test::FormatLad;

namespace {

Network Lad(const std::vector<std::string>& rows, std::vector<std::u16string> comment = {}) {
  Network network;
  network.lad = varn_test::ParseLad(varn_test::FixtureLibrary(), rows);
  network.commentLines = std::move(comment);
  return network;
}

Network Stl(std::vector<StlLine> lines) {
  Network network;
  network.form = FormStl;
  network.stlLines = std::move(lines);
  return network;
}

// MAIN in the LAD view. Network 0 (top 17, body from y 51, height 106) has a comment; network 1
// (top 123, body from y 157, two rows) has none; network 2 (top 283) is empty.
class BlockEditorTest : public varn_test::EditorTest {
 public:
  void SetUp() override {
    EditorTest::SetUp();
    values_ = std::make_unique<varn_test::FakeLiveValues>(project_->managerVar);
    main_->state = varn_test::BlockState(FormLad, false, 0);
    main_->history.ReplaceNetworks({Lad({"NO(I0.0) . . OUT(V0.0)"}, {u"first"}),
                                    Lad({"NO(I0.1) NC(I0.2) OUT(V0.1)", "NO(I0.3)"}), Lad({})});
    editor_ = std::make_unique<BlockEditor>(*main_, *project_, *values_);
  }
  EditorState& S() { return main_->state; }
  void Cursor(int32_t network, int32_t column, int32_t row, std::vector<LadCellRef> cells = {}) {
    editor_->SelectRange(network, network, column, row);
    S().selectedCells = std::move(cells);
  }
  void Click(Point p, bool offline, bool ctrl = false, bool shift = false) {
    editor_->PressMouse(p);
    bool changed = false;
    opened_ = editor_->ReleaseMouse(p, ctrl, shift, offline, changed);
    changed_ = changed;
  }
  std::vector<int32_t> Selection() {
    return {S().selectionFirst, S().selectionEnd, S().cursorColumn, S().cursorRow};
  }

  std::unique_ptr<varn_test::FakeLiveValues> values_;
  std::unique_ptr<BlockEditor> editor_;
  BlockEditor::Opened opened_ = BlockEditor::Opened::None;
  bool changed_ = false;
};

using Opened = BlockEditor::Opened;

}  // namespace

TEST_F(BlockEditorTest, DocumentGeometry) {
  EXPECT_EQ(editor_->NetworkTop(0), 17);
  EXPECT_EQ(editor_->NetworkTop(1), 123);
  EXPECT_EQ(editor_->NetworkTop(2), 283);
  EXPECT_EQ(editor_->NetworksHeight(0, 3), 372);
  EXPECT_EQ(editor_->DocumentHeight(), 389);
  EXPECT_EQ(editor_->NetworksWidth(0, 3), 32 + 748 + 16);
  EXPECT_EQ(editor_->NetworksWidth(1, 1), 0);
  // The cursor far right widens its network and the document.
  Cursor(1, 12, 0);
  EXPECT_EQ(editor_->DocumentWidth(), 32 + 13 * 102 - 68 + 16);
  EXPECT_EQ(editor_->CellCursorRect(), (Rect{32 + 12 * 102, 157, 32 + 12 * 102 + 34, 157 + 54}));
  EXPECT_EQ(editor_->CaretRect(), editor_->CellCursorRect());
  editor_->SelectRange(1, 3, 0, 0);
  EXPECT_EQ(editor_->CaretRect(), (Rect{0, 123, 796, 123 + 160 + 106}));
  editor_->SelectRange(0, 0, -1, -1);
  EXPECT_EQ(editor_->CaretRect(), (Rect{32, 34, 780, 51}));
  S().ClearSelection();
  EXPECT_EQ(editor_->CaretRect(), Rect{});
}

TEST_F(BlockEditorTest, Clicks) {
  struct Case {
    const char* what;
    std::function<void(BlockEditorTest&)> before;
    Point point;
    bool offline, ctrl, shift;
    Opened opened;
    std::vector<int32_t> selection;  // first, end, column, row
    std::vector<LadCellRef> cells;
  };
  auto none = [](BlockEditorTest&) {};
  auto onContact = [](BlockEditorTest& t) { t.Cursor(0, 0, 0, {{0, 0, 1}}); };
  const Case cases[] = {
      {"a contact", none, {82, 78}, true, false, false, Opened::None, {0, 0, 0, 0}, {{0, 0, 1}}},
      {"the operand of the current network opens its editor", onContact, {82, 59}, true, false, false,
       Opened::Operand, {0, 0, 0, 0}, {{0, 0, 1}}},
      {"online the same click only selects", onContact, {82, 59}, false, false, false, Opened::None, {0, 0, 0, 0},
       {{0, 0, 1}}},
      {"a comment opens its editor", none, {100, 40}, true, false, false, Opened::Comment, {0, 0, -1, -1}, {}},
      {"online a comment click selects nothing", onContact, {100, 40}, false, false, false, Opened::None,
       {-1, -1, -1, -1}, {}},
      {"the margin right of the break-point column", none, {20, 78}, true, false, false, Opened::None,
       {0, 1, -1, -1}, {}},
      {"the header row", none, {100, 20}, true, false, false, Opened::None, {0, 1, -1, -1}, {}},
      {"the right strip", none, {790, 78}, true, false, false, Opened::None, {0, 1, -1, -1}, {}},
      {"right of the strip", none, {796, 78}, true, false, false, Opened::None, {-1, -1, -1, -1}, {}},
      {"the block header", none, {100, 5}, true, false, false, Opened::None, {-1, -1, -1, -1}, {}},
      {"below the last network", none, {100, 400}, true, false, false, Opened::None, {-1, -1, -1, -1}, {}},
      {"Ctrl adds an element", onContact, {32 + 3 * 102 + 50, 78}, true, true, false, Opened::None, {0, 0, 3, 0},
       {{0, 0, 1}, {3, 0, 1}}},
      {"Ctrl on a selected element takes it out", [](BlockEditorTest& t) { t.Cursor(0, 3, 0, {{0, 0, 1}, {3, 0, 1}}); },
       {82, 78}, true, true, false, Opened::None, {0, 0, 0, 0}, {{3, 0, 1}}},
      {"Ctrl in another network starts afresh", onContact, {82, 157 + 27}, true, true, false, Opened::None,
       {1, 1, 0, 0}, {{0, 0, 1}}},
      {"Shift extends a range", [](BlockEditorTest& t) { t.editor_->SelectRange(0, 1, 0, 0); }, {100, 290}, true,
       false, true, Opened::None, {0, 3, -1, -1}, {}},
      {"Shift from a cell cursor", onContact, {82, 157 + 27}, true, false, true, Opened::None, {0, 2, -1, -1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.before(*this);
    Click(c.point, c.offline, c.ctrl, c.shift);
    EXPECT_EQ(opened_, c.opened);
    EXPECT_EQ(Selection(), c.selection);
    EXPECT_EQ(S().selectedCells, c.cells);
    EXPECT_EQ(S().mouseMode, MouseIdle);
    EXPECT_FALSE(changed_);
    EXPECT_EQ(main_->history.steps.size(), 0u);
  }
  // The operand editor shows the operand where it is drawn, in document coordinates.
  onContact(*this);
  Click({82, 59}, true);
  Rect rect;
  Point caret;
  std::u16string text, description;
  ASSERT_TRUE(editor_->GetOperandEdit(rect, caret, text, description));
  EXPECT_EQ(rect, (Rect{33, 53, 133, 67}));
  EXPECT_EQ(caret, (Point{82, 59}));
  EXPECT_EQ(text, u"I0.0");
  // The comment editor covers the comment area with the network's lines.
  Click({100, 40}, true);
  EXPECT_EQ(S().commentEdit.rect, (Rect{32, 34, 780, 51}));
  EXPECT_EQ(S().commentEdit.lines, std::vector<std::u16string>{u"first"});
}

TEST_F(BlockEditorTest, DragAndBand) {
  // A drag of the selected contact by one cell moves it, offline.
  Cursor(0, 0, 0, {{0, 0, 1}});
  editor_->PressMouse({82, 78});
  EXPECT_EQ(S().mouseMode, MousePressedOnSelection);
  editor_->MoveMouse({82 + 102, 80});
  EXPECT_EQ(S().mouseMode, MouseDragging);
  EXPECT_EQ(S().band, (Rect{82, 78, 184, 80}));
  bool changed = false;
  editor_->ReleaseMouse({82 + 102, 80}, false, false, true, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(FormatLad(main_->history.networks[0].lad), (std::vector<std::string>{". NO(I0.0) . OUT(V0.0)"}));
  EXPECT_EQ(S().selectedCells, (std::vector<LadCellRef>{{1, 0, 1}}));

  // Online a drag moves nothing.
  editor_->PressMouse({82 + 102, 78});
  editor_->MoveMouse({82 + 204, 78});
  editor_->ReleaseMouse({82 + 204, 78}, false, false, false, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(main_->history.position, 1);

  // A band inside one network selects the cells it touches; the cursor goes to its top-left.
  S().ClearSelection();
  editor_->PressMouse({632, 111});
  editor_->MoveMouse({52, 71});
  EXPECT_EQ(S().mouseMode, MouseBand);
  EXPECT_EQ(Selection(), (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(S().selectedCells, (std::vector<LadCellRef>{{1, 0, 1}, {3, 0, 1}}));
  // Over two networks it selects both whole.
  editor_->MoveMouse({640, 200});
  EXPECT_EQ(Selection(), (std::vector<int32_t>{0, 2, -1, -1}));
  editor_->ReleaseMouse({640, 200}, false, false, true, changed);
  EXPECT_EQ(S().mouseMode, MouseIdle);
  EXPECT_EQ(Selection(), (std::vector<int32_t>{0, 2, -1, -1}));
}

TEST_F(BlockEditorTest, CursorKeys) {
  // Up from the top row opens the network's comment with the caret at its bottom-left.
  Cursor(1, 2, 0);
  EXPECT_TRUE(editor_->MoveCursorUp());
  EXPECT_EQ(Selection(), (std::vector<int32_t>{1, 1, 2, -1}));
  EXPECT_TRUE(main_->IsCommentEditing());
  EXPECT_EQ(S().commentEdit.caret, (Point{33, 156}));
  // Up again: the last row of the network above, column kept.
  EXPECT_TRUE(editor_->MoveCursorUp());
  EXPECT_EQ(Selection(), (std::vector<int32_t>{0, 0, 2, 1}));
  // Up and up to the first network's caret, then nothing above.
  EXPECT_TRUE(editor_->MoveCursorUp());
  EXPECT_TRUE(editor_->MoveCursorUp());
  EXPECT_EQ(Selection(), (std::vector<int32_t>{0, 0, 2, -1}));
  EXPECT_FALSE(editor_->MoveCursorUp());
  // Down: the first row, then the rows shown, then the next network's comment.
  EXPECT_TRUE(editor_->MoveCursorDown());
  EXPECT_EQ(Selection(), (std::vector<int32_t>{0, 0, 2, 0}));
  EXPECT_TRUE(editor_->MoveCursorDown());
  EXPECT_TRUE(editor_->MoveCursorDown());
  EXPECT_EQ(Selection(), (std::vector<int32_t>{1, 1, 2, -1}));
  EXPECT_EQ(S().commentEdit.caret, (Point{33, 141}));
  // From the last row of the last network nothing moves.
  Cursor(2, 0, 1);
  EXPECT_FALSE(editor_->MoveCursorDown());
  EXPECT_EQ(Selection(), (std::vector<int32_t>{2, 2, 0, 1}));
  // Left stops at column 0; right has no end.
  Cursor(0, 0, 0);
  EXPECT_FALSE(editor_->MoveCursorLeft());
  Cursor(0, 30, 0);
  EXPECT_TRUE(editor_->MoveCursorRight());
  EXPECT_EQ(S().cursorColumn, 31);
  EXPECT_TRUE(editor_->MoveCursorLeft());
  EXPECT_EQ(S().cursorColumn, 30);
  // A range collapses to a caret on its first network first.
  editor_->SelectRange(1, 3, 0, 0);
  EXPECT_TRUE(editor_->MoveCursorRight());
  EXPECT_EQ(Selection(), (std::vector<int32_t>{1, 1, -1, -1}));
  // Moving onto an element selects it.
  Cursor(1, 0, 0);
  EXPECT_TRUE(editor_->MoveCursorRight());
  EXPECT_EQ(S().selectedCells, (std::vector<LadCellRef>{{1, 0, 1}}));
}

TEST_F(BlockEditorTest, KeysThatEdit) {
  bool changed = false;
  Cursor(2, 0, 0);
  EXPECT_TRUE(editor_->ArrowKey(BlockEditor::Arrow::Right, true, true, changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(FormatLad(main_->history.networks[2].lad), (std::vector<std::string>{"-"}));
  EXPECT_TRUE(editor_->ArrowKey(BlockEditor::Arrow::Right, true, false, changed));
  EXPECT_FALSE(changed);  // online nothing is drawn
  // Backspace erases what lies in the right half of the cell to the left.
  EXPECT_TRUE(editor_->MoveCursorLeft());
  EXPECT_TRUE(editor_->Backspace(true));
  EXPECT_EQ(S().cursorColumn, 0);
  EXPECT_TRUE(main_->history.networks[2].lad.elements.empty());
  // Delete on a range deletes the networks; on a cursor the selected cells.
  Cursor(0, 0, 0, {{0, 0, 1}});
  EXPECT_TRUE(editor_->DeleteKey(true));
  EXPECT_EQ(FormatLad(main_->history.networks[0].lad), (std::vector<std::string>{". . . OUT(V0.0)"}));
  editor_->SelectRange(1, 3, 0, 0);
  EXPECT_FALSE(editor_->DeleteKey(false));
  EXPECT_TRUE(editor_->DeleteKey(true));
  EXPECT_EQ(main_->NetworkCount(), 1);
}

TEST_F(BlockEditorTest, InPlaceEditsCommitAndCancel) {
  // Comment: a change is one undo step; the same lines, or a cancel, record nothing.
  editor_->BeginCommentEdit({100, 40});
  EXPECT_FALSE(editor_->CommitCommentEdit({u"first"}));
  EXPECT_TRUE(editor_->CommitCommentEdit({u"first", u"second"}));
  editor_->EndCommentEdit();
  EXPECT_EQ(main_->history.networks[0].commentLines, (std::vector<std::u16string>{u"first", u"second"}));
  EXPECT_EQ(main_->history.position, 1);
  EXPECT_FALSE(main_->IsCommentEditing());
  EXPECT_FALSE(editor_->CommitCommentEdit({u"late"}));
  // Operand: normalised and stored as one step.
  Cursor(0, 0, 0, {{0, 0, 1}});
  editor_->BeginOperandEditAt({82, 59 + 13});  // the comment grew by a line
  ASSERT_TRUE(main_->IsOperandEditing());
  EXPECT_TRUE(editor_->CommitOperandEdit(u"i0.5"));
  EXPECT_EQ(main_->history.networks[0].lad.elements[0].operandsId[0].text, u"I0.5");
  EXPECT_FALSE(editor_->CommitOperandEdit(u"I0.5"));
  EXPECT_EQ(main_->history.position, 2);
  // In the STL view the operand editor stores nothing.
  S().viewForm = FormStl;
  EXPECT_FALSE(editor_->CommitOperandEdit(u"I0.6"));
}

// A text is bounded in the form the block keeps it, called with or without the editors: a
// comment or an operand committed, an instruction added from text, an operand replaced, a
// network pasted and the whole program shown with symbols are refused with nothing changed where
// the kept text would be beyond its bound, also where only its form makes it so (a local shown as
// "#" and its name of 131,068 bytes).
TEST_F(BlockEditorTest, TextsAreBoundedInTheFormTheBlockKeeps) {
  const std::u16string name(LongestNameBytes, u'n');
  ASSERT_TRUE(SetLocalRowName(0, 0, name));
  SetLocalRowType(0, 0, 0);
  ASSERT_EQ(main_->locals[0].address, u"L0.0");
  const std::u16string local = u"the operand \"#" + std::u16string(31, u'n') +
                               u"...\" has 131069 bytes, more than the 131068 bytes a project file keeps of an operand";
  const std::u16string tooLong(LongestNameBytes + 1, u'X');
  const std::u16string operand = u"the operand \"" + std::u16string(32, u'X') +
                                 u"...\" has 131069 bytes, more than the 131068 bytes a project file keeps of an operand";
  const std::u16string notMade = u"Text Too Long\r\n  The change was not made\r\n  ";
  const std::u16string atContact = u"network 0, element at column 1, row 1: ";
  struct Case {
    const char* what;
    bool symbolic;
    std::function<void()> edit;
    std::u16string refusal;
  };
  auto typeLocal = [&] {
    Cursor(0, 0, 0, {{0, 0, 1}});
    editor_->BeginOperandEditAt({82, 59});
    editor_->CommitOperandEdit(u"L0.0");
  };
  const Case cases[] = {
      {"a comment", false,
       [&] {
         editor_->BeginCommentEdit({100, 40});
         editor_->CommitCommentEdit({u"first", std::u16string(LongestCommentBytes - 6, u'c')});
       },
       notMade + u"network 0, comment: the comment \"first\" has 1048577 bytes, more than the 1048576 bytes a project file "
                 u"keeps of a comment"},
      {"an operand", false,
       [&] {
         Cursor(0, 0, 0, {{0, 0, 1}});
         editor_->BeginOperandEditAt({82, 59});
         editor_->CommitOperandEdit(tooLong);
       },
       notMade + atContact + operand},
      {"an operand shown as a local", true, typeLocal, notMade + atContact + local},
      // An element the library does not know (a contact named "LD", without pins), whose operand
      // is kept as typed: in the form every operand of a block shown with symbols takes.
      {"an operand of an unknown element shown as a local", true, typeLocal, notMade + atContact + local},
      {"an instruction from text", false,
       [&] {
         Cursor(2, 0, 0);
         InsertElementFromText(*main_, u"LAD_NC " + tooLong);
       },
       notMade + u"network 2, element at column 1, row 1: " + operand},
      {"an instruction from text shown with a local", true,
       [&] {
         Cursor(2, 0, 0);
         InsertElementFromText(*main_, u"LAD_NC L0.0");
       },
       notMade + u"network 2, element at column 1, row 1: " + local},
      {"a replacement", false, [&] { main_->ReplaceAt({3, 0, 0, 0, 0, 0, -1, -1}, u"I0.0", tooLong); },
       notMade + u"the operand \"" + std::u16string(32, u'X') +
           u"...\" has 131069 bytes, more than the 131068 bytes a project file keeps of an operand"},
      {"a network pasted into a block shown with symbols", true,
       [&] {
         editor_->SelectRange(0, 1, -1, -1);
         main_->PasteNetworks({Stl({{u"LD", 0, {u"L0.0"}, {}}, {u"=", 0, {u"V0.0"}, {}}})});
       },
       u"Text Too Long\r\n  Nothing was pasted\r\n  clipboard, network 0, element at column 1, row 1: " + local},
      {"the program shown with symbols", false,
       [&] {
         main_->history.networks[1].lad.elements[0].operandsId[0].text = u"L0.0";
         project_->programBlocks.ShowSymbols();
       },
       notMade + u"block \"MAIN (INT0)\", network 1, element at column 1, row 1: " + local},
      // The operand only in a network that a redo brings back: that too is shown with symbols.
      {"the program shown with symbols, a redo bringing the local back", false,
       [&] {
         Cursor(0, 0, 0, {{0, 0, 1}});
         editor_->BeginOperandEditAt({82, 59});
         if (!editor_->CommitOperandEdit(u"L0.0") || !main_->Undo()) throw ExceptionLogicError();
         project_->programBlocks.ShowSymbols();
       },
       notMade + u"block \"MAIN (INT0)\", a network an undo or redo brings back, element at column 1, row 1: " + local},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ASSERT_TRUE(SetLocalRowName(0, 0, name));
    SetLocalRowType(0, 0, 0);
    S().symbolic = c.symbolic ? 1 : 0;
    if (std::string(c.what).find("unknown element") != std::string::npos) {
      LadElement& contact = main_->history.networks[0].lad.elements[0];
      ASSERT_EQ(contact.name, u"NO");
      contact.name = u"LD";
      contact.powerIn.clear();
      contact.powerOut.clear();
    }
    const std::vector<Network> before = main_->history.networks;
    EXPECT_EQ(varn_test::ErrorText(c.edit), c.refusal);
    if (std::string(c.what) != "the program shown with symbols") {
      EXPECT_EQ(main_->history.networks, before);
    } else {
      EXPECT_EQ(main_->history.networks[1].lad.elements[0].operandsId[0].text, u"L0.0");
      EXPECT_EQ(S().symbolic, 0);
    }
    EXPECT_EQ(main_->history.position, 0);
    EXPECT_EQ(main_->state.symbolic, c.symbolic ? 1 : 0);
  }
}

TEST_F(BlockEditorTest, StlTextEditKeepsEveryComment) {
  S().viewForm = FormStl;
  main_->history.ReplaceNetworks({Stl({{u"LD", 0, {u"I0.0"}, {u"why", u"and why not"}}, {u"=", 0, {u"V0.0"}, {}}}),
                                  Lad({"NO(I0.0)"}), Stl({})});
  // The click lands on the first network's body (top 17, comment 17, lines from y 53).
  Click({100, 56}, true);
  ASSERT_EQ(opened_, Opened::StlText);
  const std::vector<std::u16string> shown = S().stlEdit.lines;
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"LD  I0.0  //why", u"//and why not", u"=  V0.0"}));
  // Left as it was shown: nothing is recorded.
  EXPECT_FALSE(editor_->CommitStlTextEdit(shown));
  EXPECT_EQ(main_->history.position, 0);
  // Edited: the lines are parsed again and every comment is still there.
  std::vector<std::u16string> edited = shown;
  edited.push_back(u"= V0.1");
  EXPECT_TRUE(editor_->CommitStlTextEdit(edited));
  std::vector<std::u16string> comments;
  for (const StlLine& line : main_->history.networks[0].stlLines)
    comments.insert(comments.end(), line.comment.begin(), line.comment.end());
  EXPECT_EQ(comments, (std::vector<std::u16string>{u"why", u"and why not"}));
  EXPECT_EQ(main_->history.networks[0].stlLines.back().operands, std::vector<std::u16string>{u"V0.1"});
  editor_->EndStlTextEdit();

  // Down from a caret opens the STL editor only on a network whose text it can store.
  editor_->SelectRange(1, 1, -1, -1);
  EXPECT_TRUE(editor_->MoveCursorDown());
  EXPECT_EQ(Selection(), (std::vector<int32_t>{1, 1, 0, 0}));
  EXPECT_FALSE(S().stlEdit.active);
  editor_->SelectRange(2, 2, -1, -1);
  EXPECT_TRUE(editor_->MoveCursorDown());
  EXPECT_TRUE(main_->IsStlTextEditing());
  editor_->EndStlTextEdit();
  // Up from the caret of network 2 lands on the ladder network 1: no editor either.
  editor_->SelectRange(2, 2, -1, -1);
  EXPECT_TRUE(editor_->MoveCursorUp());
  EXPECT_EQ(S().selectionFirst, 1);
  EXPECT_FALSE(S().stlEdit.active);
}

TEST_F(BlockEditorTest, BreakPoints) {
  S().viewForm = FormStl;
  main_->history.ReplaceNetworks({Stl({{u"LD", 0, {u"I0.0"}, {}}, {u"=", 0, {u"V0.0"}, {}}}), Stl({})});
  // Network 0: top 17, comment 17, two lines: line 1 at y 53..65, line 2 at 66..78; network 1 from 81.
  values_->breakPointsFresh = false;
  Click({5, 53}, true);
  EXPECT_TRUE(values_->written.empty());
  EXPECT_EQ(Selection(), (std::vector<int32_t>{-1, -1, -1, -1}));

  values_->breakPointsFresh = true;
  Click({5, 53}, true);
  ASSERT_EQ(values_->written.size(), 1u);
  EXPECT_EQ(values_->written[0].BreakBlockId, 0);
  EXPECT_EQ(values_->written[0].BreakNetwork, 1);
  EXPECT_EQ(values_->written[0].BreakStep, 0);
  // The PLC now holds it: a second click clears it.
  values_->breakPoints.BreakBlockId = 0;
  values_->breakPoints.BreakNetwork = 1;
  values_->breakPoints.BreakStep = 0;
  Click({5, 53}, true);
  ASSERT_EQ(values_->written.size(), 2u);
  EXPECT_EQ(values_->written[1].BreakBlockId, 0);
  EXPECT_EQ(values_->written[1].BreakNetwork, -1);
  EXPECT_EQ(values_->written[1].BreakStep, -1);
  // The header row of the second network is the place after the first network's last line.
  Click({5, 84}, true);
  ASSERT_EQ(values_->written.size(), 3u);
  EXPECT_EQ(values_->written[2].BreakNetwork, 1);
  EXPECT_EQ(values_->written[2].BreakStep, 2);
}

TEST_F(BlockEditorTest, DebugMarkers) {
  struct Case {
    int32_t viewForm;
    int32_t block, n, l;
    int32_t network, line;
  };
  const Case cases[] = {
      {FormStl, 0, 1, 0, 0, 1}, {FormStl, 0, 1, 2, 1, 0},  {FormStl, 0, 1, 3, -1, -1},
      {FormStl, 0, 0, 0, 0, 0}, {FormStl, 0, 0, 1, -1, -1}, {FormStl, 0, 5, 0, 5, 0},
      {FormStl, 7, 1, 0, -1, -1}, {FormLad, 0, 1, 3, 0, 3},  {FormLad, 0, 0, 5, -1, 0},
  };
  main_->history.ReplaceNetworks({Stl({{u"LD", 0, {u"I0.0"}, {}}, {u"=", 0, {u"V0.0"}, {}}}), Stl({})});
  values_->breakPointsFresh = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + "," + std::to_string(c.l));
    S().viewForm = c.viewForm;
    values_->breakPoints = BreakPointState();
    values_->breakPoints.BreakBlockId = values_->breakPoints.StopBlockId = c.block;
    values_->breakPoints.BreakNetwork = values_->breakPoints.StopNetwork = c.n;
    values_->breakPoints.BreakStep = values_->breakPoints.StopStep = c.l;
    editor_->RefreshDebugMarkers();
    EXPECT_EQ(S().breakNetwork, c.network);
    EXPECT_EQ(S().breakLine, c.line);
    EXPECT_EQ(S().stepNetwork, c.network);
    EXPECT_EQ(S().stepLine, c.line);
  }
  values_->breakPointsFresh = false;
  editor_->RefreshDebugMarkers();
  EXPECT_EQ(S().breakNetwork, -1);
  EXPECT_EQ(S().stepLine, -1);
}
