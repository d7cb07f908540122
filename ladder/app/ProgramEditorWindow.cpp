#include "app/ProgramEditorWindow.h"

#include "app/MainFrame.h"
#include <QMdiSubWindow>

#include "env/Environment.h"
#include "views/EditorInputDialog.h"
#include "views/FindReplaceDialog.h"
#include "views/GuiThread.h"
#include "views/ProgramEditorFrame.h"
#include "views/ProjectTree.h"

namespace Tovra { inline namespace VarnSoft {

void InstallProgramEditor(MainFrame& frame) {
  frame.SetChildFactory(ChildKind::ProgramEditor, [] {
    auto* editor = new CProgramEditorFrm;
    // A library instruction dragged from the project tree goes to the active view's cell cursor.
    AcceptLibraryUnitDrops(editor, [editor](int32_t unit) { editor->InsertLibraryElement(unit); });
    return editor;
  });

  // The instruction input dialog lives with the frame; its lines go to the active editor view.
  MainFrame* owner = &frame;
  auto editor = [owner]() -> CProgramEditorFrm* {
    QMdiSubWindow* child = owner->ChildFrame(ChildKind::ProgramEditor);
    return child ? qobject_cast<CProgramEditorFrm*>(child->widget()) : nullptr;
  };
  auto* input = new CEditorInputDlg(owner);
  frame.SetInputDialog(input, input->Edit(), [input](std::u16string_view text) { input->OpenInputWithText(text); });
  input->SetLineTaker([editor](std::u16string_view line) {
    if (GetEnvironment().OnlineState.load() != 0) return false;
    CProgramEditorFrm* frm = editor();
    bool placed = false;
    RunGuarded([&] { placed = frm && frm->InsertTypedElement(line); });
    return placed;
  });
  input->SetBlockSource([editor] {
    CProgramEditorFrm* frm = editor();
    return frm ? int32_t(frm->GetActivePouId()) : -1;
  });
  // A search starts in the block of the active editor view.
  if (auto* find = qobject_cast<CFindAndReplaceDlg*>(frame.FindDialog())) {
    find->SetActiveBlock([editor]() -> std::optional<uint32_t> {
      CProgramEditorFrm* frm = editor();
      const int64_t pou = frm ? frm->GetActivePouId() : -1;
      if (pou < 0) return std::nullopt;
      return uint32_t(pou);
    });
  }
}

} }  // namespace Tovra::VarnSoft
