// The program editor's view of one block: the block painted at each zoom, the scroll steps, the
// caret brought into view, go-to locations, the link states in which it draws, live values and
// the mark flag, and the elements inserted from the library and from typed text.
#include <QScrollBar>
#include <QWheelEvent>

#include "FakeLiveValues.h"
#include "ProgramEditorTestSupport.h"
#include "editor/BlockEditor.h"
#include "editor/GdiTables.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"
#include "platform/text/Text.h"
#include "env/PlcConfig.h"
#include "comm/OnlineServices.h"
#include "editor/MonitorLiveValues.h"

using namespace Tovra;
using varn_test::EditorWorld;
using varn_test::kMain;
using varn_test::kSbr0;

namespace {

// Ten one-row networks; the first holds a contact and a coil. Each network is 17 (header) + 17
// (empty comment) + a body of two cells less two thirds of one: 106 pixels at zoom 100.
const std::vector<std::vector<std::string>> kTenNetworks = {
    {"NO(I0.0) . . OUT(V0.0)"}, {"NO(I0.1) OUT(V0.1)"}, {"NO(I0.2) OUT(V0.2)"}, {"NO(I0.3) OUT(V0.3)"},
    {"NO(I0.4) OUT(V0.4)"},     {"NO(I0.5) OUT(V0.5)"}, {"NO(I0.6) OUT(V0.6)"}, {"NO(I0.7) OUT(V0.7)"},
    {"NO(I1.0) OUT(V1.0)"},     {"NO(I1.1) OUT(V1.1)"}};

// A view whose client area is exactly `client` with both bars present.
struct ShownView {
  CProgramEditorMainView view;
  explicit ShownView(uint32_t number = kMain, QSize client = QSize(400, 300)) : view(number) {
    const int bar = view.verticalScrollBar()->sizeHint().width();
    const int barHeight = view.horizontalScrollBar()->sizeHint().height();
    varn_test::ShowActiveWindow(view, client + QSize(bar, barHeight));
    view.UpdateScrollBars();
  }
  QImage Image() { return view.viewport()->grab().toImage(); }
  QPoint Origin() const { return view.ScrollOrigin(); }
};

QRgb Colour(int index) { return GdiColour(index).rgb(); }
constexpr QRgb kBlack = 0xFF000000;

// Live values that note whether the monitor's mark flag was set while the painter asked.
class MarkedValues : public varn_test::FakeLiveValues {
 public:
  MarkedValues(Project& project) : FakeLiveValues(project.managerVar), project_(project) {}
  bool ValueText(const OperandCode& operand, bool group, int32_t type, std::u16string& text) const override {
    marks.push_back(project_.monitorCache.mark);
    return FakeLiveValues::ValueText(operand, group, type, text);
  }
  mutable std::vector<int> marks;

 private:
  Project& project_;
};

int NetworkHeight(const LadMetrics& m) { return 34 + 2 * m.CellHeight - m.CellHeightTwoThirds; }

}  // namespace

class TestProgramEditorView : public QObject {
  Q_OBJECT

 private slots:
  void PaintsTheBlockAtEachZoom() {
    EditorWorld w;
    w.SetNetworks(kTenNetworks);
    ShownView v;
    const int zooms[][2] = {{CmdZoom75, 75},   {CmdZoom100, 100}, {CmdZoom125, 125},
                            {CmdZoom150, 150}, {CmdZoom175, 175}, {CmdZoom200, 200}};
    for (const auto& [command, zoom] : zooms) {
      varn_test::Run(v.view, command);
      QCOMPARE(GetEnvironment().PlcConfig.ViewZoom, zoom);
      QVERIFY(varn_test::Ticked(v.view, command));
      const LadMetrics& m = GetLadMetrics();
      QCOMPARE(m.Zoom, zoom);
      QCOMPARE(v.view.GetDocumentExtent().height(), 17 + 10 * NetworkHeight(m));
      const QImage image = v.Image();
      // Network 0's body starts below the block header, its own header and its comment.
      const int mid = 17 + 34 + m.CellHeight / 2;
      QCOMPARE(image.pixel(31, mid), kBlack);  // the margin line
      const int left = 32 + m.CellWidth / 2 - m.ContactWidth / 2;
      QCOMPARE(image.pixel(left, mid - m.ContactHeight / 2), kBlack);
      QCOMPARE(image.pixel(left, mid - m.ContactHeight / 2 - 1), Colour(ColourWindow));
      QCOMPARE(image.pixel(32, mid), kBlack);  // the lead from the power rail
      // The second network's margin line lies one network further down.
      QCOMPARE(image.pixel(31, 17 + NetworkHeight(m) + 34 + m.CellHeight / 2), kBlack);
    }
    // Scrolled down by one line, the picture moves up by one cell.
    varn_test::Run(v.view, CmdZoom100);
    const LadMetrics& m = GetLadMetrics();
    v.view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(v.Origin().y(), m.CellHeight);
    const QImage image = v.Image();
    const int left = 32 + m.CellWidth / 2 - m.ContactWidth / 2;
    QCOMPARE(image.pixel(left, 17 + 34 + m.CellHeight / 2 - m.ContactHeight / 2 - m.CellHeight), kBlack);
  }

  // A zoom read from the configuration file that the program cannot work with is the default
  // zoom: a click on a ladder body selects the cell under it.
  void ZoomFromTheConfigurationFile_data() {
    QTest::addColumn<QString>("zoom");
    QTest::addColumn<int>("used");
    QTest::newRow("0") << "0" << 100;
    QTest::newRow("1") << "1" << 100;
    QTest::newRow("150") << "150" << 150;
  }
  void ZoomFromTheConfigurationFile() {
    QFETCH(QString, zoom);
    QFETCH(int, used);
    EditorWorld w;
    w.SetNetworks(kTenNetworks);
    varn_test::TempDir dir;
    PlcConfig& config = GetEnvironment().PlcConfig;
    config.Read(plat::Utf8ToUtf16(dir.Write("Kvel.xml", "<PlcConfig ViewZoom=\"" + zoom.toStdString() + "\"/>").string()));
    SetLadMetrics(config.ViewZoom, false);  // as selecting the PLC type at start-up does
    QCOMPARE(GetLadMetrics().Zoom, used);
    ShownView v;
    const LadMetrics& m = GetLadMetrics();
    const QPoint cell(32 + m.CellWidth + m.CellWidth / 2, 17 + 34 + m.CellHeight / 2);
    QTest::mouseClick(v.view.viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    const EditorState& state = w.Block().state;
    QCOMPARE(state.selectionFirst, 0);
    QCOMPARE(state.cursorColumn, 1);
    QCOMPARE(state.cursorRow, 0);
  }

  // One line of the bars and one wheel notch: a cell height down, a cell width across; 13
  // pixels in the STL view.
  void ScrollStepsAreCellSizes() {
    EditorWorld w;
    w.SetNetworks(kTenNetworks);
    struct Case {
      int zoom;
      bool fx;
    };
    for (const Case c : {Case{100, false}, Case{200, false}, Case{100, true}}) {
      SetLadMetrics(c.zoom, c.fx);
      const LadMetrics& m = GetLadMetrics();
      ShownView v(kMain, QSize(200, 150));
      QCOMPARE(v.view.GetLineUpStep(), m.CellHeight);
      QCOMPARE(v.view.GetLineDownStep(), m.CellHeight);
      QCOMPARE(v.view.GetLineLeftStep(), m.CellWidth);
      QCOMPARE(v.view.GetLineRightStep(), m.CellWidth);
      QWheelEvent notch(QPointF(10, 10), v.view.mapToGlobal(QPoint(10, 10)), {}, QPoint(0, -120), Qt::NoButton, {},
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(v.view.viewport(), &notch);
      QCOMPARE(v.Origin(), QPoint(0, m.CellHeight));
      v.view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      QCOMPARE(v.Origin(), QPoint(m.CellWidth, m.CellHeight));
    }
    w.SetViewForm(FormStl);
    CProgramEditorMainView stl(kMain);
    QCOMPARE(stl.GetLineUpStep(), 13);
    QCOMPARE(stl.GetLineLeftStep(), 13);
  }

  // An open editor stays over its place in the document while the view scrolls under it.
  void AnOpenEditorMovesWithTheDocument() {
    EditorWorld w;
    w.SetNetworks(kTenNetworks);
    ShownView v;
    v.view.SetScrollPos(Qt::Vertical, 54);
    CInplaceEditComment& comment = v.view.CommentEdit();
    comment.Show(v.Origin(), QRect(33, 80, 300, 17), u"note");
    v.view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(comment.geometry(), QRect(33, 80 - 54, 300, 17));
    QWheelEvent back(QPointF(10, 10), v.view.mapToGlobal(QPoint(10, 10)), {}, QPoint(0, 240), Qt::NoButton, {},
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(v.view.viewport(), &back);
    QCOMPARE(v.Origin().y(), 0);
    QCOMPARE(comment.geometry(), QRect(33, 80 + 54, 300, 17));
  }

  void CaretIsBroughtIntoView() {
    EditorWorld w;
    w.SetNetworks(kTenNetworks);
    struct Case {
      const char* what;
      std::vector<int32_t> selection;  // first, end, column, row; empty for none
      QPoint start;
      QPoint expected;
    };
    // Client 400 x 300; network n starts at 17 + 106 n, its body 34 below; a cell is 102 x 54.
    const Case cases[] = {
        {"a cell far down is centred vertically", {5, 5, 0, 0}, {0, 0}, {0, 17 + 5 * 106 + 34 - (300 - 54) / 2}},
        {"a cell strictly inside stays", {1, 1, 0, 0}, {0, 0}, {0, 0}},
        {"a cell at the edge is not strictly inside", {0, 0, 0, 0}, {0, 51}, {0, 0}},
        {"a cell beyond the right edge is centred across", {0, 0, 3, 0}, {0, 0}, {32 + 3 * 102 - (400 - 102) / 2, 0}},
        {"a network wider than the window keeps the horizontal position",
         {7, 8, 0, 0},
         {30, 0},
         {30, 17 + 7 * 106 - (300 - 106) / 2}},
        {"no caret, no move", {}, {30, 40}, {30, 40}},
    };
    for (const Case& c : cases) {
      ShownView v;
      Pou& pou = w.Block();
      pou.state.ClearSelection();
      if (!c.selection.empty()) {
        BlockEditor(pou, *w.project).SelectRange(c.selection[0], c.selection[1], c.selection[2], c.selection[3]);
        v.view.UpdateScrollBars();
      }
      v.view.SetScrollPos(Qt::Horizontal, c.start.x());
      v.view.SetScrollPos(Qt::Vertical, c.start.y());
      QCOMPARE(v.Origin(), c.start);
      v.view.ScrollCursorIntoView();
      if (v.Origin() != c.expected) qWarning() << c.what;
      QCOMPARE(v.Origin(), c.expected);
    }
  }

  void GoesToLocationsOfItsOwnBlock() {
    EditorWorld w;
    w.SetNetworks(kTenNetworks);
    ShownView v;
    EditorState& s = w.Block().state;
    auto selection = [&] { return std::vector<int32_t>{s.selectionFirst, s.selectionEnd, s.cursorColumn, s.cursorRow}; };
    auto go = [&](ProgramLocation location) { v.view.OnFrameAction(0x8A03, GuiDatum(&location)); };
    go({3, int32_t(kMain), 6, 1, 0, 0, -1, -1});
    QCOMPARE(selection(), (std::vector<int32_t>{6, 6, 1, 0}));
    QCOMPARE(v.Origin().y(), 17 + 6 * 106 + 34 - (300 - 54) / 2);  // scrolled to it
    go({1, int32_t(kMain), 2});
    QCOMPARE(selection(), (std::vector<int32_t>{2, 3, 0, 0}));
    // Another block's location, an unknown kind, a cut-short location and networks the block
    // does not have leave the view alone.
    for (const ProgramLocation& other :
         {ProgramLocation{3, int32_t(kSbr0), 6, 1, 0, 0, -1, -1}, ProgramLocation{0, int32_t(kMain), 4},
          ProgramLocation{3, int32_t(kMain), 6}, ProgramLocation{1, int32_t(kMain), -3},
          ProgramLocation{2, int32_t(kMain), 10, 0}}) {
      go(other);
      QCOMPARE(selection(), (std::vector<int32_t>{2, 3, 0, 0}));
    }
  }

  // While a command runs from the offline state the view is an empty face with a small document.
  void DrawsOnlyInTheDrawingStates() {
    EditorWorld w;
    w.SetNetworks(kTenNetworks);
    ShownView v;
    for (int state : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
      EditorWorld::SetLinkState(state);
      const bool draws = state != 2 && state != 6 && state != 7;
      const QImage image = v.Image();
      QCOMPARE(image.pixel(31, 17 + 34 + 27) == kBlack, draws);
      if (!draws) QCOMPARE(image.pixel(200, 150), Colour(ColourButtonFace));
      QCOMPARE(v.view.GetDocumentExtent() == QRect(0, 0, 200, 200), !draws);
    }
  }

  // A view whose block went before the tabs were told draws nothing and shows no error.
  void AViewWithoutItsBlockDrawsNothing() {
    EditorWorld w;
    varn_test::ModalScript script;
    ShownView v(7);
    QVERIFY(v.view.Block() == nullptr);
    QCOMPARE(v.Image().pixel(100, 100), Colour(ColourButtonFace));
    QCOMPARE(v.view.GetDocumentExtent(), QRect(0, 0, 200, 200));
    for (int number : {int(CmdUndo), int(CmdCopy), int(CmdZoom100), int(CmdSelectAll)}) QVERIFY(!varn_test::Enabled(v.view, number));
    v.view.OnFrameAction(0x8A04, 0);
    v.view.ScrollCursorIntoView();
    QVERIFY(script.boxes.empty());
  }

  // Online the painter shows the values the monitor has; the redraw for the monitor sets its mark
  // flag while it paints, so that it keeps polling what is on screen, and clears it after.
  void LiveValuesAndTheMarkFlag() {
    EditorWorld w;
    w.SetNetworks(kTenNetworks);
    MarkedValues values(*w.project);
    values.SetValue(u"I0.0", u"1");
    CProgramEditorMainView::SetLiveValues(&values);
    EditorWorld::SetLinkState(3);
    ShownView v;
    values.marks.clear();
    v.view.OnFrameAction(0x8A01, 0);
    QVERIFY(!values.marks.empty());
    for (int mark : values.marks) QCOMPARE(mark, 1);
    QCOMPARE(int(w.project->monitorCache.mark), 0);
    values.marks.clear();
    v.view.OnFrameAction(0x8A00, 0);
    QVERIFY(!values.marks.empty());
    for (int mark : values.marks) QCOMPARE(mark, 0);
    // The contact's live value is drawn in olive above it.
    const QImage image = v.Image();
    bool olive = false;
    for (int y = 51; y < 51 + 18; ++y)
      for (int x = 32; x < 32 + 102; ++x) olive = olive || image.pixel(x, y) == QColor(128, 128, 0).rgb();
    QVERIFY(olive);
  }

  // With the monitor's values, as the program plugs them in, the view shows what the monitor's
  // cache holds; only the redraw for the monitor records what it asked for.
  void PaintsTheMonitorsValuesWhileOnline() {
    EditorWorld w;
    w.SetNetworks({{"NO(I0.0) OUT(V0.0)"}});
    struct Clock : MonitorClock {
      uint32_t NowMs() const override { return 50000; }
    } clock;
    InstallOnlineServices({nullptr, nullptr, &clock});
    const MonitorLiveValues monitor;
    CProgramEditorMainView::SetLiveValues(&monitor);
    MonitorCache& cache = w.project->monitorCache;
    cache.Layout(w.project->managerVar);
    OperandAddress address;
    OperandCode input;
    QVERIFY(address.ParseOperand(u"I0.0") && w.project->managerVar.OperandToCode(address, input));
    MonitorItem& item = *cache.ByteItem(input.Slot, input.Offset);
    item.value = 1;
    item.updateTime = 50000 - 100;
    ShownView v;
    auto olive = [&] {
      const QImage image = v.Image();
      for (int y = 51; y < 51 + 18; ++y)
        for (int x = 32; x < 32 + 102; ++x)
          if (image.pixel(x, y) == QColor(128, 128, 0).rgb()) return true;
      return false;
    };
    struct Case {
      int state;
      uint32_t readAt;
      bool shown;
    };
    // Online with a fresh value, and offline.
    for (const Case c : {Case{3, 50000 - 100, true}, Case{0, 50000 - 100, false}}) {
      EditorWorld::SetLinkState(c.state);
      item.updateTime = c.readAt;
      QCOMPARE(olive(), c.shown);
    }
    EditorWorld::SetLinkState(3);
    item.requestTime = 0;
    v.view.OnFrameAction(0x8A00, 0);
    QCOMPARE(uint32_t(item.requestTime), 0u);
    v.view.OnFrameAction(0x8A01, 0);
    QCOMPARE(uint32_t(item.requestTime), 50000u);
    QCOMPARE(int(cache.mark), 0);
    InstallOnlineServices({});
  }

  void InsertsLibraryAndTypedElementsAtTheCursor() {
    EditorWorld w;
    w.SetNetworks({{"NO(I0.0)"}});
    ShownView v;
    Pou& pou = w.Block();
    const auto& units = w.project->managerFun.LadUnits;
    const int32_t out = int32_t(std::find_if(units.begin(), units.end(), [](const FunLadUnit& u) {
                                  return u.Name == u"LAD_OUT";
                                }) - units.begin());
    BlockEditor(pou, *w.project).SelectRange(0, 0, 3, 0);
    // Online, or in the STL view, nothing is placed.
    EditorWorld::SetLinkState(3);
    v.view.OnFrameAction(0x8A04, out);
    QCOMPARE(w.Networks(), (QStringList{"NO(I0.0)"}));
    EditorWorld::SetLinkState(0);
    pou.state.viewForm = FormStl;
    v.view.OnFrameAction(0x8A04, out);
    QCOMPARE(w.EventCount(kEventBlockEdited), 0);
    pou.state.viewForm = FormLad;
    v.view.OnFrameAction(0x8A04, out);
    QCOMPARE(w.Networks(), (QStringList{"NO(I0.0) . . OUT(??\?)"}));
    QCOMPARE(w.EventCount(kEventBlockEdited), 1);
    const std::u16string typed = u"LAD_NC I0.1";
    BlockEditor(pou, *w.project).SelectRange(0, 0, 0, 1);
    v.view.OnFrameAction(0x8A05, TextDatum(typed.c_str()));
    QCOMPARE(w.Networks(), (QStringList{"NO(I0.0) . . OUT(??\?) / NC(I0.1)"}));
    QCOMPARE(w.EventCount(kEventBlockEdited), 2);
    // Text the library cannot read changes nothing and sends nothing.
    const std::u16string bad = u"NOSUCH I0.1";
    BlockEditor(pou, *w.project).SelectRange(0, 0, 2, 1);
    v.view.OnFrameAction(0x8A05, TextDatum(bad.c_str()));
    QCOMPARE(w.EventCount(kEventBlockEdited), 2);
  }
};

QTEST_MAIN(TestProgramEditorView)
#include "tst_ProgramEditorView.moc"
