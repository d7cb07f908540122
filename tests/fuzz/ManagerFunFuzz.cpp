// The instruction library of a PLC type, read from the input as its file, with every derivation
// that loading runs.
#include "FuzzSupport.h"
#include "env/ExceptionBase.h"
#include "env/ManagerFun.h"
#include "platform/text/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = varn_fuzz::WriteInput(data, size, "ManagerFun_en_US.xml");
  try {
    Tovra::ManagerFun library;
    library.Load(plat::Utf8ToUtf16(path.string()), 8);
  } catch (const Tovra::ExceptionError&) {
  }
  return 0;
}
