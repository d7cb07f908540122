// The configuration that ships with the suite starts a new user on the standard PLC type, and
// the start script's choice of the simulator's type agrees with the type the program selects.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "env/AccessKey.h"
#include "env/Environment.h"
#include "env/Language.h"
#include "model/Project.h"
#include "platform/os/ProgramFolder.h"
#include "platform/text/Text.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace {

using namespace Tovra;
namespace fs = std::filesystem;

// What the start script gives the simulator for a configuration file.
std::string ScriptTypeFolder(const fs::path& config) {
  const std::string command = "python3 '" + varn_test::SourceDir() + "/scripts/plc-type-folder.py' '" +
                              config.string() + "' '" + varn_test::StageDir() + "/Kvel'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::string out;
  std::array<char, 256> buffer{};
  while (fgets(buffer.data(), int(buffer.size()), pipe.get())) out += buffer.data();
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// The program started from the runnable tree with the configuration file as the user's copy.
class ShippedConfig : public testing::Test {
 protected:
  varn_test::TempDir dir;
  void SetUp() override {
    plat::SetProgramFolder(varn_test::StageDir());
    plat::SetUserConfigFolder((dir / "user").string());
    fs::create_directories(dir / "user");
  }
  void TearDown() override {
    plat::SetProgramFolder("");
    plat::SetUserConfigFolder("");
    SetUiLanguage(LangEnglish);
  }
  fs::path UserConfig() const { return dir / "user" / "Kvel.xml"; }
};

TEST_F(ShippedConfig, ANewUserStartsOnTheStandardTypeWithInputAndOutputAddresses) {
  Environment env;
  env.Load();  // no user copy: the shipped file next to the program
  EXPECT_EQ(plat::Utf16ToUtf8(env.PlcConfig.PlcName), "ZR50-TLMQV81");
  const Project& project = env.ProjectList.back();
  ASSERT_NE(project.plcType, nullptr);
  EXPECT_EQ(plat::Utf16ToUtf8(project.plcType->Name), "ZR50-TLMQV81");
  EXPECT_EQ(project.plcType->FxMode, 0);
  uint32_t word = 0;
  EXPECT_TRUE(OperandTextToCodeForKey(u"I0.0", project.managerVar, u"Tv:", word));
  EXPECT_TRUE(OperandTextToCodeForKey(u"Q0.0", project.managerVar, u"Tv:", word));
}

TEST_F(ShippedConfig, TheSimulatorPlaysTheTypeTheProgramSelects) {
  struct Case {
    const char* what;
    const char16_t* plcName;  // nullptr: no user copy, the shipped file is read
    const char* folder;
  };
  const Case cases[] = {
      {"shipped", nullptr, "ZR50-TLMQV81"},
      {"standard", u"ZR50-TLMQV81", "ZR50-TLMQV81"},
      {"FX mode", u"ZR32-KPTN40", "ZR32-KPTN40"},
      {"not installed", u"ZR99-NONE", "ZR32-KPTN40"},  // the first folder in name order
      {"empty name", u"", "ZR32-KPTN40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(UserConfig());
    if (c.plcName) {
      PlcConfig config;
      config.PlcName = c.plcName;
      config.Write(plat::Utf8ToUtf16(UserConfig().string()));
    }
    Environment env;
    env.Load();
    // The new project is made of the type the configuration names after the load.
    const std::string selected = plat::Utf16ToUtf8(env.PlcConfig.PlcName);
    EXPECT_EQ(selected, c.folder);
    const fs::path config = c.plcName ? UserConfig() : fs::path(varn_test::StageDir()) / "Kvel.xml";
    EXPECT_EQ(ScriptTypeFolder(config), varn_test::StageDir() + "/Kvel/" + selected);
  }
}

}  // namespace
