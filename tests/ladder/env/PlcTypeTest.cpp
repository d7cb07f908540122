/*
 * Checks that PlcType::Load reads a type folder into the type's tables: the per-language XML
 * description, its bitmap, and the driver and system-block plug-ins. It also checks that each
 * fault in the description gives the right message. TypeFolder installs a fresh copy of the FixStd
 * fixture for each case and rewrites its English description through Edit, so a case can change
 * one attribute or element and then call LoadError. DetailLine trims a message to the part that
 * names the fault. The last tests cover ParseHexInt and the bitmap header checks of
 * PlcPicture::LoadBmp.
 */
#include "env/PlcType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "env/Exceptions.h"
#include "platform/os/DynamicLibrary.h"
#include "platform/text/Text.h"
#include "support/FixtureTypes.h"
#include "support/TempDir.h"
#include "support/ErrorText.h"
#include "support/TestPaths.h"

using namespace Tovra;
using varn_test::InstallFixtureType;
using varn_test::ReadBytes;
using varn_test::TempDir;

namespace {

// Puts the UI language back to English on scope exit, for tests that switch it.
struct LanguageGuard {
  ~LanguageGuard() { SetUiLanguage(LangEnglish); }
};

// Converts a path to the UTF-16 text Load and LoadBmp take, reading the path's narrow string as
// UTF-8.
std::u16string U(const std::filesystem::path& p) { return plat::Utf8ToUtf16(p.string()); }

// A fixture type installed in a temporary folder, whose description a test may rewrite.
struct TypeFolder {
  // Member order matters: dir must exist before InstallFixtureType copies the fixture into it, and
  // description is read only after that copy.
  TempDir dir;
  std::filesystem::path folder = InstallFixtureType(dir.Path(), "FixStd");
  // Every Edit works on this text and writes it back, so edits made through one TypeFolder add up.
  std::string description = ReadBytes(folder / "PlcType_en_US.xml");

  // Replaces the first occurrence of a text in the English description.
  TypeFolder& Edit(const std::string& from, const std::string& to) {
    const size_t at = description.find(from);
    // A text that is not found fails the test and names that text, but the file is still written,
    // unchanged, so a chain of edits goes on.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) description.replace(at, from.size(), to);
    // The path is relative to dir and relies on the fixture being installed at Kvel/FixStd inside
    // it.
    dir.Write((std::filesystem::path("Kvel") / "FixStd" / "PlcType_en_US.xml").string(), description);
    return *this;
  }
  // Loads a new PlcType from the folder and returns the text of what it throws; a load that throws
  // nothing gives (no error), as NumbersThatSizeTablesAreBounded expects.
  std::u16string LoadError() {
    PlcType type;
    return varn_test::ErrorText([&] { type.Load(U(folder), u"_en_US"); });
  }
};

// Keeps the title and first detail line: "Parse XML Error\r\n  Value error : \"x\"\r\n  In file
// \"f\"" becomes "Parse XML Error\r\n  Value error : \"x\"". Without an indented break the message
// is returned whole, and without a second break substr with npos keeps the rest.
std::u16string DetailLine(const std::u16string& message) {
  const size_t start = message.find(u"\r\n  ");
  if (start == std::u16string::npos) return message;
  const size_t end = message.find(u"\r\n", start + 4);
  return message.substr(0, end);
}

}  // namespace

// A default type has the English suffix, empty tables and no picture, and supports no command
// code.
TEST(PlcType, ConstructedEmpty) {
  PlcType type;
  EXPECT_EQ(type.LanguageSuffix, u"_en_US");
  EXPECT_TRUE(type.Name.empty());
  EXPECT_EQ(type.Communication.ExchPackSize, 0);
  EXPECT_FALSE(type.Picture.has_value());
  EXPECT_TRUE(type.SystemBlockLibrary.Entries.empty());
  EXPECT_FALSE(type.SupportsCommand(0x0200));
}

// Samples each section of the fixture description, the picture, both plug-in tables, and one
// subroutine in ManagerFun for each page of ProgramBlock SizePageSbr.
TEST(PlcType, LoadsTheFixtureFolderWhole) {
  TypeFolder fixture;
  PlcType type;
  const std::u16string folder = U(fixture.folder);
  type.Load(folder, u"_en_US");

  EXPECT_EQ(type.Name, u"FIX-STD");
  EXPECT_EQ(type.Information, u"Test PLC type with the standard mnemonics");
  // The description file is PlcType plus the suffix plus .xml, so _en_US gives the folder followed
  // by /PlcType_en_US.xml.
  EXPECT_EQ(type.DescriptionPath, folder + u"/PlcType_en_US.xml");
  EXPECT_EQ(type.Folder, folder);
  ASSERT_EQ(type.Describe.Items.size(), 3u);
  EXPECT_EQ(type.Describe.Items[2].Value, u"14/10");
  ASSERT_EQ(type.Module.Types.size(), 1u);
  EXPECT_EQ(type.Module.Types[0].Id, 0x21);
  EXPECT_EQ(type.Module.Statuses[1], (IdText{1, u"Run"}));
  EXPECT_EQ(type.FatalErrors.size(), 2u);
  EXPECT_EQ(type.NonFatalErrors[0], (IdText{0x80, u"Battery low"}));
  EXPECT_EQ(type.SymbolVar.SizeItemUser, 512);
  EXPECT_EQ(type.ProgramBlock.SizeBinaryInstruction, 16384);
  EXPECT_EQ(type.StatusChart.SizeItemColumn, 4);
  EXPECT_EQ(type.Communication.ExchPackSize, 128);

  ASSERT_TRUE(type.Picture.has_value());
  EXPECT_EQ(type.Picture->Width, 8);
  EXPECT_EQ(type.Picture->BitCount, 24);
  EXPECT_EQ(type.ManagerFun.SbrCount, type.ProgramBlock.SizePageSbr);
  EXPECT_EQ(type.ManagerFun.StlUnits.back().Name, u"SBR15");
  EXPECT_FALSE(type.ManagerVar.Regions.empty());
  EXPECT_TRUE(type.ManagerVarAlt.Regions.empty());
  EXPECT_EQ(type.SystemBlockLibrary.Entries.size(), size_t(SYSBLOCK_ENTRY_COUNT));
  EXPECT_EQ(type.PlcDriverLibrary.Entries.size(), size_t(PLCDRIVER_ENTRY_COUNT));

  // ExchSupport holds six mask and value pairs; the codes check both sides of each range, e.g.
  // with FFF0|0200 the codes 0x0200 to 0x020F pass and 0x0210 fails, and with FFFE|0A00 only
  // 0x0A00 and 0x0A01 pass.
  ASSERT_EQ(type.ExchSupportEntries.size(), 6u);
  const std::pair<uint16_t, bool> codes[] = {{0x0200, true}, {0x020F, true}, {0x0210, false}, {0x0B00, true},
                                             {0x0BFF, true}, {0x0C00, false}, {0x0111, true},  {0x0112, false},
                                             {0x0120, true}, {0x1050, true},  {0x0A01, true},  {0x0A02, false}};
  for (const auto& [code, supported] : codes) EXPECT_EQ(type.SupportsCommand(code), supported) << code;
}

// With Chinese set and the _zh_CN suffix, Load reads the Chinese texts, and the system-block
// plug-in receives the language and the folder, which the test reads back through the plug-in's
// own exported functions.
TEST(PlcType, ChineseFilesAndPluginsToldTheLanguage) {
  LanguageGuard guard;
  SetUiLanguage(LangChinese);
  TypeFolder fixture;
  PlcType type;
  type.Load(U(fixture.folder), u"_zh_CN");
  EXPECT_EQ(type.LanguageSuffix, u"_zh_CN");
  EXPECT_EQ(type.Information, u"标准助记符的测试PLC类型");
  EXPECT_EQ(type.ManagerFun.StlUnits[0].Parent, u"位逻辑");

  plat::DynamicLibrary peek;
  ASSERT_TRUE(peek.Open((fixture.folder / "TestSysBlock.so").string()));
  EXPECT_EQ(reinterpret_cast<int (*)()>(peek.Find("TestSysBlockLanguage"))(), 2);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t* (*)()>(peek.Find("TestSysBlockFolder"))()),
            U(fixture.folder));
}

// A repeated section element overwrites only the attributes it gives, so SizeItemInt changes and
// SizeItemUser stays; repeated list entries append, and an entry without an Id gets 0.
TEST(PlcType, RepeatedElementsOverwriteOrAppend) {
  TypeFolder fixture;
  fixture.Edit("<DataBlock", "<SymbolVar SizeItemInt=\"7\"/><Module Foo=\"1\"><Status Comment=\"x\"/></Module>"
                             "<FatalErrors><Error Comment=\"no id\"/></FatalErrors><DataBlock");
  PlcType type;
  type.Load(U(fixture.folder), u"_en_US");
  EXPECT_EQ(type.SymbolVar.SizeItemInt, 7);
  EXPECT_EQ(type.SymbolVar.SizeItemUser, 512);
  ASSERT_EQ(type.Module.Statuses.size(), 3u);
  EXPECT_EQ(type.Module.Statuses[2], (IdText{0, u"x"}));
  EXPECT_EQ(type.FatalErrors.back(), (IdText{0, u"no id"}));
}

// The panel editor reads the same description and keeps values of its own in it.
TEST(PlcType, PanelPartsArePassedOver) {
  TypeFolder fixture;
  // Property children in SymbolVar and DataBlock, and a Function element with nested unknown
  // children in ProgramBlock, are skipped whole, and loading goes on with the elements after them.
  const std::string property = "<Property PageBegin=\"0\" PageEnd=\"0\" GroupName=\"g\" Address=\"V0\" Symbol=\"s\" Comment=\"\"/>";
  fixture.Edit("SizeItemInitUser=\"32\"/>", "SizeItemInitUser=\"32\">" + property + "</SymbolVar>");
  fixture.Edit("SizeItemInit=\"16\"/>", "SizeItemInit=\"16\">" + property + property + "</DataBlock>");
  fixture.Edit("SizeBinaryLcd=\"32768\"/>",
               "SizeBinaryLcd=\"32768\"><Function GroupName=\"SBR\" SizePage=\"8\">" + property + "<Any><Deeper/></Any></Function>"
               "</ProgramBlock>");
  PlcType type;
  type.Load(U(fixture.folder), u"_en_US");
  EXPECT_EQ(type.Name, u"FIX-STD");
  EXPECT_EQ(type.SymbolVar.SizeItemUser, 512);
  EXPECT_EQ(type.DataBlock.SizeItem, 256);
  EXPECT_EQ(type.ProgramBlock.SizeBinaryInstruction, 16384);
  EXPECT_EQ(type.StatusChart.SizeItemColumn, 4);  // read on after the passed-over elements
  EXPECT_EQ(type.Describe.ImgFile, u"FixStd.bmp");
}

// The FX fixture sets FxMode 1, and Load passes it on to ManagerVar and ManagerFun, so operand
// words use the FX layout.
TEST(PlcType, FxFixtureFolder) {
  TempDir dir;
  const auto folder = InstallFixtureType(dir.Path(), "FixFx");
  PlcType type;
  type.Load(U(folder), u"_en_US");
  EXPECT_EQ(type.Name, u"FIX-FX");
  EXPECT_EQ(type.FxMode, 1);
  EXPECT_EQ(type.ManagerVar.FxMode, 1);
  EXPECT_EQ(type.ManagerFun.FxMode, 1);
  EXPECT_TRUE(type.SupportsCommand(0x0B22));
}

// Each case makes one edit to a fresh copy of the fixture and compares the title and first detail
// line of the load error.
TEST(PlcType, LoadErrors) {
  struct Case {
    const char* name;
    std::string from, to;
    std::u16string expected;  // the title and first detail line; "<folder>" stands for the type's folder
  };
  const std::u16string xmlError = u"Parse XML Error\r\n  ";
  // Plug-in names are always joined to the folder with a slash: /usr/lib/TestDriver.so becomes
  // <folder>//usr/lib/TestDriver.so, and ../FixStd/TestDriver.so is refused although it names the
  // fixture's own driver. The mask cases show that ExchSupport needs its hex parts in pairs, each
  // at most FFFF, with no empty last part.
  const Case cases[] = {
      {"status in describe", "<Item Key", "<Status/><Item Key", xmlError + u"Name error"},
      {"element in symbol var", "SizeItemInitUser=\"32\"/>", "SizeItemInitUser=\"32\"><X/></SymbolVar>",
       xmlError + u"Status error"},
      {"unknown attribute", "BigEndian=\"0\"", "BigEndian=\"0\" Vendor=\"x\"", xmlError + u"Attribute error"},
      {"panel attribute on the wrong element", "SizeBinary=\"1024\"", "SizeBinary=\"1024\" SizeBinaryLcd=\"1\"",
       xmlError + u"Attribute error"},
      {"panel element in Describe", "<Item Key", "<Property/><Item Key", xmlError + u"Name error"},
      {"bad number", "FxMode=\"0\"", "FxMode=\"zero\"", xmlError + u"Value error"},
      {"no picture", "ImgFile=\"FixStd.bmp\"", "ImgFile=\"None.bmp\"",
       xmlError + u"Open image file error : \"<folder>/None.bmp\""},
      {"no describe", "<Describe ImageFile=\"FixStd.bmp\" ImgFile=\"FixStd.bmp\">", "<Describe>",
       xmlError + u"Open image file error : \"<folder>/\""},
      {"not a bitmap", "ImgFile=\"FixStd.bmp\"", "ImgFile=\"PlcType_en_US.xml\"",
       xmlError + u"Open image file error : \"<folder>/PlcType_en_US.xml\""},
      {"missing driver", "TestDriver.so", "NoDriver.so",
       u"Parse Library Error\r\n  Load dll error : \"<folder>/NoDriver.so\""},
      {"driver outside the folder", "TestDriver.so", "../FixStd/TestDriver.so",
       u"Parse Library Error\r\n  Load dll error : \"<folder>/../FixStd/TestDriver.so\""},
      {"absolute driver path", "TestDriver.so", "/usr/lib/TestDriver.so",
       u"Parse Library Error\r\n  Load dll error : \"<folder>//usr/lib/TestDriver.so\""},
      {"empty plug-in name", "TestSysBlock.so", "", u"Parse Library Error\r\n  Load dll error : \"<folder>/\""},
      {"driver lacks an entry", "TestDriver.so", "TestDriverNoUpload.so", u"Parse Library Error"},
      {"one mask part", "FFF0|0200|FF00|0B00", "FFF0",
       xmlError + u"Create exch support mask error : \"<folder>/PlcType_en_US.xml\""},
      {"trailing separator", "FF00|0B00", "FF00|0B00|",
       xmlError + u"Create exch support mask error : \"<folder>/PlcType_en_US.xml\""},
      {"mask over FFFF", "FFF0|0200", "1FFFF|0200",
       xmlError + u"Create exch support mask error : \"<folder>/PlcType_en_US.xml\""},
      {"packet size too small", "ExchPackSize=\"128\"", "ExchPackSize=\"2\"",
       xmlError + u"Value error : \"Communication ExchPackSize\""},
      {"negative size", "SizeItem=\"256\"", "SizeItem=\"-1\"", xmlError + u"Value error : \"DataBlock SizeItem\""},
      {"too many subroutines", "SizePageSbr=\"16\"", "SizePageSbr=\"65537\"",
       xmlError + u"Value error : \"ProgramBlock SizePageSbr\""},
  };
  for (const Case& c : cases) {
    TypeFolder fixture;
    fixture.Edit(c.from, c.to);
    std::u16string expected = c.expected;
    const size_t at = expected.find(u"<folder>");
    // 8 is the length of <folder>.
    if (at != std::u16string::npos) expected.replace(at, 8, U(fixture.folder));
    EXPECT_EQ(DetailLine(fixture.LoadError()), expected) << c.name;
  }
}

// Every number that sizes the tables a project of the type builds is checked before any of them
// is built: a huge one gives the value error that names the file and the attribute, never an
// abort or gigabytes of memory at start-up.
TEST(PlcType, NumbersThatSizeTablesAreBounded) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> edits;
    std::u16string attribute;  // empty: the type loads
  };
  // A single value past its bound, 65537 or 2000000000, is named by its own attribute. In the
  // second group each value stays at 65536, but the error names another attribute of the section,
  // the one whose default no longer fits. ExchPackSize loads at 65531 and is refused at 65532 and
  // at 2.
  const Case cases[] = {
      {{{"SizeItemColumn=\"4\"", "SizeItemColumn=\"2000000000\""}}, u"StatusChart SizeItemColumn"},
      {{{"SizeItemRow=\"64\"", "SizeItemRow=\"65537\""}}, u"StatusChart SizeItemRow"},
      {{{"<StatusChart SizePage=\"4\"", "<StatusChart SizePage=\"2000000000\""}}, u"StatusChart SizePage"},
      {{{"<DataBlock SizePage=\"4\"", "<DataBlock SizePage=\"65537\""}}, u"DataBlock SizePage"},
      {{{"SizeItem=\"256\"", "SizeItem=\"2000000000\""}}, u"DataBlock SizeItem"},
      {{{"SizePageInt=\"8\"", "SizePageInt=\"65537\""}}, u"ProgramBlock SizePageInt"},
      {{{"SizePageUser=\"8\"", "SizePageUser=\"2000000000\""}}, u"SymbolVar SizePageUser"},
      {{{"SizeItemInitInt=\"16\"", "SizeItemInitInt=\"2000000000\""}}, u"SymbolVar SizeItemInitInt"},
      {{{"SizeItemInitSbr=\"16\"", "SizeItemInitSbr=\"2000000000\""}}, u"SymbolVar SizeItemInitSbr"},
      {{{"SizeItemInitInt=\"8\"", "SizeItemInitInt=\"2000000000\""}}, u"ProgramBlock SizeItemInitInt"},
      {{{"SizeItemInitSbr=\"8\"", "SizeItemInitSbr=\"2000000000\""}}, u"ProgramBlock SizeItemInitSbr"},
      // Each within its bound, but the defaults of the section would hold too much together.
      {{{"SizeItemRow=\"64\"", "SizeItemRow=\"65536\""}}, u"StatusChart SizeItemColumn"},
      {{{"SizePageUser=\"8\"", "SizePageUser=\"65536\""}}, u"SymbolVar SizeItemInitUser"},
      {{{"SizePageSbr=\"16\"", "SizePageSbr=\"65536\""}}, u"SymbolVar SizeItemInitSbr"},
      // Subroutine ids stay below 0x20000 however small the default subroutine tables are: with
      // none by default only the count's own bound refuses it. (The picture is missing too: a
      // type that passed the bound fails at once at its picture instead of loading 65,537
      // subroutines first.)
      {{{"SizePageSbr=\"16\"", "SizePageSbr=\"65537\""},
        {"SizeItemInitSbr=\"8\"", "SizeItemInitSbr=\"0\""},
        {"SizeItemInitSbr=\"16\"", "SizeItemInitSbr=\"0\""},
        {"ImgFile=\"FixStd.bmp\"", "ImgFile=\"None.bmp\""}},
       u"ProgramBlock SizePageSbr"},
      {{{"<DataBlock SizePage=\"4\"", "<DataBlock SizePage=\"65536\""}}, u"DataBlock SizeItemInit"},
      {{{"ExchPackSize=\"128\"", "ExchPackSize=\"65532\""}}, u"Communication ExchPackSize"},
      // At the bounds.
      {{{"<StatusChart SizePage=\"4\"", "<StatusChart SizePage=\"1\""}, {"SizeItemRow=\"64\"", "SizeItemRow=\"65536\""}},
       u""},
      {{{"ExchPackSize=\"128\"", "ExchPackSize=\"65531\""}}, u""},
      // As many subroutines as a type may have: each brings its units, rules and catalogue entry,
      // which the library must take without a walk of all of them for each.
      {{{"SizePageSbr=\"16\"", "SizePageSbr=\"65536\""},
        {"SizeItemInitSbr=\"8\"", "SizeItemInitSbr=\"0\""},
        {"SizeItemInitSbr=\"16\"", "SizeItemInitSbr=\"0\""}},
       u""},
  };
  for (const Case& c : cases) {
    TypeFolder fixture;
    for (const auto& [from, to] : c.edits) fixture.Edit(from, to);
    // A case that loads must give the (no error) text; any other case compares the whole
    // three-line message, file line included.
    const std::u16string expected =
        c.attribute.empty() ? u"(no error)"
                            : u"Parse XML Error\r\n  Value error : \"" + c.attribute + u"\"\r\n  In file \"" +
                                  U(fixture.folder / "PlcType_en_US.xml") + u"\"";
    // The first edit's new text labels a failure, since several cases name the same attribute.
    EXPECT_EQ(fixture.LoadError(), expected) << plat::Utf16ToUtf8(c.attribute) << " " << c.edits[0].second;
  }
}

// PlcName, ImageFile and the panel editor's SizePage and SizeBinaryLcd are accepted but not read:
// Name stays FIX-STD, the missing bitmap is never opened, and x in the numbers raises no value
// error.
TEST(PlcType, AttributesOfThePanelEditorAreAcceptedAndNotRead) {
  TypeFolder fixture;
  // The fixture carries all of them; values that would not even convert change nothing here.
  fixture.Edit("PlcName=\"FIX-STD\"", "PlcName=\"OTHER\"")
      .Edit("ImageFile=\"FixStd.bmp\"", "ImageFile=\"missing.bmp\"")
      .Edit("SizePage=\"8\" SizePageInit=\"1\" SizeItem=\"512\"", "SizePage=\"x\" SizePageInit=\"1\" SizeItem=\"512\"")
      .Edit("SizeBinaryLcd=\"32768\"", "SizeBinaryLcd=\"x\"");
  PlcType type;
  type.Load(U(fixture.folder), u"_en_US");
  EXPECT_EQ(type.Name, u"FIX-STD");
  EXPECT_EQ(type.SymbolVar.SizeItemUser, 512);
}

// An empty ExchSupport loads with no entries, so even code 0 is unsupported; a single mask part,
// by contrast, fails the load.
TEST(PlcType, EmptyExchSupportSupportsNoCode) {
  TypeFolder fixture;
  fixture.Edit("ExchSupport=\"FFF0|0200|FF00|0B00|FFFE|0110|FFFF|0120|FFFF|1050|FFFE|0A00\"", "ExchSupport=\"\"");
  PlcType type;
  type.Load(U(fixture.folder), u"_en_US");
  EXPECT_TRUE(type.ExchSupportEntries.empty());
  EXPECT_FALSE(type.SupportsCommand(0));
}

// ParseHexInt skips leading spaces and an optional 0x or 0X, reads hex digits up to the first
// other character (0XABz gives 0xAB), and fails when there are no digits or the value exceeds
// 0xFFFF. On failure out keeps its old value, which the 0x5555 marker shows.
TEST(PlcType, ParseHexInt) {
  const std::tuple<const char16_t*, bool, uint16_t> cases[] = {
      {u"FFF0", true, 0xFFF0}, {u"0200", true, 0x0200}, {u"  0x1f", true, 0x1F}, {u"0XABz", true, 0xAB},
      {u"ffff", true, 0xFFFF}, {u"1FFFF", false, 0},    {u"", false, 0},         {u"z1", false, 0},
      {u"0x", false, 0},       {u"0", true, 0},
  };
  for (const auto& [text, ok, value] : cases) {
    uint16_t out = 0x5555;
    EXPECT_EQ(ParseHexInt(text, out), ok) << plat::Utf16ToUtf8(text);
    EXPECT_EQ(out, ok ? value : 0x5555) << plat::Utf16ToUtf8(text);
  }
}

// The patch offsets are fields of the BMP file and info headers: 10 pixel data offset, 14 info
// header size, 18 width, 22 height, 26 planes, 28 bits per pixel, 30 compression. A negative
// height stores rows top down, which LoadBmp accepts. LoadBmp must return true with Bytes filled,
// or false with Bytes empty.
TEST(PlcPicture, ChecksTheBitmapHeaders) {
  const std::string good = ReadBytes(std::filesystem::path(varn_test::FixturesDir()) / "Kvel/FixStd/FixStd.bmp");
  // Copies the fixture bitmap and overwrites consecutive bytes from at, so each case differs from
  // the good file in one field only.
  auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    std::string b = good;
    for (uint8_t v : bytes) b[at++] = char(v);
    return b;
  };
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
  };
  const Case cases[] = {
      {"fixture", good, true},
      {"top-down rows", patched(22, {0xF8, 0xFF, 0xFF, 0xFF}), true},
      {"signature", patched(0, {'B', 'A'}), false},
      {"truncated pixels", good.substr(0, good.size() - 1), false},
      {"header only", good.substr(0, 30), false},
      {"zero width", patched(18, {0, 0, 0, 0}), false},
      {"huge width", patched(18, {0, 0, 0, 0x40}), false},
      {"two planes", patched(26, {2}), false},
      {"bit count 3", patched(28, {3}), false},
      {"unknown compression", patched(30, {9}), false},
      {"unknown header size", patched(14, {41}), false},
      {"pixels outside the file", patched(10, {0xFF, 0xFF, 0, 0}), false},
      {"empty file", "", false},
  };
  TempDir dir;
  for (const Case& c : cases) {
    // A new PlcPicture per case, so Bytes left over from an earlier load cannot hide a failure.
    PlcPicture picture;
    EXPECT_EQ(picture.LoadBmp(U(dir.Write("p.bmp", c.bytes))), c.ok) << c.name;
    EXPECT_EQ(picture.Bytes.empty(), !c.ok) << c.name;
  }
  // A file that does not exist fails like a malformed one.
  PlcPicture missing;
  EXPECT_FALSE(missing.LoadBmp(U(dir / "none.bmp")));
}
