// What the program editor puts on the clipboard and reads back from it: whole networks or the
// cells of one network as one record of the project stream in the program's private format, so
// that they travel between blocks, projects and running copies of the program; and the lists of
// ladder units the editor's instruction list offers.
#pragma once

#include <cstdint>
#include <vector>

#include "env/ManagerFun.h"
#include "model/Network.h"
#include "model/Pou.h"
#include "project/ProjectStream.h"

namespace Tovra { inline namespace VarnSoft {

// Puts the networks, or the cells (their columns and rows relative to the cell cursor), copied or
// cut (`cut`) from the block's selected networks or its cell cursor's network, on the clipboard in
// the private format; false when the clipboard did not take them. A text that cannot be written
// is ExceptionTextNotWritable naming where it lies in the block.
bool PutNetworksOnClipboard(const std::vector<Network>& networks, const Pou& pou, bool cut);
bool PutCellsOnClipboard(const std::vector<LadElement>& cells, const Pou& pou, bool cut);

// The editor's record on the clipboard. Kind None when the clipboard holds nothing in the private
// format, or something that is not exactly one of the two records; ExceptionParseStreamError when
// the record is malformed or holds what the model never holds.
ClipboardPayload ReadEditorClipboard();

// Cells pasted at the cursor (column, row) must land where a project file can keep them;
// ExceptionParseStreamError for a cell that would not.
void CheckCellsFitAt(const std::vector<LadElement>& cells, int32_t column, int32_t row);

// Every LAD unit of the look, in library order (the output is emptied first).
void FilterLadUnitsByLook(std::vector<const FunLadUnit*>& out, const std::vector<FunLadUnit>& units, int32_t look);
// Whether the unit is one of the subroutine calls the library adds at the end of its LAD units.
bool IsUserLadUnit(const FunLadUnit& unit, const ManagerFun& library);
// The number of the current block whose address is the unit's name (MAIN and interrupts first,
// then the subroutines); -1 when no block has it.
int32_t FindPouOfLadUnit(const ProgramBlocks& blocks, const FunLadUnit& unit);

} }  // namespace Tovra::VarnSoft
