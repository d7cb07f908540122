// The status-chart pane over a project of the fixture type (64 rows, 4 column groups): cells and
// headers of the groups side by side, edit kinds by link state, column and address, edits and
// commands with the model change and the event each sends, the text clipboard across groups, the
// question before a chart goes, and views made anew when the chart layout changes.
#include <QTabWidget>

#include "GridTestView.h"
#include "TableTestSupport.h"
#include "model/Project.h"
#include "support/ModalScript.h"
#include "views/StatusChartViews.h"

using namespace Tovra;
using varn_test::TableWorld;

namespace {

enum : int { Address = 0, Format = 1, Value = 2, Forced = 3 };

StatusChartModel& Charts(TableWorld& w) { return w.project->statusCharts; }

// The list column of a cell's sub-column in a group.
int Column(int group, int sub) { return 1 + group * 4 + sub; }

struct View {
  CStatusChartView view;
  View() {
    view.SetTableId(0);
    view.Create();
    ShowActive(view, QSize(1600, 400));
  }
};

}  // namespace

class TestTableStatusChart : public QObject {
  Q_OBJECT

 private slots:
  void GroupsSideBySide() {
    TableWorld w;
    View v;
    QCOMPARE(v.view.GetFieldCount(), 4);
    QCOMPARE(v.view.GetRecordCount(), 64);
    QStringList headers;
    std::vector<int> widths;
    for (int g = 0; g < 4; ++g) {
      headers << "Address"
              << "Data Type"
              << "Value"
              << "Forced";
      widths.insert(widths.end(), {80, 80, 120, 80});
    }
    QCOMPARE(varn_test::HeaderTexts(v.view), headers);
    QCOMPARE(varn_test::HeaderWidths(v.view), widths);

    QVERIFY(Charts(w).SetCellAddress(0, 2, 3, u"VW4"));
    QVERIFY(Charts(w).SetCellAddress(0, 2, 0, u"I0.3"));
    QCOMPARE(varn_test::CellText(v.view, 2, Address, 3), u"VW4");
    QCOMPARE(varn_test::CellText(v.view, 2, Format, 3), u"INT");
    QCOMPARE(varn_test::CellText(v.view, 2, Value, 3), u"");   // offline
    QCOMPARE(varn_test::CellText(v.view, 2, Forced, 3), u"");  // a word has no forced flags
    QCOMPARE(varn_test::CellText(v.view, 2, Forced, 0), u"Unknown");
    QCOMPARE(varn_test::FillColour(v.view, 2, Address, 3), QColor(240, 240, 240));
    for (int sub : {Format, Value, Forced}) QCOMPARE(varn_test::FillColour(v.view, 2, sub, 3), QColor(Qt::white));
    QCOMPARE(varn_test::TextColour(v.view, 2, Address, 1), varn_test::Black());

    SetUiLanguage(LangChinese);
    View chinese;
    QCOMPARE(varn_test::HeaderTexts(chinese.view).mid(0, 4), (QStringList{"地址", "数据类型", "值", "强制"}));
    SetUiLanguage(LangPortuguese);
    View portuguese;
    QCOMPARE(varn_test::HeaderTexts(portuguese.view).mid(4, 4),
             (QStringList{"endereço", "Tipo de dados", "valor", "forçado"}));
    SetUiLanguage(LangEnglish);
  }

  void EditKindsByStateColumnAndAddress() {
    TableWorld w;
    QVERIFY(Charts(w).SetCellAddress(0, 0, 1, u"I0.0"));  // a bit with forced flags
    QVERIFY(Charts(w).SetCellAddress(0, 1, 1, u"VW0"));   // a word
    View v;
    struct Case {
      int record;
      std::vector<GridEditKind> kinds;  // address, format, value, forced
    } cases[] = {
        {0, {GridEditBox, GridEditList, GridEditBox, GridEditList}},
        {1, {GridEditBox, GridEditList, GridEditBox, GridEditNone}},
        {2, {GridEditBox, GridEditNone, GridEditBox, GridEditNone}},  // no valid address
    };
    for (int state = 0; state <= 9; ++state) {
      TableWorld::SetLinkState(state);
      const bool editable = state == 0 || state == 1 || state == 3 || state == 4;
      for (const Case& c : cases)
        for (int sub = 0; sub < 4; ++sub)
          QCOMPARE(v.view.GetEditKind({c.record, 1, 0, sub}), editable ? c.kinds[size_t(sub)] : GridEditNone);
      QCOMPARE(v.view.GetEditText({0, 1, 0, Address}), editable ? u"I0.0" : u"");
      QVERIFY(!v.view.IsCharAllowed({0, 1, 0, Format}, u'a'));
      QVERIFY(v.view.IsCharAllowed({0, 1, 0, Value}, u'a'));
    }
    TableWorld::SetLinkState(0);
    QCOMPARE(v.view.GetListIndex({0, 1, 0, Forced}), 2);  // not known offline
    std::vector<std::u16string> items;
    v.view.GetListItems({0, 1, 0, Forced}, items);
    QCOMPARE(items, (std::vector<std::u16string>{u"Forced", u"Unforced", u"Unknown"}));
  }

  void EditsChangeTheChartAndTellTheFrame() {
    TableWorld w;
    View v;
    QVERIFY(varn_test::TypeInto(v.view, 3, Column(2, Address), "vb7"));
    QCOMPARE(Charts(w).GetCellAddress(0, 3, 2), u"VB7");
    QVERIFY(varn_test::ChooseIn(v.view, 3, Column(2, Format), 2));
    QCOMPARE(Charts(w).GetCellFormat(0, 3, 2), 2);
    QCOMPARE(varn_test::CellText(v.view, 3, Format, 2), u"BYTE");
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0x100, 0x100}));
    // A range fills the cells below.
    QVERIFY(varn_test::TypeInto(v.view, 10, Column(0, Address), "V1.0-V1.3"));
    QCOMPARE(varn_test::CellText(v.view, 13, Address, 0), u"V1.3");
    // Refused: an address that does not resolve (said in a box, its editor kept with it until
    // Escape), Delete on a format, a value written offline.
    w.events.Clear();
    {
      varn_test::ModalScript script({IdOk});
      QVERIFY(varn_test::TypeInto(v.view, 3, Column(2, Address), "nonsense"));
      QTRY_COMPARE(script.boxes.size(), size_t(1));
      QCOMPARE(script.boxes[0].text, "Invalid Address\n  The change was not made\n  the address \"nonsense\" is not one the chart "
                                     "can show");
      QVERIFY(v.view.EditBox().isVisible());
      QCOMPARE(v.view.EditBox().text(), "nonsense");
      QTest::keyClick(&v.view.EditBox(), Qt::Key_Escape);
      QVERIFY(!v.view.EditBox().isVisible());
    }
    // Enter on a cell left as it was, holding an address or none, changes nothing, tells the frame
    // nothing and says nothing: its editor closes.
    QCOMPARE(Charts(w).GetCellAddress(0, 6, 2), u"");
    const auto charts = Charts(w).charts.current;
    const struct {
      const char* what;
      int row;
    } leftAsTheyWere[] = {{"VB7", 3}, {"no address", 6}};
    for (const auto& cell : leftAsTheyWere) {
      varn_test::ModalScript script;
      varn_test::ClickCell(v.view, cell.row, Column(2, Address));
      QTest::keyClick(&v.view, Qt::Key_Return);
      QVERIFY2(v.view.EditBox().isVisible(), cell.what);
      QTest::keyClick(&v.view.EditBox(), Qt::Key_Return);
      QVERIFY2(!v.view.EditBox().isVisible(), cell.what);
      QVERIFY2(script.boxes.empty(), cell.what);
    }
    QVERIFY(Charts(w).charts.current == charts);
    varn_test::ClickCell(v.view, 3, Column(2, Format));
    QTest::keyClick(&v.view, Qt::Key_Delete);
    QVERIFY(varn_test::TypeInto(v.view, 3, Column(2, Value), "5"));
    QCOMPARE(Charts(w).GetCellAddress(0, 3, 2), u"VB7");
    QCOMPARE(Charts(w).GetCellFormat(0, 3, 2), 2);
    QVERIFY(w.events.Events().empty());
    // Delete on an address empties the cell.
    varn_test::ClickCell(v.view, 3, Column(2, Address));
    QTest::keyClick(&v.view, Qt::Key_Delete);
    QCOMPARE(Charts(w).GetCellFormat(0, 3, 2), -1);
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0x100}));
    // Online the chart is edited too; while a command runs it is not.
    TableWorld::SetLinkState(3);
    QVERIFY(varn_test::TypeInto(v.view, 4, Column(0, Address), "VB1"));
    TableWorld::SetLinkState(5);
    QVERIFY(!varn_test::TypeInto(v.view, 5, Column(0, Address), "VB2"));
    QCOMPARE(Charts(w).GetCellAddress(0, 4, 0), u"VB1");
    QCOMPARE(Charts(w).GetCellAddress(0, 5, 0), u"");
  }

  void ClipboardAcrossGroups() {
    TableWorld w;
    QVERIFY(Charts(w).SetCellAddress(0, 0, 0, u"VB0"));
    QVERIFY(Charts(w).SetCellAddress(0, 0, 1, u"VW2"));
    QVERIFY(Charts(w).SetCellAddress(0, 1, 1, u"VD4"));
    View v;
    varn_test::ClickCell(v.view, 0, Column(0, Address));
    QTest::mouseClick(v.view.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      varn_test::CellCentre(v.view, 1, Column(1, Value)));
    QCOMPARE(v.view.CursorState().selection, (GridBlock{0, 2, 0, 2}));
    v.view.RunNumber(CmdCopy);
    const std::u16string block = u"VB0\tSINT\t\t\tVW2\tINT\t\t\r\n\t\t\t\tVD4\tDINT\t\t\r\n";
    QCOMPARE(varn_test::ClipboardText(), block);
    QVERIFY(w.events.Events().empty());

    // The cells are emptied only once the clipboard took them.
    w.clipboard.FailPut = true;
    v.view.RunNumber(CmdCut);
    QCOMPARE(Charts(w).GetCellAddress(0, 0, 1), u"VW2");
    QVERIFY(w.events.Events().empty());
    w.clipboard.FailPut = false;
    v.view.RunNumber(CmdCut);
    QCOMPARE(Charts(w).GetCellAddress(0, 0, 1), u"");
    QCOMPARE(Charts(w).GetCellAddress(0, 1, 1), u"");
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0x100}));

    // Paste from the cursor cell; a text whose first line does not fit changes nothing, and one
    // that ends at a bad line keeps the lines before it.
    w.events.Clear();
    varn_test::ClickCell(v.view, 20, Column(2, Value));
    v.view.RunNumber(CmdPaste);
    QCOMPARE(Charts(w).GetCellAddress(0, 20, 2), u"VB0");
    QCOMPARE(Charts(w).GetCellAddress(0, 21, 3), u"VD4");
    w.clipboard.Text = u"VB9\tSINT\t\t\t\r\n";
    v.view.RunNumber(CmdPaste);
    QCOMPARE(Charts(w).GetCellAddress(0, 20, 2), u"VB0");
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0x100}));
    w.clipboard.Text = u"VB9\tSINT\t\t\r\nVB10\tSINT\t\t\t\r\n";
    v.view.RunNumber(CmdPaste);
    QCOMPARE(Charts(w).GetCellAddress(0, 20, 2), u"VB9");
    QCOMPARE(Charts(w).GetCellAddress(0, 21, 2), u"");
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0x100, 0x100}));

    v.view.RunNumber(CmdSelectAll);
    QCOMPARE(v.view.CursorState().selection, (GridBlock{0, 64, 0, 4}));
    for (int state : {2, 5, 6, 7, 8, 9}) {
      TableWorld::SetLinkState(state);
      for (int number : {CmdCut, CmdCopy, CmdPaste, CmdSelectAll, CmdInsertStatusChart, CmdDeleteStatusChart})
        QVERIFY(!varn_test::Enabled(v.view, number));
    }
    TableWorld::SetLinkState(3);
    for (int number : {CmdCut, CmdCopy, CmdPaste, CmdSelectAll, CmdInsertStatusChart, CmdDeleteStatusChart})
      QVERIFY(varn_test::Enabled(v.view, number));
  }

  void ChartsComeAndGoWithAQuestion() {
    TableWorld w;
    CStatusChartPane pane;
    ShowActive(pane, QSize(1600, 400));
    QCOMPARE(pane.TabCount(), 1);
    QCOMPARE(pane.TabLabel(0), QString("CHT_0 (CHT0)"));
    auto* view = qobject_cast<CStatusChartView*>(pane.ActiveView());
    QVERIFY(view);
    view->RunNumber(CmdInsertStatusChart);
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0x102}));
    QCOMPARE(w.events.Events()[0].Datum, GuiDatum(1));
    pane.OnFrameAction(0x8200, 0);
    pane.OnFrameAction(0x8202, 1);
    QCOMPARE(pane.TabCount(), 2);
    QCOMPARE(pane.ActiveView()->TableId(), 1u);

    w.events.Clear();
    auto* second = qobject_cast<CStatusChartView*>(pane.ActiveView());
    {
      varn_test::ModalScript script({IdNo});
      second->RunNumber(CmdDeleteStatusChart);
      QCOMPARE(script.boxes.size(), size_t(1));
      QVERIFY(script.boxes[0].text.contains("CHT_1 (CHT1)"));
    }
    QCOMPARE(Charts(w).charts.ListIds(), (std::vector<uint32_t>{0, 1}));
    {
      varn_test::ModalScript script({IdYes});
      second->RunNumber(CmdDeleteStatusChart);
    }
    QCOMPARE(Charts(w).charts.ListIds(), (std::vector<uint32_t>{0}));
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0x103}));
    QCOMPARE(w.events.Events()[0].Datum, GuiDatum(0));
    pane.OnFrameAction(0x8200, 0);
    QCOMPARE(pane.TabCount(), 1);
    // The last chart comes back fresh.
    {
      varn_test::ModalScript script({IdYes});
      qobject_cast<CStatusChartView*>(pane.ActiveView())->RunNumber(CmdDeleteStatusChart);
    }
    QCOMPARE(Charts(w).charts.ListIds(), (std::vector<uint32_t>{0}));
    // The pane's commands go to the active chart while it has the focus.
    QVERIFY(ShowActive(pane, QSize(1600, 400)));  // back from the question's window
    pane.ActiveView()->setFocus();
    QVERIFY(pane.HasFocusedView());
    CommandUi ui;
    QVERIFY(pane.UpdateCommand(CommandIdOf(CmdInsertStatusChart), ui));
    QVERIFY(ui.enabled);
  }

  void ANewChartLayoutMakesTheViewsAnew() {
    TableWorld w;
    CStatusChartPane pane;
    ShowActive(pane, QSize(1600, 400));
    QCOMPARE(pane.ActiveView()->ListColumnCount(), 1 + 4 * 4);
    QPointer<CGridView> old = pane.ActiveView();
    // A project of a type whose charts have 2 column groups of 10 rows replaces this one.
    varn_test::TestPlcType().StatusChart = {4, 2, 10, 2};
    varn_test::PushNewProject();
    varn_test::RestoreTestLimits();
    QCOMPARE(qobject_cast<CStatusChartView*>(old.data())->GetRecordCount(), 0);  // never asks past the layout
    QVERIFY(!old->grab().isNull());
    pane.OnFrameAction(0x8200, 0);
    QCOMPARE(pane.TabCount(), 2);
    QVERIFY(pane.ActiveView() != old.data());
    QCOMPARE(pane.ActiveView()->ListColumnCount(), 1 + 2 * 4);
    QCOMPARE(pane.ActiveView()->ListRowCount(), 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(old.isNull());
    // The same layout again keeps the views.
    QPointer<CGridView> kept = pane.ActiveView();
    pane.OnFrameAction(0x8200, 0);
    QCOMPARE(pane.ActiveView(), kept.data());
  }

  void APaneMadeBeforeAnyProjectHasNoTabsUntilOneComes() {
    TableWorld w;
    GetEnvironment().ProjectList.clear();
    CStatusChartPane pane;
    ShowActive(pane, QSize(800, 300));
    QCOMPARE(pane.TabCount(), 0);
    varn_test::PushNewProject();
    pane.OnFrameAction(0x8200, 0);
    QCOMPARE(pane.TabCount(), 1);
    QCOMPARE(pane.ActiveView()->ListColumnCount(), 1 + 4 * 4);
  }

  void LiveValuesMarkWhatThePaintAsks() {
    TableWorld w;
    QVERIFY(Charts(w).SetCellAddress(0, 0, 0, u"VB0"));
    View v;
    MonitorCache& cache = w.project->monitorCache;
    cache.Layout();
    QCOMPARE(int(cache.mark), 0);
    // Offline the paint asks nothing of the cache; the mark is put back afterwards.
    QCOMPARE(v.view.OnFrameAction(0x8102, 0), 1);
    QCOMPARE(int(cache.mark), 0);
    v.view.hide();
    QCOMPARE(v.view.OnFrameAction(0x8102, 0), 1);
  }
};

QTEST_MAIN(TestTableStatusChart)
#include "tst_TableStatusChart.moc"
