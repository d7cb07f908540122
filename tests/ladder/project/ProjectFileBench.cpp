// Saving and opening a project of many LAD networks: the bytes alone, and the Save and Open
// commands with their file (written through a temporary file, flushed and renamed); Save of a
// comment of a megabyte, and the refusal of a name past its bound.
#include <benchmark/benchmark.h>

#include "ProjectSample.h"
#include "env/PlcType.h"
#include "model/Pou.h"
#include "model/TextBounds.h"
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

// Save of a project whose network comment is a megabyte (the most a comment keeps): of Chinese
// characters (two bytes each; 0) and of characters outside the 16-bit range (four bytes each,
// two units; 1). The second is within twice the first.
void SaveMegabyteComment(benchmark::State& state) {
  Project& project = varn_test::PushSampleProject();
  std::u16string comment;
  if (state.range(0) == 0) {
    comment.assign(size_t(1) << 19, u'中');
  } else {
    for (size_t i = 0; i < (size_t(1) << 18); ++i) comment += u"\U00020000";
  }
  FindPou(0, project.programBlocks).history.networks[0].commentLines = {comment};
  for (auto _ : state) {
    const StreamBytes bytes = SaveProjectBytes(project);
    benchmark::DoNotOptimize(bytes.data());
  }
}

// What a name of 32,768 characters outside the 16-bit range (131,072 bytes, past a name's bound)
// costs to be refused.
void RefuseLongName(benchmark::State& state) {
  std::u16string name;
  for (int i = 0; i < 32768; ++i) name += u"\U00020000";
  for (auto _ : state) {
    if (TextFits(name, TextKind::Name)) state.SkipWithError("the name was taken");
  }
}

}  // namespace

BENCHMARK(SaveMegabyteComment)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RefuseLongName)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveBytes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(LoadBytes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(SaveAndOpenCommands)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
