#include <gtest/gtest.h>

#include "LadDescribe.h"
#include "ModelFixture.h"
#include "model/SymbolicForms.h"
#include "env/Environment.h"
#include "env/Exceptions.h"
#include "ladder/comm/CommFakes.h"
#include "model/PouConversion.h"
#include "model/SymbolTables.h"
#include "model/OperationReport.h"

using namespace Tovra;
using commtest::RecordingSink;
using varn_test::Describe;

namespace {

constexpr uint32_t kMain = 0;
constexpr uint32_t kSbr0 = SubroutineNumberBase;

StlLine Line(const char16_t* mnemonic, std::vector<std::u16string> operands = {}) {
  StlLine line;
  line.mnemonic = mnemonic;
  line.operands = std::move(operands);
  return line;
}

Network StlNetwork(std::vector<StlLine> lines) {
  Network network;
  network.form = FormStl;
  network.stlLines = std::move(lines);
  return network;
}

// A contact feeding a coil, and an STL network without an output, which has no ladder form.
Network Good(const char16_t* in, const char16_t* out) { return StlNetwork({Line(u"LD", {in}), Line(u"=", {out})}); }
Network Bad() { return StlNetwork({Line(u"LD", {u"I0.7"})}); }

class PouConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetEnvironment().PlcConfig.SymbolicAddr = 0;
    varn_test::RestoreTestLimits();
    project_ = &varn_test::PushNewProject();
    blocks_ = &project_->programBlocks;
  }
  void TearDown() override { GetEnvironment().PlcConfig.SymbolicAddr = 0; }

  // Puts the networks into the block as STL, with one undo step on top.
  Pou& SetStl(uint32_t number, std::vector<Network> networks) {
    Pou& pou = FindPou(number, *blocks_);
    pou.history.ReplaceNetworks(std::move(networks));
    pou.history.Push(NetworkChange(0, {}, {Good(u"I1.0", u"Q1.0")}));
    pou.state.viewForm = FormStl;
    return pou;
  }

  Project* project_ = nullptr;
  ProgramBlocks* blocks_ = nullptr;
};

}  // namespace

TEST_F(PouConversionTest, ConvertAllPousReportsFailuresAndConvertsTheRest) {
  SetStl(kMain, {Good(u"I0.0", u"Q0.0"), Bad(), Good(u"I0.1", u"Q0.1")});
  SetStl(kSbr0, {Good(u"I0.2", u"Q0.2")});
  blocks_->viewMode = FormStl;
  RecordingSink sink;
  {
    OperationReport report(ReportProgress | ReportMessages, 0, 100, &sink);
    ConvertAllPous(report, *blocks_, FormLad);
    EXPECT_EQ(report.ErrorCount(), 1);
    report.End();
  }
  EXPECT_EQ(blocks_->viewMode, FormLad);
  EXPECT_EQ(sink.lines, (std::vector<std::u16string>{
                            u"Compiling Program Block ...",
                            u"    MAIN (INT0)",
                            u"    MAIN (INT0), NETWORK 2    Error : STL, No Output Element",
                            u"    SBR_0 (SBR0)",
                            u"Total 1 Error(s)",
                        }));
  const std::vector<std::pair<std::u16string, int>> progress = {
      {u"MAIN (INT0), NETWORK 0", 16}, {u"MAIN (INT0), NETWORK 1", 33},  {u"MAIN (INT0), NETWORK 2", 50},
      {u"MAIN (INT0), NETWORK 3", 66}, {u"SBR_0 (SBR0), NETWORK 0", 83}, {u"SBR_0 (SBR0), NETWORK 1", 100},
      {u"", 100}};
  ASSERT_EQ(sink.progress.size(), progress.size());
  for (size_t i = 0; i < progress.size(); ++i) {
    EXPECT_EQ(sink.progress[i].text, progress[i].first);
    EXPECT_EQ(sink.progress[i].percent, progress[i].second);
  }

  const Pou& main = FindPou(kMain, *blocks_);
  EXPECT_EQ(main.state.viewForm, FormLad);
  EXPECT_TRUE(main.history.steps.empty());
  EXPECT_EQ(main.history.position, 0);
  ASSERT_EQ(main.NetworkCount(), 4);
  EXPECT_EQ(Describe(main.history.networks[0].lad), "NO(I1.0)0,0 OUT(Q1.0)1,0");
  EXPECT_EQ(Describe(main.history.networks[1].lad), "NO(I0.0)0,0 OUT(Q0.0)1,0");
  // The failing network keeps its statement list and its form.
  EXPECT_EQ(main.history.networks[2], Bad());
  EXPECT_EQ(main.history.networks[3].form, FormLad);
  const Pou& sbr = FindPou(kSbr0, *blocks_);
  EXPECT_EQ(sbr.history.networks[1].form, FormLad);
  EXPECT_TRUE(sbr.history.steps.empty());

  // The program already is in that view: nothing is said and nothing converted.
  RecordingSink quiet;
  OperationReport again(ReportProgress | ReportMessages, 0, 100, &quiet);
  ConvertAllPous(again, *blocks_, FormLad);
  EXPECT_TRUE(quiet.lines.empty());
  EXPECT_TRUE(quiet.progress.empty());
  EXPECT_EQ(main.history.networks[2].form, FormStl);

  // Back to STL: the ladder networks convert, the STL one stays as it is.
  OperationReport back(0, 0, 100);
  ConvertAllPous(back, *blocks_, FormStl);
  EXPECT_EQ(back.ErrorCount(), 0);
  EXPECT_EQ(main.history.networks[1].form, FormStl);
  EXPECT_EQ(main.history.networks[1].stlLines, Good(u"I0.0", u"Q0.0").stlLines);
  EXPECT_EQ(main.history.networks[2], Bad());

  OperationReport wrong(0, 0, 100);
  EXPECT_THROW(ConvertAllPous(wrong, *blocks_, 3), ExceptionLogicError);
  EXPECT_THROW(FindPou(kMain, *blocks_).ConvertTo(0, wrong, false), ExceptionLogicError);
}

class SymbolicPouTest : public PouConversionTest {
 protected:
  void SetUp() override {
    PouConversionTest::SetUp();
    project_->symbolTables.SetRowName(0, 0, u"Pump");
    project_->symbolTables.SetRowAddress(0, 0, u"I0.0");
    ASSERT_TRUE(SetPouSymbol(*blocks_, kSbr0, u"Fill"));
  }
};

TEST_F(SymbolicPouTest, ConversionWorksOnAbsoluteTextsAndShowsSymbols) {
  GetEnvironment().PlcConfig.SymbolicAddr = 1;
  Pou& main = SetStl(kMain, {StlNetwork({Line(u"LD", {u"Pump"}), Line(u"Fill")})});
  main.state.symbolic = 1;
  blocks_->viewMode = FormStl;
  OperationReport report(0, 0, 100);
  ConvertAllPous(report, *blocks_, FormLad);
  EXPECT_EQ(report.ErrorCount(), 0);
  EXPECT_EQ(Describe(main.history.networks[1].lad), "NO(Pump)0,0 Fill()1,0");

  blocks_->ShowAddresses();
  EXPECT_EQ(main.state.symbolic, 0);
  EXPECT_EQ(Describe(main.history.networks[1].lad), "NO(I0.0)0,0 SBR_0()1,0");
  OperationReport toStl(0, 0, 100);
  main.ConvertToStl(toStl, false);
  EXPECT_EQ(main.history.networks[1].stlLines, (std::vector<StlLine>{Line(u"LD", {u"I0.0"}), Line(u"SBR0")}));
  // Already in the view: only the addressing form changes.
  main.ConvertToStl(toStl, true);
  EXPECT_EQ(main.history.networks[1].stlLines, (std::vector<StlLine>{Line(u"LD", {u"Pump"}), Line(u"Fill")}));
}

TEST_F(SymbolicPouTest, ShowSymbolsReachesTheUndoSteps) {
  Pou& main = FindPou(kMain, *blocks_);
  main.history.ReplaceNetworks({Good(u"I0.0", u"Q0.0")});
  // A change replaces the network; the replaced one now lives in the undo step only.
  main.history.Push(NetworkChange(0, {Network()}, {Good(u"I0.0", u"Q0.1")}));
  blocks_->ShowSymbols();
  EXPECT_EQ(main.state.symbolic, 1);
  EXPECT_EQ(main.history.networks[0], Good(u"Pump", u"Q0.1"));
  ASSERT_TRUE(main.Undo());
  EXPECT_EQ(main.history.networks[0], Good(u"Pump", u"Q0.0"));
  blocks_->ShowAddresses();
  ASSERT_TRUE(main.history.Redo());
  EXPECT_EQ(main.history.networks[0], Good(u"I0.0", u"Q0.1"));

  Network odd = Good(u"I0.0", u"Q0.0");
  odd.form = 3;
  EXPECT_THROW(ApplyAddressingToNetwork(true, kMain, odd), ExceptionLogicError);
}

TEST_F(SymbolicPouTest, TranslationsOfBothForms) {
  std::vector<StlLine> lines{Line(u"LD", {u"I0.0"}), Line(u"SBR0"), Line(u"MOVW", {u"16", u"VW0"})};
  const std::vector<StlLine> absolute = lines;
  ToSymbolicStlNetwork(lines, kMain);
  EXPECT_EQ(lines, (std::vector<StlLine>{Line(u"LD", {u"Pump"}), Line(u"Fill"), Line(u"MOVW", {u"16", u"VW0"})}));
  ToAbsoluteStlNetwork(lines, kMain);
  EXPECT_EQ(lines, absolute);

  LadElement wire;
  wire.kind = LadKindLine;
  wire.isCell = 1;
  wire.operandsId.emplace_back(0, u"", u"I0.0");  // wires and links are never touched
  LadElement box;
  box.kind = LadKindBox;
  box.isCell = 1;
  box.name = u"SBR_0";
  box.operandsIn.emplace_back(0, u"IN", u"I0.0");
  LadDiagram diagram;
  diagram.elements = {wire, box};
  ToSymbolicLadNetwork(diagram, kMain);
  EXPECT_EQ(diagram.elements[0], wire);
  EXPECT_EQ(diagram.elements[1].name, u"Fill");
  EXPECT_EQ(diagram.elements[1].operandsIn[0].text, u"Pump");
  ToAbsoluteLadNetwork(diagram, kMain);
  EXPECT_EQ(diagram.elements[1], box);

  EXPECT_EQ(FunctionDisplayName(kMain, *blocks_), u"MAIN (INT0)");
  EXPECT_EQ(FunctionDisplayName(kSbr0, *blocks_), u"Fill (SBR0)");
  EXPECT_EQ(FunctionDisplayName(77, *blocks_), u"");
}

TEST_F(PouConversionTest, ReportLinesNamedByNumber) {
  RecordingSink sink;
  OperationReport report(ReportProgress | ReportMessages, 0, 100, &sink);
  report.itemLast = 10;
  report.itemBase = 0;
  const uint32_t page = project_->dataBlocks.pages.ListIds().front();
  const std::u16string pageName = BlockDisplayName(project_->dataBlocks.pages, page);
  ASSERT_FALSE(pageName.empty());
  ReportDataBlockName(report, page);
  ReportDataBlockError(page, ExceptionLogicError(), report);
  ReportBlockError(kSbr0, ExceptionLogicError(), report);
  ReportNetworkError(kMain, ExceptionAnalyzeError_Stl_NoOutputElement(), report, 3);
  ReportNetworkProgress(report, kSbr0, 1, 2);
  EXPECT_EQ(report.ErrorCount(), 3);
  EXPECT_EQ(sink.lines, (std::vector<std::u16string>{u"    " + pageName, u"    " + pageName + u"    Error : Logic Error",
                                                      u"    SBR_0 (SBR0)    Error : Logic Error",
                                                      u"    MAIN (INT0), NETWORK 3    Error : STL, No Output Element"}));
  ASSERT_EQ(sink.progress.size(), 1u);
  EXPECT_EQ(sink.progress[0].text, u"SBR_0 (SBR0), NETWORK 1");
  EXPECT_EQ(sink.progress[0].percent, 20);
}

namespace {

// A drawn ladder network: the STL network converted, with or without the lines it came from.
Network Drawn(Network network, bool keepLines) {
  network.ConvertToLad();
  if (!keepLines) network.stlLines.clear();
  return network;
}

// The blocks of a program in the LAD view: a network drawn without STL lines, one that comes
// back as it is, one whose diagram has no STL form (its coil removed), an STL network without
// ladder form, and a subroutine; every block with an undo step.
void FillLadProgram(ProgramBlocks& blocks) {
  Network noCoil = Drawn(Good(u"I0.3", u"Q0.3"), true);
  noCoil.lad.elements.pop_back();
  UpdateNetworkExtent(noCoil.lad);
  Network withComment = Drawn(Good(u"I0.1", u"Q0.1"), true);
  withComment.commentLines = {u"pump"};
  for (auto [number, networks] :
       {std::pair{kMain, std::vector<Network>{Drawn(Good(u"I0.0", u"Q0.0"), false), withComment, noCoil, Bad()}},
        std::pair{kSbr0, std::vector<Network>{Drawn(Good(u"I0.2", u"Q0.2"), false)}}}) {
    Pou& pou = FindPou(number, blocks);
    pou.history.ReplaceNetworks(networks);
    pou.history.Push(NetworkChange(0, {}, {Drawn(Good(u"I1.0", u"Q1.0"), true)}));
    pou.state.viewForm = FormLad;
  }
  blocks.viewMode = FormLad;
}

// Runs the round trip over the blocks with each step's progress on its own sink.
size_t RoundTrip(ProgramBlocks& blocks, RecordingSink& toStl, RecordingSink& toLad, RecordingSink& kept) {
  LadRoundTrip trip;
  OperationReport first(ReportProgress, 0, 50, &toStl);
  trip.ToStl(blocks, first);
  first.End();
  OperationReport second(ReportProgress, 50, 100, &toLad);
  trip.ToLad(blocks, second);
  second.End();
  trip.ReportDiagramsKept(blocks, &kept);
  const size_t replaced = trip.ReplacementCount();
  trip.MakeCurrent(blocks);
  return replaced;
}

}  // namespace

// The round trip that Compile runs without a copy gives what converting a copy to STL and back
// gives (networks, views, undo steps, progress), with the diagrams that did not come back kept;
// the second time round nothing is replaced.
TEST_F(SymbolicPouTest, TheRoundTripGivesWhatConvertingACopyGives) {
  for (int symbolic : {0, 1}) {
    SCOPED_TRACE(symbolic);
    GetEnvironment().PlcConfig.SymbolicAddr = symbolic;
    FillLadProgram(*blocks_);

    ProgramBlocks expected = *blocks_;
    RecordingSink copyToStl, copyToLad;
    OperationReport first(ReportProgress, 0, 50, &copyToStl);
    ConvertAllPous(first, expected, FormStl);
    first.End();
    OperationReport second(ReportProgress, 50, 100, &copyToLad);
    ConvertAllPous(second, expected, FormLad);
    second.End();
    // The network without STL form stays LAD; the one that went to STL and stays there would
    // get its diagram back (none here does).
    const Pou& main = FindPou(kMain, expected);
    EXPECT_EQ(main.history.networks[3].form, FormLad);
    EXPECT_EQ(main.history.networks[4].form, FormStl);

    RecordingSink toStl, toLad, kept;
    const size_t replaced = RoundTrip(*blocks_, toStl, toLad, kept);
    EXPECT_EQ(*blocks_, expected);
    EXPECT_GT(replaced, 0u);
    for (auto [sink, reference] : {std::pair{&toStl, &copyToStl}, std::pair{&toLad, &copyToLad}}) {
      ASSERT_EQ(sink->progress.size(), reference->progress.size());
      for (size_t i = 0; i < sink->progress.size(); ++i) {
        EXPECT_EQ(sink->progress[i].text, reference->progress[i].text);
        EXPECT_EQ(sink->progress[i].percent, reference->progress[i].percent);
      }
    }
    EXPECT_TRUE(kept.lines.empty());

    // A program compiled before comes back as it is: nothing is kept aside.
    RecordingSink again1, again2, again3;
    EXPECT_EQ(RoundTrip(*blocks_, again1, again2, again3), 0u);
    EXPECT_EQ(*blocks_, expected);
  }
  OperationReport report(0, 0, 100);
  LadRoundTrip trip;
  blocks_->viewMode = FormStl;
  EXPECT_THROW(trip.ToStl(*blocks_, report), ExceptionLogicError);
}

// A network that went to STL and does not come back keeps its diagram, and the reason is listed;
// the networks that came back stay as they came, comments included. (The STL step is left out
// here: the networks go back from the lines they hold, one of which has no ladder form.)
TEST_F(PouConversionTest, ANetworkThatDoesNotComeBackKeepsItsDiagram) {
  FillLadProgram(*blocks_);
  Pou& main = FindPou(kMain, *blocks_);
  main.history.networks[0].stlLines = {Line(u"LD", {u"I0.4"})};
  const Network stays = main.history.networks[0];
  main.history.networks[2].lad = LadDiagram();

  RecordingSink progress, kept;
  LadRoundTrip trip;
  OperationReport report(ReportProgress, 0, 100, &progress);
  trip.ToLad(*blocks_, report);
  report.End();
  trip.ReportDiagramsKept(*blocks_, &kept);
  trip.MakeCurrent(*blocks_);
  EXPECT_EQ(main.history.networks[0], stays);
  EXPECT_EQ(Describe(main.history.networks[2].lad), "NO(I0.1)0,0 OUT(Q0.1)1,0");
  EXPECT_EQ(main.history.networks[2].commentLines, std::vector<std::u16string>{u"pump"});
  EXPECT_TRUE(main.history.steps.empty());
  EXPECT_EQ(kept.lines, (std::vector<std::u16string>{u"    MAIN (INT0), NETWORK 0    Error : STL, No Output Element",
                                                     u"Total 1 Error(s)"}));
}
