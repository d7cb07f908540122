// An edit inside one network costs what that network costs, whatever the length of its block:
// cell commands with their undo on a block of 20 and of 5,000 ladder networks.
#include <benchmark/benchmark.h>

#include "LadNotation.h"
#include "editor/EditorCommands.h"
#include "model/LadMetrics.h"

using namespace Tovra;

namespace {

// A block of n networks of three rungs each, with the cursor on the first cell of the middle
// network and that cell selected.
Pou MakeBlock(int64_t n) {
  const LadDiagram sample = varn_test::ParseLad(
      varn_test::FixtureLibrary(),
      {"NO(I0.0) NC(I0.1)| OUT(Q0.0)", "NO(I0.2)| . OUT(Q0.1)", ". NO(I0.3) MOV_W(VW0,VW2)"});
  std::vector<Network> networks(static_cast<size_t>(n));
  for (Network& network : networks) {
    network.lad = sample;
    network.commentLines = {u"a rung of the plant"};
  }
  Pou pou(0);
  pou.history.ReplaceNetworks(std::move(networks));
  pou.state.viewForm = FormLad;
  pou.state.selectionFirst = pou.state.selectionEnd = int32_t(n / 2);
  pou.state.cursorColumn = 0;
  pou.state.cursorRow = 0;
  return pou;
}

void BM_InsertLineAndUndo(benchmark::State& state) {
  SetLadMetrics(100, false);
  Pou pou = MakeBlock(state.range(0));
  for (auto _ : state) {
    if (!InsertHorizontalLine(pou) || !pou.Undo()) state.SkipWithError("no change");
  }
}
BENCHMARK(BM_InsertLineAndUndo)->Arg(20)->Arg(5000);

void BM_EraseCellAndUndo(benchmark::State& state) {
  SetLadMetrics(100, false);
  Pou pou = MakeBlock(state.range(0));
  for (auto _ : state) {
    pou.state.selectedCells = {{0, 0, 1}};
    if (!EraseCells(pou) || !pou.Undo()) state.SkipWithError("no change");
  }
}
BENCHMARK(BM_EraseCellAndUndo)->Arg(20)->Arg(5000);

void BM_DryRunInsertColumn(benchmark::State& state) {
  SetLadMetrics(100, false);
  Pou pou = MakeBlock(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(CanInsertColumn(pou));
}
BENCHMARK(BM_DryRunInsertColumn)->Arg(20)->Arg(5000);

}  // namespace
