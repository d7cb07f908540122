// A project of every shipped PLC type that holds every instruction of the type's library once,
// as a ladder element and as a statement-list line, reopens exactly as it was saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "ProjectSample.h"
#include "env/Environment.h"
#include "env/PlcType.h"
#include "ladder/model/ModelTest.h"
#include "platform/text/Text.h"
#include "project/ProjectCommands.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

using namespace Tovra;

namespace {

std::vector<std::string> ShippedTypeFolders() {
  std::vector<std::string> folders;
  for (const auto& entry : std::filesystem::directory_iterator(varn_test::StageDir() + "/Kvel"))
    if (entry.is_directory()) folders.push_back(entry.path().string());
  std::sort(folders.begin(), folders.end());
  return folders;
}

const PlcType& Install(const std::string& folder) {
  Environment& env = GetEnvironment();
  for (const PlcType& type : env.PlcTypes)
    if (plat::Utf16ToUtf8(type.Folder) == folder) return type;
  PlcType& type = env.PlcTypes.emplace_back();
  type.Load(plat::Utf8ToUtf16(folder), u"_en_US");
  return type;
}

std::vector<PinText> Pins(const std::vector<FunOperand>& operands, int& serial) {
  std::vector<PinText> pins;
  for (size_t i = 0; i < operands.size(); ++i)
    pins.emplace_back(int32_t(i), operands[i].Name, u"OP" + plat::Utf8ToUtf16(std::to_string(serial++)));
  return pins;
}

// One element per LAD unit, one below the other, and one line per STL unit.
std::vector<Network> EveryInstruction(const ManagerFun& library) {
  Network lad;
  int serial = 0;
  int32_t row = 0;
  for (const FunLadUnit& unit : library.LadUnits) {
    LadElement element;
    element.isCell = 1;
    element.row = row;
    element.kind = unit.Look;
    element.name = unit.Keyword;
    for (size_t i = 0; i < unit.PowerIn.size(); ++i) element.powerIn.push_back({int32_t(i), unit.PowerIn[i]});
    for (size_t i = 0; i < unit.PowerOut.size(); ++i) element.powerOut.push_back({int32_t(i), unit.PowerOut[i]});
    element.operandsId = Pins(unit.OperandId, serial);
    element.operandsIn = Pins(unit.OperandIn, serial);
    element.operandsOut = Pins(unit.OperandOut, serial);
    element.comment = {unit.Comment};
    row += std::max(element.RowSpan(), 1);
    lad.lad.elements.push_back(std::move(element));
  }
  UpdateNetworkExtent(lad.lad);
  Network stl;
  stl.form = FormStl;
  for (const FunStlUnit& unit : library.StlUnits) {
    StlLine line;
    line.mnemonic = unit.Name;
    for (size_t i = 0; i < unit.Operands.size(); ++i) line.operands.push_back(u"OP" + plat::Utf8ToUtf16(std::to_string(i)));
    line.comment = {unit.Comment};
    stl.stlLines.push_back(std::move(line));
  }
  return {lad, stl};
}

class ShippedProjectFile : public varn_test::ModelTest {};

}  // namespace

TEST_F(ShippedProjectFile, EveryInstructionOfEveryShippedTypeReopensIdentical) {
  const std::vector<std::string> folders = ShippedTypeFolders();
  ASSERT_GE(folders.size(), 2u);
  varn_test::TempDir dir;
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    const PlcType& type = Install(folder);
    GetEnvironment().PlcConfig.PlcName = type.Name;
    varn_test::RecordingPrompts prompts;
    ASSERT_TRUE(CreateNewProject(prompts));
    Project& project = CurrentProject();
    ASSERT_EQ(project.plcType, &type);
    ASSERT_GT(type.ManagerFun.LadUnits.size(), 10u);
    FindPou(0, project.programBlocks).history.ReplaceNetworks(EveryInstruction(project.managerFun));
    const Project saved = project;

    const std::u16string path = plat::Utf8ToUtf16((dir / "shipped.qmw").string());
    ASSERT_TRUE(SaveProjectFile(path, prompts));
    ASSERT_TRUE(OpenProjectFile(path, prompts));
    EXPECT_TRUE(prompts.messages.empty());
    varn_test::ExpectSameStoredProject(saved, CurrentProject());
  }
}
