/*
 * Finds which operand of a ladder cell element the in-place operand editor opens on, either by
 * hit-testing a point or by stepping to the next operand among the selected elements. Each element
 * has three pin lists (id, input, output); Pins and kListRects index them the same way, and
 * OpenEdit fills the edit buffer for one list and index. The edit buffer keeps the open operand's
 * element cell and its one set index, which CurrentPosition reads back so NextOperandEdit can
 * continue from it.
 */
#include "editor/OperandTargets.h"

#include "editor/LadElementText.h"
#include "editor/LadGeometry.h"
#include "env/AccessKey.h"
#include "env/LadMetrics.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

using RectOf = Rect (*)(const LadElement&, size_t, Point);
// The order must match Pins and CurrentPosition: 0 id, 1 input, 2 output.
constexpr RectOf kListRects[] = {IdOperandRect, InputOperandRect, OutputOperandRect};

const std::vector<PinText>& Pins(const LadElement& element, size_t list) {
  return list == 0 ? element.operandsId : list == 1 ? element.operandsIn : element.operandsOut;
}

Point CellOrigin(const LadElement& element) {
  // Body coordinates of the element's cell: column 2, row 1 gives (2 * CellWidth, CellHeight).
  const LadMetrics& m = GetLadMetrics();
  return {element.column * m.CellWidth, element.row * m.CellHeight};
}

// Half-open: a point on the right or bottom edge is outside.
bool Contains(const Rect& r, Point p) { return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom; }

// Opens the edit on operand `index` of list `list` of the element.
void OpenEdit(EditorState& state, const LadElement& element, size_t list, size_t index, Point caret,
              const Project& project) {
  OperandEditBuffer& edit = state.operandEdit;
  edit.active = 1;
  edit.column = element.column;
  edit.row = element.row;
  // Only the opened list's index is set and the other two stay -1; CurrentPosition relies on this
  // to find the list.
  edit.idIndex = edit.inIndex = edit.outIndex = -1;
  (list == 0 ? edit.idIndex : list == 1 ? edit.inIndex : edit.outIndex) = int32_t(index);
  edit.rect = kListRects[list](element, index, CellOrigin(element));
  edit.caret = caret;
  edit.text = Pins(element, list)[index].text;
  edit.description.clear();
  // The help text is filled only when a definition is found and the index lies within its operand
  // list; otherwise it stays empty.
  if (const FunLadUnit* unit = FindElementDefinition(element, project)) {
    const std::vector<FunOperand>& definitions =
        list == 0 ? unit->OperandId : list == 1 ? unit->OperandIn : unit->OperandOut;
    if (index < definitions.size())
      GetAccessKeyRangeText(definitions[index].Const, definitions[index].Capacity, project.managerVar, u"\r\n",
                            edit.description);
  }
}

// The list and index the edit fields name, as a position that orders the operands of one
// element: id operands, then input, then output, each by index.
bool CurrentPosition(const OperandEditBuffer& edit, size_t& list, int32_t& index) {
  // The first index that is not -1 wins, in id, input, output order; when all are -1 there is no
  // current operand.
  const int32_t indexes[] = {edit.idIndex, edit.inIndex, edit.outIndex};
  for (size_t k = 0; k < 3; ++k)
    if (indexes[k] != -1) {
      list = k;
      index = indexes[k];
      return true;
    }
  return false;
}

}  // namespace

void OperandEditAt(EditorState& state, const LadDiagram& diagram, Point point, const Project& project) {
  // The edit is turned off first, so a miss leaves it off. Elements that are not cells are
  // skipped, and the first hit in element order wins.
  state.operandEdit.active = 0;
  for (const LadElement& element : diagram.elements) {
    if (!element.isCell) continue;
    const Point origin = CellOrigin(element);
    for (size_t list = 0; list < 3; ++list)
      for (size_t i = 0; i < Pins(element, list).size(); ++i)
        if (Contains(kListRects[list](element, i, origin), point)) {
          OpenEdit(state, element, list, i, point, project);
          return;
        }
  }
}

void NextOperandEdit(EditorState& state, const LadDiagram& diagram, const Project& project) {
  OperandEditBuffer& edit = state.operandEdit;
  edit.active = 0;
  size_t currentList = 0;
  int32_t currentIndex = -1;
  const bool hasCurrent = CurrentPosition(edit, currentList, currentIndex);
  const std::vector<LadCellRef>& cells = state.selectedCells;
  // Set to the count (no current cell) when the open operand's element is not among the selected
  // cells with body 1.
  size_t currentCell = cells.size();
  for (size_t c = 0; c < cells.size(); ++c)
    if (cells[c].column == edit.column && cells[c].row == edit.row && cells[c].body == 1) {
      currentCell = c;
      break;
    }
  // Searches from list fromList, starting just after index after, then later lists from 0. For an
  // element with two inputs and one output, after input index 1 the input search starts at 2,
  // fails, and the output at index 0 opens. The caret goes to the operand's top-left corner.
  auto firstOperand = [&](const LadElement& element, size_t fromList, int32_t after) -> bool {
    for (size_t list = fromList; list < 3; ++list) {
      const int32_t start = list == fromList ? after + 1 : 0;
      if (start >= 0 && size_t(start) < Pins(element, list).size()) {
        const size_t index = size_t(start);
        OpenEdit(state, element, list, index, {0, 0}, project);
        edit.caret = {edit.rect.left, edit.rect.top};
        return true;
      }
    }
    return false;
  };
  // The first pass covers the rest of the current cell, then the cells after it; when there is no
  // current operand, the current cell is skipped here.
  for (size_t c = 0; c < cells.size(); ++c) {
    const LadElement* element = FindLadElement(diagram, cells[c].column, cells[c].row, cells[c].body);
    if (!element) continue;
    if (c == currentCell && hasCurrent) {
      if (firstOperand(*element, currentList, currentIndex)) return;
    } else if (currentCell < cells.size() && c > currentCell) {
      if (firstOperand(*element, 0, -1)) return;
    }
  }
  // Wraps around to the first operand of the first selected element that has one, which can reopen
  // the same operand when it is the only one.
  for (const LadCellRef& cell : cells) {
    const LadElement* element = FindLadElement(diagram, cell.column, cell.row, cell.body);
    if (element && firstOperand(*element, 0, -1)) return;
  }
}

} }  // namespace Tovra::VarnSoft
