// The transmit path over the simulated adapter: Transmit, the transmit ring, the transmit
// thread's turns and the 64-byte packets, up to the frames arriving on the bus.
#include "usbcan/TarnlinkCore.h"

#include "platform/ch375/SimulatedAdapter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

using namespace plat::ch375;

namespace {

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

class CountingBus final : public SimBus {
 public:
  void FrameFromAdapter(SimulatedAdapter&, int, const BusFrame&) override {
    frames.fetch_add(1, std::memory_order_relaxed);
  }
  std::atomic<uint64_t> frames{0};
};

// A simulated adapter on a counting bus, opened by a core of its own.
struct Rig {
  Rig(uint32_t index, bool runThreads) : adapter(SimAdapter(index)), core(&SimulatedDriver, clock, runThreads) {
    adapter.Reset();
    adapter.AttachBus(&bus);
    opened = core.OpenDevice(1, index, 0) == TARNLINK_OK;
  }
  ~Rig() {
    core.CloseDevice(1, 0);
    adapter.AttachBus(nullptr);
  }
  SimulatedAdapter& adapter;
  CountingBus bus;
  Tarnlink::SystemClock clock;
  Tarnlink::Core core;
  bool opened = false;
};

// A busy bus with the real device threads: range(0) frames every millisecond (4 is a full
// 500 kbit/s bus), each iteration one millisecond. Counters: frames per second that reached
// the bus, frames lost, and the CPU time of the whole process as a share of one core.
void BM_TransmitAtBusRate(benchmark::State& state) {
  const auto perMs = uint32_t(state.range(0));
  Rig rig(20, true);
  if (!rig.opened) {
    state.SkipWithError("the simulated adapter did not open");
    return;
  }
  std::vector<CanFrame> frames(perMs);
  for (uint32_t i = 0; i < perMs; ++i) {
    frames[i].identifier = 0x600 + i;
    frames[i].dataLength = 8;
  }

  using Steady = std::chrono::steady_clock;
  const Steady::time_point start = Steady::now();
  const double cpuStart = ProcessCpuSeconds();
  Steady::time_point next = start;
  uint64_t sent = 0;
  for (auto _ : state) {
    sent += rig.core.Transmit(1, 0, 0, frames.data(), perMs);
    next += std::chrono::milliseconds(1);
    std::this_thread::sleep_until(next);
  }
  // Whatever still waits goes within a few turns.
  const Steady::time_point drainEnd = Steady::now() + std::chrono::milliseconds(200);
  while (rig.bus.frames.load() < sent && Steady::now() < drainEnd) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const double wall = std::chrono::duration<double>(Steady::now() - start).count();
  const double cpu = ProcessCpuSeconds() - cpuStart;
  const uint64_t delivered = rig.bus.frames.load();
  state.counters["frames_per_s"] = double(delivered) / wall;
  state.counters["lost"] = double(sent - delivered);
  state.counters["cpu_share"] = cpu / wall;
}
BENCHMARK(BM_TransmitAtBusRate)->Arg(4)->Arg(8)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The cost of the path itself, turn by turn without threads: one full packet per iteration.
void BM_TransmitTurnPerPacket(benchmark::State& state) {
  Rig rig(21, false);
  CanFrame frames[4] = {};
  for (CanFrame& frame : frames) frame.dataLength = 8;
  for (auto _ : state) {
    rig.core.Transmit(1, 0, 0, frames, 4);
    rig.core.TransmitTurn();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 4);
  if (rig.bus.frames.load() != uint64_t(state.iterations()) * 4) state.SkipWithError("frames were lost");
}
BENCHMARK(BM_TransmitTurnPerPacket);

}  // namespace
