// The main frame: its default layout and menus in the three languages, the routing of model
// events (also from a worker thread), its frame codes, child frames, the enable rules in use,
// and how it closes.
#include <QDockWidget>
#include <QLabel>
#include <QProgressBar>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QtTest>
#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "FakeProjectFiles.h"
#include "app/MainFrame.h"
#include "app/QtWorkerUi.h"
#include "env/Environment.h"
#include "env/Exceptions.h"
#include "platform/threads/Threads.h"
#include "support/ModalScript.h"
#include "views/InplaceEditors.h"
#include "views/OutputPane.h"
#include "views/ProgressDialog.h"
#include "views/ProgressRecord.h"
#include "views/ResourceTables.h"

using namespace Tovra;

namespace {

// A window that records the codes it is given (and can fail on one).
class RecordingWindow : public QWidget, public FrameActionTarget {
 public:
  std::vector<std::pair<int32_t, GuiDatum>> seen;
  std::vector<bool> onGuiThread;
  int32_t failOn = -1;
  std::function<void(int32_t)> onCode;  // called with each code, on arrival
  int OnFrameAction(int32_t code, GuiDatum datum) override {
    if (onCode) onCode(code);
    seen.push_back({code, datum});
    onGuiThread.push_back(QThread::currentThread() == qApp->thread());
    if (code == failOn) throw ExceptionLogicError();
    return 1;
  }
};

// The menu bar as lines of texts, indented by depth, separators as "-".
void MenuLines(const QList<QAction*>& actions, const QString& indent, QStringList& out) {
  for (QAction* a : actions) {
    if (a->isSeparator()) {
      out << indent + "-";
    } else {
      out << indent + a->text();
      if (a->menu()) MenuLines(a->menu()->actions(), indent + "  ", out);
    }
  }
}
void EntryLines(const std::vector<MenuEntry>& entries, const QString& indent, QStringList& out) {
  for (const MenuEntry& e : entries) {
    if (e.kind == MenuEntry::Kind::Separator) {
      out << indent + "-";
    } else {
      out << indent + e.text;
      if (e.kind == MenuEntry::Kind::Popup) EntryLines(e.children, indent + "  ", out);
    }
  }
}

}  // namespace

class TestMainFrame : public QObject {
  Q_OBJECT
  std::unique_ptr<Environment> env;
  std::unique_ptr<varn_test::FakeProjectFiles> files;
  std::unique_ptr<MainFrame> frame;

  Project& CurrentProject() { return env->ProjectList.back(); }

 private slots:
  void init() {
    SetUiLanguage(LangEnglish);
    env = std::make_unique<Environment>();
    env->ProjectList.emplace_back();
    files = std::make_unique<varn_test::FakeProjectFiles>();
    frame = std::make_unique<MainFrame>(*env, *files);
    SetDialogOwner(frame.get());
  }
  void cleanup() {
    SetGuiEventReceiver(nullptr);
    SetDialogOwner(nullptr);
    frame.reset();
    env.reset();
    SetUiLanguage(LangEnglish);
  }

  void defaultLayout() {
    frame->show();
    QCOMPARE(frame->windowTitle(), QString("Varn Soft - []"));
    // Four toolbars in one row at the top: Standard, Debug, Instruction, Instruction (FxMode).
    QStringList captions;
    int lastX = -1;
    for (int i = 0; i < 4; ++i) {
      QToolBar* bar = frame->ToolBar(i);
      captions << bar->windowTitle();
      QCOMPARE(frame->toolBarArea(bar), Qt::TopToolBarArea);
      QVERIFY(!frame->toolBarBreak(bar));
      QVERIFY(bar->isVisible());
      QVERIFY(bar->geometry().x() > lastX);
      QCOMPARE(bar->geometry().y(), frame->ToolBar(0)->geometry().y());
      lastX = bar->geometry().x();
    }
    QCOMPARE(captions, (QStringList{"Standard", "Debug", "Instruction", "Instruction (FxMode)"}));
    // Project manager at the left; the output pane a tab beside the status chart at the bottom.
    QDockWidget* chart = frame->Pane(PaneKind::StatusChart);
    QDockWidget* manager = frame->Pane(PaneKind::ProjectManager);
    QDockWidget* output = frame->Pane(PaneKind::Output);
    QCOMPARE(frame->dockWidgetArea(manager), Qt::LeftDockWidgetArea);
    QCOMPARE(frame->dockWidgetArea(chart), Qt::BottomDockWidgetArea);
    QCOMPARE(frame->tabifiedDockWidgets(chart), QList<QDockWidget*>{output});
    QCOMPARE(chart->windowTitle(), QString("Status Chart"));
    QCOMPARE(manager->windowTitle(), QString("Project Manager"));
    QCOMPARE(output->windowTitle(), QString("Information Output"));
    QCOMPARE(frame->MdiArea()->viewMode(), QMdiArea::TabbedView);
    // Toolbar buttons carry the command's prompt as tooltip and status text.
    QAction* save = frame->Action(20104);
    QCOMPARE(save->toolTip(), QString("Save"));
    QCOMPARE(save->statusTip(), QString("Save - [Ctrl+S]"));
    QCOMPARE(save->shortcut(), QKeySequence("Ctrl+S"));
    QCOMPARE(save->data().toInt(), 21104);
  }

  void menusComeFromTheTablesInEveryLanguage() {
    for (int language : {1, 2, 3}) {
      cleanup();
      SetUiLanguage(language);
      env = std::make_unique<Environment>();
      SetUiLanguage(language);
      files = std::make_unique<varn_test::FakeProjectFiles>();
      frame = std::make_unique<MainFrame>(*env, *files);
      QStringList shown, table;
      MenuLines(frame->menuBar()->actions(), "", shown);
      EntryLines(*ResourceTables::BuiltIn().Menu(language * 100 + 101), "", table);
      QCOMPARE(shown, table);
      // Every language offers all three languages, with its command base on the actions.
      for (int number : {20222, 20223, 20224}) {
        QAction* action = frame->Action(number);
        QVERIFY(frame->menuBar()->findChildren<QMenu*>().size() > 0);
        QCOMPARE(action->data().toInt(), language * 1000 + number);
        bool inMenu = false;
        for (QMenu* menu : frame->menuBar()->findChildren<QMenu*>()) inMenu |= menu->actions().contains(action);
        QVERIFY2(inMenu, qPrintable(QString::number(number)));
      }
      QCOMPARE(frame->ToolBar(0)->windowTitle(), ResourceString(180));
    }
  }

  void eventsReachTheWindowsThatShowTheData() {
    RecordingWindow functionSymbols, dataBlocks;
    frame->Router().Register(0x8C00, &functionSymbols, &functionSymbols);
    frame->Router().Register(0x8700, &dataBlocks, &dataBlocks);
    CurrentProject().dataBlocks.pages.current[6];
    CurrentProject().programBlocks.mainTable.current[0];
    frame->RouteGuiEvent(0x001, 0);
    QCOMPARE(functionSymbols.seen, (std::vector<std::pair<int32_t, GuiDatum>>{{0x8C00, 0}}));
    QCOMPARE(dataBlocks.seen, (std::vector<std::pair<int32_t, GuiDatum>>{{0x8700, 0}, {0x8702, 6}}));
    // The project replaced brings the program editor forward.
    QVERIFY(frame->ChildFrame(ChildKind::ProgramEditor));
    QVERIFY(!env->ProjectModified);
    QCOMPARE(frame->windowTitle(), QString("Varn Soft - []"));

    // An edit marks the project modified before the title is set.
    env->ProjectPath = u"/p/line.qmw";
    frame->RouteGuiEvent(0xA00, 0);
    QVERIFY(env->ProjectModified);
    QCOMPARE(frame->windowTitle(), QString("Varn Soft - [/p/line.qmw*]"));
    // The output pane takes its lines.
    frame->RouteGuiEvent(0x007, TextDatum(u"Total errors: 0"));
    QCOMPARE(frame->Output()->View()->count(), 1);
    QCOMPARE(frame->Output()->View()->Line(0), QString("Total errors: 0"));
  }

  void aWorkerNotificationReturnsAfterTheWindowHandledIt() {
    MainFrameEvents events(frame.get());
    SetGuiEventReceiver(&events);
    RecordingWindow output;
    frame->Router().Register(0x8400, &output, &output);
    std::atomic<size_t> seenWhenReturned{0};
    varn_test::RunOnWorker([&] {
      const std::u16string line = u"Retry 1";
      NotifyMainFrame(0x007, TextDatum(line.c_str()));
      seenWhenReturned = output.seen.size();
    });
    QCOMPARE(seenWhenReturned.load(), size_t(1));
    QCOMPARE(output.onGuiThread, std::vector<bool>{true});
    // From the GUI thread the call is direct.
    NotifyMainFrame(0x006);
    QCOMPARE(output.seen.size(), size_t(2));
  }

  // A worker does not wait for the progress display: its steps and lines are gathered and shown
  // a few times a second, the last step and every line in order. An event or a question it
  // sends afterwards finds its lines and its step shown; the display closes with the worker's
  // closing step.
  void progressFromAWorker() {
    QtProgressSink sink(frame.get());
    MainFrameEvents events(frame.get(), &sink);
    QtUserPrompts prompts;
    prompts.SetProgress(&sink);
    SetGuiEventReceiver(&events);
    varn_test::ModalScript script({IdYes});
    int linesAtBox = -1;
    QString stepAtBox;
    script.onBox = [&](const varn_test::SeenBox&) {
      linesAtBox = frame->Output()->View()->count();
      stepAtBox = frame->Progress()->TextControl()->text();
    };
    RecordingWindow editor;
    int linesAtEvent = -1;
    editor.onCode = [&](int32_t) { linesAtEvent = frame->Output()->View()->count(); };
    frame->Router().Register(0x8A00, &editor, &editor);
    QElapsedTimer elapsed;
    elapsed.start();
    const int steps = 20000;
    varn_test::RunOnWorker([&] {
      for (int i = 0; i < steps; ++i) {
        sink.ShowProgress(u"MAIN, NETWORK " + QString::number(i).toStdU16String(), i * 100 / steps, 100);
        if (i % 2000 == 0) sink.AppendOutputLine(u"line " + QString::number(i / 2000).toStdU16String());
      }
      NotifyMainFrame(0x002);
      sink.ShowProgress(u"Last", 99, 100);
      sink.AppendOutputLine(u"line 10");
      prompts.AskYesNo(u"Go on?", PromptIcon::Question);
    });
    QCOMPARE(linesAtEvent, 10);
    QCOMPARE(script.boxes.size(), size_t(1));
    QCOMPARE(linesAtBox, 11);
    QCOMPARE(stepAtBox, QString("Last"));
    QVERIFY(frame->Progress()->isVisible());
    QCOMPARE(frame->Progress()->FirstBar()->value(), 99);
    QVERIFY(sink.Deliveries() <= 3 + int(elapsed.elapsed() / ProgressCoalescer::kDefaultIntervalMs));
    QVERIFY(sink.Deliveries() < steps / 10);
    QCOMPARE(frame->Output()->View()->count(), 11);
    for (int i = 0; i < 11; ++i) QCOMPARE(frame->Output()->View()->Line(i), QString("line %1").arg(i));

    std::thread closing([&] { sink.ShowProgress(u"", 100, 100); });
    closing.join();
    QVERIFY2(varn_test::ProcessEventsUntil([&] { return frame->Progress()->isHidden(); }), "the progress closed");
    frame->Router().Unregister(0x8A00);
  }

  void anErrorInAHandlerIsShownAndTheProgramGoesOn() {
    RecordingWindow chart, editor;
    chart.failOn = 0x8101;
    frame->Router().Register(0x8100, &chart, &chart);
    frame->Router().Register(0x8A00, &editor, &editor);
    varn_test::ModalScript script({IdOk});
    frame->RouteGuiEvent(0x005, 0);
    QCOMPARE(script.boxes.size(), size_t(1));
    QCOMPARE(script.boxes[0].text, QString("Logic Error"));
    // The codes after the failing one still go out.
    QCOMPARE(editor.seen, (std::vector<std::pair<int32_t, GuiDatum>>{{0x8A00, 0}}));
  }

  void childFramesOpenOnceAndComeForward() {
    frame->OpenChildFrame(ChildKind::DataBlock);
    QMdiSubWindow* first = frame->ChildFrame(ChildKind::DataBlock);
    QVERIFY(first);
    QCOMPARE(first->windowTitle(), QString("Data Block"));
    QVERIFY(frame->CurrentCommandState().childOpen[0]);
    first->showMinimized();
    frame->OnFrameAction(0x8004, 0);
    QCOMPARE(frame->ChildFrame(ChildKind::DataBlock), first);
    QVERIFY(!first->isMinimized());
    QCOMPARE(frame->MdiArea()->subWindowList().size(), 1);
    // Closed and chosen again: a new window.
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frame->ChildFrame(ChildKind::DataBlock));
    frame->RunCommand(20163);
    QVERIFY(frame->ChildFrame(ChildKind::DataBlock));
    // The cross reference is made anew each time.
    frame->OpenChildFrame(ChildKind::CrossReference);
    QPointer<QMdiSubWindow> crossReference = frame->ChildFrame(ChildKind::CrossReference);
    frame->OpenChildFrame(ChildKind::CrossReference);
    QVERIFY(crossReference.isNull());
    QVERIFY(frame->ChildFrame(ChildKind::CrossReference));
    // Not while a PLC command holds the link.
    env->OnlineState = 6;
    frame->OnFrameAction(0x8001, 0);
    QVERIFY(!frame->ChildFrame(ChildKind::ProgramEditor));
  }

  void aChildFrameFromItsFactoryTakesItsCodes() {
    RecordingWindow* editor = nullptr;
    frame->SetChildFactory(ChildKind::ProgramEditor, [&] { return editor = new RecordingWindow; });
    frame->RouteGuiEvent(0x307, 2);  // the project tree opens block 2
    QVERIFY(editor);
    QCOMPARE(editor->seen, (std::vector<std::pair<int32_t, GuiDatum>>{{0x8902, 2}, {0x8B02, 2}}));
  }

  void commandsFollowTheirRulesInUse() {
    frame->UpdateCommandUi();
    QVERIFY(frame->Action(20101)->isEnabled());
    QVERIFY(!frame->Action(20186)->isEnabled());  // Compile: not part of this version
    QVERIFY(!frame->Action(20121)->isEnabled());  // Undo: only a view serves it
    QVERIFY(frame->Action(20175)->isChecked());
    env->OnlineState = 6;
    frame->UpdateCommandUi();
    QVERIFY(!frame->Action(20101)->isEnabled());
    QVERIFY(!frame->Action(20108)->isEnabled());
    // A command that arrives while disabled does nothing.
    frame->RunCommand(20101);
    QVERIFY(files->calls.empty());
    // The toolbar commands show and hide their toolbar.
    env->OnlineState = 0;
    frame->RunCommand(20172);
    QVERIFY(frame->ToolBar(1)->isHidden());
    frame->UpdateCommandUi();
    QVERIFY(!frame->Action(20172)->isChecked());
  }

  void savePromptKeepsTheEditsWhenTheSaveDoesNotHappen_data() {
    QTest::addColumn<int>("command");
    QTest::newRow("New") << 20101;
    QTest::newRow("Open") << 20102;
    QTest::newRow("Exit") << 20108;
  }
  void savePromptKeepsTheEditsWhenTheSaveDoesNotHappen() {
    QFETCH(int, command);
    frame->show();
    env->ProjectModified = true;
    // Yes, then the save fails: the command stops.
    env->ProjectPath = u"/p/line.qmw";
    files->failSave = true;
    {
      varn_test::ModalScript script({IdYes, IdOk});
      frame->RunCommand(command);
      QCOMPARE(script.boxes.size(), size_t(2));
      QCOMPARE(script.boxes[0].text, QString("Do you want to save the changes to your project?"));
      QCOMPARE(script.fileDialogs, 0);
    }
    QCOMPARE(files->calls, std::vector<std::u16string>{u"save /p/line.qmw"});
    // Yes on a project without a name, then the file dialog is cancelled: the command stops.
    env->ProjectPath.clear();
    {
      varn_test::ModalScript script({IdYes});
      frame->RunCommand(command);
      QCOMPARE(script.fileDialogs, 1);
    }
    QCOMPARE(files->calls.size(), size_t(1));
    QVERIFY(env->ProjectModified);
    QVERIFY(frame->isVisible());
    // Cancel: nothing.
    {
      varn_test::ModalScript script({IdCancel});
      frame->RunCommand(command);
    }
    QCOMPARE(files->calls.size(), size_t(1));
    QVERIFY(frame->isVisible());
  }

  void newAfterASuccessfulSave() {
    env->ProjectModified = true;
    env->ProjectPath = u"/p/line.qmw";
    varn_test::ModalScript script({IdYes});
    frame->RunCommand(20101);
    QCOMPARE(files->calls, (std::vector<std::u16string>{u"save /p/line.qmw", u"new"}));
    QVERIFY(!env->ProjectModified);
    QVERIFY(env->ProjectPath.empty());
    QCOMPARE(frame->windowTitle(), QString("Varn Soft - []"));
  }

  void closingOffline() {
    frame->show();
    env->ProjectModified = true;
    {
      varn_test::ModalScript script({IdNo});
      QVERIFY(frame->close());
      QCOMPARE(script.boxes.size(), size_t(1));
    }
    QVERIFY(frame->isHidden());
    QVERIFY(files->calls.empty());
  }

  void closingWhileACommandRunsDoesNothing() {
    frame->show();
    env->ProjectModified = true;
    for (int state : {1, 2, 4, 5, 6, 7, 8, 9}) {
      env->OnlineState = state;
      varn_test::ModalScript script;
      QVERIFY(!frame->close());
      QVERIFY(frame->isVisible());
      QVERIFY(script.boxes.empty());
      QVERIFY(!frame->CloseTimerActive());
    }
    // After the click, before its worker has taken its state, the command runs already.
    env->OnlineState = 0;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    QVERIFY(frame->StartWorker([&] { return plat::StartThread("held", [released] { released.wait(); }); }));
    {
      varn_test::ModalScript script;
      QVERIFY(!frame->close());
      QVERIFY(frame->isVisible());
      QVERIFY(script.boxes.empty());
    }
    release.set_value();
    QVERIFY2(varn_test::ProcessEventsUntil([&] { return !frame->CommandStarting(); }), "the held command's worker to end");
    plat::JoinAllThreads([] { QCoreApplication::processEvents(); });
  }

  void closingOnlineWaitsForOffline() {
    frame->show();
    env->ProjectModified = true;
    env->OnlineState = 3;
    QVERIFY(!frame->close());
    QCOMPARE(CurrentProject().monitorCache.stop, uint8_t(1));
    QVERIFY(frame->CloseTimerActive());
    frame->OnCloseTimer();  // still online
    QVERIFY(frame->isVisible());
    env->OnlineState = 4;  // leaving
    frame->OnCloseTimer();
    QVERIFY(frame->isVisible());
    env->OnlineState = 0;
    {
      // Offline now: the save prompt; Cancel leaves the program open and offline.
      varn_test::ModalScript script({IdCancel});
      frame->OnCloseTimer();
      QCOMPARE(script.boxes.size(), size_t(1));
    }
    QVERIFY(frame->isVisible());
    QVERIFY(!frame->CloseTimerActive());
    // Closing again, online again, and this time No.
    env->OnlineState = 3;
    frame->close();
    env->OnlineState = 0;
    {
      varn_test::ModalScript script({IdNo});
      frame->OnCloseTimer();
    }
    QVERIFY(frame->isHidden());
  }

  void frameCodesForPanesAndDialogs() {
    frame->show();
    frame->Pane(PaneKind::ProjectManager)->hide();
    frame->OnFrameAction(0x8009, 0);
    QVERIFY(frame->Pane(PaneKind::ProjectManager)->isVisible());
    QWidget find;
    frame->SetFindDialog(&find, nullptr);
    frame->OnFrameAction(0x800D, 0);
    QVERIFY(find.isVisible());
    QWidget input;
    QString put;
    frame->SetInputDialog(&input, nullptr, [&](std::u16string_view text) { put = QString::fromStdU16String(std::u16string(text)); });
    frame->RouteGuiEvent(0xA04, TextDatum(u"LD  I0.0"));
    QCOMPARE(put, QString("LD  I0.0"));
    QVERIFY(input.isVisible());
    // Codes of the 0x80 group that mean nothing are harmless.
    QCOMPARE(frame->OnFrameAction(0x80FF, 0), 1);
  }

  // A command that takes the link first ends an open in-place edit, whose owner then still
  // takes the typed text; other commands leave it open.
  void linkCommandsEndOpenEdits() {
    QWidget host;
    host.show();
    CInplaceEdit edit(&host, 102);
    std::vector<std::u16string> delivered;
    edit.SetHandler([&](const InplaceResult& r) {
      if (r.closingKey == InplaceEnter) delivered.push_back(r.text);
      return 0;
    });
    bool openWhenRun = true;
    for (int command : {20186, 20201, 20107}) {
      edit.Show(QPoint(), QRect(0, 0, 80, 20), u"I0.0", 2);
      edit.setText("I0.7");
      frame->SetCommandHandler(command, [&] { openWhenRun = edit.IsOpen(); });
      frame->RunCommand(command);
      QVERIFY(!openWhenRun);
    }
    QCOMPARE(delivered, (std::vector<std::u16string>{u"I0.7", u"I0.7", u"I0.7"}));
    edit.Show(QPoint(), QRect(0, 0, 80, 20), u"I0.0", 2);
    frame->SetCommandHandler(20177, [] {});
    frame->RunCommand(20177);
    QVERIFY(edit.IsOpen());
  }
};

QTEST_MAIN(TestMainFrame)
#include "tst_MainFrame.moc"
