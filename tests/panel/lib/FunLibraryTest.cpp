/*
 * Checks that FunLibrary::Load reads a function library XML file into its tables of organisation,
 * STL and LAD units and conversion rules, and how it fails. Most tests write a small library into
 * a TempFolder with Library(), which puts the given units after the five system units AND, OR,
 * LPS, LRD and LPP, then load it and inspect the public tables. Errors arrive as ExceptionError.
 * The tests compare its key and detail, and for grammar errors also the line and column, through
 * paneltest::CheckGrammarErrors.
 */
#include <gtest/gtest.h>

#include "PanelTestSupport.h"
#include "lib/FunLibrary.h"

using namespace Tovra;
using paneltest::ExpectError;
using paneltest::TempFolder;

namespace {

// Root element carrying every attribute the grammar cases show to be required. FxMode is written
// in the 16# form and reads back as 31, and SbrComment "c" reappears as the comment of generated
// subroutine units. The element is left open, so each caller adds the closing tag.
const char kRoot[] =
    "<ManagerFun FxMode=\"16#1F\" SbrComment=\"c\" SbrParent=\"p\" LadFxNameLd=\"LD\" LadFxNameLdi=\"LDI\""
    " LadFxNameLdp=\"LDP\" LadFxNameLdf=\"LDF\" LadFxNameInv=\"INV\" LadFxNameCoil=\"OUT\">";

// Builds the five system unit records in a fixed order and leaves out the one named by except, so
// a test can make a library that lacks it. With the default argument all five are kept.
QByteArray SysUnits(const char* except = "") {
  QByteArray units;
  for (const char* name : {"AND", "OR", "LPS", "LRD", "LPP"}) {
    if (QByteArray(name) != except) units += QByteArray("<Unit Name=\"") + name + "\" Type=\"Sys\" Node=\"0\"/>";
  }
  return units;
}

// A library with the five system units and the given extra content of FunOrg and the root.
QByteArray Library(const QByteArray& orgUnits, const QByteArray& rest = {}) {
  // The system units come first in FunOrg, so the first unit given in orgUnits lands at OrgUnits
  // index 5.
  return QByteArray(kRoot) + "<FunOrg>" + SysUnits() + orgUnits + "</FunOrg>" + rest + "</ManagerFun>";
}

}  // namespace

// Loads the shared fixture and checks invariants that span tables. The system indexes point at the
// named org units, and every left item of an STL rule has a resolved Id naming the STL unit of the
// same name. NameList has one entry per STL unit and per LAD unit.
TEST(PanelFunLibrary, SharedFixtureLoads) {
  FunLibrary library;
  library.Load(paneltest::FixtureKvel() + QStringLiteral("/FixStd/ManagerFun_en_US.xml"), 0);
  ASSERT_GE(library.IndexAnd, 0);
  EXPECT_EQ(library.OrgUnits[library.IndexAnd].Name, QStringLiteral("AND"));
  EXPECT_EQ(library.OrgUnits[library.IndexLpp].Name, QStringLiteral("LPP"));
  EXPECT_FALSE(library.StlUnits.isEmpty());
  EXPECT_FALSE(library.ConvertStlReverse.isEmpty());
  for (const ConvertRule& rule : library.ConvertStl) {
    for (const ConvertItem& item : rule.Left) {
      ASSERT_GE(item.Id, 0);
      EXPECT_EQ(library.StlUnits[item.Id].Name, item.Name);
    }
  }
  EXPECT_EQ(library.NameList.size(), library.StlUnits.size() + library.LadUnits.size());
}

TEST(PanelFunLibrary, RecordsAndAttributeForms) {
  TempFolder temp;
  const QByteArray xml = Library(
      "<Unit Name=\"${MOV}${移动}${Mover}\" Comment=\"${Move}${移动}${Mover}\" Type=\"MultiOutput\" Node=\"10#2\">"
      "<Operand><FunOperand Name=\"IN\" Capacity=\"Wv:\" Const=\"Byte|Word|Dword\" Marker=\"3\"/></Operand>"
      "<Operand><FunOperand Name=\"OUT\" Capacity=\"Wv:\" Const=\"Dword\"/><FunOperand Name=\"X\" Capacity=\"\" Const=\"none\"/></Operand>"
      "</Unit>",
      "<FunLad><Unit Name=\"L\" Look=\"Cont\" Keyword=\"K\"><PowerIn><FunPower Name=\"EN\"/></PowerIn>"
      "<OperandIn><FunOperand Name=\"a\" Capacity=\"c\" Const=\"Real\"/></OperandIn></Unit></FunLad>");
  FunLibrary library;
  {
    // The load runs under language 2, so the second piece of each ${..} text is taken. The scope
    // ends right after the load, so the following checks and tests see the previous language
    // again.
    paneltest::LanguageScope chinese(2);
    library.Load(temp.Write(QStringLiteral("f.xml"), xml), 0);
  }
  EXPECT_EQ(library.FxMode, 31);
  EXPECT_EQ(library.LadFxNameCoil, QStringLiteral("OUT"));
  // Index 5 is the first unit after the five system units. Type MultiOutput reads as 4, and Node
  // 10#2 reads as 2 because the 10# prefix marks a decimal number.
  const OrgUnit& unit = library.OrgUnits[5];
  EXPECT_EQ(unit.Name, QStringLiteral("移动"));
  EXPECT_EQ(unit.Comment, QStringLiteral("移动"));
  EXPECT_EQ(unit.Parent, QString());
  EXPECT_EQ(unit.Type, 4);
  EXPECT_EQ(unit.Node, 2);
  ASSERT_EQ(unit.Operands.size(), 3);  // both Operand elements fill one list
  // A Const list is matched by whole names. Byte|Word|Dword yields 0x00E, while Dword alone yields
  // only 0x008.
  EXPECT_EQ(unit.Operands[0].Const, 0x00E);
  EXPECT_EQ(unit.Operands[0].Marker, 3);
  EXPECT_EQ(unit.Operands[1].Const, 0x008);  // "Word" is not found in "Dword"
  EXPECT_EQ(unit.Operands[1].Marker, 0);
  // Const "none" reads as 0, and an absent Marker reads as 0.
  EXPECT_EQ(unit.Operands[2].Const, 0);
  ASSERT_EQ(library.LadUnits.size(), 1);
  // Look Cont reads as 2, and the LAD operand's Const Real reads as 0x400.
  EXPECT_EQ(library.LadUnits[0].Look, 2);
  EXPECT_EQ(library.LadUnits[0].PowerIn, QStringList{QStringLiteral("EN")});
  EXPECT_EQ(library.LadUnits[0].OperandIn[0].Const, 0x400);
}

// Each case gives a file text, the expected error key, and the line and column where the reader
// reports it. The cases cover wrong element names (XmlNameError), bad or missing attributes
// (XmlValueError), children where none are allowed (XmlStatusError) and a file that ends early.
TEST(PanelFunLibrary, GrammarErrors) {
  const paneltest::GrammarCase cases[] = {
      {"other root", "<ManagerVar/>", "XmlNameError", 1, 13},
      {"unit under the root", "<ManagerFun FxMode=\"0\" SbrComment=\"\" SbrParent=\"\" LadFxNameLd=\"\" LadFxNameLdi=\"\""
       " LadFxNameLdp=\"\" LadFxNameLdf=\"\" LadFxNameInv=\"\" LadFxNameCoil=\"\">\n<Unit/></ManagerFun>", "XmlNameError", 2, 7},
      {"missing root attribute", "<ManagerFun FxMode=\"0\"/>", "XmlValueError", 1, 24},
      {"empty FxMode", "<ManagerFun FxMode=\"\" SbrComment=\"\"/>", "XmlValueError", 1, 37},
      {"operand directly in a LAD unit", "<FunLad>\n<Unit Name=\"a\" Look=\"Cont\" Keyword=\"k\">\n<Operand/>", "XmlNameError", 3, 10},
      {"child of FunOperand", "<FunOrg><Unit Name=\"a\" Type=\"Input\" Node=\"1\"><Operand>\n<FunOperand Name=\"n\" Capacity=\"c\" Const=\"Bit\">\n<X/>",
       "XmlStatusError", 3, 4},
      {"child of FunPower", "<FunLad><Unit Name=\"a\" Look=\"Coil\" Keyword=\"k\"><PowerIn>\n<FunPower Name=\"p\">\n<X/>", "XmlStatusError", 3, 4},
      {"child of Item", "<ConvertStl><Unit><Left>\n<Item Name=\"a\" Key=\"\"><X/>", "XmlStatusError", 2, 26},
      {"lower-case Look", "<FunLad>\n<Unit Name=\"a\" Look=\"cont\" Keyword=\"k\">", "XmlValueError", 2, 39},
      {"unknown Type", "<FunOrg>\n<Unit Name=\"a\" Type=\"Sys2\" Node=\"0\">", "XmlValueError", 2, 36},
      {"missing Node", "<FunOrg>\n<Unit Name=\"a\" Type=\"Sys\">", "XmlValueError", 2, 26},
      {"missing Slot", "<FunStl>\n<Unit Name=\"a\">", "XmlValueError", 2, 15},
      {"missing Keyword", "<FunLad>\n<Unit Name=\"a\" Look=\"Cont\">", "XmlValueError", 2, 27},
      {"missing Capacity", "<FunStl><Unit Name=\"a\" Slot=\"1\"><Operand>\n<FunOperand Name=\"n\" Const=\"Bit\"/>", "XmlValueError", 2, 34},
      {"missing item Key", "<ConvertLad><Unit><Right>\n<Item Name=\"a\"/>", "XmlValueError", 2, 16},
      {"malformed language text", "<FunStl>\n<Unit Name=\"${}\" Slot=\"1\">", "XmlValueError", 2, 26},
      {"cut off", "<FunStl>\n<Unit Name=\"a\" Slot=\"1\">", "XmlParseErrr", 2, 24},
  };
  // Cases starting with <Manager are used as written. All others follow the open kRoot and lack
  // closing tags, so the cut-off case shows that an unfinished file alone gives a parse error.
  paneltest::CheckGrammarErrors(
      cases, [](const QByteArray& xml) { return xml.startsWith("<Manager") ? xml : QByteArray(kRoot) + xml; },
      [](const QString& path) { FunLibrary().Load(path, 0); });
  // A file that cannot be opened raises XmlOpenFileError.
  EXPECT_EQ(ExpectError([] { FunLibrary().Load(QStringLiteral("/nonexistent/ManagerFun_en_US.xml"), 0); }).key,
            QByteArray("XmlOpenFileError"));
}

// A load that fails while parsing leaves the tables and indexes of the previous successful load in
// place, including NO at OrgUnits index 5 and IndexAnd 0.
TEST(PanelFunLibrary, FailedReadKeepsThePreviousTables) {
  TempFolder temp;
  FunLibrary library;
  library.Load(temp.Write(QStringLiteral("good.xml"), Library("<Unit Name=\"NO\" Type=\"Input\" Node=\"1\"/>")), 0);
  const QString cut = temp.Write(QStringLiteral("cut.xml"), QByteArray(kRoot) + "<FunOrg><Unit Name=\"X\" Type=\"Input\" Node=\"1\"/>");
  EXPECT_EQ(ExpectError([&] { library.Load(cut, 0); }).key, QByteArray("XmlParseErrr"));
  ASSERT_EQ(library.OrgUnits.size(), 6);
  EXPECT_EQ(library.OrgUnits[5].Name, QStringLiteral("NO"));
  EXPECT_EQ(library.IndexAnd, 0);
}

TEST(PanelFunLibrary, SystemUnits) {
  TempFolder temp;
  FunLibrary library;
  const QByteArray noRoot = QByteArray(kRoot) + "</ManagerFun>";
  // Loads xml and returns the detail of the XmlCreateError it expects, or "no error" when the load
  // succeeds, so each check is a single comparison.
  auto error = [&](const QByteArray& xml) {
    try {
      library.Load(temp.Write(QStringLiteral("f.xml"), xml), 0);
    } catch (const ExceptionError& e) {
      EXPECT_EQ(e.Key(), QByteArray("XmlCreateError"));
      return e.Detail();
    }
    return QStringLiteral("no error");
  };
  // With no FunOrg at all, the first system unit looked up, AND, is the one reported.
  EXPECT_EQ(error(noRoot), QStringLiteral("::XmlCreateSys() \"AND\""));
  // An extra AND unit of type Input after the full set of system units also fails, naming AND.
  EXPECT_EQ(error(QByteArray(kRoot) + "<FunOrg>" + SysUnits() + "<Unit Name=\"AND\" Type=\"Input\" Node=\"3\"/></FunOrg></ManagerFun>"),
            QStringLiteral("::XmlCreateSys() \"AND\""));
  // Both indexes are preset to 77 to show which ones a failing load writes. LRD, at position 3 of
  // this list, is written before the missing LPP is reported, and that write is not undone.
  library.IndexLrd = 77;
  library.IndexLpp = 77;
  EXPECT_EQ(error(QByteArray(kRoot) + "<FunOrg>" + SysUnits("LPP") + "</FunOrg></ManagerFun>"), QStringLiteral("::XmlCreateSys() \"LPP\""));
  EXPECT_EQ(library.IndexLrd, 3);  // set before the failing name
  EXPECT_EQ(library.IndexLpp, 77);
}

// The library has STL units LD (one operand) and MOV (two), org units NO and MOVW, and a LAD block
// L_MOV with two power pins, one input and one output operand. Each case adds one rule. An item
// whose Key has more letters than its unit has operands fails naming that unit, and power pins do
// not count. An unknown Right name fails naming it. The letter sets of both sides must be equal,
// though order and repeats do not matter.
TEST(PanelFunLibrary, ConversionRules) {
  const QByteArray stl =
      "<FunStl><Unit Name=\"LD\" Slot=\"1\"><Operand><FunOperand Name=\"b\" Capacity=\"Tv:\" Const=\"Bit\"/></Operand></Unit>"
      "<Unit Name=\"MOV\" Slot=\"2\"><Operand><FunOperand Name=\"i\" Capacity=\"Wv:\" Const=\"Word\"/>"
      "<FunOperand Name=\"o\" Capacity=\"Wv:\" Const=\"Word\"/></Operand></Unit></FunStl>";
  const QByteArray org =
      "<Unit Name=\"NO\" Type=\"Input\" Node=\"1\"><Operand><FunOperand Name=\"b\" Capacity=\"Tv:\" Const=\"Bit\"/></Operand></Unit>"
      "<Unit Name=\"MOVW\" Type=\"Input\" Node=\"1\"><Operand><FunOperand Name=\"i\" Capacity=\"Wv:\" Const=\"Word\"/>"
      "<FunOperand Name=\"o\" Capacity=\"Wv:\" Const=\"Word\"/></Operand></Unit>";
  const QByteArray lad =
      "<FunLad><Unit Name=\"L_MOV\" Look=\"Block\" Keyword=\"MOV\"><PowerIn><FunPower Name=\"EN\"/><FunPower Name=\"X\"/></PowerIn>"
      "<OperandIn><FunOperand Name=\"i\" Capacity=\"Wv:\" Const=\"Word\"/></OperandIn>"
      "<OperandOut><FunOperand Name=\"o\" Capacity=\"Wv:\" Const=\"Word\"/></OperandOut></Unit></FunLad>";
  // Builds one rule element for the given tag, ConvertStl or ConvertLad, holding a single Unit
  // with the given Left and Right items.
  auto rule = [](const char* tag, const char* left, const char* right) {
    return QByteArray("<") + tag + "><Unit><Left>" + left + "</Left><Right>" + right + "</Right></Unit></" + tag + ">";
  };
  struct Case {
    const char* name;
    QByteArray rules;
    const char* detail;  // nullptr: loads
  };
  const Case cases[] = {
      {"LD with one key", rule("ConvertStl", "<Item Name=\"LD\" Key=\"A\"/>", "<Item Name=\"NO\" Key=\"A\"/>"), nullptr},
      {"LD with two keys", rule("ConvertStl", "<Item Name=\"LD\" Key=\"AB\"/>", "<Item Name=\"NO\" Key=\"A\"/>"), "::XmlCreateConvert() \"LD\""},
      {"unknown right unit", rule("ConvertStl", "<Item Name=\"LD\" Key=\"A\"/>", "<Item Name=\"NC\" Key=\"A\"/>"), "::XmlCreateConvert() \"NC\""},
      {"equal key sets", rule("ConvertStl", "<Item Name=\"MOV\" Key=\"AB\"/>", "<Item Name=\"MOVW\" Key=\"BA\"/>"), nullptr},
      {"different key sets", rule("ConvertStl", "<Item Name=\"MOV\" Key=\"AB\"/>", "<Item Name=\"MOVW\" Key=\"AC\"/>"),
       "::XmlCreateConvert() \"cKeyLeft != cKeyRight\""},
      {"repeated key", rule("ConvertStl", "<Item Name=\"MOV\" Key=\"AA\"/>", "<Item Name=\"NO\" Key=\"A\"/>"), nullptr},
      {"rule without items", "<ConvertStl><Unit/></ConvertStl>", nullptr},
      {"LAD pins without power pins", rule("ConvertLad", "<Item Name=\"L_MOV\" Key=\"AB\"/>", "<Item Name=\"MOVW\" Key=\"AB\"/>"), nullptr},
      {"LAD counts its power pins not", rule("ConvertLad", "<Item Name=\"L_MOV\" Key=\"ABCD\"/>", "<Item Name=\"MOVW\" Key=\"AB\"/>"),
       "::XmlCreateConvert() \"L_MOV\""},
  };
  TempFolder temp;
  for (const Case& c : cases) {
    FunLibrary library;
    const QString path = temp.Write(QStringLiteral("f.xml"), Library(org, stl + lad + c.rules));
    // A case meant to load that throws fails the comparison with the empty string. A case meant to
    // throw that loads fails the nullptr check.
    try {
      library.Load(path, 0);
      EXPECT_EQ(c.detail, nullptr) << c.name;
    } catch (const ExceptionError& e) {
      EXPECT_EQ(e.Key(), QByteArray("XmlCreateError")) << c.name;
      EXPECT_EQ(e.Detail(), QString::fromUtf8(c.detail ? c.detail : "")) << c.name;
    }
  }
  // Resolved indexes and the sides of the reversed copy.
  FunLibrary library;
  library.Load(temp.Write(QStringLiteral("f.xml"), Library(org, stl + lad + rule("ConvertStl", "<Item Name=\"MOV\" Key=\"AB\"/>",
                                                                                           "<Item Name=\"MOVW\" Key=\"AB\"/>"))),
               0);
  // Each Id indexes the table of its side. MOV is the second STL unit, so its Id is 1. MOVW
  // follows the five system units and NO in OrgUnits, so its Id is 6. The reversed copy swaps Left
  // and Right and keeps these Ids.
  EXPECT_EQ(library.ConvertStl[0].Left[0].Id, 1);
  EXPECT_EQ(library.ConvertStl[0].Right[0].Id, 6);
  EXPECT_EQ(library.ConvertStlReverse[0].Left[0].Name, QStringLiteral("MOVW"));
  EXPECT_EQ(library.ConvertStlReverse[0].Left[0].Id, 6);
}

TEST(PanelFunLibrary, RuleOrderPutsLongLeftSidesFirst) {
  // R1 one Left item, R2 three, R3 none, R4 two; the Right sides have 3, 0, 1 and 2 items.
  QByteArray stl = "<FunStl><Unit Name=\"S\" Slot=\"1\"/></FunStl>";
  // Left items all name the STL unit S and Right items all name the system unit AND, so the rules
  // differ only in their item counts.
  auto items = [](int n) {
    QByteArray x;
    for (int i = 0; i < n; ++i) x += "<Item Name=\"S\" Key=\"\"/>";
    return x;
  };
  auto orgItems = [](int n) {
    QByteArray x;
    for (int i = 0; i < n; ++i) x += "<Item Name=\"AND\" Key=\"\"/>";
    return x;
  };
  QByteArray rules = "<ConvertStl>";
  const int left[] = {1, 3, 0, 2}, right[] = {3, 0, 1, 2};
  for (int r = 0; r < 4; ++r) rules += "<Unit><Left>" + items(left[r]) + "</Left><Right>" + orgItems(right[r]) + "</Right></Unit>";
  rules += "</ConvertStl>";
  TempFolder temp;
  FunLibrary library;
  library.Load(temp.Write(QStringLiteral("f.xml"), Library({}, stl + rules)), 0);
  QList<qsizetype> sizes, reversedSizes;
  // Forward rules come out ordered by Left count, largest first. In the reversed copy, whose Left
  // sides are the original Right sides, the rules with 3 and 2 items lead, but R2 with none still
  // comes before R3 with one, so the test pins that exact order.
  for (const ConvertRule& rule : library.ConvertStl) sizes.append(rule.Left.size());
  for (const ConvertRule& rule : library.ConvertStlReverse) reversedSizes.append(rule.Left.size());
  EXPECT_EQ(sizes, (QList<qsizetype>{3, 2, 1, 0}));          // R2, R4, R1, R3
  EXPECT_EQ(reversedSizes, (QList<qsizetype>{3, 2, 0, 1}));  // R1, R4, then R2, R3 in order
}

// Runs with six and then seven STL units. StlNameText separates names with spaces, holds six per
// line and begins each new line with \r\n. NameList holds the STL names followed by the LAD
// Keyword. OrgParents has a single empty entry because no org unit has a Parent.
TEST(PanelFunLibrary, NameTexts) {
  TempFolder temp;
  for (int count : {6, 7}) {
    QByteArray stl = "<FunStl>";
    for (int i = 1; i <= count; ++i) stl += "<Unit Name=\"N" + QByteArray::number(i) + "\" Slot=\"1\"/>";
    stl += "</FunStl><FunLad><Unit Name=\"L\" Look=\"Coil\" Keyword=\"KW\"/></FunLad>";
    FunLibrary library;
    library.Load(temp.Write(QStringLiteral("f.xml"), Library({}, stl)), 0);
    EXPECT_EQ(library.StlNameText, count == 6 ? QStringLiteral("N1 N2 N3 N4 N5 N6") : QStringLiteral("N1 N2 N3 N4 N5 N6\r\nN7"));
    EXPECT_EQ(library.NameList.size(), count + 1);
    EXPECT_EQ(library.NameList.last(), QStringLiteral("KW"));
    EXPECT_EQ(library.OrgParents, QStringList{QString()});
  }
}

TEST(PanelFunLibrary, LadGroups) {
  // GroupName is split on | into an entry name, +-marked variant parts and a text. LAD units with
  // the same Parent and entry name merge into one entry.
  const QByteArray lad =
      "<FunLad>"
      "<Unit Name=\"MOV_B\" Parent=\"Move\" Look=\"Block\" Keyword=\"MOV_B\" GroupName=\"MOV|+B|Move value\"/>"
      "<Unit Name=\"MOV_W\" Parent=\"Move\" Look=\"Block\" Keyword=\"MOV_W\" GroupName=\"MOV|+W+D|\"/>"
      "<Unit Name=\"X\" Parent=\"Other\" Look=\"Block\" Keyword=\"X\" GroupName=\"X\"/>"
      "<Unit Name=\"A\" Parent=\"Other\" Look=\"Block\" Keyword=\"A\" GroupName=\"A|+P|C|D\"/>"
      "<Unit Name=\"NO\" Comment=\"Contact\" Look=\"Cont\" Keyword=\"NO\"/>"
      "</FunLad>";
  TempFolder temp;
  FunLibrary library;
  library.Load(temp.Write(QStringLiteral("f.xml"), Library({}, lad)), 0);
  // Groups appear in the order their parents first occur. NO has no Parent and forms a group whose
  // parent is empty.
  ASSERT_EQ(library.LadGroups.size(), 3);
  const LadGroup& move = library.LadGroups[0];
  EXPECT_EQ(move.Parent, QStringLiteral("Move"));
  ASSERT_EQ(move.Entries.size(), 1);
  EXPECT_EQ(move.Entries[0].Name, QStringLiteral("MOV"));
  // The entry's Flags combine its variants: 0x02 from +B and 0x0C from +W+D. The variants' Index
  // values are 0 for MOV_B and 1 for MOV_W, following file order.
  EXPECT_EQ(move.Entries[0].Flags, 0x0E);
  EXPECT_EQ(move.Entries[0].Text, QStringLiteral("Move value"));
  ASSERT_EQ(move.Entries[0].Variants.size(), 2);
  EXPECT_EQ(move.Entries[0].Variants[0].Flags, 0x02);
  EXPECT_EQ(move.Entries[0].Variants[0].Index, 0);
  EXPECT_EQ(move.Entries[0].Variants[1].Flags, 0x0C);
  EXPECT_EQ(move.Entries[0].Variants[1].Index, 1);
  const LadGroup& other = library.LadGroups[1];
  ASSERT_EQ(other.Entries.size(), 2);
  // A GroupName without | gives an empty text. In A|+P|C|D the part C becomes the text and D is
  // not used for it.
  EXPECT_EQ(other.Entries[0].Text, QString());
  EXPECT_EQ(other.Entries[1].Name, QStringLiteral("A"));
  EXPECT_EQ(other.Entries[1].Text, QStringLiteral("C"));
  EXPECT_EQ(other.Entries[1].Flags, 0x10);
  const LadGroup& noParent = library.LadGroups[2];
  EXPECT_EQ(noParent.Parent, QString());
  // Without a GroupName, the entry takes the name NO and uses the unit's Comment as its text.
  EXPECT_EQ(noParent.Entries[0].Name, QStringLiteral("NO"));
  EXPECT_EQ(noParent.Entries[0].Text, QStringLiteral("Contact"));
  EXPECT_EQ(library.LadParents, (QStringList{"Move", "Other", ""}));
}

// Passing 2 as the second argument of Load appends the generated subroutines SBR0 and SBR1 after
// the file's units in every table. They get Type 3, the root's SbrComment, Slot 0x10001 for SBR1
// in STL, the LAD keyword SBR_1 with an EN power pin, and one conversion rule each. The file's
// rules are still sorted with the two-item rule first, while the generated rules stay at the end
// of ConvertStl and ConvertLad.
TEST(PanelFunLibrary, GeneratedSubroutineEntriesStayLast) {
  const QByteArray rules =
      "<FunStl><Unit Name=\"S\" Slot=\"1\"/></FunStl>"
      "<ConvertStl><Unit><Left><Item Name=\"S\" Key=\"\"/></Left><Right><Item Name=\"AND\" Key=\"\"/></Right></Unit>"
      "<Unit><Left><Item Name=\"S\" Key=\"\"/><Item Name=\"S\" Key=\"\"/></Left><Right/></Unit></ConvertStl>";
  TempFolder temp;
  FunLibrary library;
  library.Load(temp.Write(QStringLiteral("f.xml"), Library({}, rules)), 2);
  EXPECT_EQ(library.SubroutineCount, 2);
  EXPECT_EQ(library.OrgUnits.last().Name, QStringLiteral("SBR1"));
  EXPECT_EQ(library.OrgUnits.last().Type, 3);
  EXPECT_EQ(library.OrgUnits.last().Comment, QStringLiteral("c"));
  EXPECT_EQ(library.StlUnits.last().Slot, 0x10001);
  EXPECT_EQ(library.LadUnits.last().Keyword, QStringLiteral("SBR_1"));
  EXPECT_EQ(library.LadUnits.last().PowerIn, QStringList{QStringLiteral("EN")});
  ASSERT_EQ(library.ConvertStl.size(), 4);
  EXPECT_EQ(library.ConvertStl[0].Left.size(), 2);
  EXPECT_EQ(library.ConvertStl[2].Left[0].Name, QStringLiteral("SBR0"));
  EXPECT_EQ(library.ConvertStl[3].Left[0].Name, QStringLiteral("SBR1"));
  EXPECT_EQ(library.ConvertLad.last().Right[0].Name, QStringLiteral("SBR1"));
}
