// The GUI half of the download worker's requests: the wait box with its record, progress,
// buttons, close and Escape rules, and the main window's answers to the swapper's requests
// (message output, status bar, message boxes, input dialogs and the link settings).
#include <QDockWidget>
#include <QInputDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QtTest/qtestspontaneevent.h>

#include "PanelUiTestSupport.h"
#include "ui/EditCommSettingWidget.h"
#include "ui/MainWidget.h"
#include "ui/MessageBoxWaitWidget.h"

using namespace Tovra;
using paneltest::ScriptedPrompts;

namespace {

const QString kRed = QStringLiteral("<span style=\"color:red\">lost</span>");

// Presses a button of the message box run through the prompts; -1 stands for a box ended
// without any button.
std::function<int(QDialog&)> Press(QMessageBox::StandardButton button, QString* text = nullptr) {
  return [button, text](QDialog& dialog) {
    auto& box = static_cast<QMessageBox&>(dialog);
    if (text) *text = box.text();
    if (box.textFormat() != Qt::PlainText) return -2;
    if (button == QMessageBox::NoButton) return -1;
    box.button(button)->click();
    return box.result();
  };
}

struct Window {
  DataDisplay display;
  ScriptedPrompts prompts;
  std::unique_ptr<MainWidget> main;
  Window() { main = std::make_unique<MainWidget>(display, GlobalEnvironment(), prompts); }
};

}  // namespace

class TestWorkerRequests : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { paneltest::LoadFixtureCatalogue(); }

  // Lines, title and type reach the box; a modified line replaces the last record line; 1000
  // leaves only OK.
  void WaitBoxShowsTheDownload() {
    MessageBoxWaitWidget box;
    QVERIFY(!box.isVisible());
    QVERIFY(box.textEditRecord->isHidden());
    box.showProgress(QStringLiteral("Attach"), 0, QStringLiteral("Downloading"), QStringLiteral("Panel"), false, false);
    QVERIFY(box.isVisible());
    QCOMPARE(box.windowTitle(), QStringLiteral("Downloading"));
    QCOMPARE(box.labelType->text(), QStringLiteral("Panel"));
    box.showProgress(QStringLiteral("Write [1/2]"), 200, QString(), QString(), false, false);
    box.showProgress(QStringLiteral("Write [1/2] ") + kRed, 200, QString(), QString(), true, true);
    box.showProgress(QStringLiteral("Write [1/2]"), 200, QString(), QString(), false, false);
    QCOMPARE(box.recordLines(), (QStringList{QStringLiteral("Attach"), QStringLiteral("Write [1/2] ") + kRed, QStringLiteral("Write [1/2]")}));
    QCOMPARE(box.labelText->text(), QStringLiteral("Write [1/2]"));
    QCOMPARE(box.windowTitle(), QStringLiteral("Downloading"));
    QVERIFY(box.pushButtonRecord->isChecked());
    QVERIFY(box.textEditRecord->isVisible());
    QVERIFY(box.textEditRecord->toHtml().contains(QStringLiteral("color:#ff0000")));
    QVERIFY(box.pushButtonCancel->isEnabled());
    QVERIFY(!box.pushButtonOk->isEnabled());
    box.showProgress(QStringLiteral("Reset"), 1000, QString(), QString(), false, false);
    QVERIFY(!box.pushButtonCancel->isEnabled());
    QVERIFY(box.pushButtonOk->isEnabled());
    box.pushButtonOk->click();
    QVERIFY(!box.isVisible());
    QVERIFY(box.recordLines().isEmpty());
    QCOMPARE(box.progressBarWait->value(), 0);
    QVERIFY(!box.pushButtonRecord->isChecked());
  }

  void WaitBoxRecordKeepsTheLast512Lines() {
    MessageBoxWaitWidget box;
    for (int i = 0; i < 600; ++i) box.showProgress(QString::number(i), 10, QString(), QString(), false, false);
    QCOMPARE(box.recordLines().size(), 512);
    QCOMPARE(box.recordLines().first(), QStringLiteral("88"));
    QCOMPARE(box.recordLines().last(), QStringLiteral("599"));
    box.showProgress(QStringLiteral("x"), 10, QString(), QString(), false, true);
    QCOMPARE(box.recordLines().size(), 512);
    QCOMPARE(box.recordLines().last(), QStringLiteral("x"));
  }

  // A progress outside 0 to 1000 hides the box and resets it.
  void WaitBoxOutOfRangeHides_data() {
    QTest::addColumn<int>("progress");
    QTest::newRow("1001") << 1001;
    QTest::newRow("-1") << -1;
  }
  void WaitBoxOutOfRangeHides() {
    QFETCH(int, progress);
    MessageBoxWaitWidget box;
    box.showProgress(QStringLiteral("a"), 500, QStringLiteral("T"), QString(), true, false);
    box.pushButtonCancel->click();
    box.showProgress(QString(), progress, QString(), QString(), false, false);
    QVERIFY(!box.isVisible());
    QVERIFY(!box.cancelRequested());
    QVERIFY(box.recordLines().isEmpty());
    QVERIFY(box.pushButtonCancel->isEnabled());
  }

  // Before 1000 neither the close button nor Escape closes the box; Escape asks for the cancel
  // as the Cancel button does; once the download has ended both close it.
  void WaitBoxClosesOnlyAtTheEnd() {
    MessageBoxWaitWidget box;
    box.showProgress(QStringLiteral("a"), 500, QString(), QString(), false, false);
    box.close();
    QVERIFY(box.isVisible());
    QVERIFY(!box.cancelRequested());
    QTest::keyClick(&box, Qt::Key_Escape);
    QVERIFY(box.isVisible());
    QVERIFY(box.cancelRequested());
    QVERIFY(!box.pushButtonCancel->isEnabled());
    QTest::keyClick(&box, Qt::Key_Escape);
    QVERIFY(box.isVisible());
    QVERIFY(box.cancelRequested());

    box.showProgress(QStringLiteral("b"), 1000, QString(), QString(), false, false);
    QTest::keyClick(&box, Qt::Key_Escape);
    QVERIFY(!box.isVisible());
    QVERIFY(!box.cancelRequested());
    box.showProgress(QStringLiteral("c"), 1000, QString(), QString(), false, false);
    box.close();
    QVERIFY(!box.isVisible());
    QVERIFY(box.recordLines().isEmpty());
  }

  // The window system hides the box with its minimised main window: nothing of the download,
  // and no Cancel already pressed, is lost.
  void WaitBoxKeepsItsStateThroughAMinimisedWindow() {
    // Sending an event makes it a program's own: the window system's hide is handed over as it
    // would come.
    struct Box : MessageBoxWaitWidget {
      using MessageBoxWaitWidget::hideEvent;
    } box;
    box.showProgress(QStringLiteral("a"), 300, QString(), QString(), false, false);
    box.pushButtonCancel->click();
    QHideEvent hide;
    QSpontaneKeyEvent::setSpontaneous(&hide);
    box.hideEvent(&hide);
    QVERIFY(box.cancelRequested());
    QCOMPARE(box.progressBarWait->value(), 300);
    QCOMPARE(box.recordLines(), QStringList{QStringLiteral("a")});
  }

  // A new download starts from a fresh box, whatever the last one left.
  void WaitBoxRestartsClean() {
    MessageBoxWaitWidget box;
    box.showProgress(QStringLiteral("a"), 400, QStringLiteral("T"), QString(), true, false);
    box.pushButtonCancel->click();
    box.restart();
    QVERIFY(!box.isVisible());
    QVERIFY(!box.cancelRequested());
    QVERIFY(box.pushButtonCancel->isEnabled());
    QVERIFY(!box.pushButtonOk->isEnabled());
    QCOMPARE(box.progressBarWait->value(), 0);
    QVERIFY(box.recordLines().isEmpty());
    QVERIFY(box.windowTitle() != QStringLiteral("T"));
  }

  // ---- the main window's answers ----

  void MessageOutputLines() {
    Window w;
    QDockWidget* dock = w.main->dockWidgetMessageOutput;
    dock->hide();
    const QString empty;
    w.main->swapMessageOutput(&empty);
    QVERIFY(dock->isHidden());
    const QString modified = QStringLiteral("first");
    w.main->swapMessageOutputModify(&modified);
    QCOMPARE(w.main->outputTexts(), QStringList{modified});
    QVERIFY(!dock->isHidden());
    for (int i = 0; i < 600; ++i) {
      const QString line = QString::number(i);
      w.main->swapMessageOutput(&line);
    }
    QCOMPARE(w.main->outputTexts().size(), 512);
    QCOMPARE(w.main->outputTexts().first(), QStringLiteral("88"));
    const QString last = QStringLiteral("last");
    w.main->swapMessageOutputModify(&last);
    QCOMPARE(w.main->outputTexts().size(), 512);
    QCOMPARE(w.main->outputTexts().last(), last);
    QVERIFY(w.main->output()->toPlainText().endsWith(QStringLiteral("598\nlast\n")));
    w.main->swapMessageOutput(&empty);
    QVERIFY(w.main->outputTexts().isEmpty());
    QVERIFY(w.main->output()->toPlainText().trimmed().isEmpty());
  }

  void StatusBarProgress() {
    Window w;
    const QString text = QStringLiteral("a<b>");
    w.main->swapMessageStatusBar(&text, 1000);
    QCOMPARE(w.main->statusMessage()->text(), text);
    QCOMPARE(w.main->statusMessage()->textFormat(), Qt::PlainText);
    QCOMPARE(w.main->statusProgress()->value(), 1000);
    w.main->swapMessageStatusBar(&text, 1001);
    QCOMPARE(w.main->statusMessage()->text(), QString());
    QCOMPARE(w.main->statusProgress()->value(), 0);
  }

  // The boxes answer with the standard button pressed, Cancel when none ended them; their
  // texts show as they stand.
  void MessageBoxAnswers() {
    Window w;
    const QString text = QStringLiteral("File <a&b>.png");
    QString shown;
    int result = 0;
    w.prompts.dialogs.push_back(Press(QMessageBox::Ok, &shown));
    w.main->swapMessageBoxCritical(&result, &text, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(result, 0x400);
    QCOMPARE(shown, text);
    w.prompts.dialogs.push_back(Press(QMessageBox::Cancel));
    w.main->swapMessageBoxQuestion(&result, &text, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(result, 0x400000);
    w.prompts.dialogs.push_back(Press(QMessageBox::Yes));
    w.main->swapMessageBoxInformation(&result, &text, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(result, 0x4000);
    w.prompts.dialogs.push_back(Press(QMessageBox::NoButton));
    w.main->swapMessageBoxWarning(&result, &text, QMessageBox::Ok);
    QCOMPARE(result, 0x400000);
  }

  void InputAnswers() {
    Window w;
    const QString label = QStringLiteral("Password");
    const QString initial = QStringLiteral("12");
    bool ok = false;
    QString answer;
    w.prompts.dialogs.push_back([](QDialog& dialog) {
      auto& input = static_cast<QInputDialog&>(dialog);
      if (input.textEchoMode() != QLineEdit::Password || input.textValue() != QStringLiteral("12")) return 0;
      input.setTextValue(QStringLiteral("secret"));
      return int(QDialog::Accepted);
    });
    w.main->swapInputGetPassword(&answer, &label, &initial, &ok);
    QVERIFY(ok);
    QCOMPARE(answer, QStringLiteral("secret"));
    w.main->swapInputGetText(&answer, &label, &initial, &ok);  // rejected
    QVERIFY(!ok);

    int number = 0;
    w.prompts.dialogs.push_back([](QDialog& dialog) {
      static_cast<QInputDialog&>(dialog).setIntValue(99);
      return int(QDialog::Accepted);
    });
    w.main->swapInputGetInt(&number, &label, 5, 0, 50, 1, &ok);
    QVERIFY(ok);
    QCOMPARE(number, 50);  // within the range asked for

    const QStringList items{QStringLiteral("a"), QStringLiteral("b")};
    w.main->swapInputGetItem(&answer, &label, &items, 1, false, &ok);
    QVERIFY(!ok);
    QCOMPARE(answer, QStringLiteral("b"));
  }

  // The link settings asked by the worker: cancelled, the values stay; accepted, they are
  // written back.
  void LinkSettingsForTheWorker() {
    Window w;
    int type = 2, station = 1;
    QString name = QStringLiteral("10.0.0.1"), parameter = QStringLiteral("502");
    bool ok = true;
    w.main->swapInputGetCommSettings(&type, &station, &name, &parameter, &ok);
    QVERIFY(!ok);
    QCOMPARE(type, 2);
    QCOMPARE(name, QStringLiteral("10.0.0.1"));
    QCOMPARE(parameter, QStringLiteral("502"));
    w.prompts.dialogs.push_back([](QDialog& dialog) {
      auto& settings = static_cast<EditCommSettingWidget&>(dialog);
      if (settings.lineEditTcpIpAddr->text() != QStringLiteral("10.0.0.1")) return 0;
      settings.tabWidgetCommSetting->setCurrentIndex(0);
      return int(QDialog::Accepted);
    });
    w.main->swapInputGetCommSettings(&type, &station, &name, &parameter, nullptr);
    QCOMPARE(type, 0);
    QCOMPARE(station, 0);
    QCOMPARE(name, QStringLiteral("\\\\.\\PIPE\\TovraSim1"));
    QCOMPARE(parameter, QStringLiteral("502"));
  }

  void CancelRequestOfTheWaitBox() {
    Window w;
    const QString text = QStringLiteral("a"), none;
    w.main->swapMessageBoxWait(&text, 100, &none, &none, false);
    bool cancel = true;
    w.main->swapMessageBoxWaitCancel(&cancel);
    QVERIFY(!cancel);
    w.main->waitBox()->pushButtonCancel->click();
    w.main->swapMessageBoxWaitCancel(&cancel);
    QVERIFY(cancel);
    w.main->swapMessageBoxWaitModify(&text, 1000, &none, &none, false);
    QCOMPARE(w.main->waitBox()->recordLines(), QStringList{text});
    QVERIFY(w.main->waitBox()->pushButtonOk->isEnabled());
  }
};

QTEST_MAIN(TestWorkerRequests)
#include "tst_WorkerRequests.moc"
