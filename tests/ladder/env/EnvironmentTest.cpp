#include "env/Environment.h"

#include <gtest/gtest.h>

#include "env/Exceptions.h"
#include "platform/os/ProgramFolder.h"
#include "platform/text/Text.h"
#include "support/FixtureTypes.h"
#include "support/TempDir.h"
#include "support/ErrorText.h"

using namespace Tovra;
using varn_test::ReadBytes;
using varn_test::TempDir;

namespace {

// A temporary program folder with the fixture PLC type installed, and the language put back
// afterwards.
struct ProgramFolderFixture : ::testing::Test {
  TempDir dir;
  void SetUp() override {
    plat::SetProgramFolder(dir.Path().string());
    plat::SetUserConfigFolder((dir / "home-config" / "varn").string());
    varn_test::InstallFixtureType(dir.Path(), "FixStd");
  }
  void TearDown() override {
    plat::SetProgramFolder("");
    plat::SetUserConfigFolder("");
    SetUiLanguage(LangEnglish);
  }
  std::u16string LoadError(Environment& env) {
    return varn_test::ErrorText([&] { env.Load(); });
  }
};

}  // namespace

TEST(Environment, ConstructedWithDefaults) {
  SetUiLanguage(LangChinese);
  Environment env;
  EXPECT_EQ(env.PlcConfig, PlcConfig());
  EXPECT_TRUE(env.PlcTypes.empty());
  EXPECT_TRUE(env.ProjectList.empty());
  EXPECT_EQ(env.UiLanguage(), 1);
  EXPECT_EQ(GetUiLanguage(), 1);
  EXPECT_EQ(env.ResourceBase(), 100);
  EXPECT_EQ(env.CommandBase(), 1000);
  EXPECT_TRUE(env.ProjectPath.empty());
  EXPECT_FALSE(env.ProjectModified);
  EXPECT_EQ(env.OnlineState.load(), 0);
  EXPECT_EQ(env.ExchangeOptions.RetryCount, 3);
  EXPECT_EQ(env.ExchangeOptions.RetryDelay, 100);
  EXPECT_EQ(env.ExchangeOptions.CheckLevel, 4);
  EXPECT_FALSE(env.ExchangeOptions.Cancel.load());
  EXPECT_EQ(&GetEnvironment(), &GetEnvironment());
}

TEST(Environment, LanguagesTable) {
  struct Case {
    int number;
    const char16_t* suffix;
    bool known;
  };
  const Case cases[] = {{1, u"_en_US", true}, {2, u"_zh_CN", true}, {3, u"_pt_BR", true},
                        {0, u"_en_US", false}, {4, u"_en_US", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(std::u16string(LanguageFileSuffix(c.number)), c.suffix) << c.number;
    EXPECT_EQ(FindLanguage(c.number) != nullptr, c.known) << c.number;
  }
}

TEST_F(ProgramFolderFixture, LoadSetsTheLanguageFromTheConfiguration) {
  struct Case {
    int lang;
    int resourceBase;
    int commandBase;
  };
  for (Case c : {Case{2, 200, 2000}, Case{3, 300, 3000}, Case{1, 100, 1000}}) {
    SCOPED_TRACE(c.lang);
    PlcConfig config;
    config.Lang = c.lang;
    config.Write(Environment::ConfigPath());
    Environment env;
    env.Load();
    EXPECT_EQ(env.ProjectList.size(), 1u);
    EXPECT_EQ(env.UiLanguage(), c.lang);
    EXPECT_EQ(GetUiLanguage(), c.lang);
    EXPECT_EQ(env.ResourceBase(), c.resourceBase);
    EXPECT_EQ(env.CommandBase(), c.commandBase);
    EXPECT_EQ(ExceptionLogicError().Message(), c.lang == 2 ? u"逻辑错误" : c.lang == 3 ? u"Erro de lógica" : u"Logic Error");
  }
}

TEST_F(ProgramFolderFixture, LoadErrors) {
  Environment env;
  std::u16string path = Environment::ConfigPath();
  EXPECT_EQ(LoadError(env), u"Parse XML Error\r\n  Open file error : \"" + path + u"\"");
  for (int lang : {0, 4}) {
    PlcConfig config;
    config.Lang = lang;
    config.Write(path);
    SetUiLanguage(LangEnglish);
    Environment fresh;
    EXPECT_EQ(LoadError(fresh), u"Parse XML Error");
    EXPECT_EQ(fresh.UiLanguage(), 1);
  }
}

TEST_F(ProgramFolderFixture, SaveDropsTheOpenProjectAndWritesTheConfiguration) {
  Environment env;
  env.ProjectList.emplace_back();
  env.ProjectList.emplace_back();
  env.PlcConfig.Lang = 3;  // a newly chosen language is written, not applied
  env.PlcConfig.PlcName = u"FIX-STD";  // an installed type, so the load keeps it
  env.Save();
  EXPECT_EQ(env.ProjectList.size(), 1u);
  EXPECT_EQ(env.UiLanguage(), 1);
  EXPECT_EQ(ReadBytes(dir / "Kvel.xml"), env.PlcConfig.ToFileBytes());

  Environment next;
  next.Load();
  EXPECT_EQ(next.PlcConfig, env.PlcConfig);
  EXPECT_EQ(next.UiLanguage(), 3);

  Environment empty;  // no project: only the file is written
  empty.Save();
  EXPECT_EQ(ReadBytes(dir / "Kvel.xml"), PlcConfig().ToFileBytes());
}

TEST_F(ProgramFolderFixture, SaveFallsBackToTheUserFolderWhichStartUpThenReadsFirst) {
  const std::filesystem::path userCopy = dir / "home-config" / "varn" / "Kvel.xml";
  const std::u16string programError = [&] {
    plat::SetProgramFolder((dir / "gone").string());
    return u"Parse XML Error\r\n  Open file error : \"" + Environment::ConfigPath() + u"\"";
  }();

  // Neither the program folder nor the user's can take the file: the program folder's error,
  // and the project is dropped all the same.
  dir.Write("home-config", "a file where the folder should be");
  {
    Environment env;
    env.ProjectList.emplace_back();
    EXPECT_EQ(varn_test::ErrorText<ExceptionParseXmlError>([&] { env.Save(); }), programError);
    EXPECT_TRUE(env.ProjectList.empty());
  }
  std::filesystem::remove(dir / "home-config");

  // The program folder cannot be written: the settings go to the user's own folder (made private).
  {
    Environment env;
    env.PlcConfig.Lang = 2;
    env.Save();
    EXPECT_EQ(ReadBytes(userCopy), env.PlcConfig.ToFileBytes());
    EXPECT_EQ(std::filesystem::status(userCopy.parent_path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
  }

  // The next start, with a program folder that has its own file, reads the user's copy first,
  // and its exit writes there again, leaving the program folder's file alone.
  plat::SetProgramFolder(dir.Path().string());
  PlcConfig programCopy;
  programCopy.Lang = 3;
  programCopy.Write(Environment::ConfigPath());
  Environment next;
  next.Load();
  EXPECT_EQ(next.UiLanguage(), 2);
  next.PlcConfig.ViewZoom = 150;
  next.Save();
  EXPECT_EQ(ReadBytes(userCopy), next.PlcConfig.ToFileBytes());
  EXPECT_EQ(ReadBytes(dir / "Kvel.xml"), programCopy.ToFileBytes());
}
