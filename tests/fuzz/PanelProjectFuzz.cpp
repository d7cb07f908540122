// VarnPanel's project file, read from the input as Open reads a file: the record walk takes the
// records a load uses, piece by piece and never outside the file, and checks them so well that
// reading what it kept can only refuse a value out of range; a project that reads must save and
// read again to the same bytes. The input is also read whole, as a paste or a test does.
#include <cstring>

#include "lib/ExceptionError.h"
#include "model/DataDisplay.h"
#include "model/PanelStream.h"
#include "model/ProjectFile.h"

namespace {

void CheckReadsBack(const QByteArray& bytes) {
  Tovra::DataDisplay display;
  if (!Tovra::ReadProjectFileBytes(bytes, display)) return;
  const QByteArray saved = Tovra::ProjectFileBytes(display);
  Tovra::DataDisplay again;
  if (!Tovra::ReadProjectFileBytes(saved, again) || Tovra::ProjectFileBytes(again) != saved) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  CheckReadsBack(bytes);
  QByteArray records;
  try {
    records = Tovra::ReadProjectRecords(qint64(size), [&](qint64 offset, char* out, qsizetype count) {
      if (offset < 0 || count < 0 || uint64_t(offset) > size || uint64_t(count) > size - uint64_t(offset)) __builtin_trap();
      if (count > 0) std::memcpy(out, data + offset, size_t(count));
    });
  } catch (const Tovra::ExceptionError&) {
    return 0;
  } catch (const Tovra::StreamRecordMissing&) {
    return 0;
  }
  if (records.size() > qsizetype(size)) __builtin_trap();
  Tovra::DataDisplay display;
  QString why;
  if (!Tovra::ReadProjectFileBytes(records, display, &why) && !why.startsWith(QLatin1String("StreamValueRangeError"))) __builtin_trap();
  CheckReadsBack(records);
  return 0;
}
