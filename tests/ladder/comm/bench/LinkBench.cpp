// A 64 KiB download (write commands in packets of the type's size, 128 bytes) to the simulator
// over the pipe and over loopback TCP: the round trips of the protocol, not the code, should
// set the pace (at least 5 MB/s of payload on the pipe, 2 MB/s on TCP).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

void BM_DownloadOverPipe(benchmark::State& state) { Download(state, Tovra::PortKindPipe); }
void BM_DownloadOverTcp(benchmark::State& state) { Download(state, Tovra::PortKindTcp); }

BENCHMARK(BM_DownloadOverPipe)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadOverTcp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
