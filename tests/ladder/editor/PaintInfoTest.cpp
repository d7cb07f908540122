// What the painters draw, built before drawing: element labels and STL line texts in their
// colours, with symbols, markers and live values.
#include "editor/PaintInfo.h"

#include <gtest/gtest.h>

#include "EditorTest.h"
#include "FakeLiveValues.h"
#include "LadNotation.h"
#include "editor/LadElementText.h"
#include "model/SymbolTables.h"

using namespace Tovra;
using varn_test::N;

namespace {

// "piece@colour" for every span of a text.
std::string Pieces(const std::u16string& text, const std::vector<ColourSpan>& spans) {
  std::string out;
  size_t pos = 0;
  for (const ColourSpan& span : spans) {
    out += (out.empty() ? "" : "|") + N(text.substr(pos, size_t(span.Length))) + "@" + std::to_string(span.Colour);
    pos += size_t(span.Length);
  }
  EXPECT_EQ(pos, text.size()) << "the spans cover the text";
  return out;
}

std::string Pieces(const OperandLabel& label) { return Pieces(label.text, label.spans); }

// FIX-STD with Start = I0.0 and Level = VW10; the contact's bit shows its marker text.
class PaintInfoTest : public varn_test::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    project_->symbolTables.SetRowName(0, 0, u"Start");
    project_->symbolTables.SetRowAddress(0, 0, u"I0.0");
    project_->symbolTables.SetRowName(0, 1, u"Level");
    project_->symbolTables.SetRowType(0, 1, 2);  // WORD
    project_->symbolTables.SetRowAddress(0, 1, u"VW10");
    for (FunLadUnit& unit : project_->managerFun.LadUnits)
      if (unit.Keyword == u"NO") unit.OperandId[0].Marker = 1;
    state_ = varn_test::BlockState(FormLad);
    state_.workNetwork = 2;
  }
  LadElement Element(const std::string& token) {
    return varn_test::ParseLad(varn_test::FixtureLibrary(), {token}).elements.front();
  }
  EditorState state_;
};

}  // namespace

TEST_F(PaintInfoTest, OperandLabels) {
  varn_test::FakeLiveValues online(project_->managerVar);
  online.SetValue(u"I0.1", u"1");
  online.SetValue(u"VW10", u"250");
  online.SetValue(u"VW12", u"", false);
  varn_test::FakeLiveValues offline(project_->managerVar);
  offline.online = false;
  struct Case {
    const char* what;
    std::string element;
    const LiveValues* values;
    std::vector<std::string> labels;  // id, then input, then output operands
    std::vector<ValueSample> samples;
  };
  const Case cases[] = {
      {"an address with a symbol and a marker, offline", "NO(I0.0)", &offline,
       {"I0.0@0| @0|(@5|Start@5|)@5| @0|[@5|Start button@6|]@5"}, {{0, 0}}},
      {"an address with only a marker", "NO(I0.2)", &offline, {"I0.2@0| @0|[@5|Both buttons@6|]@5"}, {{0, 0}}},
      {"the same address has a symbol too", "NC(I0.0)", &offline, {"I0.0@0| @0|(@5|Start@5|)@5"}, {{0, 0}}},
      {"a symbol shows its address", "NC(Start)", &offline, {"Start@3| @0|(@5|I0.0@5|)@5"}, {{0, 0}}},
      {"online with a fresh value: no parentheses, no marker", "NO(I0.1)", &online, {"I0.1@0| @0|[@5|1@6|]@5"},
       {{1, 1}}},
      {"online, stale", "NC(I0.2)", &online, {"I0.2@0| @0|[@5|Unknown@6|]@5"}, {{0, 0}}},
      {"a constant, an address with a live value", "MOV_W(16#0005,Level)", &online,
       {"16#0005@6", "Level@3| @0|[@5|250@6|]@5"}, {{1, 5}, {1, 250}}},
      {"invalid for the slot", "MOV_W(???,I0.0)", &offline, {"???@10", "I0.0@10"}, {{0, 0}, {0, 0}}},
      {"a box with an id operand and a constant", "TON(VW20,100)", &offline, {"VW20@0", "100@6"}, {{0, 0}, {1, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ElementPaintInfo info;
    BuildElementPaintInfo(Element(c.element), state_, info, *c.values);
    std::vector<std::string> labels;
    for (const auto* list : {&info.idOperands, &info.inputOperands, &info.outputOperands})
      for (const OperandLabel& label : *list) labels.push_back(Pieces(label));
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(static_cast<const varn_test::FakeLiveValues*>(c.values)->ladSamples, c.samples);
    EXPECT_EQ(info.symbolColour, PaintLine);
    EXPECT_EQ(info.nameColour, PaintName);
  }
}

TEST_F(PaintInfoTest, PinsPowerFlowAndColours) {
  varn_test::FakeLiveValues values(project_->managerVar);
  values.powerFlow = PowerFlows;
  LadElement box = Element("MOV_W(VW0,VW2)");
  box.powerOut[0].text = u"OK";  // the library calls it ENO
  box.operandsOut[0].name = u"DEST";
  ElementPaintInfo info;
  BuildElementPaintInfo(box, state_, info, values);
  EXPECT_EQ(info.inputPins, (std::vector<TextRun>{{u"EN", PaintLine}}));
  EXPECT_EQ(info.outputPins, (std::vector<TextRun>{{u"OK", PaintError}}));
  EXPECT_EQ(info.inputOperands[0].nameColour, PaintLine);
  EXPECT_EQ(info.outputOperands[0].nameColour, PaintError);
  EXPECT_EQ(info.powerFlow, PowerFlows);
  EXPECT_EQ(info.powerFlowColour, PaintMark);
  EXPECT_EQ(info.numberColour, PaintValue);

  // In a network of the selected range every colour is the highlighted-text colour.
  EditorState selected = state_;
  selected.selectionFirst = 1;
  selected.selectionEnd = 3;
  BuildElementPaintInfo(box, selected, info, values);
  EXPECT_EQ(info.outputPins[0].Colour, PaintSelected);
  EXPECT_EQ(info.symbolColour, PaintSelected);
  EXPECT_EQ(Pieces(info.inputOperands[0]), "VW0@13| @13|[@13|Unknown@13|]@13");

  // An element the library no longer knows: all red, its texts as stored, no power flow.
  LadElement stranger = box;
  stranger.name = u"GONE";
  BuildElementPaintInfo(stranger, state_, info, values);
  EXPECT_EQ(info.symbolColour, PaintError);
  EXPECT_EQ(info.nameColour, PaintError);
  EXPECT_EQ(info.inputPins, (std::vector<TextRun>{{u"EN", PaintError}}));
  EXPECT_EQ(Pieces(info.outputOperands[0]), "VW2@10");
  EXPECT_EQ(info.outputOperands[0].name, u"DEST");
  EXPECT_EQ(info.powerFlow, PowerUnknown);
}

TEST_F(PaintInfoTest, FxBoxOfTheShippedType) {
  Project& fx = varn_test::PushShippedProject("ZR32-KPTN40");
  LadElement move;
  ASSERT_TRUE(ParseElementText(u"LAD_MOV K10, D0", move, state_, fx));
  varn_test::FakeLiveValues values(fx.managerVar);
  values.SetValue(u"D0", u"10");
  ElementPaintInfo info;
  BuildElementPaintInfo(move, state_, info, values, fx);
  std::vector<std::string> labels;
  for (const auto* list : {&info.idOperands, &info.inputOperands, &info.outputOperands})
    for (const OperandLabel& label : *list) labels.push_back(Pieces(label));
  EXPECT_EQ(labels, (std::vector<std::string>{"K10@6", "D0@0| @0|[@5|10@6|]@5"}));
}

TEST_F(PaintInfoTest, StlLines) {
  varn_test::FakeLiveValues values(project_->managerVar);
  values.SetValue(u"I0.1", u"0");
  values.powerFlow = PowerBlocked;
  struct Case {
    const char* what;
    StlLine line;
    std::string pieces;
    int32_t mark;
    int32_t powerFlow;
  };
  const Case cases[] = {
      {"an address with a live value", {u"LD", 0, {u"I0.1"}, {u"go"}}, "LD@2|  @0|I0.1@0| @0|[@5|0@6|]@5|  @1|//go@1", PaintMark,
       PowerBlocked},
      {"a symbol, a constant", {u"MOVW", 0, {u"16#0001", u"Level"}, {}}, "MOVW@2|  @0|16#0001@6|, @0|Level@3| @0|[@5|Unknown@6|]@5",
       PaintMark, PowerBlocked},
      {"an instruction the library does not know", {u"LDX", 4, {u"I0.0", u"x"}, {u"kept green"}},
       "LDX@10|#4@10|  @10|I0.0@10|, @10|x@10|  @1|//kept green@1", PaintError, PowerUnknown},
      {"a comment-only line", {u"", 0, {}, {u"note"}}, "//note@1", PaintError, PowerUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StlLinePaintInfo info;
    BuildStlLineRuns(c.line, state_, info, values);
    std::string pieces;
    size_t pos = 0;
    for (const ColourSpan& span : info.spans) {
      pieces += (pieces.empty() ? "" : "|") + N(info.text.substr(pos, size_t(span.Length))) + "@" +
                std::to_string(span.Colour);
      pos += size_t(span.Length);
    }
    EXPECT_EQ(pieces, c.pieces);
    EXPECT_EQ(info.markColour, c.mark);
    EXPECT_EQ(info.powerFlow, c.powerFlow);
  }
}
