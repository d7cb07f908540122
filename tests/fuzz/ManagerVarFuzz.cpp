// The memory-area library of a PLC type, read from the input as its file.
#include "FuzzSupport.h"
#include "env/ExceptionBase.h"
#include "env/ManagerVar.h"
#include "platform/text/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = varn_fuzz::WriteInput(data, size, "ManagerVar_en_US.xml");
  try {
    Tovra::ManagerVar library;
    library.Load(plat::Utf8ToUtf16(path.string()));
  } catch (const Tovra::ExceptionError&) {
  }
  return 0;
}
