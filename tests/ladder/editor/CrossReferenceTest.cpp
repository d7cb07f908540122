// The cross reference of a small project: the uses of data blocks and program blocks, their
// order, texts and usage maps.
#include "model/CrossReferenceTable.h"

#include <gtest/gtest.h>

#include <functional>

#include "EditorFixture.h"
#include "ModelTest.h"
#include "LadNotation.h"
#include "editor/LadElementText.h"
#include "model/SymbolTables.h"

using namespace Tovra;
using varn_test::N;

namespace {

enum : int32_t { BOOL = 0, BYTE = 1, WORD = 2 };
constexpr uint32_t kSbr0 = SubroutineNumberBase;

Network LadNetwork(const std::vector<std::string>& rows) {
  Network network;
  network.lad = varn_test::ParseLad(varn_test::FixtureLibrary(), rows);
  return network;
}

Network StlNetwork(std::vector<StlLine> lines) {
  Network network;
  network.form = FormStl;
  network.stlLines = std::move(lines);
  return network;
}

// FIX-STD in the LAD view: data block rows VB10 (valid) and VW20 (invalid value); the symbol
// Pump = V0.0; MAIN network 0 a ladder, network 1 still STL, network 2 a box; SBR0 a contact.
class CrossReferenceTest : public varn_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    Fill();
  }
  // A new project made current, as above.
  void Fill() {
    project_ = &varn_test::PushNewProject();
    DataBlockTable& data = project_->dataBlocks;
    Row(0, 0, BYTE, u"VB10", u"5");
    Row(0, 1, WORD, u"VW20", u"nonsense");
    project_->symbolTables.SetRowName(0, 0, u"Pump");
    project_->symbolTables.SetRowAddress(0, 0, u"V0.0");
    ASSERT_EQ(data.GetRow(0, 0).flags, DataFullyValid);
    ASSERT_NE(data.GetRow(0, 1).flags, DataFullyValid);
    Pou& main = FindPou(0, project_->programBlocks);
    main.history.ReplaceNetworks({LadNetwork({"NO(V10.3) NC(I0.0) S(Pump,VB10)"}),
                                  StlNetwork({{u"LD", 0, {u"I0.1"}, {}}}),
                                  LadNetwork({"MOV_W(VW0,VW2) OUT(??\?)"})});
    Pou& sbr = FindPou(kSbr0, project_->programBlocks);
    sbr.history.ReplaceNetworks({LadNetwork({"NO(I0.0)"})});
  }
  void Row(uint32_t page, int32_t index, int32_t type, std::u16string address, std::u16string value) {
    project_->dataBlocks.SetRowType(page, index, type);
    project_->dataBlocks.SetRowAddress(page, index, address);
    project_->dataBlocks.SetRowValue(page, index, value);
  }
  void Rebuild() {
    CrossReferenceTable& table = project_->crossReference;
    table.Clear();
    table.CollectDataBlockUses();
    table.CollectProgramUses();
    table.BuildRows();
  }
  Project* project_ = nullptr;
};

std::string Text(const ProgramLocation& location) {
  std::u16string text = u"unchanged";
  location.ToText(text);
  return N(text);
}

}  // namespace

TEST_F(CrossReferenceTest, UsesInAddressOrderWithTheirTexts) {
  Rebuild();
  std::vector<std::string> rows;
  for (const CrossReferenceRow& row : project_->crossReference.rows)
    rows.push_back(N(row.address) + "|" + N(row.symbol) + "|" + N(row.place) + "|" + N(row.context));
  // Slot, width, offset, bit: I before V, bits before bytes before words; one address in the data
  // block first, then MAIN, then the subroutines. The STL network is not the program's form.
  const std::vector<std::string> expected = {
      "I0.0||MAIN (INT0)  NETWORK 0  Col 1  Row 0|-|NC|-",
      "I0.0||SBR_0 (SBR0)  NETWORK 0  Col 0  Row 0|-|NO|-",
      "V0.0|Pump|MAIN (INT0)  NETWORK 0  Col 2  Row 0|-(S)",
      "V10.3||MAIN (INT0)  NETWORK 0  Col 0  Row 0|-|NO|-",
      "VB10||DAT_0 (DAT0)  Ln 0|16#05",
      "VB10||MAIN (INT0)  NETWORK 0  Col 2  Row 0|-(S)",
      "VW0||MAIN (INT0)  NETWORK 2  Col 0  Row 0|-[MOV_W]",
      "VW2||MAIN (INT0)  NETWORK 2  Col 0  Row 0|-[MOV_W]",
  };
  EXPECT_EQ(rows, expected);
  const CrossReferenceRow& s = project_->crossReference.rows[2];
  EXPECT_EQ(s.location, (ProgramLocation{3, 0, 0, 2, 0, 0, -1, -1}));
  EXPECT_EQ(project_->crossReference.rows[4].location, (ProgramLocation{0, 0, 0}));

  // In the STL view only the STL network counts.
  project_->programBlocks.viewMode = FormStl;
  Rebuild();
  ASSERT_EQ(project_->crossReference.rows.size(), 2u);
  EXPECT_EQ(N(project_->crossReference.rows[0].address), "I0.1");
  EXPECT_EQ(N(project_->crossReference.rows[0].context), "LD");
  EXPECT_EQ(project_->crossReference.rows[0].location, (ProgramLocation{2, 0, 1, 0, 0}));
}

TEST_F(CrossReferenceTest, UsageMaps) {
  Rebuild();
  const CrossReferenceTable& table = project_->crossReference;
  // I (16 bytes), V (1024) and SM (200) have rows; local and constant memory have none.
  ASSERT_EQ(table.bitRows.size(), 16u + 1024u + 200u);
  ASSERT_EQ(table.byteRows.size(), 2u + 103u + 20u);
  ASSERT_EQ(table.bitCells.size(), table.bitRows.size());
  EXPECT_EQ(N(table.bitRows[0].label), "I0.0");
  EXPECT_EQ(N(table.bitRows[0].marks), "b       ");
  EXPECT_EQ(N(table.byteRows[1].label), "IB10");
  EXPECT_EQ(table.byteCells[1], (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 0, 0, 0, 0}));
  const size_t v = 16;  // first bit row of V
  EXPECT_EQ(N(table.bitRows[v].label), "V0.0");
  EXPECT_EQ(N(table.bitRows[v].marks), "WWWWWWWW");  // the word VW0 wins over the bit V0.0
  EXPECT_EQ(N(table.bitRows[v + 3].marks), "WWWWWWWW");
  EXPECT_EQ(N(table.bitRows[v + 4].marks), "        ");
  EXPECT_EQ(N(table.bitRows[v + 10].marks), "BBBBBBBB");  // the byte VB10 over the bit V10.3
  EXPECT_EQ(N(table.byteRows[2].label), "VB0");
  EXPECT_EQ(N(table.byteRows[2].marks), "WWWW      ");
  EXPECT_EQ(N(table.byteRows[3].marks), "B         ");
}

TEST_F(CrossReferenceTest, RegionOfTwentyFiveBytes) {
  project_->managerVar.Regions[0].AreaEnd = 25;
  Rebuild();
  const CrossReferenceTable& table = project_->crossReference;
  EXPECT_EQ(N(table.bitRows[24].label), "I24.0");
  EXPECT_EQ(N(table.bitRows[25].label), "V0.0");
  EXPECT_EQ(table.byteCells[2], (std::vector<uint8_t>{1, 1, 1, 1, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(N(table.byteRows[3].label), "VB0");
}

TEST_F(CrossReferenceTest, ClearKeepsTheSearchAndResetDropsIt) {
  CrossReferenceTable& table = project_->crossReference;
  Rebuild();
  table.searchRows.push_back({});
  ASSERT_FALSE(table.rows.empty());
  table.Clear();
  EXPECT_TRUE(table.uses.empty());
  // The lists' storage goes too: a closed window of a large program must not keep it.
  EXPECT_EQ(table.rows.capacity(), 0u);
  EXPECT_EQ(table.bitRows.capacity(), 0u);
  EXPECT_EQ(table.byteRows.capacity(), 0u);
  EXPECT_EQ(table.bitCells.capacity(), 0u);
  EXPECT_EQ(table.byteCells.capacity(), 0u);
  EXPECT_EQ(table.searchRows.size(), 1u);
  table.Reset();
  EXPECT_EQ(table, CrossReferenceTable());
}

TEST_F(CrossReferenceTest, LocationTexts) {
  struct Case {
    ProgramLocation location;
    std::string text;
  };
  const Case cases[] = {
      {{2, 0, 3, 1, 0}, "MAIN (INT0)  NETWORK 3  Ln 1"},
      {{1, int32_t(kSbr0), 4}, "SBR_0 (SBR0)  NETWORK 4"},
      {{3, 0, 2, 5, 1, -1, 0, -1}, "MAIN (INT0)  NETWORK 2  Col 5  Row 1"},
      {{0, 0, 7}, "DAT_0 (DAT0)  Ln 7"},
      {{2, 99, 3, 1, 0}, "  NETWORK 3  Ln 1"},  // a block that no longer exists
      {{3, 0, 2, 5, 1}, "unchanged"},           // too short for its kind
      {{4, 0, 0}, "unchanged"},
      {{}, "unchanged"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.location), c.text);
}

// A table made before an edit may name a place that is gone or holds another use: a row opens
// only a place where the collectors would find its use again (operand and context) in a block it
// was made from. Each case gives one row of the table another location.
TEST_F(CrossReferenceTest, ARowOpensOnlyAPlaceThatHoldsItsUse) {
  // In the LAD view, rows 0 I0.0 -|NC|-, 1 I0.0 in SBR0, 2 Pump (V0.0), 3 V10.3, 4 VB10 in the
  // data block, 6 VW0 and 7 VW2 of MOV_W; in the STL view row 0 I0.1 of MAIN network 1.
  struct Case {
    const char* what;
    int32_t form;
    size_t row;
    ProgramLocation location;
    bool current;
  };
  const int32_t sbr = int32_t(kSbr0);
  const Case cases[] = {
      {"its own place", FormLad, 1, {3, sbr, 0, 0, 0, 0, -1, -1}, true},
      {"a place holding a symbol", FormLad, 2, {3, 0, 0, 2, 0, 0, -1, -1}, true},
      {"an output pin", FormLad, 7, {3, 0, 2, 0, 0, -1, -1, 0}, true},
      {"a data-block row", FormLad, 4, {0, 0, 0}, true},
      {"a statement operand", FormStl, 0, {2, 0, 1, 0, 0}, true},
      {"the same operand in another context", FormLad, 0, {3, sbr, 0, 0, 0, 0, -1, -1}, false},
      {"the same element, another operand", FormLad, 6, {3, 0, 2, 0, 0, -1, -1, 0}, false},
      {"a network", FormLad, 1, {1, sbr, 0}, false},
      {"past the last network", FormLad, 1, {3, sbr, 1, 0, 0, 0, -1, -1}, false},
      {"no such block", FormStl, 0, {2, 99, 1, 0, 0}, false},
      {"past the last line", FormStl, 0, {2, 0, 1, 1, 0}, false},
      {"past the line's operands", FormStl, 0, {2, 0, 1, 0, 1}, false},
      {"a statement place in a ladder network", FormStl, 0, {2, 0, 0, 0, 0}, false},
      {"a ladder place in a statement network", FormLad, 3, {3, 0, 1, 0, 0, 0, -1, -1}, false},
      {"no element in the cell", FormLad, 3, {3, 0, 0, 5, 0, 0, -1, -1}, false},
      {"past the element's operands", FormLad, 7, {3, 0, 2, 0, 0, -1, -1, 1}, false},
      {"no such data-block page", FormLad, 4, {0, 7, 0}, false},
      {"before the page's first row", FormLad, 4, {0, 0, -1}, false},
      {"past the page's last row", FormLad, 4, {0, 0, 100000}, false},
      {"too short for its kind", FormLad, 3, {3, 0, 0, 0, 0}, false},
      {"an unknown kind", FormLad, 4, {4, 0, 0}, false},
      {"no place", FormLad, 4, {}, false},
  };
  CrossReferenceTable& table = project_->crossReference;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    project_->programBlocks.viewMode = c.form;
    Rebuild();
    ASSERT_LT(c.row, table.rows.size());
    table.rows[c.row].location = c.location;
    EXPECT_EQ(table.RowIsCurrent(c.row), c.current);
  }
  EXPECT_FALSE(table.RowIsCurrent(table.rows.size()));
}

// A row opens its place while the place holds what the row shows: the same block, and there the
// same operand (however written) and context. Networks that moved, an edited operand or data row,
// a symbol that no longer names the row's address, and a new block in a deleted one's number,
// even with the same program, make the rows there stale.
TEST_F(CrossReferenceTest, RowsAreCurrentWhileTheirPlacesHoldTheirUses) {
  const struct {
    const char* label;
    std::function<void(Project&)> edit;
    std::vector<std::string> stale;  // the rows that no longer hold their use, as "address|place"
  } cases[] = {
      {"nothing changed", [](Project&) {}, {}},
      {"equal networks put back", [](Project& p) { Pou& main = FindPou(0, p.programBlocks);
                                                   main.history.ReplaceNetworks(main.history.networks); }, {}},
      {"a network inserted in front of MAIN network 2",
       [](Project& p) { FindPou(0, p.programBlocks).history.Push(NetworkChange(2, {}, {Network()})); },
       {"VW0|MAIN (INT0)  NETWORK 2  Col 0  Row 0", "VW2|MAIN (INT0)  NETWORK 2  Col 0  Row 0"}},
      {"an operand edited", [](Project& p) {
         Network& network = FindPou(0, p.programBlocks).history.networks[0];
         network.lad.elements[0].operandsId[0].text = u"V10.4";
       }, {"V10.3|MAIN (INT0)  NETWORK 0  Col 0  Row 0"}},
      {"an operand written in other letters", [](Project& p) {
         FindPou(0, p.programBlocks).history.networks[0].lad.elements[0].operandsId[0].text = u"v10.3";
       }, {}},
      {"the symbol a place uses renamed", [](Project& p) { p.symbolTables.SetRowName(0, 0, u"Motor"); },
       {"V0.0|MAIN (INT0)  NETWORK 0  Col 2  Row 0"}},
      {"a data row's value edited", [](Project& p) { p.dataBlocks.SetRowValue(0, 0, u"6"); }, {"VB10|DAT_0 (DAT0)  Ln 0"}},
      {"the only subroutine deleted, a new one written the same",
       [](Project& p) {
         p.programBlocks.DeleteSubroutine(kSbr0);
         FindPou(kSbr0, p.programBlocks).history.ReplaceNetworks({LadNetwork({"NO(I0.0)"})});
       },
       {"I0.0|SBR_0 (SBR0)  NETWORK 0  Col 0  Row 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Fill();
    Rebuild();
    ASSERT_EQ(project_->crossReference.rows.size(), 8u);
    c.edit(*project_);
    const CrossReferenceTable& table = project_->crossReference;
    std::vector<std::string> stale;
    for (size_t i = 0; i < table.rows.size(); ++i)
      if (!table.RowIsCurrent(i)) stale.push_back(N(table.rows[i].address) + "|" + N(table.rows[i].place));
    EXPECT_EQ(stale, c.stale);
  }
}

// A bit-group operand marks its 4 n bits "K", and the bytes they lie in.
TEST(CrossReferenceShipped, BitGroupMarks) {
  Project& project = varn_test::PushShippedProject("ZR32-KPTN40");
  LadElement move;
  ASSERT_TRUE(ParseElementText(u"LAD_MOV K2M4, D0", move, varn_test::BlockState(FormLad)));
  Network network;
  network.lad = LadDiagram({move});
  FindPou(0, project.programBlocks).history.ReplaceNetworks({network});
  CrossReferenceTable& table = project.crossReference;
  table.CollectProgramUses();
  table.BuildRows();
  std::vector<std::string> marks;
  for (size_t i = 0; i < table.bitRows.size(); ++i)
    if (table.bitRows[i].marks.find_first_not_of(u' ') != std::u16string::npos)
      marks.push_back(N(table.bitRows[i].label) + ":" + N(table.bitRows[i].marks));
  // M relays 4 to 11 lie in the first two bytes of M; D0 is one word (whose second byte has no
  // address of its own to label it).
  EXPECT_EQ(marks, (std::vector<std::string>{"M0:    KKKK", "M8:KKKK    ", "D0:WWWWWWWW", ":WWWWWWWW"}));
  std::vector<std::string> bytes;
  for (const UsageRow& row : table.byteRows)
    if (row.marks.find_first_not_of(u' ') != std::u16string::npos) bytes.push_back(N(row.marks));
  EXPECT_EQ(bytes, (std::vector<std::string>{"KK        ", "WW        "}));
}
