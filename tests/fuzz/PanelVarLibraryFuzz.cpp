// VarnPanel's reading of a PLC type's memory-area library, with the input as the file.
#include "FuzzSupport.h"
#include "lib/ExceptionError.h"
#include "lib/VarLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = varn_fuzz::WriteInput(data, size, "ManagerVar_en_US.xml");
  try {
    Tovra::VarLibrary library;
    library.Load(QString::fromStdString(path.string()));
  } catch (const Tovra::ExceptionError&) {
  }
  return 0;
}
