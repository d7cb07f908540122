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

}  // namespace

BENCHMARK(SaveBytes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(LoadBytes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(SaveAndOpenCommands)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
