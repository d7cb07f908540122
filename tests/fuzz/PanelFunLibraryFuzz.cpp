// VarnPanel's reading of a PLC type's instruction library, with the input as the file.
#include "FuzzSupport.h"
#include "lib/ExceptionError.h"
#include "lib/FunLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = varn_fuzz::WriteInput(data, size, "ManagerFun_en_US.xml");
  try {
    Tovra::FunLibrary library;
    library.Load(QString::fromStdString(path.string()), 8);
  } catch (const Tovra::ExceptionError&) {
  }
  return 0;
}
