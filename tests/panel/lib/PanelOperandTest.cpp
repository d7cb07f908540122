/*
 * Tests the operand handling around VarLibrary. This covers splitting operand text into tokens,
 * parsing and printing operands, and parsing access class strings. It also covers resolving an
 * operand against a library's regions into a packed 32-bit word, PackOperand itself, and
 * describing the ranges an access class allows. Two hand-built libraries, a standard layout and an
 * FX layout, serve as worked examples, and the last test resolves operands against the shared
 * fixture file. CheckResolve compares both the result and the word, which must stay untouched on
 * failure.
 */
#include <gtest/gtest.h>

#include "PanelTestSupport.h"
#include "lib/VarLibrary.h"

using namespace Tovra;

namespace {

// Builds a VarAccess whose Name is appended to the region name, as B makes VB, and whose width,
// step and offset take kWidth constants.
VarAccess Access(const char* name, int32_t width, int32_t step, int32_t offset) {
  VarAccess access;
  access.Name = QString::fromUtf8(name);
  access.Width = width;
  access.Step = step;
  access.Offset = offset;
  return access;
}

// The standard library of the worked examples: one region "V" with a bit, byte, word and
// double-word access, packed as use 0/4, slot 4/4, width 8/4, bit 12/4, offset 16/16.
VarLibrary StandardLibrary() {
  VarLibrary library;
  library.FxMode = 0;
  // The last two fields have position -1, so nothing is packed for them.
  library.PackVar = {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 16}, {-1, -1}, {-1, -1}};
  VarRegion v;
  v.Slot = 1;
  v.Name = QStringLiteral("V");
  v.Area = kAreaStatic;
  // AreaEnd 10240 bounds the byte numbers, so the last byte is 10239. Every access here steps and
  // is offset in bytes, the bit access included.
  v.AreaEnd = 10240;
  v.Use = kUseAddress | kUseDirect | kUsePointer;
  v.OffsetBase = 10;
  v.OffsetLength = 1;
  v.BitOffsetBase = 10;
  v.BitOffsetLength = 1;
  v.Accesses = {Access("", kWidthBit, kWidthByte, kWidthByte), Access("B", kWidthByte, kWidthByte, kWidthByte),
                Access("W", kWidthWord, kWidthByte, kWidthByte), Access("D", kWidthDword, kWidthByte, kWidthByte)};
  library.Regions = {v};
  return library;
}

// The FX example: a group region "M" with a bit access and a word access whose numbers count
// bits, and an indexed region "D" of words.
VarLibrary FxLibrary() {
  VarLibrary library;
  library.FxMode = 1;
  // The FX cases decode these fields in order as use 0/2, slot 7/5, width 2/2, bit 16/3, offset
  // 19/13, group 4/3 and index 12/4.
  library.PackVar = {{0, 2}, {7, 5}, {2, 2}, {16, 3}, {19, 13}, {4, 3}, {12, 4}};
  VarRegion m;
  m.Slot = 2;
  m.Name = QStringLiteral("M");
  m.AreaEnd = 1024;
  m.Use = kUseDirect;
  m.GroupEnable = 1;
  m.OffsetBase = 10;
  // Both M accesses step and are offset in bits, so M numbers count bits. The word access resolves
  // only as a K group, such as K4M0.
  m.Accesses = {Access("", kWidthBit, kWidthBit, kWidthBit), Access("", kWidthWord, kWidthBit, kWidthBit)};
  VarRegion d;
  d.Slot = 3;
  d.Name = QStringLiteral("D");
  d.AreaEnd = 4096;
  d.Use = kUseDirect | kUseIndexed;
  d.OffsetBase = 10;
  d.Accesses = {Access("", kWidthWord, kWidthWord, kWidthWord)};
  library.Regions = {m, d};
  return library;
}

struct ResolveCase {
  const char* accessClass;
  const char* operand;
  bool ok;
  uint32_t word;
};

void CheckResolve(const VarLibrary& library, const ResolveCase& c) {
  // Starts from 0xDEADBEEF so that a failed resolve which still writes the word is caught.
  uint32_t word = 0xDEADBEEF;
  EXPECT_EQ(library.ResolveAddress(QString::fromUtf8(c.accessClass), QString::fromUtf8(c.operand), word), c.ok)
      << c.accessClass << " " << c.operand;
  EXPECT_EQ(word, c.ok ? c.word : 0xDEADBEEF) << c.accessClass << " " << c.operand << std::hex << " got 0x" << word;
}

}  // namespace

// Tokens are the prefix (& or *, else empty), the upper-cased area letters, the number, then any
// separator and the number after it. Spaces are dropped, and a missing number becomes 0, as with
// SM, M100. and D10V. Text that starts with a digit takes that digit as the area, so 100 splits
// into 1 and 00. The stale entry shows that the result list is replaced.
TEST(PanelOperand, Tokens) {
  const std::pair<const char*, QStringList> cases[] = {
      {"VW100", {"", "VW", "100"}},      {"I0.3", {"", "I", "0", ".", "3"}}, {"K4M0", {"", "K", "4", "M", "0"}},
      {"D10Z1", {"", "D", "10", "Z", "1"}}, {"D10V", {"", "D", "10", "V", "0"}}, {"SM", {"", "SM", "0"}},
      {"M100.", {"", "M", "100", ".", "0"}}, {"vw 100", {"", "VW", "100"}},  {"100", {"", "1", "00"}},
      {"", {"", "0"}},                    {"&VB100", {"&", "VB", "100"}},   {"*vd4", {"*", "VD", "4"}},
      {"V.5", {"", "V", "0", ".", "5"}},
  };
  for (const auto& [text, tokens] : cases) {
    QStringList result{QStringLiteral("stale")};
    SplitOperandTokens(QString::fromUtf8(text), result);
    EXPECT_EQ(result, tokens) << text;
  }
}

// Each case is parsed, its fields are checked, and it is printed again in upper case. Z n selects
// index register n and V n selects 8 + n, with a bare letter meaning 0, so D10V7 gives 15. Z8,
// group counts of 9 or 0, an index on an address operand and unknown trailing text are all
// refused.
TEST(PanelOperand, ParseAndFormat) {
  struct Case {
    const char* text;
    bool ok;
    int32_t kind;
    const char* area;
    const char* number;
    const char* bit;
    int32_t group;
    int32_t index;
    const char* printed;
  };
  const Case cases[] = {
      {"vw100", true, kUseDirect, "VW", "100", "", -1, -1, "VW100"},
      {"I0.3", true, kUseDirect, "I", "0", "3", -1, -1, "I0.3"},
      {"K4M0", true, kUseDirect, "M", "0", "", 4, -1, "K4M0"},
      {"D10Z1", true, kUseIndexed, "D", "10", "", -1, 1, "D10Z1"},
      {"D10Z", true, kUseIndexed, "D", "10", "", -1, 0, "D10Z"},
      {"D10V", true, kUseIndexed, "D", "10", "", -1, 8, "D10V"},
      {"D10V7", true, kUseIndexed, "D", "10", "", -1, 15, "D10V7"},
      {"&VB100", true, kUseAddress, "VB", "100", "", -1, -1, "&VB100"},
      {"*VD4", true, kUsePointer, "VD", "4", "", -1, -1, "*VD4"},
      {"D10Z8", false, 0, "", "", "", -1, -1, ""},
      {"K9M0", false, 0, "", "", "", -1, -1, ""},
      {"K0M0", false, 0, "", "", "", -1, -1, ""},
      {"&VB100Z1", false, 0, "", "", "", -1, -1, ""},
      {"", false, 0, "", "", "", -1, -1, ""},
      {"VW100X2", false, 0, "", "", "", -1, -1, ""},
  };
  for (const Case& c : cases) {
    PanelOperand operand;
    ASSERT_EQ(ParsePanelOperand(QString::fromUtf8(c.text), operand), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(operand.Kind, c.kind) << c.text;
    EXPECT_EQ(operand.AreaText, QString::fromUtf8(c.area)) << c.text;
    EXPECT_EQ(operand.NumberText, QString::fromUtf8(c.number)) << c.text;
    EXPECT_EQ(operand.BitText, QString::fromUtf8(c.bit)) << c.text;
    EXPECT_EQ(operand.GroupCount, c.group) << c.text;
    EXPECT_EQ(operand.IndexRegister, c.index) << c.text;
    QString printed;
    EXPECT_TRUE(FormatPanelOperand(operand, printed));
    EXPECT_EQ(printed, QString::fromUtf8(c.printed));
  }
}

// A class is a width letter, use letters and a colon, optionally followed by + or - and region
// entries. Each entry is a region name with its own width and use letters. Text after the colon
// without a list sign is ignored, as Tv:abc shows. Malformed classes throw FormatError.
TEST(PanelOperand, AccessClassGrammar) {
  AccessClass c;
  ParseAccessClass(QStringLiteral("Bvzc:"), c);
  EXPECT_EQ(c.Width, kWidthByte);
  EXPECT_EQ(c.Flags, kUseDirect | kUseIndexed | kClassConst);
  EXPECT_EQ(c.ListMode, AccessClass::kNone);
  ParseAccessClass(QStringLiteral("Tv:abc"), c);
  EXPECT_EQ(c.Width, kWidthBit);
  EXPECT_EQ(c.Flags, kUseDirect);
  ParseAccessClass(QStringLiteral("Wv:-x:Vwv:SMdp:"), c);
  EXPECT_EQ(c.ListMode, AccessClass::kExclude);
  ASSERT_EQ(c.Entries.size(), 2);
  EXPECT_EQ(c.Entries[0].RegionName, QStringLiteral("V"));
  EXPECT_EQ(c.Entries[0].Width, kWidthWord);
  EXPECT_EQ(c.Entries[0].Flags, kUseDirect);
  EXPECT_EQ(c.Entries[1].RegionName, QStringLiteral("SM"));
  EXPECT_EQ(c.Entries[1].Width, kWidthDword);
  EXPECT_EQ(c.Entries[1].Flags, kUsePointer);
  for (const char* bad : {"Tv", "Tv:+:", "Tx:", "Xv:", ":", "Tv::Vv:", "Tv:*:Vv:", ""}) {
    try {
      ParseAccessClass(QString::fromUtf8(bad), c);
      ADD_FAILURE() << bad;
    } catch (const ExceptionError& e) {
      EXPECT_EQ(e.Key(), QByteArray("FormatError")) << bad;
    }
  }
  // The flags come out as use flags only, here address and pointer, without the width.
  EXPECT_EQ(ParseAccessClassFlags(QStringLiteral("Dap:+:Vdap:")), kUseAddress | kUsePointer);
}

TEST(PanelOperand, WorkedExamplesOfTheStandardLayout) {
  const VarLibrary library = StandardLibrary();
  // VW100 packs offset 100 (0x64) at bit 16, width 2 at 8, slot 1 at 4 and direct use 1 at 0,
  // giving 0x00640211. V10.3 puts bit 3 at 12 with width 0, giving 0x000A3011, and &VB100 packs
  // address use 0 with byte width 1. A word at 10239 would need byte 10240, past AreaEnd. Bits
  // above 7, a bit part on a word, a width or use the class lacks, another region and an overlong
  // number all fail.
  const ResolveCase cases[] = {
      {"Tv:", "V10.3", true, 0x000A3011},  {"Wv:", "VW100", true, 0x00640211}, {"Da:", "&VB100", true, 0x00640110},
      {"Wp:", "*VD4", true, 0x00040312},   {"Wv:", "VW10239", false, 0},       {"Wv:", "VW10238", true, 0x27FE0211},
      {"Wv:", "vw100", true, 0x00640211},  {"Wv:", "V W100", true, 0x00640211}, {"Tv:", "V10", true, 0x000A0011},
      {"Tv:", "V10.8", false, 0},          {"Wv:", "VW100.1", false, 0},       {"Bv:", "VW100", false, 0},
      {"Wa:", "&VB100", false, 0},         {"Tp:", "*VD4", false, 0},          {"Wv:", "", false, 0},
      {"Wv:", "MW0", false, 0},            {"Wvz:", "VW10Z1", false, 0},       {"Tv:", "V10239.7", true, 0x27FF7011},
      {"Tv:", "V10240.0", false, 0},       {"Wv:", "VW99999999999", false, 0},
  };
  for (const ResolveCase& c : cases) CheckResolve(library, c);
}

TEST(PanelOperand, WorkedExamplesOfTheFxLayout) {
  const VarLibrary library = FxLibrary();
  // K4M0 gives Group 3 with offset 0 and bit 0.
  OperandFields k4m0;
  PanelOperand operand;
  ASSERT_TRUE(ParsePanelOperand(QStringLiteral("K4M0"), operand));
  ASSERT_TRUE(library.ComputeFields(library.Regions[0], library.Regions[0].Accesses[1], operand, k4m0));
  EXPECT_EQ(k4m0.Offset, 0);
  EXPECT_EQ(k4m0.Bit, 0);
  EXPECT_EQ(k4m0.Group, 3);
  // M100 counts bits, so it is byte 12, bit 4, with bit width 0 and FX direct use 0. K4M8176
  // starts at byte 1022 and fits within the 1024 bytes, while K4M8184 at byte 1023 would run past
  // them. D100 is word 100, which is byte 200, and the index register needs z in the class.
  const ResolveCase cases[] = {
      // kind 0, width 2 << 2, group 3 << 4, slot 2 << 7
      {"Wv:", "K4M0", true, 0x00000138},
      {"Wv:", "M0", false, 0},
      {"Wv:", "K5M0", false, 0},
      {"Tv:", "M100", true, (12u << 19) | (4u << 16) | (2u << 7)},
      {"Tv:", "M100.1", false, 0},
      {"Tv:", "K1M100", false, 0},
      {"Wv:", "K4M8176", true, (1022u << 19) | (3u << 4) | (2u << 7) | (2u << 2)},
      {"Wv:", "K4M8184", false, 0},
      {"Wv:", "K4M8177", false, 0},  // a group starting inside a byte needs the byte after the word
      // indexed: kind 1, index 1 << 12, slot 3 << 7, width 2 << 2, offset 200 bytes << 19
      {"Wvz:", "D100Z1", true, (200u << 19) | (1u << 12) | (3u << 7) | (2u << 2) | 1u},
      {"Wv:", "D100Z1", false, 0},
      {"Wvz:", "D100", true, (200u << 19) | (3u << 7) | (2u << 2)},
  };
  for (const ResolveCase& c : cases) CheckResolve(library, c);
}

TEST(PanelOperand, IncludeAndExcludeLists) {
  VarLibrary library = StandardLibrary();
  // SM copies V with its own slot 3, direct use only and a 200-byte area, so SMW10 packs as
  // 0x000A0231.
  VarRegion sm = library.Regions[0];
  sm.Name = QStringLiteral("SM");
  sm.Slot = 3;
  sm.AreaEnd = 200;
  sm.Use = kUseDirect;
  library.Regions.append(sm);
  const ResolveCase cases[] = {
      {"Wv:+:SMwv:", "SMW10", true, 0x000A0231},
      {"Wv:+:SMwv:", "VW10", false, 0},   // only the listed regions are searched
      {"Wv:+:SMw:", "SMW10", false, 0},   // the entry's own flags, not the class's
      {"Wv:-:SMwv:", "SMW10", false, 0},  // fits a listed entry: false at once
      {"Wv:-:SMwv:", "VW10", true, 0x000A0211},
      {"Wv:-:SMbv:", "SMW10", true, 0x000A0231},  // the entry names byte accesses only
  };
  for (const ResolveCase& c : cases) CheckResolve(library, c);
}

TEST(PanelOperand, ShapelessAccessResolvesNothing) {
  VarLibrary library = StandardLibrary();
  // With these Step and Offset pairs (a bit access offset in bits and a word access stepping in
  // bits), no operand resolves and both range texts are empty.
  library.Regions[0].Accesses = {Access("", kWidthBit, kWidthByte, kWidthBit), Access("X", kWidthWord, kWidthBit, kWidthByte)};
  CheckResolve(library, {"Tv:", "V1", false, 0});
  CheckResolve(library, {"Wv:", "VX2", false, 0});
  EXPECT_EQ(library.AccessRangeTexts(library.Regions[0], library.Regions[0].Accesses[0]), (std::pair<QString, QString>()));
}

TEST(PanelOperand, EmptyBitTextReadsAsZeroOnlyWithPadding) {
  VarLibrary library = StandardLibrary();
  // With BitOffsetLength 1, V0 resolves as bit 0. With 0, the bit part has to be written, as in
  // V0.0.
  CheckResolve(library, {"Tv:", "V0", true, 0x00000011});
  library.Regions[0].BitOffsetLength = 0;
  CheckResolve(library, {"Tv:", "V0", false, 0});
  CheckResolve(library, {"Tv:", "V0.0", true, 0x00000011});
}

TEST(PanelOperand, NumbersOutsideTheirBaseAreRefused) {
  VarLibrary library = StandardLibrary();
  // With OffsetBase 8 numbers are octal, so VB17 is byte 15 (0x0F in the word). VB19 and VB9
  // contain the digit 9, which octal lacks.
  library.Regions[0].OffsetBase = 8;
  CheckResolve(library, {"Bv:", "VB17", true, 0x000F0111});
  CheckResolve(library, {"Bv:", "VB19", false, 0});
  CheckResolve(library, {"Bv:", "VB9", false, 0});
}

TEST(PanelOperand, PackingLayouts) {
  // direct sets the kind, slot 1, width 2 and offset 100. The standard layout packs these to
  // 0x00640211.
  const OperandFields direct{kUseDirect, 1, 2, 100, 0, 0, 0};
  struct Case {
    const char* name;
    PackVarLayout layout;
    int32_t fxMode;
    uint32_t word;
  };
  // A field at position -1 is left out, and a field keeps only its low length bits, so 100 in 4
  // bits is 4. Bits shifted past 31 are dropped, giving 4 << 28 = 0x40000000. A position of 32 or
  // more places nothing, while a length of 32 or more keeps the whole value.
  const Case cases[] = {
      {"standard", {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 16}, {-1, -1}, {-1, -1}}, 0, 0x00640211},
      {"left-out slot", {{0, 4}, {-1, 4}, {8, 4}, {12, 4}, {16, 16}, {-1, -1}, {-1, -1}}, 0, 0x00640201},
      {"narrow offset loses its upper bits", {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 4}, {-1, -1}, {-1, -1}}, 0, 0x00040211},
      {"bits beyond 31 are lost", {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {28, 16}, {-1, -1}, {-1, -1}}, 0, 0x40000211},
      {"position 32 places nothing", {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {32, 16}, {-1, -1}, {-1, -1}}, 0, 0x00000211},
      {"position 40 places nothing", {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {40, 16}, {-1, -1}, {-1, -1}}, 0, 0x00000211},
      {"length 32 keeps all bits", {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 32}, {-1, -1}, {-1, -1}}, 0, 0x00640211},
      {"length 40 keeps all bits", {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {0, 40}, {-1, -1}, {-1, -1}}, 0, 0x00000064 | 0x211},
      {"other FxMode keeps the kind", {{0, 4}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}, 7, 2},
      {"FxMode 1 direct", {{0, 2}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}, 1, 0},
  };
  for (const Case& c : cases) {
    uint32_t word = 0;
    PackOperand(direct, c.layout, c.fxMode, word);
    EXPECT_EQ(word, c.word) << c.name << std::hex << " got 0x" << word;
  }
  const PackVarLayout useOnly{{0, 8}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
  // The kind maps to a use value per FxMode. In mode 0, address is 0, direct 1 and pointer 2. In
  // mode 1, direct is 0, indexed and address are 1, and pointer is 4. The word starts at 99 to
  // show that PackOperand overwrites it rather than adding to it.
  const std::tuple<int32_t, int32_t, uint32_t> kinds[] = {
      {0, kUseAddress, 0}, {0, kUseDirect, 1}, {0, kUsePointer, 2}, {1, kUseDirect, 0}, {1, kUseIndexed, 1}, {1, kUseAddress, 1}, {1, kUsePointer, 4}};
  for (const auto& [fxMode, kind, use] : kinds) {
    uint32_t word = 99;
    PackOperand({kind, 0, 0, 0, 0, 0, 0}, useOnly, fxMode, word);
    EXPECT_EQ(word, use) << fxMode << " " << kind;
  }
  // An indexed operand has no use value in FxMode 0 and raises LogicError.
  uint32_t word = 99;
  try {
    PackOperand({kUseIndexed, 0, 0, 0, 0, 0, 0}, useOnly, 0, word);
    ADD_FAILURE() << "indexed packed with FxMode 0";
  } catch (const ExceptionError& e) {
    EXPECT_EQ(e.Key(), QByteArray("LogicError"));
  }
}

TEST(PanelOperand, RangeTextsAndDescriptions) {
  const VarLibrary library = StandardLibrary();
  const VarRegion& v = library.Regions[0];
  // A word access ends at VW10238 so its two bytes stay below 10240, and a bit access ends at
  // V10239.7.
  EXPECT_EQ(library.AccessRangeTexts(v, v.Accesses[2]), std::make_pair(QStringLiteral("VW0"), QStringLiteral("VW10238")));
  EXPECT_EQ(library.AccessRangeTexts(v, v.Accesses[0]), std::make_pair(QStringLiteral("V0.0"), QStringLiteral("V10239.7")));
  // DescribeAccess joins the range of each use in the class with the separator. For classes with
  // c, it adds a constant range chosen by the type argument.
  const std::tuple<const char*, int, const char*> cases[] = {
      {"Wv:", 0, "VW0 ~ VW10238"},
      {"Tv:", 0, "V0.0 ~ V10239.7"},
      {"Dap:", 0, "&VB0 ~ &VB10239|*VD0 ~ *VD10236"},
      {"Wvc:", 5, "VW0 ~ VW10238|-32768 ~ 32767"},
      {"Bc:", 1, "16#00 ~ 16#FF"},
      {"Dvc:", 10, "VD0 ~ VD10236|REAL"},
  };
  for (const auto& [accessClass, type, expected] : cases) {
    QString text;
    EXPECT_TRUE(library.DescribeAccess(QString::fromUtf8(accessClass), type, QStringLiteral("|"), text)) << accessClass;
    EXPECT_EQ(text, QString::fromUtf8(expected)) << accessClass;
  }
  QString untouched = QStringLiteral("kept");
  // No region accepts Tz:, so DescribeAccess returns false and leaves the text as it was. Type 11
  // with Wc: throws.
  EXPECT_FALSE(library.DescribeAccess(QStringLiteral("Tz:"), 0, QStringLiteral("|"), untouched));
  EXPECT_EQ(untouched, QStringLiteral("kept"));
  EXPECT_THROW(library.DescribeAccess(QStringLiteral("Wc:"), 11, QStringLiteral("|"), untouched), ExceptionError);

  const VarLibrary fx = FxLibrary();
  QString text;
  EXPECT_TRUE(fx.DescribeAccess(QStringLiteral("Wvz:"), 0, QStringLiteral("\r\n"), text));
  // The FX word class lists the K4 group range of M and the D range, with (Z) showing that D takes
  // an index register.
  EXPECT_EQ(text, QStringLiteral("K4M0 ~ K4M8176\r\nD0 ~ D2047 (Z)"));
}

TEST(PanelOperand, SharedFixtureAddressesOfThePanel) {
  VarLibrary library;
  library.Load(paneltest::FixtureKvel() + QStringLiteral("/FixStd/ManagerVar_en_US.xml"));
  uint32_t word = 0;
  // In the fixture, the offset sits in the top 16 bits and the width in bits 8 to 11, as in the
  // standard layout. SMD197 and SMB200 are refused.
  ASSERT_TRUE(library.ResolveAddress(QStringLiteral("Dv:"), QStringLiteral("SMD40"), word));
  EXPECT_EQ(word & 0xFFFF0000u, 40u << 16);
  EXPECT_EQ(word & 0x0F00u, static_cast<uint32_t>(kWidthDword) << 8);
  EXPECT_FALSE(library.ResolveAddress(QStringLiteral("Dv:"), QStringLiteral("SMD197"), word));
  EXPECT_TRUE(library.ResolveAddress(QStringLiteral("Tv:"), QStringLiteral("I0.3"), word));
  EXPECT_TRUE(library.ResolveAddress(QStringLiteral("Wv:"), QStringLiteral("VW100"), word));
  EXPECT_EQ(word & 0xFFFF0000u, 100u << 16);
  EXPECT_FALSE(library.ResolveAddress(QStringLiteral("Bv:"), QStringLiteral("SMB200"), word));
  EXPECT_TRUE(library.ResolveAddress(QStringLiteral("Bv:"), QStringLiteral("CB10"), word));  // a hexadecimal region
  EXPECT_EQ(word & 0xFFFF0000u, 0x10u << 16);
}
