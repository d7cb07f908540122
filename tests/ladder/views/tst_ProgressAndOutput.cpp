// The progress dialog driven by progress records, and the information output pane driven by its
// three codes.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QtTest>

#include "support/ModalScript.h"
#include "views/OutputPane.h"
#include "views/ProgressDialog.h"

using namespace Tovra;

namespace {

QStringList Lines(const OutputView& view) {
  QStringList lines;
  for (int i = 0; i < view.count(); ++i) lines << view.Line(i);
  return lines;
}

GuiDatum Text(const char16_t* text) { return TextDatum(text); }

}  // namespace

class TestProgressAndOutput : public QObject {
  Q_OBJECT
 private slots:
  void progressShowsUpdatesAndHidesGivingTheFocusBack() {
    QWidget owner;
    auto* edit = new QLineEdit(&owner);
    owner.show();
    QApplication::setActiveWindow(&owner);
    edit->setFocus();
    QCOMPARE(QApplication::focusWidget(), edit);
    ProgressDialog dialog(&owner);
    QVERIFY(dialog.isHidden());
    QCOMPARE(dialog.FirstBar()->minimum(), 0);
    QCOMPARE(dialog.FirstBar()->maximum(), 100);

    dialog.Apply({u"MAIN, NETWORK 3", 50, 100});
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.TextControl()->text(), QString("MAIN, NETWORK 3"));
    QCOMPARE(dialog.FirstBar()->value(), 50);
    QVERIFY(dialog.SecondBar()->isHidden());

    // An empty text keeps the line; a second percent below 100 shows the second bar.
    dialog.Apply({u"", 60, 30});
    QCOMPARE(dialog.TextControl()->text(), QString("MAIN, NETWORK 3"));
    QCOMPARE(dialog.FirstBar()->value(), 60);
    QVERIFY(!dialog.SecondBar()->isHidden());
    QCOMPARE(dialog.SecondBar()->value(), 30);

    QApplication::setActiveWindow(&dialog);
    QVERIFY(QApplication::focusWidget() != edit);

    dialog.Apply({u"", 100, 100});
    QVERIFY(dialog.isHidden());
    QVERIFY2(varn_test::ProcessEventsUntil([&] { return QApplication::focusWidget() == edit; }),
             "the focus back in the edit");
  }

  void progressResizesAsAGroupCentredVertically() {
    ProgressDialog dialog(nullptr);
    dialog.show();
    const QSize initial = dialog.size();
    QWidget* controls[] = {dialog.TextControl(), dialog.FirstBar(), dialog.SecondBar()};
    QRect before[3];
    for (int i = 0; i < 3; ++i) before[i] = controls[i]->geometry();
    dialog.resize(initial + QSize(30, 40));
    for (int i = 0; i < 3; ++i) QCOMPARE(controls[i]->geometry(), before[i].translated(0, 20).adjusted(0, 0, 30, 0));
    QCOMPARE(dialog.minimumSize(), QSize(initial.width() * 3 / 4, initial.height()));
  }

  void outputCodes() {
    OutputPane pane;
    OutputView* view = pane.View();
    // Replacing the last line of an empty list adds it.
    pane.OnFrameAction(0x8402, Text(u"Compiling MAIN"));
    QCOMPARE(Lines(*view), QStringList{"Compiling MAIN"});
    pane.OnFrameAction(0x8401, Text(u"NETWORK 1"));
    pane.OnFrameAction(0x8401, Text(u"NETWORK 2"));
    // The selection index stays; it names the replaced line when the last one was selected.
    view->setCurrentRow(2);
    pane.OnFrameAction(0x8402, Text(u"NETWORK 2 done"));
    QCOMPARE(Lines(*view), (QStringList{"Compiling MAIN", "NETWORK 1", "NETWORK 2 done"}));
    QCOMPARE(view->currentRow(), 2);
    view->setCurrentRow(1);
    pane.OnFrameAction(0x8402, Text(u"Total errors: 0"));
    QCOMPARE(view->currentRow(), 1);
    QCOMPARE(view->Line(2), QString("Total errors: 0"));
    // Clear, then append: exactly one line, in view.
    pane.OnFrameAction(0x8400, 0);
    pane.OnFrameAction(0x8401, Text(u"Retry 1"));
    QCOMPARE(Lines(*view), QStringList{"Retry 1"});
    QVERIFY(view->updatesEnabled());
  }

  // Lines that come all at once (a repair note of a large project) are taken in one insertion
  // after those there, the heading first and each line after the indent, the last line in view; a
  // list without a heading adds its lines alone.
  void manyLinesComeInOneStep() {
    OutputPane pane;
    pane.resize(300, 120);
    pane.show();
    OutputView* view = pane.View();
    pane.OnFrameAction(0x8401, Text(u"Compiling MAIN"));
    TextLines lines;
    for (int i = 0; i < 30000; ++i) lines.push_back(u"network " + QString::number(i).toStdU16String());
    QSignalSpy inserted(view->model(), &QAbstractItemModel::rowsInserted);
    const OutputLines note{u"Parts of the project were changed:", lines, u"    "};
    pane.OnFrameAction(0x8403, LinesDatum(note));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(view->count(), 30002);
    QCOMPARE(view->Line(0), QString("Compiling MAIN"));
    QCOMPARE(view->Line(1), QString("Parts of the project were changed:"));
    QCOMPARE(view->Line(2), QString("    network 0"));
    QCOMPARE(view->Line(30001), QString("    network 29999"));
    QVERIFY(view->viewport()->rect().intersects(view->visualRect(view->model()->index(30001, 0))));
    // Replacing the last line replaces it alone, as given.
    pane.OnFrameAction(0x8402, Text(u"network 29999 done"));
    QCOMPARE(view->count(), 30002);
    QCOMPARE(view->Line(30000), QString("    network 29998"));
    QCOMPARE(view->Line(30001), QString("network 29999 done"));
    // Lines their sender gives up are kept as they are.
    TextLines given = lines;
    const OutputLines bare{u"", given, u"", &given};
    pane.OnFrameAction(0x8403, LinesDatum(bare));
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(view->count(), 60002);
    QCOMPARE(view->Line(30002), QString("network 0"));
    QCOMPARE(view->Line(60001), QString("network 29999"));
    pane.OnFrameAction(0x8402, Text(u"Total errors: 0"));
    QCOMPARE(view->count(), 60002);
    QCOMPARE(view->Line(60000), QString("network 29998"));
    QCOMPARE(view->Line(60001), QString("Total errors: 0"));
    pane.OnFrameAction(0x8401, Text(u"Retry 1"));
    QCOMPARE(view->Line(60002), QString("Retry 1"));
    QVERIFY(view->updatesEnabled());
  }

  void longOutputKeepsTheLastLineInView() {
    OutputPane pane;
    pane.resize(300, 120);
    pane.show();
    const std::u16string line = u"line";
    for (int i = 0; i < 200; ++i) pane.OnFrameAction(0x8401, Text(line.c_str()));
    OutputView* view = pane.View();
    const QRect last = view->visualRect(view->model()->index(view->count() - 1, 0));
    QVERIFY(view->viewport()->rect().intersects(last));
  }
};

QTEST_MAIN(TestProgressAndOutput)
#include "tst_ProgressAndOutput.moc"
