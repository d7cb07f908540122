// The operand that the in-place operand editor opens on: the one under a point of a ladder body,
// or the next one among the selected elements. Both fill the operand-edit fields of the editor
// state (element, list index, rectangle, caret, text and the help text of the operand's slot).
#pragma once

#include "model/EditorState.h"
#include "model/Network.h"
#include "model/Project.h"

namespace Tovra { inline namespace VarnSoft {

// The first operand rectangle of the diagram's cell elements (id, input, output operands, in
// element order) that contains the point, in body coordinates; the edit stays off on a miss.
void OperandEditAt(EditorState& state, const LadDiagram& diagram, Point point, const Project& project = CurrentProject());
// The operand after the one the edit fields name, among the selected elements in selection
// order, round to the first; off when no selected element has an operand.
void NextOperandEdit(EditorState& state, const LadDiagram& diagram, const Project& project = CurrentProject());

} }  // namespace Tovra::VarnSoft
