// The local-variable grid of the program editor over a project of the fixture type: the block it
// shows, cells and colours, edit kinds by link state and column, edits, row and block commands
// with the model change and the event each sends, and a block that is gone.
#include "GridTestView.h"
#include "TableTestSupport.h"
#include "editor/GdiTables.h"
#include "model/LocalVariables.h"
#include "model/Pou.h"
#include "model/Project.h"
#include "support/ModalScript.h"
#include "views/LocalVariableViews.h"

using namespace Tovra;
using varn_test::Black;
using varn_test::Green;
using varn_test::Red;
using varn_test::TableWorld;

namespace {

constexpr uint32_t kSbr0 = SubroutineNumberBase;
enum : int32_t { BOOL = 0, WORD = 2 };

// The pane with its grid, shown; it starts on the first block and is then turned to `block`.
struct Pane {
  CProgramEditorVarPane pane;
  CProgramEditorVarView& view;
  explicit Pane(uint32_t block = kSbr0) : view(pane.VarView()) {
    ShowActive(pane, QSize(700, 300));
    pane.OnFrameAction(0x8902, GuiDatum(block));
  }
};

size_t LocalCount(TableWorld& w, uint32_t block = kSbr0) {
  return FindPou(block, w.project->programBlocks).locals.size();
}

}  // namespace

class TestTableLocals : public QObject {
  Q_OBJECT

 private slots:
  void TheGridFollowsTheBlockOfTheEditor() {
    TableWorld w;
    CProgramEditorVarPane pane;
    QCOMPARE(pane.VarView().PouNumber(), 0u);  // MAIN first
    QCOMPARE(pane.VarView().ListRowCount(), 1);
    pane.OnFrameAction(0x8902, GuiDatum(kSbr0));
    QCOMPARE(pane.VarView().PouNumber(), kSbr0);
    QCOMPARE(pane.VarView().ListRowCount(), 4);
    // A block that is gone (deleted before the grid heard of it) shows no rows and offers nothing.
    pane.OnFrameAction(0x8902, GuiDatum(5));
    QCOMPARE(pane.VarView().ListRowCount(), 0);
    ShowActive(pane, QSize(700, 300));
    QVERIFY(!pane.grab().isNull());
    for (int number : {CmdCopy, CmdSelectAll, CmdInsertRow, CmdInsertRowBelow, CmdDeleteRow, CmdDeleteInterrupt,
                       CmdDeleteSubroutine})
      QVERIFY(!varn_test::Enabled(pane.VarView(), number));

    // A project without blocks: no block at all.
    w.project->programBlocks.mainTable.current.clear();
    w.project->programBlocks.subroutineTable.current.clear();
    CProgramEditorVarPane empty;
    QCOMPARE(empty.VarView().PouNumber(), NoTable);
    QCOMPARE(empty.VarView().ListRowCount(), 0);
  }

  void CellsShowTheVariablesAndTheirValidity() {
    TableWorld w;
    SetLocalRowType(kSbr0, 0, WORD);
    SetLocalRowName(kSbr0, 0, u"speed");
    SetLocalRowComment(kSbr0, 0, u"rpm");
    SetLocalRowName(kSbr0, 1, u"1bad");
    Pane p;
    QCOMPARE(varn_test::HeaderTexts(p.view), (QStringList{"", "Symbol", "Var Type", "Data Type", "Comment"}));
    QCOMPARE(varn_test::HeaderWidths(p.view), (std::vector<int>{60, 100, 80, 80, 200}));
    struct Cell {
      int record, subColumn;
      std::u16string text;
      int image;
      QColor colour;
    } cells[] = {
        {0, 0, u"LW0", 0, Black()},   {0, 1, u"speed", -1, Black()},  {0, 2, u"IN", -1, Black()},
        {0, 3, u"WORD", -1, Black()}, {0, 4, u"rpm", -1, Green()},    {1, 0, u"", 1, Black()},
        {1, 1, u"1bad", -1, Red()},   {1, 2, u"IN_OUT", -1, Black()}, {3, 2, u"TEMP", -1, Black()},
    };
    for (const Cell& c : cells) {
      QCOMPARE(varn_test::CellText(p.view, c.record, c.subColumn), c.text);
      QCOMPARE(varn_test::CellImage(p.view, c.record, c.subColumn), c.image);
      QCOMPARE(varn_test::TextColour(p.view, c.record, c.subColumn), c.colour);
    }
    const QColor face = GdiColour(ColourButtonFace);
    const std::vector<QColor> fills{face, Qt::white, face, Qt::white, QColor(240, 240, 240)};
    for (int sub = 0; sub < 5; ++sub) QCOMPARE(varn_test::FillColour(p.view, 0, sub), fills[size_t(sub)]);

    SetUiLanguage(LangChinese);
    CProgramEditorVarPane chinese;
    QCOMPARE(varn_test::HeaderTexts(chinese.VarView()), (QStringList{"", "符号", "变量类型", "数据类型", "注释"}));
    SetUiLanguage(LangPortuguese);
    CProgramEditorVarPane portuguese;
    QCOMPARE(varn_test::HeaderTexts(portuguese.VarView()),
             (QStringList{"", "símbolo", "Tipo de variáveis", "Tipo de dados", "comentário"}));
    SetUiLanguage(LangEnglish);
  }

  void EditsByLinkStateAndColumn() {
    TableWorld w;
    Pane p;
    for (int state : {1, 2, 3, 4, 5, 8}) {
      TableWorld::SetLinkState(state);
      for (int sub = 0; sub < 5; ++sub) QCOMPARE(varn_test::KindAt(p.view, 0, sub), GridEditNone);
      QVERIFY(!varn_test::TypeInto(p.view, 0, 2, "x"));
      QVERIFY(!varn_test::ChooseIn(p.view, 0, 4, WORD));
      QVERIFY(!p.view.SetEditText({0, 0, 0, 1}, u"x"));
      QVERIFY(!p.view.SetListIndex({0, 0, 0, 3}, WORD));
    }
    QVERIFY(w.events.Events().empty());

    TableWorld::SetLinkState(0);
    const std::vector<GridEditKind> kinds{GridEditNone, GridEditBox, GridEditNone, GridEditList, GridEditBox};
    for (int sub = 0; sub < 5; ++sub) QCOMPARE(varn_test::KindAt(p.view, 0, sub), kinds[size_t(sub)]);
    QVERIFY(varn_test::ChooseIn(p.view, 0, 4, WORD));
    QVERIFY(varn_test::TypeInto(p.view, 0, 2, "speed"));
    QVERIFY(varn_test::TypeInto(p.view, 0, 5, "rpm"));
    QCOMPARE(GetLocalRowType(kSbr0, 0), int32_t(WORD));
    QCOMPARE(GetLocalRowName(kSbr0, 0), u"speed");
    QCOMPARE(GetLocalRowComment(kSbr0, 0), u"rpm");
    QCOMPARE(GetLocalRowAddress(kSbr0, 0), u"LW0");
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0x900, 0x900, 0x900}));
    // Delete empties the name and leaves the data type alone.
    w.events.Clear();
    varn_test::ClickCell(p.view, 0, 4);
    QTest::keyClick(&p.view, Qt::Key_Delete);
    varn_test::ClickCell(p.view, 0, 2);
    QTest::keyClick(&p.view, Qt::Key_Delete);
    QCOMPARE(GetLocalRowType(kSbr0, 0), int32_t(WORD));
    QCOMPARE(GetLocalRowName(kSbr0, 0), u"");
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0x900}));
  }

  void RowCommands() {
    TableWorld w;
    SetLocalRowType(kSbr0, 0, WORD);
    SetLocalRowName(kSbr0, 0, u"speed");
    SetLocalRowName(kSbr0, 1, u"mode");
    SetLocalRowName(kSbr0, 2, u"done");
    Pane p;
    // Cut and Paste work only inside an open edit box.
    varn_test::ClickCell(p.view, 0, 2);
    QVERIFY(!varn_test::Enabled(p.view, CmdCut));
    QVERIFY(!varn_test::Enabled(p.view, CmdPaste));
    QTest::keyClick(&p.view, Qt::Key_Return);
    QVERIFY(varn_test::Enabled(p.view, CmdCut));
    QVERIFY(varn_test::Enabled(p.view, CmdPaste));
    QTest::keyClick(&p.view.EditBox(), Qt::Key_Escape);

    varn_test::SelectRecords(p.view, 0, 2, 2);
    p.view.RunNumber(CmdCopy);
    QCOMPARE(varn_test::ClipboardText(),
             u"LW0\tspeed\tIN\tWORD\t\r\nL2.0\tmode\tIN_OUT\tBOOL\t\r\nL2.1\tdone\tOUT\tBOOL\t\r\n");
    QVERIFY(w.events.Events().empty());

    varn_test::ClickCell(p.view, 1, 2);
    p.view.RunNumber(CmdInsertRow);
    QCOMPARE(LocalCount(w), size_t(5));
    QCOMPARE(GetLocalRowName(kSbr0, 1), u"");
    QCOMPARE(p.view.CursorState().cursor.record, 1);
    p.view.RunNumber(CmdInsertRowBelow);
    QCOMPARE(LocalCount(w), size_t(6));
    QCOMPARE(p.view.CursorState().cursor.record, 2);
    varn_test::SelectRecords(p.view, 1, 2, 2);
    p.view.RunNumber(CmdDeleteRow);
    QCOMPARE(LocalCount(w), size_t(4));
    QCOMPARE(GetLocalRowName(kSbr0, 1), u"mode");
    QCOMPARE(p.view.ListRowCount(), 4);
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0x900, 0x900, 0x900}));

    p.view.RunNumber(CmdSelectAll);
    QCOMPARE(p.view.CursorState().selection, (GridBlock{0, 4, 0, 1}));
    for (int state : {1, 3, 2}) {
      TableWorld::SetLinkState(state);
      for (int number : {CmdCopy, CmdSelectAll, CmdInsertRow, CmdInsertRowBelow, CmdDeleteRow})
        QVERIFY(!varn_test::Enabled(p.view, number));
    }
  }

  void BlockCommands() {
    TableWorld w;
    ProgramBlocks& blocks = w.project->programBlocks;
    Pane p(0);
    QVERIFY(varn_test::Enabled(p.view, CmdDeleteInterrupt));  // MAIN is in the interrupt table
    QVERIFY(!varn_test::Enabled(p.view, CmdDeleteSubroutine));
    p.view.RunNumber(CmdInsertInterrupt);
    p.view.RunNumber(CmdInsertSubroutine);
    QCOMPARE(ListPouNumbers(blocks), (std::vector<uint32_t>{0, 1, kSbr0, kSbr0 + 1}));
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0x901, 0x901}));
    QCOMPARE(w.events.Events()[0].Datum, GuiDatum(1));
    QCOMPARE(w.events.Events()[1].Datum, GuiDatum(kSbr0 + 1));

    // Deleting the block shown asks first, MAIN included.
    w.events.Clear();
    {
      varn_test::ModalScript script({IdNo});
      p.view.RunNumber(CmdDeleteInterrupt);
      QCOMPARE(script.boxes.size(), size_t(1));
      QVERIFY(script.boxes[0].text.contains("MAIN (INT0)"));
    }
    QCOMPARE(ListPouNumbers(blocks), (std::vector<uint32_t>{0, 1, kSbr0, kSbr0 + 1}));
    QVERIFY(w.events.Events().empty());
    {
      varn_test::ModalScript script({IdYes});
      p.view.RunNumber(CmdDeleteInterrupt);
    }
    QCOMPARE(ListPouNumbers(blocks), (std::vector<uint32_t>{1, kSbr0, kSbr0 + 1}));
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0x902}));
    QCOMPARE(w.events.Events()[0].Datum, GuiDatum(1));

    p.view.OnFrameAction(0x8902, GuiDatum(kSbr0 + 1));
    QVERIFY(!varn_test::Enabled(p.view, CmdDeleteInterrupt));
    {
      varn_test::ModalScript script({IdYes});
      p.view.RunNumber(CmdDeleteSubroutine);
    }
    QCOMPARE(ListPouNumbers(blocks), (std::vector<uint32_t>{1, kSbr0}));
    TableWorld::SetLinkState(3);
    for (int number : {CmdInsertInterrupt, CmdInsertSubroutine, CmdDeleteInterrupt, CmdDeleteSubroutine})
      QVERIFY(!varn_test::Enabled(p.view, number));
  }

  void ThePaneHandsCommandsToTheGridWhileItHasTheFocus() {
    TableWorld w;
    Pane p;
    CommandUi ui;
    p.view.clearFocus();
    QVERIFY(!p.pane.UpdateCommand(CommandIdOf(CmdSelectAll), ui));
    p.pane.setFocus();
    QVERIFY(p.view.hasFocus());
    QVERIFY(p.pane.UpdateCommand(CommandIdOf(CmdSelectAll), ui));
    QVERIFY(ui.enabled);
    p.pane.RunCommand(CommandIdOf(CmdSelectAll));
    QCOMPARE(p.view.CursorState().selection, (GridBlock{0, 4, 0, 1}));
    QVERIFY(p.view.PopupMenu());
    QVERIFY(varn_test::MenuAction(*p.view.PopupMenu(), CmdInsertRowBelow));
  }
};

QTEST_MAIN(TestTableLocals)
#include "tst_TableLocals.moc"
