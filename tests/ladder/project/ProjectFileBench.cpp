// Saving and opening a project of many LAD networks: the bytes alone, and the Save and Open
// commands with their file (written through a temporary file, flushed and renamed).
#include <benchmark/benchmark.h>

#include "ProjectSample.h"
#include "env/PlcType.h"
#include "ladder/model/ModelFixture.h"
#include "platform/text/Text.h"
#include "project/ProjectCommands.h"
#include "project/ProjectFile.h"
#include "project/ProjectList.h"
#include "project/ProjectStream.h"
#include "support/TempDir.h"

namespace {

using namespace Tovra;

void PrepareProject(benchmark::State& state) {
  varn_test::TestPlcType().ProgramBlock.SizeItemInt = static_cast<int32_t>(state.range(0)) + 16;
  varn_test::PushSampleProject(static_cast<int>(state.range(0)));
}

void SaveBytes(benchmark::State& state) {
  PrepareProject(state);
  size_t size = 0;
  for (auto _ : state) {
    const StreamBytes bytes = SaveProjectBytes(CurrentProject());
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = double(size);
  state.SetComplexityN(state.range(0));
}

void LoadBytes(benchmark::State& state) {
  PrepareProject(state);
  const StreamBytes bytes = SaveProjectBytes(CurrentProject());
  for (auto _ : state) {
    Tovra::PushNewProject();
    RepairNotes notes;
    LoadProjectBytes(bytes, notes);
    PopNewProject();
  }
  state.SetComplexityN(state.range(0));
}

void SaveAndOpenCommands(benchmark::State& state) {
  PrepareProject(state);
  varn_test::TempDir dir;
  const std::u16string path = plat::Utf8ToUtf16((dir / "bench.qmw").string());
  varn_test::RecordingPrompts prompts;
  for (auto _ : state) {
    if (!SaveProjectFile(path, prompts) || !OpenProjectFile(path, prompts)) state.SkipWithError("command failed");
  }
  state.SetComplexityN(state.range(0));
}

// Reading a clipboard payload of one network with a run of zero bytes of the given megabytes
// (records of no name and no value): before the network (0), or inside it, before its members (1).
void ReadClipboardZeros(benchmark::State& state) {
  const StreamBytes zeros(size_t(state.range(0)) << 20, 0);
  StreamBytes network;
  SaveNetwork(varn_test::SampleLadNetwork(3), network);
  if (state.range(1) == 1) network.insert(network.begin(), zeros.begin(), zeros.end());
  StreamBytes value = state.range(1) == 0 ? zeros : StreamBytes();
  SaveStreamMember(value, "#1", network, [](const StreamBytes& v, StreamBytes& out) { out.insert(out.end(), v.begin(), v.end()); });
  StreamBytes payload;
  SaveStreamMember(payload, ClipboardNetworksKey, value, [](const StreamBytes& v, StreamBytes& out) { out.insert(out.end(), v.begin(), v.end()); });
  for (auto _ : state) {
    const ClipboardPayload read = ReadClipboardPayload(payload);
    if (read.networks.size() != 1) state.SkipWithError("the network was not read");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(payload.size()));
}

}  // namespace

BENCHMARK(SaveBytes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(LoadBytes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(ReadClipboardZeros)->Args({200, 0})->Args({1000, 0})->Args({200, 1})->Args({1000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(SaveAndOpenCommands)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
