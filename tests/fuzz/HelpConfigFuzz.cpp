// The help configuration file, read from the input, and the look-up of each region it names.
#include "FuzzSupport.h"
#include "env/ExceptionBase.h"
#include "env/HelpConfig.h"
#include "platform/text/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = varn_fuzz::WriteInput(data, size, "helpcfg.xml");
  Tovra::HelpConfig help;
  try {
    help.Load(plat::Utf8ToUtf16(path.string()));
  } catch (const Tovra::ExceptionError&) {
    return 0;
  }
  for (const auto& entry : help.Entries()) help.FindHelpFile(entry.first);
  return 0;
}
