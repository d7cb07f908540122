// The page canvas: what each element kind draws and where it stands, the grid overlay, picking
// and dragging with the mouse, and files dropped on it.
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include "PanelUiTestSupport.h"
#include "ui/MainView.h"
#include "ui/UnitGeometry.h"

using namespace Tovra;
using paneltest::Move;
using paneltest::Press;
using paneltest::Release;

namespace {

// Opaque colours, so that every pixel is exactly one of them.
PanelEnvironment Colours() {
  PanelEnvironment environment;
  environment.ColorBackground = 0xFFBDCDDAu;
  environment.ColorGraphic = 0xFF000000u;
  environment.ColorGraphicUnShow = 0xFF808080u;
  environment.ColorGraphicShape = 0xFF00C000u;
  environment.ColorSelected = 0xFF0000DCu;
  return environment;
}

const EditFont kFont(QStringLiteral("DejaVu Sans"), 10, 50, false);

template <class Kind>
Kind At(Kind unit, int x, int y, int show = 1, int invert = 0) {
  unit.X = x;
  unit.Y = y;
  unit.Show = show;
  unit.Invert = invert;
  return unit;
}

EditStaticText Text(const QString& text, int x, int y, int show = 1, int invert = 0) {
  EditStaticText unit;
  unit.Font = kFont;
  unit.Text = text;
  return At(unit, x, y, show, invert);
}

template <class Bar>
Bar BarOf(int x, int y, int width, int height) {
  Bar bar;
  bar.Width = width;
  bar.Height = height;
  return At(bar, x, y);
}

// A 3 x 10 picture: column c has its pixel on row 3c set.
LibraryBitmap Diagonal() {
  LibraryBitmap bitmap{QStringLiteral("diag"), 3, 10, QByteArray(6, '\0')};
  bitmap.Pixels[0] = 0x01;  // column 0, row 0
  bitmap.Pixels[2] = 0x08;  // column 1, row 3
  bitmap.Pixels[4] = 0x40;  // column 2, row 6
  return bitmap;
}

// A project of one page with the units, the page itself selected.
DataDisplay PageWith(std::vector<Unit> units) {
  DataDisplay display;
  NewProject(display);
  display.Pages[0].Units = std::move(units);
  display.UnitSelection = MakeSelection(0, kPageItself);
  return display;
}

QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y); }

// The rows of the image holding a pixel of exactly that alpha.
QList<int> RowsWithAlpha(const QImage& image, int alpha) {
  QList<int> rows;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) == alpha) {
        rows.append(y);
        break;
      }
    }
  }
  return rows;
}

}  // namespace

class TestMainView : public QObject {
  Q_OBJECT

 private slots:
  void VariableSampleTakesPointThenWidth_data() {
    QTest::addColumn<int>("charWidth");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("sample");
    QTest::newRow("width 6") << 6 << 0 << "888888";
    QTest::newRow("two digits") << 6 << 2 << "888.88";
    QTest::newRow("nine digits, no width") << 0 << 9 << "8.888888888";
    QTest::newRow("ten digits: no point") << 0 << 10 << "8888888888";
    QTest::newRow("width 11 keeps all") << 11 << 0 << "8888888888";
    QTest::newRow("point counted in width") << 3 << 1 << "8.8";
    QTest::newRow("negative values") << -1 << -1 << "8888888888";
  }
  void VariableSampleTakesPointThenWidth() {
    QFETCH(int, charWidth);
    QFETCH(int, digits);
    QFETCH(QString, sample);
    QCOMPARE(VariableSample(charWidth, digits), sample);
  }

  void ExtentsFollowEachKind() {
    DataDisplay display = PageWith({});
    display.Bitmaps.push_back(Diagonal());
    EditVariable variable;
    variable.Font = kFont;
    variable.CharWidth = 6;
    variable.Digit = 2;
    EditTextList emptyList;
    emptyList.Font = kFont;
    EditBitmapList namedList;
    namedList.Names = {QStringLiteral("diag"), QStringLiteral("other")};
    EditStaticBitmap missing;
    missing.Name = QStringLiteral("nowhere");
    EditAnimationBitmap present;
    present.Name = QStringLiteral("diag");
    EditDate date;
    date.Font = kFont;
    struct Case {
      const char* name;
      Unit unit;
      QRect extent;
    };
    const Case cases[] = {
        {"variable", At(variable, 5, 6), TextBox(kFont, 5, 6, QStringLiteral("888.88"))},
        {"date", At(date, 1, 2), TextBox(kFont, 1, 2, QStringLiteral("YYYY-MM-DD"))},
        {"empty text list", At(emptyList, 0, 0), TextBox(kFont, 0, 0, QStringLiteral(" "))},
        {"empty static text", Text(QString(), 3, 4), TextBox(kFont, 3, 4, QStringLiteral(" "))},
        {"bitmap list", At(namedList, 7, 8), QRect(7, 8, 3, 10)},
        {"empty bitmap list", At(EditBitmapList{}, 7, 8), QRect(7, 8, 8, 16)},
        {"missing bitmap", At(missing, 2, 2), QRect(2, 2, 8, 16)},
        {"animated bitmap", At(present, 9, 1), QRect(9, 1, 3, 10)},
        {"static bar", BarOf<EditStaticProgressBar>(1, 2, 32, 8), QRect(1, 2, 32, 8)},
        {"animated bar", BarOf<EditAnimationProgressBar>(1, 2, 5, 9), QRect(1, 2, 5, 9)},
    };
    for (const Case& c : cases) QVERIFY2(UnitExtent(display, &c.unit) == c.extent, c.name);
    // Every text box starts at the unit's position and has room for its sample.
    const QRect box = TextBox(kFont, 5, 6, QStringLiteral("888.88"));
    QCOMPARE(box.topLeft(), QPoint(5, 6));
    QVERIFY(box.width() > TextBox(kFont, 5, 6, QStringLiteral("88")).width());
    QVERIFY(box.height() > 0);
    const QRect none = UnitExtent(display, nullptr);
    QCOMPARE(QPoint(none.right(), none.bottom()), QPoint(-1, -1));
    QVERIFY(!none.contains(QPoint(0, 0)));
    QCOMPARE(UnitPosition(nullptr), QPoint(0, 0));
  }

  void SnapGoesToTheNearerGridLineHalvesUp_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("snapped");
    QTest::newRow("3 on 8") << 3 << 8 << 0;
    QTest::newRow("4 on 8") << 4 << 8 << 8;
    QTest::newRow("11 on 8") << 11 << 8 << 8;
    QTest::newRow("13 on 8") << 13 << 8 << 16;
    QTest::newRow("23 on 16") << 23 << 16 << 16;
    QTest::newRow("24 on 16") << 24 << 16 << 32;
    QTest::newRow("1 on 5") << 1 << 5 << 0;
    QTest::newRow("2 on 5") << 2 << 5 << 5;
    QTest::newRow("6 on 5") << 6 << 5 << 5;
    QTest::newRow("step 0 keeps") << 13 << 0 << 13;
    QTest::newRow("negative step keeps") << 13 << -4 << 13;
  }
  void SnapGoesToTheNearerGridLineHalvesUp() {
    QFETCH(int, value);
    QFETCH(int, step);
    QFETCH(int, snapped);
    QCOMPARE(SnapCoordinate(value, step), snapped);
  }

  void ProgressBarsDrawFrameAndSampleBar() {
    PanelEnvironment environment = Colours();
    DataDisplay display = PageWith({BarOf<EditStaticProgressBar>(10, 10, 32, 8), BarOf<EditAnimationProgressBar>(10, 30, 32, 8),
                                    BarOf<EditStaticProgressBar>(50, 10, 4, 8), BarOf<EditAnimationProgressBar>(50, 30, 4, 8)});
    MainView view(display, environment);
    const QImage& page = view.drawPage();
    const QRgb ink = environment.ColorGraphic, shape = environment.ColorGraphicShape;
    // Frame on the outermost pixels, box colour inside.
    QCOMPARE(Pixel(page, 10, 10), ink);
    QCOMPARE(Pixel(page, 41, 17), ink);
    QCOMPARE(Pixel(page, 11, 11), shape);
    // Static 32 x 8: the inner bar is 14 x 4 from (12, 12).
    QCOMPARE(Pixel(page, 12, 12), ink);
    QCOMPARE(Pixel(page, 25, 15), ink);
    QCOMPARE(Pixel(page, 26, 12), shape);
    QCOMPARE(Pixel(page, 12, 16), shape);
    // Animated 32 x 8: 16 x 4.
    QCOMPARE(Pixel(page, 27, 33), ink);
    QCOMPARE(Pixel(page, 28, 33), shape);
    // 4 x 8: the static bar has none, the animated one a bar 2 wide up to the frame.
    QCOMPARE(Pixel(page, 51, 12), shape);
    QCOMPARE(Pixel(page, 52, 12), shape);
    QCOMPARE(Pixel(page, 52, 32), ink);
    QCOMPARE(Pixel(page, 53, 32), ink);
    QCOMPARE(Pixel(page, 51, 32), shape);
  }

  void TextColoursFollowShowAndInvert() {
    PanelEnvironment environment = Colours();
    // Empty texts: the box of one blank, filled and without a glyph.
    DataDisplay display = PageWith({Text(QString(), 0, 0, 1, 1), Text(QString(), 20, 0, 0, 0), Text(QStringLiteral("HH"), 0, 30, 1, 1),
                                    Text(QStringLiteral("HH"), 40, 30, 0, 0)});
    MainView view(display, environment);
    const QImage& page = view.drawPage();
    const QRect blank = TextBox(kFont, 0, 0, QStringLiteral(" "));
    QCOMPARE(Pixel(page, 0, 0), environment.ColorGraphic);
    QCOMPARE(Pixel(page, blank.right(), blank.bottom()), environment.ColorGraphic);
    QCOMPARE(Pixel(page, blank.right() + 1, 0), environment.ColorBackground);
    QCOMPARE(Pixel(page, 20, 0), environment.ColorGraphicShape);
    // Inverted shown text: glyphs in the background colour on a box of the element colour;
    // hidden text: glyphs in the hidden colour on the shape box.
    auto holds = [&](const QRect& box, QRgb colour) {
      for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
          if (page.pixel(x, y) == colour) return true;
        }
      }
      return false;
    };
    const QRect inverted = TextBox(kFont, 0, 30, QStringLiteral("HH"));
    QCOMPARE(Pixel(page, 0, 30), environment.ColorGraphic);
    QVERIFY(holds(inverted, environment.ColorBackground));
    const QRect hidden = TextBox(kFont, 40, 30, QStringLiteral("HH"));
    QCOMPARE(Pixel(page, 40, 30), environment.ColorGraphicShape);
    QVERIFY(holds(hidden, environment.ColorGraphicUnShow));
    QVERIFY(!holds(hidden, environment.ColorGraphic));
  }

  void SelectionFrameAndDrawingOrder() {
    PanelEnvironment environment = Colours();
    DataDisplay display = PageWith({BarOf<EditStaticProgressBar>(0, 0, 20, 10), BarOf<EditStaticProgressBar>(10, 0, 20, 10)});
    MainView view(display, environment);
    // The first bar selected: its frame shows where the second does not cover it.
    display.UnitSelection = MakeSelection(0, 0);
    const QImage& page = view.drawPage();
    QCOMPARE(Pixel(page, 0, 0), environment.ColorSelected);
    QCOMPARE(Pixel(page, 0, 9), environment.ColorSelected);
    QCOMPARE(Pixel(page, 1, 1), environment.ColorGraphicShape);
    QCOMPARE(Pixel(page, 0, 5), environment.ColorSelected);
    QCOMPARE(Pixel(page, 19, 5), environment.ColorGraphic);  // under the later bar's sample bar
    QCOMPARE(Pixel(page, 10, 0), environment.ColorGraphic);
    // Nothing selected: only the background.
    display.UnitSelection = -1;
    const QImage& empty = view.drawPage();
    for (int y = 0; y < empty.height(); y += 7) {
      for (int x = 0; x < empty.width(); x += 7) QCOMPARE(Pixel(empty, x, y), environment.ColorBackground);
    }
  }

  void BitmapsUseTheirColouringAndAPlaceholderWhenMissing() {
    PanelEnvironment environment = Colours();
    EditStaticBitmap hiddenInverted;
    hiddenInverted.Name = QStringLiteral("diag");
    EditAnimationBitmap shown;
    shown.Name = QStringLiteral("diag");
    EditBitmapList list;
    list.Names = {QStringLiteral("later")};
    DataDisplay display = PageWith({At(hiddenInverted, 0, 0, 0, 1), At(shown, 10, 0), At(list, 20, 0)});
    display.Bitmaps.push_back(Diagonal());
    MainView view(display, environment);
    const QImage& page = view.drawPage();
    // Hidden and inverted: hidden colour behind, set pixels in the background colour.
    QCOMPARE(Pixel(page, 0, 0), environment.ColorBackground);
    QCOMPARE(Pixel(page, 1, 3), environment.ColorBackground);
    QCOMPARE(Pixel(page, 1, 0), environment.ColorGraphicUnShow);
    QCOMPARE(Pixel(page, 2, 9), environment.ColorGraphicUnShow);
    QCOMPARE(Pixel(page, 3, 0), environment.ColorBackground);
    // Shown: shape colour behind, set pixels in the element colour.
    QCOMPARE(Pixel(page, 12, 6), environment.ColorGraphic);
    QCOMPARE(Pixel(page, 12, 5), environment.ColorGraphicShape);
    // The list's bitmap is not in the library: an 8 x 16 placeholder box.
    QCOMPARE(Pixel(page, 27, 15), environment.ColorGraphicShape);
    QCOMPARE(Pixel(page, 28, 15), environment.ColorBackground);
    QCOMPARE(Pixel(page, 27, 16), environment.ColorBackground);

    // Once the library holds it and the cache is rebuilt, the list shows it at its size.
    LibraryBitmap later = Diagonal();
    later.Name = QStringLiteral("later");
    display.Bitmaps.push_back(later);
    QCOMPARE(UnitExtent(display, &display.Pages[0].Units[2]), QRect(20, 0, 3, 10));
    view.updateBitmapBuffer();
    QCOMPARE(view.bitmaps().size(), size_t(2));
    const QImage& redrawn = view.drawPage();
    QCOMPARE(Pixel(redrawn, 20, 0), environment.ColorGraphic);
    QCOMPARE(Pixel(redrawn, 23, 0), environment.ColorBackground);
  }

  void GridOverlayHasGridAndPixelLattice() {
    PanelEnvironment environment = Colours();
    DataDisplay display = PageWith({});
    MainView view(display, environment);

    display.Scale = 1;
    display.Grid = false;
    view.updateGridImage();
    QCOMPARE(view.gridOverlay().size(), QSize(128, 64));
    QVERIFY(RowsWithAlpha(view.gridOverlay(), 0).size() == 64);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 128; ++x) QCOMPARE(qAlpha(view.gridOverlay().pixel(x, y)), 0);
    }

    // Scale 2: faint lines between pixel rows only.
    display.Scale = 2;
    view.updateGridImage();
    QCOMPARE(view.size(), QSize(256, 128));
    QCOMPARE(RowsWithAlpha(view.gridOverlay(), 64).size(), 64);
    QCOMPARE(qAlpha(view.gridOverlay().pixel(0, 0)), 0);

    // Scale 4 with the grid 8 x 16: grid rows every 64 pixels from 63.5, columns every 32 from
    // the left edge, in half the background colour.
    display.Scale = 4;
    display.Grid = true;
    view.updateGridImage();
    const QImage& grid = view.gridOverlay();
    QList<int> gridRows;
    for (int y = 0; y < grid.height(); ++y) {
      if (qAlpha(grid.pixel(5, y)) == 255) gridRows.append(y);
    }
    QCOMPARE(gridRows, QList<int>({63, 127, 191, 255}));
    const QRgb line = grid.pixel(31, 10);
    QCOMPARE(qAlpha(line), 255);
    QCOMPARE(qRed(line), 0xBD / 2);
    QCOMPARE(qGreen(line), 0xCD / 2);
    QCOMPARE(qBlue(line), 0xDA / 2);
    QCOMPARE(qAlpha(grid.pixel(30, 9)), 0);
    QCOMPARE(qAlpha(grid.pixel(32, 9)), 0);
  }

  void APressSelectsTheTopUnitOrThePage() {
    PanelEnvironment environment = Colours();
    // Two overlapping bars, the later one on top.
    DataDisplay display = PageWith({BarOf<EditStaticProgressBar>(0, 0, 20, 10), BarOf<EditStaticProgressBar>(10, 0, 20, 10)});
    MainView view(display, environment);
    QSignalSpy selections(&view, &MainView::selectionChanged);
    QSignalSpy positions(&view, &MainView::positionChanged);
    const int s = display.Scale;

    Press(&view, QPoint(15 * s, 5 * s));
    QCOMPARE(display.UnitSelection, MakeSelection(0, 1));
    QCOMPARE(selections.count(), 1);
    Release(&view, QPoint(15 * s, 5 * s));

    // The selected first bar pressed where the second lies on it: it stays selected and moves.
    display.UnitSelection = MakeSelection(0, 0);
    Press(&view, QPoint(15 * s, 5 * s));
    QCOMPARE(display.UnitSelection, MakeSelection(0, 0));
    QCOMPARE(selections.count(), 1);
    Move(&view, QPoint(15 * s + 2 * s, 5 * s));
    QCOMPARE(UnitPosition(&display.Pages[0].Units[0]), QPoint(2, 0));
    QCOMPARE(positions.count(), 1);
    Release(&view, QPoint(15 * s + 2 * s, 5 * s));

    // Empty page area selects the page once; a second press there reports nothing.
    Press(&view, QPoint(100 * s, 40 * s));
    QCOMPARE(display.UnitSelection, MakeSelection(0, kPageItself));
    QCOMPARE(selections.count(), 2);
    Press(&view, QPoint(100 * s, 40 * s));
    QCOMPARE(selections.count(), 2);
    QVERIFY(!view.dragging());

    // With no page selected nothing changes.
    display.UnitSelection = -1;
    Press(&view, QPoint(15 * s, 5 * s));
    QCOMPARE(display.UnitSelection, -1);
    QCOMPARE(selections.count(), 2);
  }

  void DragMovesByWholeScaleStepsFromThePress() {
    PanelEnvironment environment = Colours();
    DataDisplay display = PageWith({BarOf<EditStaticProgressBar>(10, 10, 20, 10)});
    display.UnitSelection = MakeSelection(0, 0);
    MainView view(display, environment);
    QCOMPARE(display.Scale, 3);
    const QPoint press(45, 45);
    Press(&view, press);
    struct Step {
      int dx, dy;
      QPoint position;
    };
    // Truncation toward zero: less than one step either way moves nothing; the press stays
    // the reference.
    const Step steps[] = {{2, 0, {10, 10}}, {3, 0, {11, 10}}, {-2, 0, {10, 10}}, {-3, -4, {9, 9}}, {7, 8, {12, 12}}};
    for (const Step& step : steps) {
      Move(&view, press + QPoint(step.dx, step.dy));
      QCOMPARE(UnitPosition(&display.Pages[0].Units[0]), step.position);
    }
    // The position stays within what the property fields and the image hold.
    Move(&view, press + QPoint(-1000, -1000));
    QCOMPARE(UnitPosition(&display.Pages[0].Units[0]), QPoint(0, 0));
    Move(&view, press + QPoint(9000, 9000));
    QCOMPARE(UnitPosition(&display.Pages[0].Units[0]), QPoint(1024, 1024));
    Release(&view, press);
  }

  void AUnitAtANegativePositionMovesOnlyWhenDragged_data() {
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<QPoint>("travel");
    QTest::addColumn<QPoint>("position");
    // Scale 3: a travel of 3 widget pixels is one panel pixel.
    QTest::newRow("negative, clicked") << QPoint(-5, -3) << QPoint(0, 0) << QPoint(-5, -3);
    QTest::newRow("negative, jitter") << QPoint(-5, -3) << QPoint(2, -2) << QPoint(-5, -3);
    QTest::newRow("negative, down only") << QPoint(-5, -3) << QPoint(0, 6) << QPoint(-5, -1);
    QTest::newRow("negative, toward the range") << QPoint(-5, -3) << QPoint(30, 30) << QPoint(5, 7);
    QTest::newRow("negative, farther out") << QPoint(-5, -3) << QPoint(-30, -30) << QPoint(-5, -3);
  }
  void AUnitAtANegativePositionMovesOnlyWhenDragged() {
    QFETCH(QPoint, stored);
    QFETCH(QPoint, travel);
    QFETCH(QPoint, position);
    PanelEnvironment environment = Colours();
    DataDisplay display = PageWith({BarOf<EditStaticProgressBar>(stored.x(), stored.y(), 20, 10)});
    display.UnitSelection = MakeSelection(0, 0);
    MainView view(display, environment);
    QSignalSpy positions(&view, &MainView::positionChanged);
    const QPoint press(6, 6);
    Press(&view, press);
    QVERIFY(view.dragging());
    Move(&view, press + travel);
    Release(&view, press + travel);
    QCOMPARE(UnitPosition(&display.Pages[0].Units[0]), position);
    QCOMPARE(positions.count(), 1);
  }

  void LeaveRightPressAndReleaseEndTheDrag() {
    PanelEnvironment environment = Colours();
    DataDisplay display = PageWith({BarOf<EditStaticProgressBar>(10, 10, 20, 10)});
    display.UnitSelection = MakeSelection(0, 0);
    MainView view(display, environment);
    QSignalSpy positions(&view, &MainView::positionChanged);
    auto startAndEnd = [&](const std::function<void()>& end) {
      Press(&view, QPoint(45, 45));
      QVERIFY(view.dragging());
      end();
      QVERIFY(!view.dragging());
      Move(&view, QPoint(90, 90));
    };
    startAndEnd([&] {
      QEvent leave(QEvent::Leave);
      QApplication::sendEvent(&view, &leave);
    });
    startAndEnd([&] { Press(&view, QPoint(45, 45), Qt::RightButton); });
    startAndEnd([&] { Release(&view, QPoint(45, 45)); });
    QCOMPARE(positions.count(), 0);
    QCOMPARE(UnitPosition(&display.Pages[0].Units[0]), QPoint(10, 10));
    // The right release opens the menu.
    Release(&view, QPoint(45, 45), Qt::RightButton);
    QVERIFY(view.contextMenu()->isVisible());
    view.contextMenu()->hide();
  }

  void ADragNeverMovesAUnitThatIsGone() {
    PanelEnvironment environment = Colours();
    DataDisplay display = PageWith({BarOf<EditStaticProgressBar>(0, 0, 8, 8), BarOf<EditStaticProgressBar>(10, 10, 8, 8)});
    display.UnitSelection = MakeSelection(0, 1);
    MainView view(display, environment);
    Press(&view, QPoint(36, 36));
    QVERIFY(view.dragging());
    // The pressed unit is removed under the drag; the other one moves up into its place.
    display.Pages[0].Units.erase(display.Pages[0].Units.begin() + 1);
    Move(&view, QPoint(60, 60));
    QCOMPARE(UnitPosition(&display.Pages[0].Units[0]), QPoint(0, 0));
    QVERIFY(!view.dragging());
  }

  void OnlyTheFirstLocalFileOfADropIsReported() {
    PanelEnvironment environment = Colours();
    DataDisplay display = PageWith({});
    MainView view(display, environment);
    // The handlers are called as the window delivers a drag from outside.
    QStringList dropped;
    connect(&view, &MainView::projectFileDropped, this, [&](const QString* path) { dropped.append(*path); });
    auto drop = [&](const QList<QUrl>& urls) {
      QMimeData data;
      data.setUrls(urls);
      QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      static_cast<QObject&>(view).event(&event);
    };
    drop({QUrl::fromLocalFile(QStringLiteral("/tmp/one.qmx")), QUrl::fromLocalFile(QStringLiteral("/tmp/two.qmx"))});
    drop({QUrl(QStringLiteral("https://example.org/three.qmx"))});
    QCOMPARE(dropped, QStringList{QStringLiteral("/tmp/one.qmx")});

    auto enter = [&](QMimeData& data) {
      QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      event.setAccepted(false);
      static_cast<QObject&>(view).event(&event);
      return event.isAccepted();
    };
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/one.qmx"))});
    QMimeData text;
    text.setText(QStringLiteral("plain"));
    QVERIFY(enter(files));
    QVERIFY(!enter(text));
  }
};

QTEST_MAIN(TestMainView)
#include "tst_MainView.moc"
