/*
 * Tests loading of ManagerVar, the operand-region library read from an XML document. It covers the
 * fixture files in three UI languages, the text listing built at load, copy behaviour and the
 * defaults of an unloaded object. It also covers the grammar, layout and size errors that Load
 * rejects. The ManagerVarFile fixture writes each hand-made document into a per-test temporary
 * folder. LoadError reduces a load to the text of its parse error, so cases can be written as
 * tables. A local XmlReader subclass checks that the fixture files also carry every attribute
 * another reader of the same files requires.
 */
#include "env/ManagerVar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "VarLibraryBuilder.h"
#include "env/Exceptions.h"
#include "env/Language.h"
#include "env/XmlRead.h"
#include "platform/text/Text.h"
#include "support/ErrorText.h"

using namespace Tovra;
using VarnTest::FixturePath;

namespace {

// Puts the UI language back to English when the test ends, even after a failed ASSERT leaves
// early, so later tests in the process do not inherit Chinese or Portuguese.
struct LanguageGuard {
  ~LanguageGuard() { SetUiLanguage(LangEnglish); }
};

// Writes one library document into a temporary folder of the test.
class ManagerVarFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Joining the process id and the test name keeps parallel test binaries, and the tests of one
    // run, from writing into the same folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("varn-managervar-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Every call writes the same file name, so each Write replaces the previous document in the
  // folder. The closing tag is always </ManagerVar>, so passing another root such as "<Region>"
  // yields a document whose root is not ManagerVar.
  std::u16string Write(const std::string& body, const std::string& root = R"(<ManagerVar FxMode="0">)") {
    const auto path = dir_ / "ManagerVar_en_US.xml";
    // Binary mode writes "\n" untranslated, so row numbers in error messages are exact: the
    // declaration is row 1, the root tag row 2 and the first body line row 3, which the expected
    // "row = 3" texts depend on.
    std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << root << "\n" << body
                                          << "</ManagerVar>\n";
    // Returned as UTF-16 because Load and the expected message texts take UTF-16 paths.
    return plat::Utf8ToUtf16(path.string());
  }

  std::filesystem::path dir_;
};

// The Local and Const regions every library needs.
const std::string kLocalAndConst =
    R"(  <Region Slot="2" Name="L" Area="Local" AreaBegin="0" AreaEnd="64" Use="V"/>
  <Region Slot="3" Name="C" Area="Const" AreaBegin="0" AreaEnd="16" Use="V"/>
)";

// Loads into a throwaway library and yields the text of the ExceptionParseXmlError thrown, with
// "(loaded)" meaning Load returned normally, as the comparisons below rely on.
std::u16string LoadError(const std::u16string& path) {
  ManagerVar library;
  return varn_test::ErrorText<ExceptionParseXmlError>([&] { library.Load(path); }, u"(loaded)");
}

}  // namespace

// The three files must agree on numbers, slots and structure, while the region comment and marker
// texts differ per file.
TEST(ManagerVarFixture, StandardLibraryInThreeLanguages) {
  LanguageGuard guard;
  const struct {
    const char* suffix;
    int language;
    const char16_t* comment;
    const char16_t* both;
  } files[] = {{"_en_US", LangEnglish, u"Digital inputs", u"Both buttons"},
               {"_zh_CN", LangChinese, u"数字量输入", u"两个按钮"},
               {"_pt_BR", LangPortuguese, u"Entradas digitais", u"Ambos os botões"}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.suffix);
    // Set before each Load because the expected comment and marker texts follow the language of
    // the loaded file.
    SetUiLanguage(f.language);
    ManagerVar library;
    library.Load(FixturePath("FixStd", f.suffix));
    EXPECT_EQ(library.FxMode, 0);
    EXPECT_EQ(library.Prefix8, u"8#");
    EXPECT_EQ(library.Prefix10, u"10#");
    EXPECT_EQ(library.Prefix16, u"16#");
    EXPECT_EQ(library.PrefixAutoBase, 10);
    EXPECT_EQ(library.LocalSlot, 2);
    EXPECT_EQ(library.ConstSlot, 3);
    ASSERT_EQ(library.Regions.size(), 5u);
    EXPECT_EQ(library.Regions[4].Name, u"SM");
    const Region& inputs = library.Regions[0];
    EXPECT_EQ(inputs.Name, u"I");
    EXPECT_EQ(inputs.Area, AreaDi);
    EXPECT_EQ(inputs.Comment, f.comment);
    ASSERT_EQ(inputs.Accesses.size(), 2u);
    EXPECT_EQ(inputs.Accesses[0].Step, WidthByte);
    ASSERT_EQ(inputs.Accesses[0].Markers.size(), 4u);
    EXPECT_EQ(inputs.Accesses[0].Markers[2].Value, f.both);
    EXPECT_EQ(inputs.Accesses[0].Markers[1].BitBegin, 1);
    // Use is a bit set of Kind flags, so several kinds are combined with |.
    EXPECT_EQ(library.Regions[1].Use, KindAddressOf | KindDirect | KindPointer);
    EXPECT_EQ(library.Regions[3].OffsetBase, 16);
    EXPECT_EQ(library.Regions[3].OffsetLength, 2);
  }
}

// Load builds Listing from the regions. Each region gets its quoted name, an optional MODBUS text
// and its inclusive range, then a 40-dash rule. Each access follows with its first and last
// operand, every line ending in CRLF. A width needs whole units inside the area: 1024 bytes of V
// end at VW1022 and VD1020, because a word spans two bytes and a dword four. C is numbered in
// hexadecimal, so its bytes print as CB00 ~ CBff.
TEST(ManagerVarFixture, ListingOfTheStandardLibrary) {
  ManagerVar library;
  library.Load(FixturePath("FixStd"));
  const std::u16string rule = std::u16string(40, u'-') + u"\r\n";
  const std::u16string expected = u"\"I\"  MODBUS 1x (0 ~ 15)\r\n" + rule +
                                  u" BOOL\t\tI0.0 ~ I15.7\r\n"
                                  u" BYTE\t\tIB0 ~ IB15\r\n"
                                  u"\r\n"
                                  u"\"V\"  MODBUS 4x (0 ~ 1023)\r\n" +
                                  rule +
                                  u" BOOL\t\tV0.0 ~ V1023.7\r\n"
                                  u" BYTE\t\tVB0 ~ VB1023\r\n"
                                  u" WORD\t\tVW0 ~ VW1022\r\n"
                                  u" DWORD\t\tVD0 ~ VD1020\r\n"
                                  u"\r\n"
                                  u"\"L\" (0 ~ 63)\r\n" +
                                  rule +
                                  u" BOOL\t\tL0.0 ~ L63.7\r\n"
                                  u" BYTE\t\tLB0 ~ LB63\r\n"
                                  u" WORD\t\tLW0 ~ LW62\r\n"
                                  u" DWORD\t\tLD0 ~ LD60\r\n"
                                  u"\r\n"
                                  u"\"C\" (0 ~ 255)\r\n" +
                                  rule +
                                  u" BYTE\t\tCB00 ~ CBff\r\n"
                                  u"\r\n"
                                  u"\"SM\"  MODBUS 3x (0 ~ 199)\r\n" +
                                  rule +
                                  u" BOOL\t\tSM0.0 ~ SM199.7\r\n"
                                  u" BYTE\t\tSMB0 ~ SMB199\r\n"
                                  u" WORD\t\tSMW0 ~ SMW198\r\n"
                                  u" DWORD\t\tSMD0 ~ SMD196\r\n"
                                  u"\r\n";
  EXPECT_EQ(library.Listing, expected);
}

// The same checks for the FX fixture, which uses an empty octal prefix, "H" for hexadecimal, and
// other Local and Const slots.
TEST(ManagerVarFixture, FxLibrary) {
  for (const char* suffix : {"_en_US", "_zh_CN", "_pt_BR"}) {
    SCOPED_TRACE(suffix);
    ManagerVar library;
    library.Load(FixturePath("FixFx", suffix));
    EXPECT_EQ(library.FxMode, 1);
    EXPECT_EQ(library.Prefix8, u"");
    EXPECT_EQ(library.Prefix16, u"H");
    EXPECT_EQ(library.LocalSlot, 4);
    EXPECT_EQ(library.ConstSlot, 5);
    ASSERT_EQ(library.Regions.size(), 4u);
    EXPECT_EQ(library.Regions[0].GroupEnable, 1);
    EXPECT_EQ(library.Regions[1].Use, KindDirect | KindIndexed);
    // A K4 group is 4 × 4 = 16 bits, so the last group starts 16 bits before the end; 8176 + 16 =
    // 8192.
    EXPECT_NE(library.Listing.find(u" WORD\t\tK4M0 ~ K4M8176\r\n"), std::u16string::npos);
  }
}

// A copy owns its own nested vectors: clearing the copy's markers leaves the original's four in
// place.
TEST(ManagerVarFixture, CopiesAreIndependentValues) {
  ManagerVar library;
  library.Load(FixturePath("FixStd"));
  ManagerVar copy = library;
  EXPECT_EQ(copy, library);
  copy.Regions[0].Accesses[0].Markers.clear();
  EXPECT_EQ(library.Regions[0].Accesses[0].Markers.size(), 4u);
}

// An unloaded library has -1 for both slots, meaning no Local or Const region. Width codes 0 to 3
// map to 1, 8, 16 and 32 bits and to 0, 1, 2 and 4 whole bytes, since a single bit fills no byte.
// A code outside 0..3 throws ExceptionLogicError rather than returning a value.
TEST(ManagerVar, EmptyLibraryAndWidths) {
  const ManagerVar library;
  EXPECT_EQ(library.FxMode, 0);
  EXPECT_EQ(library.PrefixAutoBase, 0);
  EXPECT_EQ(library.ConstSlot, -1);
  EXPECT_EQ(library.LocalSlot, -1);
  EXPECT_TRUE(library.Regions.empty());
  const int32_t bits[] = {1, 8, 16, 32};
  const int32_t bytes[] = {0, 1, 2, 4};
  for (int32_t w = 0; w < 4; ++w) {
    EXPECT_EQ(AccessWidthBits(w), bits[w]);
    EXPECT_EQ(AccessWidthBytes(w), bytes[w]);
  }
  EXPECT_THROW(AccessWidthBits(4), ExceptionLogicError);
  EXPECT_THROW(AccessWidthBytes(-1), ExceptionLogicError);
}

// With no root attributes, FxMode and PrefixAutoBase default to 0 and the prefixes to empty. Use
// letters map to kinds: "VZ" gives KindDirect | KindIndexed and an empty Use gives 0. V has
// AreaBegin equal to AreaEnd, so it spans no bytes. W spans 0 up to, but not including, 8, hence
// (0 ~ 7). Its Area "Ri" prints as MODBUS 3x.
TEST_F(ManagerVarFile, MinimalDocumentTakesDefaults) {
  ManagerVar library;
  library.Load(Write(kLocalAndConst +
                         R"(  <Region Slot="1" Name="V" Area="Ro" AreaBegin="5" AreaEnd="5" Use="VZ">
    <Access Name="B" Width="Byte" Step="Byte" Offset="Byte"/>
  </Region>
  <Region Slot="4" Name="W" Area="Ri" AreaBegin="0" AreaEnd="8" Use=""/>
)",
                     "<ManagerVar>"));
  EXPECT_EQ(library.FxMode, 0);
  EXPECT_TRUE(library.Prefix8.empty() && library.Prefix10.empty() && library.Prefix16.empty());
  EXPECT_EQ(library.PrefixAutoBase, 0);
  // Order is L, C, V, W, because kLocalAndConst comes first in the body.
  ASSERT_EQ(library.Regions.size(), 4u);
  EXPECT_EQ(library.Regions[2].Use, KindDirect | KindIndexed);
  EXPECT_EQ(library.Regions[3].Use, 0);
  // The empty region stays in the list but not in the listing.
  EXPECT_EQ(library.Listing.find(u"\"V\""), std::u16string::npos);
  EXPECT_NE(library.Listing.find(u"\"W\"  MODBUS 3x (0 ~ 7)"), std::u16string::npos);
}

// PackVar and PackInst under the root are skipped with any attributes, either self-closing or with
// empty content, so only the Local and Const regions are loaded.
TEST_F(ManagerVarFile, PanelElementsArePassedOver) {
  ManagerVar library;
  library.Load(Write(R"(  <PackVar UsePos="0" Anything="x"/>
  <PackInst/>
)" + kLocalAndConst + R"(  <PackVar></PackVar>
)"));
  EXPECT_EQ(library.Regions.size(), 2u);
  // Only those two: anything else unknown is still refused, and they hold no elements.
  EXPECT_NE(LoadError(Write("  <PackThing/>\n" + kLocalAndConst)).find(u"Name error"), std::u16string::npos);
  EXPECT_NE(LoadError(Write("  <PackVar><Region/></PackVar>\n" + kLocalAndConst)).find(u"Status error"),
            std::u16string::npos);
  EXPECT_NE(LoadError(Write(R"(  <Region Slot="1" Name="V" Area="Ro" AreaBegin="0" AreaEnd="8" Use="V"><PackVar/></Region>
)" + kLocalAndConst))
                .find(u"Name error"),
            std::u16string::npos);
}

// Each body puts one faulty element on row 3. The cases are an unknown attribute, an unparsable or
// unknown value, an element under the wrong parent and a Marker nested in a Marker. Each message
// must start with the "Parse XML Error" header and contain the error kind, the position and the
// file path.
TEST_F(ManagerVarFile, GrammarErrors) {
  const struct {
    std::string body;
    const char16_t* message;
    const char16_t* position;
  } cases[] = {
      {R"(  <Region Slot="1" Name="V" Area="Ro" Use="V" Colour="red"/>
)",
       u"Attribute error", u"row = 3 column = 2"},
      {R"(  <Region Slot="x"/>
)",
       u"Value error", u"row = 3"},
      {R"(  <Region Area="di"/>
)",
       u"Value error", u"row = 3"},
      {R"(  <Region><Access Width="word"/></Region>
)",
       u"Value error", u"row = 3"},
      {R"(  <Region><Access Width="Bit" Step="Bit" Offset="Bit"><Marker Value="${}"/></Access></Region>
)",
       u"Value error", u"row = 3"},
      {R"(  <Access/>
)",
       u"Name error", u"row = 3"},
      {R"(  <Region><Marker/></Region>
)",
       u"Name error", u"row = 3"},
      {R"(  <Region><Access><Marker><Marker/></Marker></Access></Region>
)",
       u"Status error", u"row = 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const std::u16string path = Write(c.body + kLocalAndConst);
    const std::u16string message = LoadError(path);
    // rfind with start position 0 matches only at index 0, so this is a starts-with test.
    EXPECT_EQ(message.rfind(u"Parse XML Error\r\n  ", 0), 0u) << plat::Utf16ToUtf8(message);
    EXPECT_NE(message.find(c.message), std::u16string::npos) << plat::Utf16ToUtf8(message);
    EXPECT_NE(message.find(c.position), std::u16string::npos) << plat::Utf16ToUtf8(message);
    EXPECT_NE(message.find(u"In file \"" + path + u"\""), std::u16string::npos);
  }
  // A root other than ManagerVar is a Name error, and a non-numeric FxMode is a Value error.
  EXPECT_NE(LoadError(Write("", "<Region>")).find(u"Name error"), std::u16string::npos);
  EXPECT_NE(LoadError(Write(kLocalAndConst, R"(<ManagerVar FxMode="one">)")).find(u"Value error"),
            std::u16string::npos);
}

// Each body lacks Local or Const, or repeats one of them. The library is seeded with one empty
// region beforehand, so the test can see that a failed Load changes neither Regions nor LocalSlot.
// This error carries only the bare header, with no detail or file line.
TEST_F(ManagerVarFile, LocalAndConstMustBeSingle) {
  const std::string local = R"(  <Region Slot="2" Name="L" Area="Local" AreaBegin="0" AreaEnd="64" Use="V"/>
)";
  const std::string constant = R"(  <Region Slot="3" Name="C" Area="Const" AreaBegin="0" AreaEnd="16" Use="V"/>
)";
  for (const std::string& body : {local, constant, local + local + constant, local + constant + constant}) {
    ManagerVar library;
    library.Regions.push_back(Region{});
    try {
      library.Load(Write(body));
      ADD_FAILURE() << "loaded";
    } catch (const ExceptionParseXmlError& e) {
      EXPECT_EQ(e.Message(), u"Parse XML Error");  // no detail
    }
    EXPECT_EQ(library.Regions.size(), 1u);  // a failed load leaves the library as it was
    EXPECT_EQ(library.LocalSlot, -1);
  }
}

// Slot and region size are checked against the layout FxMode selects, and size is AreaEnd minus
// AreaBegin. FxMode 0 takes slots 0 to 15 and at most 65536 bytes, so 65637 - 100 = 65537 fails.
// FxMode 1 takes slots up to 31 and at most 8192 bytes, which is 65536 bits. FxMode 2 accepts slot
// 31 and 65536 bytes, but not slot 2000000000 or 65537 bytes.
TEST_F(ManagerVarFile, LayoutLimitsCheckedAtLoad) {
  const struct {
    const char* root;
    const char* region;
    bool ok;
  } cases[] = {
      {R"(<ManagerVar FxMode="0">)", R"(Slot="15" AreaBegin="0" AreaEnd="65536")", true},
      {R"(<ManagerVar FxMode="0">)", R"(Slot="16" AreaBegin="0" AreaEnd="8")", false},
      {R"(<ManagerVar FxMode="0">)", R"(Slot="-1" AreaBegin="0" AreaEnd="8")", false},
      {R"(<ManagerVar FxMode="0">)", R"(Slot="1" AreaBegin="100" AreaEnd="65637")", false},
      {R"(<ManagerVar FxMode="1">)", R"(Slot="31" AreaBegin="0" AreaEnd="8192")", true},
      {R"(<ManagerVar FxMode="1">)", R"(Slot="32" AreaBegin="0" AreaEnd="8")", false},
      {R"(<ManagerVar FxMode="1">)", R"(Slot="1" AreaBegin="0" AreaEnd="8193")", false},
      // A library without operand words still sizes the monitor's images by slot and region.
      {R"(<ManagerVar FxMode="2">)", R"(Slot="31" AreaBegin="0" AreaEnd="65536")", true},
      {R"(<ManagerVar FxMode="2">)", R"(Slot="2000000000" AreaBegin="0" AreaEnd="8")", false},
      {R"(<ManagerVar FxMode="2">)", R"(Slot="1" AreaBegin="0" AreaEnd="65537")", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.region);
    const std::u16string path =
        Write(std::string("  <Region Name=\"X\" Area=\"Ro\" Use=\"V\" ") + c.region + "/>\n" + kLocalAndConst, c.root);
    const std::u16string message = LoadError(path);
    if (c.ok) {
      EXPECT_EQ(message, u"(loaded)");
    } else {
      // A layout failure names the region and the file but gives no row, unlike grammar errors.
      EXPECT_EQ(message, u"Parse XML Error\r\n  Region exceeds the operand word layout : \"X\"\r\n  In file \"" + path +
                             u"\"");
    }
  }
}

// Regions within their layout each, but more of them than all slots could hold together.
TEST_F(ManagerVarFile, AllRegionsTogetherKeepToTheLayout) {
  // Sixteen full-size regions on slot 1, each within the FxMode 0 limit of 65536 bytes by itself.
  std::string regions;
  for (int i = 0; i < 16; ++i) regions += R"(  <Region Slot="1" Name="X" Area="Ro" AreaBegin="0" AreaEnd="65536" Use="V"/>
)";
  const std::u16string path = Write(regions + kLocalAndConst);
  // The sum is checked in document order, so the error names L, the first region after the sixteen
  // full ones. With one full region removed the whole library fits and loads.
  EXPECT_EQ(LoadError(path),
            u"Parse XML Error\r\n  Region exceeds the operand word layout : \"L\"\r\n  In file \"" + path + u"\"");
  EXPECT_EQ(LoadError(Write(regions.substr(regions.find('\n') + 1) + kLocalAndConst)), u"(loaded)");
}

// The numbers that size memory areas and operand texts are bounded as they are read; the error
// names the attribute.
TEST_F(ManagerVarFile, SizingNumbersAreBounded) {
  // Unlike layout errors, these fail while the attribute is read, so the message names the
  // attribute and gives row 3. AreaEnd may reach 1048576 but not 1048577. AreaBegin may not be
  // negative. BitOffsetLength may not exceed 32, and 32 is accepted for both lengths.
  const struct {
    const char* attributes;
    const char16_t* attribute;  // nullptr: loads
  } cases[] = {
      {R"(AreaBegin="0" AreaEnd="2000000000")", u"AreaEnd"},
      {R"(AreaBegin="-1" AreaEnd="8")", u"AreaBegin"},
      {R"(AreaBegin="1048560" AreaEnd="1048577")", u"AreaEnd"},
      {R"(AreaBegin="1048560" AreaEnd="1048576")", nullptr},
      {R"(AreaBegin="0" AreaEnd="8" OffsetLength="2000000000")", u"OffsetLength"},
      {R"(AreaBegin="0" AreaEnd="8" BitOffsetLength="33")", u"BitOffsetLength"},
      {R"(AreaBegin="0" AreaEnd="8" OffsetLength="32" BitOffsetLength="32")", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attributes);
    const std::u16string path =
        Write(std::string("  <Region Slot=\"1\" Name=\"X\" Area=\"Ro\" Use=\"V\" ") + c.attributes + "/>\n" + kLocalAndConst);
    const std::u16string message = LoadError(path);
    if (!c.attribute) {
      EXPECT_EQ(message, u"(loaded)");
      continue;
    }
    EXPECT_EQ(message.rfind(u"Parse XML Error\r\n  Value error : \"" + std::u16string(c.attribute) + u"\"\r\n  In file \"" +
                                path + u"\"\r\n  row = 3",
                            0),
              0u)
        << plat::Utf16ToUtf8(message);
  }
}

// A missing file reports "Open file error" with its path and no position; an existing but empty
// file reports "File is empty".
TEST_F(ManagerVarFile, MissingAndEmptyFiles) {
  const std::u16string missing = plat::Utf8ToUtf16((dir_ / "none.xml").string());
  EXPECT_EQ(LoadError(missing), u"Parse XML Error\r\n  Open file error : \"" + missing + u"\"");
  const auto empty = dir_ / "empty.xml";
  std::ofstream(empty).close();
  EXPECT_NE(LoadError(plat::Utf8ToUtf16(empty.string())).find(u"File is empty"), std::u16string::npos);
}

namespace {

// The panel editor reads the same files with its own reader, which requires these attributes
// (a region's "Comment" is optional there) and the two packing elements under the root.
class PanelRequirementReader : public XmlReader {
 public:
  // Holds "Element.Attribute" for each required attribute that an element lacks.
  std::vector<std::u16string> Missing;
  // Counts of the packing elements seen, which must each be exactly 1 per fixture file.
  int PackVar = 0;
  int PackInst = 0;

 protected:
  // For each start tag, finds the element's required list and records every listed name absent
  // from the attributes. Elements not in the table are not checked. The bool results of the ==
  // comparisons add 0 or 1 to the counters.
  void StartElement(std::u16string_view name, const XmlAttributes& attributes) override {
    static const std::vector<std::pair<std::u16string_view, std::vector<std::u16string_view>>> required = {
        {u"ManagerVar", {u"FxMode", u"Prefix8", u"Prefix10", u"Prefix16", u"PrefixAutoBase"}},
        {u"PackVar",
         {u"UsePos", u"UseLength", u"SlotPos", u"SlotLength", u"WidthPos", u"WidthLength", u"BitPos", u"BitLength",
          u"OffsetPos", u"OffsetLength", u"KPos", u"KLength", u"ZPos", u"ZLength"}},
        {u"PackInst", {u"TypePos", u"TypeLength", u"SizePos", u"SizeLength", u"IndexPos", u"IndexLength"}},
        {u"Region",
         {u"Slot", u"Name", u"Area", u"AreaBegin", u"AreaEnd", u"Use", u"GroupEnable", u"OffsetBegin", u"OffsetLength",
          u"OffsetBase", u"BitOffsetBegin", u"BitOffsetLength", u"BitOffsetBase"}},
        {u"Access", {u"Name", u"Width", u"Step", u"Offset"}},
        {u"Marker", {u"Begin", u"End", u"BitBegin", u"BitEnd", u"Value"}},
    };
    PackVar += name == u"PackVar";
    PackInst += name == u"PackInst";
    for (const auto& [element, names] : required) {
      if (element != name) continue;
      for (std::u16string_view wanted : names) {
        bool found = false;
        for (const XmlAttribute& a : attributes) found = found || a.Name == wanted;
        if (!found) Missing.push_back(std::u16string(name) + u"." + std::u16string(wanted));
      }
    }
  }
  // Only start tags carry what is checked, so end tags are ignored.
  void EndElement(std::u16string_view) override {}
};

}  // namespace

// Every fixture, in both folders and all three languages, is read with the stricter reader. The
// streamed front() is evaluated only when the expectation fails, which is when Missing holds at
// least one entry.
TEST(ManagerVarFixture, FixturesCarryWhatThePanelReaderNeeds) {
  for (const char* folder : {"FixStd", "FixFx"}) {
    for (const char* suffix : {"_en_US", "_zh_CN", "_pt_BR"}) {
      SCOPED_TRACE(std::string(folder) + suffix);
      PanelRequirementReader reader;
      ReadXmlFile(reader, FixturePath(folder, suffix));
      EXPECT_TRUE(reader.Missing.empty()) << plat::Utf16ToUtf8(reader.Missing.front());
      EXPECT_EQ(reader.PackVar, 1);
      EXPECT_EQ(reader.PackInst, 1);
    }
  }
}
