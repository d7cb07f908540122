// An edit inside one network costs what that network costs, whatever the length of its block:
// cell commands with their undo on a block of 20 and of 5,000 ladder networks. The cross
// reference of a project of 10,000 networks.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <stdexcept>

#include "EditorFixture.h"
#include "LadNotation.h"
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "editor/BlockEditor.h"
#include "editor/EditorCommands.h"
#include "editor/LadElementText.h"
#include "env/LadMetrics.h"
#include "model/CrossReferenceTable.h"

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

// A project of the standard shipped type whose main block holds n ladder networks of two
// contacts, a coil and a move box each, over varying addresses.
Tovra::Project& ProjectWithNetworks(int64_t n) {
  Project& project = varn_test::PushShippedProject("ZR50-TLMQV81");
  const EditorState state = varn_test::BlockState(FormLad);
  std::vector<Network> networks(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) {
    const std::u16string k = varn_test::W(std::to_string(i % 100));
    const char16_t* texts[] = {u"LAD_LD I", u"LAD_LDN M", u"LAD_OUT Q", u"LAD_MOVW VW"};
    std::vector<LadElement> elements;
    for (int32_t c = 0; c < 4; ++c) {
      std::u16string text = texts[c];
      text += c == 3 ? k + u", VW" + varn_test::W(std::to_string(200 + 2 * (i % 50))) : varn_test::W(std::to_string(i % 8)) + u"." + varn_test::W(std::to_string(c));
      LadElement element;
      if (!ParseElementText(text, element, state, project)) throw std::runtime_error("no element");
      element.column = c;
      elements.push_back(std::move(element));
    }
    networks[size_t(i)].lad = LadDiagram(std::move(elements));
  }
  FindPou(0, project.programBlocks).history.ReplaceNetworks(std::move(networks));
  return project;
}

void BM_CrossReference(benchmark::State& state) {
  Project& project = ProjectWithNetworks(state.range(0));
  CrossReferenceTable& table = project.crossReference;
  for (auto _ : state) {
    table.Clear();
    table.CollectDataBlockUses(project);
    table.CollectProgramUses(project);
    table.BuildRows(project);
    benchmark::DoNotOptimize(table.rows.data());
  }
  state.counters["uses"] = double(table.rows.size());
}
BENCHMARK(BM_CrossReference)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Painting needs a GUI application; offscreen, created once.
void EnsureGuiApplication() {
  static int argc = 1;
  static char name[] = "bench_ladder_editor";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

// The visible part (900 x 700 pixels) of a block of n ladder networks, scrolled to its end.
void BM_PaintVisiblePart(benchmark::State& state) {
  EnsureGuiApplication();
  Project& project = ProjectWithNetworks(state.range(0));
  Pou& pou = FindPou(0, project.programBlocks);
  pou.state = varn_test::BlockState(FormLad);
  BlockEditor editor(pou, project);
  const int32_t bottom = editor.DocumentHeight();
  const Rect visible{0, bottom - 700, 900, bottom};
  QImage image(900, 700, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    editor.Paint(painter, visible);
  }
}
BENCHMARK(BM_PaintVisiblePart)->Arg(20)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
