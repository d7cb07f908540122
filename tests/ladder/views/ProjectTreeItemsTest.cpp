#include <gtest/gtest.h>

#include <QMimeData>
#include <memory>

#include "env/ManagerFun.h"
#include "model/Pou.h"
#include "views/ProjectTree.h"
#include "views/QtText.h"

using namespace Tovra;

namespace {

// A library of two categories and two subroutine calls (SBR0, SBR1) at the end of each list, as
// the reader leaves them.
ManagerFun SmallLibrary() {
  ManagerFun library;
  library.SbrCount = 2;
  library.StlGroups = {u"Bit", u"Move", u"Calls"};
  library.LadGroups = {u"Bit", u"Move", u"Calls"};
  auto stl = [](std::u16string name, std::u16string parent, std::vector<std::u16string> operands) {
    FunStlUnit unit;
    unit.Name = std::move(name);
    unit.Parent = std::move(parent);
    for (auto& operand : operands) unit.Operands.push_back(FunOperand{operand, {}, -1, 0});
    return unit;
  };
  library.StlUnits = {stl(u"LD", u"Bit", {u"Bit"}), stl(u"MOVW", u"Move", {u"Input", u"Output"}),
                      stl(u"NOT", u"Bit", {}), stl(u"SBR0", u"Calls", {}), stl(u"SBR1", u"Calls", {})};
  auto lad = [](std::u16string name, int32_t look, std::u16string keyword, std::u16string parent = u"Bit") {
    FunLadUnit unit;
    unit.Name = std::move(name);
    unit.Look = look;
    unit.Keyword = std::move(keyword);
    unit.Parent = std::move(parent);
    return unit;
  };
  library.LadUnits = {
      lad(u"NO", LookCont, u"NO"),          lad(u"OUT", LookCoil, u"OUT"),       lad(u"MOVW", LookBlock, u"MOVW", u"Move"),
      lad(u"LD X", LookFxCont, u"LD"),      lad(u"LDI X", LookFxCont, u"LDI"),   lad(u"LDP X", LookFxCont, u"LDP"),
      lad(u"LDF X", LookFxCont, u"LDF"),    lad(u"INV", LookFxCont, u"INV"),     lad(u"ANB", LookFxCont, u"ANB"),
      lad(u"OUT Y", LookFxCoil, u"OUT"),    lad(u"MOV", LookFxBlock, u"MOV"),    lad(u"LINE", 1, u"-"),
      lad(u"SBR0", LookBlock, u"SBR_0", u"Calls"), lad(u"SBR1", LookBlock, u"SBR_1", u"Calls"),
  };
  return library;
}

// Program blocks with MAIN and one subroutine, SBR0, renamed FILL.
ProgramBlocks SmallBlocks() {
  ProgramBlocks blocks;
  blocks.mainTable.defaults[0] = PouEntry(TableHeader{u"MAIN", u"MAIN", {}}, Pou(1));
  for (uint32_t n = 0; n < 2; ++n) {
    const std::u16string digit(1, char16_t(u'0' + n));
    blocks.subroutineTable.defaults[SubroutineNumberBase + n] =
        PouEntry(TableHeader{u"SBR_" + digit, u"SBR" + digit, {}}, Pou(1));
  }
  blocks.mainTable.CopyDefaultTable(0);
  blocks.subroutineTable.CopyDefaultTable(SubroutineNumberBase);
  blocks.subroutineTable.current.at(SubroutineNumberBase).header.symbol = u"FILL";
  return blocks;
}

struct Listed {
  std::u16string text;
  int image;
  int32_t index;
  bool operator==(const Listed&) const = default;
};

std::vector<Listed> Flatten(const InstructionCategory& category) {
  std::vector<Listed> items;
  for (const InstructionItem& item : category.items) items.push_back({item.text, item.image, item.unitIndex});
  return items;
}

}  // namespace

TEST(ProjectTreeItems, StlViewListsNamesWithOperandsAndOnlyExistingSubroutines) {
  const std::vector<InstructionCategory> categories = ListInstructionItems(SmallLibrary(), 1, SmallBlocks());
  ASSERT_EQ(categories.size(), 3u);
  EXPECT_EQ(categories[0].text, u"Bit");
  EXPECT_EQ(categories[0].image, ImgStlCategory);
  EXPECT_EQ(Flatten(categories[0]), (std::vector<Listed>{{u"LD    Bit", ImgStlUnit, 0}, {u"NOT    ", ImgStlUnit, 2}}));
  EXPECT_EQ(Flatten(categories[1]), (std::vector<Listed>{{u"MOVW    Input,Output", ImgStlUnit, 1}}));
  // SBR1 has no block in the project: no item.
  EXPECT_EQ(Flatten(categories[2]), (std::vector<Listed>{{u"FILL (SBR0)    ", ImgStlUnit, 3}}));
}

TEST(ProjectTreeItems, LadViewTextsAndPicturesByKind) {
  const std::vector<InstructionCategory> categories = ListInstructionItems(SmallLibrary(), 2, SmallBlocks());
  ASSERT_EQ(categories.size(), 3u);
  EXPECT_EQ(categories[0].image, ImgLadCategory);
  EXPECT_EQ(Flatten(categories[0]), (std::vector<Listed>{
                                        {u"-|NO|-", ImgLadContact, 0},
                                        {u"-(OUT)", ImgLadCoil, 1},
                                        {u"LD X", ImgFxLd, 3},
                                        {u"LDI X", ImgFxLdi, 4},
                                        {u"LDP X", ImgFxLdp, 5},
                                        {u"LDF X", ImgFxLdf, 6},
                                        {u"INV", ImgFxInv, 7},
                                        {u"ANB", ImgFxLd, 8},  // any other contact keyword
                                        {u"OUT Y", ImgFxCoil, 9},
                                        {u"MOV", ImgFxBox, 10},
                                        // a line (kind 1) is not listed
                                    }));
  EXPECT_EQ(Flatten(categories[1]), (std::vector<Listed>{{u"MOVW", ImgLadBox, 2}}));
  EXPECT_EQ(Flatten(categories[2]), (std::vector<Listed>{{u"FILL (SBR0)", ImgSubroutineCall, 12}}));

  EXPECT_TRUE(ListInstructionItems(SmallLibrary(), 0, SmallBlocks()).empty());
}

TEST(ProjectTreeItems, TooltipEscapesTheUserText) {
  EXPECT_TRUE(TreeTipHtml(u"", 10000).isEmpty());
  const QString html = TreeTipHtml(u"<script>a & \"b\" %2</script>", 7);
  EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
  EXPECT_TRUE(html.startsWith(QStringLiteral("<b><i>&lt;script&gt;a &amp; &quot;b&quot; %2&lt;/script&gt; ...")))
      << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"7\"><img src=\":/varnsoft/icons/help.xpm\" width=\"32\" height=\"32\"></a>")));
}

TEST(ProjectTreeItems, LibraryUnitMimeRoundTripAndForeignData) {
  std::unique_ptr<QMimeData> data(NewLibraryUnitMime(12));
  int32_t index = -1;
  ASSERT_TRUE(ReadLibraryUnitMime(data.get(), index));
  EXPECT_EQ(index, 12);

  for (const QByteArray& bad : {QByteArray("-1"), QByteArray("x"), QByteArray(""), QByteArray("99999999999")}) {
    QMimeData foreign;
    foreign.setData(QString::fromLatin1(kLibraryUnitMime), bad);
    index = 5;
    EXPECT_FALSE(ReadLibraryUnitMime(&foreign, index)) << bad.toStdString();
    EXPECT_EQ(index, 5);
  }
  QMimeData text;
  text.setText(QStringLiteral("3"));
  EXPECT_FALSE(ReadLibraryUnitMime(&text, index));
  EXPECT_FALSE(ReadLibraryUnitMime(nullptr, index));
}
