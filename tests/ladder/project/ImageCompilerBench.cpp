// Compiling a project of many networks into its program image: STL networks (the compiler
// alone) and LAD networks (each converted to STL on the compiler's copy first).
#include <benchmark/benchmark.h>

#include <string>

#include "env/PlcType.h"
#include "ladder/model/ModelFixture.h"
#include "model/OperationReport.h"
#include "model/PouConversion.h"
#include "model/StlText.h"
#include "project/ProgramImage.h"

namespace {

using namespace Tovra;

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// MAIN with n STL networks of a contact pair, a move with one of 500 constants and a coil.
void PrepareStlProject(int64_t n) {
  varn_test::TestPlcType().ProgramBlock.SizeItemInt = int32_t(n) + 16;
  varn_test::TestPlcType().ProgramBlock.SizeBinaryInstruction = 1 << 30;
  Project& project = varn_test::PushNewProject();
  OperationReport quiet(0, 0, 100);
  ConvertAllPous(quiet, project.programBlocks, FormStl);
  std::u16string text;
  for (int64_t i = 0; i < n; ++i) {
    text += Wide("NETWORK\nLD I0." + std::to_string(i % 8) + "\nA V1." + std::to_string(i % 8) + "\nMOVW " +
                 std::to_string(i % 500) + ", VW" + std::to_string(2 * (i % 100)) + "\n= V2." +
                 std::to_string(i % 8) + "\n");
  }
  Pou& pou = FindPou(0, project.programBlocks);
  pou.history.ReplaceNetworks(ReadStlProgramText(text, u"\n", pou.state, project));
}

void Compile(benchmark::State& state) {
  size_t words = 0;
  for (auto _ : state) {
    ProgramImage image;
    OperationReport report(ReportProgress, 0, 100);
    CompileProjectImage(report, image);
    if (report.ErrorCount() != 0) state.SkipWithError("compile errors");
    words = image.instructionPages.at(0).size();
  }
  state.counters["words"] = double(words);
  state.SetComplexityN(state.range(0));
}

void CompileStl(benchmark::State& state) {
  PrepareStlProject(state.range(0));
  Compile(state);
}

void CompileLad(benchmark::State& state) {
  PrepareStlProject(state.range(0));
  OperationReport quiet(0, 0, 100);
  ConvertAllPous(quiet, CurrentProject().programBlocks, FormLad);
  Compile(state);
}

}  // namespace

BENCHMARK(CompileStl)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(CompileLad)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
