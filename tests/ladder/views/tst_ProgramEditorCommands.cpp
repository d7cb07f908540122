// The program editor's commands on a view: each command's enable rule, undo and redo, the
// private clipboard records byte for byte and their paste rules, refused records, cut that keeps
// what the clipboard did not take, text mode, editors open under the clipboard commands, tools,
// zoom, new and deleted blocks, the FX element commands and the popup menus.
#include <QClipboard>
#include <QMenu>

#include "ProgramEditorTestSupport.h"
#include "TableTestSupport.h"
#include "editor/BlockEditor.h"
#include "platform/text/Text.h"
#include "project/ProjectStream.h"
#include "support/ModalScript.h"
#include "views/EditorClipboard.h"

using namespace Tovra;
using varn_test::EditorWorld;
using varn_test::Enabled;
using varn_test::kMain;
using varn_test::kSbr0;
using varn_test::Run;
using varn_test::Ticked;

namespace {

using varn_test::kThree;
using View = varn_test::EditorView;

std::vector<uint8_t> Le32(uint32_t value) {
  return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

// One stream record: the key, a NUL, the value's length, the value.
std::vector<uint8_t> Record(const std::string& key, const std::vector<uint8_t>& value) {
  std::vector<uint8_t> out(key.begin(), key.end());
  out.push_back(0);
  const std::vector<uint8_t> length = Le32(uint32_t(value.size()));
  out.insert(out.end(), length.begin(), length.end());
  out.insert(out.end(), value.begin(), value.end());
  return out;
}

// The private clipboard block as another program sees it: the byte count, then the record.
std::vector<uint8_t> Block(const std::vector<uint8_t>& record) {
  std::vector<uint8_t> out = Le32(uint32_t(record.size()));
  out.insert(out.end(), record.begin(), record.end());
  return out;
}

void PutRaw(EditorWorld& w, const std::vector<uint8_t>& record) {
  w.clipboard.DataFormat = PrivateClipboardFormat();
  w.clipboard.Data = Block(record);
  w.clipboard.HasText = false;
}

}  // namespace

class TestProgramEditorCommands : public QObject {
  Q_OBJECT

 private slots:
  void EnableRules() {
    EditorWorld w;
    w.SetNetworks(kThree);
    w.SetNetworks({{"NO(I0.0)"}}, kSbr0);
    struct Case {
      int number;
      std::function<void(View&)> setup;
      bool offline, online, commandRun;
    };
    auto none = [](View&) {};
    auto range = [](View& v) { v.Select(0, 2); };
    auto cell = [](View& v) { v.SelectCell(1, 1, 0); };
    auto edited = [](View& v) { v.view.Block()->InsertNetwork(); };
    auto undone = [](View& v) {
      v.view.Block()->InsertNetwork();
      v.view.Block()->Undo();
    };
    const Case cases[] = {
        {CmdUndo, none, false, false, false},       {CmdUndo, edited, true, false, false},
        {CmdRedo, edited, false, false, false},     {CmdRedo, undone, true, false, false},
        {CmdCut, none, true, false, false},         {CmdCopy, range, true, false, false},
        {CmdPaste, none, true, false, false},       {CmdCutText, none, true, false, false},
        {CmdCopyText, none, true, false, false},    {CmdPasteText, none, true, false, false},
        {CmdSelectAll, none, true, false, false},   {CmdFindReplace, none, true, true, false},
        {CmdErase, none, false, false, false},      {CmdErase, cell, true, false, false},
        {CmdToolSelect, none, true, false, false},  {CmdToolBox, none, true, false, false},
        {CmdDeleteLadRow, none, false, false, false}, {CmdDeleteLadRow, cell, true, false, false},
        {CmdInsertLadRow, cell, true, false, false}, {CmdDeleteLadColumn, cell, true, false, false},
        {CmdInsertLadColumn, cell, true, false, false}, {CmdDeleteNetwork, none, true, false, false},
        {CmdInsertNetwork, none, true, false, false}, {CmdInsertNetworkBelow, none, true, false, false},
        {CmdZoom75, none, true, true, false},       {CmdZoom200, none, true, true, false},
        {CmdFxNormalOpen, none, true, false, false}, {CmdFxInvert, none, true, false, false},
        {CmdInsertInterrupt, none, true, false, false}, {CmdInsertSubroutine, none, true, false, false},
        {CmdDeleteInterrupt, none, true, false, false}, {CmdDeleteSubroutine, none, false, false, false},
    };
    for (const Case& c : cases) {
      w.project = &varn_test::PushNewProject();
      w.SetViewForm(FormLad);
      w.SetNetworks(kThree);
      View v;
      c.setup(v);
      const QByteArray what = QByteArray::number(c.number);
      EditorWorld::SetLinkState(0);
      QVERIFY2(Enabled(v.view, c.number) == c.offline, what);
      EditorWorld::SetLinkState(3);
      QVERIFY2(Enabled(v.view, c.number) == c.online, what);
      EditorWorld::SetLinkState(2);
      QVERIFY2(Enabled(v.view, c.number) == c.commandRun, what);
      EditorWorld::SetLinkState(0);
      // A hidden view offers nothing.
      v.view.hide();
      QVERIFY2(!Enabled(v.view, c.number), what);
    }
    // The subroutine's view may delete its block; a full interrupt table offers no new one.
    w.project = &varn_test::PushNewProject();
    w.SetViewForm(FormLad);
    View sbr(kSbr0);
    QVERIFY(Enabled(sbr.view, CmdDeleteSubroutine));
    QVERIFY(!Enabled(sbr.view, CmdDeleteInterrupt));
    while (w.project->programBlocks.InsertInterrupt() != NoTable) {
    }
    QVERIFY(!Enabled(sbr.view, CmdInsertInterrupt));
    // Commands of other windows are not the view's.
    CommandUi ui;
    QVERIFY(!sbr.view.UpdateCommand(CommandIdOf(20346), ui));
    QVERIFY(!sbr.view.UpdateCommand(CommandIdOf(20101), ui));
  }

  void UndoAndRedo() {
    EditorWorld w;
    w.SetNetworks(kThree);
    View v;
    v.Select(1, 2);
    Run(v.view, CmdDeleteNetwork);
    QCOMPARE(w.Networks().size(), 2);
    QCOMPARE(w.EventCount(kEventBlockEdited), 1);
    Run(v.view, CmdUndo);
    QCOMPARE(w.Networks().size(), 3);
    QCOMPARE(w.Networks()[1], QStringLiteral("NO(I0.1) NC(I0.2) OUT(V0.1) / NO(I0.3)"));
    QCOMPARE(w.EventCount(kEventBlockEdited), 2);
    Run(v.view, CmdRedo);
    QCOMPARE(w.Networks().size(), 2);
    QCOMPARE(w.EventCount(kEventBlockEdited), 3);
    QVERIFY(!Enabled(v.view, CmdRedo));
  }

  // Whole networks travel as one record "clipboard_editmix" holding one "#1" record per network
  // with the network as the project file stores it.
  void CopiedNetworksAreOneRecord() {
    EditorWorld w;
    w.SetNetworks(kThree);
    w.SetNetworks({{"NO(I2.0)"}, {"NO(I2.1)"}}, kSbr0);
    View v;
    v.Select(0, 2);
    Run(v.view, CmdCopy);
    std::vector<uint8_t> value;
    for (int i = 0; i < 2; ++i) {
      StreamBytes network;
      SaveNetwork(w.Block().history.networks[size_t(i)], network);
      const std::vector<uint8_t> item = Record("#1", network);
      value.insert(value.end(), item.begin(), item.end());
    }
    QCOMPARE(w.clipboard.DataFormat, PrivateClipboardFormat());
    QVERIFY(w.clipboard.Data == Block(Record("clipboard_editmix", value)));
    // Copying leaves the block as it was and does not mark the project modified.
    QCOMPARE(w.Networks().size(), 3);
    QCOMPARE(w.EventCount(kEventBlockEdited), 0);
    QVERIFY(!w.Block().history.CanUndo());

    // Pasted over a range of another block, before the range; at a cell cursor, before its network.
    View sbr(kSbr0);
    sbr.Select(1, 2);
    Run(sbr.view, CmdPaste);
    QCOMPARE(w.Networks(kSbr0), (QStringList{"NO(I2.0)", "NO(I0.0) OUT(V0.0)",
                                             "NO(I0.1) NC(I0.2) OUT(V0.1) / NO(I0.3)", "NO(I2.1)"}));
    QCOMPARE(w.EventCount(kEventBlockEdited), 1);
    sbr.Select(0, 0, 0, 0);
    Run(sbr.view, CmdPaste);
    QCOMPARE(w.Networks(kSbr0).size(), 6);
    QCOMPARE(w.Networks(kSbr0)[0], QStringLiteral("NO(I0.0) OUT(V0.0)"));
    QCOMPARE(w.EventCount(kEventBlockEdited), 2);

    // Pasted into a block shown as STL, each network is converted to STL; one that does not
    // convert keeps its diagram, and the box names it by its number in the block. One undo step.
    w.SetNetworks({{"NO(I0.0) OUT(V0.0)"}, {"NO(I0.1)"}});
    v.Select(0, 2);
    Run(v.view, CmdCopy);
    w.Block(kSbr0).state.viewForm = FormStl;
    sbr.Select(1, 2);
    {
      varn_test::ModalScript script({IdOk});
      Run(sbr.view, CmdPaste);
      QCOMPARE(script.boxes.size(), size_t(1));
      QCOMPARE(script.boxes[0].text, QStringLiteral("These networks could not be converted to STL and were pasted as "
                                                    "LAD:\n  NETWORK 2: LAD, No Output Element"));
    }
    const Pou& stlBlock = w.Block(kSbr0);
    QCOMPARE(stlBlock.NetworkCount(), 8);
    QCOMPARE(stlBlock.history.networks[1].form, FormStl);
    QCOMPARE(stlBlock.history.networks[1].stlLines.size(), size_t(2));
    QCOMPARE(stlBlock.history.networks[2].form, FormLad);
    QCOMPARE(w.EventCount(kEventBlockEdited), 3);
    Run(sbr.view, CmdUndo);
    QCOMPARE(w.Networks(kSbr0).size(), 6);
  }

  // Cells travel as "clipboard_ladunit", placed relative to the cursor; they are not pasted over
  // a range of networks.
  void CopiedCellsArePlacedAtTheCursor() {
    EditorWorld w;
    w.SetNetworks(kThree);
    View v;
    v.SelectCell(1, 1, 0);
    Run(v.view, CmdCopy);
    LadElement contact = w.Block().history.networks[1].lad.elements[0];
    for (const LadElement& e : w.Block().history.networks[1].lad.elements)
      if (e.column == 1 && e.row == 0 && e.isCell) contact = e;
    contact.column = 0;
    contact.row = 0;
    StreamBytes element;
    SaveLadElement(contact, element);
    QVERIFY(w.clipboard.Data == Block(Record("clipboard_ladunit", Record("#1", element))));
    QCOMPARE(w.EventCount(kEventBlockEdited), 0);

    v.Select(0, 2);
    Run(v.view, CmdPaste);
    QCOMPARE(w.Networks(), (QStringList{"NO(I0.0) OUT(V0.0)", "NO(I0.1) NC(I0.2) OUT(V0.1) / NO(I0.3)",
                                        "NC(I1.0) OUT(V1.0)"}));
    QCOMPARE(w.EventCount(kEventBlockEdited), 0);
    v.Select(2, 2, 0, 1);
    Run(v.view, CmdPaste);
    QCOMPARE(w.Networks()[2], QStringLiteral("NC(I1.0) OUT(V1.0) / NC(I0.2)"));
    QCOMPARE(w.EventCount(kEventBlockEdited), 1);
  }

  // What is cut leaves the block only once the clipboard holds it.
  void CutKeepsWhatTheClipboardRefused() {
    EditorWorld w;
    w.SetNetworks(kThree);
    View v;
    w.clipboard.FailPut = true;
    v.Select(0, 1);
    Run(v.view, CmdCut);
    v.SelectCell(1, 1, 0);
    Run(v.view, CmdCut);
    v.Select(2, 3);
    Run(v.view, CmdCutText);
    QCOMPARE(w.Networks().size(), 3);
    QCOMPARE(w.Networks()[1], QStringLiteral("NO(I0.1) NC(I0.2) OUT(V0.1) / NO(I0.3)"));
    QCOMPARE(w.EventCount(kEventBlockEdited), 0);
    w.clipboard.FailPut = false;
    v.Select(0, 1);
    Run(v.view, CmdCut);
    QCOMPARE(w.Networks().size(), 2);
    QCOMPARE(w.EventCount(kEventBlockEdited), 1);
    v.SelectCell(0, 1, 0);
    Run(v.view, CmdCut);
    QCOMPARE(w.Networks()[0], QStringLiteral("NO(I0.1) . OUT(V0.1) / NO(I0.3)"));
    QCOMPARE(w.EventCount(kEventBlockEdited), 2);
    QCOMPARE(ReadEditorClipboard().kind, ClipboardPayload::Kind::Cells);
  }

  // Were the converter to have no form for a character (as it had none for U+E78D), Copy and Cut
  // of networks and of cells would name the text that holds it where it lies in the block (the
  // networks counted in the block, the cells at their own column and row), and leave the block
  // and the clipboard as they were.
  void CopyNamesATextItCannotWrite() {
    EditorWorld w;
    w.SetNetworks(kThree);
    for (LadElement& e : w.Block().history.networks[1].lad.elements)
      if (e.column == 1 && e.row == 0 && e.isCell) e.comment = {u"Valve", u"\uE78D"};
    const std::vector<Network> before = w.Block().history.networks;
    const plat::WithoutOwnFormForTest without(u'\uE78D');
    const QString where = "block \"MAIN (INT0)\", network 1, element at column 2, row 1, comment: the comment \"Valve\" holds "
                          "the character U+E78D, which the text converter cannot write";
    struct Case {
      const char* what;
      int number;
      std::function<void(View&)> select;
      QString refusal;
    };
    const Case cases[] = {
        {"networks copied", CmdCopy, [](View& v) { v.Select(1, 3); }, "Text Cannot Be Written\n  Nothing was copied\n  " + where},
        {"networks cut", CmdCut, [](View& v) { v.Select(0, 2); }, "Text Cannot Be Written\n  Nothing was cut\n  " + where},
        {"cells copied", CmdCopy, [](View& v) { v.SelectCell(1, 1, 0); }, "Text Cannot Be Written\n  Nothing was copied\n  " + where},
        {"cells cut", CmdCut, [](View& v) { v.SelectCell(1, 1, 0); }, "Text Cannot Be Written\n  Nothing was cut\n  " + where},
    };
    View v;
    for (const Case& c : cases) {
      SetClipboardText(u"kept");
      c.select(v);
      varn_test::ModalScript script;
      Run(v.view, c.number);
      QVERIFY2(script.boxes.size() == 1u, c.what);
      QCOMPARE(script.boxes[0].text, c.refusal);
      QVERIFY2(w.Block().history.networks == before, c.what);
      QCOMPARE(w.EventCount(kEventBlockEdited), 0);
      std::u16string text;
      QVERIFY(GetClipboardText(text));
      QCOMPARE(text, std::u16string(u"kept"));
    }
  }

  // A record that does not read whole, or holds what no network holds, is refused with the
  // paste error and changes nothing; a clipboard that holds something else pastes nothing.
  void BadRecordsAreRefused() {
    EditorWorld w;
    w.SetNetworks(kThree);
    const QStringList before = w.Networks();
    const std::vector<uint8_t> good = MakeNetworksPayload({w.Block().history.networks[0]});
    std::vector<uint8_t> cutShort(good.begin(), good.end() - 3);
    std::vector<uint8_t> shortValue = cutShort;
    const std::vector<uint8_t> length = Le32(uint32_t(shortValue.size() - 22));
    std::copy(length.begin(), length.end(), shortValue.begin() + 18);
    LadElement kind9;
    kind9.kind = 9;
    kind9.isCell = 1;
    LadElement looseContact;
    looseContact.kind = LadKindContact;
    looseContact.isCell = 0;
    LadElement far;
    far.kind = LadKindContact;
    far.isCell = 1;
    far.column = LadMaxCoordinate;
    Network form3 = w.Block().history.networks[0];
    form3.form = 3;
    struct Case {
      const char* what;
      std::vector<uint8_t> record;
      bool error;
    };
    std::vector<uint8_t> two = good;
    two.insert(two.end(), good.begin(), good.end());
    // 9 zero bytes before the network: a record of no name and no value, and 4 bytes that no
    // record holds.
    std::vector<uint8_t> zerosThenNetwork(9, 0);
    zerosThenNetwork.insert(zerosThenNetwork.end(), good.begin() + 22, good.end());
    const Case cases[] = {
        {"a value cut short", shortValue, true},
        {"a record longer than the block", cutShort, true},
        {"an element kind outside 1 to 7", MakeCellsPayload({kind9}), true},
        {"a contact that is not a cell", MakeCellsPayload({looseContact}), true},
        {"a cell beyond the network's limits at the cursor", MakeCellsPayload({far}), true},
        {"a network form outside 1 and 2", MakeNetworksPayload({form3}), true},
        {"9 zero bytes before a network", Record("clipboard_editmix", zerosThenNetwork), true},
        {"two records", two, false},
        {"another key", Record("clipboard_other", {}), false},
        {"nothing", {}, false},
    };
    View v;
    for (const Case& c : cases) {
      PutRaw(w, c.record);
      v.Select(1, 1, 1, 0);
      varn_test::ModalScript script;
      Run(v.view, CmdPaste);
      QVERIFY2(w.Networks() == before, c.what);
      QCOMPARE(w.EventCount(kEventBlockEdited), 0);
      QVERIFY2(script.boxes.size() == (c.error ? 1u : 0u), c.what);
      if (c.error) QCOMPARE(script.boxes[0].text, QStringLiteral("Parse Stream Error"));
    }
  }

  // Networks as STL program text: copied, pasted (also with the LF line ends of other programs
  // here) and cut.
  void TextMode() {
    EditorWorld w;
    w.SetViewForm(FormStl);
    std::vector<Network> networks(3);
    const char16_t* inputs[] = {u"I0.0", u"I0.1", u"I1.0"};
    for (size_t i = 0; i < networks.size(); ++i) {
      networks[i].form = FormStl;
      networks[i].stlLines = {{u"LD", 0, {inputs[i]}, {}}, {u"=", 0, {u"V0.0"}, {}}};
    }
    w.Block().history.ReplaceNetworks(networks);
    View v;
    v.Select(0, 1);
    Run(v.view, CmdCopyText);
    std::u16string copied;
    QVERIFY(GetClipboardText(copied));
    QVERIFY(copied.find(u"I0.0") != std::u16string::npos);
    QVERIFY(copied.find(u"\r\n") != std::u16string::npos);
    QCOMPARE(w.EventCount(kEventBlockEdited), 0);
    const std::u16string first = copied;
    std::u16string lf;
    for (char16_t c : first)
      if (c != u'\r') lf += c;
    SetClipboardText(lf);
    v.Select(2, 3);
    Run(v.view, CmdPasteText);
    QCOMPARE(w.Block().NetworkCount(), 4);
    QCOMPARE(w.EventCount(kEventBlockEdited), 1);
    QVERIFY(w.Block().history.networks[2] == networks[0]);
    v.Select(3, 4);
    Run(v.view, CmdCutText);
    QCOMPARE(w.Block().NetworkCount(), 3);
    QCOMPARE(w.EventCount(kEventBlockEdited), 2);
    QVERIFY(GetClipboardText(copied));
    QVERIFY(copied.find(u"I1.0") != std::u16string::npos);
  }

  // In the LAD view the text holds each network's STL, as the conversion writes it: Paste (Text
  // Mode) brings the same networks back in either view. A network without an STL form is named
  // and stays: Copy leaves it out, Cut takes out only what reached the clipboard.
  void TextModeInTheLadView() {
    EditorWorld w;
    w.SetNetworks({{"NO(I0.0) OUT(V0.0)"}, {"NO(I0.1)"}, {"NC(I1.0) OUT(V1.0)"}});
    View v;
    v.Select(0, 3);
    for (int command : {CmdCopyText, CmdCutText}) {
      varn_test::ModalScript script({IdOk});
      Run(v.view, command);
      QCOMPARE(script.boxes.size(), size_t(1));
      const QString text = script.boxes[0].text;
      QVERIFY2(text.startsWith(command == CmdCutText ? "These networks have no STL form and were not cut:"
                                                     : "These networks have no STL form and were not copied:"),
               qPrintable(text));
      // Cut names the network that stayed by its number after the cut.
      QVERIFY2(text.contains(command == CmdCutText ? "NETWORK 0: LAD" : "NETWORK 1: LAD"), qPrintable(text));
      std::u16string copied;
      QVERIFY(GetClipboardText(copied));
      QCOMPARE(QString::fromStdU16String(copied),
               QStringLiteral("NETWORK\r\nLD  I0.0\r\n=  V0.0\r\nNETWORK\r\nLDN  I1.0\r\n=  V1.0\r\n"));
    }
    QCOMPARE(w.Networks(), QStringList{"NO(I0.1)"});
    QCOMPARE(w.EventCount(kEventBlockEdited), 1);
    // Pasted back in the LAD view, and in the STL view of another block.
    v.Select(0, 1);
    Run(v.view, CmdPasteText);
    QCOMPARE(w.Networks(), (QStringList{"NO(I0.0) OUT(V0.0)", "NC(I1.0) OUT(V1.0)", "NO(I0.1)"}));
    Pou& sbr = w.Block(kSbr0);
    sbr.state.viewForm = FormStl;
    View stl(kSbr0);
    stl.Select(0, 1);
    Run(stl.view, CmdPasteText);
    QCOMPARE(sbr.NetworkCount(), 5);
    std::u16string back;
    stl.Select(0, 2);
    Run(stl.view, CmdCopyText);
    QVERIFY(GetClipboardText(back));
    QCOMPARE(QString::fromStdU16String(back),
             QStringLiteral("NETWORK\r\nLD  I0.0\r\n=  V0.0\r\nNETWORK\r\nLDN  I1.0\r\n=  V1.0\r\n"));
    // Undo gives the cut networks back.
    Run(v.view, CmdUndo);
    Run(v.view, CmdUndo);
    QCOMPARE(w.Networks(), (QStringList{"NO(I0.0) OUT(V0.0)", "NO(I0.1)", "NC(I1.0) OUT(V1.0)"}));
  }

  // With an editor open the clipboard commands work on its text and leave the block alone.
  void ClipboardCommandsActOnAnOpenEditor() {
    EditorWorld w;
    w.SetNetworks(kThree);
    View v;
    v.SelectCell(0, 0, 0);
    CInplaceEdit& edit = v.view.OperandEdit();
    edit.Show(QPoint(), QRect(40, 40, 100, 20), u"I0.7", FormLad);
    edit.selectAll();
    Run(v.view, CmdCopy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("I0.7"));
    Run(v.view, CmdCut);
    QCOMPARE(edit.text(), QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("V1.1"));
    Run(v.view, CmdPaste);
    QCOMPARE(edit.text(), QStringLiteral("V1.1"));
    QVERIFY(edit.isVisible());
    QCOMPARE(w.clipboard.Data.size(), 0u);
    QCOMPARE(w.Networks()[0], QStringLiteral("NO(I0.0) OUT(V0.0)"));
    QCOMPARE(w.EventCount(kEventBlockEdited), 0);
  }

  void ToolsAndTheirCursors() {
    EditorWorld w;
    w.SetNetworks(kThree);
    View v;
    QVERIFY(Ticked(v.view, CmdToolSelect));
    const int tools[] = {CmdToolVertLine, CmdToolHorzLine, CmdToolContact, CmdToolCoil, CmdToolBox};
    for (int i = 0; i < 5; ++i) {
      Run(v.view, tools[i]);
      QCOMPARE(v.view.Tool(), i + 1);
      QVERIFY(Ticked(v.view, tools[i]));
      QVERIFY(!Ticked(v.view, CmdToolSelect));
      QCOMPARE(v.view.viewport()->cursor().pixmap().toImage(), v.view.ToolCursor(i + 1).pixmap().toImage());
    }
    Run(v.view, CmdToolSelect);
    QCOMPARE(v.view.Tool(), 0);
    QCOMPARE(v.view.viewport()->cursor().shape(), Qt::ArrowCursor);
    // Online the tool keeps its mode but shows no tool cursor.
    Run(v.view, CmdToolVertLine);
    EditorWorld::SetLinkState(3);
    v.view.UpdateCursorShape();
    QCOMPARE(v.view.viewport()->cursor().shape(), Qt::ArrowCursor);
    Run(v.view, CmdToolSelect);
    QCOMPARE(v.view.Tool(), int(ToolVertLine));
  }

  // The zoom is shared: the STL view changes only the metrics; a LAD view of another block has
  // them at its next paint.
  void ZoomFromTheStlView() {
    EditorWorld w;
    w.SetNetworks(kThree);
    w.SetNetworks({{"NO(I2.0)"}}, kSbr0);
    w.Block().state.viewForm = FormStl;
    View stl;
    View lad(kSbr0);
    const QRect extent = stl.view.GetDocumentExtent();
    Run(stl.view, CmdZoom175);
    QCOMPARE(GetLadMetrics().Zoom, 175);
    QCOMPARE(GetEnvironment().PlcConfig.ViewZoom, 175);
    QCOMPARE(stl.view.GetDocumentExtent(), extent);
    QCOMPARE(lad.view.GetDocumentExtent().height(), 17 + 34 + 2 * GetLadMetrics().CellHeight -
                                                         GetLadMetrics().CellHeightTwoThirds);
    for (int other : {CmdZoom75, CmdZoom100, CmdZoom125, CmdZoom150, CmdZoom200}) QVERIFY(!Ticked(lad.view, other));
    QVERIFY(Ticked(lad.view, CmdZoom175));
  }

  void NewAndDeletedBlocks() {
    EditorWorld w;
    View v;
    Run(v.view, CmdInsertSubroutine);
    const uint32_t added = kSbr0 + 1;
    QVERIFY(w.project->programBlocks.subroutineTable.current.contains(added));
    QCOMPARE(w.events.Events().back().Event, kEventBlockInserted);
    QCOMPARE(w.events.Events().back().Datum, GuiDatum(added));
    Run(v.view, CmdInsertInterrupt);
    QCOMPARE(w.events.Events().back().Event, kEventBlockInserted);
    View sbr(added);
    {
      varn_test::ModalScript no({IdNo});
      Run(sbr.view, CmdDeleteSubroutine);
      QCOMPARE(no.boxes.size(), 1u);
    }
    QVERIFY(w.project->programBlocks.subroutineTable.current.contains(added));
    {
      varn_test::ModalScript yes({IdYes});
      Run(sbr.view, CmdDeleteSubroutine);
    }
    QVERIFY(!w.project->programBlocks.subroutineTable.current.contains(added));
    QCOMPARE(w.events.Events().back().Event, kEventBlockDeleted);
    QCOMPARE(w.events.Events().back().Datum, GuiDatum(kSbr0));
  }

  // The FX element commands act as the keys of the LAD view: the contacts and the coil open the
  // input dialog with the library's text, the lines are drawn at the cursor.
  void FxElementCommands() {
    EditorWorld w;
    w.SetNetworks(kThree);
    ManagerFun& library = w.project->managerFun;
    library.LadFxNameLd = u"LAD_NO";
    library.LadFxNameLdi = u"LAD_NC";
    library.LadFxNameLdp = u"LAD_P";
    library.LadFxNameLdf = u"LAD_N";
    library.LadFxNameCoil = u"LAD_OUT";
    library.LadFxNameInv = u"LAD_NOT";
    View v;
    const std::pair<int, std::u16string> texts[] = {{CmdFxNormalOpen, u"LAD_NO"}, {CmdFxNormalClose, u"LAD_NC"},
                                                    {CmdFxRising, u"LAD_P"},      {CmdFxFalling, u"LAD_N"},
                                                    {CmdFxCoil, u"LAD_OUT"},      {CmdFxBlock, u""}};
    for (const auto& [number, text] : texts) {
      Run(v.view, number);
      QCOMPARE(w.events.Events().back().Event, kEventOpenInputDialog);
      QVERIFY(w.events.Events().back().Text == text);
    }
    v.Select(2, 2, 2, 0);
    Run(v.view, CmdFxHorzLine);
    QCOMPARE(w.Networks()[2], QStringLiteral("NC(I1.0) OUT(V1.0) -"));
    v.Select(2, 2, 0, 0);
    Run(v.view, CmdFxVertLine);
    QCOMPARE(w.Networks()[2], QStringLiteral("NC(I1.0)| OUT(V1.0) -"));
    v.Select(0, 0, 2, 1);
    Run(v.view, CmdFxInvert);
    QCOMPARE(w.Networks()[0], QStringLiteral("NO(I0.0) OUT(V0.0) / . . NOT"));
    QCOMPARE(w.EventCount(kEventBlockEdited), 3);
    // In the STL view none of them acts.
    w.Block().state.viewForm = FormStl;
    w.events.Clear();
    Run(v.view, CmdFxNormalOpen);
    Run(v.view, CmdFxHorzLine);
    QVERIFY(w.events.Events().empty());
  }

  // The popup menus carry the view's commands, the placing tools included, with their rules.
  void PopupMenusReachTheView() {
    EditorWorld w;
    w.SetNetworks(kThree);
    View v;
    QMenu* lad = v.view.LadPopup();
    QAction* vertTool = varn_test::MenuAction(*lad, CmdToolVertLine);
    QVERIFY(vertTool);
    varn_test::RefreshMenu(*lad);
    QVERIFY(vertTool->isEnabled());
    vertTool->trigger();
    QCOMPARE(v.view.Tool(), int(ToolVertLine));
    varn_test::RefreshMenu(*lad);
    QVERIFY(vertTool->isChecked());
    // In the FX submenu "Vert Line" draws a vertical link.
    QAction* fxVert = varn_test::MenuAction(*lad, CmdFxVertLine);
    QCOMPARE(fxVert->text(), QStringLiteral("Vert Line"));
    QVERIFY(varn_test::MenuAction(*v.view.StlPopup(), CmdCutText));
    QVERIFY(!varn_test::MenuAction(*v.view.StlPopup(), CmdToolBox));
    EditorWorld::SetLinkState(3);
    varn_test::RefreshMenu(*lad);
    QVERIFY(!vertTool->isEnabled());
    QVERIFY(varn_test::MenuAction(*lad, CmdFindReplace)->isEnabled());
  }

  void SelectAllAndFind() {
    EditorWorld w;
    w.SetNetworks(kThree);
    View v;
    Run(v.view, CmdSelectAll);
    QCOMPARE(w.Block().state.selectionFirst, 0);
    QCOMPARE(w.Block().state.selectionEnd, 3);
    Run(v.view, CmdFindReplace);
    QCOMPARE(w.events.Events().back().Event, kEventOpenFindDialog);
    QCOMPARE(w.EventCount(kEventBlockEdited), 0);
  }
};

QTEST_MAIN(TestProgramEditorCommands)
#include "tst_ProgramEditorCommands.moc"
