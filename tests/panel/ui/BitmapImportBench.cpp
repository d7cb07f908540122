// Add Bitmap as the user gives it, again and again in one dialog: a picture file chosen, read,
// judged and turned into a library bitmap, its row then removed so that every round starts from
// the same library. The picture, of 500 x 1000 pixels, is nearly the largest a panel bitmap holds
// at that width, in JPEG, PNG and BMP.
//
// Counters: faults, the page faults of one round (a fresh page costs tens of microseconds on
// some machines, so a round that takes its memory afresh pays for it each time); bytes, the
// picture file's size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <string_view>

#include "PanelUiTestSupport.h"
#include "lib/PanelEnvironment.h"
#include "ui/EditBitmapLibraryWidget.h"
#include "ui/StartUp.h"

namespace {

using namespace Tovra;

long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// VarnPanel's application object, made once as the program makes it: with it the heap as the
// program sets it up.
void StartApplication() {
  static int argc = 1;
  static char name[] = "bench_panel_bitmaps";
  static char* argv[] = {name, nullptr};
  static paneltest::ScriptedPrompts prompts;
  if (QApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new PanelApplication(argc, argv, prompts);
}

// A picture of the size with something to decode in every part: grey levels that change along
// both axes and a fine pattern, as a photograph has.
QImage Picture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int level = (x * 255 / width + y * 255 / height) / 2 ^ ((x * 7 + y * 13) & 31);
      line[x] = qRgb(level, (level + x) & 255, (level + y) & 255);
    }
  }
  return image;
}

// Adds the picture of the format again and again; "bmp unpadded" is a BMP of 499 x 1000 pixels
// whose file lacks the three bytes of padding of its last row.
void BM_AddBitmapAgain(benchmark::State& state, const char* format) {
  StartApplication();
  QTemporaryDir folder;
  const bool unpadded = format == std::string_view("bmp unpadded");
  if (unpadded) format = "bmp";
  const QString path = folder.filePath(QStringLiteral("picture.") + QLatin1String(format));
  if (!Picture(unpadded ? 499 : 500, 1000).save(path, format) || (unpadded && !QFile::resize(path, QFileInfo(path).size() - 3))) {
    state.SkipWithError("the picture could not be written");
    return;
  }
  paneltest::ScriptedPrompts prompts;
  EditBitmapLibraryWidget dialog(GlobalEnvironment(), prompts);
  long faults = 0;
  for (auto _ : state) {
    prompts.fileLists.push_back({path});
    const long before = PageFaults();
    dialog.pushButtonAdd->click();
    faults += PageFaults() - before;
    if (dialog.listWidgetBitmap->count() != 1 || !prompts.shown.empty()) {
      state.SkipWithError("the picture did not come");
      return;
    }
    dialog.pushButtonRemove->click();
  }
  state.counters["faults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
  state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK_CAPTURE(BM_AddBitmapAgain, jpeg, "jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AddBitmapAgain, png, "png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AddBitmapAgain, bmp, "bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AddBitmapAgain, bmp_unpadded, "bmp unpadded")->Unit(benchmark::kMillisecond);

}  // namespace
