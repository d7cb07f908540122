// Ladder elements from the instruction library: built from a line of typed text (instruction
// name, operands, optional "//" comment) or from a library index, printed back as that line,
// matched with their library entry, and given an operand edited in place. Operand texts are
// stored in the library's canonical form (NormalizeOperandText).
//
// The editor state names the block whose local symbols count and whether names are stored by
// symbol; the project (the current one by default) gives the libraries and tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "env/ManagerFun.h"
#include "model/EditorState.h"
#include "model/Network.h"
#include "model/Project.h"

namespace Tovra { inline namespace VarnSoft {

// The LAD entry name that a typed instruction name stands for: a subroutine's entry name becomes
// its address, and a name as the LAD view lists it becomes the entry's (the one with the operand
// count first; -1 when the count is not known yet).
std::u16string LadNameOfTyped(std::u16string typed, int32_t operandCount, const Project& project = CurrentProject());
// The element of the first LAD entry with the typed name (exactly, case included), preferring
// one whose operand count matches; missing operands are "???", surplus ones dropped. False, and
// `out` untouched, when the text has no name or no entry has it.
bool ParseElementText(std::u16string_view text, LadElement& out, const EditorState& state,
                      const Project& project = CurrentProject());
// The element of the LAD entry at the index, every operand "???"; false outside the list.
bool BuildElementFromLibrary(int32_t index, LadElement& out, const EditorState& state,
                             const Project& project = CurrentProject());
// The one entry with the element's kind, keyword and operand list sizes; null when none or more.
const FunLadUnit* FindElementDefinition(const LadElement& element, const Project& project = CurrentProject());
// 'NAME#n  op1, op2//comment'; false, text untouched, without exactly one entry.
bool ElementToText(const LadElement& element, const EditorState& state, std::u16string& text,
                   const Project& project = CurrentProject());
// Stores the text of the state's operand edit into its element (normalised when the element's
// entry is known). False when the element or the operand does not exist; ExceptionLogicError
// when the edit names no operand list.
bool SetElementOperand(LadDiagram& diagram, const EditorState& state, std::u16string_view text,
                       const Project& project = CurrentProject());

} }  // namespace Tovra::VarnSoft
