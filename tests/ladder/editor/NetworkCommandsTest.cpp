// Network commands of a block, their text forms, and a scripted editing session that is undone
// and redone as a whole.
#include <gtest/gtest.h>

#include <functional>

#include "EditorTest.h"
#include "LadNotation.h"
#include "editor/EditorCommands.h"
#include "env/LadMetrics.h"
#include "model/StlText.h"

using namespace Tovra;
using varn_test::FormatLad;

namespace {

// A network told apart by its comment.
Network Marked(const std::u16string& mark, int32_t form = FormLad) {
  Network network;
  network.form = form;
  network.commentLines = {mark};
  return network;
}

std::string Marks(const Pou& pou) {
  std::string out;
  for (const Network& network : pou.history.networks)
    out += network.commentLines.empty() ? "_" : varn_test::N(network.commentLines.front());
  return out;
}

class NetworkCommandsTest : public varn_test::EditorTest {
 public:
  void SetUp() override {
    EditorTest::SetUp();
    pou_ = main_;
    pou_->state = varn_test::BlockState(FormLad);
    pou_->history.ReplaceNetworks({Marked(u"a"), Marked(u"b"), Marked(u"c"), Marked(u"d"), Marked(u"e")});
  }
  void Range(int32_t first, int32_t end) {
    pou_->state.ClearSelection();
    pou_->state.selectionFirst = first;
    pou_->state.selectionEnd = end;
  }
  void Cursor(int32_t network, int32_t column, int32_t row) {
    Range(network, network);
    pou_->state.cursorColumn = column;
    pou_->state.cursorRow = row;
  }
  Pou* pou_ = nullptr;
};

}  // namespace

TEST_F(NetworkCommandsTest, Commands) {
  struct Case {
    const char* what;
    std::function<void(NetworkCommandsTest&)> select;
    std::function<bool(Pou&)> command;
    std::string after;  // the marks of the networks; "" means unchanged
    int32_t first, end;  // the selection afterwards
  };
  const std::vector<Network> two = {Marked(u"x"), Marked(u"y")};
  const Case cases[] = {
      {"cut a range", [](auto& t) { t.Range(1, 3); },
       [](Pou& p) { std::vector<Network> out; return p.CutNetworks(out) && out.size() == 2; }, "ade", -1, -1},
      {"copy records nothing", [](auto& t) { t.Range(1, 3); },
       [](Pou& p) { std::vector<Network> out; return p.CopyNetworks(out); }, "", 1, 3},
      {"cut needs a range", [](auto& t) { t.Cursor(1, 0, 0); },
       [](Pou& p) { std::vector<Network> out; return p.CutNetworks(out); }, "", 1, 1},
      {"paste before the cursor's network, selecting what was pasted", [](auto& t) { t.Cursor(3, 2, 0); },
       [&two](Pou& p) { return p.PasteNetworks(two); }, "abcxyde", 3, 5},
      {"paste before a range", [](auto& t) { t.Range(1, 4); }, [&two](Pou& p) { return p.PasteNetworks(two); },
       "axybcde", 1, 3},
      {"paste with nothing selected does nothing", [](auto& t) { t.pou_->state.ClearSelection(); },
       [&two](Pou& p) { return p.PasteNetworks(two); }, "", -1, -1},
      {"paste of nothing does nothing", [](auto& t) { t.Range(1, 2); },
       [](Pou& p) { return p.PasteNetworks({}); }, "", 1, 2},
      {"delete a range", [](auto& t) { t.Range(2, 5); }, [](Pou& p) { return p.DeleteNetworks(); }, "ab", -1, -1},
      {"delete the current network", [](auto& t) { t.Cursor(0, -1, -1); }, [](Pou& p) { return p.DeleteNetworks(); },
       "bcde", -1, -1},
      {"delete with a stale selection", [](auto& t) { t.Range(4, 9); }, [](Pou& p) { return p.DeleteNetworks(); }, "",
       4, 9},
      {"insert before the selection", [](auto& t) { t.Range(2, 4); }, [](Pou& p) { return p.InsertNetwork(); },
       "ab_cde", 2, 3},
      {"insert without a selection goes first", [](auto& t) { t.pou_->state.ClearSelection(); },
       [](Pou& p) { return p.InsertNetwork(); }, "_abcde", 0, 1},
      {"insert below a range", [](auto& t) { t.Range(2, 5); }, [](Pou& p) { return p.InsertNetworkBelow(); },
       "abcde_", 5, 6},
      {"insert below the cursor", [](auto& t) { t.Cursor(1, 0, 0); }, [](Pou& p) { return p.InsertNetworkBelow(); },
       "ab_cde", 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.select(*this);
    const std::string before = Marks(*pou_);
    const int32_t position = pou_->history.position;
    const bool recorded = c.command(*pou_);
    EXPECT_EQ(recorded, !std::string(c.after).empty());
    EXPECT_EQ(pou_->history.position, position + (recorded ? 1 : 0));
    EXPECT_EQ(Marks(*pou_), std::string(c.after).empty() ? before : c.after);
    EXPECT_EQ(pou_->state.selectionFirst, c.first);
    EXPECT_EQ(pou_->state.selectionEnd, c.end);
    if (recorded) {
      EXPECT_TRUE(pou_->Undo());
      EXPECT_EQ(Marks(*pou_), before);
    }
  }
}

TEST_F(NetworkCommandsTest, NewNetworksTakeTheViewForm) {
  pou_->state.viewForm = FormStl;
  pou_->state.ClearSelection();
  ASSERT_TRUE(pou_->InsertNetwork());
  EXPECT_EQ(pou_->history.networks[0].form, FormStl);
  EXPECT_TRUE(pou_->history.networks[0].stlLines.empty());
  pou_->SelectAll();
  EXPECT_TRUE(pou_->HasNetworkRange());
  EXPECT_EQ(pou_->state.selectionEnd, 6);
}

TEST_F(NetworkCommandsTest, PasteIntoABlockWithoutNetworks) {
  pou_->history.ReplaceNetworks({});
  pou_->state.ClearSelection();
  EXPECT_TRUE(pou_->PasteNetworks({Marked(u"x"), Marked(u"y")}));
  EXPECT_EQ(Marks(*pou_), "xy");
  EXPECT_EQ(pou_->state.selectionFirst, 0);
  EXPECT_EQ(pou_->state.selectionEnd, 2);
  // A stale selection of a block that lost its networks by undo counts as none.
  pou_->history.ReplaceNetworks({});
  Range(3, 4);
  std::u16string text = u"NETWORK\r\nLD I0.0\r\n";
  EXPECT_TRUE(pou_->PasteNetworksFromText(text, u"\r\n"));
  EXPECT_EQ(pou_->NetworkCount(), 1);
  EXPECT_EQ(pou_->history.networks[0].form, FormStl);
}

TEST_F(NetworkCommandsTest, TextCommands) {
  pou_->history.ReplaceNetworks({Marked(u"a", FormStl), Marked(u"b", FormStl), Marked(u"c", FormStl)});
  pou_->history.networks[1].stlLines = {{u"LD", 0, {u"I0.0"}, {}}};
  pou_->state.viewForm = FormStl;
  Range(1, 3);
  std::u16string text;
  EXPECT_FALSE(pou_->CopyNetworksAsText(text, u"\r\n"));
  EXPECT_EQ(text, u"NETWORK\r\n//b\r\nLD  I0.0\r\nNETWORK\r\n//c\r\n");
  // In the LAD view only the NETWORK lines and comments go to the clipboard.
  pou_->state.viewForm = FormLad;
  EXPECT_FALSE(pou_->CopyNetworksAsText(text, u"\r\n"));
  EXPECT_EQ(text, u"NETWORK\r\n//b\r\nNETWORK\r\n//c\r\n");
  pou_->state.viewForm = FormStl;
  EXPECT_TRUE(pou_->CutNetworksAsText(text, u"\r\n"));
  EXPECT_EQ(text, u"NETWORK\r\n//b\r\nLD  I0.0\r\nNETWORK\r\n//c\r\n");
  EXPECT_EQ(Marks(*pou_), "a");
  // Pasted text comes back in its normalised form; lines before the first NETWORK line make a
  // network of their own.
  Range(0, 1);
  text = u"ld I0.1\r\nLD i0.2\r\nnetwork 7\r\nLD I0.3";
  EXPECT_TRUE(pou_->PasteNetworksFromText(text, u"\r\n"));
  EXPECT_EQ(text, u"NETWORK\r\nld  I0.1\r\nLD  I0.2\r\nNETWORK\r\nLD  I0.3\r\n");
  EXPECT_EQ(pou_->NetworkCount(), 3);
  EXPECT_EQ(pou_->history.networks[0].stlLines.size(), 2u);
}

TEST_F(NetworkCommandsTest, ScriptedSessionUndoneAndRedone) {
  pou_->history.ReplaceNetworks({Marked(u"a"), Marked(u"b")});
  pou_->history.networks[1].lad = varn_test::ParseLad(varn_test::FixtureLibrary(), {"NO(I0.0) OUT(V0.0)"});
  std::vector<std::vector<Network>> stages = {pou_->history.networks};
  auto step = [&](const char* what, bool recorded) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(recorded);
    stages.push_back(pou_->history.networks);
  };
  Cursor(1, 2, 0);
  step("element from text", InsertElementFromText(*pou_, u"LAD_OUT V0.1"));
  Cursor(1, 0, 0);
  step("vertical link", InsertVerticalLine(*pou_));
  Cursor(1, 0, 1);
  step("contact below", InsertElementFromText(*pou_, u"LAD_NC I0.1"));
  pou_->state.selectedCells = {{0, 1, 1}};
  LadCellList cells;
  step("cut the contact", CutCells(*pou_, cells));
  Cursor(1, 0, 2);
  step("paste it a row lower", PasteCells(*pou_, cells));
  step("insert a row", InsertRow(*pou_));
  Range(0, 1);
  step("insert a network below", pou_->InsertNetworkBelow());
  std::u16string text = u"NETWORK\r\n//from text\r\n";
  step("paste text", pou_->PasteNetworksFromText(text, u"\r\n"));
  Range(0, 1);
  step("delete the first network", pou_->DeleteNetworks());
  pou_->state.viewForm = FormLad;
  EXPECT_EQ(FormatLad(pou_->history.networks[2].lad), (std::vector<std::string>{"NO(I0.0)| OUT(V0.0) OUT(V0.1)", "", "", "NC(I0.1)"}));

  const size_t steps = stages.size() - 1;
  ASSERT_EQ(pou_->history.position, int32_t(steps));
  for (size_t i = steps; i-- > 0;) {
    ASSERT_TRUE(pou_->Undo());
    EXPECT_EQ(pou_->history.networks, stages[i]) << "undo to stage " << i;
  }
  EXPECT_FALSE(pou_->Undo());
  for (size_t i = 1; i <= steps; ++i) {
    ASSERT_TRUE(pou_->history.Redo());
    EXPECT_EQ(pou_->history.networks, stages[i]) << "redo to stage " << i;
  }
  EXPECT_FALSE(pou_->history.Redo());
}
