// The PLC and Debug commands of the running program against the simulator, clicked as a user
// clicks them: a command marks itself busy before its worker starts, the run-state rules follow
// the PLC as the monitor reads it, and each command reaches the PLC once.
#include <QLineEdit>
#include <QtTest>
#include <future>

#include "ProgramAgainstSimulator.h"
#include "views/OutputPane.h"
#include "views/SmallDialogs.h"

using namespace Tovra;

class TestPlcCommands : public QObject {
  Q_OBJECT
  varn_test::ProgramAgainstSimulator program;

  // Until the rules see the PLC's run state as the monitor read it; whether they did.
  [[nodiscard]] bool WaitForRunState(int run) {
    return varn_test::ProcessEventsUntil([&] { return program.Rules().runState == run; });
  }

 private slots:
  void init() { program.Start("ZR50-TLMQV81"); }
  void cleanup() { program.Stop(); }

  // A second click while the first command's worker has not yet taken its state starts nothing:
  // every rule reads busy until the worker has ended.
  void aQuickSecondClickStartsNoSecondWorker() {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    int starts = 0;
    MainFrame* frame = program.Frame();
    frame->SetCommandHandler(20186, [&] {
      frame->StartWorker([&] {
        ++starts;
        return plat::StartThread("held", [released] { released.wait(); });
      });
    });
    program.Click(20186);
    program.Click(20186);
    QCOMPARE(starts, 1);
    QVERIFY(!frame->CommandUiOf(20201).enabled);
    QVERIFY(!frame->CommandUiOf(20104).enabled);
    release.set_value();
    QVERIFY2(program.WaitForWorkers(), "the command\'s worker to end");
    QVERIFY(frame->CommandUiOf(20201).enabled);
    program.Click(20186);
    QCOMPARE(starts, 2);
  }

  // Connect clicked twice at once: one monitor goes online, no second one fails with a box.
  void connectTwiceStartsOneMonitor() {
    varn_test::ModalScript script;
    program.Click(20201);
    program.Click(20201);
    QVERIFY2(program.Connect(), "online with the PLC attached");
    QVERIFY(script.boxes.empty());
    QVERIFY(program.Frame()->CommandUiOf(20202).enabled);
    QVERIFY(!program.Frame()->CommandUiOf(20201).enabled);
    QVERIFY2(program.Disconnect(), "offline");
    QVERIFY(program.Frame()->CommandUiOf(20201).enabled);
  }

  // Online: the rules follow the run state the monitor reads; scans and resets reach the PLC in
  // their states only.
  void runStopScansAndResets() {
    program.simulator.Update([](plcsim::SimState& s) { s.Status = 0; });
    QVERIFY2(program.Connect(), "online with the PLC attached");
    QVERIFY2(WaitForRunState(2), "the run state STOP from the monitor");
    MainFrame* frame = program.Frame();
    QCOMPARE(frame->CommandUiOf(20181), (CommandUi{true, false}));
    QCOMPARE(frame->CommandUiOf(20182), (CommandUi{false, true}));
    QVERIFY(!frame->CommandUiOf(20185).enabled);
    const uint32_t scans = program.State().ScansExecuted;
    program.Click(20183);
    QVERIFY2(program.WaitForWorkers(), "the scan's worker to end");
    QCOMPARE(program.State().ScansExecuted, scans + 1);

    program.Click(20181);
    QVERIFY2(WaitForRunState(1), "the run state RUN from the monitor");
    QVERIFY(program.State().Status & 1);
    QCOMPARE(frame->CommandUiOf(20181), (CommandUi{false, true}));
    QVERIFY(!frame->CommandUiOf(20183).enabled);
    program.Click(20183);  // refused in RUN
    const uint32_t resets = program.State().PowerUpResets;
    program.Click(20185);
    QVERIFY2(program.WaitForWorkers(), "the reset's worker to end");
    QCOMPARE(program.State().PowerUpResets, resets + 1);
    QCOMPARE(program.State().ScansExecuted, scans + 1);

    program.Click(20182);
    QVERIFY2(WaitForRunState(2), "the run state STOP from the monitor");
    QVERIFY(!(program.State().Status & 1));
    QVERIFY2(program.Disconnect(), "offline");
    // Offline the run state is not known: none of them.
    QCOMPARE(program.Rules().runState, 255);
    QVERIFY(!frame->CommandUiOf(20182).enabled);
  }

  // Multiple Scans asks for the count first: Cancel starts nothing, OK scans that many times.
  // Information shows the PLC's reply in its dialog.
  void multipleScansAndInformation() {
    program.simulator.Update([](plcsim::SimState& s) { s.Status = 0; });
    QVERIFY2(program.Connect(), "online with the PLC attached");
    QVERIFY2(WaitForRunState(2), "the run state STOP from the monitor");
    const uint32_t scans = program.State().ScansExecuted;
    QString preset;
    {
      varn_test::ModalScript script;
      script.onOtherDialog = [&](QDialog* dialog) {
        preset = static_cast<CMainExecuteScansDlg*>(dialog)->Edit()->text();
        dialog->reject();
      };
      program.Click(20184);
    }
    QCOMPARE(preset, QString("1"));
    QVERIFY(!program.Frame()->CommandStarting());
    QCOMPARE(program.State().ScansExecuted, scans);
    {
      varn_test::ModalScript script;
      script.onOtherDialog = [](QDialog* dialog) {
        static_cast<CMainExecuteScansDlg*>(dialog)->Edit()->setText("3");
        dialog->accept();
      };
      program.Click(20184);
      QVERIFY2(program.WaitForWorkers(), "the command\'s worker to end");
    }
    QCOMPARE(program.State().ScansExecuted, scans + 3);
    {
      bool shown = false;
      varn_test::ModalScript script;
      script.onOtherDialog = [&](QDialog* dialog) {
        shown = qobject_cast<CMainPlcInfoDlg*>(dialog) != nullptr;
        dialog->accept();
      };
      program.Click(20189);
      QVERIFY2(program.WaitForWorkers(), "the command\'s worker to end");
      QVERIFY(shown);
    }
    QVERIFY2(program.Disconnect(), "offline");
  }

  // The debug steps from their places in the Debug menu, with the PLC and debugging stopped.
  void debugSteps() {
    program.simulator.Update([](plcsim::SimState& s) { s.Status = 0; });
    QVERIFY2(program.Connect(), "online with the PLC attached");
    QVERIFY2(varn_test::ProcessEventsUntil(
                 [&] { return program.Rules().runState == 2 && program.Rules().debugRunState == 2; }),
             "the run and debug states STOP from the monitor");
    MainFrame* frame = program.Frame();
    QCOMPARE(frame->CommandUiOf(20203), (CommandUi{true, false}));
    QCOMPARE(frame->CommandUiOf(20204), (CommandUi{false, true}));
    program.Click(20206);  // step over
    QVERIFY2(program.WaitForWorkers(), "the step's worker to end");
    QCOMPARE(program.State().LastDebugScan, 2);
    const uint32_t resets = program.State().DebugResets;
    program.Click(20208);
    QVERIFY2(program.WaitForWorkers(), "the debug reset's worker to end");
    QCOMPARE(program.State().DebugResets, resets + 1);
    program.Click(20203);
    QVERIFY2(varn_test::ProcessEventsUntil([&] { return program.Rules().debugRunState == 1; }),
             "the debug state RUN from the monitor");
    QCOMPARE(frame->CommandUiOf(20203), (CommandUi{false, true}));
    QVERIFY(!frame->CommandUiOf(20205).enabled);
    program.Click(20204);
    QVERIFY2(varn_test::ProcessEventsUntil([&] { return program.Rules().debugRunState == 2; }),
             "the debug state STOP from the monitor");
    QVERIFY2(program.Disconnect(), "offline");
  }

  // The PLC's clock shown in a box; the clear question answered No clears nothing, Yes clears.
  void dateTimeAndClear() {
    QVERIFY2(program.Connect(), "online with the PLC attached");
    {
      varn_test::ModalScript script({IdOk});
      program.Click(20190);
      QVERIFY2(varn_test::ProcessEventsUntil([&] { return !script.boxes.empty(); }), "the box with the clock");
      QVERIFY(script.boxes[0].text.startsWith("Date : "));
    }
    QVERIFY2(program.WaitForWorkers(), "the command\'s worker to end");
    QVERIFY(!program.Frame()->CommandUiOf(20188).enabled);  // Clear only offline
    QVERIFY2(program.Disconnect(), "offline");
    const uint32_t erases = program.State().Erases;
    {
      varn_test::ModalScript script({IdNo});
      program.Click(20188);
      QCOMPARE(script.boxes.size(), size_t(1));
      QCOMPARE(script.boxes[0].text, QString("Clear PLC will destroy all data in target PLC, Do you want to continue?"));
    }
    QVERIFY2(program.WaitForWorkers(), "the command\'s worker to end");
    QCOMPARE(program.State().Erases, erases);
    {
      varn_test::ModalScript script({IdYes});
      program.Click(20188);
      QVERIFY2(program.WaitForWorkers(), "the command\'s worker to end");
    }
    QCOMPARE(program.State().Erases, erases + 1);
  }

  // The view conversions and Compile run offline on their workers and write to the output
  // pane; the ticks follow the view mode.
  void viewsAndCompile() {
    MainFrame* frame = program.Frame();
    QVERIFY(frame->CommandUiOf(20162).checked);
    program.Click(20161);
    QVERIFY2(program.WaitForWorkers(), "the command\'s worker to end");
    QCOMPARE(CurrentProject().programBlocks.viewMode, 1);
    QVERIFY(frame->CommandUiOf(20161).checked);
    program.Click(20162);
    QVERIFY2(program.WaitForWorkers(), "the command\'s worker to end");
    QCOMPARE(CurrentProject().programBlocks.viewMode, 2);
    frame->Output()->OnFrameAction(0x8400, 0);
    program.Click(20187);
    QVERIFY2(program.WaitForWorkers(), "the command\'s worker to end");
    QVERIFY(frame->Pane(PaneKind::Output)->isVisible());
    QVERIFY(frame->Output()->View()->count() > 0);
  }
};

QTEST_MAIN(TestPlcCommands)
#include "tst_PlcCommands.moc"
