// The settings file next to the program, read from the input; what was read is written back and
// must read again to the same settings.
#include "FuzzSupport.h"
#include "env/ExceptionBase.h"
#include "env/PlcConfig.h"
#include "platform/text/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = varn_fuzz::WriteInput(data, size, "Kvel.xml");
  Tovra::PlcConfig config;
  try {
    config.Read(plat::Utf8ToUtf16(path.string()));
  } catch (const Tovra::ExceptionError&) {
    return 0;
  }
  const std::string bytes = config.ToFileBytes();
  const auto again = varn_fuzz::WriteInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "Kvel.xml");
  Tovra::PlcConfig read;
  read.Read(plat::Utf8ToUtf16(again.string()));
  if (!(read == config)) __builtin_trap();
  return 0;
}
