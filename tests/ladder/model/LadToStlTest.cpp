#include <gtest/gtest.h>

#include <functional>
#include <typeindex>

#include "LadNotation.h"
#include "ModelFixture.h"
#include "env/Exceptions.h"
#include "model/LadToStl.h"
#include "platform/text/Text.h"

using namespace Tovra;
using varn_test::FixtureLibrary;
using varn_test::ParseLad;
using varn_test::StlText;

namespace {

using Rows = std::vector<std::string>;
using Lines = std::vector<std::string>;

int32_t LadUnit(const ManagerFun& library, const char16_t* keyword) {
  for (size_t i = 0; i < library.LadUnits.size(); ++i) {
    if (library.LadUnits[i].Keyword == keyword) return int32_t(i);
  }
  return -1;
}

PowerGraph Analyze(const Rows& rows) {
  const ManagerFun& library = FixtureLibrary();
  CellGrid grid;
  BuildCellGrid(ParseLad(library, rows), library, grid);
  PowerGraph graph;
  AnalyzePowerFlow(grid, library, graph);
  return graph;
}

std::vector<std::u16string> Trees(const PowerGraph& graph) {
  std::vector<std::u16string> trees;
  for (const PowerPath& path : graph.Paths) trees.push_back(path.Tree.Describe());
  return trees;
}

// The counter box without its output pin, its instruction an output with two power inputs.
void CounterAsOutput(ManagerFun& library) {
  library.LadUnits[size_t(LadUnit(library, u"CTU"))].PowerOut.clear();
  for (FunOrgUnit& unit : library.OrgUnits) {
    if (unit.Name == u"CTU") unit.Type = OrgTypeMultiOutput;
  }
}

// The branch of the worked example: contact a on the rail, then b to coil y in row 0 and, through
// a link, c to coil z in row 1.
const Rows kBranch{"NO(I0.0)| NO(I0.1) OUT(Q0.0)", ". NO(I0.2) OUT(Q0.1)"};

}  // namespace

// ---- cell grid and lattice ------------------------------------------------------------------

TEST(LadToStlGrid, CellsCarryUnitNumberOperandsCommentPinsAndWires) {
  const ManagerFun& library = FixtureLibrary();
  CellGrid grid;
  BuildCellGrid(ParseLad(library, {"NO(I0.0)#4{start} TON(T37,100)|", ". -"}), library, grid);
  ASSERT_EQ(grid.Rows, 2);
  ASSERT_EQ(grid.Columns, 3);  // the box is two columns wide in the diagram

  const LadCell& contact = grid.At(0, 0);
  EXPECT_EQ(contact.UnitIndex, LadUnit(library, u"NO"));
  EXPECT_EQ(contact.Number, 4);
  EXPECT_EQ(contact.Operands, std::vector<std::u16string>{u"I0.0"});
  EXPECT_EQ(contact.Comment, std::vector<std::u16string>{u"start"});
  EXPECT_EQ(contact.PowerIns, std::vector<int32_t>{0});
  EXPECT_EQ(contact.PowerOuts, std::vector<int32_t>{0});
  EXPECT_EQ(contact.Width, 1);
  EXPECT_FALSE(contact.IsLine || contact.IsLink);

  const LadCell& timer = grid.At(0, 1);
  EXPECT_EQ(timer.UnitIndex, LadUnit(library, u"TON"));
  EXPECT_EQ(timer.Operands, (std::vector<std::u16string>{u"T37", u"100"}));
  EXPECT_TRUE(timer.IsLink);  // a link and an element share the cell
  EXPECT_TRUE(grid.At(1, 1).IsLine);
  EXPECT_EQ(grid.At(1, 0).UnitIndex, -1);
  EXPECT_EQ(grid.At(1, 0).Width, -1);
  EXPECT_THROW(grid.At(2, 0), ExceptionLogicError);
  EXPECT_THROW(grid.At(0, -1), ExceptionLogicError);
}

TEST(LadToStlGrid, OneContactAndOneCoilMakeNetsZeroAndOne) {
  const PowerGraph graph = Analyze({"NO(I0.0) OUT(Q0.0)"});
  ASSERT_EQ(graph.Inputs.size(), 1u);
  EXPECT_EQ(graph.Inputs[0].Nets, (std::vector<int32_t>{0, 1}));
  ASSERT_EQ(graph.Outputs.size(), 1u);
  EXPECT_EQ(graph.Outputs[0].Nets, std::vector<int32_t>{1});
  ASSERT_EQ(graph.Paths.size(), 1u);
  EXPECT_EQ(graph.Paths[0].Nets, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(graph.Paths[0].Tree.Describe(), u"e0");
}

TEST(LadToStlGrid, RailRowsFormOneNetAndLinksJoinBothRowsAndTheLinksAboveAndBelow) {
  // A contact on every row; a chain of links in column 0 joins the three outputs.
  const ManagerFun& library = FixtureLibrary();
  CellGrid grid;
  BuildCellGrid(ParseLad(library, {"NO(A)| OUT(Q)", "NO(B)|", "NO(C)"}), library, grid);
  const NodeLattice lattice = BuildNodeLattice(grid);
  EXPECT_EQ(lattice.Rows, 6);
  EXPECT_EQ(lattice.Columns, 7);
  for (int32_t row : {0, 2, 4}) {
    EXPECT_EQ(lattice.Net(row, 0), 0) << row;   // contact inputs on the rail
    EXPECT_EQ(lattice.Net(row, 2), 1) << row;   // contact outputs joined
    EXPECT_EQ(lattice.Net(row, 1), -1) << row;  // the element's middle is no wire
  }
  EXPECT_EQ(lattice.Net(0, 3), 1);   // the coil's input
  EXPECT_EQ(lattice.Net(5, 3), -1);  // no link below the last row
}

TEST(LadToStlGrid, ElementRecordsTheEditorCannotProduceAreLogicErrors) {
  const ManagerFun& library = FixtureLibrary();
  const LadDiagram good = ParseLad(library, {"NO(I0.0)| OUT(Q0.0)", ". OUT(Q0.1)"});
  const std::vector<std::pair<const char*, std::function<void(LadDiagram&)>>> cases{
      {"link of kind 2", [](LadDiagram& d) { d.elements[1].kind = LadKindContact; }},
      {"cell kind 9", [](LadDiagram& d) { d.elements[0].kind = 9; }},
      {"element below the grid", [](LadDiagram& d) { d.elements[0].row = 7; }},
      {"negative column", [](LadDiagram& d) { d.elements[2].column = -1; }},
      {"pin below the grid", [](LadDiagram& d) { d.elements[3].powerIn[0].id = 1; }},
      {"pin far below the grid", [](LadDiagram& d) { d.elements[3].powerIn[0].id = 0x7FFFFFFF; }},
      {"pin above the grid", [](LadDiagram& d) { d.elements[0].powerOut[0].id = -1; }},
      {"extent beyond the label bits", [](LadDiagram& d) { d.rows = 0x1000000; }},
  };
  for (const auto& [name, change] : cases) {
    LadDiagram diagram = good;
    change(diagram);
    CellGrid grid;
    PowerGraph graph;
    EXPECT_THROW(
        {
          BuildCellGrid(diagram, library, grid);
          AnalyzePowerFlow(grid, library, graph);
        },
        ExceptionLogicError)
        << name;
  }
}

// ---- reduction ------------------------------------------------------------------------------

TEST(LadToStlGrid, ReductionBuildsSeriesParallelJoinAndSavedNetExpressions) {
  struct Case {
    const char* name;
    Rows rows;
    std::vector<std::u16string> trees;
  };
  const Case cases[] = {
      {"series, left contact first", {"NO(A) NO(B) OUT(Q)"}, {u"S(e0,e1)"}},
      {"parallel, upper contact first", {"NO(A)| OUT(Q)", "NO(B)"}, {u"P(e0,e1)"}},
      {"series inside parallel", {"NO(A) NO(B)| OUT(Q)", "NO(C) -"}, {u"P(S(e0,e2),e1)"}},
      {"parallel blocks in series", {"NO(A)| NO(C)| OUT(Q)", "NO(B) NO(D)"}, {u"S(P(e0,e1),P(e2,e3))"}},
      {"branch starts with the saved net", kBranch, {u"S(e0,e1)", u"S(r1,e2)"}},
      {"counter joins its two inputs", {"NO(A) CTU(C0,10) OUT(Q)", "NO(B) ."}, {u"e2(e0,e1)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Trees(Analyze(c.rows)), c.trees) << c.name;
}

TEST(LadToStlGrid, OutputNetsDropOnlyDirectRepeatsAndEmptySubGraphs) {
  // Two coils on one net in consecutive rows share one output net.
  const PowerGraph together = Analyze({"NO(A)| OUT(Q0)", ". OUT(Q1)"});
  EXPECT_EQ(together.Outputs.size(), 2u);
  EXPECT_EQ(together.Paths.size(), 1u);
  // With a coil on another net between them, the third sub-graph is empty and dropped.
  const PowerGraph apart = Analyze({"NO(A) -| OUT(Q0)", "NO(B) OUT(Q1)|", ". . OUT(Q2)"});
  ASSERT_EQ(apart.Outputs.size(), 3u);
  EXPECT_EQ(apart.Outputs[0].Nets, apart.Outputs[2].Nets);
  EXPECT_EQ(Trees(apart), (std::vector<std::u16string>{u"e0", u"e1"}));
}

TEST(LadToStlGrid, ReduceGraphRefusesABridgeAndJoinsOnlyFinishedProducersFromOneNet) {
  auto path = [](int32_t input, std::vector<int32_t> nets) {
    return PowerPath{ExprTree::Leaf(ExprItem{ExprElement, input}), std::move(nets)};
  };
  // Bridge: 0-1, 0-2, 1-2, 1-3, 2-3.
  std::vector<PowerPath> bridge{path(0, {0, 1}), path(1, {0, 2}), path(2, {1, 2}), path(3, {1, 3}), path(4, {2, 3})};
  EXPECT_FALSE(ReduceGraph(bridge));
  // A two-input element whose inputs come from different start nets is not joined.
  std::vector<PowerPath> mixed{path(0, {0, 1}), path(1, {5, 2}), path(2, {1, 2, 3})};
  EXPECT_FALSE(ReduceGraph(mixed));
  // Nets far apart are numbered densely, in their order: the series rule still takes the
  // lowest net first.
  std::vector<PowerPath> chain{path(0, {0, 7000}), path(1, {7000, 90000}), path(2, {90000, 123456})};
  ASSERT_TRUE(ReduceGraph(chain));
  EXPECT_EQ(chain[0].Tree.Describe(), u"S(S(e0,e1),e2)");
  EXPECT_EQ(chain[0].Nets, (std::vector<int32_t>{0, 123456}));
  // An element whose output is wired back to its input is no series partner of itself.
  std::vector<PowerPath> loop{path(0, {0, 1}), path(1, {1, 1})};
  EXPECT_FALSE(ReduceGraph(loop));
}

// ---- instruction sequence -------------------------------------------------------------------

namespace {

int32_t OrgUnit(const ManagerFun& library, const char16_t* name) {
  for (size_t i = 0; i < library.OrgUnits.size(); ++i) {
    if (library.OrgUnits[i].Name == name) return int32_t(i);
  }
  return -1;
}

PowerElement Element(const char16_t* unit, const char16_t* operand, std::vector<int32_t> nets) {
  return PowerElement{ResolvedInstruction{OrgUnit(FixtureLibrary(), unit), 0, {operand}, {}}, std::move(nets)};
}

ExprTree Series(ExprTree first, ExprTree second) {
  first.MergeAsBlock(ExprSeries, std::move(second));
  return first;
}

ExprTree Leaf(int32_t kind, int32_t value) { return ExprTree::Leaf(ExprItem{kind, value}); }

}  // namespace

TEST(LadToStlEmit, WorkedExampleSavesTheBranchNetWithLpsAndTakesItBackWithLpp) {
  PowerGraph graph;
  graph.Inputs = {Element(u"LD", u"a", {0, 1}), Element(u"LD", u"b", {1, 2}), Element(u"LD", u"c", {1, 3})};
  graph.Outputs = {Element(u"OUT", u"y", {2}), Element(u"LBL", u"9", {0}), Element(u"OUT", u"z", {3})};
  graph.Paths.push_back(PowerPath{Series(Leaf(ExprElement, 0), Leaf(ExprElement, 1)), {0, 2}});
  graph.Paths.push_back(PowerPath{Series(Leaf(ExprReference, 1), Leaf(ExprElement, 2)), {0, 3}});
  std::vector<ResolvedInstruction> instructions{ResolvedInstruction{}};
  EmitInstructions(graph, FixtureLibrary(), instructions);
  std::vector<StlLine> lines;
  FormatStlLines(instructions, FixtureLibrary(), lines);
  // The rail output is emitted on its own where the output order puts it.
  EXPECT_EQ(StlText(lines), (Lines{"LD a", "LPS", "A b", "= y", "LBL 9", "LPP", "A c", "= z"}));
}

TEST(LadToStlEmit, ASavedNetNumberedAboveEveryOutputNetIsStillReadBack) {
  // Wiring may reach far to the left, so the branch net can carry the highest number.
  PowerGraph graph;
  graph.Inputs = {Element(u"LD", u"a", {0, 9}), Element(u"LD", u"b", {9, 1}), Element(u"LD", u"c", {9, 2}),
                  Element(u"LD", u"d", {9, 3})};
  graph.Outputs = {Element(u"OUT", u"y", {1}), Element(u"OUT", u"z", {2}), Element(u"OUT", u"w", {3})};
  graph.Paths.push_back(PowerPath{Series(Leaf(ExprElement, 0), Leaf(ExprElement, 1)), {0, 1}});
  graph.Paths.push_back(PowerPath{Series(Leaf(ExprReference, 9), Leaf(ExprElement, 2)), {0, 2}});
  graph.Paths.push_back(PowerPath{Series(Leaf(ExprReference, 9), Leaf(ExprElement, 3)), {0, 3}});
  std::vector<ResolvedInstruction> instructions;
  EmitInstructions(graph, FixtureLibrary(), instructions);
  std::vector<StlLine> lines;
  FormatStlLines(instructions, FixtureLibrary(), lines);
  EXPECT_EQ(StlText(lines), (Lines{"LD a", "LPS", "A b", "= y", "LRD", "A c", "= z", "LPP", "A d", "= w"}));
}

TEST(LadToStlEmit, PathsThatDoNotFitTheOutputsOrTheStackAreRefused) {
  PowerGraph graph;
  graph.Inputs = {Element(u"LD", u"a", {0, 1}), Element(u"LD", u"b", {2, 3})};
  graph.Outputs = {Element(u"OUT", u"y", {3})};
  std::vector<ResolvedInstruction> instructions;

  // No path ends at the output's net.
  graph.Paths.push_back(PowerPath{Leaf(ExprElement, 0), {0, 1}});
  EXPECT_THROW(EmitInstructions(graph, FixtureLibrary(), instructions), ExceptionAnalyzeError_Stl_LinkMismatch);
  // A reference to a net that nothing saved.
  graph.Paths[0] = PowerPath{Series(Leaf(ExprReference, 1), Leaf(ExprElement, 1)), {0, 3}};
  EXPECT_THROW(EmitInstructions(graph, FixtureLibrary(), instructions), ExceptionAnalyzeError_Stl_LinkMismatch);
  // A series block whose parts do not chain breaks the stack simulation.
  graph.Paths[0] = PowerPath{Series(Leaf(ExprElement, 0), Leaf(ExprElement, 1)), {0, 3}};
  EXPECT_THROW(EmitInstructions(graph, FixtureLibrary(), instructions), ExceptionLogicError);
}

// ---- STL lines ------------------------------------------------------------------------------

TEST(LadToStlLines, FormatWritesOneLinePerInstructionAndStopsAtAWrongOperandCount) {
  const ManagerFun& library = FixtureLibrary();
  const int32_t ld = library.FindStlUnit(u"LD", 1);
  const int32_t s = library.FindStlUnit(u"S", 2);
  std::vector<StlLine> lines{StlLine{u"OLD", 0, {}, {}}};
  FormatStlLines({{ld, 2, {u"I0.0"}, {u"note"}}, {s, 0, {u"Q0.0", u"1"}, {}}}, library, lines);
  EXPECT_EQ(StlText(lines), (Lines{"LD#2 I0.0 //note", "S Q0.0, 1"}));

  EXPECT_THROW(FormatStlLines({{ld, 0, {u"I0.0"}, {}}, {s, 0, {u"Q0.0", u"1", u"2"}, {}}}, library, lines),
               ExceptionLogicError);
  EXPECT_EQ(StlText(lines), Lines{"LD I0.0"});
  EXPECT_THROW(FormatStlLines({{int32_t(library.StlUnits.size()), 0, {}, {}}}, library, lines), ExceptionLogicError);
}

// ---- the whole conversion -------------------------------------------------------------------

TEST(LadToStl, ScenariosConvertThroughTheFixtureRules) {
  struct Case {
    const char* name;
    Rows rows;
    Lines stl;
  };
  const Case cases[] = {
      {"single rung", {"NO(I0.0) OUT(Q0.0)"}, {"LD I0.0", "= Q0.0"}},
      {"series", {"NO(I0.0) NC(I0.1) NO(I0.2) OUT(Q0.0)"}, {"LD I0.0", "AN I0.1", "A I0.2", "= Q0.0"}},
      {"parallel", {"NO(I0.0)| OUT(Q0.0)", "NC(I0.1)"}, {"LD I0.0", "ON I0.1", "= Q0.0"}},
      {"series inside parallel",
       {"NO(I0.0) NO(I0.1)| OUT(Q0.0)", "NO(I0.2) -"},
       {"LD I0.0", "A I0.1", "O I0.2", "= Q0.0"}},
      {"parallel blocks in series",
       {"NO(I0.0)| NO(I0.2)| OUT(Q0.0)", "NO(I0.1) NO(I0.3)"},
       {"LD I0.0", "O I0.1", "LD I0.2", "O I0.3", "ALD", "= Q0.0"}},
      {"branch", kBranch, {"LD I0.0", "LPS", "A I0.1", "= Q0.0", "LPP", "A I0.2", "= Q0.1"}},
      {"three branches",
       {"NO(I0.0)| NO(I0.1) OUT(Q0.0)", ".| NO(I0.2) OUT(Q0.1)", ". NO(I0.3) OUT(Q0.2)"},
       {"LD I0.0", "LPS", "A I0.1", "= Q0.0", "LRD", "A I0.2", "= Q0.1", "LPP", "A I0.3", "= Q0.2"}},
      {"two coils on one net", {"NO(I0.0)| OUT(Q0.0)", ". S(Q0.1,2)"}, {"LD I0.0", "= Q0.0", "S Q0.1, 2"}},
      {"one net, another coil between",
       {"NO(I0.0) -| OUT(Q0.0)", "NO(I0.1) OUT(Q0.1)|", ". . OUT(Q0.2)"},
       {"LD I0.0", "LPS", "= Q0.0", "LD I0.1", "= Q0.1", "LPP", "= Q0.2"}},
      {"box with EN and ENO", {"NO(I0.0) MOV_W(VW0,VW2) OUT(Q0.0)"}, {"LD I0.0", "MOVW VW0, VW2", "= Q0.0"}},
      {"timer", {"NO(I0.0) TON(T37,100) OUT(T37.Q)"}, {"LD I0.0", "TON T37, 100", "= T37.Q"}},
      {"counter with two power inputs",
       {"NO(I0.0) CTU(C0,10) OUT(Q0.0)", "NO(I0.1) ."},
       {"LD I0.0", "LD I0.1", "CTU C0, 10", "= Q0.0"}},
      {"rail output between rungs",
       {"NO(I0.0) OUT(Q0.0)", "LBL(2)", "NO(I0.1) OUT(Q0.1)"},
       {"LD I0.0", "= Q0.0", "LBL 2", "LD I0.1", "= Q0.1"}},
      {"comments and numbers",
       {"NO(I0.0)#7{start}| NC(I0.1)#3{guard} OUT(Q0.0){lamp}", "NO(I0.2){or} ."},
       {"LD#7 I0.0 //start", "O I0.2 //or", "AN I0.1 //guard", "= Q0.0 //lamp"}},
  };
  for (const Case& c : cases) {
    Network network;
    network.lad = ParseLad(FixtureLibrary(), c.rows);
    network.stlLines = {StlLine{u"OLD", 0, {}, {}}};
    const LadDiagram before = network.lad;
    try {
      ConvertNetworkToStl(network, FixtureLibrary());
    } catch (const ExceptionError& e) {
      ADD_FAILURE() << c.name << ": " << plat::Utf16ToUtf8(e.Message());
      continue;
    }
    EXPECT_EQ(network.form, FormStl) << c.name;
    EXPECT_EQ(StlText(network.stlLines), c.stl) << c.name;
    EXPECT_EQ(network.lad, before) << c.name;
  }
}

TEST(LadToStl, OutputWithTwoPowerInputsFollowsItsSecondExpression) {
  ManagerFun library = FixtureLibrary();
  CounterAsOutput(library);
  Network network;
  network.lad = ParseLad(library, {"NO(I0.0) NC(I0.2) CTU(C0,10)", "NO(I0.1) - ."});
  ConvertNetworkToStl(network, library);
  EXPECT_EQ(StlText(network.stlLines), (Lines{"LD I0.0", "AN I0.2", "LD I0.1", "CTU C0, 10"}));
}

TEST(LadToStl, EveryAnalysisErrorKeepsTheLadderForm) {
  using LibraryChange = std::function<void(ManagerFun&)>;
  using DiagramChange = std::function<void(LadDiagram&)>;
  struct Case {
    const char* name;
    Rows rows;
    std::type_index error;
    LibraryChange library = nullptr;
    DiagramChange diagram = nullptr;
  };
  const auto unit = [](ManagerFun& f, const char16_t* keyword) { return size_t(LadUnit(f, keyword)); };
  const Case cases[] = {
      {"coil on the rail", {"OUT(Q0.0)"}, typeid(ExceptionAnalyzeError_Lad_NoInputElement)},
      {"dangling contact", {"NO(I0.0) OUT(Q0.0)", "NO(I0.1)"}, typeid(ExceptionAnalyzeError_Lad_UselessElement)},
      {"bridge",
       {"NO(I0.0)| - NO(I0.1)| OUT(Q0.0)", ". NO(I0.4)| .|", "NO(I0.2) - NO(I0.3)"},
       typeid(ExceptionAnalyzeError_Lad_SimplifyError)},
      {"power not from the rail", {". NO(I0.0) OUT(Q0.0)"}, typeid(ExceptionAnalyzeError_Lad_PowerNotFromGeneratrix)},
      {"rail output behind a contact",
       {"NO(I0.0) LBL(1)"},
       typeid(ExceptionAnalyzeError_Lad_GeneratrixOutputPlaceError)},
      {"no output", {"NO(I0.0) NO(I0.1)"}, typeid(ExceptionAnalyzeError_Lad_NoOutputElement)},
      {"unknown element",
       {"NO(I0.0) OUT(Q0.0)"},
       typeid(ExceptionAnalyzeError_Lad_LadElementError),
       nullptr,
       [](LadDiagram& d) { d.elements[0].name = u"NOPE"; }},
      {"power pins do not fit the unit",
       {"NO(I0.0) OUT(Q0.0)"},
       typeid(ExceptionAnalyzeError_Lad_LadElementError),
       nullptr,
       [](LadDiagram& d) { d.elements[1].powerIn.clear(); }},
      {"no conversion rule for the element",
       {"NO(I0.0) OUT(Q0.0)"},
       typeid(ExceptionAnalyzeError_Lad_ConvertElementError),
       [unit](ManagerFun& f) { f.ConvertLadFirst[unit(f, u"NO")].clear(); }},
      {"element without power input",
       {"LBL(1)", "NO(I0.0) OUT(Q0.0)"},
       typeid(ExceptionAnalyzeError_Lad_PowerFlowError),
       [unit](ManagerFun& f) { f.LadUnits[unit(f, u"LBL")].PowerIn.clear(); }},
      {"element with two power outputs",
       {"NO(I0.0) OUT(Q0.0)", ". OUT(Q0.1)"},
       typeid(ExceptionAnalyzeError_Lad_PowerFlowError),
       [unit](ManagerFun& f) { f.LadUnits[unit(f, u"NO")].PowerOut.push_back(u"OUT2"); }},
      {"contact whose instruction ends power flow",
       {"NO(I0.0) OUT(Q0.0)"},
       typeid(ExceptionAnalyzeError_Lad_PowerFlowError),
       [](ManagerFun& f) { f.OrgUnits[0].Type = OrgTypeOutput; }},
      {"branch from inside a parallel block",
       {"NO(I0.0)| NO(I0.1) -| OUT(Q0.0)", ". NO(I0.3) OUT(Q0.1)|", "NO(I0.2) - -"},
       typeid(ExceptionAnalyzeError_Stl_LinkMismatch)},
      {"box on the rail has no statement form",
       {"TON(T37,100) OUT(Q0.0)"},
       typeid(ExceptionAnalyzeError_Stl_ConvertElementError)},
      {"input of a two-input output shared with a coil",
       {"NO(I0.0)| OUT(Q0.0)", ".| .", ". CTU(C0,10)", "NO(I0.1) ."},
       typeid(ExceptionAnalyzeError_Lad_PowerFlowError),
       CounterAsOutput},
      {"a line after the first that does not fit its statement unit",
       {"NO(I0.0) OUT(Q0.0)"},
       typeid(ExceptionLogicError),
       [](ManagerFun& f) {
         FunStlUnit& coil = f.StlUnits[size_t(f.FindStlUnit(u"=", 1))];
         coil.Operands.push_back(coil.Operands.front());
       }},
      {"vertical link of another kind",
       {"NO(I0.0)| OUT(Q0.0)", ". OUT(Q0.1)"},
       typeid(ExceptionLogicError),
       nullptr,
       [](LadDiagram& d) { d.elements[1].kind = LadKindCoil; }},
  };
  for (const Case& c : cases) {
    ManagerFun library = FixtureLibrary();
    if (c.library) c.library(library);
    Network network;
    network.lad = ParseLad(library, c.rows);
    if (c.diagram) c.diagram(network.lad);
    network.stlLines = {StlLine{u"OLD", 0, {}, {}}};
    const Network before = network;
    try {
      ConvertNetworkToStl(network, library);
      ADD_FAILURE() << c.name << ": converted";
    } catch (const ExceptionError& e) {
      EXPECT_EQ(std::type_index(typeid(e)), c.error) << c.name << ": " << plat::Utf16ToUtf8(e.Message());
    }
    EXPECT_EQ(network, before) << c.name;
  }
}

TEST(LadToStl, EmptyDiagramGivesAnEmptyStatementListNetwork) {
  Network network;
  network.stlLines = {StlLine{u"OLD", 0, {}, {}}};
  network.commentLines = {u"kept"};
  ConvertNetworkToStl(network, FixtureLibrary());
  EXPECT_EQ(network.form, FormStl);
  EXPECT_TRUE(network.stlLines.empty());
  EXPECT_EQ(network.lad, LadDiagram());
  EXPECT_EQ(network.commentLines, std::vector<std::u16string>{u"kept"});

  // A diagram with rows but no columns has no cells either.
  network.form = FormLad;
  network.lad.rows = 3;
  ConvertNetworkToStl(network, FixtureLibrary());
  EXPECT_EQ(network.form, FormStl);
  EXPECT_EQ(network.lad, LadDiagram());
}

TEST(LadToStl, NetworkConvertsWithTheCurrentProjectsOwnLibrary) {
  Project& project = varn_test::PushNewProject();
  Network network;
  network.lad = ParseLad(project.managerFun, kBranch);
  network.ConvertToStl();
  EXPECT_EQ(network.form, FormStl);
  EXPECT_EQ(StlText(network.stlLines), (Lines{"LD I0.0", "LPS", "A I0.1", "= Q0.0", "LPP", "A I0.2", "= Q0.1"}));

  // The project's copy decides, not the installed type's library.
  project.managerFun.ConvertLadFirst[size_t(LadUnit(project.managerFun, u"NO"))].clear();
  network.form = FormLad;
  EXPECT_THROW(network.ConvertToStl(), ExceptionAnalyzeError_Lad_ConvertElementError);
  EXPECT_EQ(network.form, FormLad);

  GetEnvironment().ProjectList.clear();
  EXPECT_THROW(network.ConvertToStl(), ExceptionLogicError);
}
