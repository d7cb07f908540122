// Network commands of a block, their text forms, and a scripted editing session that is undone
// and redone as a whole.
#include <gtest/gtest.h>

#include <functional>

#include "EditorTest.h"
#include "LadNotation.h"
#include "editor/BlockEditor.h"
#include "editor/EditorCommands.h"
#include "env/LadMetrics.h"
#include "model/StlText.h"
#include "support/ErrorText.h"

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

// No edit makes a block longer than its table's limit (8 networks for MAIN here, 6 set for the
// subroutines): an edit that would is refused as a whole, naming the block and the limit, and
// records nothing; an edit within the limit goes through. Typed STL holds one network, whatever
// its lines say.
TEST_F(NetworkCommandsTest, NoEditGoesBeyondTheBlocksNetworkLimit) {
  struct Case {
    const char* what;
    bool subroutine;
    size_t networks;  // before the edit, the first two selected
    std::function<bool(Pou&)> command;
    int32_t after;  // the network count afterwards; -1: refused
  };
  const std::vector<Network> two = {Marked(u"x"), Marked(u"y")};
  auto text = [](const char16_t* t) {
    return [t](Pou& p) {
      std::u16string pasted = t;
      return p.PasteNetworksFromText(pasted, u"\r\n");
    };
  };
  const Case cases[] = {
      {"insert up to the limit", false, 7, [](Pou& p) { return p.InsertNetwork(); }, 8},
      {"insert at the limit", false, 8, [](Pou& p) { return p.InsertNetwork(); }, -1},
      {"insert below at the limit", false, 8, [](Pou& p) { return p.InsertNetworkBelow(); }, -1},
      {"paste up to the limit", false, 6, [&two](Pou& p) { return p.PasteNetworks(two); }, 8},
      {"paste one beyond the limit, refused as a whole", false, 7, [&two](Pou& p) { return p.PasteNetworks(two); },
       -1},
      {"paste text up to the limit", false, 6, text(u"NETWORK\r\nLD I0.0\r\nNETWORK\r\n"), 8},
      {"paste text beyond the limit", false, 7, text(u"NETWORK\r\nLD I0.0\r\nNETWORK\r\n"), -1},
      {"a subroutine has its table's limit", true, 5, [&two](Pou& p) { return p.PasteNetworks(two); }, -1},
      {"typed STL with NETWORK lines stays one network", false, 8,
       [this](Pou& p) {
         p.state.viewForm = FormStl;
         for (Network& n : p.history.networks) n.form = FormStl;
         Cursor(0, 0, 0);
         p.state.stlEdit.active = 1;
         return BlockEditor(p, *project_).CommitStlTextEdit({u"LD I0.0", u"NETWORK", u"LD I0.1"});
       },
       8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    project_->programBlocks.SizeItemSbr = 6;
    Pou& pou = c.subroutine ? FindPou(SubroutineNumberBase, project_->programBlocks) : *pou_;
    pou.state = varn_test::BlockState(FormLad, false, c.subroutine ? int32_t(SubroutineNumberBase) : 0);
    pou.history.ReplaceNetworks(std::vector<Network>(c.networks, Marked(u"a")));
    pou.state.selectionFirst = 0;
    pou.state.selectionEnd = 2;
    const std::vector<Network> before = pou.history.networks;
    const std::u16string error = varn_test::ErrorText([&] { EXPECT_EQ(c.command(pou), c.after >= 0); }, u"");
    if (c.after >= 0) {
      EXPECT_EQ(error, u"");
      EXPECT_EQ(pou.NetworkCount(), c.after);
      continue;
    }
    EXPECT_EQ(error, !c.subroutine ? u"Too Many Networks\r\n  MAIN (INT0) holds at most 8 networks; the edit would "
                                     u"give it 9. Nothing was changed."
                                   : u"Too Many Networks\r\n  SBR_0 (SBR0) holds at most 6 networks; the edit would "
                                     u"give it 7. Nothing was changed.");
    EXPECT_EQ(pou.history.networks, before);
    EXPECT_FALSE(pou.history.CanUndo());
  }
  // The message in the other two languages.
  pou_->history.ReplaceNetworks(std::vector<Network>(8));
  const std::pair<int32_t, const char16_t*> languages[] = {
      {LangChinese, u"网络数量超出限制\r\n  MAIN (INT0) 最多容纳 8 个网络，此编辑将使其达到 9 个。未作任何更改。"},
      {LangPortuguese,
       u"Redes em excesso\r\n  MAIN (INT0) comporta no máximo 8 redes; a edição a deixaria com 9. Nada foi alterado."}};
  for (const auto& [language, expected] : languages) {
    SetUiLanguage(language);
    EXPECT_EQ(varn_test::ErrorText([&] { pou_->InsertNetwork(); }), expected);
  }
  SetUiLanguage(LangEnglish);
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

// Pasted networks take the form of the view they land in, each converted where it will stand;
// one that does not convert keeps its form and is listed by the index it gets. One undo step
// takes the whole paste back; networks already in the view's form come in as they were.
TEST_F(NetworkCommandsTest, PastedNetworksTakeTheViewForm) {
  const ManagerFun& library = varn_test::FixtureLibrary();
  auto lad = [&](const char* rung) {
    Network network = Marked(u"l");
    network.lad = varn_test::ParseLad(library, {rung});
    return network;
  };
  auto stl = [](std::vector<StlLine> lines) {
    Network network = Marked(u"s", FormStl);
    network.stlLines = std::move(lines);
    return network;
  };
  const StlLine ld{u"LD", 0, {u"I0.0"}, {}}, out{u"=", 0, {u"V0.0"}, {}};
  struct Case {
    const char* what;
    int32_t view;
    std::vector<Network> pasted;
    std::vector<int32_t> forms;  // of the pasted networks in the block
    std::vector<UnconvertedNetwork> unconverted;
  };
  const Case cases[] = {
      {"LAD into the STL view", FormStl, {lad("NO(I0.0) OUT(V0.0)"), stl({ld, out})}, {FormStl, FormStl}, {}},
      {"STL into the LAD view", FormLad, {stl({ld, out}), lad("NO(I0.0) OUT(V0.0)")}, {FormLad, FormLad}, {}},
      {"a rung without output keeps its form", FormStl, {stl({ld, out}), lad("NO(I0.1)")}, {FormStl, FormLad},
       {{2, u"LAD, No Output Element"}}},
      {"lines without output keep theirs", FormLad, {stl({ld})}, {FormStl}, {{1, u"STL, No Output Element"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    pou_->state.viewForm = c.view;
    Range(1, 2);
    const std::vector<Network> before = pou_->history.networks;
    std::vector<UnconvertedNetwork> unconverted;
    ASSERT_TRUE(pou_->PasteNetworks(c.pasted, &unconverted));
    EXPECT_EQ(unconverted, c.unconverted);
    ASSERT_EQ(pou_->NetworkCount(), int32_t(before.size() + c.pasted.size()));
    for (size_t i = 0; i < c.pasted.size(); ++i) {
      const Network& pasted = pou_->history.networks[1 + i];
      EXPECT_EQ(pasted.form, c.forms[i]) << i;
      EXPECT_EQ(pasted.commentLines, c.pasted[i].commentLines) << i;
      if (pasted.form == c.pasted[i].form) {
        EXPECT_EQ(pasted, c.pasted[i]) << i;
      }
    }
    const Network& converted = pou_->history.networks[1];
    if (c.view == FormStl && c.forms[0] == FormStl) {
      EXPECT_EQ(converted.stlLines, (std::vector<StlLine>{ld, out}));
    } else if (c.view == FormLad && c.forms[0] == FormLad) {
      EXPECT_EQ(FormatLad(converted.lad), (std::vector<std::string>{"NO(I0.0) OUT(V0.0)"}));
    }
    EXPECT_TRUE(pou_->Undo());
    EXPECT_EQ(pou_->history.networks, before);
  }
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
  // In the LAD view a network held in STL form (one that did not convert) keeps its lines.
  pou_->state.viewForm = FormLad;
  EXPECT_FALSE(pou_->CopyNetworksAsText(text, u"\r\n"));
  EXPECT_EQ(text, u"NETWORK\r\n//b\r\nLD  I0.0\r\nNETWORK\r\n//c\r\n");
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

// In the LAD view the text holds each network as the LAD -> STL conversion writes it; a network
// that does not convert is left out and listed, and Cut takes out only what the text holds, in
// one undo step. The text pasted in the LAD view gives the same diagrams back.
TEST_F(NetworkCommandsTest, TextCommandsInTheLadView) {
  const ManagerFun& library = varn_test::FixtureLibrary();
  std::vector<Network> networks = {Marked(u"a"), Marked(u"b"), Marked(u"c"), Marked(u"d")};
  networks[1].lad = varn_test::ParseLad(library, {"NO(I0.0) OUT(V0.0)"});
  networks[2].lad = varn_test::ParseLad(library, {"NO(I0.1)"});
  networks[3].lad = varn_test::ParseLad(library, {"NC(I0.2) OUT(V0.2)"});
  pou_->history.ReplaceNetworks(networks);
  Range(1, 4);
  std::u16string text;
  std::vector<UnconvertedNetwork> withoutStl;
  EXPECT_FALSE(pou_->CopyNetworksAsText(text, u"\r\n", &withoutStl));
  const std::u16string copied = u"NETWORK\r\n//b\r\nLD  I0.0\r\n=  V0.0\r\nNETWORK\r\n//d\r\nLDN  I0.2\r\n=  V0.2\r\n";
  EXPECT_EQ(text, copied);
  ASSERT_EQ(withoutStl.size(), 1u);
  EXPECT_EQ(withoutStl[0].index, 2);
  EXPECT_FALSE(withoutStl[0].error.empty());
  EXPECT_EQ(pou_->history.networks, networks);

  withoutStl.clear();
  EXPECT_TRUE(pou_->CutNetworksAsText(text, u"\r\n", &withoutStl));
  EXPECT_EQ(text, copied);
  // The network left is named by the index it has after the cut.
  ASSERT_EQ(withoutStl.size(), 1u);
  EXPECT_EQ(withoutStl[0].index, 1);
  EXPECT_EQ(Marks(*pou_), "ac");
  EXPECT_EQ(pou_->history.networks[1], networks[2]);
  EXPECT_TRUE(pou_->Undo());
  EXPECT_EQ(pou_->history.networks, networks);

  // Pasted back before network 0: the same diagrams.
  Range(0, 1);
  EXPECT_TRUE(pou_->PasteNetworksFromText(text, u"\r\n"));
  EXPECT_EQ(text, copied);
  EXPECT_EQ(Marks(*pou_), "bdabcd");
  for (size_t i : {0u, 1u}) {
    EXPECT_EQ(pou_->history.networks[i].form, FormLad);
    EXPECT_EQ(FormatLad(pou_->history.networks[i].lad), FormatLad(networks[i * 2 + 1].lad)) << i;
  }
  // A range of which no network converts puts nothing in the text and cuts nothing.
  Range(4, 5);
  EXPECT_FALSE(pou_->CutNetworksAsText(text, u"\r\n", &withoutStl));
  EXPECT_EQ(text, u"");
  EXPECT_EQ(pou_->NetworkCount(), 6);
}

// Text Mode Copy and Cut write every network's operands in the addressing form the block is shown
// in, whatever form the network is held in and whichever form its operands were written in (an
// address given a symbol since, a symbol kept while addresses are shown); the text pasted back
// reads the same.
TEST_F(NetworkCommandsTest, TextCommandsWriteTheAddressingFormShown) {
  struct Case {
    const char* what;
    int32_t view;
    bool symbolic;
    int32_t form;  // the network is held in
    std::u16string held, written;
  };
  const Case cases[] = {
      {"STL held with the address, LAD view with symbols", FormLad, true, FormStl, u"V0.0", u"Motor"},
      {"STL held with the address, STL view with symbols", FormStl, true, FormStl, u"V0.0", u"Motor"},
      {"LAD held with the address, LAD view with symbols", FormLad, true, FormLad, u"V0.0", u"Motor"},
      {"STL held with the symbol, LAD view with addresses", FormLad, false, FormStl, u"Motor", u"V0.0"},
      {"STL held with the symbol, STL view with addresses", FormStl, false, FormStl, u"Motor", u"V0.0"},
      {"STL held with the symbol, LAD view with symbols", FormLad, true, FormStl, u"Motor", u"Motor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    project_->symbolTables.SetRowName(0, 0, u"Motor");
    project_->symbolTables.SetRowAddress(0, 0, u"V0.0");
    pou_->state = varn_test::BlockState(c.view, c.symbolic);
    Network network = Marked(u"m", c.form);
    if (c.form == FormStl)
      network.stlLines = {{u"LD", 0, {u"I0.0"}, {}}, {u"=", 0, {c.held}, {}}};
    else
      network.lad = varn_test::ParseLad(varn_test::FixtureLibrary(), {"NO(I0.0) OUT(" + varn_test::N(c.held) + ")"});
    pou_->history.ReplaceNetworks({Marked(u"a", c.view), network});
    Range(1, 2);
    const std::u16string copied = u"NETWORK\r\n//m\r\nLD  I0.0\r\n=  " + c.written + u"\r\n";
    std::u16string text;
    EXPECT_FALSE(pou_->CopyNetworksAsText(text, u"\r\n"));
    EXPECT_EQ(text, copied);
    EXPECT_TRUE(pou_->CutNetworksAsText(text, u"\r\n"));
    EXPECT_EQ(text, copied);
    Range(0, 1);
    EXPECT_TRUE(pou_->PasteNetworksFromText(text, u"\r\n"));
    EXPECT_EQ(text, copied);
  }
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
