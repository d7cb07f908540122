// A status chart online against the simulator: a value put into the simulator's memory shows in
// the chart, and a value written and a bit forced from the chart reach the simulator.
#include <unistd.h>

#include <QScopeGuard>
#include <QTest>
#include <filesystem>

#include "GridTestView.h"
#include "PlcSimulator.h"
#include "ShippedProject.h"
#include "SimServer.h"
#include "TableTestSupport.h"
#include "comm/Monitor.h"
#include "comm/OnlineServices.h"
#include "comm/OnlineState.h"
#include "env/Environment.h"
#include "platform/threads/Threads.h"
#include "support/ModalScript.h"
#include "views/StatusChartViews.h"

using namespace Tovra;

namespace {

enum : int { Address = 0, Format = 1, Value = 2, Forced = 3 };
int Column(int group, int sub) { return 1 + group * 4 + sub; }

class NoProgress : public ProgressSink {
 public:
  void ShowProgress(std::u16string_view, int, int) override {}
  void AppendOutputLine(std::u16string_view) override {}
};

class NoPrompts : public UserPrompts {
 public:
  bool AskYesNo(std::u16string_view, PromptIcon) override { return false; }
  void ShowMessage(std::u16string_view text, PromptIcon) override { messages.emplace_back(text); }
  bool AskPlcPassword(std::u16string&) override { return false; }
  void ShowPlcInformation(std::span<const uint8_t>) override {}
  std::vector<std::u16string> messages;
};

}  // namespace

class TestTableStatusChartOnline : public QObject {
  Q_OBJECT
  std::string folder_;
  PlcConfig savedConfig_;
  NoProgress progress_;
  NoPrompts prompts_;

  // Asks the visible chart for its live values, as the monitor's redraw does, until the cell
  // shows the text or the wait limit has passed; the cell's last text, which a failed compare shows.
  std::u16string WaitForText(CStatusChartPane& pane, int record, int sub, const std::u16string& expected) {
    auto* view = static_cast<CTableView*>(pane.ActiveView());
    std::u16string text;
    (void)varn_test::ProcessEventsUntil([&] {
      pane.OnFrameAction(0x8102, 0);
      text = varn_test::CellText(*view, record, sub, 0);
      return text == expected;
    });
    return text;
  }

 private slots:
  void initTestCase() {
    char pattern[] = "/tmp/varn-chart-XXXXXX";
    QVERIFY(::mkdtemp(pattern));
    folder_ = pattern;
    ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
  }
  void cleanupTestCase() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  void AChartShowsForcesAndWritesTheSimulatorsMemory() {
    SetUiLanguage(LangEnglish);
    Project& project = varn_test::NewShippedProject("ZR50-TLMQV81");
    project.statusCharts.Reset();
    project.statusCharts.CreateInitialCharts();
    project.monitorCache.Layout(project.managerVar);
    plcsim::PlcSimulator simulator;
    simulator.Update([&](plcsim::SimState& s) {
      s.Type = plcsim::SimPlcTypeFrom(*project.plcType);
      plcsim::ResetForType(s);
    });
    plcsim::SimServer server{simulator};
    plcsim::ServerOptions options;
    options.Pipes = {"ChartSim"};
    std::string error;
    QVERIFY2(server.Start(options, &error), error.c_str());
    Environment& env = GetEnvironment();
    savedConfig_ = env.PlcConfig;
    env.PlcConfig.LinkType = PortKindPipe;
    env.PlcConfig.LinkName = u"\\\\.\\PIPE\\ChartSim";
    env.PlcConfig.LinkStation = 0;
    env.PlcConfig.LinkTimeUpdateUi = 20;
    InstallOnlineServices({&progress_, &prompts_, nullptr});
    // Offline again, with the monitor's threads ended and the link as it was, when the test ends,
    // also when it fails half-way.
    auto goOffline = [&] {
      varn_test::BlockGuard guard("the monitor to stop and its threads to end");
      auto events = [] { QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20); };
      while (!StopMonitor() && CurrentOnlineState() != StateOffline) events();
      while (CurrentOnlineState() != StateOffline) events();
      plat::JoinAllThreads(events);
      InstallOnlineServices({});
      env.CommPort.Close();
      env.PlcConfig = savedConfig_;
    };
    const auto offline = qScopeGuard(goOffline);
    Test::RecordingGuiEvents events{std::vector<int32_t>{}};

    CStatusChartPane pane;
    ShowActive(pane, QSize(1600, 400));
    auto& view = *static_cast<CTableView*>(pane.ActiveView());
    QVERIFY(varn_test::TypeInto(view, 0, Column(0, Address), "VB10"));
    QVERIFY(varn_test::ChooseIn(view, 0, Column(0, Format), 1));  // USINT
    QVERIFY(varn_test::TypeInto(view, 1, Column(0, Address), "Q0.0"));
    simulator.Update([](plcsim::SimState& s) { s.Memory.Area(plcsim::AreaRo)[10] = 0x5A; });

    QVERIFY(StartMonitor());
    QVERIFY2(varn_test::ProcessEventsUntil([] { return CurrentOnlineState() == StateOnline; }), "online");
    QCOMPARE(WaitForText(pane, 0, Value, u"90"), std::u16string(u"90"));
    simulator.Update([](plcsim::SimState& s) { s.Memory.Area(plcsim::AreaRo)[10] = 7; });
    QCOMPARE(WaitForText(pane, 0, Value, u"7"), std::u16string(u"7"));

    // A value typed into the chart goes to the PLC and comes back with the next poll.
    QVERIFY(varn_test::TypeInto(view, 0, Column(0, Value), "200"));
    QCOMPARE(WaitForText(pane, 0, Value, u"200"), std::u16string(u"200"));
    QCOMPARE(simulator.State().Memory.Area(plcsim::AreaRo)[10], 200);

    // Forcing the output bit from its Forced cell.
    QCOMPARE(WaitForText(pane, 1, Forced, u"Unforced"), std::u16string(u"Unforced"));
    QVERIFY(varn_test::ChooseIn(view, 1, Column(0, Forced), 0));
    QCOMPARE(WaitForText(pane, 1, Forced, u"Forced"), std::u16string(u"Forced"));
    QCOMPARE(simulator.State().Memory.Forced(plcsim::AreaDo)[0] & 1, 1);
    QVERIFY(varn_test::ChooseIn(view, 1, Column(0, Forced), 1));
    QCOMPARE(WaitForText(pane, 1, Forced, u"Unforced"), std::u16string(u"Unforced"));
    QCOMPARE(simulator.State().Memory.Forced(plcsim::AreaDo)[0] & 1, 0);
    const std::vector<int32_t> numbers = events.EventNumbers();
    QCOMPARE(std::count(numbers.begin(), numbers.end(), 0x101), 3);
    goOffline();
    QVERIFY(prompts_.messages.empty());
  }
};

QTEST_MAIN(TestTableStatusChartOnline)
#include "tst_TableStatusChartOnline.moc"
