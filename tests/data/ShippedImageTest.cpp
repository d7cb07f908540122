// Every statement-list instruction of the shipped types compiled into the program image and
// parsed back: each comes back as the same line, with addresses and with constants.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShippedProject.h"
#include "env/AccessKey.h"
#include "env/Constant.h"
#include "env/OperandResolve.h"
#include "model/Network.h"
#include "model/OperationReport.h"
#include "model/PouConversion.h"
#include "model/StlText.h"
#include "platform/text/Text.h"
#include "project/ImageParser.h"
#include "project/ProgramImage.h"
#include "project/ProjectList.h"

namespace {

using namespace Tovra;

// The first address of the key's first direct form, else of its first form with the prefix of
// its kind ("&" address-of, "*" pointer); nothing when the key has no form.
std::u16string SampleAddress(const FunOperand& operand, const ManagerVar& var) {
  std::vector<AccessForm> forms;
  if (!CollectAccessKeyForms(operand.Capacity, var, forms) || forms.empty()) return {};
  for (const AccessForm& form : forms)
    if (form.Kinds & KindDirect) return GetAccessRangeText(*form.RegionRef, *form.AccessRef).first;
  const std::u16string prefix = (forms[0].Kinds & KindAddressOf) ? u"&" : u"*";
  return prefix + GetAccessRangeText(*forms[0].RegionRef, *forms[0].AccessRef).first;
}

// A constant of the operand's type as the parser prints it; nothing when the key takes none.
std::u16string SampleConstant(const FunOperand& operand, const ManagerVar& var) {
  if ((AccessKey::ParseFlags(operand.Capacity) & KeyConstant) == 0) return {};
  ConstantValue value;
  const bool parsed = value.Parse(var, operand.Const, operand.Const == DataTypeString ? u"\"ab\"" : u"1");
  std::u16string text;
  if (!parsed || !ConstantValue::Format(operand.Const, var, value, text)) return {};
  return text;
}

std::vector<std::u16string> Texts(const Project& project) {
  std::vector<std::u16string> texts;
  for (const Network& network : FindPou(0, project.programBlocks).history.networks) {
    std::u16string text;
    for (const StlLine& line : network.stlLines) text += FormatStlLine(line) + u"\n";
    texts.push_back(text);
  }
  return texts;
}

class ShippedImage : public testing::TestWithParam<const char*> {};

TEST_P(ShippedImage, EveryInstructionComesBackFromTheImage) {
  SetUiLanguage(LangEnglish);
  Project& project = varn_test::NewShippedProject(GetParam());
  const ManagerFun& fun = project.managerFun;
  const ManagerVar& var = project.managerVar;
  // One network per instruction with addresses, and one with constants where the keys take them.
  std::u16string program;
  size_t lines = 0, withConstants = 0;
  for (size_t u = 0; u + size_t(fun.SbrCount) < fun.StlUnits.size(); ++u) {
    const FunStlUnit& unit = fun.StlUnits[u];
    std::u16string addresses = unit.Name, constants = unit.Name;
    bool anyConstant = false, complete = true;
    for (size_t i = 0; i < unit.Operands.size(); ++i) {
      const std::u16string address = SampleAddress(unit.Operands[i], var);
      const std::u16string constant = SampleConstant(unit.Operands[i], var);
      complete = complete && !(address.empty() && constant.empty());
      addresses += (i == 0 ? u" " : u", ") + (address.empty() ? constant : address);
      constants += (i == 0 ? u" " : u", ") + (constant.empty() ? address : constant);
      anyConstant = anyConstant || !constant.empty();
    }
    ASSERT_TRUE(complete) << plat::Utf16ToUtf8(unit.Name);
    program += u"NETWORK\n" + addresses + u"\n";
    ++lines;
    if (anyConstant) {
      program += u"NETWORK\n" + constants + u"\n";
      ++withConstants;
    }
  }
  ASSERT_GT(lines, 50u);
  ASSERT_GT(withConstants, 10u);
  OperationReport quiet(0, 0, 100);
  ConvertAllPous(quiet, project.programBlocks, FormStl);
  Pou& main = FindPou(0, project.programBlocks);
  main.history.ReplaceNetworks(ReadStlProgramText(program, u"\n", main.state, project));
  const std::vector<std::u16string> before = Texts(project);
  ASSERT_EQ(before.size(), lines + withConstants);

  std::vector<std::u16string> messages;
  struct Sink : ProgressSink {
    std::vector<std::u16string>* lines;
    void ShowProgress(std::u16string_view, int, int) override {}
    void AppendOutputLine(std::u16string_view line) override { lines->emplace_back(line); }
  } sink;
  sink.lines = &messages;
  ProgramImage image;
  {
    OperationReport report(ReportMessages, 0, 100, &sink);
    CompileProjectImage(report, image);
    const int32_t count = report.ErrorCount();
    std::string dump;
    for (const auto& m : messages) dump += plat::Utf16ToUtf8(m) + "\n";
    ASSERT_EQ(count, 0) << dump;
  }
  messages.clear();
  PushNewProjectForType();
  ResetProjectSections();
  OperationReport report(ReportMessages, 0, 100, &sink);
  RepairNotes notes;
  ParseProjectImage(report, image, notes);
  std::string dump;
  for (const auto& m : messages) dump += plat::Utf16ToUtf8(m) + "\n";
  ASSERT_EQ(report.ErrorCount(), 0) << dump;
  const std::vector<std::u16string> after = Texts(CurrentProject());
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(plat::Utf16ToUtf8(after[i]), plat::Utf16ToUtf8(before[i]));
}

INSTANTIATE_TEST_SUITE_P(Types, ShippedImage, testing::Values("ZR50-TLMQV81", "ZR32-KPTN40"));

}  // namespace
