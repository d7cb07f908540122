// The grid driven as a user drives it: clicks, keys and typing, its two editors and their
// commits, scrolling while editing, and what a paint pass asks of the view.
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "GridTestView.h"

using namespace Tovra;

namespace {

using View = GridTestView<>;

struct Grid {
  View view;
  explicit Grid(int records = 5, QSize size = QSize(400, 300)) : view(records) {
    view.Create();
    ShowActive(view, size);
  }
};

}  // namespace

class TestExtendListCtrl : public QObject {
  Q_OBJECT

 private slots:
  void ClicksMoveTheCursorAndASecondClickEdits() {
    Grid g;
    g.view.Click(2, 1);
    QCOMPARE(g.view.CursorState().cursor, (GridCell{2, 0, 0, 0}));
    QVERIFY(!g.view.EditBox().isVisible());
    g.view.Click(2, 1);
    QVERIFY(g.view.EditBox().isVisible());
    QCOMPARE(g.view.EditBox().text(), QString("name2"));
    QCOMPARE(g.view.EditBox().selectedText(), QString("name2"));
    QVERIFY(g.view.EditBox().hasFocus());
  }

  void DoubleClickOnAnotherCellOnlyMovesTheCursor() {
    Grid g;
    g.view.Click(1, 1);
    // A double click arrives as press, release, double click, release.
    const QPoint at = g.view.PointOf(3, 1);
    QTest::mouseClick(g.view.viewport(), Qt::LeftButton, {}, at);
    QMouseEvent second(QEvent::MouseButtonDblClick, at, g.view.viewport()->mapToGlobal(at), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g.view.viewport(), &second);
    QTest::mouseRelease(g.view.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(g.view.CursorState().cursor, (GridCell{3, 0, 0, 0}));
    QVERIFY(!g.view.EditBox().isVisible());
  }

  void RowHeaderAndEmptySpace() {
    Grid g;
    g.view.Click(1, 2);
    QTest::mouseClick(g.view.viewport(), Qt::LeftButton, {}, g.view.PointOf(3, 0));
    QCOMPARE(g.view.CursorState().cursor, (GridCell{3, 0, 0, 0}));
    QCOMPARE(g.view.CursorState().selection, (GridBlock{3, 4, 0, 3}));
    QTest::mouseClick(g.view.viewport(), Qt::LeftButton, {}, QPoint(50, 250));  // below the last row
    QVERIFY(!g.view.HasCursor());
    QVERIFY(!g.view.HasSelection());
  }

  void ShiftClickAndDragSpanTheSelection() {
    Grid g;
    g.view.Click(1, 1);
    g.view.Click(3, 3, Qt::ShiftModifier);
    QCOMPARE(g.view.CursorState().selection, (GridBlock{1, 4, 0, 3}));
    QCOMPARE(g.view.CursorState().cursor, (GridCell{1, 0, 0, 0}));

    QTest::mousePress(g.view.viewport(), Qt::LeftButton, {}, g.view.PointOf(0, 2));
    QTest::mouseMove(g.view.viewport(), g.view.PointOf(2, 3));
    // The move event of QTest carries no button; a real drag arrives the same way to the grid.
    QMouseEvent move(QEvent::MouseMove, g.view.PointOf(2, 3), g.view.viewport()->mapToGlobal(g.view.PointOf(2, 3)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g.view.viewport(), &move);
    QCOMPARE(g.view.CursorState().selection, (GridBlock{0, 3, 1, 3}));
    QTest::mouseRelease(g.view.viewport(), Qt::LeftButton, {}, g.view.PointOf(2, 3));
    QVERIFY(!g.view.EditBox().isVisible());
  }

  void KeysMoveTheCursorAndKeepItInView() {
    Grid g(200);
    g.view.Click(0, 1);
    QTest::keyClick(&g.view, Qt::Key_Right);
    QCOMPARE(g.view.CursorState().cursor, (GridCell{0, 1, 0, 0}));
    QTest::keyClick(&g.view, Qt::Key_Up);
    QCOMPARE(g.view.CursorState().cursor, (GridCell{0, 1, 0, 0}));
    for (int i = 0; i < 40; ++i) QTest::keyClick(&g.view, Qt::Key_Down);
    QCOMPARE(g.view.CursorState().cursor.record, 40);
    const QRect rect = g.view.CellRect(40, 2);
    QVERIFY(rect.top() >= 0 && rect.bottom() < g.view.viewport()->height());
    QVERIFY(g.view.TopRow() > 0);
    QTest::keyClick(&g.view, Qt::Key_PageDown);
    QCOMPARE(g.view.CursorState().cursor.record, 40);  // paging scrolls without moving the cursor
  }

  void EnterAndDelete() {
    Grid g;
    struct Case {
      int column;
      int textCalls, indexCalls;
    } cases[] = {{1, 1, 0}, {2, 0, 1}, {3, 0, 0}};
    for (const Case& c : cases) {
      g.view.setTextCalls = g.view.setIndexCalls = 0;
      g.view.Click(1, c.column);
      QTest::keyClick(&g.view, Qt::Key_Delete);
      QCOMPARE(g.view.setTextCalls, c.textCalls);
      QCOMPARE(g.view.setIndexCalls, c.indexCalls);
    }
    QCOMPARE(g.view.records[1].name, std::u16string());
    g.view.Click(2, 1);
    QTest::keyClick(&g.view, Qt::Key_Return);
    QVERIFY(g.view.EditBox().isVisible());
  }

  void TypingOpensTheEditBoxWithTheLetterAlone() {
    Grid g;
    g.view.Click(2, 1);
    QTest::keyClick(&g.view, Qt::Key_Q, Qt::NoModifier);
    QVERIFY(g.view.EditBox().isVisible());
    QCOMPARE(g.view.EditBox().text(), QString("q"));
    QCOMPARE(g.view.EditBox().cursorPosition(), 1);
    QVERIFY(!g.view.EditBox().hasSelectedText());
    QTest::keyClicks(&g.view.EditBox(), "rs");
    QTest::keyClick(&g.view.EditBox(), Qt::Key_Return);
    QCOMPARE(g.view.records[2].name, std::u16string(u"qrs"));
    QVERIFY2(g.view.hasFocus(), "the focus comes back to the grid");

    for (int column : {2, 3}) {
      g.view.Click(1, column);
      QTest::keyClick(&g.view, Qt::Key_Q);
      QVERIFY(!g.view.EditBox().isVisible());
      QVERIFY(!g.view.ListBox().isVisible());
    }
  }

  void EditorsCloseWithTheirKeysAndOnFocusLoss() {
    Grid g;
    QLineEdit elsewhere;
    elsewhere.setParent(&g.view);
    elsewhere.setGeometry(0, 0, 10, 10);
    elsewhere.show();

    g.view.Click(1, 1);
    QTest::keyClick(&g.view, Qt::Key_X);
    QTest::keyClick(&g.view.EditBox(), Qt::Key_Escape);
    QVERIFY(!g.view.EditBox().isVisible());
    QCOMPARE(g.view.setTextCalls, 0);
    QCOMPARE(g.view.records[1].name, std::u16string(u"name1"));

    QTest::keyClick(&g.view, Qt::Key_Y);
    elsewhere.setFocus(Qt::MouseFocusReason);
    QVERIFY(!g.view.EditBox().isVisible());
    QCOMPARE(g.view.records[1].name, std::u16string(u"y"));
  }

  void AContextMenuOfTheEditBoxKeepsItOpen() {
    Grid g;
    g.view.Click(1, 1);
    QTest::keyClick(&g.view, Qt::Key_Z);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), g.view.EditBox().mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&g.view.EditBox(), &menu);
    QWidget* popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    QVERIFY(g.view.EditBox().isVisible());
    popup->close();
    QVERIFY(g.view.EditBox().isVisible());
    QCOMPARE(g.view.setTextCalls, 0);
    QTest::keyClick(&g.view.EditBox(), Qt::Key_Return);
    QCOMPARE(g.view.records[1].name, std::u16string(u"z"));
  }

  void CopyInTheEditBoxTakesItsSelectedText() {
    Grid g;
    g.view.Click(1, 1);
    g.view.Click(1, 1);
    g.view.EditBox().setSelection(1, 3);
    QTest::keySequence(&g.view.EditBox(), QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), QString("ame"));
  }

  void TheWheelCommitsAnEditBeforeScrolling() {
    Grid g(200);
    g.view.Click(1, 1);
    QTest::keyClick(&g.view, Qt::Key_W);
    QWheelEvent wheel(QPointF(50, 50), g.view.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(g.view.viewport(), &wheel);
    QVERIFY(!g.view.EditBox().isVisible());
    QCOMPARE(g.view.records[1].name, std::u16string(u"w"));
    QVERIFY(g.view.TopRow() > 0);
  }

  void DropDownChoosesWithOneClickAndEscapeWritesNothing() {
    Grid g;
    g.view.Click(1, 2);
    g.view.Click(1, 2);
    CExtendInplaceList& list = g.view.ListBox();
    QVERIFY(list.isVisible());
    QCOMPARE(list.count(), 4);
    QCOMPARE(list.currentRow(), 1);
    QVERIFY(list.geometry().top() >= g.view.CellRect(1, 2).bottom());
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Escape);
    QCOMPARE(g.view.setIndexCalls, 0);
    QCOMPARE(g.view.records[1].choice, 1);

    QTest::keyClick(&g.view, Qt::Key_Return);
    QVERIFY(list.isVisible());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(3)).center());
    QVERIFY(!list.isVisible());
    QCOMPARE(g.view.records[1].choice, 3);
  }

  void DropDownPlacesItselfInsideTheGrid() {
    Grid g(12, QSize(400, 160));
    const int last = g.view.TopRow() + 6;
    g.view.Click(last, 2);
    g.view.Click(last, 2);
    QVERIFY(g.view.ListBox().isVisible());
    QVERIFY(g.view.ListBox().geometry().bottom() < g.view.viewport()->height());
    QVERIFY2(g.view.ListBox().geometry().top() < g.view.CellRect(last, 2).bottom(), "it opens higher");
    QTest::keyClick(&g.view.ListBox(), Qt::Key_Escape);

    g.view.resize(400, g.view.height() - g.view.viewport()->height() + 12);  // rows area under 9 pixels
    QTest::qWait(0);
    g.view.Click(0, 2);
    QTest::keyClick(&g.view, Qt::Key_Return);
    QVERIFY(!g.view.ListBox().isVisible());
  }

  void ResynchronisingCancelsAnOpenEditor() {
    Grid g;
    g.view.Click(3, 1);
    QTest::keyClick(&g.view, Qt::Key_K);
    g.view.records.erase(g.view.records.begin());
    g.view.GridSyncRows();
    QVERIFY(!g.view.EditBox().isVisible());
    QCOMPARE(g.view.setTextCalls, 0);
    QCOMPARE(g.view.records[2].name, std::u16string(u"name3"));  // the record that moved into row 2 is untouched
  }

  void ACommitNeverLandsInAnotherRecord() {
    Grid g;
    g.view.Click(3, 1);
    QTest::keyClick(&g.view, Qt::Key_K);
    // Another window inserts a record in front while the editor is open, without a resync yet.
    g.view.records.insert(g.view.records.begin(), TestRecord{u"new", 0, {}});
    QTest::keyClick(&g.view.EditBox(), Qt::Key_Return);
    QCOMPARE(g.view.setTextCalls, 0);
    QCOMPARE(g.view.records[3].name, std::u16string(u"name2"));
    QCOMPARE(g.view.records[4].name, std::u16string(u"name3"));

    g.view.Click(2, 2);
    g.view.Click(2, 2);
    g.view.records[2].choice = 3;  // the cell changed under the open list
    QTest::keyClick(&g.view.ListBox(), Qt::Key_Return);
    QCOMPARE(g.view.setIndexCalls, 0);
  }

  void AModelThatShrankBeforeItsResyncIsNotAskedForLostRecords() {
    Grid g;
    g.view.Click(4, 1);
    g.view.records.resize(2);  // the view's records.at() throws on a lost record
    QImage image(g.view.viewport()->size(), QImage::Format_RGB32);
    g.view.viewport()->render(&image);
    QTest::keyClick(&g.view, Qt::Key_Delete);
    QTest::keyClick(&g.view, Qt::Key_Return);
    QTest::keyClick(&g.view, Qt::Key_A);
    QVERIFY(!g.view.EditBox().isVisible());
    QCOMPARE(g.view.setTextCalls, 0);
    g.view.Click(3, 1);  // a lost row is empty space
    QVERIFY(!g.view.HasCursor());
  }

  void ShrinkingToNothingLeavesNoCursor() {
    Grid g;
    g.view.Click(4, 3, {});
    g.view.records.clear();
    g.view.GridSyncRows();
    QVERIFY(!g.view.HasCursor());
    QVERIFY(!g.view.HasSelection());
    QCOMPARE(g.view.ListRowCount(), 0);
  }

  void PaintsTheCursorFrameAndTheSelection() {
    Grid g;
    g.view.Click(1, 1);
    g.view.Click(2, 2, Qt::ShiftModifier);
    QImage image(g.view.viewport()->size(), QImage::Format_RGB32);
    g.view.viewport()->render(&image);
    const QRect cursor = g.view.CellRect(1, 1);
    const QRect selected = g.view.CellRect(2, 2);
    const QRect plain = g.view.CellRect(3, 3);
    QCOMPARE(image.pixelColor(cursor.topLeft()), g.view.palette().color(QPalette::WindowText));
    QCOMPARE(image.pixelColor(selected.left() + 2, selected.top() + 1), g.view.palette().color(QPalette::Highlight));
    QCOMPARE(image.pixelColor(plain.left() + 2, plain.top() + 1), g.view.palette().color(QPalette::Base));
    QCOMPARE(image.pixelColor(plain.right(), plain.top() + 3), QColor(Qt::white));  // grid line
  }

  void DropDownCellsShowTheirButtonWhenMarkedAndWideEnough() {
    Grid g;
    g.view.Click(1, 2);
    auto buttonShown = [&](int row) {
      QImage image(g.view.viewport()->size(), QImage::Format_RGB32);
      g.view.viewport()->render(&image);
      const QRect cell = g.view.CellRect(row, 2);
      const QColor fill = image.pixelColor(cell.left() + 2, cell.top() + 2);
      // The button's square is at the right end of the cell; without it the fill reaches there.
      for (int x = cell.right() - kGridRowHeight + 3; x < cell.right() - 2; ++x)
        if (image.pixelColor(x, cell.top() + 4) != fill) return true;
      return false;
    };
    QVERIFY(buttonShown(1));
    QVERIFY(!buttonShown(2));
    g.view.Click(3, 2, Qt::ShiftModifier);
    QVERIFY(buttonShown(2));
    g.view.Header().resizeSection(2, 2 * kGridRowHeight);
    QVERIFY(!buttonShown(1));
  }

  void ImagesSitInASquareAtTheCellsLeft() {
    struct ImageView : View {
      void GetCell(const GridCell& cell, CellFormat& format) override {
        View::GetCell(cell, format);
        if (cell.field == 2) format.image = cell.record == 0 ? 0 : 1;
      }
    } view;
    QPixmap red(10, 10);
    red.fill(Qt::red);
    QPixmap large(40, 40);
    large.fill(Qt::blue);
    view.SetImageList({red, large});
    view.Create();
    ShowActive(view);
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    view.viewport()->render(&image);
    const QRect small = view.CellRect(0, 3);
    QCOMPARE(image.pixelColor(small.left() + kGridRowHeight / 2, small.center().y()), QColor(Qt::red));
    const QRect tooLarge = view.CellRect(1, 3);
    QVERIFY(image.pixelColor(tooLarge.left() + kGridRowHeight / 2, tooLarge.center().y()) != QColor(Qt::blue));
  }

  void APaintAsksOnlyTheVisibleRows() {
    Grid g(20000);
    g.view.cellQuestions = 0;
    QImage image(g.view.viewport()->size(), QImage::Format_RGB32);
    g.view.viewport()->render(&image);
    const int visibleRows = g.view.viewport()->height() / kGridRowHeight + 1;
    QVERIFY(g.view.cellQuestions > 0);
    QVERIFY(g.view.cellQuestions <= visibleRows * 3);
    g.view.verticalScrollBar()->setValue(15000);
    g.view.cellQuestions = 0;
    g.view.viewport()->render(&image);
    QVERIFY(g.view.cellQuestions <= visibleRows * 3);
  }
};

QTEST_MAIN(TestExtendListCtrl)
#include "tst_ExtendListCtrl.moc"
