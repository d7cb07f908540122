// The data-block window over a project of the fixture type: cells and validity colours, edit
// kinds by link state and column, edits and commands with the model change and the event each
// sends, the text clipboard with all-or-nothing paste, the jump to a row, the question before a
// data block goes, and the tabs following the data blocks.
#include <QTabWidget>

#include "GridTestView.h"
#include "TableTestSupport.h"
#include "editor/GdiTables.h"
#include "model/CrossReferenceTable.h"
#include "model/Project.h"
#include "support/ModalScript.h"
#include "views/DataBlockViews.h"

using namespace Tovra;
using varn_test::Black;
using varn_test::Green;
using varn_test::Red;
using varn_test::TableWorld;

namespace {

enum : int32_t { BOOL = 0, BYTE = 1, WORD = 2 };

struct View {
  CDataBlockView view;
  explicit View(uint32_t page = 0) {
    view.SetTableId(page);
    view.Create();
    ShowActive(view, QSize(600, 300));
  }
};

DataBlockTable& Data(TableWorld& w) { return w.project->dataBlocks; }

void SetRow(TableWorld& w, uint32_t page, int32_t row, int32_t type, std::u16string address, std::u16string value,
            std::u16string comment = {}) {
  DataBlockTable& d = Data(w);
  d.SetRowType(page, row, type);
  d.SetRowAddress(page, row, address);
  d.SetRowValue(page, row, value);
  d.SetRowComment(page, row, comment);
}

size_t RowCount(TableWorld& w, uint32_t page = 0) { return Data(w).pages.Get(page).rows.size(); }

}  // namespace

class TestTableDataBlocks : public QObject {
  Q_OBJECT

 private slots:
  void CellsShowTheRowsAndTheirValidity() {
    TableWorld w;
    SetRow(w, 0, 0, WORD, u"vw10", u"16#ff", u"limit");
    SetRow(w, 0, 1, BYTE, u"VB0", u"300");  // value out of range
    SetRow(w, 0, 2, WORD, u"VB2", u"1");    // address of the wrong width
    SetRow(w, 0, 3, 11, u"VB4", u"1");      // a type the data blocks do not take
    View v;
    QCOMPARE(varn_test::HeaderTexts(v.view), (QStringList{"", "Adress", "Data Type", "Value", "Comment"}));
    QCOMPARE(varn_test::HeaderWidths(v.view), (std::vector<int>{20, 100, 100, 100, 200}));
    struct Cell {
      int record, subColumn;
      std::u16string text;
      QColor colour;
    } cells[] = {
        {0, 1, u"VW10", Black()},  {0, 2, u"WORD", Black()},    {0, 3, u"16#00FF", Black()},
        {0, 4, u"limit", Green()}, {1, 1, u"VB0", Black()},     {1, 3, u"300", Red()},
        {2, 1, u"VB2", Red()},     {2, 3, u"16#0001", Black()}, {3, 2, u"", Red()},
    };
    for (const Cell& c : cells) {
      QCOMPARE(varn_test::CellText(v.view, c.record, c.subColumn), c.text);
      QCOMPARE(varn_test::TextColour(v.view, c.record, c.subColumn), c.colour);
    }
    QCOMPARE(varn_test::CellImage(v.view, 0, 0), 0);
    for (int record : {1, 2, 3}) QCOMPARE(varn_test::CellImage(v.view, record, 0), 1);
    const std::vector<QColor> fills{GdiColour(ColourButtonFace), Qt::white, Qt::white, Qt::white,
                                    QColor(240, 240, 240)};
    for (int sub = 0; sub < 5; ++sub) QCOMPARE(varn_test::FillColour(v.view, 0, sub), fills[size_t(sub)]);

    SetUiLanguage(LangChinese);
    View chinese;
    QCOMPARE(varn_test::HeaderTexts(chinese.view), (QStringList{"", "地址", "数据类型", "值", "注释"}));
    SetUiLanguage(LangPortuguese);
    View portuguese;
    QCOMPARE(varn_test::HeaderTexts(portuguese.view),
             (QStringList{"", "endereço", "Tipo de dados", "valor", "comentário"}));
    SetUiLanguage(LangEnglish);
  }

  void EditsByLinkStateAndColumn() {
    TableWorld w;
    View v;
    struct Case {
      const char* what;
      int column;
      QString text;  // typed; empty for a list choice
      int choice;
      std::u16string DataBlockRow::*field;
      std::u16string expected;
    } cases[] = {
        {"data type", 3, "", WORD, nullptr, u""},
        {"address, kept in canonical form", 2, "vw4", -1, &DataBlockRow::address, u"VW4"},
        {"value, as the table writes it", 4, "16#10", -1, &DataBlockRow::value, u"16#0010"},
        {"comment", 5, "start value", -1, &DataBlockRow::comment, u"start value"},
    };
    for (int state : {1, 2, 3, 5, 8}) {
      TableWorld::SetLinkState(state);
      for (int sub = 0; sub < 5; ++sub) QCOMPARE(varn_test::KindAt(v.view, 0, sub), GridEditNone);
      for (const Case& c : cases) {
        QVERIFY2(c.choice < 0 ? !varn_test::TypeInto(v.view, 0, c.column, c.text)
                              : !varn_test::ChooseIn(v.view, 0, c.column, c.choice),
                 c.what);
      }
      QTest::keyClick(&v.view, Qt::Key_Delete);
      QVERIFY(!v.view.SetEditText({0, 0, 0, 3}, u"5"));
    }
    QCOMPARE(Data(w).GetRow(0, 0), DataBlockRow(Data(w).GetRow(0, 1)));  // still an untouched row
    QVERIFY(w.events.Events().empty());

    TableWorld::SetLinkState(0);
    const std::vector<GridEditKind> kinds{GridEditNone, GridEditBox, GridEditList, GridEditBox, GridEditBox};
    for (int sub = 0; sub < 5; ++sub) QCOMPARE(varn_test::KindAt(v.view, 0, sub), kinds[size_t(sub)]);
    for (const Case& c : cases) {
      w.events.Clear();
      QVERIFY2(c.choice < 0 ? varn_test::TypeInto(v.view, 0, c.column, c.text)
                            : varn_test::ChooseIn(v.view, 0, c.column, c.choice),
               c.what);
      if (c.field) QCOMPARE(Data(w).GetRow(0, 0).*(c.field), c.expected);
      QCOMPARE(Data(w).GetRowType(0, 0), int32_t(WORD));
      QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0x600}));
    }
    QCOMPARE(Data(w).GetRow(0, 0).flags, int32_t(DataFullyValid));
    // Delete empties a text cell and leaves the data type alone.
    w.events.Clear();
    varn_test::ClickCell(v.view, 0, 3);
    QTest::keyClick(&v.view, Qt::Key_Delete);
    varn_test::ClickCell(v.view, 0, 4);
    QTest::keyClick(&v.view, Qt::Key_Delete);
    QCOMPARE(Data(w).GetRowType(0, 0), int32_t(WORD));
    QCOMPARE(Data(w).GetRowValue(0, 0), u"");
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0x600}));
  }

  void CommandsByStateAndCursor() {
    TableWorld w;
    View v;
    const std::vector<int> all{CmdCut,           CmdCopy,          CmdPaste,           CmdSelectAll,
                               CmdInsertDataRow, CmdDeleteDataRow, CmdInsertDataBlock, CmdDeleteDataBlock};
    auto enabledSet = [&] {
      std::vector<int> on;
      for (int number : all)
        if (varn_test::Enabled(v.view, number)) on.push_back(number);
      return on;
    };
    QCOMPARE(enabledSet(), (std::vector<int>{CmdSelectAll, CmdInsertDataBlock, CmdDeleteDataBlock}));
    varn_test::ClickCell(v.view, 1, 2);
    QCOMPARE(enabledSet(), all);
    for (int state : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
      TableWorld::SetLinkState(state);
      QCOMPARE(enabledSet(), std::vector<int>{});
    }
    TableWorld::SetLinkState(0);
    // A hidden view offers no row or block commands.
    v.view.hide();
    QCOMPARE(enabledSet(), (std::vector<int>{CmdCut, CmdCopy, CmdPaste, CmdSelectAll}));
    v.view.show();
    // Only three more data blocks are free in the fixture type.
    for (int i = 0; i < 3; ++i) v.view.RunNumber(CmdInsertDataBlock);
    QCOMPARE(Data(w).pages.ListIds(), (std::vector<uint32_t>{0, 1, 2, 3}));
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0x601, 0x601, 0x601}));
    QCOMPARE(w.events.Events()[2].Datum, GuiDatum(3));
    QVERIFY(!varn_test::Enabled(v.view, CmdInsertDataBlock));
  }

  void RowsAndTheTextClipboard() {
    TableWorld w;
    SetRow(w, 0, 1, WORD, u"VW0", u"7", u"seven");
    SetRow(w, 0, 2, BOOL, u"V2.0", u"1");
    View v;
    varn_test::SelectRecords(v.view, 1, 2);
    v.view.RunNumber(CmdCopy);
    const std::u16string rows = u"VW0\tWORD\t16#0007\tseven\r\nV2.0\tBOOL\t1\t\r\n";
    QCOMPARE(varn_test::ClipboardText(), rows);

    // The rows go only once the clipboard took their text.
    w.clipboard.FailPut = true;
    v.view.RunNumber(CmdCut);
    QCOMPARE(RowCount(w), size_t(4));
    QVERIFY(w.events.Events().empty());
    w.clipboard.FailPut = false;
    v.view.RunNumber(CmdCut);
    QCOMPARE(RowCount(w), size_t(2));
    QCOMPARE(varn_test::ClipboardText(), rows);
    QCOMPARE(v.view.CursorState().selection, (GridBlock{1, 2, 0, 1}));
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0x600}));

    // Paste: before the cursor row, every line or none.
    w.events.Clear();
    varn_test::ClickCell(v.view, 0, 2);
    v.view.RunNumber(CmdPaste);
    QCOMPARE(RowCount(w), size_t(4));
    QCOMPARE(Data(w).GetRowAddress(0, 0), u"VW0");
    QCOMPARE(Data(w).GetRowComment(0, 0), u"seven");
    QCOMPARE(v.view.ListRowCount(), 4);
    std::u16string tooMany;
    for (int i = 0; i < 97; ++i) tooMany += u"\tBOOL\t\t\r\n";
    for (const std::u16string& bad :
         {std::u16string(u"VW0\tWORD\t7\r\n"), std::u16string(u"VW0\tWORD\t7\t\r\nVB0\tNOTYPE\t1\t\r\n"), tooMany}) {
      w.clipboard.Text = bad;
      v.view.RunNumber(CmdPaste);
      QCOMPARE(RowCount(w), size_t(4));
    }
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0x600}));

    // Insert before the cursor; deleting every row leaves one empty row with the cursor.
    varn_test::ClickCell(v.view, 1, 2);
    v.view.RunNumber(CmdInsertDataRow);
    QCOMPARE(RowCount(w), size_t(5));
    QCOMPARE(Data(w).GetRowAddress(0, 1), u"");
    QCOMPARE(Data(w).GetRowAddress(0, 2), u"V2.0");
    v.view.RunNumber(CmdSelectAll);
    v.view.RunNumber(CmdDeleteDataRow);
    QCOMPARE(RowCount(w), size_t(1));
    QCOMPARE(v.view.ListRowCount(), 1);
    QCOMPARE(v.view.CursorState().cursor.record, 0);
    QCOMPARE(v.view.CursorState().selection, (GridBlock{0, 1, 0, 1}));
  }

  void AJumpSelectsItsRowInItsBlockOnly() {
    TableWorld w;
    Data(w).InsertPage();
    Data(w).pages.Get(0).rows.resize(40);
    View v;
    v.view.resize(600, 120);
    struct Case {
      ProgramLocation location;
      int32_t cursor;
    } cases[] = {
        {{0, 0, 30}, 30}, {{0, 1, 2}, 30},  // another data block
        {{0, 0, 40}, 30},                   // past the last row
        {{1, 0, 2}, 30},                    // a network
        {{0, 0, 5}, 5},
    };
    for (const Case& c : cases) {
      v.view.OnFrameAction(0x8602, reinterpret_cast<GuiDatum>(&c.location));
      QCOMPARE(v.view.CursorState().cursor.record, c.cursor);
      QCOMPARE(v.view.CursorState().selection, (GridBlock{c.cursor, c.cursor + 1, 0, 1}));
    }
    QVERIFY(v.view.HasCursor());
    v.view.OnFrameAction(0x8602, reinterpret_cast<GuiDatum>(&cases[0].location));
    QVERIFY(v.view.TopRow() > 0);  // scrolled into view
    QVERIFY(v.view.TopRow() <= 30);
  }

  void DeletingADataBlockAsksFirst() {
    TableWorld w;
    Data(w).InsertPage();
    SetRow(w, 0, 0, WORD, u"VW0", u"1");
    SetRow(w, 1, 0, WORD, u"VW0", u"2");  // the same address in both blocks: both invalid
    QVERIFY(!(Data(w).GetRow(1, 0).flags & DataAddressValid));
    View v;
    {
      varn_test::ModalScript script({IdNo});
      v.view.RunNumber(CmdDeleteDataBlock);
      QCOMPARE(script.boxes.size(), size_t(1));
      QVERIFY(script.boxes[0].text.contains("DAT_0 (DAT0)"));
    }
    QCOMPARE(Data(w).pages.ListIds(), (std::vector<uint32_t>{0, 1}));
    QVERIFY(w.events.Events().empty());
    {
      varn_test::ModalScript script({IdYes});
      v.view.RunNumber(CmdDeleteDataBlock);
    }
    QCOMPARE(Data(w).pages.ListIds(), std::vector<uint32_t>{1});
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0x602}));
    QCOMPARE(w.events.Events()[0].Datum, GuiDatum(1));
    QCOMPARE(Data(w).GetRow(1, 0).flags, int32_t(DataFullyValid));  // revalidated
    QCOMPARE(v.view.GetRecordCount(), 0);
    QVERIFY(!varn_test::Enabled(v.view, CmdDeleteDataBlock));

    // The last data block comes back fresh, in the same view.
    View last(1);
    {
      varn_test::ModalScript script({IdYes});
      last.view.RunNumber(CmdDeleteDataBlock);
    }
    QCOMPARE(Data(w).pages.ListIds(), std::vector<uint32_t>{0});
    QCOMPARE(w.events.Events().back().Datum, GuiDatum(0));
  }

  void TheFrameFollowsTheDataBlocks() {
    TableWorld w;
    Data(w).InsertPage();
    CDataBlockFrm frame;
    ShowActive(frame, QSize(600, 300));
    QCOMPARE(frame.TabCount(), 2);
    QCOMPARE(frame.TabLabel(0), QString("DAT_0 (DAT0)"));
    QCOMPARE(frame.ActiveView()->TableId(), 0u);
    QVERIFY(qobject_cast<CDataBlockView*>(frame.ActiveView()));

    // A new name retitles the tab without a new view; a new block gets a tab in number order.
    CGridView* first = frame.ViewAt(0);
    Data(w).pages.Get(0).header.symbol = u"Recipes";
    frame.OnFrameAction(0x8701, 0);
    QCOMPARE(frame.TabLabel(0), QString("Recipes (DAT0)"));
    QCOMPARE(frame.ViewAt(0), first);
    Data(w).InsertPage();
    frame.OnFrameAction(0x8700, 0);
    QCOMPARE(frame.TabCount(), 3);
    QCOMPARE(frame.TabLabel(2), QString("DAT_2 (DAT2)"));

    // The jump goes to the tab of its block, then to the row.
    const ProgramLocation location{0, 1, 2};
    frame.OnFrameAction(0x8702, 1);
    frame.OnFrameAction(0x8602, reinterpret_cast<GuiDatum>(&location));
    QCOMPARE(frame.ActiveView()->TableId(), 1u);
    QCOMPARE(frame.ActiveView()->CursorState().cursor.record, 2);

    // A tab the user picks is reported with its block number.
    w.events.Clear();
    frame.Tabs().setCurrentIndex(2);
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0x700}));
    QCOMPARE(w.events.Events()[0].Datum, GuiDatum(2));
  }
};

QTEST_MAIN(TestTableDataBlocks)
#include "tst_TableDataBlocks.moc"
