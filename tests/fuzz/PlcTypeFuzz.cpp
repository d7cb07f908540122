// The description of a PLC type, read from the input as the one file of a type folder, with the
// checks of its values. The picture it names may be the description itself; the libraries are
// missing, so loading ends there with its error.
#include "FuzzSupport.h"
#include "env/ExceptionBase.h"
#include "env/PlcType.h"
#include "platform/text/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = varn_fuzz::WriteInput(data, size, "PlcType_en_US.xml");
  try {
    Tovra::PlcType type;
    type.Load(plat::Utf8ToUtf16(path.parent_path().string()), u"_en_US");
  } catch (const Tovra::ExceptionError&) {
  }
  return 0;
}
