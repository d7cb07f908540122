// Every ladder instruction of the shipped types in a one-network program of its own, converted
// to statement list with the type's instruction library and back: contacts and other elements that pass
// power stand between a contact and a coil and fold into the series form of their instruction;
// boxes and coils end a rung behind a contact; elements with several power inputs get a contact
// on each; elements that hang on the power rail stand alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "env/AccessKey.h"
#include "env/Environment.h"
#include "env/Exceptions.h"
#include "env/OperandResolve.h"
#include "env/PlcType.h"
#include "model/Network.h"
#include "model/Project.h"
#include "platform/text/Text.h"
#include "ShippedProject.h"

namespace {

using namespace Tovra;

std::string Text(const std::u16string& text) { return plat::Utf16ToUtf8(text); }

Project& ProjectOf(const std::string& type) { return varn_test::NewShippedProject(type); }

// An operand text that the key accepts: the first address of its first form, or a constant.
std::u16string SampleOperand(const FunOperand& operand, const ManagerVar& var) {
  std::vector<AccessForm> forms;
  if (CollectAccessKeyForms(operand.Capacity, var, forms) && !forms.empty()) {
    return GetAccessRangeText(*forms[0].RegionRef, *forms[0].AccessRef).first;
  }
  return u"1";
}

LadElement MakeElement(const FunLadUnit& unit, int32_t column, int32_t row, const std::vector<std::u16string>& texts) {
  LadElement element;
  element.isCell = 1;
  element.column = column;
  element.row = row;
  element.kind = unit.Look;
  element.name = unit.Keyword;
  for (size_t i = 0; i < unit.PowerIn.size(); ++i) element.powerIn.push_back({int32_t(i), unit.PowerIn[i]});
  for (size_t i = 0; i < unit.PowerOut.size(); ++i) element.powerOut.push_back({int32_t(i), unit.PowerOut[i]});
  size_t next = 0;
  for (auto [operands, pins] : {std::pair{&unit.OperandId, &element.operandsId}, {&unit.OperandIn, &element.operandsIn},
                                {&unit.OperandOut, &element.operandsOut}}) {
    for (size_t i = 0; i < operands->size(); ++i) pins->emplace_back(int32_t(i), (*operands)[i].Name, texts.at(next++));
  }
  return element;
}

int32_t FindLad(const ManagerFun& fun, int32_t look, const char16_t* keyword, size_t operands) {
  for (size_t i = 0; i < fun.LadUnits.size(); ++i) {
    const FunLadUnit& u = fun.LadUnits[i];
    if (u.Look == look && u.Keyword == keyword && u.OperandId.size() + u.OperandIn.size() + u.OperandOut.size() == operands) {
      return int32_t(i);
    }
  }
  return -1;
}

// The STL mnemonic of the organisation unit alone (join empty) or followed by a stack unit.
std::u16string StlForm(const ManagerFun& fun, int32_t org, int32_t join) {
  for (const ConversionRule& rule : fun.ConvertStl) {
    const bool alone = rule.Right.size() == 1 && join < 0;
    const bool joined = rule.Right.size() == 2 && rule.Right[1].UnitIndex == join;
    if (!rule.Right.empty() && rule.Right[0].UnitIndex == org && (alone || joined)) {
      return fun.StlUnits[size_t(rule.Left[0].UnitIndex)].Name;
    }
  }
  return u"?";
}

std::string Line(const std::u16string& mnemonic, const std::vector<std::u16string>& operands) {
  std::string line = Text(mnemonic);
  for (size_t i = 0; i < operands.size(); ++i) line += (i == 0 ? " " : ", ") + Text(operands[i]);
  return line;
}

struct TypeCase {
  const char* type;
  int32_t contactLook;
  const char16_t* contact;
  int32_t coilLook;
  const char16_t* coil;
};

class ShippedConversion : public testing::TestWithParam<TypeCase> {};

TEST_P(ShippedConversion, EveryLadderInstructionConvertsToItsStatementList) {
  const TypeCase c = GetParam();
  Project& project = ProjectOf(c.type);
  const ManagerFun& fun = project.managerFun;
  const ManagerVar& var = project.managerVar;
  const FunLadUnit& contact = fun.LadUnits[size_t(FindLad(fun, c.contactLook, c.contact, 1))];
  const FunLadUnit& coil = fun.LadUnits[size_t(FindLad(fun, c.coilLook, c.coil, 1))];
  const std::u16string contactLoad = StlForm(fun, fun.ConvertLad[size_t(fun.ConvertLadFirst[size_t(FindLad(
                                                                      fun, c.contactLook, c.contact, 1))][0])]
                                                       .Right[0]
                                                       .UnitIndex,
                                            -1);
  const std::u16string coilText = SampleOperand(coil.OperandId[0], var);
  const std::u16string coilStl =
      StlForm(fun, fun.ConvertLad[size_t(fun.ConvertLadFirst[size_t(FindLad(fun, c.coilLook, c.coil, 1))][0])].Right[0].UnitIndex,
              -1);
  const size_t own = fun.LadUnits.size() - size_t(fun.SbrCount);  // subroutine units come last
  int converted = 0;
  for (size_t u = 0; u < own; ++u) {
    const FunLadUnit& unit = fun.LadUnits[u];
    SCOPED_TRACE(Text(unit.Name));
    ASSERT_EQ(fun.ConvertLadFirst[u].size(), 1u);
    const ConversionRule& rule = fun.ConvertLad[size_t(fun.ConvertLadFirst[u][0])];
    const int32_t org = rule.Right[0].UnitIndex;
    const FunOrgUnit& orgUnit = fun.OrgUnits[size_t(org)];

    // Operand texts in pin order, and the same texts in the order of the instruction's operands.
    std::vector<std::u16string> pins;
    for (const auto* list : {&unit.OperandId, &unit.OperandIn, &unit.OperandOut}) {
      for (const FunOperand& operand : *list) pins.push_back(SampleOperand(operand, var));
    }
    std::vector<std::u16string> operands(orgUnit.Operands.size());
    for (size_t j = 0; j < pins.size(); ++j) operands[size_t(rule.Left[0].Key[j] - u'0')] = pins[j];

    std::vector<LadElement> elements;
    std::vector<std::string> expected;
    const int32_t inputs = int32_t(unit.PowerIn.size());
    if (orgUnit.Type == OrgTypeGeneratrixOutput) {
      elements.push_back(MakeElement(unit, 0, 0, pins));
      expected.push_back(Line(StlForm(fun, org, -1), operands));
    } else {
      for (int32_t row = 0; row < inputs; ++row) {
        const std::u16string text = u"I0." + std::u16string(1, char16_t(u'0' + row));
        const std::u16string fxText = u"X00" + std::u16string(1, char16_t(u'0' + row));
        const std::u16string& input = var.FxMode ? fxText : text;
        elements.push_back(MakeElement(contact, 0, row, {input}));
        expected.push_back(Line(contactLoad, {input}));
      }
      LadElement element = MakeElement(unit, 1, 0, pins);
      const int32_t span = element.ColumnSpan();
      elements.push_back(element);
      if (orgUnit.Type == OrgTypeInput || orgUnit.Type == OrgTypeMultiInput) {
        expected.push_back(Line(StlForm(fun, org, fun.SysUnitAnd), operands));
        elements.push_back(MakeElement(coil, 1 + span, 0, {coilText}));
        expected.push_back(Line(coilStl, {coilText}));
      } else {
        expected.push_back(Line(StlForm(fun, org, -1), operands));
      }
    }
    Network network;
    network.lad = LadDiagram(elements);
    try {
      network.ConvertToStl();
    } catch (const ExceptionError& error) {
      ADD_FAILURE() << Text(error.Message());
      continue;
    }
    std::vector<std::string> lines;
    for (const StlLine& line : network.stlLines) lines.push_back(Line(line.mnemonic, line.operands));
    EXPECT_EQ(lines, expected);
    // And back to a ladder.
    const std::vector<StlLine> stl = network.stlLines;
    try {
      network.ConvertToLad();
    } catch (const ExceptionError& error) {
      ADD_FAILURE() << "to LAD: " << Text(error.Message());
      continue;
    }
    // The ladder laid out from the statement list is the converters' fixed point: once more
    // round, the same statement list and the same ladder.
    const LadDiagram laidOut = network.lad;
    try {
      network.ConvertToStl();
      EXPECT_EQ(network.stlLines, stl);
      network.ConvertToLad();
      EXPECT_TRUE(network.lad == laidOut);
    } catch (const ExceptionError& error) {
      ADD_FAILURE() << "second round: " << Text(error.Message());
    }
    ++converted;
  }
  EXPECT_GT(converted, 100);
}

INSTANTIATE_TEST_SUITE_P(Types, ShippedConversion,
                         testing::Values(TypeCase{"ZR50-TLMQV81", LadKindContact, u"NO", LadKindCoil, u"OUT"},
                                         TypeCase{"ZR32-KPTN40", LadKindFxContact, u"LD", LadKindFxCoil, u"OUT"}));

}  // namespace
