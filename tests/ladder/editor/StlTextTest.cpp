// STL text: lines, networks and program text, printed and parsed against the fixture type and
// the shipped types' libraries.
#include "model/StlText.h"

#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "ModelTest.h"
#include "env/AccessKey.h"
#include "env/Constant.h"
#include "env/OperandResolve.h"
#include "model/SymbolTables.h"
#include "support/ErrorText.h"

using namespace Tovra;
using varn_test::BlockState;
using varn_test::N;
using varn_test::W;

namespace {

using Texts = std::vector<std::u16string>;

StlLine Line(std::u16string mnemonic, Texts operands = {}, Texts comment = {}, int32_t number = 0) {
  StlLine line;
  line.mnemonic = std::move(mnemonic);
  line.operands = std::move(operands);
  line.comment = std::move(comment);
  line.number = number;
  return line;
}

Network StlNetwork(std::vector<StlLine> lines, Texts comment = {}) {
  Network network;
  network.form = FormStl;
  network.stlLines = std::move(lines);
  network.commentLines = std::move(comment);
  return network;
}

std::string Describe(const StlLine& line) {
  std::string out = N(line.mnemonic);
  if (line.number) out += "#" + std::to_string(line.number);
  out += "(";
  for (size_t i = 0; i < line.operands.size(); ++i) out += (i ? "|" : "") + N(line.operands[i]);
  out += ")";
  for (const auto& c : line.comment) out += "//" + N(c);
  return out;
}

class StlTextTest : public varn_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    project_ = &varn_test::PushNewProject();
    SymbolTables& symbols = project_->symbolTables;
    symbols.SetRowName(0, 0, u"Start");
    symbols.SetRowAddress(0, 0, u"I0.0");
  }
  Project* project_ = nullptr;
};

}  // namespace

TEST(StlText, TokensAndComments) {
  struct Case {
    std::u16string text;
    Texts tokens;
    size_t comment;
  };
  const Case cases[] = {
      {u"LD I0.0", {u"LD", u"I0.0"}, std::u16string::npos},
      {u"  MOV\tVW0 ,, VW2,", {u"MOV", u"VW0", u"VW2"}, std::u16string::npos},
      {u",,", {}, std::u16string::npos},
      {u"LD I0.0//x", {u"LD", u"I0.0//x"}, 7},
      // A string constant is one token: blanks, commas and "//" inside it split nothing.
      {u"SCPY \"a b, c // d\", VB0 // copy", {u"SCPY", u"\"a b, c // d\"", u"VB0", u"//", u"copy"}, 24},
      {u"SCPY \"a//b", {u"SCPY", u"\"a//b"}, std::u16string::npos},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(N(c.text));
    EXPECT_EQ(SplitInstructionTokens(c.text), c.tokens);
    EXPECT_EQ(FindCommentStart(c.text), c.comment);
  }
}

TEST(StlText, FormatLine) {
  struct Case {
    StlLine line;
    std::u16string text;
  };
  const Case cases[] = {
      {Line(u"LD", {u"I0.0"}, {u"start"}), u"LD  I0.0  //start"},
      {Line(u"MOVW", {u"VW0", u"VW2"}), u"MOVW  VW0, VW2"},
      {Line(u"LPS"), u"LPS"},
      {Line(u"", {}, {u"note"}), u"//note"},
      {Line(u"SBR0", {}, {}, 3), u"SBR0#3"},
      {Line(u"LD", {u"I0.0"}, {u"first", u"second"}), u"LD  I0.0  //first"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatStlLine(c.line), c.text);
}

TEST_F(StlTextTest, ParseLine) {
  // A second LD with two operands: the operand count picks between the two; a count that fits
  // neither takes the first in library order.
  FunStlUnit twoOperandLd = project_->managerFun.StlUnits.front();
  ASSERT_EQ(twoOperandLd.Name, u"LD");
  twoOperandLd.Operands.push_back(twoOperandLd.Operands.front());
  project_->managerFun.StlUnits.push_back(twoOperandLd);

  struct Case {
    std::u16string text;
    bool symbolic;
    bool parsed;
    std::string line;  // after the raw fallback when not parsed
  };
  const Case cases[] = {
      {u"LD I0.0 //start", false, true, "LD(I0.0)//start"},
      {u"//note", false, false, "()//note"},
      {u"MOVW VW0", false, true, "MOVW(VW0|??\?)"},
      {u"MOVW VW0 ,, VW2", false, true, "MOVW(VW0|VW2)"},
      {u"MOVW\tVW0,\tVW2", false, true, "MOVW(VW0|VW2)"},
      {u"LD I0.0 I0.1 I0.2", false, true, "LD(I0.0)"},
      {u"LD I0.0 I0.1", false, true, "LD(I0.0|I0.1)"},
      {u"ld I0.0", false, false, "ld(I0.0)"},
      {u"NOPE#3 a, b", false, false, "NOPE#3(a|b)"},
      {u"LD#2 I0.0", false, true, "LD#2(I0.0)"},
      {u"LD Start", false, true, "LD(I0.0)"},
      {u"LD Start", true, true, "LD(Start)"},
      {u"LD I0.0", true, true, "LD(Start)"},
      {u"LD Nothing", false, true, "LD(Nothing)"},
      {u"", false, false, "()"},
      {u"   ", false, false, "()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(N(c.text));
    StlLine line;
    EXPECT_EQ(ParseStlLine(c.text, line, BlockState(FormStl, c.symbolic)), c.parsed);
    if (!c.parsed) FillRawStlLine(c.text, line);
    EXPECT_EQ(Describe(line), c.line);
  }
}

TEST_F(StlTextTest, NetworkLines) {
  const Texts text = {u"LD I0.0", u"", u"//only a comment", u"what  x"};
  std::vector<StlLine> lines;
  EXPECT_TRUE(TextLinesToNetwork(lines, text, BlockState(FormStl)));
  // In the in-place editor a comment line stays a line of its own, with an empty mnemonic.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(Describe(lines[0]), "LD(I0.0)");
  EXPECT_EQ(Describe(lines[1]), "()");
  EXPECT_EQ(Describe(lines[2]), "()//only a comment");
  EXPECT_EQ(Describe(lines[3]), "what(x)");
  Texts back;
  EXPECT_TRUE(NetworkToTextLines(back, lines));
  EXPECT_EQ(back, (Texts{u"LD  I0.0", u"", u"//only a comment", u"what  x"}));
}

TEST(StlText, NetworkLine) {
  struct Case {
    std::u16string text;
    bool network;
  };
  const Case cases[] = {
      {u"NETWORK", true},          {u"network", true},       {u"NETWORK 12 // title", true},
      {u"  Network\t3", true},     {u"NETWORK//x", true},    {u"// NETWORK", false},
      {u"LD  NetworkOk", false},   {u"LD  NETWORK", false},  {u"NETWORKS", false},
      {u"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsNetworkLine(c.text), c.network) << N(c.text);
}

TEST_F(StlTextTest, ReadProgramText) {
  struct Case {
    const char* what;
    std::u16string text;
    std::vector<std::string> networks;  // per network: its comment lines, then its lines
  };
  const Case cases[] = {
      {"nothing", u"", {}},
      {"two networks, separator at the end", u"NETWORK\r\nNETWORK\r\n", {"", ""}},
      {"two networks without the final separator", u"NETWORK\r\nNETWORK", {"", ""}},
      {"no NETWORK line", u"LD I0.0\r\n= Q0.0", {"LD(I0.0) =(Q0.0)"}},
      {"lines before the first NETWORK line", u"LD I0.0\r\nLD I0.1\r\nNETWORK\r\nLD I0.2\r\n",
       {"LD(I0.0) LD(I0.1)", "LD(I0.2)"}},
      {"comment lines go to the network", u"NETWORK 1 // title\r\n//c1\r\nLD I0.0\r\n  // c2\r\n",
       {"[c1][ c2] LD(I0.0)"}},
      {"a symbol named like the break word is an operand", u"NETWORK\r\nLD  NetworkOk\r\n",
       {"LD(NetworkOk)"}},
      {"a blank line stays a line", u"NETWORK\r\n\r\nLD I0.0\r\n\r\n", {"() LD(I0.0) ()"}},
      {"text ending in a NETWORK line", u"NETWORK\r\nLD I0.0\r\nNETWORK", {"LD(I0.0)", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Network> networks = ReadStlProgramText(c.text, u"\r\n", BlockState(FormStl));
    std::vector<std::string> got;
    for (const Network& network : networks) {
      EXPECT_EQ(network.form, FormStl);
      std::string text;
      for (const auto& comment : network.commentLines) text += "[" + N(comment) + "]";
      for (const StlLine& line : network.stlLines) text += (text.empty() ? "" : " ") + Describe(line);
      got.push_back(text);
    }
    EXPECT_EQ(got, c.networks);
  }
}

TEST_F(StlTextTest, WriteProgramTextAndBack) {
  const std::vector<Network> networks = {
      StlNetwork({Line(u"LD", {u"I0.0"}, {u"start"}), Line(u"=", {u"Q0.0"})}, {u"first", u"second"}),
      StlNetwork({}),
      StlNetwork({Line(u"LD", {u"I0.1"}), Line(u"MOVW", {u"16#00FF", u"VW0"})}),
  };
  const std::u16string text = WriteStlProgramText(networks, BlockState(FormStl), u"\r\n");
  EXPECT_EQ(text,
            u"NETWORK\r\n//first\r\n//second\r\nLD  I0.0  //start\r\n=  Q0.0\r\n"
            u"NETWORK\r\n"
            u"NETWORK\r\nLD  I0.1\r\nMOVW  16#00FF, VW0\r\n");
  // What the writer writes comes back as it was: no empty line is added to the last network.
  EXPECT_EQ(ReadStlProgramText(text, u"\r\n", BlockState(FormStl)), networks);

  // A comment-only line comes back as a comment of its network.
  const std::vector<Network> commentLine = {StlNetwork({Line(u"LD", {u"I0.0"}), Line(u"", {}, {u"why"})}, {u"c"})};
  const std::vector<Network> read =
      ReadStlProgramText(WriteStlProgramText(commentLine, BlockState(FormStl), u"\n"), u"\n", BlockState(FormStl));
  EXPECT_EQ(read, (std::vector<Network>{StlNetwork({Line(u"LD", {u"I0.0"})}, {u"c", u"why"})}));
}

TEST_F(StlTextTest, LadViewWritesHeadersAndCommentsOnly) {
  Network lad;
  lad.form = FormLad;
  lad.commentLines = {u"ladder"};
  const std::vector<Network> networks = {StlNetwork({Line(u"LD", {u"I0.0"})}, {u"c"}), lad};
  const std::u16string text = WriteStlProgramText(networks, BlockState(FormLad), u"\r\n");
  EXPECT_EQ(text, u"NETWORK\r\n//c\r\nNETWORK\r\n//ladder\r\n");
  EXPECT_EQ(ReadStlProgramText(text, u"\r\n", BlockState(FormLad)),
            (std::vector<Network>{StlNetwork({}, {u"c"}), StlNetwork({}, {u"ladder"})}));
  // In the STL view a network held as ladder is written without lines too.
  EXPECT_EQ(WriteStlProgramText({lad}, BlockState(FormStl), u"\r\n"), u"NETWORK\r\n//ladder\r\n");
}

TEST_F(StlTextTest, LoadTextReplacesTheNetworksWithoutHistory) {
  Pou& pou = FindPou(0, project_->programBlocks);
  pou.state = BlockState(FormStl);
  ASSERT_TRUE(pou.history.CanUndo());
  std::u16string text = u"NETWORK\r\nld I0.0\r\nLD  Start\r\n";
  pou.LoadStlText(u"\r\n", text);
  EXPECT_EQ(pou.NetworkCount(), 1);
  EXPECT_FALSE(pou.history.CanUndo());
  EXPECT_FALSE(pou.history.CanRedo());
  EXPECT_EQ(text, u"NETWORK\r\nld  I0.0\r\nLD  I0.0\r\n");

  // A program that holds more than a project keeps (an operand longer than an operand keeps) is
  // refused whole, saying where, and the block keeps its networks.
  const std::vector<Network> before = pou.history.networks;
  std::u16string tooLong = u"NETWORK\r\nLD  I0.0\r\nNETWORK\r\nLD  " + std::u16string(140000, u'x') + u"\r\n";
  EXPECT_EQ(varn_test::ErrorText([&] { pou.LoadStlText(u"\r\n", tooLong); }),
            u"Text Too Long\r\n  Nothing was imported\r\n  network 1, line 1: the operand \"" + std::u16string(32, u'x') +
                u"...\" has 140000 bytes, more than the 131068 bytes a project file keeps of an operand");
  EXPECT_EQ(pou.history.networks, before);
}

// Every STL instruction of both shipped types prints, parses and prints again to the same text,
// alone and inside program text.
TEST(StlTextShipped, EveryInstructionRoundTrips) {
  for (const char* type : {"ZR50-TLMQV81", "ZR32-KPTN40"}) {
    SCOPED_TRACE(type);
    Project& project = varn_test::PushShippedProject(type);
    const EditorState state = BlockState(FormStl);
    std::vector<StlLine> lines;
    int strings = 0;
    for (const FunStlUnit& unit : project.managerFun.StlUnits) {
      // An operand that the key allows: the first address of its first form, else a constant.
      std::u16string text = unit.Name;
      for (size_t i = 0; i < unit.Operands.size(); ++i) {
        std::vector<AccessForm> forms;
        std::u16string operand = u"1";
        if (CollectAccessKeyForms(unit.Operands[i].Capacity, project.managerVar, forms) && !forms.empty())
          operand = GetAccessRangeText(*forms.front().RegionRef, *forms.front().AccessRef).first;
        if (unit.Operands[i].Const == DataTypeString) {
          operand = u"\"a b, c // d\"";
          ++strings;
        }
        text += (i ? u", " : u"  ") + operand;
      }
      text += u"  //" + unit.Name;
      SCOPED_TRACE(N(text));
      StlLine line;
      ASSERT_TRUE(ParseStlLine(text, line, state));
      ASSERT_EQ(line.operands.size(), unit.Operands.size());
      const std::u16string printed = FormatStlLine(line);
      StlLine again;
      ASSERT_TRUE(ParseStlLine(printed, again, state));
      EXPECT_EQ(again, line);
      EXPECT_EQ(FormatStlLine(again), printed);
      lines.push_back(line);
    }
    EXPECT_GT(lines.size(), 40u);
    if (std::string(type) == "ZR50-TLMQV81") { EXPECT_GT(strings, 0); }
    const std::vector<Network> networks = {StlNetwork(lines, {u"all"}), StlNetwork({lines.front()})};
    const std::u16string text = WriteStlProgramText(networks, state, u"\r\n");
    EXPECT_EQ(ReadStlProgramText(text, u"\r\n", state), networks);
  }
}
