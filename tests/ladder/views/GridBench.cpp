// What a repaint of the grid costs as its table grows: a full viewport painted at the top and
// after scrolling to the middle, for 200 and 20,000 records. Only the visible rows are asked for
// their cells, so the cost should not grow with the record count.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include "GridTestView.h"

using namespace Tovra;

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_grid";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

void BM_GridRepaint(benchmark::State& state) {
  App();
  GridTestView<> view(int(state.range(0)));
  view.Create();
  view.resize(600, 800);
  view.show();
  QImage image(view.viewport()->size(), QImage::Format_RGB32);
  QScrollBar* bar = view.verticalScrollBar();
  int64_t asked = 0, paints = 0;
  for (auto _ : state) {
    // Scroll to a new place each time, as a user dragging the thumb does, then paint.
    bar->setValue(int(paints * 37 % (bar->maximum() + 1)));
    view.cellQuestions = 0;
    view.viewport()->render(&image);
    asked += view.cellQuestions;
    ++paints;
  }
  state.counters["cells_per_paint"] = double(asked) / double(std::max<int64_t>(1, paints));
}
BENCHMARK(BM_GridRepaint)->Arg(200)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_GridSyncRows(benchmark::State& state) {
  App();
  GridTestView<> view(int(state.range(0)));
  view.Create();
  view.resize(600, 800);
  view.show();
  for (auto _ : state) {
    view.records.pop_back();
    view.records.push_back({});
    view.GridSyncRows();
  }
}
BENCHMARK(BM_GridSyncRows)->Arg(200)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
