// Saving and opening a large panel project: 200 pages of 50 elements of every kind; opening a
// project of one large library bitmap.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "model/ProjectFile.h"

namespace {

using namespace Tovra;

// Builds 200 pages of 50 units each, 10,000 units in all, with one small library bitmap.
DataDisplay LargeProject() {
  DataDisplay display;
  display.Bitmaps.push_back(LibraryBitmap{QStringLiteral("logo"), 64, 32, QByteArray(64 * 4, '\x5A')});
  for (int p = 0; p < 200; ++p) {
    DataPage page;
    for (int u = 0; u < 50; ++u) {
      // The index wraps around the kind table, so every kind comes back on each page, in the same
      // order.
      Unit unit = *MakeDefaultUnit(kUnitKindCodes[u % kUnitKindCount]);
      // X and Y give each unit its own place: unit 7 of page 3 sits at (7, 3).
      UnitBase(unit).X = u;
      UnitBase(unit).Y = p;
      if (auto* text = std::get_if<EditStaticText>(&unit)) text->Text = QStringLiteral("Motor %1 speed").arg(u);
      if (auto* list = std::get_if<EditTextList>(&unit)) list->Texts = {QStringLiteral("Stop"), QStringLiteral("Run"), QStringLiteral("Fault")};
      // The address doubles the unit index, so unit 3 gets "VW6".
      if (auto* variable = std::get_if<EditVariable>(&unit)) variable->Address = QStringLiteral("VW%1").arg(2 * u);
      page.Units.push_back(std::move(unit));
    }
    display.Pages.push_back(std::move(page));
  }
  return display;
}

void BM_SaveLargeProject(benchmark::State& state) {
  // The project is built before the timed loop, so only the save is measured.
  const DataDisplay display = LargeProject();
  QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/large.qmx");
  for (auto _ : state) {
    if (!SaveProject(display, path)) state.SkipWithError("save failed");
  }
  // Computed once after the loop and outside the timing, this reports how many bytes the project
  // file holds.
  state.counters["bytes"] = static_cast<double>(ProjectFileBytes(display).size());
}
BENCHMARK(BM_SaveLargeProject)->Unit(benchmark::kMillisecond);

void BM_OpenLargeProject(benchmark::State& state) {
  QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/large.qmx");
  // The file is written once before the loop, so each iteration times only the load.
  SaveProject(LargeProject(), path);
  for (auto _ : state) {
    // A fresh document each iteration, so every load starts from the same empty state.
    DataDisplay loaded;
    if (!LoadProject(loaded, path)) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(loaded.Pages.size());
  }
}
BENCHMARK(BM_OpenLargeProject)->Unit(benchmark::kMillisecond);

// A library bitmap costs a record per pixel byte: 1024 x 1024 pixels are 131,072 records.
void BM_OpenLargeBitmap(benchmark::State& state) {
  QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/bitmap.qmx");
  DataDisplay display;
  // Sets the document up as a new project before the large bitmap is added to its library.
  NewProject(display);
  display.Bitmaps.push_back(LibraryBitmap{QStringLiteral("photo"), 1024, 1024, QByteArray(1024 * 128, '\x3C')});
  SaveProject(display, path);
  for (auto _ : state) {
    DataDisplay loaded;
    if (!LoadProject(loaded, path)) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(loaded.Bitmaps.size());
  }
}
BENCHMARK(BM_OpenLargeBitmap)->Unit(benchmark::kMillisecond);

}  // namespace
