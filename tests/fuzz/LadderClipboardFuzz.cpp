// The ladder editor's clipboard payloads (whole networks, or cells of one network), read from
// the input. What was read, put on the clipboard again, must read back to the same payload.
#include "env/ExceptionBase.h"
#include "env/Language.h"
#include "project/ProjectStream.h"
#include "project/RecordStream.h"

namespace {

Tovra::StreamBytes Remake(const Tovra::ClipboardPayload& payload) {
  return payload.kind == Tovra::ClipboardPayload::Kind::Networks ? Tovra::MakeNetworksPayload(payload.networks)
                                                                  : Tovra::MakeCellsPayload(payload.elements);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Tovra::SetUiLanguage(Tovra::LangEnglish);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Tovra::ClipboardPayload payload;
  try {
    payload = Tovra::ReadClipboardPayload(Tovra::StreamView(data, size));
  } catch (const Tovra::ExceptionError&) {
    return 0;
  }
  if (payload.kind == Tovra::ClipboardPayload::Kind::None) return 0;
  const Tovra::StreamBytes bytes = Remake(payload);
  const Tovra::ClipboardPayload again = Tovra::ReadClipboardPayload(bytes);
  if (again.kind != payload.kind || Remake(again) != bytes) __builtin_trap();
  return 0;
}
