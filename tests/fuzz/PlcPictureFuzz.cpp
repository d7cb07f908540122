// The picture of a PLC type: the input as its bitmap file.
#include "FuzzSupport.h"
#include "env/PlcPicture.h"
#include "platform/text/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = varn_fuzz::WriteInput(data, size, "Picture.bmp");
  Tovra::PlcPicture picture;
  if (picture.LoadBmp(plat::Utf8ToUtf16(path.string()))) {
    // A picture that passed its checks keeps the whole file.
    if (picture.Bytes.size() != size) __builtin_trap();
  }
  return 0;
}
