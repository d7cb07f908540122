/*
 * Serializes the editor's copied networks or cells into one clipboard record and reads such a
 * record back. When the writer throws ExceptionParseStreamError, the copied items are first
 * rechecked against the current project with the block number, the first selected network and, for
 * cells, the cursor, so the check can name the place; if the check returns, the writer's error
 * goes on unchanged. The remaining helpers serve the instruction list: filtering LAD units by
 * look, telling the subroutine units at the end of a library's list, and finding a unit's block.
 */
#include "views/EditorClipboard.h"

#include <algorithm>

#include "env/Helpers.h"
#include "model/Project.h"
#include "model/TextBounds.h"
#include "project/RecordStream.h"

namespace Tovra { inline namespace VarnSoft {

bool PutNetworksOnClipboard(const std::vector<Network>& networks, const Pou& pou, bool cut) {
  StreamBytes payload;
  try {
    payload = MakeNetworksPayload(networks);
  } catch (const ExceptionParseStreamError&) {
    // A text the writer could not write is named where it lies in the block.
    CheckCopiedNetworks(networks, uint32_t(pou.state.blockNumber), size_t(std::max(pou.state.selectionFirst, 0)),
                        CurrentProject(), cut);
    // Reached only when the check did not throw, so the caller then sees the writer's own error.
    throw;
  }
  // The payload is complete before the clipboard is touched, so a failed write leaves the
  // clipboard as it was.
  return SetClipboardBytes(payload);
}

bool PutCellsOnClipboard(const std::vector<LadElement>& cells, const Pou& pou, bool cut) {
  StreamBytes payload;
  try {
    payload = MakeCellsPayload(cells);
  } catch (const ExceptionParseStreamError&) {
    const EditorState& state = pou.state;
    // A negative selectionFirst is passed as 0.
    CheckCopiedCells(cells, uint32_t(state.blockNumber), size_t(std::max(state.selectionFirst, 0)), state.cursorColumn,
                     state.cursorRow, CurrentProject(), cut);
    throw;
  }
  return SetClipboardBytes(payload);
}

ClipboardPayload ReadEditorClipboard() {
  std::vector<uint8_t> bytes;
  // A failed read and an empty one both give a default payload without calling the loaders.
  if (!GetClipboardBytes(bytes) || bytes.empty()) return {};
  // The stream loaders refuse forms, kinds, cell flags and places that no network holds.
  return ReadClipboardPayload(bytes);
}

void CheckCellsFitAt(const std::vector<LadElement>& cells, int32_t column, int32_t row) {
  for (const LadElement& cell : cells) {
    // Widened to 64 bits so cursor plus offset cannot overflow before the test; a cell at relative
    // column 2 pasted at column LadMaxCoordinate lands at LadMaxCoordinate + 2 and is refused.
    const int64_t x = int64_t(cell.column) + column;
    const int64_t y = int64_t(cell.row) + row;
    if (x > LadMaxCoordinate || y > LadMaxCoordinate) throw ExceptionParseStreamError();
  }
}

void FilterLadUnitsByLook(std::vector<const FunLadUnit*>& out, const std::vector<FunLadUnit>& units, int32_t look) {
  out.clear();
  // The pointers point into units and stay valid only while that vector is not resized.
  for (const FunLadUnit& unit : units)
    if (unit.Look == look) out.push_back(&unit);
}

bool IsUserLadUnit(const FunLadUnit& unit, const ManagerFun& library) {
  const std::vector<FunLadUnit>& units = library.LadUnits;
  // The address test refuses a unit stored outside this library's vector, even one equal in
  // content.
  if (units.empty() || &unit < units.data() || &unit >= units.data() + units.size()) return false;
  const int64_t index = &unit - units.data();
  // The last SbrCount units count: with 10 units and SbrCount 3, indexes 7 to 9 qualify.
  return index >= int64_t(units.size()) - library.SbrCount;
}

int32_t FindPouOfLadUnit(const ProgramBlocks& blocks, const FunLadUnit& unit) {
  // The main table is searched first, so when both tables report found, the main table's number is
  // returned.
  for (const PouTable* table : {&blocks.mainTable, &blocks.subroutineTable}) {
    bool found = false;
    const uint32_t number = table->FindEntryIdByAddress(unit.Name, true, &found);
    if (found) return int32_t(number);
  }
  return -1;
}

} }  // namespace Tovra::VarnSoft
