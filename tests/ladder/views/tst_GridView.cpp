// The conventions every table view shares, and tab hosts kept in step with a table set: tabs in
// id order with display names, the active table kept or the first one activated, retitling,
// selecting by id, actions passed on to the active view, tab changes reported.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "GridTestView.h"
#include "editor/GdiTables.h"
#include "support/RecordingGuiEvents.h"
#include "views/GridTabHost.h"
#include "views/GridView.h"

using namespace Tovra;

namespace {

// The view's action group, the host's action group, and the event the host sends when a tab is
// picked. The host passes codes of the view group on to its active view.
constexpr int32_t kViewGroup = 0x8D00;
constexpr int32_t kHostGroup = 0x8E00;
constexpr int32_t kTabEvent = 0xE00;

// The online state every SheetView and Host reads through SetOnlineStateSource. init sets it back
// to 0.
int g_onlineState = 0;

// Field 0 is an edited value, field 1 a comment, field 2 a position that does not exist.
class SheetView : public GridTestView<CGridView> {
 public:
  explicit SheetView(QWidget* parent = nullptr) : GridTestView<CGridView>(3, kViewGroup, parent) {
    SetOnlineStateSource([] { return g_onlineState; });
  }

 protected:
  // The role depends on the field alone. In PaletteOfTheRoles grid columns 1 to 3 show fields 0 to
  // 2: white, comment grey (240) and button face.
  CellRole RoleOf(int32_t field, int32_t) override {
    return field == 0 ? CellRole::White : field == 1 ? CellRole::Comment : CellRole::Face;
  }
};

struct Sheet {
  TableHeader header;
};

// Host reads the set through Sheets at each sync, so changes made to g_sheets show up once a
// resync action arrives.
TableSet<Sheet> g_sheets;
const TableSet<Sheet>& Sheets() { return g_sheets; }

// The table name is VAT followed by one character, '0' + id: id 2 gives VAT2, and the tab label
// "Motors (VAT2)".
void AddSheet(uint32_t id, std::u16string symbol) {
  g_sheets.current[id] = Sheet{TableHeader{std::move(symbol), u"VAT" + std::u16string(1, char16_t(u'0' + id)), {}}};
}

// Paints the widget into an image of its own size, so colours are read without depending on the
// screen.
QImage Render(QWidget* widget) {
  QImage image(widget->size(), QImage::Format_RGB32);
  widget->render(&image);
  return image;
}

struct Host {
  std::unique_ptr<CGridTabHost> host;
  Host() {
    // Every view the host makes is a SheetView, which is what allows the cast in View.
    host = std::make_unique<CGridTabHost>(
        std::make_unique<TableSetTabs<Sheet>>(&Sheets), [](QWidget* parent) { return new SheetView(parent); },
        kHostGroup, kTabEvent);
    host->SetOnlineStateSource([] { return g_onlineState; });
    ShowActive(*host);
  }
  SheetView* View(int tab) const { return static_cast<SheetView*>(host->ViewAt(tab)); }
  // Table ids in tab order.
  std::vector<uint32_t> Ids() const {
    std::vector<uint32_t> ids;
    for (int i = 0; i < host->TabCount(); ++i) ids.push_back(host->ViewAt(i)->TableId());
    return ids;
  }
};

// A set that, once broken, lists a table it cannot name.
class BreakingTables : public TabTables {
 public:
  // broken_ is a reference, so setting the caller's bool after construction changes what ListIds
  // returns; that bool must outlive the set.
  explicit BreakingTables(const bool& broken) : broken_(broken) {}
  // Once broken, id 7 is listed, and DisplayName throws for it.
  std::vector<uint32_t> ListIds() const override { return broken_ ? std::vector<uint32_t>{0, 7} : std::vector<uint32_t>{0}; }
  std::u16string DisplayName(uint32_t id) const override {
    if (id == 7) throw ExceptionLogicError();
    return u"T0";
  }

 private:
  const bool& broken_;
};

}  // namespace

class TestGridView : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // The online state and the sheet set are globals shared by every test, so both are reset here.
    g_onlineState = 0;
    g_sheets.Clear();
  }

  void PaletteOfTheRoles() {
    SheetView view;
    view.Create();
    ShowActive(view);
    // The cursor goes to row 0, column 1: that cell gets a black frame and its row a grey of 224.
    view.Click(0, 1);
    const QImage image = Render(view.viewport());
    auto inside = [&](int row, int column) {
      const QRect r = view.CellRect(row, column);
      return image.pixelColor(r.left() + 3, r.top() + 3);
    };
    QCOMPARE(inside(1, 1), QColor(255, 255, 255));
    QCOMPARE(inside(1, 2), QColor(240, 240, 240));
    QCOMPARE(inside(1, 3), GdiColour(ColourButtonFace));
    QCOMPARE(inside(0, 1), QColor(224, 224, 224));
    const QRect cursor = view.CellRect(0, 1);
    QCOMPARE(image.pixelColor(cursor.topLeft()), QColor(0, 0, 0));
    const QRect plain = view.CellRect(1, 1);
    // A plain cell's right edge is a grey (128) grid line.
    QCOMPARE(image.pixelColor(plain.right(), plain.top() + 5), QColor(128, 128, 128));
    QCOMPARE(view.GetCellColor({0, 1, 0, 0}, CellText + CellOrdinary), GdiColour(ColourUsedBit));
    QCOMPARE(view.GetCellColor({0, 0, 0, 0}, CellText + CellSelected), GdiColour(ColourText));
    QCOMPARE(view.Header().sectionSize(0), 30);
  }

  void RowsStayBlankWhileACommandRunsFromOffline() {
    SheetView view;
    view.Create();
    ShowActive(view);
    const QRect cell = view.CellRect(1, 1);
    const QPoint at(cell.left() + 3, cell.top() + 3);
    // States 2, 6 and 7 paint the cells in the palette's Button colour; the other states listed
    // leave them white.
    for (int state : {0, 1, 3, 4, 5, 8, 9}) {
      g_onlineState = state;
      QCOMPARE(Render(view.viewport()).pixelColor(at), QColor(255, 255, 255));
    }
    for (int state : {2, 6, 7}) {
      g_onlineState = state;
      QCOMPARE(Render(view.viewport()).pixelColor(at), view.palette().color(QPalette::Button));
    }
  }

  void FrameActions() {
    SheetView view;
    view.Create();
    // Seven records are waiting, but the list keeps 3 rows until a resync reads them.
    view.records.resize(7);
    QCOMPARE(view.OnFrameAction(kViewGroup | 0x05, 0), 1);
    QCOMPARE(view.OnFrameAction(kViewGroup | kActionRedraw, 0), 1);
    QCOMPARE(view.ListRowCount(), 3);
    // A code outside the view's group is answered with 1 but does not resync.
    QCOMPARE(view.OnFrameAction(0x8C00, 0), 1);
    QCOMPARE(view.ListRowCount(), 3);
    QCOMPARE(view.OnFrameAction(kViewGroup | kActionResync, 0), 1);
    QCOMPARE(view.ListRowCount(), 7);
  }

  void RightButtonOpensThePopupMenu() {
    SheetView view;
    view.Create();
    ShowActive(view);
    QMenu menu;
    menu.addAction("Insert Row");
    view.SetPopupMenu(&menu);
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, view.PointOf(1, 1));
    QCOMPARE(QApplication::activePopupWidget(), &menu);
    menu.close();
    // The platform's context-menu request stops at the grid: no window behind opens a menu.
    QContextMenuEvent request(QContextMenuEvent::Mouse, view.PointOf(1, 1),
                              view.viewport()->mapToGlobal(view.PointOf(1, 1)));
    // Ignored beforehand, the request comes back accepted: the grid took it.
    request.ignore();
    QApplication::sendEvent(view.viewport(), &request);
    QVERIFY(request.isAccepted());
  }

  void EditCommandsGoToAnOpenEditBox() {
    SheetView view;
    view.Create();
    ShowActive(view);
    // A single click only selects the cell, with no edit box open, so Copy has nothing to act on.
    view.Click(1, 1);
    QVERIFY(!view.EditCopy());
    QApplication::clipboard()->setText("rows");
    // A second click on the same cell opens the edit box on its text, "name1".
    view.Click(1, 1);
    QVERIFY(view.EditBoxOpen());
    view.EditBox().setSelection(0, 2);
    QVERIFY(view.EditCopy());
    QCOMPARE(QApplication::clipboard()->text(), QString("na"));
    QVERIFY(view.EditCut());
    QCOMPARE(view.EditBox().text(), QString("me1"));
    view.EditBox().setCursorPosition(3);
    QVERIFY(view.EditPaste());
    QCOMPARE(view.EditBox().text(), QString("me1na"));
    QVERIFY(view.EditSelectAll());
    QCOMPARE(view.EditBox().selectedText(), QString("me1na"));
  }

  void TabsFollowTheTableSet() {
    AddSheet(0, u"Pumps");
    AddSheet(2, u"Motors");
    Host h;
    QCOMPARE(h.Ids(), (std::vector<uint32_t>{0, 2}));
    QCOMPARE(h.host->TabLabel(1), QString("Motors (VAT2)"));
    QCOMPARE(h.host->ActiveView()->TableId(), 0u);
    QCOMPARE(h.host->Tabs().tabPosition(), QTabWidget::South);

    // Inserting a table keeps the active one and puts the new tab in id order.
    QVERIFY(h.host->SelectTable(2));
    CGridView* motors = h.host->ActiveView();
    motors->CursorState().cursor = {2, 1, 0, 0};
    static_cast<SheetView*>(motors)->records.resize(2);
    AddSheet(1, u"Valves");
    h.host->OnFrameAction(kHostGroup | kActionResync, 0);
    QCOMPARE(h.Ids(), (std::vector<uint32_t>{0, 1, 2}));
    QCOMPARE(h.host->ActiveView(), motors);
    QCOMPARE(motors->CursorState().cursor, (GridCell{1, 1, 0, 0}));  // kept, clamped by its resync

    // Deleting the active table activates the first tab; its view goes.
    QPointer<CGridView> gone = motors;
    g_sheets.current.erase(2);
    h.host->OnFrameAction(kHostGroup | kActionResync, 0);
    QCOMPARE(h.Ids(), (std::vector<uint32_t>{0, 1}));
    QCOMPARE(h.host->ActiveView()->TableId(), 0u);
    // The removed view is deleted through a deferred delete, so the QPointer is null only after
    // those events run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(gone.isNull());
  }

  void RetitleSelectAndPassOn() {
    AddSheet(0, u"Pumps");
    AddSheet(1, u"Valves");
    Host h;
    g_sheets.current[1].header.symbol = u"Gates";
    h.host->OnFrameAction(kHostGroup | kActionRetitle, 0);
    QCOMPARE(h.host->TabLabel(1), QString("Gates (VAT1)"));

    h.host->OnFrameAction(kHostGroup | kActionSelect, 1);
    QCOMPARE(h.host->ActiveView()->TableId(), 1u);
    // Id 5 is not a tab: selecting it leaves table 1 active.
    h.host->OnFrameAction(kHostGroup | kActionSelect, 5);
    QCOMPARE(h.host->ActiveView()->TableId(), 1u);

    // A view's own codes reach the active view only.
    h.View(0)->records.resize(6);
    h.View(1)->records.resize(6);
    h.host->OnFrameAction(kViewGroup | kActionResync, 0);
    QCOMPARE(h.View(1)->ListRowCount(), 6);
    QCOMPARE(h.View(0)->ListRowCount(), 3);
  }

  void PickingATabIsReported() {
    AddSheet(0, u"Pumps");
    AddSheet(3, u"Fans");
    Test::RecordingGuiEvents events;
    Host h;
    // Building the host and activating its first tab reports nothing.
    QVERIFY(events.Events().empty());
    QTest::mouseClick(h.host->Tabs().tabBar(), Qt::LeftButton, {}, h.host->Tabs().tabBar()->tabRect(1).center());
    QCOMPARE(h.host->ActiveView()->TableId(), 3u);
    QCOMPARE(events.EventNumbers(), (std::vector<int32_t>{kTabEvent}));
    // The event's datum is the picked table's id, 3, not the tab index.
    QCOMPARE(events.Events().front().Datum, GuiDatum(3));
    // In state 6 a tab change is not reported.
    g_onlineState = 6;
    h.host->Tabs().setCurrentIndex(0);
    QCOMPARE(events.Events().size(), size_t(1));
  }

  void FocusAndCommands() {
    AddSheet(0, u"Pumps");
    AddSheet(1, u"Valves");
    Host h;
    // FocusedView gives the active view only while it has focus; focusing the host passes focus to
    // that view.
    h.host->ActiveView()->clearFocus();
    QVERIFY(!h.host->FocusedView());
    h.host->setFocus();
    QVERIFY(h.host->ActiveView()->hasFocus());
    QCOMPARE(h.host->FocusedView(), h.host->ActiveView());
  }

  void ATableTheSetCannotNameChangesNothing() {
    bool broken = false;
    CGridTabHost host(std::make_unique<BreakingTables>(broken), [](QWidget* p) { return new SheetView(p); },
                      kHostGroup, kTabEvent);
    CGridView* view = host.ActiveView();
    broken = true;
    // SyncTabs throws when a listed table cannot be named, and the tabs and active view stay as
    // they were.
    QVERIFY_THROWS_EXCEPTION(ExceptionLogicError, host.SyncTabs());
    QCOMPARE(host.TabCount(), 1);
    QCOMPARE(host.ActiveView(), view);
  }
};

QTEST_MAIN(TestGridView)
#include "tst_GridView.moc"
