// The typed element line of the input dialogs: tokens and normal form, the element kind a line
// stands for, and its check against the libraries of both shipped PLC types.
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "editor/LadElementText.h"
#include "env/AccessKey.h"
#include "env/Constant.h"
#include "env/OperandResolve.h"
#include "views/EditorClipboard.h"
#include "env/ManagerFun.h"
#include "model/Project.h"
#include "views/InstructionLine.h"

using namespace Tovra;
using varn_test::N;
using varn_test::W;

namespace {

constexpr const char* kStd = "ZR50-TLMQV81";
constexpr const char* kFx = "ZR32-KPTN40";

struct ClassifyCase {
  const char* type;
  const char* line;
  int32_t kind;
  const char* editText;
};

TEST(InstructionLine, ClassifiesAndNormalises) {
  const ClassifyCase cases[] = {
      // Separators: TAB, blank and comma in any mix and run; none leading or trailing survives.
      {kStd, "LAD_MOVW VW0 VW2", ElementBox, "LAD_MOVW  VW0, VW2"},
      {kStd, " ,\tLAD_MOVW,, VW0 ,VW2 ,\t", ElementBox, "LAD_MOVW  VW0, VW2"},
      {kStd, "LAD_LD,,I0.0", ElementBox, "LAD_LD  I0.0"},
      {kStd, "END", ElementBox, "END"},
      {kStd, "", ElementBox, ""},
      {kStd, " ,\t, ", ElementBox, ""},
      // A string constant is one token, its blanks and commas kept.
      {kStd, "X \"a, b\"  Y", ElementBox, "X  \"a, b\", Y"},
      // The standard type names no contact or coil: every line is a box.
      {kStd, "LAD_OUT Q0.0", ElementBox, "LAD_OUT  Q0.0"},
      // FX: the named contacts and the coil show their operands only.
      {kFx, "LAD_LD", ElementNormallyOpen, ""},
      {kFx, "LAD_LD X0", ElementNormallyOpen, "X0"},
      {kFx, "LAD_LDI X1", ElementNormallyClosed, "X1"},
      {kFx, "LAD_LDP,X2", ElementRisingEdge, "X2"},
      {kFx, "LAD_LDF X3", ElementFallingEdge, "X3"},
      {kFx, "LAD_OUT  T0 K10", ElementCoil, "T0, K10"},
      {kFx, "\tLAD_OUT,T0,,K10,", ElementCoil, "T0, K10"},
      // Names compare exactly, case included; the inverter is no kind of its own.
      {kFx, "lad_ld X0", ElementBox, "lad_ld  X0"},
      {kFx, "LAD_INV", ElementBox, "LAD_INV"},
      {kFx, "LAD_MOV K1 D0", ElementBox, "LAD_MOV  K1, D0"},
      // The comment is cut off before the tokens and follows unchanged, commas and all.
      {kFx, "LAD_LD X0 //start, then run", ElementNormallyOpen, "X0//start, then run"},
      {kStd, "LAD_MOVW VW0,VW2//copy  it", ElementBox, "LAD_MOVW  VW0, VW2//copy  it"},
      {kStd, "//only a note", ElementBox, "//only a note"},
      {kStd, "X \"a//b\" //c", ElementBox, "X  \"a//b\"//c"},
  };
  for (const ClassifyCase& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " '" + c.line + "'");
    const Project& project = varn_test::PushShippedProject(c.type);
    const ClassifiedLine line = ClassifyInstructionLine(W(c.line), project.managerFun);
    EXPECT_EQ(line.kind, c.kind);
    EXPECT_EQ(N(line.editText), c.editText);
  }
}

TEST(InstructionLine, NormalFormOfTokens) {
  EXPECT_EQ(NormalInstructionLine({}), u"");
  EXPECT_EQ(NormalInstructionLine({u"A"}), u"A");
  EXPECT_EQ(NormalInstructionLine({u"A", u"B"}), u"A  B");
  EXPECT_EQ(NormalInstructionLine({u"A", u"B", u"C"}), u"A  B, C");
  // Empty texts (rows of a dialog left empty) keep their places.
  EXPECT_EQ(NormalInstructionLine({u"", u"B", u""}), u"  B, ");
}

struct ValidateCase {
  const char* type;
  const char* editText;
  int32_t kind;
  const char* line;  // what OK sends
  bool valid;
};

TEST(InstructionLine, ValidatesAgainstTheLibraries) {
  const ValidateCase cases[] = {
      {kStd, "LAD_LD I0.0", ElementBox, "LAD_LD  I0.0", true},
      {kStd, "LAD_LD  I0.0  //start", ElementBox, "LAD_LD  I0.0//start", true},
      {kStd, "LAD_MOVW_ENO 16#10, VW2", ElementBox, "LAD_MOVW_ENO  16#10, VW2", true},
      {kStd, "LAD_MOVW_ENO VW0 VW2", ElementBox, "LAD_MOVW_ENO  VW0, VW2", true},
      // A constant where the pin takes none, a word where a bit is wanted, an unknown region.
      {kStd, "LAD_MOVW_ENO VW0, 5", ElementBox, "LAD_MOVW_ENO  VW0, 5", false},
      {kStd, "LAD_LD VW0", ElementBox, "LAD_LD  VW0", false},
      {kStd, "LAD_LD ZZ0.0", ElementBox, "LAD_LD  ZZ0.0", false},
      // Operand count must match exactly; an unknown mnemonic; case counts.
      {kStd, "LAD_LD", ElementBox, "LAD_LD", false},
      {kStd, "LAD_LD I0.0 I0.1", ElementBox, "LAD_LD  I0.0, I0.1", false},
      {kStd, "LAD_FOO I0.0", ElementBox, "LAD_FOO  I0.0", false},
      {kStd, "lad_ld I0.0", ElementBox, "lad_ld  I0.0", false},
      // Nothing, or separators only.
      {kStd, "", ElementBox, "", false},
      {kStd, " ,\t", ElementBox, "", false},
      {kStd, "//note", ElementBox, "//note", false},
      // FX contacts and coils: the edit holds the operands, the line gets the mnemonic.
      {kFx, "X0", ElementNormallyOpen, "LAD_LD  X0", true},
      {kFx, "X0//start", ElementNormallyOpen, "LAD_LD  X0//start", true},
      {kFx, "M8", ElementNormallyClosed, "LAD_LDI  M8", true},
      {kFx, "", ElementRisingEdge, "LAD_LDP", false},
      {kFx, "Y0", ElementCoil, "LAD_OUT  Y0", true},
      {kFx, "T0 K10", ElementCoil, "LAD_OUT  T0, K10", true},
      {kFx, "X0", ElementCoil, "LAD_OUT  X0", false},  // an input is no coil
      // FX words with an index register, and a constant with one.
      {kFx, "LAD_MOV K5 D0Z1", ElementBox, "LAD_MOV  K5, D0Z1", true},
      {kFx, "LAD_MOV D0 X0", ElementBox, "LAD_MOV  D0, X0", false},
  };
  for (const ValidateCase& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " '" + c.editText + "' kind " + std::to_string(c.kind));
    const Project& project = varn_test::PushShippedProject(c.type);
    const ValidatedLine line = ValidateInstructionLine(W(c.editText), c.kind, project, 0);
    EXPECT_EQ(N(line.line), c.line);
    EXPECT_EQ(line.valid, c.valid);
  }
}

// Symbols and subroutine names are looked up on copies: the line keeps what was typed.
TEST(InstructionLine, SymbolsAndSubroutineNames) {
  Project& project = varn_test::PushShippedProject(kStd);
  project.symbolTables.SetRowName(0, 0, u"Start");
  project.symbolTables.SetRowAddress(0, 0, u"I0.0");
  project.symbolTables.SetRowType(0, 1, DataTypeWord);
  project.symbolTables.SetRowName(0, 1, u"Level");
  project.symbolTables.SetRowAddress(0, 1, u"VW10");

  ValidatedLine line = ValidateInstructionLine(u"LAD_LD Start", ElementBox, project, 0);
  EXPECT_EQ(line.line, u"LAD_LD  Start");
  EXPECT_TRUE(line.valid);
  EXPECT_TRUE(ValidateInstructionLine(u"LAD_MOVW_ENO Level, VW0", ElementBox, project, 0).valid);
  EXPECT_FALSE(ValidateInstructionLine(u"LAD_LD Level", ElementBox, project, 0).valid);
  EXPECT_FALSE(ValidateInstructionLine(u"LAD_LD Stop", ElementBox, project, 0).valid);

  // The subroutine's call unit carries its address as its name; its symbol names it as well.
  const std::u16string address = project.programBlocks.subroutineTable.GetEntryAddressById(SubroutineIdBase, true);
  std::u16string symbol = project.programBlocks.subroutineTable.GetEntryNameById(SubroutineIdBase, true);
  ASSERT_FALSE(address.empty());
  ASSERT_NE(symbol, address);
  line = ValidateInstructionLine(symbol, ElementBox, project, 0);
  EXPECT_EQ(line.line, symbol);
  EXPECT_TRUE(line.valid);
  EXPECT_TRUE(ValidateInstructionLine(address, ElementBox, project, 0).valid);
  EXPECT_FALSE(ValidateInstructionLine(symbol + u" I0.0", ElementBox, project, 0).valid);
}

// Two LAD units of one name and one pin count leave the line without a unit.
TEST(InstructionLine, AmbiguousMnemonicIsInvalid) {
  Project& project = varn_test::PushShippedProject(kStd);
  ASSERT_TRUE(ValidateInstructionLine(u"LAD_LD I0.0", ElementBox, project, 0).valid);
  std::vector<const FunLadUnit*> units;
  project.managerFun.FindLadUnitsByName(u"LAD_LD", units);
  ASSERT_EQ(units.size(), 1u);
  FunLadUnit twin = *units.front();
  twin.Keyword = u"NO2";
  project.managerFun.LadUnits.push_back(twin);
  EXPECT_FALSE(ValidateInstructionLine(u"LAD_LD I0.0", ElementBox, project, 0).valid);
}

// An operand that the pin accepts: the first address of its first region, else a constant.
std::u16string SampleOperand(const FunOperand& pin, const Project& project) {
  std::vector<AccessForm> forms;
  if (ListAccessKeyForms(project.managerVar, pin.Capacity, forms)) {
    for (const AccessForm& form : forms) {
      const std::u16string first = GetAccessRangeText(*form.RegionRef, *form.AccessRef).first;
      if (form.Kinds & 2) return first;
      if (form.Kinds & 1) return u"&" + first;
      if (form.Kinds & 4) return u"*" + first;
    }
  }
  return pin.Const == DataTypeString ? u"'a'" : u"1";
}

// Whatever the LAD view shows a library unit as (its list text, its tree text) types as that
// unit, in the input dialog's line and in the editor's in-place line, as its internal name does.
TEST(InstructionLine, EveryNameTheLadViewShowsTypesAsItsUnit) {
  for (const char* type : {kStd, kFx}) {
    const Project& project = varn_test::PushShippedProject(type);
    const EditorState state = varn_test::BlockState(2);
    size_t checked = 0;
    for (const FunLadUnit& unit : project.managerFun.LadUnits) {
      if (IsUserLadUnit(unit, project.managerFun)) continue;  // called by their blocks' names
      std::u16string operands;
      for (const FunOperand* pin : UnitOperandPins(unit)) operands += u" " + SampleOperand(*pin, project);
      const ValidatedLine internal = ValidateInstructionLine(unit.Name + operands, ElementBox, project, 0);
      EXPECT_TRUE(internal.valid) << type << " " << N(unit.Name + operands);
      for (const std::u16string& shown : {LadListText(unit), LadTreeText(unit)}) {
        SCOPED_TRACE(std::string(type) + " '" + N(shown + operands) + "'");
        EXPECT_TRUE(ValidateInstructionLine(shown + operands, ElementBox, project, 0).valid);
        LadElement typed;
        LadElement named;
        ASSERT_TRUE(ParseElementText(shown + operands, typed, state, project));
        ASSERT_TRUE(ParseElementText(unit.Name + operands, named, state, project));
        EXPECT_EQ(FindElementDefinition(typed, project), &unit);
        // The element is the one the internal name gives, so project files store what they did.
        EXPECT_TRUE(typed == named);
        EXPECT_EQ(N(typed.name), N(unit.Keyword));
        ++checked;
      }
    }
    EXPECT_GT(checked, size_t(400)) << type;
  }
}

TEST(InstructionLine, OperandFitsPin) {
  const Project& project = varn_test::PushShippedProject(kStd);
  struct Case {
    const char* text;
    const char* key;
    int32_t type;
    bool fits;
  } cases[] = {
      {"VW0", "Wcvp:", DataTypeWord, true},
      {"16#FFFF", "Wcvp:", DataTypeWord, true},
      {"70000", "Wcvp:", DataTypeWord, false},   // out of the word's range
      {"5", "Wvp:", DataTypeWord, false},        // no "c": no constant
      {"5", "Wcvp:", -1, false},                 // a constant needs a data type
      {"*VD0", "Wcvp:", DataTypeWord, true},     // pointer allowed by "p"
      {"&VB0", "Wcvp:", DataTypeWord, false},    // address-of not allowed
      {"VW0", "W?:", DataTypeWord, false},       // a malformed key allows nothing
      {"I0.0", "Tv:-:tvI:", DataTypeBool, false},
      {"Q0.0", "Tv:-:tvI:", DataTypeBool, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + c.key);
    EXPECT_EQ(OperandFitsPin(W(c.text), W(c.key), c.type, project, 0), c.fits);
  }
}

}  // namespace
