// Painting of reference networks on an offscreen image at several zooms and in the FX form,
// checked by a few pixels at the places the ladder metrics give, never by whole images.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <functional>

#include "EditorTest.h"
#include "FakeLiveValues.h"
#include "LadNotation.h"
#include "editor/BlockEditor.h"
#include "editor/GdiTables.h"
#include "editor/LadElementText.h"
#include "editor/LadGeometry.h"
#include "editor/LadPainter.h"
#include "editor/NetworkGeometry.h"
#include "editor/NetworkPainter.h"

using namespace Tovra;

namespace {

const QRgb kSentinel = qRgb(1, 2, 3);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

QRgb Table(int colour) { return GdiColour(colour).rgb(); }

QImage Paint(int width, int height, const std::function<void(QPainter&)>& paint) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(kSentinel);
  QPainter painter(&image);
  paint(painter);
  return image;
}

// Every pixel outside the rectangle still has the sentinel colour.
bool UntouchedOutside(const QImage& image, const Rect& r) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((x < r.left || x >= r.right || y < r.top || y >= r.bottom) && image.pixel(x, y) != kSentinel) return false;
  return true;
}

bool AnyPixel(const QImage& image, const Rect& r, const std::function<bool(QRgb)>& test) {
  for (int y = std::max(r.top, 0); y < std::min(r.bottom, image.height()); ++y)
    for (int x = std::max(r.left, 0); x < std::min(r.right, image.width()); ++x)
      if (test(image.pixel(x, y))) return true;
  return false;
}

bool Olive(QRgb p) { return qRed(p) > qBlue(p) + 60 && qGreen(p) > qBlue(p) + 60 && std::abs(qRed(p) - qGreen(p)) < 30; }

class PainterTest : public varn_test::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    state_ = varn_test::BlockState(FormLad);
    state_.workNetwork = 0;
  }
  Network Lad(const std::vector<std::string>& rows) {
    Network network;
    network.lad = varn_test::ParseLad(varn_test::FixtureLibrary(), rows);
    return network;
  }
  EditorState state_;
};

}  // namespace

// A paint device that keeps every text drawn on it with its font and place.
class TextRecorder : public QPaintDevice {
 public:
  struct Item {
    QString text;
    QFont font;
  };
  const std::vector<Item>& Items() const { return engine_.items; }
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return 400;
      case PdmHeight: return 300;
      case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return QImage(1, 1, QImage::Format_RGB32).logicalDpiX();
      case PdmDepth: return 32;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
      default: return QPaintDevice::metric(m);
    }
  }

 private:
  struct Engine : QPaintEngine {
    std::vector<Item> items;
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { items.push_back({item.text(), item.font()}); }
    Type type() const override { return User; }
  };
  mutable Engine engine_;
};

// With the face this system falls back to, a box's title and its pin names are drawn whole (no
// ellipsis) and inside the box, narrowed where the layout's place is too small for them.
TEST_F(PainterTest, BoxTitlesAndPinNamesAreWholeAtZoom100) {
  varn_test::PushShippedProject("ZR50-TLMQV81");
  SetLadMetrics(100, false);
  const EditorState state = varn_test::BlockState(FormLad);
  for (const char* line : {"MOV_W_ENO VW0, VW2", "TBL_FIND_EQ_ENO VW0, VW2, VW4"}) {
    SCOPED_TRACE(line);
    LadElement element;
    ASSERT_TRUE(ParseElementText(plat::Utf8ToUtf16(line), element, state, CurrentProject()));
    TextRecorder recorder;
    {
      QPainter painter(&recorder);
      PaintLadElement(painter, {0, 0}, element, state, ColourWindow);
    }
    QStringList texts;
    for (const TextRecorder::Item& item : recorder.Items()) texts << item.text;
    const QString title = QString::fromStdU16String(element.name);
    QStringList wholes{title, "EN", "ENO"};
    for (const auto* pins : {&element.operandsIn, &element.operandsOut})
      for (const PinText& pin : *pins) wholes << QString::fromStdU16String(pin.name);
    if (title == "MOV_W_ENO") { EXPECT_EQ(wholes, (QStringList{"MOV_W_ENO", "EN", "ENO", "IN", "OUT"})); }
    for (const QString& whole : wholes) EXPECT_TRUE(texts.contains(whole)) << texts.join('|').toStdString();
    for (const QString& text : texts) EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();

    // Pixel probe: the title's ink (the name colour) lies inside the box's frame.
    const Rect frame = BoxFrameRect(element, {0, 0});
    const Rect name = ElementNameRect(element, {0, 0});
    const QImage image = Paint(GetLadMetrics().CellWidth, GetLadMetrics().CellHeight * 3, [&](QPainter& p) {
      p.fillRect(0, 0, GetLadMetrics().CellWidth, GetLadMetrics().CellHeight * 3, Qt::white);
      PaintLadElement(p, {0, 0}, element, state, ColourWindow);
    });
    const auto navy = [](QRgb p) { return qBlue(p) > qRed(p) + 40 && qBlue(p) > qGreen(p) + 40; };
    int left = image.width(), right = -1;
    for (int y = name.top; y < name.bottom; ++y)
      for (int x = 0; x < image.width(); ++x)
        if (navy(image.pixel(x, y))) left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(right, 0);
    EXPECT_GT(left, frame.left);
    EXPECT_LT(right, frame.right - 1);
  }
}

TEST_F(PainterTest, LadderNetworkAtEachZoom) {
  struct Case {
    int zoom;
    bool fx;
  };
  for (const Case c : {Case{75, false}, Case{100, false}, Case{200, false}, Case{100, true}}) {
    SCOPED_TRACE(std::to_string(c.zoom) + (c.fx ? " FX" : ""));
    SetLadMetrics(c.zoom, c.fx);
    const LadMetrics& m = GetLadMetrics();
    const Network network = Lad({"NO(I0.0)| . . OUT(V0.0)", "NO(I0.1)"});
    const int w = NetworkWidth(network, state_), h = NetworkHeight(network, state_);
    const QImage image = Paint(w + 40, h + 40, [&](QPainter& p) { PaintNetwork(p, network, state_, {0, 0}); });
    EXPECT_TRUE(UntouchedOutside(image, {0, 0, w, h}));
    const int bodyTop = 17 + 17, mid = bodyTop + m.CellHeight / 2, cx = 32 + m.CellWidth / 2;
    // The margin line and the break-point column.
    EXPECT_EQ(image.pixel(31, mid), kBlack);
    EXPECT_EQ(image.pixel(5, mid), Table(18));
    // The contact's two bars, the contact width apart, with the leads running into them.
    const int left = cx - m.ContactWidth / 2, right = cx + m.ContactWidth / 2 - 1;
    for (int x : {left, right}) {
      EXPECT_EQ(image.pixel(x, mid - m.ContactHeight / 2), kBlack) << x;
      EXPECT_EQ(image.pixel(x, mid + m.ContactHeight / 2), kBlack) << x;
      EXPECT_EQ(image.pixel(x, mid - m.ContactHeight / 2 - 1), kWhite) << x;
    }
    EXPECT_EQ(image.pixel(left - 1, mid), kBlack);
    EXPECT_EQ(image.pixel(32, mid), kBlack);
    EXPECT_EQ(image.pixel(left + 1, mid - m.ContactHeight / 2), kWhite);
    // The vertical link on the cell's right edge down to the next row's middle.
    EXPECT_EQ(image.pixel(32 + m.CellWidth - 1, mid + m.CellHeight / 2), kBlack);
    EXPECT_EQ(image.pixel(32 + m.CellWidth - 1, mid + m.CellHeight + 1), kWhite);
    // The coil's left bracket; a coil has no lead to its cell's right edge.
    const int coil = 32 + 3 * m.CellWidth + m.CellWidth / 2;
    EXPECT_EQ(image.pixel(coil - m.CoilWidth / 2, mid), kBlack);
    EXPECT_EQ(image.pixel(32 + 4 * m.CellWidth - 2, mid), kWhite);
    // The contact's address above it.
    EXPECT_TRUE(AnyPixel(image, {32, bodyTop, 32 + m.CellWidth, bodyTop + m.CellHeight / 3},
                         [](QRgb p) { return qGray(p) < 128; }));
  }
}

// An FX contact takes its symbol from its name: the named contacts draw their own symbol and no
// text, any other name (a comparison) the wide contact with the name inside. The FX coil, unlike
// the coil, leads on to its cell's right edge.
TEST_F(PainterTest, FxContactsByNameAndTheFxCoil) {
  SetLadMetrics(100, true);
  const LadMetrics& m = GetLadMetrics();
  const int cx = m.CellWidth / 2, mid = m.CellHeight / 2, top = mid - m.ContactHeight / 2;
  const struct {
    int kind;
    const char16_t* name;
    bool wide;       // the bars a contact width either side of the centre
    bool edge;       // the centre stroke of an edge contact
    bool text;       // the name drawn
    bool rightLead;  // a lead up to the cell's right edge
  } rows[] = {
      {LadKindFxContact, u"LD", false, false, false, true},
      {LadKindFxContact, u"LDP", false, true, false, true},
      {LadKindFxContact, u"LD=", true, false, true, true},
      {LadKindFxCoil, u"OUT", false, false, true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(plat::Utf16ToUtf8(row.name));
    LadElement element;
    element.kind = row.kind;
    element.isCell = true;
    element.name = row.name;
    TextRecorder recorder;
    {
      QPainter painter(&recorder);
      PaintLadElement(painter, {0, 0}, element, state_, LadBackground);
    }
    QStringList texts;
    for (const TextRecorder::Item& item : recorder.Items()) texts << item.text;
    // Without operands the name is the only text (narrowed to the symbol's width).
    EXPECT_EQ(!texts.isEmpty(), row.text) << texts.join('|').toStdString();
    const QImage image = Paint(m.CellWidth, m.CellHeight, [&](QPainter& p) {
      p.fillRect(0, 0, m.CellWidth, m.CellHeight, Qt::white);
      PaintLadElement(p, {0, 0}, element, state_, LadBackground);
    });
    const auto inked = [&](int x, int y) { return image.pixel(x, y) != kWhite; };
    EXPECT_EQ(inked(m.CellWidth - 2, mid), row.rightLead);
    if (row.kind != LadKindFxContact) continue;
    EXPECT_EQ(inked(cx - m.ContactWidth, top), row.wide);
    if (!row.text) { EXPECT_EQ(inked(cx - 1, mid), row.edge); }
  }
}

TEST_F(PainterTest, NothingOutsideTheBody) {
  const LadDiagram diagram =
      Lad({"NO(I0.0) MOV_W(VW0,VW2) . NC(I0.1)|", "- - - OUT(V0.1)", ". TON(T0,100)"}).lad;
  EditorState state = state_;
  state.selectionFirst = state.selectionEnd = 0;
  state.cursorColumn = 6;
  state.cursorRow = 4;
  const Rect body = LadBodyRect(diagram, state, {10, 20});
  const QImage image =
      Paint(body.right + 60, body.bottom + 60, [&](QPainter& p) { PaintLadNetwork(p, diagram, {10, 20}, state); });
  EXPECT_TRUE(UntouchedOutside(image, body));
}

TEST_F(PainterTest, CursorSelectionAndLiveValues) {
  varn_test::FakeLiveValues values(project_->managerVar);
  values.SetValue(u"I0.0", u"1");
  values.powerFlow = PowerFlows;
  const Network network = Lad({"NO(I0.0) . OUT(V0.0)"});
  EditorState state = state_;
  state.selectionFirst = state.selectionEnd = 0;
  state.cursorColumn = 1;
  state.cursorRow = 0;
  state.selectedCells = {};
  const LadMetrics& m = GetLadMetrics();
  const Point body{32, 34};
  QImage image = Paint(900, 200, [&](QPainter& p) { PaintNetwork(p, network, state, {0, 0}, values); });
  // The cursor cell in its colour.
  EXPECT_EQ(image.pixel(body.x + m.CellWidth + 10, body.y + 10), Table(14));
  // The power-flow mark fills the contact's inner rectangle; the live value is drawn in olive.
  const Rect inner = SymbolInnerRect(network.lad.elements[0], body);
  EXPECT_EQ(image.pixel(inner.left, inner.top), Table(8));
  EXPECT_EQ(image.pixel(inner.left + 1, inner.top + 1), Table(8));
  EXPECT_TRUE(AnyPixel(image, IdOperandRect(network.lad.elements[0], 0, body), Olive));
  // The title's number is drawn in the number colour, its word not.
  EXPECT_TRUE(AnyPixel(image, {body.x, 0, body.x + 200, HeaderHeight}, Olive));
  // Power that does not flow: the mark's outline only.
  values.powerFlow = PowerBlocked;
  image = Paint(900, 200, [&](QPainter& p) { PaintNetwork(p, network, state, {0, 0}, values); });
  EXPECT_EQ(image.pixel(inner.left, inner.top), Table(8));
  EXPECT_EQ(image.pixel(inner.right - 1, inner.bottom - 1), Table(8));
  EXPECT_EQ(image.pixel(inner.left + 1, inner.top + 1), kWhite);
  // Offline the same network has no mark and no value.
  image = Paint(900, 200, [&](QPainter& p) { PaintNetwork(p, network, state, {0, 0}); });
  EXPECT_EQ(image.pixel(inner.left, inner.top), kWhite);
  EXPECT_FALSE(AnyPixel(image, IdOperandRect(network.lad.elements[0], 0, body), Olive));

  // A selected element is drawn on top with its outline in the highlight colour.
  state.cursorColumn = 0;
  state.selectedCells = {{0, 0, 1}};
  image = Paint(900, 200, [&](QPainter& p) {
    PaintLadNetwork(p, network.lad, body, state);
    PaintSelectedElements(p, body, network.lad, state);
  });
  EXPECT_EQ(image.pixel(body.x + m.PinStub, body.y + 20), Table(21));
  // The contact's left bar, and the same place a row lower.
  const int barX = body.x + m.CellWidth / 2 - m.ContactWidth / 2;
  const int barY = body.y + m.CellHeight / 2 - m.ContactHeight / 2;
  // A selected element being dragged is drawn at the drag's offset; its cell shows the background.
  state.cursorColumn = 1;
  state.mouseMode = MouseDragging;
  state.pressPoint = {100, 100};
  state.dragPoint = {100, 100 + m.CellHeight};
  image = Paint(900, 200, [&](QPainter& p) {
    PaintLadNetwork(p, network.lad, body, state);
    PaintSelectedElements(p, body, network.lad, state);
  });
  EXPECT_EQ(image.pixel(barX, barY), Table(LadBackground));
  EXPECT_EQ(image.pixel(barX, barY + m.CellHeight), kBlack);
  state.mouseMode = MouseIdle;
  // With the cursor in another network its selected cells are not this network's: all is drawn.
  state.selectionFirst = state.selectionEnd = 1;
  image = Paint(900, 200, [&](QPainter& p) { PaintLadNetwork(p, network.lad, body, state); });
  EXPECT_EQ(image.pixel(barX, barY), kBlack);
  state.selectionFirst = state.selectionEnd = 0;
  // A network in the selected range has the highlight background.
  state.selectionEnd = 1;
  image = Paint(900, 200, [&](QPainter& p) { PaintNetwork(p, network, state, {0, 0}); });
  EXPECT_EQ(image.pixel(body.x + 2 * m.CellWidth + 10, body.y + 10), Table(21));
}

TEST_F(PainterTest, StlBodyHeaderAndMarkers) {
  varn_test::FakeLiveValues values(project_->managerVar);
  values.powerFlow = PowerFlows;
  Network network;
  network.form = FormStl;
  network.stlLines = {{u"LD", 0, {u"I0.0"}, {}}, {u"NOPE", 0, {}, {}}, {u"=", 0, {u"V0.0"}, {}}};
  EditorState state = varn_test::BlockState(FormStl);
  state.workNetwork = 0;
  state.selectionFirst = state.selectionEnd = 0;
  state.cursorColumn = 0;
  state.cursorRow = 2;
  state.breakNetwork = 0;
  state.breakLine = 0;
  state.stepNetwork = 0;
  state.stepLine = 2;
  const QImage image = Paint(500, 120, [&](QPainter& p) { PaintNetwork(p, network, state, {0, 0}, values); });
  const int body = 34;
  // The power-flow mark of a known line; none for the unknown line, whose text is red.
  EXPECT_EQ(image.pixel(32 + 411, body + 2 + 5), Table(8));
  EXPECT_EQ(image.pixel(32 + 411, body + 2 + 13 + 5), kWhite);
  EXPECT_TRUE(AnyPixel(image, {32 + 6, body + 15, 32 + 410, body + 28},
                       [](QRgb p) { return qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60; }));
  // The cursor line.
  EXPECT_EQ(image.pixel(32 + 300, body + 2 + 26 + 6), Table(14));
  // The header of the network that holds the debug step, the break-point box and the arrow.
  EXPECT_EQ(image.pixel(32 + 400, 1), Table(16));
  EXPECT_EQ(image.pixel(8, 8), Table(15));
  EXPECT_EQ(image.pixel(1, 8), Table(16));
  EXPECT_EQ(image.pixel(20, 17 + 13 * 3), Table(15));  // the arrow on STL line 2
  EXPECT_EQ(image.pixel(17, 17 + 13 * 3), kBlack);

  // A network the view cannot show: "INVALID" in red on the body.
  const QImage invalid = Paint(900, 120, [&](QPainter& p) { PaintNetwork(p, network, varn_test::BlockState(FormLad), {0, 0}); });
  EXPECT_TRUE(AnyPixel(invalid, {32, 34, 32 + 748, 34 + 26},
                       [](QRgb p) { return qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60; }));
}

TEST_F(PainterTest, BlockPaintsTheVisibleNetworks) {
  std::vector<Network> networks(6);
  for (Network& network : networks) network = Lad({"NO(I0.0) OUT(V0.0)"});
  main_->history.ReplaceNetworks(networks);
  main_->state = varn_test::BlockState(FormLad);
  BlockEditor editor(*main_, *project_);
  // Each network is 106 high: network 3 starts at 17 + 318 = 335.
  const Rect visible{0, 300, 800, 500};
  const QImage image = Paint(800, 200, [&](QPainter& p) { editor.Paint(p, visible); });
  EXPECT_TRUE(UntouchedOutside(image, {0, 0, 800, 200}));
  const int top3 = editor.NetworkTop(3) - visible.top;
  EXPECT_EQ(image.pixel(31, top3 + 60), kBlack);
  EXPECT_EQ(image.pixel(100, top3 + 8), kWhite);  // header row
  EXPECT_EQ(image.pixel(100, top3 + 17 + 8), Table(20));  // comment area
  // The block header is drawn only when it is visible.
  const QImage top = Paint(800, 100, [&](QPainter& p) { editor.Paint(p, {0, 0, 800, 100}); });
  EXPECT_EQ(top.pixel(5, 5), Table(18));
  EXPECT_EQ(top.pixel(31, 5), kBlack);
}
