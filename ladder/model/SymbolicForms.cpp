/*
 * Turns the STL lines or LAD diagram of one block between absolute and symbolic texts, in place.
 * TranslateStl and TranslateLad apply a PouTable member of the current project's subroutine table
 * to each mnemonic or element name. They then apply AddressToSymbol or SymbolToAddress to each
 * operand, with that block's local variables in scope. Results are ignored, so a text with no
 * match stays as it was.
 */
#include "model/SymbolicForms.h"

#include "model/Pou.h"
#include "model/Project.h"
#include "model/SymbolResolve.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

using OperandTranslation = bool (*)(std::u16string&, const SymbolTables&, uint32_t);

void TranslateStl(std::vector<StlLine>& lines, uint32_t block, bool (PouTable::*call)(std::u16string&) const,
                  OperandTranslation operand) {
  const Project& project = CurrentProject();
  const PouTable& subroutines = project.programBlocks.subroutineTable;
  for (StlLine& line : lines) {
    (subroutines.*call)(line.mnemonic);
    for (std::u16string& text : line.operands) operand(text, project.symbolTables, block);
  }
}

void TranslateLad(LadDiagram& diagram, uint32_t block, bool (PouTable::*call)(std::u16string&) const,
                  OperandTranslation operand) {
  const Project& project = CurrentProject();
  const PouTable& subroutines = project.programBlocks.subroutineTable;
  for (LadElement& element : diagram.elements) {
    // Only cell elements other than lines are translated; every other element is skipped.
    if (!element.isCell || element.kind == LadKindLine) continue;
    (subroutines.*call)(element.name);
    // Identifier, input and output pins are all translated the same way.
    for (auto* list : {&element.operandsId, &element.operandsIn, &element.operandsOut})
      for (PinText& pin : *list) operand(pin.text, project.symbolTables, block);
  }
}

}  // namespace

void ToSymbolicStlNetwork(std::vector<StlLine>& lines, uint32_t block) {
  TranslateStl(lines, block, &PouTable::EntryAddressToName, &AddressToSymbol);
}

void ToAbsoluteStlNetwork(std::vector<StlLine>& lines, uint32_t block) {
  TranslateStl(lines, block, &PouTable::EntryNameToAddress, &SymbolToAddress);
}

void ToSymbolicLadNetwork(LadDiagram& diagram, uint32_t block) {
  TranslateLad(diagram, block, &PouTable::DefaultEntryNameToName, &AddressToSymbol);
}

void ToAbsoluteLadNetwork(LadDiagram& diagram, uint32_t block) {
  TranslateLad(diagram, block, &PouTable::EntryNameToDefaultName, &SymbolToAddress);
}

std::u16string FunctionDisplayName(uint32_t block, const ProgramBlocks& blocks) {
  std::u16string name;
  // The main table is searched first. If neither table knows the block, the name stays empty.
  if (!FindEntryDisplayName(blocks.mainTable, block, name)) FindEntryDisplayName(blocks.subroutineTable, block, name);
  return name;
}

} }  // namespace Tovra::VarnSoft
