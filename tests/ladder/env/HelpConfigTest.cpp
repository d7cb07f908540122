#include "env/HelpConfig.h"

#include <gtest/gtest.h>

#include "env/Exceptions.h"
#include "env/Language.h"
#include "platform/text/Text.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "support/TestText.h"

using namespace Tovra;
using varn_test::TempDir;

using varn_test::U;

TEST(HelpConfig, LooksUpRegionsExactly) {
  struct LanguageGuard {
    ~LanguageGuard() { SetUiLanguage(LangEnglish); }
  } guard;
  TempDir dir;
  auto file = dir.Write("helpcfg.xml",
                        "<?xml version=\"1.0\"?>\n<HelpManager Version=\"2\">text is ignored\n"
                        "  <Region Name=\"LD\" File=\"a.htm\"/>\n"
                        "  <Region Name=\"LD\" File=\"second.htm\"/>\n"
                        "  <Region File=\"nameless.htm\"/>\n"
                        "  <Region Name=\"NOFILE\"/>\n"
                        "  <Region Name=\"${Start}${开始}${Iniciar}\" File=\"${s.htm}${k.htm}\"></Region>\n"
                        "</HelpManager>\n");
  SetUiLanguage(LangChinese);
  HelpConfig help;
  help.Load(U(file));
  struct Case {
    std::u16string region;
    std::u16string page;
  };
  const Case cases[] = {
      {u"LD", u"a.htm"},  {u"ld", u""},       {u"", u""},          {u"NOFILE", u""},
      {u"开始", u"k.htm"}, {u"Start", u""},   {u"L", u""},         {u"LDX", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(help.FindHelpFile(c.region), c.page) << plat::Utf16ToUtf8(c.region);
  EXPECT_EQ(help.Entries().size(), 5u);

  help.Load(U(dir.Write("empty-root.xml", "<HelpManager/>")));
  EXPECT_TRUE(help.Entries().empty());
  EXPECT_EQ(help.FindHelpFile(u"LD"), u"");
}

TEST(HelpConfig, ErrorsKeepTheOldEntries) {
  TempDir dir;
  HelpConfig help;
  help.Load(U(dir.Write("good.xml", "<HelpManager><Region Name=\"LD\" File=\"a.htm\"/></HelpManager>")));
  struct Case {
    const char* file;
    const char* content;
    const char16_t* message;
  };
  const Case cases[] = {
      {"root.xml", "<Help/>", u"Name error"},
      {"inner.xml", "<HelpManager><Topic/></HelpManager>", u"Name error"},
      {"nested.xml", "<HelpManager><Region><Region/></Region></HelpManager>", u"Status error"},
      {"attr.xml", "<HelpManager><Region Name=\"A\" Page=\"x\"/></HelpManager>", u"Attribute error"},
      {"value.xml", "<HelpManager><Region Name=\"${}\"/></HelpManager>", u"Value error"},
      {"broken.xml", "<HelpManager><Region>", u"no element found"},
      {"empty.xml", "", u"File is empty : "},
      {"missing.xml", nullptr, u"Open file error : "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::filesystem::path p = c.content ? dir.Write(c.file, c.content) : dir / c.file;
    try {
      help.Load(U(p));
      ADD_FAILURE() << "no error";
    } catch (const ExceptionParseXmlError& e) {
      EXPECT_TRUE(e.Message().starts_with(u"Parse XML Error\r\n  " + std::u16string(c.message)));
      EXPECT_NE(e.Message().find(U(p)), std::u16string::npos);
    }
    EXPECT_EQ(help.FindHelpFile(u"LD"), u"a.htm");
  }
}

TEST(HelpConfig, StartUpGoesOnWithoutHelpPages) {
  TempDir dir;
  HelpConfig help;
  auto missing = help.LoadOrReport(U(dir / "helpcfg.xml"));
  ASSERT_TRUE(missing.has_value());
  EXPECT_TRUE(missing->starts_with(u"Parse XML Error\r\n  Open file error : "));
  auto malformed = help.LoadOrReport(U(dir.Write("bad.xml", "<HelpManager>")));
  ASSERT_TRUE(malformed.has_value());
  EXPECT_TRUE(help.Entries().empty());
  EXPECT_EQ(help.FindHelpFile(u"LD"), u"");

  // The help configuration that ships with the program loads.
  EXPECT_FALSE(help.LoadOrReport(U(std::filesystem::path(varn_test::StageDir()) / "helpcfg.xml")).has_value());
  EXPECT_FALSE(help.FindHelpFile(u"LD").empty());
}
