// The replacement of one operand at a program location inside one network, for find and replace:
// the operand must equal the searched text as a whole (letters a to z compared upper-cased) and
// becomes the replacement exactly as given.
#pragma once

#include <string_view>
#include <vector>

#include "model/CrossReferenceTable.h"
#include "model/EditorState.h"
#include "model/Network.h"

namespace Tovra { inline namespace VarnSoft {

// Whether an operand is the text searched for: as a whole, letters a to z compared upper-cased.
bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b);

// The operand {2, block, network, line, operand} of the lines; null when they have none there.
const std::u16string* StlOperandAt(const std::vector<StlLine>& lines, const ProgramLocation& location);
// The element in the cell {3, block, network, column, row, ...} of the diagram, and its operand pin
// that the location names; null when there is none.
const LadElement* LadElementAt(const LadDiagram& diagram, const ProgramLocation& location);
const PinText* LadPinAt(const LadElement& element, const ProgramLocation& location);

// Operand {2, block, network, line, operand} of the lines.
bool ReplaceStlOperand(std::u16string_view replacement, const ProgramLocation& location, std::vector<StlLine>& lines,
                       std::u16string_view text);
// Operand pin {3, block, network, column, row, id, in, out} of the diagram's element.
bool ReplaceLadOperand(std::u16string_view replacement, LadDiagram& diagram, const ProgramLocation& location,
                       std::u16string_view text);
// By the network's form and the view: an STL network in the STL view or a ladder network in the
// LAD view; false for the mixed ones, ExceptionLogicError for any other form or view.
bool NetworkReplaceOperand(Network& network, const EditorState& state, const ProgramLocation& location,
                           std::u16string_view text, std::u16string_view replacement);

} }  // namespace Tovra::VarnSoft
