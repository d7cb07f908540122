// The project file of the programming tool (both versions), read from the input into a fresh
// project as the Open command does. A project that opened must save, open again without
// repairs and save to the same bytes: what the tool writes, it reads back as it was.
#include "FuzzProject.h"
#include "env/ExceptionBase.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  varn_fuzz::InstallFixturePlcTypes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Tovra::Environment& environment = Tovra::GetEnvironment();
  environment.ProjectList.clear();
  Tovra::PushNewProject();
  Tovra::RepairNotes notes;
  try {
    Tovra::LoadProjectBytes(Tovra::StreamView(data, size), notes);
  } catch (const Tovra::ExceptionError&) {
    environment.ProjectList.clear();
    return 0;
  }
  varn_fuzz::CheckProjectSavesAndReadsBack();
  return 0;
}
