// The PLC types that ship with the suite, as the build stages them: every type loads with the
// programming tool's readers in all three languages, the three languages hold the same units,
// rules and regions, every operand key names memory that exists, and the operands that the
// other parts of the suite rely on resolve.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "env/AccessKey.h"
#include "env/Exceptions.h"
#include "env/Language.h"
#include "env/ManagerFun.h"
#include "env/ManagerVar.h"
#include "env/PlcType.h"
#include "env/PluginLibraries.h"
#include "platform/text/Text.h"
#include "SimOptions.h"
#include "support/TestPaths.h"

namespace {

using namespace Tovra;

const char* const kTypes[] = {"ZR50-TLMQV81", "ZR32-KPTN40"};
const char16_t* const kSuffixes[] = {u"_en_US", u"_zh_CN", u"_pt_BR"};
constexpr int32_t kSubroutines = 64;  // the SizePageSbr of both descriptions

std::u16string Folder(const std::string& type) { return plat::Utf8ToUtf16(varn_test::StageDir() + "/Kvel/" + type); }

struct Libraries {
  ManagerFun Fun;
  ManagerVar Var;
};

// Loads one type in one language (1 English, 2 Chinese, 3 Portuguese), as the tool does.
Libraries LoadType(const std::string& type, int language) {
  SetUiLanguage(language);
  Libraries l;
  const std::u16string suffix = kSuffixes[language - 1];
  l.Fun.Load(Folder(type) + u"/ManagerFun" + suffix + u".xml", kSubroutines);
  l.Var.Load(Folder(type) + u"/ManagerVar" + suffix + u".xml");
  SetUiLanguage(1);
  return l;
}

std::string Text(const std::u16string& text) { return plat::Utf16ToUtf8(text); }

class ShippedTypes : public testing::TestWithParam<const char*> {};

TEST_P(ShippedTypes, LoadInEveryLanguageWithTheSameContent) {
  const std::string type = GetParam();
  std::vector<Libraries> all;
  for (int language = 1; language <= 3; ++language) {
    SCOPED_TRACE(language);
    try {
      all.push_back(LoadType(type, language));
    } catch (const ExceptionError& error) {
      FAIL() << Text(error.Message());
    }
  }
  const Libraries& en = all[0];
  EXPECT_GT(en.Fun.StlUnits.size(), size_t(200));
  for (size_t i = 1; i < all.size(); ++i) {
    const Libraries& other = all[i];
    ASSERT_EQ(other.Fun.StlUnits.size(), en.Fun.StlUnits.size());
    for (size_t u = 0; u < en.Fun.StlUnits.size(); ++u) {
      const FunStlUnit& a = en.Fun.StlUnits[u];
      const FunStlUnit& b = other.Fun.StlUnits[u];
      ASSERT_EQ(a.Name, b.Name);
      ASSERT_EQ(a.Slot, b.Slot) << Text(a.Name);
      ASSERT_EQ(a.Operands.size(), b.Operands.size()) << Text(a.Name);
      for (size_t o = 0; o < a.Operands.size(); ++o) {
        EXPECT_EQ(a.Operands[o].Capacity, b.Operands[o].Capacity) << Text(a.Name);
        EXPECT_EQ(a.Operands[o].Const, b.Operands[o].Const) << Text(a.Name);
      }
      EXPECT_FALSE(b.Comment.empty()) << Text(a.Name);
    }
    ASSERT_EQ(other.Fun.OrgUnits.size(), en.Fun.OrgUnits.size());
    for (size_t u = 0; u < en.Fun.OrgUnits.size(); ++u) {
      EXPECT_EQ(en.Fun.OrgUnits[u].Name, other.Fun.OrgUnits[u].Name);
      EXPECT_EQ(en.Fun.OrgUnits[u].Type, other.Fun.OrgUnits[u].Type);
      EXPECT_EQ(en.Fun.OrgUnits[u].Node, other.Fun.OrgUnits[u].Node);
    }
    ASSERT_EQ(other.Fun.LadUnits.size(), en.Fun.LadUnits.size());
    for (size_t u = 0; u < en.Fun.LadUnits.size(); ++u) {
      const FunLadUnit& a = en.Fun.LadUnits[u];
      const FunLadUnit& b = other.Fun.LadUnits[u];
      EXPECT_EQ(a.Look, b.Look);
      EXPECT_EQ(a.Keyword, b.Keyword);
      EXPECT_EQ(a.PowerIn, b.PowerIn);
      EXPECT_EQ(a.PowerOut, b.PowerOut);
      EXPECT_EQ(a.OperandId.size() + a.OperandIn.size() + a.OperandOut.size(),
                b.OperandId.size() + b.OperandIn.size() + b.OperandOut.size());
    }
    ASSERT_EQ(other.Fun.ConvertStl.size(), en.Fun.ConvertStl.size());
    for (size_t r = 0; r < en.Fun.ConvertStl.size(); ++r) {
      ASSERT_EQ(other.Fun.ConvertStl[r].Right.size(), en.Fun.ConvertStl[r].Right.size());
      for (size_t k = 0; k < en.Fun.ConvertStl[r].Right.size(); ++k) {
        EXPECT_EQ(other.Fun.ConvertStl[r].Right[k].UnitIndex, en.Fun.ConvertStl[r].Right[k].UnitIndex);
      }
    }
    ASSERT_EQ(other.Var.Regions.size(), en.Var.Regions.size());
    for (size_t r = 0; r < en.Var.Regions.size(); ++r) {
      const Region& a = en.Var.Regions[r];
      const Region& b = other.Var.Regions[r];
      EXPECT_EQ(a.Slot, b.Slot);
      EXPECT_EQ(a.Name, b.Name);
      EXPECT_EQ(a.Area, b.Area);
      EXPECT_EQ(a.AreaBegin, b.AreaBegin);
      EXPECT_EQ(a.AreaEnd, b.AreaEnd);
      EXPECT_EQ(a.Accesses.size(), b.Accesses.size());
    }
    EXPECT_EQ(other.Var.FxMode, en.Var.FxMode);
  }
}

// A key that names a region the library lacks, or a width no region offers, would leave an
// operand that nothing can fill.
TEST_P(ShippedTypes, EveryOperandKeyAcceptsSomething) {
  const Libraries l = LoadType(GetParam(), 1);
  auto check = [&](const FunOperand& operand, const std::u16string& unit) {
    std::vector<AccessForm> forms;
    ASSERT_TRUE(CollectAccessKeyForms(operand.Capacity, l.Var, forms)) << Text(unit) << " " << Text(operand.Capacity);
    const bool constant = (AccessKey::ParseFlags(operand.Capacity) & 16) != 0;
    EXPECT_TRUE(!forms.empty() || constant) << Text(unit) << " " << Text(operand.Capacity);
    if (constant) {
      EXPECT_GE(operand.Const, 0) << Text(unit);
    }
  };
  for (const FunStlUnit& unit : l.Fun.StlUnits) {
    for (const FunOperand& operand : unit.Operands) check(operand, unit.Name);
  }
  for (const FunLadUnit& unit : l.Fun.LadUnits) {
    for (const auto* pins : {&unit.OperandId, &unit.OperandIn, &unit.OperandOut}) {
      for (const FunOperand& operand : *pins) check(operand, unit.Name);
    }
  }
}

// The whole type as the tool loads it at start-up: description, picture, both libraries, both
// plug-ins and the supported command codes.
TEST_P(ShippedTypes, LoadAsPlcTypesInEveryLanguage) {
  const std::string type = GetParam();
  for (int language = 1; language <= 3; ++language) {
    SCOPED_TRACE(language);
    SetUiLanguage(language);
    PlcType plc;
    try {
      plc.Load(Folder(type), kSuffixes[language - 1]);
    } catch (const ExceptionError& error) {
      SetUiLanguage(1);
      FAIL() << Text(error.Message());
    }
    SetUiLanguage(1);
    EXPECT_EQ(Text(plc.Name), type);
    EXPECT_FALSE(plc.Information.empty());
    EXPECT_TRUE(plc.Picture.has_value());
    EXPECT_EQ(plc.FxMode, plc.ManagerVar.FxMode);
    EXPECT_EQ(plc.FxMode, plc.ManagerFun.FxMode);
    EXPECT_EQ(plc.ManagerFun.SbrCount, plc.ProgramBlock.SizePageSbr);
    // The system block: Cpupack's ten sample pages fit the capacity the compiler reports against.
    ASSERT_EQ(plc.SystemBlock.SizePage, 10);
    int sampleBytes = 0;
    for (int page = 0; page < plc.SystemBlock.SizePage; ++page) {
      const unsigned char* data = nullptr;
      int size = 0;
      plc.SystemBlockLibrary.GetPageSample()(page, &data, &size);
      EXPECT_GT(size, 0) << page;
      sampleBytes += size;
    }
    EXPECT_LE(sampleBytes, plc.SystemBlock.SizeBinary);
    EXPECT_EQ(plc.PlcDriverLibrary.ExcuteUserDownload()(), 0);
    EXPECT_NE(plc.Communication.ExchSelf, 0);  // transfers go through the built-in protocol
  }
}

// Every pack code that the programming tool or the panel editor sends is supported; nothing
// beyond the command set is.
TEST_P(ShippedTypes, SupportEveryCommandBothProgramsSend) {
  PlcType plc;
  plc.Load(Folder(GetParam()), kSuffixes[0]);
  const uint16_t sent[] = {0x100, 0x110, 0x111, 0x120, 0x121, 0x1050, 0x210, 0x220, 0x22F, 0x230, 0x23F, 0x240,
                           0x24F, 0x260, 0x270, 0x27F, 0x280, 0x290, 0x2A0, 0x2B0, 0x2C0, 0x2CF, 0x300, 0x310,
                           0x311, 0x312, 0x400, 0x4FF, 0x500, 0x5FF, 0x600, 0x6FF, 0x700, 0x7FF, 0x800, 0x8FF,
                           0x900, 0x9FF, 0xA00, 0xA01, 0xA02, 0xA03, 0xA10, 0xA11, 0xA20, 0xA21, 0xA30, 0xA31,
                           0xA32, 0xA33, 0xA34, 0xA35, 0xA40, 0xA41, 0xB22, 0xB23, 0xB24};
  for (uint16_t code : sent) EXPECT_TRUE(plc.SupportsCommand(code)) << std::hex << code;
  for (uint16_t code : {0x000, 0x0FF, 0xB00, 0xB30, 0xC00, 0x1000, 0x1051, 0xFFFF}) {
    EXPECT_FALSE(plc.SupportsCommand(code)) << std::hex << code;
  }
}

// The simulator serves a shipped type from its folder with the type's own packet size, supported
// codes, operand layout and memory.
TEST_P(ShippedTypes, ServedByTheSimulator) {
  const std::string type = GetParam();
  plcsim::SimConfig config;
  std::string error;
  ASSERT_TRUE(plcsim::ParseSimOptions({"--type-folder", varn_test::StageDir() + "/Kvel/" + type}, config, error))
      << error;
  PlcType plc;
  plc.Load(Folder(type), kSuffixes[0]);
  EXPECT_EQ(config.Type.Name, type);
  EXPECT_EQ(config.Type.PackSize, plc.Communication.ExchPackSize);
  EXPECT_EQ(config.Type.FxMode, plc.ManagerVar.FxMode);
  EXPECT_EQ(config.Type.Regions.size(), plc.ManagerVar.Regions.size());
}

INSTANTIATE_TEST_SUITE_P(Types, ShippedTypes, testing::ValuesIn(kTypes));

struct OperandCase {
  const char* type;
  const char16_t* text;
  const char16_t* key;
  bool accepted;
};

// Operands the rest of the suite relies on: the panel editor's password page reads SMD40 as a
// double word in every type; the FX import writes the device texts of the FX program format.
TEST(ShippedTypeOperands, ResolveUnderTheirKeys) {
  const OperandCase cases[] = {
      {"ZR50-TLMQV81", u"SMD40", u"Dv:", true},
      {"ZR50-TLMQV81", u"I0.7", u"Tv:", true},
      {"ZR50-TLMQV81", u"I16.0", u"Tv:", false},
      {"ZR50-TLMQV81", u"Q1.0", u"Tv:+:tvQ:", true},
      {"ZR50-TLMQV81", u"M1.0", u"Tv:+:tvQ:", false},
      {"ZR50-TLMQV81", u"VW100", u"Wcvp:", true},
      {"ZR50-TLMQV81", u"&VB100", u"Dcavp:", true},
      {"ZR50-TLMQV81", u"*VD100", u"Wvp:", true},
      {"ZR50-TLMQV81", u"AC1", u"Dvp:", true},
      {"ZR50-TLMQV81", u"AC1", u"Bvp:", true},
      {"ZR50-TLMQV81", u"AIW2", u"Wcvp:", true},
      {"ZR50-TLMQV81", u"AIW3", u"Wcvp:", false},
      {"ZR50-TLMQV81", u"T37", u"Wv:+:wvT:", true},
      {"ZR50-TLMQV81", u"T37", u"Tv:", true},
      {"ZR50-TLMQV81", u"C255", u"Wv:+:wvC:", true},
      {"ZR50-TLMQV81", u"C256", u"Wv:+:wvC:", false},
      {"ZR50-TLMQV81", u"LW10", u"Wvp:", true},
      {"ZR50-TLMQV81", u"I0.0", u"Tv:-:tvI:tvSM:", false},
      {"ZR32-KPTN40", u"SMD40", u"Dv:", true},
      {"ZR32-KPTN40", u"X000", u"Tvz:", true},
      {"ZR32-KPTN40", u"X377", u"Tvz:", true},
      {"ZR32-KPTN40", u"X8", u"Tvz:", false},
      {"ZR32-KPTN40", u"Y017", u"Tvz:+:tvzY:tvzM:tvzS:tvSM:", true},
      {"ZR32-KPTN40", u"X000", u"Tvz:+:tvzY:tvzM:tvzS:tvSM:", false},
      {"ZR32-KPTN40", u"M8016", u"Tvz:", true},
      {"ZR32-KPTN40", u"M7999", u"Tvz:", true},
      {"ZR32-KPTN40", u"K4M0", u"Wcvz:", true},
      {"ZR32-KPTN40", u"K8X000", u"Dcvz:", true},
      {"ZR32-KPTN40", u"D0", u"Wvz:-:wvzX:", true},
      {"ZR32-KPTN40", u"D7999", u"Wvz:-:wvzX:", true},
      {"ZR32-KPTN40", u"D8029", u"Wcvz:", true},
      {"ZR32-KPTN40", u"D100Z1", u"Wcvz:", true},
      {"ZR32-KPTN40", u"D0V", u"Dcvz:", true},
      {"ZR32-KPTN40", u"T255", u"Wcvz:", true},
      {"ZR32-KPTN40", u"C200", u"Dcvz:", true},
      {"ZR32-KPTN40", u"C199", u"Wcvz:", true},
      {"ZR32-KPTN40", u"T0", u"Tv:+:tvT:tvC:", true},
      {"ZR32-KPTN40", u"Z5", u"Wcvz:", true},
      {"ZR32-KPTN40", u"V7", u"Wcvz:", true},
      {"ZR32-KPTN40", u"P63", u"Tv:+:tvP:", true},
      {"ZR32-KPTN40", u"I101", u"Tv:+:tvP:tvI:", true},
      {"ZR32-KPTN40", u"N7", u"Tv:+:tvN:", true},
      {"ZR32-KPTN40", u"N31", u"Tv:+:tvN:", true},  // four bytes, so the monitor reads them whole
      {"ZR32-KPTN40", u"N32", u"Tv:+:tvN:", false},
      {"ZR32-KPTN40", u"D100", u"Tvz:+:tvzY:tvzM:tvzS:tvT:tvC:wvzD:wvT:wvC:dvC:wvV:wvZ:", true},
  };
  std::string loaded;
  Libraries l;
  for (const OperandCase& c : cases) {
    if (loaded != c.type) {
      l = LoadType(c.type, 1);
      loaded = c.type;
    }
    uint32_t word = 0;
    EXPECT_EQ(OperandTextToCodeForKey(c.text, l.Var, c.key, word), c.accepted) << c.type << " " << Text(c.text);
    if (!c.accepted) continue;
    std::u16string back;
    EXPECT_TRUE(OperandCodeToTextForKey(l.Var, c.key, word, back)) << Text(c.text);
  }
}

struct MnemonicCase {
  const char16_t* name;
  int32_t operands;
  int32_t slot;
};

// The FX-mode type keeps the instruction codes of the FX program format and the operand counts
// that the import gives each mnemonic.
TEST(ShippedFxType, MnemonicsOfTheImportWithTheirCodes) {
  const Libraries l = LoadType("ZR32-KPTN40", 1);
  const MnemonicCase cases[] = {
      {u"LD", 1, 0x2FFF},     {u"ANI", 1, 0x5FFF},    {u"ORF", 1, 0x01CF},   {u"ANB", 0, 0xFFF8},
      {u"MPP", 0, 0xFFFC},    {u"INV", 0, 0xFFFD},    {u"OUT", 1, 0xCFFF},   {u"OUT", 2, 0x06FF},
      {u"RST", 1, 0xEFFF},    {u"MC", 2, 0x000A},     {u"MCR", 1, 0x000B},   {u"END", 0, 0x000F},
      {u"LBL", 1, 0xBFFF},    {u"CJ", 1, 0x0010},     {u"CALLP", 1, 0x1012}, {u"SRET", 0, 0x0014},
      {u"NEXT", 0, 0x0022},   {u"CMP", 3, 0x0024},    {u"DCMPP", 3, 0x1025}, {u"MOV", 2, 0x0028},
      {u"DMOVP", 2, 0x1029},  {u"SMOV", 5, 0x002A},   {u"DAND", 3, 0x0045},  {u"DXORP", 3, 0x1049},
      {u"WAND", 3, 0x0044},   {u"ZRST", 2, 0x0060},   {u"DHSCS", 3, 0x007B}, {u"TKY", 3, 0x009C},
      {u"FROM", 4, 0x00AC},   {u"DEADD", 3, 0x0101},  {u"TCMP", 5, 0x0150},  {u"GBIN", 2, 0x0166},
      {u"LD=", 2, 0x01D0},    {u"LDD<>", 2, 0x01D9},  {u"AND<", 2, 0x01E4},  {u"ORD>=", 2, 0x01FD},
  };
  for (const MnemonicCase& c : cases) {
    const int32_t unit = l.Fun.FindStlUnit(c.name, c.operands);
    ASSERT_GE(unit, 0) << Text(c.name) << " with " << c.operands;
    EXPECT_EQ(l.Fun.StlUnits[size_t(unit)].Slot, c.slot) << Text(c.name);
  }
  // No 32-bit form of CALL, no word "DWAND": the import never produces them.
  EXPECT_LT(l.Fun.FindStlUnit(u"DCALL", 1), 0);
  EXPECT_LT(l.Fun.FindStlUnit(u"DWAND", 3), 0);
  EXPECT_EQ(l.Fun.LadFxNameLd, u"LAD_LD");
  EXPECT_EQ(l.Fun.LadFxNameCoil, u"LAD_OUT");
}

// The driver plug-in that both types name binds like any driver and fails every transfer.
TEST(ShippedDriver, BindsAndFailsEveryTransfer) {
  for (const char* type : kTypes) {
    SCOPED_TRACE(type);
    PlcDriverLibrary driver;
    driver.Load(Folder(type) + u"/libnulldriver.so");
    EXPECT_EQ(driver.ExcuteUserDownload()(), 0);
    EXPECT_EQ(driver.ExcuteUserUpload()(), 0);
    const unsigned char* data = reinterpret_cast<const unsigned char*>(type);
    int size = 7;
    driver.GetPage(PlcDriverLibrary::PlaceGetPageProgramInstruction)(0, &data, &size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);
  }
}

}  // namespace
