// A 64 KiB program downloaded with the built-in protocol (attach, name, status, erase, every page,
// detach, reset) against the simulator:
// - over the pipe, beside the floor of the same frames as bare request/reply round trips between
//   two threads over a socket pair (no protocol code, no simulator);
// - over a pseudo-terminal whose simulator paces the line at 115200 baud, where the line itself
//   sets the floor: every byte of every request and reply takes 10 bits. The counter
//   "line_share" is the share of the measured time that the bytes on the line account for.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "PlcSimulator.h"
#include "SimServer.h"
#include "comm/OnlineServices.h"
#include "comm/OnlineState.h"
#include "comm/ProjectTransfer.h"
#include "data/ShippedProject.h"
#include "project/SaveBinary.h"

namespace {

using namespace Tovra;

constexpr int kSerialBaud = 115200;

// Runs the PLC when asked.
class YesPrompts : public UserPrompts {
 public:
  bool AskYesNo(std::u16string_view, PromptIcon) override { return true; }
  PromptAnswer AskYesNoCancel(std::u16string_view) override { return PromptAnswer::Yes; }
  void ShowMessage(std::u16string_view, PromptIcon) override {}
  bool AskPlcPassword(std::u16string&) override { return false; }
};

// 64 KiB of program: a data page, the argument pages of the main block and a subroutine, the
// constant pool and the instruction pages of both blocks.
ProgramImage ProgramOf64KiB() {
  ProgramImage image;
  auto words = [](size_t bytes, uint32_t seed) {
    std::vector<uint32_t> w(bytes / 4);
    for (size_t i = 0; i < w.size(); ++i) w[i] = seed * 2654435761u + uint32_t(i);
    return w;
  };
  image.dataPages[0] = words(8 * 1024, 1);
  image.argumentPages[0] = words(64, 2);
  image.argumentPages[0x10000] = words(64, 3);
  image.constantPool = words(8 * 1024 - 128, 4);
  image.instructionPages[0] = words(24 * 1024, 5);
  image.instructionPages[0x10000] = words(24 * 1024, 6);
  return image;
}

// The simulator of the standard shipped type, serving a private pipe or a paced serial line, and
// the environment's port open to it as a download's command mode has it.
struct Bench {
  explicit Bench(bool serial) {
    char pattern[] = "/tmp/varn-transferbench-XXXXXX";
    folder = ::mkdtemp(pattern);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    Project& project = varn_test::NewShippedProject("ZR50-TLMQV81");
    simulator.Update([&](plcsim::SimState& s) {
      s.Type = plcsim::SimPlcTypeFrom(*project.plcType);
      plcsim::ResetForType(s);
    });
    plcsim::ServerOptions options;
    if (serial) {
      options.Serial = true;
      options.SerialBaud = kSerialBaud;
    } else {
      options.Pipes = {"TransferBench"};
    }
    std::string error;
    if (!server.Start(options, &error)) std::abort();
    PlcConfig& config = GetEnvironment().PlcConfig;
    config.LinkStation = 0;
    if (serial) {
      config.LinkType = PortKindSerial;
      config.LinkName = plat::Utf8ToUtf16(server.SerialPath());
      config.LinkParameter = u"115200,8,N,1";
      config.LinkParameterAdvanced = u"80,0,0,0,2000";
    } else {
      config.LinkType = PortKindPipe;
      config.LinkName = u"\\\\.\\PIPE\\TransferBench";
    }
    EnterCommandMode();
    context = LinkExchangeContext(OnlineServices{nullptr, &prompts, nullptr}, project);
    typeName = project.Type().Name;
    packSize = project.Type().Communication.ExchPackSize;
  }
  ~Bench() {
    LeaveCommandMode();
    server.Stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  void Download(const ProgramImage& image) {
    OperationStep step(false);
    DownloadImageToPlc(context, step, image, typeName);
  }

  std::string folder;
  plcsim::PlcSimulator simulator;
  plcsim::SimServer server{simulator};
  YesPrompts prompts;
  ExchangeContext context;
  std::u16string typeName;
  int32_t packSize = 0;
};

// The bytes of every frame in the simulator's log ("<- " or "-> " and two hex digits a byte).
size_t LoggedBytes(const plcsim::PlcSimulator& simulator) {
  size_t bytes = 0;
  for (const std::string& line : simulator.FrameLog()) bytes += (line.size() - 3 + 1) / 3;
  return bytes;
}

void BM_DownloadOverPipe(benchmark::State& state) {
  Bench bench(false);
  const ProgramImage image = ProgramOf64KiB();
  for (auto _ : state) bench.Download(image);
  state.SetBytesProcessed(int64_t(state.iterations()) * 64 * 1024);
}

// The floor of the pipe: the Save Binary frames of the same image, each sent over a bare socket
// pair and answered by a frame of the size of the simulator's reply to a write.
void BM_BareRoundTripsOfTheSameFrames(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> frames;
  {
    Bench bench(false);
    const std::vector<uint8_t> records = EncodeDownloadRecords(ProgramOf64KiB(), 0, bench.packSize);
    for (size_t at = 0; at + 1 + PlcFrameHeaderSize <= records.size();) {
      const size_t length = ReadBe16(&records[at + 3]) + 6;
      frames.emplace_back(records.begin() + long(at + 1), records.begin() + long(at + 1 + length));
      at += 1 + length;
    }
  }
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) != 0) {
    state.SkipWithError("no socket pair");
    return;
  }
  std::thread echo([fd = pair[1]] {
    uint8_t buffer[4096];
    for (;;) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0 || send(fd, buffer, PlcFrameHeaderSize + PlcPacketHeaderSize + 2, MSG_NOSIGNAL) <= 0) return;
    }
  });
  uint8_t reply[4096];
  for (auto _ : state) {
    for (const std::vector<uint8_t>& frame : frames) {
      send(pair[0], frame.data(), frame.size(), MSG_NOSIGNAL);
      pollfd waiting{pair[0], POLLIN, 0};
      poll(&waiting, 1, 1000);
      recv(pair[0], reply, sizeof reply, 0);
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 64 * 1024);
  state.counters["frames"] = double(frames.size());
  close(pair[0]);
  echo.join();
  close(pair[1]);
}

void BM_DownloadOverSerialAt115200(benchmark::State& state) {
  Bench bench(true);
  const ProgramImage image = ProgramOf64KiB();
  size_t lineBytes = 0;
  for (auto _ : state) {
    bench.simulator.ClearFrameLog();
    bench.Download(image);
    lineBytes += LoggedBytes(bench.simulator);
  }
  // The time the bytes themselves take on the line, over the time measured.
  const double lineSeconds = double(lineBytes) * 10.0 / kSerialBaud;
  state.counters["line_seconds"] = benchmark::Counter(lineSeconds, benchmark::Counter::kAvgIterations);
  state.counters["line_share"] = benchmark::Counter(lineSeconds, benchmark::Counter::kIsRate);
  state.SetBytesProcessed(int64_t(state.iterations()) * 64 * 1024);
}

BENCHMARK(BM_BareRoundTripsOfTheSameFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadOverPipe)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadOverSerialAt115200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
