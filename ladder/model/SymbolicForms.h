// The two forms of a network's operands and subroutine calls: absolute (addresses; a call by its
// address in STL, by its default name in LAD) and symbolic (symbol names, "#" locals, a call by
// its current name). The converter and the compiler work on the absolute form; the editor shows
// the form the block's symbolic flag asks for. Display names of blocks and tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/DisplayText.h"
#include "model/Network.h"
#include "model/TableSet.h"

namespace Tovra { inline namespace VarnSoft {

class ProgramBlocks;

// In place, with the current project's symbol tables and subroutine table; `block` selects the
// local variables. A text without a counterpart stays as it is.
void ToSymbolicStlNetwork(std::vector<StlLine>& lines, uint32_t block);
void ToAbsoluteStlNetwork(std::vector<StlLine>& lines, uint32_t block);
// Only cell elements other than wires are touched.
void ToSymbolicLadNetwork(LadDiagram& diagram, uint32_t block);
void ToAbsoluteLadNetwork(LadDiagram& diagram, uint32_t block);

// The display name of the current entry with the number; false and an empty text when none.
template <class Entry>
bool FindEntryDisplayName(const TableSet<Entry>& set, uint32_t number, std::u16string& name) {
  const Entry* entry = TableSet<Entry>::FindEntryById(set.current, number);
  name = entry ? ComposeDisplayName(entry->header.symbol, entry->header.address) : std::u16string();
  return entry != nullptr;
}

template <class Entry>
std::u16string BlockDisplayName(const TableSet<Entry>& set, uint32_t number) {
  std::u16string name;
  FindEntryDisplayName(set, number, name);
  return name;
}

// The block's display name, MAIN/interrupt table first, then the subroutines; empty when the
// number is in neither.
std::u16string FunctionDisplayName(uint32_t block, const ProgramBlocks& blocks);

} }  // namespace Tovra::VarnSoft
