#include <gtest/gtest.h>

#include <sstream>

#include "LadDescribe.h"
#include "env/Exceptions.h"
#include "model/LadToStl.h"
#include "model/StlToLad.h"
#include "platform/text/Text.h"
#include "support/TestPaths.h"
#include "support/TestText.h"

using namespace Tovra;

using varn_test::Describe;

namespace {

ManagerFun LoadFixtureLibrary(const char* type) {
  ManagerFun fun;
  fun.Load(varn_test::U(varn_test::FixturesDir() + "/Kvel/" + type + "/ManagerFun_en_US.xml"), 1);
  return fun;
}

const ManagerFun& Library() {
  static const ManagerFun library = LoadFixtureLibrary("FixStd");
  return library;
}

// "LD I0.0; = Q0.0": instructions separated by ";", operands by blanks.
std::vector<StlLine> Stl(const std::string& text) {
  std::vector<StlLine> lines;
  std::stringstream all(text);
  std::string part;
  int32_t number = 1;
  while (std::getline(all, part, ';')) {
    std::stringstream words(part);
    std::string word;
    StlLine line;
    line.number = number++;
    while (words >> word) {
      if (line.mnemonic.empty())
        line.mnemonic = plat::Utf8ToUtf16(word);
      else
        line.operands.push_back(plat::Utf8ToUtf16(word));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

LadElement Wire(int32_t column, int32_t row) {
  LadElement wire;
  wire.column = column;
  wire.row = row;
  wire.isCell = 1;
  wire.kind = LadKindLine;
  return wire;
}

Network StlNetwork(const std::string& text) {
  Network network;
  network.form = FormStl;
  network.stlLines = Stl(text);
  return network;
}

}  // namespace

TEST(StlToLadLayout, CellPositionsAndLinks) {
  const struct {
    const char* stl;
    const char* lad;
    int columns, rows;
  } cases[] = {
      // A contact feeding a coil.
      {"LD a; = q", "NO(a)0,0 OUT(q)1,0", 2, 1},
      // Two contacts in parallel: one link at the right edge of (0,0), none on the rail.
      {"LD a; O b; = q", "|0,0 NO(a)0,0 OUT(q)1,0 NO(b)0,1", 2, 2},
      // Branches of widths 1 and 3: wire in the shorter one, links left of column 3.
      {"LD a; LD b; A c; A d; OLD; = q", "NO(a)0,0 -1,0 -2,0 |2,0 OUT(q)3,0 NO(b)0,1 NO(c)1,1 NO(d)2,1", 4, 2},
      // A branch after a (LPS/LPP) feeding a second coil.
      {"LD a; LPS; A b; = q1; LPP; A c; = q2", "|0,0 NO(a)0,0 NO(b)1,0 OUT(q1)2,0 NO(c)1,1 OUT(q2)2,1", 3, 2},
      // LRD in the middle branch.
      {"LD a; LPS; A b; = q1; LRD; A c; = q2; LPP; A d; = q3",
       "|0,0 NO(a)0,0 NO(b)1,0 OUT(q1)2,0 |0,1 NO(c)1,1 OUT(q2)2,1 NO(d)1,2 OUT(q3)2,2", 3, 3},
      // Two rungs in one network are stacked.
      {"LD a; = q1; LD b; = q2", "NO(a)0,0 OUT(q1)1,0 NO(b)0,1 OUT(q2)1,1", 2, 2},
      // Two outputs on one net: the second below the first, linked on the left of their column.
      {"LD a; = q1; = q2", "|0,0 NO(a)0,0 OUT(q1)1,0 OUT(q2)1,1", 2, 2},
      // A box with input and output operands: its cell right of the in-pin, wires on both sides.
      {"LD a; MOVW VW0 VW2; = q", "NO(a)0,0 -1,0 MOV_W(VW0,VW2)2,0 -3,0 OUT(q)4,0", 5, 2},
      // Two power inputs: stacked contacts, wires before the box, box in the first pin's row.
      {"LD a; LD b; CTU C1 10; = q", "NO(a)0,0 -1,0 CTU(C1,10)2,0<01>0 OUT(q)3,0 NO(b)0,1 -1,1", 4, 3},
      // A box two rows tall: the next parallel branch starts three rows below it.
      {"LD a; TON T1 100; LD b; OLD; = q", "NO(a)0,0 -1,0 |2,0 TON(T1,100)2,0 OUT(q)3,0 |2,1 NO(b)0,2 -1,2 -2,2", 4,
       3},
      // An output on the rail after a completed rung.
      {"LD a; = q; LBL 3", "NO(a)0,0 OUT(q)1,0 LBL(3)0,1", 2, 2},
      // Series and parallel combined with ALD.
      {"LD a; O b; LD c; O d; ALD; = q", "|0,0 NO(a)0,0 |1,0 NO(c)1,0 OUT(q)2,0 NO(b)0,1 NO(d)1,1", 3, 2},
  };
  for (const auto& c : cases) {
    Network network = StlNetwork(c.stl);
    ConvertNetworkToLad(network, Library());
    EXPECT_EQ(network.form, FormLad) << c.stl;
    EXPECT_EQ(Describe(network.lad), c.lad) << c.stl;
    EXPECT_EQ(network.lad.columns, c.columns) << c.stl;
    EXPECT_EQ(network.lad.rows, c.rows) << c.stl;
  }
}

// The FX fixture's series and parallel forms fold a contact and the stack unit after it, in the
// order the stack replay takes them: the element first, then AND or OR.
TEST(StlToLadLayout, FxFixtureSeriesAndParallelForms) {
  const ManagerFun fx = LoadFixtureLibrary("FixFx");
  Network network = StlNetwork("LD a; A b; O c; = q");
  const std::vector<StlLine> stl = network.stlLines;
  ConvertNetworkToLad(network, fx);
  EXPECT_EQ(Describe(network.lad), "NO(a)0,0 |1,0 NO(b)1,0 OUT(q)2,0 NO(c)0,1 -1,1");
  ConvertNetworkToStl(network, fx);
  std::vector<StlLine> back = network.stlLines;
  for (size_t i = 0; i < back.size() && i < stl.size(); ++i) back[i].number = stl[i].number;
  EXPECT_EQ(back, stl);
}

TEST(StlToLadLayout, ElementFieldsFromTheLadUnit) {
  Network network = StlNetwork("LD I0.0; LD I0.1; CTU C1 10; = Q0.0");
  network.stlLines[0].comment = {u"start"};
  ConvertNetworkToLad(network, Library());
  const LadElement& contact = network.lad.elements[0];
  EXPECT_EQ(contact.kind, LadKindContact);
  EXPECT_EQ(contact.isCell, 1);
  EXPECT_EQ(contact.number, 1);
  EXPECT_EQ(contact.operandsId, (std::vector<PinText>{{0, u"Bit", u"I0.0"}}));
  EXPECT_TRUE(contact.operandsIn.empty());
  EXPECT_EQ(contact.powerIn, (std::vector<IdText>{{0, u"IN"}}));
  EXPECT_EQ(contact.comment, (std::vector<std::u16string>{u"start"}));
  const LadElement& wire = network.lad.elements[1];
  EXPECT_EQ(wire, Wire(1, 0));
  const LadElement& box = network.lad.elements[2];
  EXPECT_EQ(box.powerIn, (std::vector<IdText>{{0, u"CU"}, {1, u"R"}}));
  EXPECT_EQ(box.powerOut, (std::vector<IdText>{{0, u"Q"}}));
  EXPECT_EQ(box.operandsId, (std::vector<PinText>{{0, u"Counter", u"C1"}}));
  EXPECT_EQ(box.operandsIn, (std::vector<PinText>{{0, u"PV", u"10"}}));
}

TEST(StlToLadErrors, NetworkStaysInStl) {
  const struct {
    const char* stl;
    const char* error;
    void (*expect)(Network&);
  } cases[] = {
      {"LD a b; = q", "STL, Element Error",
       [](Network& n) { EXPECT_THROW(ConvertNetworkToLad(n, Library()), ExceptionAnalyzeError_Stl_StlElementError); }},
      {"LPS; LD a; = q", "STL, Data Stack Error",
       [](Network& n) { EXPECT_THROW(ConvertNetworkToLad(n, Library()), ExceptionAnalyzeError_Stl_DataStackError); }},
      {"LD a; LRD; = q", "STL, Logic Stack Error",
       [](Network& n) { EXPECT_THROW(ConvertNetworkToLad(n, Library()), ExceptionAnalyzeError_Stl_LogicStackError); }},
      {"LD a", "STL, No Output Element",
       [](Network& n) { EXPECT_THROW(ConvertNetworkToLad(n, Library()), ExceptionAnalyzeError_Stl_NoOutputElement); }},
      {"ALD; = q", "STL, Data Stack Error",
       [](Network& n) { EXPECT_THROW(ConvertNetworkToLad(n, Library()), ExceptionAnalyzeError_Stl_DataStackError); }},
      // A branch reference behind an element.
      {"LD a; = q1; LPS; LD b; LPP; ALD; = q2", "STL, Unaccept LRD or LPP",
       [](Network& n) { EXPECT_THROW(ConvertNetworkToLad(n, Library()), ExceptionAnalyzeError_Stl_UnacceptLrdOrLpp); }},
      // A branch reference inside a parallel block.
      {"LD a; LPS; = q1; LPP; O b; = q2", "LAD, Unaccept LRD or LPP",
       [](Network& n) { EXPECT_THROW(ConvertNetworkToLad(n, Library()), ExceptionAnalyzeError_Lad_UnacceptLrdOrLpp); }},
      // A branch reference feeding an input of a box.
      {"LD a; LPS; LPP; CTU C1 10; = q", "STL, Unaccept LRD or LPP",
       [](Network& n) { EXPECT_THROW(ConvertNetworkToLad(n, Library()), ExceptionAnalyzeError_Stl_UnacceptLrdOrLpp); }},
      // A rail output while an expression waits for its output.
      {"LD a; LBL 1", "STL, Generatrix Output Instruction Placement Error",
       [](Network& n) {
         EXPECT_THROW(ConvertNetworkToLad(n, Library()), ExceptionAnalyzeError_Stl_GeneratrixOutputPlaceError);
       }},
      // Nothing may be lost: an expression no output takes, an LPS nothing reads, a result
      // pushed behind another one.
      {"LD a; = q; LD b", "STL, Data Stack Error",
       [](Network& n) { EXPECT_THROW(ConvertNetworkToLad(n, Library()), ExceptionAnalyzeError_Stl_DataStackError); }},
      {"LD a; LPS; A b; = q", "STL, Logic Stack Error",
       [](Network& n) { EXPECT_THROW(ConvertNetworkToLad(n, Library()), ExceptionAnalyzeError_Stl_LogicStackError); }},
      {"LD a; LD b; = q", "STL, Data Stack Error",
       [](Network& n) { EXPECT_THROW(ConvertNetworkToLad(n, Library()), ExceptionAnalyzeError_Stl_DataStackError); }},
      {"LD a; = q; LRD; LPS; LPP", "STL, Logic Stack Error",
       [](Network& n) { EXPECT_THROW(ConvertNetworkToLad(n, Library()), ExceptionAnalyzeError_Stl_LogicStackError); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stl);
    Network network = StlNetwork(c.stl);
    network.lad.elements.push_back(Wire(0, 0));
    UpdateNetworkExtent(network.lad);
    const Network before = network;
    c.expect(network);
    EXPECT_EQ(network, before);
    try {
      ConvertNetworkToLad(network, Library());
      ADD_FAILURE() << "converted";
    } catch (const ExceptionAnalyzeError& error) {
      EXPECT_EQ(plat::Utf16ToUtf8(error.Message()), c.error);
    }
  }
}

TEST(StlToLadErrors, AcceptedEdges) {
  // A rail output after a consumed expression; lines without a mnemonic are ignored.
  Network network = StlNetwork("LD a; = q; ; LBL 1");
  ConvertNetworkToLad(network, Library());
  EXPECT_EQ(Describe(network.lad), "NO(a)0,0 OUT(q)1,0 LBL(1)0,1");
  // A network of empty lines becomes an empty LAD network.
  Network empty = StlNetwork(" ; ");
  ConvertNetworkToLad(empty, Library());
  EXPECT_EQ(empty.form, FormLad);
  EXPECT_TRUE(empty.stlLines.empty());
  EXPECT_EQ(empty.lad, LadDiagram());
}

TEST(StlToLadStacks, PowerGraphOfOrAndBranches) {
  std::vector<ResolvedInstruction> instructions;
  ResolveStlLines(Stl("LD a; LD b; OLD; = q"), Library(), instructions);
  PowerGraph graph;
  SimulateStlStacks(instructions, Library(), graph);
  ASSERT_EQ(graph.Inputs.size(), 2u);
  EXPECT_EQ(graph.Inputs[0].Nets, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(graph.Inputs[1].Nets, (std::vector<int32_t>{0, 1}));
  ASSERT_EQ(graph.Outputs.size(), 1u);
  EXPECT_EQ(graph.Outputs[0].Nets, (std::vector<int32_t>{1}));
  ASSERT_EQ(graph.Paths.size(), 1u);
  EXPECT_EQ(graph.Paths[0].Nets, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(graph.Paths[0].Tree.Node(graph.Paths[0].Tree.Root).Item, (ExprItem{ExprBlock, ExprParallel}));

  ResolveStlLines(Stl("LD a; LPS; A b; = q1; LPP; A c; = q2"), Library(), instructions);
  SimulateStlStacks(instructions, Library(), graph);
  ASSERT_EQ(graph.Paths.size(), 2u);
  const ExprTree& branch = graph.Paths[1].Tree;
  const ExprItem reference = branch.Node(branch.LeftmostLeaf()).Item;
  EXPECT_EQ(reference.Kind, ExprReference);
  // The point after a: from the rail (net 0) to a's output net.
  EXPECT_EQ(reference.Value, 0 * 65536 + graph.Inputs[0].Nets[1]);
}

TEST(StlToLadErrors, AnOutputWhosePinsDoNotFitItsUnitIsRefusedNotDropped) {
  // A label box without its power input could not be drawn: the network must not lose it.
  ManagerFun library = Library();
  for (FunLadUnit& unit : library.LadUnits)
    if (unit.Keyword == u"LBL") unit.PowerIn.clear();
  Network network = StlNetwork("LD a; = q; LBL 1");
  EXPECT_THROW(ConvertNetworkToLad(network, library), ExceptionAnalyzeError_Lad_ConvertElementError);
  EXPECT_EQ(network.form, FormStl);
}

TEST(StlToLadErrors, ASystemUnitWithoutStackMeaningIsRefusedNotDropped) {
  // A library may declare further system units; none of them has a ladder form.
  ManagerFun library = Library();
  for (FunOrgUnit& unit : library.OrgUnits)
    if (unit.Name == u"NOT") unit.Type = OrgTypeSys;
  Network network = StlNetwork("LD a; NOT; = q");
  EXPECT_THROW(ConvertNetworkToLad(network, library), ExceptionAnalyzeError_Stl_ConvertElementError);
  EXPECT_EQ(network.form, FormStl);
}
