// VarnPanel's project file, read from the input. A project that reads must save and read again
// to the same bytes.
#include "model/DataDisplay.h"
#include "model/ProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  Tovra::DataDisplay display;
  if (!Tovra::ReadProjectFileBytes(bytes, display)) return 0;
  const QByteArray saved = Tovra::ProjectFileBytes(display);
  Tovra::DataDisplay again;
  if (!Tovra::ReadProjectFileBytes(saved, again) || Tovra::ProjectFileBytes(again) != saved) __builtin_trap();
  return 0;
}
