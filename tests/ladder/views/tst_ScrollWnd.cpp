// The scrolling window on a document whose size a test sets: which bars show as the window
// grows and shrinks, that fitting the bars never re-enters itself, and what the bars' own
// requests and the wheel do.
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "views/ScrollWnd.h"

using namespace Tovra;

namespace {

class Document : public CScrollWnd {
 public:
  QRect extent{0, 0, 200, 200};
  int depth = 0;
  int deepest = 0;
  int paints = 0;

  QRect GetDocumentExtent() const override { return extent; }
  int GetLineUpStep() const override { return 5; }
  int GetLineDownStep() const override { return 7; }
  void UpdateScrollBars() override {
    ++depth;
    deepest = std::max(deepest, depth);
    CScrollWnd::UpdateScrollBars();
    --depth;
  }

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

void Wheel(Document& d, int delta) {
  QWheelEvent wheel(QPointF(5, 5), d.viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(d.viewport(), &wheel);
}

}  // namespace

class TestScrollWnd : public QObject {
  Q_OBJECT

 private slots:
  void BarsFollowTheWindowSizeWithoutReentry() {
    Document d;
    d.setFrameShape(QFrame::NoFrame);
    d.extent = QRect(0, 0, 500, 1000);
    d.resize(300, 300);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.UpdateScrollBars();
    QVERIFY(d.verticalScrollBar()->isVisible());
    QVERIFY(d.horizontalScrollBar()->isVisible());
    QCOMPARE(d.BarInfo(Qt::Vertical).maximum, 999);
    QCOMPARE(d.BarInfo(Qt::Vertical).page, d.viewport()->height());

    d.resize(600, 1100);
    QTRY_VERIFY(!d.verticalScrollBar()->isVisible());
    QVERIFY(!d.horizontalScrollBar()->isVisible());
    QCOMPARE(d.viewport()->size(), QSize(600, 1100));
    d.resize(300, 300);
    QTRY_VERIFY(d.verticalScrollBar()->isVisible());
    QCOMPARE(d.deepest, 1);
  }

  void RequestsAndWheel() {
    Document d;
    d.extent = QRect(0, 0, 100, 1000);
    d.resize(200, 300);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.UpdateScrollBars();
    QScrollBar* bar = d.verticalScrollBar();

    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(d.GetScrollPos(Qt::Vertical), 7);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(d.GetScrollPos(Qt::Vertical), 2);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    const int last = d.BarInfo(Qt::Vertical).HighestPosition();
    QCOMPARE(d.GetScrollPos(Qt::Vertical), last);
    QCOMPARE(bar->value(), last);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(d.GetScrollPos(Qt::Vertical), last);

    d.SetScrollPos(Qt::Vertical, 100);
    Wheel(d, -120);
    QCOMPARE(d.GetScrollPos(Qt::Vertical), 107);
    Wheel(d, 240);
    QCOMPARE(d.GetScrollPos(Qt::Vertical), 97);
    Wheel(d, 1200);
    QCOMPARE(d.GetScrollPos(Qt::Vertical), 47);
    Wheel(d, 60);
    QCOMPARE(d.GetScrollPos(Qt::Vertical), 47);
    QCOMPARE(bar->value(), 47);
  }
};

QTEST_MAIN(TestScrollWnd)
#include "tst_ScrollWnd.moc"
