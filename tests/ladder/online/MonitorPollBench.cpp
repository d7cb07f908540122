// One poll pass of 100 monitored values against the simulator over the pipe, beside one bare
// round trip: the pass costs a few round trips (one per packet of codes), not one per value.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "PlcSimulator.h"
#include "SimServer.h"
#include "comm/Monitor.h"
#include "comm/OnlineServices.h"
#include "comm/OnlineState.h"
#include "comm/PlcCommands.h"
#include "data/ShippedProject.h"
#include "env/Constant.h"

namespace {

using namespace Tovra;

class FixedClock : public MonitorClock {
 public:
  uint32_t NowMs() const override { return 100000; }
};

// The simulator of the standard shipped type on a private pipe, and the link in command mode with
// the PLC attached, as the monitor holds it.
struct Bench {
  Bench() {
    char pattern[] = "/tmp/varn-pollbench-XXXXXX";
    folder = ::mkdtemp(pattern);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    Project& project = varn_test::NewShippedProject("ZR50-TLMQV81");
    project.monitorCache.Layout(project.managerVar);
    simulator.Update([&](plcsim::SimState& s) {
      s.Type = plcsim::SimPlcTypeFrom(*project.plcType);
      plcsim::ResetForType(s);
    });
    plcsim::ServerOptions options;
    options.Pipes = {"PollBench"};
    std::string error;
    if (!server.Start(options, &error)) std::abort();
    PlcConfig& config = GetEnvironment().PlcConfig;
    config.LinkType = PortKindPipe;
    config.LinkName = u"\\\\.\\PIPE\\PollBench";
    EnterCommandMode();
    context = LinkExchangeContext(OnlineServices{}, project);
    OperationStep step(false);
    AttachPlc(context, step);
    poller = std::make_unique<MonitorPoller>(project, context, clock, 2000);
    // 100 values, each in a group of its own.
    int32_t slot = -1;
    for (const Region& region : project.managerVar.Regions)
      if (region.Name == u"V") slot = region.Slot;
    MonitorMarkScope mark(project.monitorCache);
    const MonitorMoment moment{true, clock.NowMs(), 2000, 4000};
    for (int32_t i = 0; i < 100; ++i) {
      OperandCode code;
      code.Slot = slot;
      code.Width = WidthWord;
      code.Offset = 8 * i;
      std::u16string text;
      GetMonitorValueText(moment, project, code, false, DataTypeInt, text);
    }
  }
  ~Bench() {
    poller.reset();
    LeaveCommandMode();
    server.Stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  std::string folder;
  plcsim::PlcSimulator simulator;
  plcsim::SimServer server{simulator};
  FixedClock clock;
  ExchangeContext context;
  std::unique_ptr<MonitorPoller> poller;
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

void BM_BareRoundTrip(benchmark::State& state) {
  Bench& bench = TheBench();
  OperationStep step(false);
  for (auto _ : state) benchmark::DoNotOptimize(ReadStatus(bench.context, step));
  state.counters["round_trips"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BareRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_PollPassOf100Values(benchmark::State& state) {
  Bench& bench = TheBench();
  const size_t before = bench.poller->CommandsSent();
  for (auto _ : state) {
    int32_t position = 0;
    do position = bench.poller->PollVariableBatch(position);
    while (position != -1);
  }
  state.counters["round_trips"] = benchmark::Counter(double(bench.poller->CommandsSent() - before),
                                                     benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PollPassOf100Values)->Unit(benchmark::kMicrosecond);

}  // namespace
