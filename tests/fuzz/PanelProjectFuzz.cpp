// VarnPanel's project file, read from the input as Open reads a file: every record is checked
// where the walk reaches it, and nothing outside the input is read; a project that reads must
// save and read again to the same document and the same bytes.
#include <cstring>

#include "model/DataDisplay.h"
#include "model/PanelStream.h"
#include "model/ProjectFile.h"

namespace {

bool Read(const QByteArray& bytes, Tovra::DataDisplay& display) {
  return Tovra::ReadProject(bytes.size(), Tovra::ReadFromBytes(bytes), display);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  Tovra::DataDisplay display;
  QString why;
  const bool read = Tovra::ReadProject(
      qint64(size),
      [&](qint64 offset, char* out, qsizetype count) {
        if (offset < 0 || count < 0 || uint64_t(offset) > size || uint64_t(count) > size - uint64_t(offset)) __builtin_trap();
        if (count > 0) std::memcpy(out, data + offset, size_t(count));
      },
      display, &why);
  if (!read) return 0;
  const QByteArray saved = Tovra::ProjectFileBytes(display);
  Tovra::DataDisplay again;
  if (!Read(saved, again) || !(again == display) || Tovra::ProjectFileBytes(again) != saved) __builtin_trap();
  return 0;
}
