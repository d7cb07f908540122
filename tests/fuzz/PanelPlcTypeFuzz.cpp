// VarnPanel's reading of a PLC type's description, with the input as the one file of a type
// folder; the libraries are missing, so loading ends there with its error.
#include "FuzzSupport.h"
#include "lib/ExceptionError.h"
#include "lib/PanelEnvironment.h"
#include "lib/PlcTypeEntry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Tovra::GlobalEnvironment().LangSuffix = QStringLiteral("en_US");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = varn_fuzz::WriteInput(data, size, "PlcType_en_US.xml");
  try {
    Tovra::PlcTypeEntry entry;
    entry.Load(QString::fromStdString(path.string()));
  } catch (const Tovra::ExceptionError&) {
  }
  return 0;
}
