// Start-up over installed PLC-type folders: the types in the configured language, the
// selection of the configured type, and every fatal start-up text.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "env/LadMetrics.h"
#include "env/Environment.h"
#include "env/Exceptions.h"
#include "platform/os/ProgramFolder.h"
#include "platform/text/Text.h"
#include "support/FixtureTypes.h"
#include "support/TempDir.h"
#include "support/ErrorText.h"

using namespace Tovra;
using varn_test::InstallFixtureType;
using varn_test::ReadBytes;
using varn_test::TempDir;

namespace {

std::u16string U(const std::filesystem::path& p) { return plat::Utf8ToUtf16(p.string()); }

struct EnvironmentLoad : ::testing::Test {
  TempDir dir;
  void SetUp() override { plat::SetProgramFolder(dir.Path().string()); }
  void TearDown() override {
    plat::SetProgramFolder("");
    SetUiLanguage(LangEnglish);
  }
  void WriteConfig(int lang, const std::u16string& plcName, int zoom = 100) {
    PlcConfig config;
    config.Lang = lang;
    config.PlcName = plcName;
    config.ViewZoom = zoom;
    config.Write(Environment::ConfigPath());
  }
  // Replaces a text in every language's description of an installed type.
  void EditDescription(const std::filesystem::path& folder, const std::string& from, const std::string& to) {
    for (const char* suffix : {"en_US", "zh_CN", "pt_BR"}) {
      const auto path = folder / (std::string("PlcType_") + suffix + ".xml");
      std::string text = ReadBytes(path);
      const size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
      dir.Write(std::filesystem::relative(path, dir.Path()).string(), text);
    }
  }
  std::u16string LoadError(Environment& env) {
    return varn_test::ErrorText([&] { env.Load(); });
  }
};

}  // namespace

TEST_F(EnvironmentLoad, ChineseStartUpReadsChineseFilesAndSelectsTheConfiguredType) {
  InstallFixtureType(dir.Path(), "FixStd");
  WriteConfig(LangChinese, u"FIX-STD", 150);
  Environment env;
  env.Load();
  ASSERT_EQ(env.PlcTypes.size(), 1u);
  const PlcType& type = env.PlcTypes.front();
  EXPECT_EQ(type.LanguageSuffix, u"_zh_CN");
  EXPECT_EQ(type.Information, u"标准助记符的测试PLC类型");
  EXPECT_EQ(type.Folder, U(dir / "Kvel" / "FixStd"));

  ASSERT_EQ(env.ProjectList.size(), 1u);
  const Project& project = env.ProjectList.back();
  EXPECT_EQ(project.plcType, &type);
  EXPECT_EQ(project.managerFun.StlUnits.size(), type.ManagerFun.StlUnits.size());
  EXPECT_EQ(project.managerVar, type.ManagerVar);
  EXPECT_EQ(GetLadMetrics().Zoom, 150);
  EXPECT_EQ(GetLadMetrics().CellWidth, 153);
}

TEST_F(EnvironmentLoad, UnknownTypeNameFallsBackToTheFirstTypeWithoutSelecting) {
  // Folders are taken in name order whatever the file system lists first.
  const auto second = InstallFixtureType(dir.Path(), "FixStd", "b-second");
  const auto first = InstallFixtureType(dir.Path(), "FixStd", "a-first");
  EditDescription(second, "Name=\"FIX-STD\"", "Name=\"FIX-B\"");
  std::filesystem::create_directories(dir / "Kvel" / ".hidden");
  dir.Write("Kvel/readme.txt", "not a type");
  WriteConfig(LangEnglish, u"NO-SUCH-TYPE");
  Environment env;
  env.Load();
  ASSERT_EQ(env.PlcTypes.size(), 2u);
  EXPECT_EQ(env.PlcTypes.front().Folder, U(first));
  EXPECT_EQ(env.PlcTypes.back().Name, u"FIX-B");
  EXPECT_EQ(env.PlcConfig.PlcName, u"FIX-STD");
  EXPECT_EQ(env.ProjectList.back().plcType, nullptr);

  // The fallback name reaches the configuration file at exit.
  env.Save();
  Environment next;
  next.Load();
  EXPECT_EQ(next.ProjectList.back().plcType, &next.PlcTypes.front());
}

TEST_F(EnvironmentLoad, SelectPlcTypeTakesTheFirstOfTwoEqualNamesAndCopiesTheLibraries) {
  InstallFixtureType(dir.Path(), "FixStd", "b");
  const auto fx = InstallFixtureType(dir.Path(), "FixStd", "c");
  EditDescription(fx, "FxMode=\"0\"", "FxMode=\"1\"");
  EditDescription(fx, "Name=\"FIX-STD\"", "Name=\"FIX-FX\"");
  InstallFixtureType(dir.Path(), "FixStd", "a");
  WriteConfig(LangEnglish, u"FIX-STD");
  Environment env;
  env.Load();
  EXPECT_EQ(env.ProjectList.back().plcType, &env.PlcTypes.front());
  EXPECT_FALSE(GetLadMetrics().Fx);

  // An empty name is not installed: nothing changes.
  EXPECT_FALSE(env.SelectPlcType(u""));
  EXPECT_EQ(env.PlcConfig.PlcName, u"FIX-STD");
  EXPECT_EQ(env.ProjectList.back().plcType, &env.PlcTypes.front());
  EXPECT_FALSE(env.SelectPlcType(u"fix-fx"));

  env.ProjectList.emplace_back();
  ASSERT_TRUE(env.SelectPlcType(u"FIX-FX"));
  EXPECT_EQ(env.PlcConfig.PlcName, u"FIX-FX");
  EXPECT_EQ(env.ProjectList.back().plcType, &env.PlcTypes.back());
  EXPECT_TRUE(GetLadMetrics().Fx);
  EXPECT_EQ(GetLadMetrics().CellWidth, 81);

  // The project's libraries are its own.
  Project& project = env.ProjectList.back();
  project.managerFun.StlUnits.back().Operands.resize(2);
  project.managerFun.BuildKeyIndexes();
  project.managerVar.Regions.clear();
  const PlcType& installed = env.PlcTypes.back();
  EXPECT_TRUE(installed.ManagerFun.StlUnits.back().Operands.empty());
  EXPECT_EQ(installed.ManagerFun.FindStlUnit(installed.ManagerFun.StlUnits.back().Name, 0),
            int32_t(installed.ManagerFun.StlUnits.size() - 1));
  EXPECT_FALSE(installed.ManagerVar.Regions.empty());
}

TEST_F(EnvironmentLoad, FatalStartUpTexts) {
  struct Case {
    const char* name;
    int lang;
    std::function<void(const std::filesystem::path&)> prepare;  // given the program folder
    std::u16string expected;
  };
  const std::u16string empty = u"\r\n  Folder \"Kvel\" is Empty!";
  auto none = [](const std::filesystem::path&) {};
  const Case cases[] = {
      {"language 0", 0, [&](const auto& p) { InstallFixtureType(p, "FixStd"); }, u"Parse XML Error"},
      {"language 4", 4, [&](const auto& p) { InstallFixtureType(p, "FixStd"); }, u"Parse XML Error"},
      {"no Kvel folder", 1, none, u"Logic Error" + empty},
      {"no Kvel folder, Chinese", 2, none, u"逻辑错误" + empty},
      {"only files and hidden folders", 3,
       [](const auto& p) {
         std::filesystem::create_directories(p / "Kvel" / ".svn");
         std::ofstream(p / "Kvel" / "x.xml") << "x";
       },
       u"Erro de lógica" + empty},
      {"missing plug-in entry", 1,
       [&](const auto& p) {
         EditDescription(InstallFixtureType(p, "FixStd"), "TestDriver.so", "TestDriverNoUpload.so");
       },
       u"Parse Library Error"},
      {"bad ExchSupport", 1,
       [&](const auto& p) {
         EditDescription(InstallFixtureType(p, "FixStd", "T"), "FFF0|0200|FF00|0B00", "FFF0|0200|FF00");
       },
       u"Parse XML Error\r\n  Create exch support mask error : \"" + U(dir / "Kvel" / "T" / "PlcType_en_US.xml") +
           u"\""},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir / "Kvel");
    c.prepare(dir.Path());
    WriteConfig(c.lang, u"FIX-STD");
    SetUiLanguage(LangEnglish);
    Environment env;
    EXPECT_EQ(LoadError(env), c.expected) << c.name;
  }
}
