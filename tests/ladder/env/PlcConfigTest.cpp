/*
 * Checks how a PlcConfig record is written to and read from its UTF-16 XML file. The tests cover
 * the exact bytes of a default record, round trips of awkward values, characters XML cannot hold,
 * lenient reading of absent attributes and base prefixes, and defaults for unusable numbers. Read
 * reports every fault, a missing or empty file included, as an ExceptionParseXmlError whose
 * message names the fault, the file and, for XML faults, the row and column. Attributes converted
 * before the fault stay set, and a failed Write leaves the old file in place.
 */
#include "env/PlcConfig.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "env/Exceptions.h"
#include "env/Language.h"
#include "platform/text/Text.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "support/TestText.h"
#include "support/ErrorText.h"

using namespace Tovra;
using varn_test::ReadBytes;
using varn_test::TempDir;
using varn_test::U;
using varn_test::Utf16Bytes;

namespace {

// The file of a default record, line by line as the format gives it.
const char16_t kDefaultFile[] =
    u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n"
    u"<PlcConfig\r\n"
    u"  Lang=\"1\"\r\n"
    u"  PlcName=\"\"\r\n"
    u"  ViewZoom=\"100\"\r\n"
    u"  SymbolicAddr=\"1\"\r\n"
    u"  LinkType=\"0\"\r\n"
    u"  LinkStation=\"0\"\r\n"
    u"  LinkName=\"\\\\.\\PIPE\\TovraSim\"\r\n"
    u"  LinkParameter=\"\"\r\n"
    u"  LinkParameterAdvanced=\"80,0,0,0,2000\"\r\n"
    u"  LinkTimeWaitSend=\"10\"\r\n"
    u"  LinkTimeWaitReceive=\"2000\"\r\n"
    u"  LinkTimeUpdateUi=\"200\"\r\n"
    u"  LinkTimeUpdateSleep=\"10\"\r\n"
    u"  LinkTimeUpdateMark=\"2000\"\r\n"
    u"  LinkTimeUpdateError=\"4000\"\r\n"
    u"  >\r\n"
    u"</PlcConfig>\r\n";

// Returns the message of the ExceptionParseXmlError that Read throws; config is taken by reference
// so a caller can see what Read left in it.
std::u16string ReadError(PlcConfig& config, const std::filesystem::path& p) {
  return varn_test::ErrorText<ExceptionParseXmlError>([&] { config.Read(U(p)); });
}

}  // namespace

// A default record must serialise to exactly kDefaultFile in UTF-16, and Write must put those
// bytes on disk; the source and staged copies of Kvel.xml must equal a default record with only
// PlcName set.
TEST(PlcConfig, DefaultFileIsByteExactAndShipped) {
  const std::string expected = Utf16Bytes(kDefaultFile);
  EXPECT_EQ(PlcConfig().ToFileBytes(), expected);
  // The shipped file is the default record that starts a new user on the standard type.
  PlcConfig shipped;
  shipped.PlcName = u"ZR50-TLMQV81";
  EXPECT_EQ(ReadBytes(std::filesystem::path(varn_test::SourceDir()) / "resources" / "Kvel.xml"), shipped.ToFileBytes());
  EXPECT_EQ(ReadBytes(std::filesystem::path(varn_test::StageDir()) / "Kvel.xml"), shipped.ToFileBytes());

  TempDir dir;
  PlcConfig config;
  config.Write(U(dir / "Kvel.xml"));
  EXPECT_EQ(ReadBytes(dir / "Kvel.xml"), expected);
}

// The values stress the file format: XML specials, CJK text and a character outside the BMP in the
// name, a tab and line breaks in LinkName, an empty string, and the int extremes, all of which
// must read back equal.
TEST(PlcConfig, WrittenValuesReadBack) {
  TempDir dir;
  PlcConfig written;
  written.Lang = 3;
  written.PlcName = u"T-100 <中文> \"x\" & 'y' \U0001F600";
  written.ViewZoom = 175;
  written.SymbolicAddr = 0;
  written.LinkType = 2;
  written.LinkStation = 2147483647;
  written.LinkName = u"a>b\tc\r\nd";
  written.LinkParameter = u"9600,8,N,1";
  written.LinkParameterAdvanced = u"";
  // Spells the int minimum without a literal that does not fit in int.
  written.LinkTimeWaitSend = -2147483647 - 1;
  written.LinkTimeUpdateError = 1;
  written.Write(U(dir / "Kvel.xml"));
  PlcConfig read;
  read.Read(U(dir / "Kvel.xml"));
  EXPECT_EQ(read, written);
}

// Control characters other than tab and line breaks, U+FFFF, an unpaired surrogate and NUL cannot
// appear in an XML document, so they vanish on the way through Write and Read while the rest
// survives. EscapeXmlAttribute turns tab, LF and CR into character references so that
// attribute-value normalisation cannot turn them into spaces.
TEST(PlcConfig, CharactersXmlCannotHoldAreLeftOut) {
  TempDir dir;
  PlcConfig written;
  written.LinkName = u"a\x01" u"b\x1F" u"c\xFFFF" u"d";
  written.LinkName += char16_t(0xD800);  // an unpaired surrogate
  written.LinkName += u"e";
  // The length 3 keeps the embedded NUL, which the constructor taking only a pointer would treat
  // as the end.
  written.PlcName = std::u16string(u"z\0y", 3);
  written.Write(U(dir / "Kvel.xml"));
  PlcConfig read;
  read.Read(U(dir / "Kvel.xml"));
  EXPECT_EQ(read.LinkName, u"abcde");
  EXPECT_EQ(read.PlcName, u"zy");
  EXPECT_EQ(EscapeXmlAttribute(u"&<>\"\t\n\r'"), u"&amp;&lt;&gt;&quot;&#9;&#10;&#13;'");
}

TEST(PlcConfig, ReadsWhatTheFileGivesAndKeepsTheRest) {
  // Resets English however the test ends, so the language chosen here does not carry into later
  // tests.
  struct LanguageGuard {
    ~LanguageGuard() { SetUiLanguage(LangEnglish); }
  } guard;
  TempDir dir;
  PlcConfig config;
  // A root element without attributes leaves every field at its default.
  config.Read(U(dir.Write("empty.xml", "<?xml version=\"1.0\"?>\n<PlcConfig/>")));
  EXPECT_EQ(config, PlcConfig());

  SetUiLanguage(LangEnglish);
  // Values may use single quotes, a 16# or 10# base prefix and entity references, and may come in
  // any order; from the three ${...} texts the first, T-100, is taken while English is set.
  config.Read(U(dir.Write("some.xml",
                          "<PlcConfig LinkType='16#3' Lang=\"16#2\" ViewZoom=\"10#150\" "
                          "PlcName=\"${T-100}${型号}${Tipo}\" LinkName=\"a &amp; b\"></PlcConfig>")));
  PlcConfig expected;
  expected.Lang = 2;
  expected.LinkType = 3;
  expected.ViewZoom = 150;
  expected.PlcName = u"T-100";
  expected.LinkName = u"a & b";
  EXPECT_EQ(config, expected);
}

// Numbers the program cannot work with fall back to their defaults when the file is read; the
// two times kept in the file only stay as they are.
TEST(PlcConfig, UnusableNumbersAreReplacedByTheirDefaults) {
  struct Case {
    const char* attribute;
    const char* value;
    // A pointer to the int member the attribute fills, so one loop can preset and check any of
    // them.
    int PlcConfig::*setting;
    int read;
  };
  const PlcConfig defaults;
  // ViewZoom is kept at 10 and at 1000 and replaced at 9 and 1001; the times shown falling back do
  // so at 0 or below, while LinkTimeUpdateUi 1, LinkTimeWaitSend -3 and LinkTimeUpdateSleep 0 are
  // kept.
  const Case cases[] = {
      {"ViewZoom", "0", &PlcConfig::ViewZoom, 100},
      {"ViewZoom", "1", &PlcConfig::ViewZoom, 100},
      {"ViewZoom", "-75", &PlcConfig::ViewZoom, 100},
      {"ViewZoom", "9", &PlcConfig::ViewZoom, 100},
      {"ViewZoom", "1001", &PlcConfig::ViewZoom, 100},
      {"ViewZoom", "16#7FFFFFFF", &PlcConfig::ViewZoom, 100},
      {"ViewZoom", "10", &PlcConfig::ViewZoom, 10},
      {"ViewZoom", "1000", &PlcConfig::ViewZoom, 1000},
      {"ViewZoom", "300", &PlcConfig::ViewZoom, 300},
      {"LinkTimeWaitReceive", "0", &PlcConfig::LinkTimeWaitReceive, defaults.LinkTimeWaitReceive},
      {"LinkTimeUpdateUi", "-200", &PlcConfig::LinkTimeUpdateUi, defaults.LinkTimeUpdateUi},
      {"LinkTimeUpdateMark", "0", &PlcConfig::LinkTimeUpdateMark, defaults.LinkTimeUpdateMark},
      {"LinkTimeUpdateError", "-1", &PlcConfig::LinkTimeUpdateError, defaults.LinkTimeUpdateError},
      {"LinkTimeUpdateUi", "1", &PlcConfig::LinkTimeUpdateUi, 1},
      {"LinkTimeWaitSend", "-3", &PlcConfig::LinkTimeWaitSend, -3},
      {"LinkTimeUpdateSleep", "0", &PlcConfig::LinkTimeUpdateSleep, 0},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attribute) + "=" + c.value);
    PlcConfig config;
    config.*c.setting = 12345;  // what the file says replaces it, or the default does
    config.Read(U(dir.Write("k.xml", std::string("<PlcConfig ") + c.attribute + "=\"" + c.value + "\"/>")));
    EXPECT_EQ(config.*c.setting, c.read);
  }
}

TEST(PlcConfig, ReadErrors) {
  TempDir dir;
  struct Case {
    const char* file;
    const char* content;  // nullptr: no such file
    const char16_t* detail;
  };
  // The row and column locate the fault, counting columns from 0. In dup.xml the second Lang
  // starts 20 characters into the line. In attr.xml the error is reported at row 1, where the
  // element starts, although Language sits on row 2. The Link child is at row 2, column 2, after
  // its indent.
  const Case cases[] = {
      {"root.xml", "<?xml version=\"1.0\"?>\n<Config/>", u"Name error\r\n  In file \"@\"\r\n  row = 2 column = 0"},
      {"attr.xml", "<PlcConfig\n Lang=\"1\" Language=\"2\"/>", u"Attribute error\r\n  In file \"@\"\r\n  row = 1 column = 0"},
      {"value.xml", "<PlcConfig ViewZoom=\"abc\"/>", u"Value error\r\n  In file \"@\"\r\n  row = 1 column = 0"},
      {"langtext.xml", "<PlcConfig PlcName=\"${}\"/>", u"Value error\r\n  In file \"@\"\r\n  row = 1 column = 0"},
      {"child.xml", "<PlcConfig>\n  <Link/>\n</PlcConfig>", u"Status error\r\n  In file \"@\"\r\n  row = 2 column = 2"},
      {"dup.xml", "<PlcConfig Lang=\"1\" Lang=\"2\"/>", u"duplicate attribute\r\n  In file \"@\"\r\n  row = 1 column = 20"},
      {"empty.xml", "", u"File is empty : \"@\""},
      {"missing.xml", nullptr, u"Open file error : \"@\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::filesystem::path p = c.content ? dir.Write(c.file, c.content) : dir / c.file;
    std::u16string expected = std::u16string(u"Parse XML Error\r\n  ") + c.detail;
    expected.replace(expected.find(u'@'), 1, U(p));
    PlcConfig config;
    EXPECT_EQ(ReadError(config, p), expected);
  }

  // What was converted before the error stays.
  PlcConfig config;
  ReadError(config, dir.Write("partial.xml", "<PlcConfig Lang=\"2\" ViewZoom=\"x\" LinkType=\"3\"/>"));
  EXPECT_EQ(config.Lang, 2);
  // LinkType follows the bad ViewZoom, so it is never converted and keeps 0, while Lang before it
  // is already 2.
  EXPECT_EQ(config.LinkType, 0);
}

// Lowers the file-size limit so the new contents cannot be written, then checks that Write reports
// an open-file error, leaves the old bytes, and leaves only the one file in the folder.
TEST(PlcConfig, AFailedWriteLeavesTheOldFile) {
  TempDir dir;
  const std::filesystem::path path = dir / "Kvel.xml";
  PlcConfig old;
  old.PlcName = u"Old";
  old.Write(U(path));
  const std::string before = ReadBytes(path);

  // Writes beyond 64 bytes fail (EFBIG), as on a full disk.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Ignored so that a write past the limit fails with an error instead of SIGXFSZ ending the test
  // process.
  sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::u16string message;
  try {
    PlcConfig changed;
    changed.PlcName = u"New";
    changed.Write(U(path));
  } catch (const ExceptionParseXmlError& e) {
    message = e.Message();
  }
  // The limit and handler are restored before any check, so later tests in the process can write
  // files again.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(message, u"Parse XML Error\r\n  Open file error : \"" + U(path) + u"\"");
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);  // no temporary left
}
