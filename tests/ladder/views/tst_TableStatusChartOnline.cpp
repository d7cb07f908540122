// A status chart online against the simulator: a value put into the simulator's memory shows in
// the chart, and a value written and a bit forced from the chart reach the simulator.
#include <unistd.h>

#include <QTest>
#include <chrono>
#include <filesystem>
#include <thread>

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
  // shows the text.
  void WaitForText(CStatusChartPane& pane, int record, int sub, int group, const std::u16string& text) {
    auto* view = static_cast<CTableView*>(pane.ActiveView());
    varn_test::ProcessEventsUntil([&] {
      pane.OnFrameAction(0x8102, 0);
      return varn_test::CellText(*view, record, sub, group) == text;
    });
  }
  template <class Condition>
  static void WaitForSimulator(Condition condition) {
    while (!condition()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
    Test::RecordingGuiEvents events{std::vector<int32_t>{}};

    CStatusChartPane pane;
    ShowActive(pane, QSize(1600, 400));
    auto& view = *static_cast<CTableView*>(pane.ActiveView());
    QVERIFY(varn_test::TypeInto(view, 0, Column(0, Address), "VB10"));
    QVERIFY(varn_test::ChooseIn(view, 0, Column(0, Format), 1));  // USINT
    QVERIFY(varn_test::TypeInto(view, 1, Column(0, Address), "Q0.0"));
    simulator.Update([](plcsim::SimState& s) { s.Memory.Area(plcsim::AreaRo)[10] = 0x5A; });

    QVERIFY(StartMonitor());
    varn_test::ProcessEventsUntil([] { return CurrentOnlineState() == StateOnline; });
    WaitForText(pane, 0, Value, 0, u"90");
    simulator.Update([](plcsim::SimState& s) { s.Memory.Area(plcsim::AreaRo)[10] = 7; });
    WaitForText(pane, 0, Value, 0, u"7");

    // A value typed into the chart goes to the PLC and comes back with the next poll.
    QVERIFY(varn_test::TypeInto(view, 0, Column(0, Value), "200"));
    WaitForSimulator([&] { return simulator.State().Memory.Area(plcsim::AreaRo)[10] == 200; });
    WaitForText(pane, 0, Value, 0, u"200");

    // Forcing the output bit from its Forced cell.
    WaitForText(pane, 1, Forced, 0, u"Unforced");
    QVERIFY(varn_test::ChooseIn(view, 1, Column(0, Forced), 0));
    WaitForSimulator([&] { return (simulator.State().Memory.Forced(plcsim::AreaDo)[0] & 1) == 1; });
    WaitForText(pane, 1, Forced, 0, u"Forced");
    QVERIFY(varn_test::ChooseIn(view, 1, Column(0, Forced), 1));
    WaitForSimulator([&] { return (simulator.State().Memory.Forced(plcsim::AreaDo)[0] & 1) == 0; });
    const std::vector<int32_t> numbers = events.EventNumbers();
    QCOMPARE(std::count(numbers.begin(), numbers.end(), 0x101), 3);

    varn_test::ProcessEventsUntil([] { return StopMonitor() || CurrentOnlineState() == StateOffline; });
    varn_test::ProcessEventsUntil([] { return CurrentOnlineState() == StateOffline; });
    plat::JoinAllThreads();
    QVERIFY(prompts_.messages.empty());
    InstallOnlineServices({});
    env.CommPort.Close();
    env.PlcConfig = savedConfig_;
    server.Stop();
  }
};

QTEST_MAIN(TestTableStatusChartOnline)
#include "tst_TableStatusChartOnline.moc"
