// A 64 KiB download (write commands in packets of the type's size, 128 bytes) to the simulator
// over the pipe and over loopback TCP: the round trips of the protocol, not the code, should
// set the pace (at least 5 MB/s of payload on the pipe, 2 MB/s on TCP).
#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CommFakes.h"
#include "PlcSimulator.h"
#include "SimServer.h"
#include "comm/CommPort.h"
#include "comm/Exchange.h"
#include "comm/PlcCommands.h"
#include "platform/text/Text.h"

namespace {

constexpr int32_t kPackSize = 128;
constexpr size_t kDownloadBytes = 64 * 1024;

void Download(benchmark::State& state, int32_t kind) {
  char folder[] = "/tmp/varn-linkbench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  setenv("XDG_RUNTIME_DIR", folder, 1);
  plcsim::PlcSimulator simulator;
  simulator.Update([](plcsim::SimState& s) { s.Type.PackSize = kPackSize; });
  plcsim::SimServer server(simulator);
  plcsim::ServerOptions options;
  options.Pipes = {"BenchSim"};
  options.TcpPort = 0;
  std::string error;
  if (!server.Start(options, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Tovra::CommPort port;
  const bool open = kind == Tovra::PortKindPipe
                        ? port.Open(kind, u"\\\\.\\PIPE\\BenchSim", u"", u"")
                        : port.Open(kind, u"127.0.0.1", plat::Utf8ToUtf16(std::to_string(server.TcpPort())) + u",127.0.0.1", u"");
  if (!open) {
    state.SkipWithError("cannot open the link");
    return;
  }
  Tovra::PlcType type;
  commtest::SetExchange(type, kPackSize);
  Tovra::ExchangeOptions exchangeOptions;
  Tovra::ExchangeContext context;
  context.Link = &port;
  context.Type = &type;
  context.Options = &exchangeOptions;
  context.Sleep = [](int) {};
  Tovra::OperationStep step(false);
  // Two commands of 32 KiB: a program item's length field stops short of 64 KiB.
  const std::vector<uint32_t> words(kDownloadBytes / 8, 0x12345678u);
  for (auto _ : state) {
    Tovra::WriteProgramConstant(context, step, words);
    Tovra::WriteProgramConstant(context, step, words);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDownloadBytes));
  port.Close();
  server.Stop();
  std::filesystem::remove_all(folder);
}

// The floor: the same 512 round trips of frames of the same size between two threads over a
// bare socket pair, with no protocol code at all. On a busy machine the wake-ups of the two
// threads, not the code, set the pace; compare the download with this.
void BM_BareRoundTrips(benchmark::State& state) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) != 0) {
    state.SkipWithError("no socket pair");
    return;
  }
  std::thread echo([fd = pair[1]] {
    uint8_t buffer[1024];
    for (;;) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0 || send(fd, buffer, 10, MSG_NOSIGNAL) != 10) return;
    }
  });
  const size_t frameSize = kPackSize + 10;
  std::vector<uint8_t> frame(frameSize);
  uint8_t reply[1024];
  for (auto _ : state) {
    for (size_t sent = 0; sent < kDownloadBytes; sent += kPackSize) {
      send(pair[0], frame.data(), frame.size(), MSG_NOSIGNAL);
      pollfd waiting{pair[0], POLLIN, 0};
      poll(&waiting, 1, 1000);
      recv(pair[0], reply, sizeof reply, 0);
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDownloadBytes));
  close(pair[0]);
  echo.join();
  close(pair[1]);
}

void BM_DownloadOverPipe(benchmark::State& state) { Download(state, Tovra::PortKindPipe); }
void BM_DownloadOverTcp(benchmark::State& state) { Download(state, Tovra::PortKindTcp); }

BENCHMARK(BM_BareRoundTrips)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadOverPipe)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadOverTcp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
