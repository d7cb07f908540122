#include "env/XmlRead.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "env/Exceptions.h"
#include "platform/text/Text.h"
#include "support/TempDir.h"
#include "support/TestText.h"
#include "support/ErrorText.h"

using namespace Tovra;
using varn_test::TempDir;
using varn_test::Utf16Bytes;

namespace {

struct LanguageGuard {
  ~LanguageGuard() { SetUiLanguage(LangEnglish); }
};

// Root "Greeting" with "Item" children; each Item's "Text" is a language text. Logs every
// event so that a test can see that nothing runs after a report.
class GreetingReader : public XmlReader {
 public:
  std::vector<std::u16string> Texts;
  std::u16string Log;
  bool ThrowForeign = false;
  bool FormatFromHandler = false;

 protected:
  void StartElement(std::u16string_view name, const XmlAttributes& attributes) override {
    Log += u"<" + std::u16string(name);
    if (ThrowForeign) throw std::runtime_error("foreign");
    if (FormatFromHandler) FormatXmlErrorPosition(*this, u"Direct error", 9, 9);
    if (ParseState == 0) {
      if (name != u"Greeting") return ReportXmlError(u"Name error");
      ParseState = 1;
      return;
    }
    if (ParseState != 1) return ReportXmlError(u"Status error");
    if (name != u"Item") return ReportXmlError(u"Name error");
    ParseState = 2;
    for (const XmlAttribute& a : attributes) {
      if (a.Name != u"Text") return ReportXmlError(u"Attribute error");
      std::u16string text;
      if (!PickLanguageText(a.Value, text)) return ReportXmlError(u"Value error");
      Texts.push_back(text);
    }
  }
  void EndElement(std::u16string_view name) override {
    Log += u">" + std::u16string(name);
    ParseState--;
  }
};

std::u16string ReadError(XmlReader& reader, const std::filesystem::path& p) {
  return varn_test::ErrorText<ExceptionParseXmlError>([&] { ReadXmlFile(reader, plat::Utf8ToUtf16(p.string())); });
}

const std::u16string kGreeting =
    u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<Greeting>\r\n"
    u"  <Item Text=\"${Hello}${你好}${Olá}\"/>\r\n  <Item Text=\"a &amp; &#x1F600; &lt;b&gt;\"/>\r\n</Greeting>\r\n";

}  // namespace

TEST(XmlRead, ReadsUtf8AndUtf16Files) {
  LanguageGuard guard;
  TempDir dir;
  std::u16string utf8Text = kGreeting;
  utf8Text.replace(utf8Text.find(u"utf-16"), 6, u"utf-8");
  const std::filesystem::path files[] = {
      dir.Write("utf8.xml", plat::Utf16ToUtf8(utf8Text)),
      dir.Write("utf16le.xml", Utf16Bytes(kGreeting)),
      dir.Write("utf16be.xml", Utf16Bytes(kGreeting, false)),
  };
  SetUiLanguage(LangChinese);
  for (const auto& f : files) {
    SCOPED_TRACE(f.filename().string());
    GreetingReader reader;
    ReadXmlFile(reader, plat::Utf8ToUtf16(f.string()));
    EXPECT_EQ(reader.Texts, (std::vector<std::u16string>{u"你好", u"a & \U0001F600 <b>"}));
    EXPECT_EQ(reader.ParseState, 0);
    EXPECT_EQ(reader.Parser, nullptr);
    EXPECT_TRUE(reader.ReadPath.empty());
  }
}

TEST(XmlRead, ErrorsCarryMessagePathAndPosition) {
  TempDir dir;
  struct Case {
    const char* file;
    const char* content;  // nullptr: no such file
    std::u16string detail;  // after the path line
  };
  const Case cases[] = {
      {"root.xml", "<?xml version=\"1.0\"?>\n<Hello/>\n", u"\r\n  Name error@\r\n  row = 2 column = 0"},
      {"child.xml", "<Greeting>\n <Item><Item/></Item></Greeting>", u"\r\n  Status error@\r\n  row = 2 column = 7"},
      {"attr.xml", "<Greeting><Item Language=\"x\"/></Greeting>", u"\r\n  Attribute error@\r\n  row = 1 column = 10"},
      {"value.xml", "<Greeting><Item Text=\"${}\"/></Greeting>", u"\r\n  Value error@\r\n  row = 1 column = 10"},
      {"bad.xml", "<Greeting>\n<Item></Greeting>", u"\r\n  mismatched tag@\r\n  row = 2 column = 8"},
      {"empty.xml", "", u"\r\n  File is empty : \"@\""},
      {"missing.xml", nullptr, u"\r\n  Open file error : \"@\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::filesystem::path p = c.content ? dir.Write(c.file, c.content) : dir / c.file;
    std::u16string path = plat::Utf8ToUtf16(p.string());
    std::u16string expected = u"Parse XML Error" + c.detail;
    size_t at = expected.find(u'@');
    if (expected.find(u"row") != std::u16string::npos)
      expected.replace(at, 1, u"\r\n  In file \"" + path + u"\"");
    else
      expected.replace(at, 1, path);
    GreetingReader reader;
    EXPECT_EQ(ReadError(reader, p), expected);
    EXPECT_EQ(reader.Parser, nullptr);
  }
}

TEST(XmlRead, NothingRunsAfterAReportAndTheReaderCanReadAgain) {
  TempDir dir;
  GreetingReader reader;
  // The error sits on an empty element: expat would still deliver its end.
  auto bad = dir.Write("bad.xml", "<Greeting><Item Other=\"1\"/><Item Text=\"x\"/></Greeting>");
  EXPECT_NE(ReadError(reader, bad).find(u"Attribute error"), std::u16string::npos);
  EXPECT_EQ(reader.Log, u"<Greeting<Item");
  EXPECT_TRUE(reader.Texts.empty());

  auto good = dir.Write("good.xml", "<Greeting><Item Text=\"x\"/></Greeting>");
  ReadXmlFile(reader, plat::Utf8ToUtf16(good.string()));
  EXPECT_EQ(reader.Texts, std::vector<std::u16string>{u"x"});
}

TEST(XmlRead, ExceptionsFromHandlersPassThroughSafely) {
  TempDir dir;
  auto file = dir.Write("g.xml", "<Greeting><Item/></Greeting>");
  GreetingReader foreign;
  foreign.ThrowForeign = true;
  EXPECT_THROW(ReadXmlFile(foreign, plat::Utf8ToUtf16(file.string())), std::runtime_error);
  EXPECT_EQ(foreign.Parser, nullptr);

  GreetingReader direct;
  direct.FormatFromHandler = true;
  std::u16string path = plat::Utf8ToUtf16(file.string());
  EXPECT_EQ(ReadError(direct, file), u"Parse XML Error\r\n  Direct error\r\n  In file \"" + path + u"\"\r\n  row = 9 column = 9");
  EXPECT_EQ(direct.Parser, nullptr);
  EXPECT_EQ(direct.Log, u"<Greeting");
}

TEST(XmlRead, ParseIntWithRadix) {
  struct Case {
    std::u16string text;
    bool ok;
    int32_t value;
  };
  const Case cases[] = {
      {u"16#1F", true, 31},        {u"16#1f", true, 31},           {u"10#1F", true, 1},
      {u"-5", true, -5},           {u"  +42xyz", true, 42},        {u"#5", false, 0},
      {u"", false, 0},             {u"16#", false, 0},             {u"abc", false, 0},
      {u"16#7FFFFFFF", true, INT32_MAX}, {u"16#FFFFFFFF", false, 0}, {u"2147483647", true, INT32_MAX},
      {u"2147483648", false, 0},   {u"-2147483648", true, INT32_MIN}, {u"-2147483649", false, 0},
      {u"16#-80000000", true, INT32_MIN}, {u"99999999999999999999", false, 0}, {u"-", false, 0},
      // Base 16 reads as a stream does: "0x" may stand between the sign and the digits.
      {u"16#0x1F", true, 31},      {u"16#-0X1f", true, -31},       {u"16#0x", false, 0},
      {u"16#0xG", false, 0},       {u"10#0x1F", true, 0},          {u"0x1F", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::Utf16ToUtf8(c.text));
    int32_t value = 1234;
    EXPECT_EQ(ParseIntWithRadix(value, c.text), c.ok);
    EXPECT_EQ(value, c.ok ? c.value : 1234);
  }
}

TEST(XmlRead, PickLanguageText) {
  LanguageGuard guard;
  struct Case {
    std::u16string text;
    int language;
    bool ok;
    std::u16string result;
  };
  const Case cases[] = {
      {u"${Start}${开始}${Iniciar}", LangPortuguese, true, u"Iniciar"},
      {u"${Start}${开始}${Iniciar}", LangChinese, true, u"开始"},
      {u"${Start}${开始}${Iniciar}", LangEnglish, true, u"Start"},
      {u"${Start}", LangChinese, true, u"Start"},
      {u"${Start}${}${x}", LangChinese, true, u"Start"},
      {u"${}", LangEnglish, false, u""},
      {u"${", LangEnglish, false, u""},
      {u"Start", LangPortuguese, true, u"Start"},
      {u"", LangChinese, true, u""},
      {u"$Start", LangChinese, true, u"$Start"},
      {u"${A$B}${C}", LangEnglish, false, u""},  // a "$" inside a version splits it
      {u"${AB$C}", LangEnglish, true, u"A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::Utf16ToUtf8(c.text));
    SetUiLanguage(c.language);
    std::u16string out = u"untouched";
    EXPECT_EQ(PickLanguageText(c.text, out), c.ok);
    EXPECT_EQ(out, c.ok ? c.result : u"untouched");
  }
}
