// The program image read back from a PLC type's driver plug-in, as the Upload command runs it:
// the pages the plug-in hands back, each cut to the room the type has, parsed into a fresh
// project of the current project's type (data blocks, system block, program blocks with their
// locals, networks and constants) that replaces the current one. An uploaded project must
// compile without a crash and save and read back as it was.
// Input: a choice byte (bit 0 the FX-mode fixture type, bit 1 symbolic addressing), then one
// piece for each page the upload asks for, in the order it asks: a two-byte length (low byte
// first; 0 for a page the plug-in does not have) and the page's bytes.
#include <string_view>

#include "FuzzProject.h"
#include "FuzzPrompts.h"
#include "comm/DriverTransfer.h"
#include "model/OperationReport.h"
#include "project/ProgramImage.h"

namespace {

varn_fuzz::InputCursor* pages = nullptr;

// The driver plug-in's page entries: the next piece of the input, whatever page is asked for.
void NextPage(int, const unsigned char** data, int* size) {
  const std::string_view piece = pages->Sized(true);
  *data = piece.empty() ? nullptr : reinterpret_cast<const unsigned char*>(piece.data());
  *size = int(piece.size());
}

PlcDriverBool Uploaded() { return 1; }

// The fixture types keep their test driver plug-in for everything but the upload and its pages.
void ServePagesFromInput(Tovra::PlcDriverLibrary& driver) {
  using Place = Tovra::PlcDriverLibrary::Place;
  for (Place place : {Place::PlaceGetPageData, Place::PlaceGetPageSystem, Place::PlaceGetPageProgramConst,
                      Place::PlaceGetPageProgramArgument, Place::PlaceGetPageProgramInstruction}) {
    driver.Entries.at(place) = reinterpret_cast<void*>(&NextPage);
  }
  driver.Entries.at(Place::PlaceExcuteUserUpload) = reinterpret_cast<void*>(&Uploaded);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  varn_fuzz::InstallFixturePlcTypes();
  for (Tovra::PlcType& type : Tovra::GetEnvironment().PlcTypes) ServePagesFromInput(type.PlcDriverLibrary);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varn_fuzz::InputCursor input(data, size);
  const uint8_t choice = input.Byte();
  Tovra::GetEnvironment().PlcConfig.SymbolicAddr = (choice & 2) ? 1 : 0;
  varn_fuzz::OnlyNewProject((choice & 1) ? u"FIX-FX" : u"FIX-STD");
  pages = &input;
  varn_fuzz::YesPrompts prompts;
  if (Tovra::UploadThroughPlugin(prompts)) {
    Tovra::ProgramImage image;
    Tovra::OperationReport report(0, 0, 100);
    Tovra::CompileProjectImage(report, image);
    report.End();
    varn_fuzz::CheckProjectSavesAndReadsBack();
  }
  pages = nullptr;
  Tovra::GetEnvironment().ProjectList.clear();
  return 0;
}
