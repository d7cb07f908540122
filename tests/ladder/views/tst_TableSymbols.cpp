// The function symbol and variable symbol windows over a project of the fixture type: cells,
// colours and edit kinds by link state and column, edits and commands with the model change and
// the event each sends, the text clipboard, and the question before a table or block goes.
#include <QTabWidget>

#include "GridTestView.h"
#include "TableTestSupport.h"
#include "editor/GdiTables.h"
#include "model/Pou.h"
#include "model/Project.h"
#include "support/ModalScript.h"
#include "views/QtText.h"
#include "views/SymbolTableViews.h"

using namespace Tovra;
using varn_test::Black;
using varn_test::Green;
using varn_test::Red;
using varn_test::TableWorld;

namespace {

constexpr uint32_t kSbr0 = SubroutineNumberBase;
enum : int32_t { BOOL = 0, WORD = 2 };

// A created variable-symbol view of table 0, shown in an active window.
struct VarView {
  CSymbolVarView view;
  VarView(uint32_t table = 0) {
    view.SetTableId(table);
    view.Create();
    ShowActive(view, QSize(600, 300));
  }
};

struct FunView {
  CSymbolFunView view;
  FunView() {
    view.Create();
    ShowActive(view, QSize(600, 300));
  }
};

SymbolTables& Symbols(TableWorld& w) { return w.project->symbolTables; }

void SetRow(TableWorld& w, int32_t row, std::u16string name, std::u16string address, int32_t type,
            std::u16string comment = {}) {
  SymbolTables& s = Symbols(w);
  s.SetRowType(0, row, type);
  s.SetRowName(0, row, name);
  s.SetRowAddress(0, row, address);
  s.SetRowComment(0, row, comment);
}

}  // namespace

class TestTableSymbols : public QObject {
  Q_OBJECT

 private slots:
  void VariableCellsShowTheRowsAndTheirValidity() {
    TableWorld w;
    SetRow(w, 0, u"Pump", u"vw10", WORD, u"main pump");
    SetRow(w, 1, u"1Fan", u"V0.1", BOOL);  // name starts with a digit
    SetRow(w, 2, u"Valve", u"VB0", BOOL);  // a byte address for a bit
    SetRow(w, 3, u"Motor", u"V1.0", 14);   // no such data type
    VarView v;
    QCOMPARE(varn_test::HeaderTexts(v.view), (QStringList{"", "Symbol", "Adress", "Data Type", "Comment"}));
    QCOMPARE(varn_test::HeaderWidths(v.view), (std::vector<int>{20, 100, 80, 80, 200}));
    QCOMPARE(v.view.GetRecordCount(), 10);

    struct Cell {
      int record, subColumn;
      std::u16string text;
      QColor colour;
    } cells[] = {
        {0, 1, u"Pump", Black()}, {0, 2, u"VW10", Black()},  {0, 3, u"WORD", Black()}, {0, 4, u"main pump", Green()},
        {1, 1, u"1Fan", Red()},   {1, 2, u"V0.1", Black()},  {1, 3, u"BOOL", Black()}, {2, 1, u"Valve", Black()},
        {2, 2, u"VB0", Red()},    {3, 1, u"Motor", Black()}, {3, 3, u"", Red()},
    };
    for (const Cell& c : cells) {
      QCOMPARE(varn_test::CellText(v.view, c.record, c.subColumn), c.text);
      QCOMPARE(varn_test::TextColour(v.view, c.record, c.subColumn), c.colour);
    }
    // The row picture: a tick for a complete row, nothing for the others.
    QCOMPARE(varn_test::CellImage(v.view, 0, 0), 0);
    for (int record : {1, 2, 3}) QCOMPARE(varn_test::CellImage(v.view, record, 0), 1);
    // Fill by role: face for the picture, white for the values, pale for the comment.
    const std::vector<QColor> fills{GdiColour(ColourButtonFace), Qt::white, Qt::white, Qt::white,
                                    QColor(240, 240, 240)};
    for (int sub = 0; sub < 5; ++sub) QCOMPARE(varn_test::FillColour(v.view, 0, sub), fills[size_t(sub)]);
  }

  void HeadersFollowTheLanguage() {
    TableWorld w;
    struct Case {
      int language;
      QStringList var;
      QStringList fun;
    } cases[] = {
        {LangChinese, {"", "符号", "地址", "数据类型", "注释"}, {"", "符号", "地址", "注释"}},
        {LangPortuguese,
         {"", "símbolo", "endereço", "Tipo de dados", "comentário"},
         {"", "símbolo", "endereço", "comentário"}},
    };
    for (const Case& c : cases) {
      SetUiLanguage(c.language);
      VarView v;
      FunView f;
      QCOMPARE(varn_test::HeaderTexts(v.view), c.var);
      QCOMPARE(varn_test::HeaderTexts(f.view), c.fun);
    }
    SetUiLanguage(LangEnglish);
  }

  void EditKindsByLinkStateAndColumn() {
    TableWorld w;
    SetRow(w, 0, u"Pump", u"VW10", WORD);
    VarView v;
    FunView f;
    for (int state = 0; state <= 9; ++state) {
      TableWorld::SetLinkState(state);
      const bool offline = state == 0;
      const std::vector<GridEditKind> var =
          offline ? std::vector<GridEditKind>{GridEditNone, GridEditBox, GridEditBox, GridEditList, GridEditBox}
                  : std::vector<GridEditKind>(5, GridEditNone);
      const std::vector<GridEditKind> fun =
          offline ? std::vector<GridEditKind>{GridEditNone, GridEditBox, GridEditList, GridEditBox}
                  : std::vector<GridEditKind>(4, GridEditNone);
      for (int sub = 0; sub < 5; ++sub) QCOMPARE(varn_test::KindAt(v.view, 0, sub), var[size_t(sub)]);
      for (int sub = 0; sub < 4; ++sub) QCOMPARE(varn_test::KindAt(f.view, 0, sub), fun[size_t(sub)]);
      // Outside offline nothing is offered and every commit is refused.
      QCOMPARE(v.view.GetEditText({0, 0, 0, 1}), offline ? u"Pump" : u"");
      QCOMPARE(v.view.GetListIndex({0, 0, 0, 3}), offline ? WORD : 0);
      if (!offline) {
        QVERIFY(!v.view.SetEditText({0, 0, 0, 1}, u"Other"));
        QVERIFY(!v.view.SetListIndex({0, 0, 0, 3}, BOOL));
        QVERIFY(!f.view.SetEditText({0, 0, 0, 1}, u"Other"));
        QVERIFY(!f.view.SetListIndex({1, 0, 0, 2}, 1));
      }
      // Typing a character opens the edit box of a text cell only offline.
      varn_test::ClickCell(v.view, 0, 2);
      QTest::keyClick(&v.view, Qt::Key_P);
      QCOMPARE(v.view.EditBox().isVisible(), offline);
      QTest::keyClick(&v.view.EditBox(), Qt::Key_Escape);
      // Delete clears a text cell only offline (the empty name is refused as a name, not ignored).
      QTest::keyClick(&v.view, Qt::Key_Delete);
    }
    TableWorld::SetLinkState(0);
    QCOMPARE(Symbols(w).GetRowName(0, 0), u"");
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0xD00}));
    QCOMPARE(GetPouSymbol(w.project->programBlocks, 0), u"MAIN");
  }

  void VariableEditsChangeTheRowAndTellTheFrame() {
    TableWorld w;
    VarView v;
    struct Case {
      const char* what;
      int column;
      QString text;  // typed into the edit box; empty for a list choice
      int choice;
      std::u16string SymbolRow::*field;
      std::u16string expected;
      int expectedType;
    } cases[] = {
        {"data type", 4, "", WORD, nullptr, u"", WORD},
        {"name", 2, "Pump", -1, &SymbolRow::name, u"Pump", WORD},
        {"address, kept in canonical form", 3, "vw10", -1, &SymbolRow::address, u"VW10", WORD},
        {"comment", 5, "main pump", -1, &SymbolRow::comment, u"main pump", WORD},
    };
    for (const Case& c : cases) {
      w.events.Clear();
      if (c.choice < 0)
        QVERIFY2(varn_test::TypeInto(v.view, 0, c.column, c.text), c.what);
      else
        QVERIFY2(varn_test::ChooseIn(v.view, 0, c.column, c.choice), c.what);
      const SymbolRow& row = Symbols(w).GetRow(0, 0);
      if (c.field) QCOMPARE(row.*(c.field), c.expected);
      QCOMPARE(row.type, c.expectedType);
      QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0xD00}));
    }
    // The same text again is no change: nothing is sent. Delete on the data type changes nothing.
    w.events.Clear();
    QVERIFY(varn_test::TypeInto(v.view, 0, 2, "Pump"));
    varn_test::ClickCell(v.view, 0, 4);
    QTest::keyClick(&v.view, Qt::Key_Delete);
    QCOMPARE(Symbols(w).GetRowType(0, 0), int32_t(WORD));
    QVERIFY(w.events.Events().empty());
  }

  void VariableCommandsByStateAndCursor() {
    TableWorld w;
    VarView v;
    auto enabledSet = [&] {
      std::vector<int> on;
      for (int number : {CmdCut, CmdCopy, CmdPaste, CmdSelectAll, CmdInsertRow, CmdDeleteRow, CmdInsertSymbolTable,
                         CmdDeleteSymbolTable})
        if (varn_test::Enabled(v.view, number)) on.push_back(number);
      return on;
    };
    const std::vector<int> all{CmdCut,
                               CmdCopy,
                               CmdPaste,
                               CmdSelectAll,
                               CmdInsertRow,
                               CmdDeleteRow,
                               CmdInsertSymbolTable,
                               CmdDeleteSymbolTable};
    QCOMPARE(enabledSet(), (std::vector<int>{CmdSelectAll, CmdInsertSymbolTable, CmdDeleteSymbolTable}));
    varn_test::ClickCell(v.view, 2, 1);
    QCOMPARE(enabledSet(), all);
    for (int state : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
      TableWorld::SetLinkState(state);
      QCOMPARE(enabledSet(), std::vector<int>{});
    }
    TableWorld::SetLinkState(0);
    // With the edit box open the clipboard commands act on its text.
    varn_test::ClickCell(v.view, 2, 2);
    QTest::keyClick(&v.view, Qt::Key_Return);
    QVERIFY(v.view.EditBoxOpen());
    for (int number : {CmdCut, CmdCopy, CmdPaste, CmdSelectAll}) QVERIFY(varn_test::Enabled(v.view, number));
    QTest::keyClick(&v.view.EditBox(), Qt::Key_Escape);
    // Commands of other windows are not this view's.
    bool enabled = true;
    QVERIFY(!v.view.QueryNumber(CmdOpenBlock, enabled));
    CommandUi ui;
    QVERIFY(v.view.UpdateCommand(CommandIdOf(CmdInsertRow), ui));
    QCOMPARE(ui, (CommandUi{true, false}));
  }

  void RowCommandsAndTheTextClipboard() {
    TableWorld w;
    SetRow(w, 1, u"A", u"V0.0", BOOL, u"first");
    SetRow(w, 2, u"B", u"VW2", WORD);
    SetRow(w, 3, u"C", u"V0.2", BOOL);
    VarView v;
    varn_test::SelectRecords(v.view, 1, 3);
    v.view.RunNumber(CmdCopy);
    QCOMPARE(varn_test::ClipboardText(), u"A\tV0.0\tBOOL\tfirst\r\nB\tVW2\tWORD\t\r\nC\tV0.2\tBOOL\t\r\n");
    QVERIFY(w.events.Events().empty());

    // A cut whose text the clipboard did not take deletes nothing.
    w.clipboard.FailPut = true;
    v.view.RunNumber(CmdCut);
    QCOMPARE(Symbols(w).tables.Get(0).rows.size(), size_t(10));
    QVERIFY(w.events.Events().empty());
    w.clipboard.FailPut = false;
    v.view.RunNumber(CmdCut);
    QCOMPARE(Symbols(w).tables.Get(0).rows.size(), size_t(7));
    QCOMPARE(varn_test::ClipboardText(), u"A\tV0.0\tBOOL\tfirst\r\nB\tVW2\tWORD\t\r\nC\tV0.2\tBOOL\t\r\n");
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0xD00}));
    QCOMPARE(v.view.ListRowCount(), 7);
    QCOMPARE(v.view.CursorState().selection, (GridBlock{1, 2, 0, 1}));

    // Paste inserts before the cursor row, all rows or none.
    w.events.Clear();
    varn_test::ClickCell(v.view, 0, 1);
    v.view.RunNumber(CmdPaste);
    QCOMPARE(Symbols(w).tables.Get(0).rows.size(), size_t(10));
    QCOMPARE(Symbols(w).GetRowName(0, 2), u"C");
    QCOMPARE(Symbols(w).GetRowType(0, 1), int32_t(WORD));
    QCOMPARE(v.view.ListRowCount(), 10);
    for (std::u16string bad : {u"X\tV0.0\tBOOL\r\n", u"X\tV0.0\tBOOL\t\r\nY\tV0.1\tNOTYPE\t\r\n"}) {
      w.clipboard.Text = bad;
      v.view.RunNumber(CmdPaste);
      QCOMPARE(Symbols(w).tables.Get(0).rows.size(), size_t(10));
    }
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0xD00}));

    // Insert before the cursor row; delete the selected rows.
    w.events.Clear();
    varn_test::ClickCell(v.view, 2, 2);
    v.view.RunNumber(CmdInsertRow);
    QCOMPARE(Symbols(w).tables.Get(0).rows.size(), size_t(11));
    QCOMPARE(Symbols(w).GetRowName(0, 2), u"");
    QCOMPARE(Symbols(w).GetRowName(0, 3), u"C");
    varn_test::SelectRecords(v.view, 2, 3);
    v.view.RunNumber(CmdDeleteRow);
    QCOMPARE(Symbols(w).tables.Get(0).rows.size(), size_t(9));
    QCOMPARE(Symbols(w).GetRowName(0, 2), u"");
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0xD00, 0xD00}));

    // Select All spans every row; the cursor stays.
    const GridCell cursor = v.view.CursorState().cursor;
    v.view.RunNumber(CmdSelectAll);
    QCOMPARE(v.view.CursorState().selection, (GridBlock{0, 9, 0, 1}));
    QCOMPARE(v.view.CursorState().cursor, cursor);
  }

  void SymbolTablesComeAndGoWithAQuestion() {
    TableWorld w;
    VarView v;
    for (uint32_t id : {1u, 2u, 3u}) {
      QVERIFY(varn_test::Enabled(v.view, CmdInsertSymbolTable));
      w.events.Clear();
      v.view.RunNumber(CmdInsertSymbolTable);
      QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0xD01}));
      QCOMPARE(w.events.Events()[0].Datum, GuiDatum(id));
    }
    QVERIFY(!varn_test::Enabled(v.view, CmdInsertSymbolTable));

    // No keeps the table; Yes deletes it and names the table to show next.
    SetRow(w, 0, u"Pump", u"V0.0", BOOL);
    w.events.Clear();
    {
      varn_test::ModalScript script({IdNo});
      v.view.RunNumber(CmdDeleteSymbolTable);
      QCOMPARE(script.boxes.size(), size_t(1));
      QVERIFY(script.boxes[0].text.contains("USR_0 (USR0)"));
    }
    QCOMPARE(Symbols(w).tables.ListIds(), (std::vector<uint32_t>{0, 1, 2, 3}));
    QVERIFY(w.events.Events().empty());
    {
      varn_test::ModalScript script({IdYes});
      v.view.RunNumber(CmdDeleteSymbolTable);
    }
    QCOMPARE(Symbols(w).tables.ListIds(), (std::vector<uint32_t>{1, 2, 3}));
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0xD02}));
    QCOMPARE(w.events.Events()[0].Datum, GuiDatum(1));
    // The view of a table that is gone shows no rows and serves nothing until its tab goes.
    QCOMPARE(v.view.GetRecordCount(), 0);
    QVERIFY(!varn_test::Enabled(v.view, CmdDeleteSymbolTable));
    QVERIFY(!varn_test::Enabled(v.view, CmdInsertRow));
    QVERIFY(!v.view.grab().isNull());
  }

  void DeletingTheOnlyTableLeavesAFreshOneInTheSameView() {
    TableWorld w;
    SetRow(w, 0, u"Pump", u"V0.0", BOOL);
    VarView v;
    Symbols(w).tables.Get(0).rows.resize(3);
    {
      varn_test::ModalScript script({IdYes});
      v.view.RunNumber(CmdDeleteSymbolTable);
    }
    QCOMPARE(Symbols(w).tables.ListIds(), std::vector<uint32_t>{0});
    QCOMPARE(Symbols(w).GetRowName(0, 0), u"");
    QCOMPARE(v.view.ListRowCount(), 10);
    QCOMPARE(w.events.Events().back().Event, 0xD02);
    QCOMPARE(w.events.Events().back().Datum, GuiDatum(0));
  }

  void ThePopupServesTheViewsCommands() {
    TableWorld w;
    VarView v;
    QMenu* menu = v.view.PopupMenu();
    QVERIFY(menu);
    std::vector<QAction*> actions;
    varn_test::CollectMenu(*menu, actions);
    QStringList texts;
    for (QAction* a : actions) texts << a->text();
    QCOMPARE(texts, (QStringList{"Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V", "Select &All\tCtrl+A", "&Row",
                                 "&Symbol Table", "&Row", "&Symbol Table"}));
    varn_test::RefreshMenu(*menu);
    QVERIFY(!varn_test::MenuAction(*menu, CmdInsertRow)->isEnabled());
    varn_test::ClickCell(v.view, 4, 1);
    varn_test::RefreshMenu(*menu);
    QAction* insertRow = varn_test::MenuAction(*menu, CmdInsertRow);
    QVERIFY(insertRow->isEnabled());
    insertRow->trigger();
    QCOMPARE(Symbols(w).tables.Get(0).rows.size(), size_t(11));
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0xD00}));
  }

  void TheVariableFrameKeepsATabPerTable() {
    TableWorld w;
    Symbols(w).InsertTable();
    CSymbolVarFrm frame;
    ShowActive(frame, QSize(600, 300));
    QCOMPARE(frame.TabCount(), 2);
    QCOMPARE(frame.TabLabel(1), QString("USR_1 (USR1)"));
    QCOMPARE(frame.ActiveView()->TableId(), 0u);
    Symbols(w).InsertTable();
    frame.OnFrameAction(0x8E00, 0);
    frame.OnFrameAction(0x8E02, 2);
    QCOMPARE(frame.TabCount(), 3);
    QCOMPARE(frame.ActiveView()->TableId(), 2u);
    // The commands go to the active view while it owns the focus.
    CommandUi ui;
    frame.ActiveView()->clearFocus();
    QVERIFY(!frame.UpdateCommand(CommandIdOf(CmdInsertSymbolTable), ui));
    frame.ActiveView()->setFocus();
    QVERIFY(frame.UpdateCommand(CommandIdOf(CmdInsertSymbolTable), ui));
    QVERIFY(ui.enabled);
    w.events.Clear();
    frame.RunCommand(CommandIdOf(CmdInsertSymbolTable));
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0xD01}));
    QCOMPARE(w.events.Events()[0].Datum, GuiDatum(3));
  }

  void FunctionCellsAndEdits() {
    TableWorld w;
    ProgramBlocks& blocks = w.project->programBlocks;
    blocks.InsertInterrupt();  // INT_1
    blocks.InsertInterrupt();  // INT_2
    SetPouComment(blocks, 0, u"main loop");
    FunView f;
    QCOMPARE(varn_test::HeaderTexts(f.view), (QStringList{"", "Symbol", "Adress", "Comment"}));
    QCOMPARE(varn_test::HeaderWidths(f.view), (std::vector<int>{20, 100, 80, 200}));
    QCOMPARE(f.view.GetRecordCount(), 4);
    QCOMPARE(varn_test::CellText(f.view, 0, 1), u"MAIN");
    QCOMPARE(varn_test::CellText(f.view, 0, 2), u"INT0");
    QCOMPARE(varn_test::CellText(f.view, 0, 3), u"main loop");
    QCOMPARE(varn_test::CellText(f.view, 3, 1), u"SBR_0");
    QCOMPARE(varn_test::CellImage(f.view, 3, 0), 0);
    QCOMPARE(varn_test::TextColour(f.view, 0, 3), Green());
    QCOMPARE(varn_test::TextColour(f.view, 0, 1), Black());

    // Names and comments by block number.
    QVERIFY(varn_test::TypeInto(f.view, 3, 2, "Filler"));
    QCOMPARE(GetPouSymbol(blocks, kSbr0), u"Filler");
    QVERIFY(varn_test::TypeInto(f.view, 1, 4, "alarm"));
    QCOMPARE(GetPouComment(blocks, 1), u"alarm");
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0xC01, 0xC01}));
    QCOMPARE(w.events.Events()[0].Datum, GuiDatum(kSbr0));
    QCOMPARE(w.events.Events()[1].Datum, GuiDatum(1));
    // A name that is not an identifier is refused.
    w.events.Clear();
    QVERIFY(varn_test::TypeInto(f.view, 1, 2, "2nd"));
    QCOMPARE(GetPouSymbol(blocks, 1), u"INT_1");
    QVERIFY(w.events.Events().empty());

    // Another address renumbers the block: its row moves and the cursor goes with it.
    QVERIFY(varn_test::ChooseIn(f.view, 1, 3, 3));  // INT3
    QCOMPARE(ListPouNumbers(blocks), (std::vector<uint32_t>{0, 2, 3, kSbr0}));
    QCOMPARE(f.view.CursorState().cursor.record, 2);
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0xC02}));
    QCOMPARE(w.events.Events()[0].Datum, GuiDatum(3));
    // Delete on an address cell changes nothing.
    w.events.Clear();
    QTest::keyClick(&f.view, Qt::Key_Delete);
    QCOMPARE(ListPouNumbers(blocks), (std::vector<uint32_t>{0, 2, 3, kSbr0}));
    QVERIFY(w.events.Events().empty());
  }

  void FunctionCommands() {
    TableWorld w;
    ProgramBlocks& blocks = w.project->programBlocks;
    FunView f;
    QVERIFY(!varn_test::Enabled(f.view, CmdOpenBlock));
    QVERIFY(!varn_test::Enabled(f.view, CmdCut));
    QVERIFY(!varn_test::Enabled(f.view, CmdPaste));

    varn_test::ClickCell(f.view, 1, 1);
    f.view.RunNumber(CmdOpenBlock);
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0xC00}));
    QCOMPARE(w.events.Events()[0].Datum, GuiDatum(kSbr0));
    varn_test::SelectRecords(f.view, 0, 1);
    f.view.RunNumber(CmdCopy);
    QCOMPARE(varn_test::ClipboardText(), u"MAIN\tINT0\t\r\nSBR_0\tSBR0\t\r\n");
    QVERIFY(!varn_test::Enabled(f.view, CmdCut));

    // Inserted blocks get the cursor, in their place in the list.
    w.events.Clear();
    f.view.RunNumber(CmdInsertInterrupt);
    f.view.RunNumber(CmdInsertSubroutine);
    QCOMPARE(ListPouNumbers(blocks), (std::vector<uint32_t>{0, 1, kSbr0, kSbr0 + 1}));
    QCOMPARE(f.view.ListRowCount(), 4);
    QCOMPARE(f.view.CursorState().cursor.record, 3);
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0xC03, 0xC03}));
    QCOMPARE(w.events.Events()[1].Datum, GuiDatum(kSbr0 + 1));

    // Deleting a block asks first, MAIN included; the table of the cursor's block decides.
    varn_test::ClickCell(f.view, 0, 1);
    QVERIFY(!varn_test::Enabled(f.view, CmdDeleteSubroutine));
    w.events.Clear();
    {
      varn_test::ModalScript script({IdNo});
      f.view.RunNumber(CmdDeleteInterrupt);
      QCOMPARE(script.boxes.size(), size_t(1));
      QVERIFY(script.boxes[0].text.contains("MAIN (INT0)"));
    }
    QCOMPARE(ListPouNumbers(blocks), (std::vector<uint32_t>{0, 1, kSbr0, kSbr0 + 1}));
    QVERIFY(w.events.Events().empty());
    {
      varn_test::ModalScript script({IdYes});
      f.view.RunNumber(CmdDeleteInterrupt);
    }
    QCOMPARE(ListPouNumbers(blocks), (std::vector<uint32_t>{1, kSbr0, kSbr0 + 1}));
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0xC04}));
    QCOMPARE(w.events.Events()[0].Datum, GuiDatum(1));
    QCOMPARE(f.view.CursorState().cursor.record, 0);

    for (int state : {1, 3, 5, 2}) {
      TableWorld::SetLinkState(state);
      for (int number : {CmdOpenBlock, CmdCopy, CmdSelectAll, CmdInsertInterrupt, CmdInsertSubroutine,
                         CmdDeleteInterrupt, CmdDeleteSubroutine})
        QVERIFY(!varn_test::Enabled(f.view, number));
    }
  }

  void TheFunctionFrameHandsActionsAndCommandsToItsView() {
    TableWorld w;
    CSymbolFunFrm frame;
    ShowActive(frame, QSize(600, 300));
    w.project->programBlocks.InsertSubroutine();
    QCOMPARE(frame.FunView().ListRowCount(), 2);
    frame.OnFrameAction(0x8C00, 0);
    QCOMPARE(frame.FunView().ListRowCount(), 3);
    frame.setFocus();
    QVERIFY(frame.FunView().hasFocus());
    CommandUi ui;
    QVERIFY(frame.UpdateCommand(CommandIdOf(CmdSelectAll), ui));
    QVERIFY(ui.enabled);
  }

  void AnErrorOfTheModelIsShownNotPassedOn() {
    TableWorld w;
    varn_test::ModalScript script({IdOk});
    QVERIFY(!GuardedEdit([]() -> bool { throw ExceptionLogicError(); }));
    QCOMPARE(script.boxes.size(), size_t(1));
    QCOMPARE(script.boxes[0].text, ToQString(ExceptionLogicError().Message()));
  }
};

QTEST_MAIN(TestTableSymbols)
#include "tst_TableSymbols.moc"
