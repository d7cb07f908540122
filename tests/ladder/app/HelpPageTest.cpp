// Help pages are found inside the help folder only, and the shipped ones are all there.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/HelpViewer.h"
#include "env/HelpConfig.h"
#include "env/ManagerFun.h"
#include "platform/text/Text.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

using namespace Tovra;

// Builds a help folder in a temporary directory, then resolves each page name against it: a
// refused page must give no URL, and an accepted one must give the expected file and anchor.
TEST(HelpPages, OnlyFilesInsideTheHelpFolder) {
  varn_test::TempDir dir;
  std::filesystem::create_directories(dir / "help" / "en_US" / "instructions");
  dir.Write("help/en_US/index.htm", "<p>index</p>");
  dir.Write("help/en_US/instructions/bit_logic.htm", "<p>LD</p>");
  dir.Write("secret.txt", "no");
  // The link lies inside the folder but points at secret.txt outside it. The "link.htm" case
  // expects no URL, so a name inside the folder is not enough when its target is elsewhere.
  std::filesystem::create_symlink(dir / "secret.txt", dir / "help" / "en_US" / "link.htm");
  const QString folder = QString::fromStdString((dir / "help" / "en_US").string());
  // Expected paths are built from the canonical folder, so "instructions/../index.htm" must come
  // back as root + "/index.htm", with no ".." and no links left in the temporary path.
  const QString root = QString::fromStdString(std::filesystem::canonical(dir / "help" / "en_US").string());

  struct Case {
    const char* page;
    const char* file;  // relative to the folder; nullptr: refused
    // The expected fragment after '#', empty when the page has none; for example, "#top" gives
    // index.htm with the anchor "top".
    const char* anchor;
  };
  // An empty page and a bare anchor both give index.htm, and a backslash counts as a separator.
  // Escapes, links, missing files, folders, absolute paths and URL schemes are all refused.
  const Case cases[] = {
      {"", "index.htm", ""},
      {"#top", "index.htm", "top"},
      {"instructions/bit_logic.htm#LD", "instructions/bit_logic.htm", "LD"},
      {"instructions\\bit_logic.htm", "instructions/bit_logic.htm", ""},
      {"instructions/../index.htm", "index.htm", ""},
      {"../../secret.txt", nullptr, ""},
      {"instructions/../../../secret.txt", nullptr, ""},
      {"link.htm", nullptr, ""},
      {"missing.htm", nullptr, ""},
      {"instructions", nullptr, ""},
      {"/etc/passwd", nullptr, ""},
      {"file:///etc/passwd", nullptr, ""},
      {"http://example.com/x.htm", nullptr, ""},
  };
  for (const Case& c : cases) {
    const std::optional<QUrl> url = ResolveHelpPage(folder, QString::fromUtf8(c.page));
    if (!c.file) {
      EXPECT_FALSE(url.has_value()) << c.page;
      continue;
    }
    // This is ASSERT rather than EXPECT because the two checks below dereference the optional.
    ASSERT_TRUE(url.has_value()) << c.page;
    EXPECT_EQ(url->toLocalFile(), root + "/" + c.file) << c.page;
    EXPECT_EQ(url->fragment(), QString(c.anchor)) << c.page;
  }
}

TEST(HelpPages, EveryInstructionPageOfTheHelpConfigurationIsThereInEveryLanguage) {
  HelpConfig config;
  config.Load(plat::Utf8ToUtf16(varn_test::StageDir() + "/helpcfg.xml"));
  // With an empty configuration the loop below would check nothing and pass.
  ASSERT_FALSE(config.Entries().empty());
  for (const char* language : {"en_US", "zh_CN", "pt_BR"}) {
    const QString folder = QString::fromStdString(varn_test::StageDir()) + "/help/" + language;
    // An empty page resolves to the index page, as in the first test.
    for (const char* page : {"", "commands.htm"}) EXPECT_TRUE(ResolveHelpPage(folder, page)) << language << " " << page;
    for (const auto& [region, page] : config.Entries()) {
      const std::optional<QUrl> url = ResolveHelpPage(folder, QString::fromStdU16String(page));
      ASSERT_TRUE(url) << language << " " << plat::Utf16ToUtf8(page);
      const std::string text = varn_test::ReadBytes(url->toLocalFile().toStdString());
      // The anchor must exist in the file; for example, a page "x.htm#LD" needs name="LD"
      // somewhere in it.
      EXPECT_NE(text.find("name=\"" + url->fragment().toStdString() + "\""), std::string::npos)
          << language << " " << plat::Utf16ToUtf8(page);
    }
  }
}

// F1 and the tooltip's help link on a LAD unit of either shipped type open the page of that
// instruction: the help configuration has every LAD unit's name, and its place on the page
// describes the unit.
TEST(HelpPages, EveryLadUnitOfTheShippedTypesHasItsPlace) {
  HelpConfig config;
  config.Load(plat::Utf8ToUtf16(varn_test::StageDir() + "/helpcfg.xml"));
  for (const char* type : {"ZR50-TLMQV81", "ZR32-KPTN40"}) {
    ManagerFun library;
    library.Load(plat::Utf8ToUtf16(varn_test::StageDir() + "/Kvel/" + type + "/ManagerFun_en_US.xml"), 0);
    ASSERT_FALSE(library.LadUnits.empty()) << type;
    const QString folder = QString::fromStdString(varn_test::StageDir()) + "/help/en_US";
    for (const FunLadUnit& unit : library.LadUnits) {
      SCOPED_TRACE(std::string(type) + " " + plat::Utf16ToUtf8(unit.Name));
      // An empty result means the configuration has no page for this unit name.
      const std::u16string page = config.FindHelpFile(unit.Name);
      ASSERT_FALSE(page.empty());
      const std::optional<QUrl> url = ResolveHelpPage(folder, QString::fromStdU16String(page));
      ASSERT_TRUE(url);
      // Without a fragment, the place searched below would not point at any one instruction.
      ASSERT_FALSE(url->fragment().isEmpty());
      const QString text = QString::fromStdString(varn_test::ReadBytes(url->toLocalFile().toStdString()));
      const qsizetype at = text.indexOf("name=\"" + url->fragment() + "\"");
      ASSERT_GE(at, 0);
      // The unit's place runs from its anchor to the next "<h3>" heading.
      const QString place = text.mid(at, text.indexOf("<h3>", at) - at);
      // Both texts are HTML-escaped because the page holds them as markup; for example, a '<' in a
      // comment appears there as "&lt;".
      EXPECT_TRUE(place.contains(QString::fromStdU16String(LadListText(unit)).toHtmlEscaped()));
      EXPECT_TRUE(place.contains("<b>" + QString(type) + "</b> &ndash; " + QString::fromStdU16String(unit.Comment).toHtmlEscaped()));
    }
  }
}
