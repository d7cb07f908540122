#include "ModelFixture.h"

#include <algorithm>
#include <string>

#include "platform/text/Text.h"
#include "project/ProjectList.h"
#include "support/FixtureTypes.h"
#include "support/TempDir.h"

namespace varn_test {

using namespace Tovra;

PlcType& TestPlcType() {
  static PlcType& type = [&]() -> PlcType& {
    TempDir dir;
    const std::filesystem::path folder = InstallFixtureType(dir.Path(), "FixStd");
    Environment& env = GetEnvironment();
    PlcType& loaded = env.PlcTypes.emplace_back();
    loaded.Load(plat::Utf8ToUtf16(folder.string()), u"_en_US");
    return loaded;
  }();
  return type;
}

void RestoreTestLimits() {
  PlcType& type = TestPlcType();
  type.SymbolVar = {8, 1, 16, 1, 4, 1, 100, 10};
  type.DataBlock = {4, 1, 100, 4};
  type.ProgramBlock = {4, 1, 8, 16, 4, 1, 8, 3, 4096, 8192};
  type.StatusChart = {4, 1, 64, 4};
}

Project& PushResetProject() {
  PlcType& type = TestPlcType();
  Environment& env = GetEnvironment();
  env.ProjectList.clear();
  env.ProjectList.splice(env.ProjectList.end(), NewProjectNode(Project()));
  if (!env.SelectPlcType(type.Name)) throw ExceptionLogicError();
  ResetProjectSections();
  return CurrentProject();
}

Project& PushNewProject() {
  Project& project = PushResetProject();
  FillProjectSections();
  return project;
}

std::vector<uint8_t> FakeSystemBlockPlugin::GetPageSample(uint32_t page) const {
  const std::string text = "SYS" + std::to_string(page);
  return std::vector<uint8_t>(text.begin(), text.end());
}

bool FakeSystemBlockPlugin::CheckPageCompatible(uint32_t page, const std::vector<uint8_t>&) const {
  checked.push_back(page);
  return std::find(rejected.begin(), rejected.end(), page) == rejected.end();
}

}  // namespace varn_test
