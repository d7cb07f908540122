// VarnPanel's clipboard records of a unit and of a page, pasted into a new project. Input: the
// selection (0 the page, else a unit number), the unit record with a two-byte length, then the
// page record. The project must stay one that saves and reads again, and what was pasted must
// copy and paste again.
#include "FuzzSupport.h"
#include "model/DataDisplay.h"
#include "model/ProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varn_fuzz::InputCursor input(data, size);
  const uint8_t unit = input.Byte();
  const std::string_view unitBytes = input.Sized(true);
  const std::string_view pageBytes = input.Rest();
  Tovra::DataDisplay display;
  Tovra::NewProject(display);
  display.UnitSelection = Tovra::MakeSelection(0, unit == 0 ? 0xFFFF : unit - 1);
  const QByteArray unitRecord(unitBytes.data(), qsizetype(unitBytes.size()));
  const QByteArray pageRecord(pageBytes.data(), qsizetype(pageBytes.size()));
  if (!Tovra::PasteClipboardRecords(display, unitRecord, pageRecord)) return 0;

  Tovra::DataDisplay reread;
  const QByteArray saved = Tovra::ProjectFileBytes(display);
  if (!Tovra::ReadProject(saved.size(), Tovra::ReadFromBytes(saved), reread)) __builtin_trap();
  QByteArray copied;
  const int kind = display.CopySelection(copied);
  if (kind != Tovra::kClipboardNothing && !display.Paste(kind, copied)) __builtin_trap();
  return 0;
}
