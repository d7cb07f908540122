// The import of FX program files with the shipped FX-mode type: the file's program decoded,
// checked against the type's library and cut into networks of STL text; with bit 1 of the choice
// the whole Open PMW File command, which also loads the text into the main block of a new
// project, which then must compile without a crash and save and read back as it was (a new
// project takes long to make, so most inputs stop at the text). Input: a choice byte (bit 0: the
// rest is the program alone, put into a file with the header that names its size; else the rest
// is the whole file), then the bytes.
#include <vector>

#include "FuzzProject.h"
#include "FuzzPrompts.h"
#include "env/ExceptionBase.h"
#include "model/OperationReport.h"
#include "project/PmwImport.h"
#include "project/ProjectCommands.h"
#include "project/ProgramImage.h"

namespace {

// The header's size field counts the program after the first 96 bytes past offset 252.
std::vector<uint8_t> FileAroundProgram(std::string_view program) {
  std::vector<uint8_t> file(348, 0);
  const size_t n = 96 + program.size();
  file[78] = uint8_t(n);
  file[79] = uint8_t(n >> 8);
  file.insert(file.end(), program.begin(), program.end());
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  varn_fuzz::InstallShippedPlcType("ZR32-KPTN40");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varn_fuzz::InputCursor input(data, size);
  const uint8_t choice = input.Byte();
  const bool programOnly = choice & 1;
  const bool wholeCommand = choice & 2;
  const std::string_view rest = input.Rest();
  if (programOnly && rest.size() > 0xFFFF - 96) return 0;
  const std::vector<uint8_t> file =
      programOnly ? FileAroundProgram(rest) : std::vector<uint8_t>(rest.begin(), rest.end());
  Tovra::Environment& environment = Tovra::GetEnvironment();
  if (!wholeCommand) {
    // The library check reads the current project's library, kept from one input to the next.
    if (environment.ProjectList.empty()) {
      Tovra::PushNewProject();
      Tovra::NewProjectDefaults();
    }
    try {
      Tovra::PmwProgramToStlText(Tovra::ReadPmwProgram(file, u"program.pmw"));
    } catch (const Tovra::ExceptionError&) {
    }
    return 0;
  }
  const auto path = varn_fuzz::WriteInput(file.data(), file.size(), "program.pmw");
  environment.ProjectList.clear();
  Tovra::PushNewProject();
  varn_fuzz::YesPrompts prompts;
  if (Tovra::ImportPmwProject(plat::Utf8ToUtf16(path.string()), prompts)) {
    Tovra::ProgramImage image;
    Tovra::OperationReport report(0, 0, 100);
    Tovra::CompileProjectImage(report, image);
    report.End();
    varn_fuzz::CheckProjectSavesAndReadsBack();
  }
  environment.ProjectList.clear();
  return 0;
}
