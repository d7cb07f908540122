// Ladder elements from typed text and from library entries, printed back as text.
#include "editor/LadElementText.h"

#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "ModelTest.h"
#include "LadDescribe.h"
#include "env/AccessKey.h"
#include "env/Constant.h"
#include "env/Exceptions.h"
#include "env/OperandResolve.h"
#include "model/LocalVariables.h"
#include "model/SymbolTables.h"

using namespace Tovra;
using varn_test::BlockState;
using varn_test::N;
using varn_test::W;

namespace {

// The block number of subroutine 0, used by the operand case that edits inside the subroutine.
constexpr int32_t kSbr0 = int32_t(SubroutineNumberBase);

// FIX-STD with the global symbol Start = I0.0 and subroutine 0 renamed Fill.
class LadElementTextTest : public varn_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // Each test works on a freshly pushed project, so the symbol and the rename below exist only
    // for it.
    project_ = &varn_test::PushNewProject();
    // Row 0 of symbol table 0 gets the name Start and the address I0.0; a symbolic block shows
    // I0.0 as Start and reads Start back as I0.0.
    project_->symbolTables.SetRowName(0, 0, u"Start");
    project_->symbolTables.SetRowAddress(0, 0, u"I0.0");
    // Renaming succeeds or the test stops, since the Fill cases depend on it.
    ASSERT_TRUE(project_->programBlocks.subroutineTable.SetSymbol(u"Fill", SubroutineNumberBase));
  }
  Project* project_ = nullptr;
};

// Name, number, kind, operands and comment of an element in one line.
std::string Summary(const LadElement& e) {
  // Describe prints the name, the operands in brackets and the column,row. The number is added
  // only when it is nonzero, the kind always, and one //-prefixed part for each comment line.
  std::string out = varn_test::Describe(LadDiagram({e}));
  if (e.number) out += " #" + std::to_string(e.number);
  out += " k" + std::to_string(e.kind);
  for (const auto& c : e.comment) out += " //" + N(c);
  return out;
}

}  // namespace

TEST_F(LadElementTextTest, ParseText) {
  struct Case {
    std::u16string text;
    bool symbolic;
    bool parsed;
    std::string element;
  };
  const Case cases[] = {
      {u"LAD_NO I0.0", false, true, "NO(I0.0)0,0 k2"},
      {u"LAD_NO", false, true, "NO(??\?)0,0 k2"},
      {u"LAD_NO I0.0 I0.1", false, true, "NO(I0.0)0,0 k2"},
      {u"  LAD_NO,, I0.0", false, true, "NO(I0.0)0,0 k2"},
      {u"LAD_NO, I0.0", false, true, "NO(I0.0)0,0 k2"},
      {u"LAD_NO I0.0 //why not", false, true, "NO(I0.0)0,0 k2 //why not"},
      {u"LAD_NO#3 I0.0", false, true, "NO(I0.0)0,0 #3 k2"},
      {u"LAD_NO Start", false, true, "NO(I0.0)0,0 k2"},
      {u"LAD_NO Start", true, true, "NO(Start)0,0 k2"},
      {u"LAD_NO I0.0", true, true, "NO(Start)0,0 k2"},
      {u"LAD_MOVW 16#ff vw0", false, true, "MOV_W(16#00FF,VW0)0,0 k4"},
      {u"LAD_MOVW 255 VW0", false, true, "MOV_W(255,VW0)0,0 k4"},
      {u"LAD_NO I00.0", false, true, "NO(I0.0)0,0 k2"},
      {u"LAD_ADDI VW0", false, true, "ADD_I(VW0,???,??\?)0,0 k4"},
      {u"Fill", false, true, "SBR_0()0,0 k4"},
      {u"Fill", true, true, "Fill()0,0 k4"},
      {u"SBR0", false, true, "SBR_0()0,0 k4"},
      {u"//only a comment", false, false, ""},
      {u"lad_no I0.0", false, false, ""},
      {u"", false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(N(c.text));
    LadElement element;
    // The sentinel name shows that a refused parse writes nothing into the element.
    element.name = u"untouched";
    EXPECT_EQ(ParseElementText(c.text, element, BlockState(FormLad, c.symbolic)), c.parsed);
    if (c.parsed) {
      EXPECT_EQ(Summary(element), c.element);
      // Every parsed element is a cell, never a link.
      EXPECT_EQ(element.isCell, 1);
    } else {
      EXPECT_EQ(element.name, u"untouched");
    }
  }
}

TEST_F(LadElementTextTest, PowerPinsAndOperandNamesComeFromTheEntry) {
  LadElement element;
  ASSERT_TRUE(ParseElementText(u"LAD_TON T0, 100", element, BlockState(FormLad)));
  const FunLadUnit* unit = FindElementDefinition(element);
  ASSERT_NE(unit, nullptr);
  // Power inputs come from the entry, one for each of its PowerIn texts, with ids numbered from 0
  // in order.
  ASSERT_EQ(element.powerIn.size(), unit->PowerIn.size());
  for (size_t i = 0; i < unit->PowerIn.size(); ++i) {
    EXPECT_EQ(element.powerIn[i].id, int32_t(i));
    EXPECT_EQ(element.powerIn[i].text, unit->PowerIn[i]);
  }
  // The first operand sits in the id list when the element has one and in the input list
  // otherwise, and is compared with the matching list of the entry.
  const auto& pins = element.operandsId.empty() ? element.operandsIn : element.operandsId;
  ASSERT_FALSE(pins.empty());
  EXPECT_EQ(pins[0].index, 0);
  EXPECT_EQ(pins[0].name, (element.operandsId.empty() ? unit->OperandIn : unit->OperandId)[0].Name);
}

TEST_F(LadElementTextTest, FromLibraryIndex) {
  const int32_t count = int32_t(project_->managerFun.LadUnits.size());
  LadElement element;
  // Both ends out of range are refused: −1 and the count itself.
  EXPECT_FALSE(BuildElementFromLibrary(-1, element, BlockState(FormLad)));
  EXPECT_FALSE(BuildElementFromLibrary(count, element, BlockState(FormLad)));
  ASSERT_TRUE(BuildElementFromLibrary(0, element, BlockState(FormLad)));
  EXPECT_EQ(Summary(element), "NO(??\?)0,0 k2");
  // The subroutine entries come after the library's own; a symbolic block shows the current name.
  int32_t sbr = -1;
  // The assignment keeps the last index whose keyword is SBR_0.
  for (int32_t i = 0; i < count; ++i)
    if (project_->managerFun.LadUnits[size_t(i)].Keyword == u"SBR_0") sbr = i;
  ASSERT_GE(sbr, 0);
  // A symbolic block names the subroutine by its current symbol, Fill, set in SetUp.
  ASSERT_TRUE(BuildElementFromLibrary(sbr, element, BlockState(FormLad, true)));
  EXPECT_EQ(element.name, u"Fill");
}

TEST_F(LadElementTextTest, ElementToText) {
  struct Case {
    std::u16string typed;
    bool symbolic;
    std::u16string text;
  };
  // The printed form is the keyword with any #number, then two spaces, then the operands joined by
  // ", ". A comment follows directly after //, and a non-symbolic block prints the subroutine as
  // SBR0.
  const Case cases[] = {
      {u"LAD_NO#3 I0.0", false, u"LAD_NO#3  I0.0"},
      {u"LAD_MOVW 16#1, vw2 //copy", false, u"LAD_MOVW  16#0001, VW2//copy"},
      {u"LAD_NO Start", true, u"LAD_NO  Start"},
      {u"Fill", false, u"SBR0"},
      {u"Fill", true, u"Fill"},
      {u"LAD_NOT", false, u"LAD_NOT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(N(c.typed));
    const EditorState state = BlockState(FormLad, c.symbolic);
    LadElement element;
    ASSERT_TRUE(ParseElementText(c.typed, element, state));
    std::u16string text;
    ASSERT_TRUE(ElementToText(element, state, text));
    EXPECT_EQ(text, c.text);
    LadElement again;
    // Parsing the printed text again must give an equal element, so printing loses nothing that
    // parsing keeps.
    ASSERT_TRUE(ParseElementText(text, again, state));
    EXPECT_EQ(again, element);
  }
  // An element whose name matches no entry cannot be printed; the call returns false and leaves
  // the output text as it was.
  LadElement unknown;
  unknown.kind = LadKindContact;
  unknown.isCell = 1;
  unknown.name = u"NOPE";
  std::u16string text = u"kept";
  EXPECT_FALSE(ElementToText(unknown, BlockState(FormLad), text));
  EXPECT_EQ(text, u"kept");
}

TEST_F(LadElementTextTest, OperandEditedInPlace) {
  // The contact stands at column 0, the box at column 2, and the stranger, a renamed copy with no
  // library entry, at column 5.
  LadElement contact, box;
  ASSERT_TRUE(ParseElementText(u"LAD_NO I0.0", contact, BlockState(FormLad)));
  ASSERT_TRUE(ParseElementText(u"LAD_MOVW 1 VW0", box, BlockState(FormLad)));
  ASSERT_EQ(contact.operandsId.size(), 1u);  // a contact's bit is its id operand
  box.column = 2;
  LadElement stranger = contact;
  stranger.name = u"NOPE";
  stranger.column = 5;
  // L0.0 is a local variable of MAIN and another of the subroutine.
  ASSERT_TRUE(SetLocalRowName(0, 0, u"temp"));
  ASSERT_TRUE(SetLocalRowName(SubroutineNumberBase, 0, u"speed"));
  struct Case {
    const char* what;
    // The column picks the element; the id, in and out fields give the operand index in that list,
    // with −1 meaning not that list.
    int32_t column, id, in, out;
    std::u16string text;
    bool symbolic;
    bool stored;
    std::string diagram;
    int32_t block = 0;  // the block the diagram is in
  };
  // Stored operands are canonical (i0.1 becomes I0.1, 16#2 becomes 16#0002) or symbolic (I0.0
  // becomes Start), except on the stranger, which keeps the text as typed. Refusals cover an id
  // index past the list, an input on a contact that has none, and an empty column.
  const Case cases[] = {
      {"contact bit, canonical", 0, 0, -1, -1, u"i0.1", false, true, "NO(I0.1)0,0 MOV_W(1,VW0)2,0 NOPE(I0.0)5,0"},
      {"box input as a constant", 2, -1, 0, -1, u"16#2", false, true, "NO(I0.0)0,0 MOV_W(16#0002,VW0)2,0 NOPE(I0.0)5,0"},
      {"box output, symbolic", 2, -1, -1, 0, u"I0.0", true, true, "NO(I0.0)0,0 MOV_W(1,Start)2,0 NOPE(I0.0)5,0"},
      {"an element without entry takes the text as typed", 5, 0, -1, -1, u"i0.1", false, true,
       "NO(I0.0)0,0 MOV_W(1,VW0)2,0 NOPE(i0.1)5,0"},
      // In a block shown with symbols, in the form every operand there takes: a local's address by
      // the name its own block gives it.
      {"an element without entry, symbolic, in a subroutine", 5, 0, -1, -1, u"L0.0", true, true,
       "NO(I0.0)0,0 MOV_W(1,VW0)2,0 NOPE(#speed)5,0", kSbr0},
      {"no such operand", 0, 1, -1, -1, u"I0.1", false, false, ""},
      {"no input operands", 0, -1, 0, -1, u"I0.1", false, false, ""},
      {"no element there", 1, -1, 0, -1, u"I0.1", false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh diagram for each case, so a stored operand never carries over to the next one.
    LadDiagram diagram({contact, box, stranger});
    const LadDiagram before = diagram;
    EditorState state = BlockState(FormLad, c.symbolic, c.block);
    // Only the column and the operand indices vary; the other fields of the edit target are the
    // same in every case.
    state.operandEdit = {1, c.column, 0, c.id, c.in, c.out, {}, {}, {}, {}};
    EXPECT_EQ(SetElementOperand(diagram, state, c.text), c.stored);
    if (c.stored) EXPECT_EQ(varn_test::Describe(diagram), c.diagram);
    else EXPECT_EQ(diagram, before);
  }
  LadDiagram diagram({contact});
  EditorState state = BlockState(FormLad);
  // With the id, in and out fields all −1, no list is named at all, which throws a logic error
  // instead of returning false.
  state.operandEdit = {1, 0, 0, -1, -1, -1, {}, {}, {}, {}};
  EXPECT_THROW(SetElementOperand(diagram, state, u"I0.1"), ExceptionLogicError);
}

// Every LAD entry of both shipped types gives an element from its library index and from the
// text it prints as, and both are the same element.
TEST(LadElementTextShipped, EveryEntryFromTextAndIndex) {
  for (const char* type : {"ZR50-TLMQV81", "ZR32-KPTN40"}) {
    SCOPED_TRACE(type);
    Project& project = varn_test::PushShippedProject(type);
    const EditorState state = BlockState(FormLad);
    int printed = 0;
    for (size_t u = 0; u < project.managerFun.LadUnits.size(); ++u) {
      const FunLadUnit& unit = project.managerFun.LadUnits[u];
      SCOPED_TRACE(N(unit.Name + u" " + unit.Keyword));
      LadElement fromIndex;
      ASSERT_TRUE(BuildElementFromLibrary(int32_t(u), fromIndex, state));
      EXPECT_EQ(fromIndex.kind, unit.Look);
      // Operands that the keys allow, typed after the entry's name.
      std::u16string typed = unit.Name;
      bool first = true;
      for (const auto* list : {&unit.OperandId, &unit.OperandIn, &unit.OperandOut})
        for (const FunOperand& definition : *list) {
          std::vector<AccessForm> forms;
          std::u16string operand = u"1";
          // The operand is the range text of the first access form the definition's capacity
          // allows, or 1 when no form is found.
          if (CollectAccessKeyForms(definition.Capacity, project.managerVar, forms) && !forms.empty())
            operand = GetAccessRangeText(*forms.front().RegionRef, *forms.front().AccessRef).first;
          // A string operand is quoted and contains a comma, so parsing must keep a quoted comma
          // inside one operand.
          if (definition.Const == DataTypeString) operand = u"\"x, y\"";
          typed += (first ? u" " : u", ") + operand;
          first = false;
        }
      LadElement fromText;
      ASSERT_TRUE(ParseElementText(typed, fromText, state));
      // Text and index must agree on the kind, the name and both power pin lists.
      EXPECT_EQ(fromText.kind, fromIndex.kind);
      EXPECT_EQ(fromText.name, fromIndex.name);
      EXPECT_EQ(fromText.powerIn, fromIndex.powerIn);
      EXPECT_EQ(fromText.powerOut, fromIndex.powerOut);
      std::u16string text;
      if (!ElementToText(fromText, state, text)) continue;  // entries that share one shape
      ++printed;
      LadElement again;
      ASSERT_TRUE(ParseElementText(text, again, state));
      EXPECT_EQ(again, fromText) << N(text);
    }
    // More than 100 entries must survive the print round trip for each type, so the skip above
    // cannot pass the test by skipping nearly all of them.
    EXPECT_GT(printed, 100);
  }
}
