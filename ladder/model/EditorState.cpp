#include "model/EditorState.h"

namespace Tovra { inline namespace VarnSoft {

void EditorState::ClearSelection() {
  selectionFirst = -1;
  selectionEnd = -1;
  cursorColumn = -1;
  cursorRow = -1;
  selectedCells.clear();
}

bool EditorState::IsCursorInDrawnNetwork() const {
  return selectionFirst != -1 && selectionFirst == selectionEnd && cursorColumn != -1 && cursorRow != -1 &&
         selectionFirst == workNetwork;
}

bool EditorState::IsPinHoverActive() const {
  return selectionFirst != -1 && selectionFirst == selectionEnd && cursorColumn != -1 && cursorRow != -1 &&
         pinHighlight.active != 0;
}

bool EditorState::HasNetworkRange(int32_t networkCount) const {
  return selectionFirst >= 0 && selectionFirst < selectionEnd && selectionFirst < networkCount &&
         selectionEnd <= networkCount;
}

bool EditorState::HasNetworkCaret(int32_t networkCount) const {
  return selectionFirst >= 0 && selectionFirst == selectionEnd && selectionFirst < networkCount &&
         !(cursorColumn != -1 && cursorRow != -1);
}

bool EditorState::HasCellCursor(int32_t networkCount) const {
  return selectionFirst >= 0 && selectionFirst == selectionEnd && selectionFirst < networkCount &&
         cursorColumn != -1 && cursorRow != -1;
}

} }  // namespace Tovra::VarnSoft
