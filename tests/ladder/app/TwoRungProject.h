// The project the program editor's window tests start from.
#pragma once

#include <vector>

#include "LadNotation.h"
#include "ModelFixture.h"
#include "env/Environment.h"
#include "env/Helpers.h"
#include "env/LadMetrics.h"
#include "env/Language.h"
#include "model/Pou.h"
#include "model/Project.h"

namespace varn_test {

// A new project, made the current one: every block in LAD, the main block of two rungs (NO I0.0
// to OUT V0.0, NC I0.1 to OUT V0.1). The program speaks English, no PLC is online and nothing is
// modified, at zoom 100 within the test limits, and `clipboard` is the clipboard, with the
// program's own format registered.
inline Tovra::Project& PushTwoRungProject(Tovra::ClipboardBackend& clipboard) {
  using namespace Tovra;
  SetUiLanguage(LangEnglish);
  GetEnvironment().OnlineState = 0;
  GetEnvironment().ProjectModified = false;
  SetLadMetrics(100, false);
  RestoreTestLimits();
  Project& project = PushNewProject();
  for (PouTable* table : {&project.programBlocks.mainTable, &project.programBlocks.subroutineTable})
    StampPouSettings(false, FormLad, *table);
  std::vector<Network> networks(2);
  networks[0].lad = ParseLad(project.managerFun, {"NO(I0.0) OUT(V0.0)"});
  networks[1].lad = ParseLad(project.managerFun, {"NC(I0.1) OUT(V0.1)"});
  FindPou(0, project.programBlocks).history.ReplaceNetworks(networks);
  SetClipboardBackend(&clipboard);
  RegisterPrivateClipboardFormat();
  return project;
}

}  // namespace varn_test
