// The panel image builder on a project read from the input (a VarnPanel project file), with the
// standard fixture type's variable library and Qt's glyph rendering: a project that reads must
// compile to its image or end in the builder's own error.
#include <QGuiApplication>
#include <memory>

#include "lib/ExceptionError.h"
#include "lib/VarLibrary.h"
#include "model/DataDisplay.h"
#include "model/GlyphRasterizer.h"
#include "model/LcdImageBuilder.h"
#include "model/ProjectFile.h"
#include "support/TestPaths.h"

namespace {
std::unique_ptr<Tovra::VarLibrary> library;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "fuzz_panel_image";
  static char* argv[] = {name, nullptr};
  static QGuiApplication application(argc, argv);
  library = std::make_unique<Tovra::VarLibrary>();
  library->Load(QString::fromStdString(varn_test::FixturesDir() + "/Kvel/FixStd/ManagerVar_en_US.xml"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  Tovra::DataDisplay display;
  if (!Tovra::ReadProject(bytes.size(), Tovra::ReadFromBytes(bytes), display)) return 0;
  Tovra::QtGlyphRasterizer rasterizer;
  Tovra::LcdImageBuilder builder(library.get(), rasterizer);
  try {
    builder.Build(display);
  } catch (const Tovra::ExceptionError&) {
  }
  return 0;
}
