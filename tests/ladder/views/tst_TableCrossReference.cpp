// The cross-reference window over a small project of the fixture type: the three views' cells
// and colours (positions that do not exist in the usage maps), nothing editable, Refresh by link
// state, Location from the cursor and from a double click, and the window's tabs.
#include <QTabWidget>

#include "GridTestView.h"
#include "TableTestSupport.h"
#include "model/CrossReferenceTable.h"
#include "model/Pou.h"
#include "model/Project.h"
#include "views/CrossReferenceViews.h"

using namespace Tovra;
using varn_test::Black;
using varn_test::Green;
using varn_test::TableWorld;

namespace {

enum : int32_t { BYTE = 1 };

// Data block row VB10 = 5, MAIN in the STL view with "LD I0.1" and "= V1.0"; the table built.
struct XrefWorld : TableWorld {
  XrefWorld() {
    DataBlockTable& data = project->dataBlocks;
    data.SetRowType(0, 0, BYTE);
    data.SetRowAddress(0, 0, u"VB10");
    data.SetRowValue(0, 0, u"5");
    project->programBlocks.viewMode = FormStl;
    Network network;
    network.form = FormStl;
    network.stlLines = {{u"LD", 0, {u"I0.1"}, {}}, {u"=", 0, {u"V1.0"}, {}}};
    FindPou(0, project->programBlocks).history.ReplaceNetworks({network});
    RebuildCrossReference();
  }
  const CrossReferenceTable& Table() const { return project->crossReference; }
};

template <class View>
struct Shown {
  View view;
  Shown() {
    view.Create();
    ShowActive(view, QSize(700, 300));
  }
};

const QColor kFace() { return GdiColour(ColourButtonFace); }

}  // namespace

class TestTableCrossReference : public QObject {
  Q_OBJECT

 private slots:
  void TheUsesWithTheirTexts() {
    XrefWorld w;
    Shown<CCrossReferView> v;
    QCOMPARE(varn_test::HeaderTexts(v.view), (QStringList{"Address", "Symbol", "Location", "Context"}));
    QCOMPARE(varn_test::HeaderWidths(v.view), (std::vector<int>{100, 100, 220, 150}));
    QCOMPARE(v.view.GetRecordCount(), int32_t(w.Table().rows.size()));
    QCOMPARE(v.view.GetRecordCount(), 3);
    for (int record = 0; record < 3; ++record) {
      const CrossReferenceRow& row = w.Table().rows[size_t(record)];
      const std::u16string texts[] = {row.address, row.symbol, row.place, row.context};
      for (int sub = 0; sub < 4; ++sub) {
        QCOMPARE(varn_test::CellText(v.view, record, sub), texts[sub]);
        QCOMPARE(varn_test::TextColour(v.view, record, sub), Black());
        QCOMPARE(varn_test::FillColour(v.view, record, sub), QColor(240, 240, 240));
        QCOMPARE(varn_test::KindAt(v.view, record, sub), GridEditNone);
        QVERIFY(!v.view.IsCharAllowed({record, 0, 0, sub}, u'a'));
      }
    }
    QCOMPARE(varn_test::CellText(v.view, 0, 0), u"I0.1");
    QCOMPARE(varn_test::CellText(v.view, 2, 2), u"DAT_0 (DAT0)  Ln 0");

    struct Case {
      int language;
      QStringList headers;
      QStringList tabs;
    } cases[] = {
        {LangEnglish, {"Address", "Symbol", "Location", "Context"}, {"VALUE", "BIT", "BYTE"}},
        {LangChinese, {"地址", "符号", "位置", "关联"}, {"值", "位", "字节"}},
        {LangPortuguese, {"endereço", "símbolo", "localização", "contexto"}, {"VALOR", "BIT", "BYTE"}},
    };
    for (const Case& c : cases) {
      SetUiLanguage(c.language);
      CCrossReferFrm frame;
      QCOMPARE(varn_test::HeaderTexts(frame.ValueView()), c.headers);
      QStringList tabs;
      for (int i = 0; i < frame.Tabs().count(); ++i) tabs << frame.Tabs().tabText(i);
      QCOMPARE(tabs, c.tabs);
    }
    SetUiLanguage(LangEnglish);
  }

  void UsageMapsMarkWhatExists() {
    XrefWorld w;
    Shown<CCrossReferBitView> bits;
    Shown<CCrossReferByteView> bytes;
    QCOMPARE(varn_test::HeaderTexts(bits.view), (QStringList{"", "0", "1", "2", "3", "4", "5", "6", "7"}));
    QCOMPARE(varn_test::HeaderWidths(bits.view), (std::vector<int>{80, 30, 30, 30, 30, 30, 30, 30, 30}));
    QCOMPARE(varn_test::HeaderTexts(bytes.view).size(), 11);
    QCOMPARE(bits.view.GetRecordCount(), int32_t(w.Table().bitRows.size()));
    QCOMPARE(bytes.view.GetRecordCount(), int32_t(w.Table().byteRows.size()));

    // The bit of I0.1: the address column is a face, the mark column pale with green text.
    QCOMPARE(varn_test::CellText(bits.view, 0, 0), u"I0.0");
    QCOMPARE(varn_test::CellText(bits.view, 0, 2), u"b");
    QCOMPARE(varn_test::CellText(bits.view, 0, 1), u" ");
    QCOMPARE(varn_test::FillColour(bits.view, 0, 0), kFace());
    for (int sub = 1; sub <= 8; ++sub) {
      QCOMPARE(varn_test::FillColour(bits.view, 0, sub), QColor(240, 240, 240));
      QCOMPARE(varn_test::TextColour(bits.view, 0, sub), Green());
    }
    // The input area has 16 bytes: its second row of ten shows six bytes and four faces.
    QCOMPARE(varn_test::CellText(bytes.view, 1, 0), u"IB10");
    for (int sub = 1; sub <= 10; ++sub) {
      const bool exists = sub <= 6;
      QCOMPARE(varn_test::FillColour(bytes.view, 1, sub), exists ? QColor(240, 240, 240) : kFace());
      QCOMPARE(varn_test::TextColour(bytes.view, 1, sub), exists ? Green() : Black());
      QCOMPARE(varn_test::KindAt(bytes.view, 1, sub), GridEditNone);
    }
    // A record past the flag lists counts as a position that does not exist.
    QCOMPARE(bytes.view.GetCellBrush({int32_t(w.Table().byteCells.size()), 0, 0, 3}, CellFill + CellOrdinary).color(),
             kFace());
  }

  void RefreshByLinkState() {
    XrefWorld w;
    CCrossReferFrm frame;
    ShowActive(frame, QSize(700, 300));
    CCrossReferView& view = frame.ValueView();
    QCOMPARE(view.ListRowCount(), 3);
    for (int state : {2, 6, 7}) {
      TableWorld::SetLinkState(state);
      for (CTableView* v : {static_cast<CTableView*>(&view), static_cast<CTableView*>(&frame.BitView()),
                            static_cast<CTableView*>(&frame.ByteView())})
        QVERIFY(!varn_test::Enabled(*v, CmdRefresh));
    }
    for (int state : {0, 1, 3, 4, 5, 8, 9}) {
      TableWorld::SetLinkState(state);
      QVERIFY(varn_test::Enabled(frame.ByteView(), CmdRefresh));
    }
    TableWorld::SetLinkState(0);
    // A new use is seen after Refresh; the window's views resynchronise on the event's action.
    w.project->dataBlocks.SetRowType(0, 1, BYTE);
    w.project->dataBlocks.SetRowAddress(0, 1, u"VB12");
    w.project->dataBlocks.SetRowValue(0, 1, u"1");
    frame.RunCommand(CommandIdOf(CmdRefresh));
    QCOMPARE(w.Table().rows.size(), size_t(4));
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0xF00}));
    QCOMPARE(view.ListRowCount(), 3);
    frame.OnFrameAction(0x8F00, 0);
    QCOMPARE(view.ListRowCount(), 4);
  }

  void LocationGoesToTheUseUnderTheCursor() {
    XrefWorld w;
    CCrossReferFrm frame;
    ShowActive(frame, QSize(700, 300));
    CCrossReferView& view = frame.ValueView();
    QVERIFY(!varn_test::Enabled(view, CmdLocation));
    view.RunNumber(CmdLocation);
    QVERIFY(w.events.Events().empty());

    varn_test::ClickCell(view, 2, 1);
    QVERIFY(varn_test::Enabled(view, CmdLocation));
    frame.RunCommand(CommandIdOf(CmdLocation));
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0xF01}));
    const auto* sent = reinterpret_cast<const ProgramLocation*>(w.events.Events()[0].Datum);
    QCOMPARE(*sent, w.Table().rows[2].location);
    QCOMPARE(*sent, (ProgramLocation{0, 0, 0}));

    // A double click goes to the row clicked, not the one the cursor was on.
    w.events.Clear();
    // (A double click is a click, then the double-click event in place of the second press.)
    varn_test::ClickCell(view, 0, 2);
    QVERIFY(w.events.Events().empty());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, varn_test::CellCentre(view, 0, 2));
    QCOMPARE(w.events.EventNumbers(), (std::vector<int32_t>{0xF01}));
    QCOMPARE(*reinterpret_cast<const ProgramLocation*>(w.events.Events()[0].Datum), w.Table().rows[0].location);

    for (int state : {2, 6, 7}) {
      TableWorld::SetLinkState(state);
      QVERIFY(!varn_test::Enabled(view, CmdLocation));
    }
    TableWorld::SetLinkState(0);
    // The usage maps have no Location: their popup item stays disabled.
    bool enabled = true;
    QVERIFY(!frame.BitView().QueryNumber(CmdLocation, enabled));
    QMenu* menu = frame.BitView().PopupMenu();
    varn_test::RefreshMenu(*menu);
    QVERIFY(!varn_test::MenuAction(*menu, CmdLocation)->isEnabled());
    QVERIFY(varn_test::MenuAction(*menu, CmdRefresh)->isEnabled());
  }

  void TheWindowShowsTheUsesFirstAndPassesActionsToEveryView() {
    XrefWorld w;
    CCrossReferFrm frame;
    ShowActive(frame, QSize(700, 300));
    QCOMPARE(frame.Tabs().currentIndex(), 0);
    QCOMPARE(frame.Tabs().tabPosition(), QTabWidget::South);
    frame.setFocus();
    QVERIFY(frame.ValueView().hasFocus());
    w.project->crossReference.Clear();
    QCOMPARE(frame.OnFrameAction(0x8F00, 0), 1);
    QCOMPARE(frame.ValueView().ListRowCount(), 0);
    QCOMPARE(frame.BitView().ListRowCount(), 0);
    QCOMPARE(frame.ByteView().ListRowCount(), 0);
    // Commands go to the view of the active tab.
    frame.Tabs().setCurrentIndex(1);
    CommandUi ui;
    QVERIFY(!frame.UpdateCommand(CommandIdOf(CmdLocation), ui));
    QVERIFY(frame.UpdateCommand(CommandIdOf(CmdRefresh), ui));
    QVERIFY(ui.enabled);
  }
};

QTEST_MAIN(TestTableCrossReference)
#include "tst_TableCrossReference.moc"
