// Find and replace over all program blocks: whole-operand matches in the networks of the
// program's form, the sorted hits with their cursor, direction and wrap-around, and replace
// steps that write "Replaced" or "Failed" into each row they deal with.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "EditorFixture.h"
#include "ModelTest.h"
#include "LadNotation.h"
#include "env/Exceptions.h"
#include "model/CrossReferenceTable.h"
#include "model/SymbolTables.h"

using namespace Tovra;
using varn_test::N;

namespace {

constexpr uint32_t kSbr0 = SubroutineNumberBase;

Network Stl(std::vector<std::vector<std::u16string>> lines) {
  Network network;
  network.form = FormStl;
  for (auto& operands : lines) network.stlLines.push_back({u"MOVW", 0, std::move(operands), {}});
  return network;
}

Network Lad(const std::vector<std::string>& rows) {
  Network network;
  network.lad = varn_test::ParseLad(varn_test::FixtureLibrary(), rows);
  return network;
}

// The program in the STL view. MAIN: VW10 in networks 1 and 5 (and written Vw10 in 5), texts
// that only contain it, a ladder network (not of the program's form) holding it, and the symbol
// Level whose address is VW10. SBR0: one more VW10.
class FindReplaceTest : public varn_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    project_ = &varn_test::PushNewProject();
    project_->symbolTables.SetRowName(0, 0, u"Level");
    project_->symbolTables.SetRowAddress(0, 0, u"VW10");
    ProgramBlocks& blocks = project_->programBlocks;
    blocks.viewMode = FormStl;
    StampPouSettings(false, FormStl, blocks.mainTable);
    StampPouSettings(false, FormStl, blocks.subroutineTable);
    main_ = &FindPou(0, blocks);
    main_->history.ReplaceNetworks({
        Stl({{u"VW100", u"VW10.0"}}),
        Stl({{u"VW10", u"VW0"}}),
        Lad({"MOV_W(VW10,VW0)"}),
        Stl({{u"Level", u"VW0"}}),
        Stl({}),
        Stl({{u"16#1", u"Vw10"}, {u"VW10", u"VW2"}}),
        Stl({}),
        Stl({}),
    });
    FindPou(kSbr0, blocks).history.ReplaceNetworks({Stl({{u"VW10", u"VW4"}})});
  }

  CrossReferenceTable& Table() { return project_->crossReference; }
  // The current row's location, or an empty one.
  ProgramLocation Current() {
    return Table().HasResult() ? Table().searchRows[Table().resultCursor].location : ProgramLocation{};
  }
  std::vector<std::string> Statuses() {
    std::vector<std::string> out;
    for (const CrossReferenceRow& row : Table().searchRows) out.push_back(N(row.address));
    return out;
  }

  Project* project_ = nullptr;
  Pou* main_ = nullptr;
};

}  // namespace

TEST_F(FindReplaceTest, WholeOperandsOfTheProgramsForm) {
  FindInProgram(Table(), u"vw10", {2, 0, 0, 0, 0}, false);
  std::vector<ProgramLocation> hits;
  for (const CrossReferenceRow& row : Table().searchRows) hits.push_back(row.location);
  EXPECT_EQ(hits, (std::vector<ProgramLocation>{
                      {2, 0, 1, 0, 0}, {2, 0, 5, 0, 1}, {2, 0, 5, 1, 0}, {2, int32_t(kSbr0), 0, 0, 0}}));
  EXPECT_EQ(N(Table().searchRows[0].place), "MAIN (INT0)  NETWORK 1  Ln 0");
  EXPECT_EQ(N(Table().searchRows[0].context), "MOVW");
  EXPECT_TRUE(Table().searchRows[0].address.empty());

  // In the LAD view only the ladder network is searched.
  project_->programBlocks.viewMode = FormLad;
  FindInProgram(Table(), u"VW10", {3, 0, 0, 0, 0, 0, -1, -1}, false);
  ASSERT_EQ(Table().searchRows.size(), 1u);
  EXPECT_EQ(Table().searchRows[0].location, (ProgramLocation{3, 0, 2, 0, 0, -1, 0, -1}));
  EXPECT_EQ(N(Table().searchRows[0].context), "-[MOV_W]");
}

TEST_F(FindReplaceTest, AnEmptyTextClearsTheResultsAndFindsNothing) {
  main_->history.networks[4].stlLines.push_back({u"MOVW", 0, {u"", u"VW0"}, {}});
  FindInProgram(Table(), u"VW10", {2, 0, 0, 0, 0}, false);
  ASSERT_FALSE(Table().searchRows.empty());
  FindInProgram(Table(), u"", {2, 0, 0, 0, 0}, false);
  EXPECT_TRUE(Table().searchRows.empty());
  EXPECT_TRUE(Table().searchUses.empty());
  EXPECT_FALSE(Table().HasResult());
}

TEST_F(FindReplaceTest, DirectionAndWrap) {
  struct Case {
    int32_t network;
    bool up;
    ProgramLocation found;
  };
  const Case cases[] = {
      {3, false, {2, 0, 5, 0, 1}},
      {3, true, {2, 0, 1, 0, 0}},
      {1, false, {2, 0, 1, 0, 0}},  // a hit at the editor's place counts as "after" it
      {0, true, {2, int32_t(kSbr0), 0, 0, 0}},  // nothing before: round to the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.network);
    FindInProgram(Table(), u"VW10", {2, 0, c.network, 0, 0}, c.up);
    EXPECT_EQ(Current(), c.found);
  }
  // From the subroutine on, down wraps round to the first hit.
  FindInProgram(Table(), u"VW10", {2, int32_t(kSbr0), 7, 0, 0}, false);
  EXPECT_EQ(Current(), (ProgramLocation{2, 0, 1, 0, 0}));
  Table().StepForward(u"");
  EXPECT_EQ(Current(), (ProgramLocation{2, 0, 5, 0, 1}));
  Table().StepBack(u"");
  Table().StepBack(u"");
  EXPECT_EQ(Current(), (ProgramLocation{2, int32_t(kSbr0), 0, 0, 0}));
}

TEST_F(FindReplaceTest, ReplaceAllWithAStaleRow) {
  FindInProgram(Table(), u"vw10", {2, 0, 0, 0, 0}, false);
  ASSERT_EQ(Table().searchRows.size(), 4u);
  // Edited away since the search: the row reads "Failed" and nothing changes there.
  main_->history.networks[5].stlLines[1].operands[0] = u"VW12";
  const int32_t before = main_->history.position;
  EXPECT_TRUE(ReplaceAllInProgram(Table(), u"vw10", u"vw20", false));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Replaced", "Replaced", "Failed", "Replaced"}));
  EXPECT_EQ(main_->history.networks[1].stlLines[0].operands[0], u"vw20");  // as typed
  EXPECT_EQ(main_->history.networks[5].stlLines[0].operands[1], u"vw20");
  EXPECT_EQ(main_->history.networks[5].stlLines[1].operands[0], u"VW12");
  EXPECT_EQ(main_->history.position, before + 2);  // one undo step per replacement
  EXPECT_EQ(FindPou(kSbr0, project_->programBlocks).history.networks[0].stlLines[0].operands[0], u"vw20");
  // The loop ends on a row that has a status; a further step does nothing but step.
  ASSERT_TRUE(Table().HasResult());
  EXPECT_FALSE(Table().searchRows[Table().resultCursor].address.empty());
  EXPECT_FALSE(ReplaceStep(Table(), u"vw10", u"x", false));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Replaced", "Replaced", "Failed", "Replaced"}));
}

TEST_F(FindReplaceTest, ReplaceStepsAndTheirStatus) {
  struct Case {
    const char* what;
    std::u16string replacement;
    std::string status;
    std::u16string stored;
  };
  const Case cases[] = {
      {"identical text changes nothing", u"VW10", "Failed", u"VW10"},
      {"the same text in other letters is a change", u"vW10", "Replaced", u"vW10"},
      {"lower case is kept", u"vw30", "Replaced", u"vw30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    FindInProgram(Table(), u"VW10", {2, 0, 1, 0, 0}, false);
    ASSERT_EQ(Current(), (ProgramLocation{2, 0, 1, 0, 0}));
    EXPECT_EQ(ReplaceStep(Table(), u"VW10", c.replacement, false), c.status == "Replaced");
    EXPECT_EQ(N(Table().searchRows[0].address), c.status);
    EXPECT_EQ(main_->history.networks[1].stlLines[0].operands[0], c.stored);
    EXPECT_TRUE(Table().SearchRowIsCurrent(0));  // the row holds what it put there
    EXPECT_EQ(Current(), (ProgramLocation{2, 0, 5, 0, 1}));
  }
  // Find next passes over rows with a status.
  Table().StepBack(u"");
  EXPECT_EQ(Current(), (ProgramLocation{2, int32_t(kSbr0), 0, 0, 0}));
}

// A block deleted or renumbered since the search: its row fails and the steps go on.
TEST_F(FindReplaceTest, ARowOfAVanishedBlockFails) {
  FindInProgram(Table(), u"VW10", {2, 0, 0, 0, 0}, false);
  const size_t row = Table().resultCursor;
  Table().searchRows[row].location[1] = 77;
  EXPECT_FALSE(ReplaceStep(Table(), u"VW10", u"VW11", false));
  EXPECT_EQ(N(Table().searchRows[row].address), "Failed");
  EXPECT_EQ(Table().resultCursor, row + 1);
  EXPECT_TRUE(ReplaceAllInProgram(Table(), u"VW10", u"VW11", false));
  EXPECT_EQ(N(Table().searchRows[row].address), "Failed");
}

// A search row opens its place while the place holds its hit: the same block, and there the
// context and the text searched for, compared as the search compares (a row that a replace step
// dealt with: what it put there). Hits are in MAIN networks 1 and 5 (Vw10 and VW10) and SBR0.
TEST_F(FindReplaceTest, SearchRowsAreCurrentWhileTheirPlacesHoldTheirHits) {
  const struct {
    const char* label;
    std::function<void(CrossReferenceTable&, Project&)> edit;
    std::vector<std::string> stale;  // the places of the rows that no longer hold their hit
  } cases[] = {
      {"nothing changed", [](CrossReferenceTable&, Project&) {}, {}},
      {"a hit written in other letters", [](CrossReferenceTable&, Project& p) {
         FindPou(0, p.programBlocks).history.networks[1].stlLines[0].operands[0] = u"vW10";
       }, {}},
      {"a hit edited", [](CrossReferenceTable&, Project& p) {
         FindPou(0, p.programBlocks).history.networks[1].stlLines[0].operands[0] = u"VW11";
       }, {"MAIN (INT0)  NETWORK 1  Ln 0"}},
      {"a line's instruction edited", [](CrossReferenceTable&, Project& p) {
         FindPou(0, p.programBlocks).history.networks[1].stlLines[0].mnemonic = u"MOVD";
       }, {"MAIN (INT0)  NETWORK 1  Ln 0"}},
      {"two hits replaced, one of them edited again", [](CrossReferenceTable& t, Project& p) {
         ReplaceStep(t, u"VW10", u"VW30", false, p);
         ReplaceStep(t, u"VW10", u"vw40", false, p);
         FindPou(0, p.programBlocks).history.networks[5].stlLines[0].operands[1] = u"VW10";
       }, {"MAIN (INT0)  NETWORK 5  Ln 0"}},
      {"a network inserted in front of network 5", [](CrossReferenceTable&, Project& p) {
         FindPou(0, p.programBlocks).history.Push(NetworkChange(5, {}, {Stl({})}));
       }, {"MAIN (INT0)  NETWORK 5  Ln 0", "MAIN (INT0)  NETWORK 5  Ln 1"}},
      {"the subroutine deleted, a new one written the same", [](CrossReferenceTable&, Project& p) {
         p.programBlocks.DeleteSubroutine(kSbr0);
         FindPou(kSbr0, p.programBlocks).history.ReplaceNetworks({Stl({{u"VW10", u"VW4"}})});
       }, {"SBR_0 (SBR0)  NETWORK 0  Ln 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    FindInProgram(Table(), u"vw10", {2, 0, 0, 0, 0}, false);
    ASSERT_EQ(Table().searchRows.size(), 4u);
    c.edit(Table(), *project_);
    std::vector<std::string> stale;
    for (size_t i = 0; i < Table().searchRows.size(); ++i)
      if (!Table().SearchRowIsCurrent(i)) stale.push_back(N(Table().searchRows[i].place));
    EXPECT_EQ(stale, c.stale);
  }
  EXPECT_FALSE(Table().SearchRowIsCurrent(Table().searchRows.size()));
}

TEST_F(FindReplaceTest, ReplaceAtOnlyAWholeEqualOperand) {
  struct Case {
    const char* what;
    ProgramLocation location;
    std::u16string text;
    bool replaced;
  };
  const Case cases[] = {
      {"equal ignoring case", {2, 0, 5, 0, 1}, u"VW10", true},
      {"only part of the operand", {2, 0, 0, 0, 1}, u"VW10", false},
      {"another operand there", {2, 0, 1, 0, 1}, u"VW10", false},
      {"no such operand", {2, 0, 1, 0, 2}, u"VW10", false},
      {"no such line", {2, 0, 1, 3, 0}, u"VW10", false},
      {"no such network", {2, 0, 8, 0, 0}, u"VW10", false},
      {"a ladder location in the STL view", {3, 0, 2, 0, 0, -1, 0, -1}, u"VW10", false},
      {"a location too short for its kind", {2, 0, 1}, u"VW10", false},
      {"a negative network", {2, 0, -1, 0, 0}, u"VW10", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const std::vector<Network> before = main_->history.networks;
    EXPECT_EQ(main_->ReplaceAt(c.location, c.text, u"VW12"), c.replaced);
    if (!c.replaced) { EXPECT_EQ(main_->history.networks, before); }
  }
  // In the LAD view a ladder location replaces the pin's text and recomputes the extent.
  SetUp();
  main_->state.viewForm = FormLad;
  EXPECT_TRUE(main_->ReplaceAt({3, 0, 2, 0, 0, -1, 0, -1}, u"vw10", u"VW12"));
  EXPECT_EQ(main_->history.networks[2].lad.elements[0].operandsIn[0].text, u"VW12");
  EXPECT_FALSE(main_->ReplaceAt({3, 0, 2, 0, 0, -1, 0, -1}, u"vw10", u"VW14"));
  EXPECT_FALSE(main_->ReplaceAt({3, 0, 2, 0, 0, -1, -1, -1}, u"VW12", u"VW14"));
  EXPECT_FALSE(main_->ReplaceAt({3, 0, 2, 0, 0, -1, 3, -1}, u"VW12", u"VW14"));
  EXPECT_FALSE(main_->ReplaceAt({3, 0, 2, 1, 0, -1, 0, -1}, u"VW12", u"VW14"));
}

TEST(FindReplaceOrder, LocationsSortConsistently) {
  // One element: an id operand, two input operands and an output operand; and other places.
  std::vector<ProgramLocation> locations = {
      {3, 0, 1, 2, 0, 0, -1, -1}, {3, 0, 1, 2, 0, -1, 0, -1}, {3, 0, 1, 2, 0, -1, 1, -1},
      {3, 0, 1, 2, 0, -1, -1, 0}, {3, 0, 1, 3, 0, -1, -1, 0}, {3, 0, 2, 0, 0, 0, -1, -1},
      {2, 0, 1, 0, 0},           {2, 0, 1, 0, 1},            {2, 0, 1, 1, 0},
      {2, 1, 0, 0, 0},
  };
  const std::vector<ProgramLocation> sorted = {
      {2, 0, 1, 0, 0},           {2, 0, 1, 0, 1},            {2, 0, 1, 1, 0},
      {2, 1, 0, 0, 0},           {3, 0, 1, 2, 0, 0, -1, -1}, {3, 0, 1, 2, 0, -1, 0, -1},
      {3, 0, 1, 2, 0, -1, 1, -1}, {3, 0, 1, 2, 0, -1, -1, 0}, {3, 0, 1, 3, 0, -1, -1, 0},
      {3, 0, 2, 0, 0, 0, -1, -1},
  };
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::shuffle(locations.begin(), locations.end(), random);
    std::sort(locations.begin(), locations.end(), ProgramLocationLess);
    EXPECT_EQ(locations, sorted);
  }
  for (const ProgramLocation& a : sorted) EXPECT_FALSE(ProgramLocationLess(a, a));
}
