#include "app/ProgramEditorWindow.h"

#include "app/MainFrame.h"
#include "views/ProgramEditorFrame.h"

namespace Tovra {

void InstallProgramEditor(MainFrame& frame) {
  frame.SetChildFactory(ChildKind::ProgramEditor, [] { return new CProgramEditorFrm; });
}

}  // namespace Tovra
