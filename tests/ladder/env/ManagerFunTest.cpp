#include "env/ManagerFun.h"

#include <gtest/gtest.h>

#include <string>

#include "env/Exceptions.h"
#include "platform/text/Text.h"
#include "support/TempDir.h"
#include "support/ErrorText.h"
#include "support/TestPaths.h"

using namespace Tovra;
using varn_test::TempDir;

namespace {

struct LanguageGuard {
  ~LanguageGuard() { SetUiLanguage(LangEnglish); }
};

std::u16string W(const std::string& utf8) { return plat::Utf8ToUtf16(utf8); }
std::u16string PathOf(const std::filesystem::path& p) { return W(p.string()); }

const std::string kFixture = varn_test::FixturesDir() + "/Kvel/FixStd/ManagerFun_";

// The five stack units every library needs, as organisation units.
const std::string kSysUnits =
    R"(<FunOrg><Unit Name="AND" Type="Sys"/><Unit Name="OR" Type="Sys"/><Unit Name="LPS" Type="Sys"/>)"
    R"(<Unit Name="LRD" Type="Sys"/><Unit Name="LPP" Type="Sys"/></FunOrg>)";

std::string Library(const std::string& body, const std::string& rootAttributes = "") {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ManagerFun" + rootAttributes + ">" + kSysUnits + body +
         "</ManagerFun>";
}

// Loads the text as a library file; returns the error text, or empty on success.
std::u16string LoadText(ManagerFun& fun, const std::string& xml, int32_t sbrCount = 0) {
  TempDir dir;
  return varn_test::ErrorText<ExceptionParseXmlError>(
      [&] { fun.Load(PathOf(dir.Write("ManagerFun_en_US.xml", xml)), sbrCount); }, u"");
}

std::u16string FirstDetailLine(const std::u16string& message) {
  // "Parse XML Error\r\n  <message>\r\n  In file ..."
  const size_t start = message.find(u"\r\n  ");
  if (start == std::u16string::npos) return u"";
  const size_t end = message.find(u"\r\n", start + 4);
  return message.substr(start + 4, end == std::u16string::npos ? std::u16string::npos : end - start - 4);
}

std::vector<std::u16string> StlNames(const ManagerFun& fun, const std::vector<ConversionRule>& rules) {
  std::vector<std::u16string> names;
  for (const auto& rule : rules) {
    std::u16string text;
    for (const auto& item : rule.Left) text += item.Name + u" ";
    names.push_back(text);
  }
  (void)fun;
  return names;
}

}  // namespace

// ---- the fixture library -----------------------------------------------------------------

TEST(ManagerFun, FixtureLoadsWithSubroutinesSystemUnitsAndTables) {
  ManagerFun fun;
  fun.Load(W(kFixture + "en_US.xml"), 3);

  ASSERT_EQ(fun.OrgUnits.size(), 18u + 3u);
  ASSERT_EQ(fun.StlUnits.size(), 22u + 3u);
  ASSERT_EQ(fun.LadUnits.size(), 13u + 3u);
  EXPECT_EQ(fun.SbrCount, 3);
  EXPECT_EQ(fun.SbrParent, u"Subroutines");

  // Subroutine entries are the last ones of every list.
  EXPECT_EQ(fun.OrgUnits[18].Name, u"SBR0");
  EXPECT_EQ(fun.OrgUnits[20].Name, u"SBR2");
  EXPECT_EQ(fun.OrgUnits[20].Type, OrgTypeOutput);
  EXPECT_EQ(fun.OrgUnits[20].Node, 1);
  EXPECT_EQ(fun.StlUnits[22].Slot, 0x10000);
  EXPECT_EQ(fun.StlUnits[24].Slot, 0x10002);
  EXPECT_EQ(fun.LadUnits[13].Keyword, u"SBR_0");
  EXPECT_EQ(fun.LadUnits[15].Keyword, u"SBR_2");
  EXPECT_EQ(fun.LadUnits[15].Look, LookBlock);
  EXPECT_EQ(fun.LadUnits[15].PowerIn, std::vector<std::u16string>{u"EN"});
  EXPECT_EQ(fun.ConvertStl.back().Left[0].Name, u"SBR2");
  EXPECT_EQ(fun.ConvertOrgLad.back().Left[0].Name, u"SBR2");

  // System units.
  EXPECT_EQ(fun.OrgUnits[size_t(fun.SysUnitAnd)].Name, u"AND");
  EXPECT_EQ(fun.OrgUnits[size_t(fun.SysUnitLpp)].Name, u"LPP");

  // Every rule item is resolved; candidate lists have one list per unit.
  for (const auto* rules : {&fun.ConvertStl, &fun.ConvertLad, &fun.ConvertOrgStl, &fun.ConvertOrgLad}) {
    for (const auto& rule : *rules) {
      for (const auto& item : rule.Left) EXPECT_GE(item.UnitIndex, 0);
      for (const auto& item : rule.Right) EXPECT_GE(item.UnitIndex, 0);
    }
  }
  EXPECT_EQ(fun.ConvertStlFirst.size(), fun.StlUnits.size());
  EXPECT_EQ(fun.ConvertLadFirst.size(), fun.LadUnits.size());
  EXPECT_EQ(fun.ConvertOrgStlFirst.size(), fun.OrgUnits.size());
  EXPECT_EQ(fun.ConvertOrgLadFirst.size(), fun.OrgUnits.size());

  // Organisation to STL: the two-unit rules (contact + AND/OR) are tried before the plain load.
  const int32_t ld = 0;
  ASSERT_EQ(fun.OrgUnits[ld].Name, u"LD");
  std::vector<std::u16string> tried;
  for (int32_t k : fun.ConvertOrgStlFirst[ld]) tried.push_back(fun.ConvertOrgStl[size_t(k)].Right[0].Name);
  EXPECT_EQ(tried, (std::vector<std::u16string>{u"A", u"O", u"LD"}));

  // Lookups by key.
  EXPECT_EQ(fun.StlUnits[size_t(fun.FindStlUnit(u"CTU", 2))].Name, u"CTU");
  EXPECT_EQ(fun.LadUnits[size_t(fun.FindLadUnit(u"CTU", LookBlock, 1, 1, 0))].PowerIn.size(), 2u);
  EXPECT_EQ(fun.FindLadUnit(u"SBR_1", LookBlock, 0, 0, 0), 14);

  EXPECT_EQ(fun.InstructionKeywords.size(), fun.StlUnits.size() + fun.LadUnits.size());
  EXPECT_EQ(fun.InstructionKeywords.front(), u"LD");
  EXPECT_EQ(fun.InstructionKeywords.back(), u"SBR_2");
  EXPECT_EQ(fun.StlNamesText.substr(0, 20), u"LD LDN A AN O ON\r\nNO");
  EXPECT_EQ(fun.OrgGroups.front(), u"Bit Logic");
}

TEST(ManagerFun, FixtureInEveryLanguagePicksItsTexts) {
  LanguageGuard guard;
  const std::pair<const char*, const char16_t*> cases[] = {
      {"en_US", u"Bit Logic"}, {"zh_CN", u"位逻辑"}, {"pt_BR", u"Lógica de Bits"}};
  for (const auto& [suffix, parent] : cases) {
    ManagerFun fun;
    fun.Load(W(kFixture + suffix + ".xml"), 0);
    EXPECT_EQ(fun.StlUnits[0].Parent, parent) << suffix;
    EXPECT_EQ(fun.LadCatalogue.front().Parent, parent) << suffix;
    EXPECT_EQ(fun.StlUnits.size(), 22u) << suffix;
  }
}

TEST(ManagerFun, ThreeLanguageTextTakesThePartOfTheUiLanguage) {
  LanguageGuard guard;
  SetUiLanguage(LangPortuguese);
  ManagerFun fun;
  ASSERT_EQ(LoadText(fun, Library(R"(<FunStl><Unit Name="X" Comment="${Start}${开始}${Iniciar}"/></FunStl>)",
                                  R"( FxMode="16#1F")")),
            u"");
  EXPECT_EQ(fun.StlUnits[0].Comment, u"Iniciar");
  EXPECT_EQ(fun.FxMode, 31);
}

TEST(ManagerFun, UnitWithoutAttributesKeepsDefaults) {
  ManagerFun fun;
  ASSERT_EQ(LoadText(fun, Library(R"(<FunLad><Unit/></FunLad><FunStl><Unit/></FunStl>)"
                                  R"(<FunOrg><Unit><Operand><FunOperand/></Operand></Unit></FunOrg>)")),
            u"");
  EXPECT_EQ(fun.LadUnits[0].Look, -1);
  EXPECT_EQ(fun.StlUnits[0].Slot, -1);
  EXPECT_EQ(fun.OrgUnits[5].Type, -1);
  EXPECT_EQ(fun.OrgUnits[5].Node, -1);
  EXPECT_EQ(fun.OrgUnits[5].Operands[0].Const, -1);
  EXPECT_EQ(fun.OrgUnits[5].Operands[0].Marker, 0);
  // A LAD unit without Look has the key character 0x2F and is found by it.
  EXPECT_EQ(fun.FindLadUnit(u"", -1, 0, 0, 0), 0);
  EXPECT_EQ(fun.FindLadUnit(u"", 1, 0, 0, 0), -1);
}

TEST(ManagerFun, RepeatedContainersAppendToTheSameLists) {
  ManagerFun fun;
  ASSERT_EQ(LoadText(fun, Library(R"(<FunOrg foo="ignored"><Unit Name="X"><Operand bar="1"><FunOperand Name="a"/></Operand>)"
                                  R"(<Operand><FunOperand Name="b" Const="Real" Marker="10#7"/></Operand></Unit></FunOrg>)"
                                  R"(<FunStl><Unit Name="S"><Operand><FunOperand/></Operand></Unit></FunStl>)"
                                  R"(<ConvertStl x="1"><Unit y="2"><Left z="3"><Item Name="S" Key="0"/></Left>)"
                                  R"(<Right><Item Name="X" Key="00"/></Right><Right><Item Name="AND" Key=""/></Right></Unit></ConvertStl>)")),
            u"");
  const FunOrgUnit& x = fun.OrgUnits[5];
  ASSERT_EQ(x.Operands.size(), 2u);
  EXPECT_EQ(x.Operands[1].Const, 10);
  EXPECT_EQ(x.Operands[1].Marker, 7);
  ASSERT_EQ(fun.ConvertStl[0].Right.size(), 2u);
}

TEST(ManagerFun, GrammarErrorsAreReportedWithTheirPosition) {
  struct Case {
    const char* name;
    std::string xml;
    const char16_t* message;
  };
  const Case cases[] = {
      {"root", "<FunLib/>", u"Name error"},
      {"operand under lad unit", Library("<FunLad><Unit><Operand/></Unit></FunLad>"), u"Name error"},
      {"unit under root", Library("<Unit/>"), u"Name error"},
      {"child of FunOperand", Library("<FunStl><Unit><Operand><FunOperand><X/></FunOperand></Operand></Unit></FunStl>"),
       u"Status error"},
      {"child of FunPower", Library("<FunLad><Unit><PowerIn><FunPower><X/></FunPower></PowerIn></Unit></FunLad>"),
       u"Status error"},
      {"child of Item", Library("<ConvertLad><Unit><Right><Item><Item/></Item></Right></Unit></ConvertLad>"),
       u"Status error"},
      {"const lower case", Library(R"(<FunStl><Unit><Operand><FunOperand Const="bit"/></Operand></Unit></FunStl>)"),
       u"Value error"},
      {"bad type", Library(R"(<FunOrg><Unit Type="Coil"/></FunOrg>)"), u"Value error"},
      {"bad look", Library(R"(<FunLad><Unit Look="cont"/></FunLad>)"), u"Value error"},
      {"bad slot", Library(R"(<FunStl><Unit Slot="x1"/></FunStl>)"), u"Value error"},
      // The conversion makes a link per node for every use of the unit.
      {"huge node count", Library(R"(<FunOrg><Unit Name="X" Node="2000000000"/></FunOrg>)"), u"Value error : \"Node\""},
      {"node count below -1", Library(R"(<FunOrg><Unit Name="X" Node="-2"/></FunOrg>)"), u"Value error : \"Node\""},
      {"bad language text", Library(R"(<FunStl><Unit Name="${}"/></FunStl>)"), u"Value error"},
      {"look on stl unit", Library(R"(<FunStl><Unit Look="Cont"/></FunStl>)"), u"Attribute error"},
      {"unknown root attribute", Library("", R"( Lang="1")"), u"Attribute error"},
      {"key on power", Library(R"(<FunLad><Unit><PowerOut><FunPower Key="a"/></PowerOut></Unit></FunLad>)"),
       u"Attribute error"},
      {"not well formed", "<ManagerFun><FunOrg></ManagerFun>", u"mismatched tag"},
  };
  for (const Case& c : cases) {
    ManagerFun fun;
    const std::u16string message = LoadText(fun, c.xml);
    EXPECT_EQ(message.rfind(u"Parse XML Error\r\n  ", 0), 0u) << c.name;
    EXPECT_EQ(FirstDetailLine(message), c.message) << c.name;
    EXPECT_NE(message.find(u"row = "), std::u16string::npos) << c.name;
  }
}

TEST(ManagerFun, FileErrorsAndFailedLoadsKeepThePreviousLibrary) {
  ManagerFun fun;
  fun.Load(W(kFixture + "en_US.xml"), 1);
  TempDir dir;
  const auto missing = PathOf(dir / "none.xml");
  try {
    fun.Load(missing, 0);
    FAIL();
  } catch (const ExceptionParseXmlError& e) {
    EXPECT_EQ(e.Message(), u"Parse XML Error\r\n  Open file error : \"" + missing + u"\"");
  }
  const auto empty = PathOf(dir.Write("empty.xml", ""));
  try {
    fun.Load(empty, 0);
    FAIL();
  } catch (const ExceptionParseXmlError& e) {
    EXPECT_EQ(e.Message(), u"Parse XML Error\r\n  File is empty : \"" + empty + u"\"");
  }
  EXPECT_NE(LoadText(fun, Library("<Unit/>")), u"");
  EXPECT_EQ(fun.StlUnits.size(), 23u);
  EXPECT_EQ(fun.SbrCount, 1);
}

TEST(ManagerFun, FileOfExactlyOneKilobyteIsReadWhole) {
  std::string xml = Library("");
  xml.insert(xml.find("<ManagerFun"), std::string(1024 - xml.size(), ' '));
  ASSERT_EQ(xml.size(), 1024u);
  ManagerFun fun;
  EXPECT_EQ(LoadText(fun, xml), u"");
  EXPECT_EQ(fun.OrgUnits.size(), 5u);
}

// ---- derivations --------------------------------------------------------------------------

TEST(ManagerFun, SystemUnitsMustExistOnce) {
  struct Case {
    std::string body;
    const char16_t* detail;
  };
  const Case cases[] = {
      {"", u""},
      {R"(<FunOrg><Unit Name="AND"><Operand><FunOperand/></Operand></Unit></FunOrg>)", u"\"AND\""},
      {R"(<FunOrg><Unit Name="LPP"/></FunOrg>)", u"\"LPP\""},
  };
  for (const Case& c : cases) {
    ManagerFun fun;
    const std::u16string message = LoadText(fun, Library(c.body));
    if (*c.detail == 0) {
      EXPECT_EQ(message, u"");
    } else {
      EXPECT_EQ(message, u"Parse XML Error\r\n  ::XmlCreateSys() " + std::u16string(c.detail));
    }
  }
  ManagerFun bare;
  EXPECT_EQ(LoadText(bare, "<ManagerFun/>"), u"Parse XML Error\r\n  ::XmlCreateSys() \"AND\"");
}

TEST(ManagerFun, RuleKeysAndUnitsAreChecked) {
  const std::string units =
      R"(<FunStl><Unit Name="L2"><Operand><FunOperand/><FunOperand/></Operand></Unit>)"
      R"(<Unit Name="L1"><Operand><FunOperand/></Operand></Unit></FunStl>)"
      R"(<FunOrg><Unit Name="O2"><Operand><FunOperand/><FunOperand/></Operand></Unit>)"
      R"(<Unit Name="O1"><Operand><FunOperand/></Operand></Unit></FunOrg>)";
  auto rule = [](const char* left, const char* leftKey, const char* right, const char* rightKey) {
    return std::string("<ConvertStl><Unit><Left><Item Name=\"") + left + "\" Key=\"" + leftKey +
           "\"/></Left><Right><Item Name=\"" + right + "\" Key=\"" + rightKey + "\"/></Right></Unit></ConvertStl>";
  };
  struct Case {
    const char* name;
    std::string rules;
    int32_t sbrCount;
    const char16_t* detail;  // empty: accepted
  };
  const Case cases[] = {
      {"swapped keys", rule("L2", "ab", "O2", "ba"), 0, u""},
      {"one operand bound twice", rule("L2", "00", "O1", "0"), 0, u""},
      {"different keys", rule("L1", "a", "O1", "b"), 0, u"\"lcKeyLeft != lcKeyRight\""},
      {"unknown left unit", rule("L3", "a", "O1", "a"), 0, u"\"L3\""},
      {"wrong operand count", rule("L1", "ab", "O2", "ab"), 0, u"\"L1\""},
      {"unknown right unit", rule("L1", "a", "O9", "a"), 0, u"\"O9\""},
      {"file defines SBR0 too", R"(<FunStl><Unit Name="SBR0"/></FunStl>)", 1, u"\"SBR0\""},
      {"empty left side", "<ConvertStl><Unit><Right><Item Name=\"AND\" Key=\"\"/></Right></Unit></ConvertStl>", 0,
       u"\"Empty Left or Right\""},
      {"empty right side", "<ConvertLad><Unit/></ConvertLad>", 0, u"\"Empty Left or Right\""},
      {"key character beyond the slots", rule("L1", "p", "O1", "p"), 0, u"\"L1:p\""},
      {"key character below the slots", rule("L1", "/", "O1", "/"), 0, u"\"L1:/\""},
  };
  for (const Case& c : cases) {
    ManagerFun fun;
    const std::u16string message = LoadText(fun, Library(units + c.rules), c.sbrCount);
    if (*c.detail == 0) {
      EXPECT_EQ(message, u"") << c.name;
    } else {
      EXPECT_EQ(message, u"Parse XML Error\r\n  ::XmlCreateConvert() " + std::u16string(c.detail)) << c.name;
    }
  }
}

TEST(ManagerFun, RulesAreOrderedByLeftCountWithSubroutinesLast) {
  // R1 one item, R2 two, R3 one, R4 three.
  const std::string xml = Library(
      R"(<FunStl><Unit Name="A"/><Unit Name="B"/></FunStl><FunOrg><Unit Name="X"/></FunOrg><ConvertStl>)"
      R"(<Unit><Left><Item Name="A" Key=""/></Left><Right><Item Name="X" Key=""/></Right></Unit>)"
      R"(<Unit><Left><Item Name="B" Key=""/><Item Name="A" Key=""/></Left><Right><Item Name="X" Key=""/></Right></Unit>)"
      R"(<Unit><Left><Item Name="B" Key=""/></Left><Right><Item Name="X" Key=""/><Item Name="OR" Key=""/></Right></Unit>)"
      R"(<Unit><Left><Item Name="A" Key=""/><Item Name="B" Key=""/><Item Name="A" Key=""/></Left>)"
      R"(<Right><Item Name="AND" Key=""/></Right></Unit></ConvertStl>)");
  ManagerFun fun;
  ASSERT_EQ(LoadText(fun, xml, 2), u"");
  EXPECT_EQ(StlNames(fun, fun.ConvertStl),
            (std::vector<std::u16string>{u"B A ", u"A B A ", u"A ", u"B ", u"SBR0 ", u"SBR1 "}));
  // The reversed table is ordered by its own (former right) sides: R3 has two items there.
  EXPECT_EQ(StlNames(fun, fun.ConvertOrgStl),
            (std::vector<std::u16string>{u"X OR ", u"X ", u"X ", u"AND ", u"SBR0 ", u"SBR1 "}));
  // Candidates of STL unit A: rules 1 and 2 (B A starts with B); of B: 0 and 3.
  EXPECT_EQ(fun.ConvertStlFirst[0], (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(fun.ConvertStlFirst[1], (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(fun.ConvertStlFirst[2], (std::vector<int32_t>{4}));
}

TEST(ManagerFun, NamesTextBreaksAfterEverySixthName) {
  std::string units = "<FunStl>";
  for (int i = 1; i <= 7; ++i) units += "<Unit Name=\"U" + std::to_string(i) + "\"/>";
  units += "</FunStl>";
  ManagerFun fun;
  ASSERT_EQ(LoadText(fun, Library(units)), u"");
  EXPECT_EQ(fun.StlNamesText, u"U1 U2 U3 U4 U5 U6\r\nU7");
}

TEST(ManagerFun, CatalogueGroupsVariantsByParentAndCaption) {
  ManagerFun fun;
  ASSERT_EQ(LoadText(fun, Library(R"(<FunLad><Unit Name="M1" Parent="Move" GroupName="MOV|+B|Move"/>)"
                                  R"(<Unit Name="M2" Parent="Move" GroupName="MOV|+W+D"/>)"
                                  R"(<Unit Name="C" Parent="Bits" Comment="A contact"/>)"
                                  R"(<Unit Name="F" Parent="Move" GroupName="FILL|+P+T|Fill|extra"/></FunLad>)")),
            u"");
  ASSERT_EQ(fun.LadCatalogue.size(), 2u);
  const LadCatalogueGroup& move = fun.LadCatalogue[0];
  EXPECT_EQ(move.Parent, u"Move");
  ASSERT_EQ(move.Entries.size(), 2u);
  EXPECT_EQ(move.Entries[0].Caption, u"MOV");
  EXPECT_EQ(move.Entries[0].Markers, 2 | 4 | 8);
  EXPECT_EQ(move.Entries[0].Tip, u"Move");
  ASSERT_EQ(move.Entries[0].Variants.size(), 2u);
  EXPECT_EQ(move.Entries[0].Variants[1].Markers, 12);
  EXPECT_EQ(move.Entries[0].Variants[1].UnitIndex, 1);
  EXPECT_EQ(move.Entries[1].Tip, u"Fill");
  EXPECT_EQ(move.Entries[1].Markers, 1 | 16);
  const LadCatalogueEntry& contact = fun.LadCatalogue[1].Entries[0];
  EXPECT_EQ(contact.Caption, u"C");
  EXPECT_EQ(contact.Tip, u"A contact");
  EXPECT_EQ(fun.LadGroups, (std::vector<std::u16string>{u"Move", u"Bits"}));
  EXPECT_EQ(fun.OrgGroups, (std::vector<std::u16string>{u""}));
}

// ---- lookups ------------------------------------------------------------------------------

TEST(ManagerFun, KeyLookupsFindOnlyUniqueKeys) {
  std::string tenOperands;
  for (int i = 0; i < 10; ++i) tenOperands += "<FunOperand/>";
  ManagerFun fun;
  ASSERT_EQ(LoadText(fun, Library(R"(<FunStl><Unit Name="LD"><Operand><FunOperand/></Operand></Unit>)"
                                  R"(<Unit Name="LD"><Operand><FunOperand/></Operand></Unit>)"
                                  R"(<Unit Name="LD"><Operand><FunOperand/></Operand></Unit>)"
                                  R"(<Unit Name="LD"><Operand><FunOperand/><FunOperand/></Operand></Unit>)"
                                  R"(<Unit Name="BIG"><Operand>)" + tenOperands + R"(</Operand></Unit></FunStl>)"
                                  R"(<FunLad><Unit Name="C1" Look="Coil" Keyword="K"><OperandId><FunOperand/></OperandId></Unit>)"
                                  R"(<Unit Name="C2" Look="Coil" Keyword="K"><OperandId><FunOperand/></OperandId></Unit>)"
                                  R"(<Unit Name="B" Look="Block" Keyword="K"><PowerIn><FunPower Name="EN"/></PowerIn>)"
                                  R"(<OperandIn><FunOperand/></OperandIn><OperandOut><FunOperand/></OperandOut></Unit></FunLad>)")),
            u"");
  struct StlCase {
    const char16_t* name;
    int32_t count;
    int32_t expected;
  };
  const StlCase stl[] = {{u"LD", 1, -1}, {u"LD", 2, 3}, {u"LD", 3, -1}, {u"ld", 2, -1}, {u"BIG", 10, 4}, {u"X", 0, -1}};
  for (const StlCase& c : stl) EXPECT_EQ(fun.FindStlUnit(c.name, c.count), c.expected) << plat::Utf16ToUtf8(c.name);
  EXPECT_EQ(MakeStlKey(u"BIG", 10), u"BIG::");
  EXPECT_EQ(MakeLadKey(3, u"K", 1, 0, 0), u"3:K:100");

  EXPECT_EQ(fun.FindLadUnit(u"K", LookCoil, 1, 0, 0), -1);
  EXPECT_EQ(fun.FindLadUnit(u"K", LookBlock, 0, 1, 1), 2);
  EXPECT_EQ(fun.FindLadUnit(u"K", 1, 0, 1, 1), -1);

  std::vector<const FunStlUnit*> stlFound;
  fun.FindLibraryEntriesByName({u"LD", 1}, stlFound);
  EXPECT_EQ(stlFound.size(), 3u);
  std::vector<const FunLadUnit*> ladFound;
  fun.FindLadUnitsByShape({LookCoil, u"K", 1, 0, 0}, ladFound);
  ASSERT_EQ(ladFound.size(), 2u);
  EXPECT_EQ(ladFound[1]->Name, u"C2");
  fun.FindLadUnitsByNameAndPinCount({u"B", 2}, ladFound);  // power pins are not counted
  EXPECT_EQ(ladFound.size(), 1u);
  fun.FindLadUnitsByName(u"C1", ladFound);
  EXPECT_EQ(ladFound.size(), 1u);
  std::vector<const FunOrgUnit*> orgFound;
  fun.FindOrgUnitsByNameAndOperandCount({u"OR", 0}, orgFound);
  EXPECT_EQ(orgFound.size(), 1u);
  fun.FindOrgUnitsByName(u"NONE", orgFound);
  EXPECT_TRUE(orgFound.empty());
}

TEST(ManagerFun, RebuiltIndexesFollowChangedSubroutineOperands) {
  ManagerFun fun;
  ASSERT_EQ(LoadText(fun, Library(""), 2), u"");
  EXPECT_EQ(fun.FindStlUnit(u"SBR1", 0), 1);
  std::vector<const FunLadUnit*> found;
  fun.FindLadUnitsByNameAndPinCount({u"SBR1", 0}, found);
  EXPECT_EQ(found.size(), 1u);

  fun.StlUnits[1].Operands.resize(2);
  fun.BuildKeyIndexes();
  EXPECT_EQ(fun.FindStlUnit(u"SBR1", 2), 1);
  EXPECT_EQ(fun.FindStlUnit(u"SBR1", 0), -1);
}

TEST(ManagerFun, SubroutineTexts) {
  struct Case {
    int32_t id;
    const char16_t* address;
    const char16_t* name;
  };
  const Case cases[] = {{0x10007, u"SBR7", u"SBR_7"},
                        {0x1000C, u"SBR12", u"SBR_12"},
                        {0x1FFFF, u"SBR65535", u"SBR_65535"},
                        {0x20000, u"#INVALID", u"#INVALID"},
                        {0xFFFF, u"#INVALID", u"#INVALID"},
                        {-1, u"#INVALID", u"#INVALID"}};
  for (const Case& c : cases) {
    EXPECT_EQ(FormatSubroutineAddress(c.id), c.address);
    EXPECT_EQ(FormatSubroutineName(c.id), c.name);
  }
}

TEST(ManagerFun, CopiesAreIndependent) {
  ManagerFun installed;
  installed.Load(W(kFixture + "en_US.xml"), 1);
  ManagerFun project = installed;
  project.StlUnits.back().Operands.resize(1);
  project.ConvertStl.back().Left[0].Key = u"0";
  project.BuildKeyIndexes();
  EXPECT_TRUE(installed.StlUnits.back().Operands.empty());
  EXPECT_EQ(installed.ConvertStl.back().Left[0].Key, u"");
  EXPECT_EQ(installed.FindStlUnit(u"SBR0", 0), int32_t(installed.StlUnits.size() - 1));
  EXPECT_EQ(project.FindStlUnit(u"SBR0", 0), -1);
}

TEST(KeyTable, AddReplacesAndFindNeedsTheWholeKey) {
  KeyTable table;
  table.Add(u"b", 2);
  table.Add(u"a", 1);
  table.Add(u"b", 5);
  EXPECT_EQ(table.Size(), 2u);
  EXPECT_EQ(table.Find(u"b"), 5);
  EXPECT_EQ(table.Find(u"a"), 1);
  EXPECT_FALSE(table.Find(u"ab").has_value());
  EXPECT_FALSE(table.Find(u"").has_value());
}
