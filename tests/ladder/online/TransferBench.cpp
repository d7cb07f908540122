// A 64 KiB program downloaded with the built-in protocol (attach, name, status, erase, every page,
// detach, reset) against the simulator:
// - over the pipe, beside the floor of the same frames as bare request/reply round trips over a
//   pipe of the same kind, answered by threads that stand as the simulator's do (no protocol code,
//   no simulator); BM_DownloadShareOfBareRoundTrips runs the two in turns with their threads on
//   one processor and on two, and its counter "share" is the floor's time over the download's;
// - without a link, the simulator answering in the client's thread: the code's own work;
// - over a pseudo-terminal whose simulator paces the line at 115200 baud, where the line itself
//   sets the floor: every byte of every request and reply takes 10 bits. The counter
//   "line_share" is the share of the measured time that the bytes on the line account for.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
#include "platform/ipc/PipeSocket.h"
#include "project/SaveBinary.h"

namespace {

using namespace Tovra;

constexpr int kSerialBaud = 115200;
constexpr const char* kType = "ZR50-TLMQV81";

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

// The pipes' sockets of the whole run lie in a folder of its own, removed at the end.
void UsePrivateRuntimeFolder() {
  static const struct Folder {
    Folder() {
      char pattern[] = "/tmp/varn-transferbench-XXXXXX";
      if (!::mkdtemp(pattern)) std::abort();
      path = pattern;
      ::setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    std::string path;
  } folder;
}

// The simulator of the standard shipped type, serving a private pipe or a paced serial line, and
// the environment's link set to it.
struct Bench {
  explicit Bench(bool serial) {
    UsePrivateRuntimeFolder();
    project = &varn_test::NewShippedProject(kType);
    simulator.Update([&](plcsim::SimState& s) {
      s.Type = plcsim::SimPlcTypeFrom(*project->plcType);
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
    services = OnlineServices{nullptr, &prompts, nullptr};
    typeName = project->Type().Name;
  }
  ~Bench() { server.Stop(); }
  // A download as the tool's worker does it, on a link of its own; the time of the transfer
  // itself, without the opening and closing of the link.
  std::chrono::steady_clock::duration Download(const ProgramImage& image) {
    EnterCommandMode();
    ExchangeContext context = LinkExchangeContext(services, *project);
    OperationStep step(false);
    const auto start = std::chrono::steady_clock::now();
    DownloadImageToPlc(context, step, image, typeName);
    const auto took = std::chrono::steady_clock::now() - start;
    LeaveCommandMode();
    return took;
  }

  Project* project = nullptr;
  plcsim::PlcSimulator simulator;
  plcsim::SimServer server{simulator};
  YesPrompts prompts;
  OnlineServices services;
  std::u16string typeName;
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
  for (auto _ : state) state.SetIterationTime(std::chrono::duration<double>(bench.Download(image)).count());
  state.SetBytesProcessed(int64_t(state.iterations()) * 64 * 1024);
}

// The floor of the pipe: the Save Binary frames of the same image, each sent over a bare socket
// pair and answered by a frame of the size of the simulator's reply to a write.
class BareRoundTrips {
 public:
  BareRoundTrips() {
    const int32_t packSize = varn_test::NewShippedProject(kType).Type().Communication.ExchPackSize;
    const std::vector<uint8_t> records = EncodeDownloadRecords(ProgramOf64KiB(), 0, packSize);
    for (size_t at = 0; at + 1 + PlcFrameHeaderSize <= records.size();) {
      const size_t length = ReadBe16(&records[at + 3]) + 6;
      frames_.emplace_back(records.begin() + long(at + 1), records.begin() + long(at + 1 + length));
      at += 1 + length;
    }
    // The threads stand as the simulator's do: one that takes the connections to a pipe and,
    // for each, one that answers it.
    UsePrivateRuntimeFolder();
    listener_ = plat::ListenPipe("TransferBenchBare");
    if (listener_ < 0) std::abort();
    // A pass closes its connection before the next one connects, so the answering thread of
    // the last pass has ended, or is about to, when the next one starts.
    acceptor_ = std::thread([this] {
      std::thread echo;
      for (;;) {
        const int fd = accept(listener_, nullptr, nullptr);
        if (echo.joinable()) echo.join();
        if (fd < 0) return;
        echo = std::thread([fd] {
          uint8_t buffer[4096];
          for (;;) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0 || send(fd, buffer, PlcFrameHeaderSize + PlcPacketHeaderSize + 2, MSG_NOSIGNAL) <= 0) break;
          }
          close(fd);
        });
      }
    });
  }
  ~BareRoundTrips() {
    shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    close(listener_);
  }
  // One pass over all frames on a connection of its own, as a download has a link of its own;
  // the time of the round trips.
  std::chrono::steady_clock::duration Run() const {
    const int fd = plat::ConnectPipe("TransferBenchBare");
    if (fd < 0) std::abort();
    uint8_t reply[4096];
    const auto start = std::chrono::steady_clock::now();
    for (const std::vector<uint8_t>& frame : frames_) {
      send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
      pollfd waiting{fd, POLLIN, 0};
      poll(&waiting, 1, 1000);
      recv(fd, reply, sizeof reply, 0);
    }
    const auto took = std::chrono::steady_clock::now() - start;
    close(fd);
    return took;
  }
  size_t Frames() const { return frames_.size(); }

 private:
  std::vector<std::vector<uint8_t>> frames_;
  int listener_ = -1;
  std::thread acceptor_;
};

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

void BM_BareRoundTripsOfTheSameFrames(benchmark::State& state) {
  BareRoundTrips bare;
  for (auto _ : state) state.SetIterationTime(std::chrono::duration<double>(bare.Run()).count());
  state.SetBytesProcessed(int64_t(state.iterations()) * 64 * 1024);
  state.counters["frames"] = double(bare.Frames());
}

// Where the threads of a pass run: the client's thread on one processor, the threads that answer
// (the simulator's or the floor's) on the same processor or on a second one. Threads take the
// processors of the thread that starts them, so the answering side is started under its own.
class Placement {
 public:
  explicit Placement(bool twoProcessors) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
    saved_ = allowed;
    client_ = cpus.empty() ? -1 : cpus[0];
    server_ = twoProcessors ? (cpus.size() > 1 ? cpus[1] : -1) : client_;
  }
  ~Placement() { sched_setaffinity(0, sizeof saved_, &saved_); }
  bool Possible() const { return client_ >= 0 && server_ >= 0; }
  void ServerSide() const { RunOn(server_); }
  void ClientSide() const { RunOn(client_); }

 private:
  static void RunOn(int cpu) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
  }
  cpu_set_t saved_;
  int client_ = -1;
  int server_ = -1;
};

// The floor and the download in turns, so that what the machine does meanwhile weighs on both
// alike, with their threads placed alike: on one processor (argument 0) or on two (argument 1).
// Left to the scheduler, each pass would run in whichever of the two arrangements it happened to
// get, and on a virtual machine a round trip between two processors takes several times as long
// (each wake-up of an idle processor goes through the host). "share": the median time of the bare
// round trips over the median time of the download.
void BM_DownloadShareOfBareRoundTrips(benchmark::State& state) {
  const Placement placement(state.range(0) != 0);
  if (!placement.Possible()) {
    state.SkipWithError("one processor only");
    return;
  }
  placement.ServerSide();
  BareRoundTrips bare;
  Bench bench(false);
  placement.ClientSide();
  const ProgramImage image = ProgramOf64KiB();
  std::vector<double> bareMs, downloadMs;
  for (auto _ : state) {
    bareMs.push_back(Milliseconds(bare.Run()));
    downloadMs.push_back(Milliseconds(bench.Download(image)));
  }
  state.counters["bare_ms"] = Median(bareMs);
  state.counters["download_ms"] = Median(downloadMs);
  state.counters["share"] = Median(bareMs) / Median(downloadMs);
}

// The download's own work, without a link: the simulator answers each frame in the same thread.
// This is what the code adds to the round trips on both sides together.
class DirectLink : public FrameTransfer {
 public:
  explicit DirectLink(plcsim::PlcSimulator& simulator) : simulator_(simulator) {}
  void TransferFrame(std::vector<uint8_t>& frame) override { frame = *simulator_.HandleFrame(frame).Frame; }
  int ReplyTimeout() const override { return 1000; }
  void SetReplyTimeout(int) override {}

 private:
  plcsim::PlcSimulator& simulator_;
};

void BM_DownloadWithoutLink(benchmark::State& state) {
  Bench bench(false);
  const ProgramImage image = ProgramOf64KiB();
  DirectLink link(bench.simulator);
  ExchangeContext context = LinkExchangeContext(bench.services, *bench.project);
  context.Link = &link;
  for (auto _ : state) {
    OperationStep step(false);
    DownloadImageToPlc(context, step, image, bench.typeName);
  }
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

BENCHMARK(BM_BareRoundTripsOfTheSameFrames)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_DownloadOverPipe)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_DownloadWithoutLink)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DownloadShareOfBareRoundTrips)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadOverSerialAt115200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
