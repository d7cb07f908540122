/*
 * Checks and edits the layout of a ladder diagram's elements on its cell grid. Each element claims
 * grid points, and each point carries up to three claims (body, upper half, lower half); a layout
 * is valid only when no point has a negative column or row and no claim is made twice, which
 * ClaimGrid checks. Placing and pasting either fit directly or first drop the existing elements in
 * their way. Copy, cut, move, erase and row and column edits follow the editor state's cursor and
 * selection. Every edit that changes the elements calls UpdateNetworkExtent.
 */
#include "editor/LadCellEdit.h"

#include <algorithm>
#include <unordered_map>

#include "editor/LadElementText.h"
#include "editor/LadGeometry.h"
#include "env/Exceptions.h"
#include "env/LadMetrics.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

enum : uint8_t { ClaimBody = 1, ClaimUpper = 2, ClaimLower = 4 };

// One bit per claim kind, so two points on the same grid position collide only when they share a
// claim.
uint8_t ClaimMask(const LadCellRef& point) {
  return uint8_t((point.body ? ClaimBody : 0) | (point.upper ? ClaimUpper : 0) | (point.lower ? ClaimLower : 0));
}

// The grid points an element claims, at its place shifted by the offsets.
void ElementPoints(const LadElement& element, int32_t columnOffset, int32_t rowOffset, std::vector<LadCellRef>& out) {
  const int32_t column = element.column + columnOffset, row = element.row + rowOffset;
  // A vertical link claims two points, one on its own row and one on the row below, each with a
  // different single claim; any other non-cell kind is a logic error.
  if (!element.isCell) {
    if (element.kind != LadKindLine) throw ExceptionLogicError();
    out.push_back({column, row, 0, 0, 1});
    out.push_back({column, row + 1, 0, 1, 0});
    return;
  }
  // ElementOccupancy appends offsets relative to the element, so only the points it just added are
  // moved to the element's place.
  const size_t first = out.size();
  ElementOccupancy(element, out);
  for (size_t i = first; i < out.size(); ++i) {
    out[i].column += column;
    out[i].row += row;
  }
}

std::vector<LadCellRef> Points(const std::vector<LadElement>& elements, int32_t columnOffset, int32_t rowOffset) {
  std::vector<LadCellRef> points;
  for (const LadElement& element : elements) ElementPoints(element, columnOffset, rowOffset, points);
  return points;
}

bool AnyNegative(const std::vector<LadCellRef>& points) {
  return std::any_of(points.begin(), points.end(), [](const LadCellRef& p) { return p.column < 0 || p.row < 0; });
}

// The claims entered so far, by grid point. A map rather than a dense grid, so that an element
// far out (as a damaged file may hold) costs no memory of its distance.
class ClaimGrid {
 public:
  // Whether any of the point's claims is already taken.
  bool Meets(const LadCellRef& point) const {
    auto it = claims_.find(Key(point));
    // Another claim already at the same position does not block this point; only a shared claim
    // bit does.
    return it != claims_.end() && (it->second & ClaimMask(point)) != 0;
  }
  void Enter(const LadCellRef& point) { claims_[Key(point)] |= ClaimMask(point); }
  // Enters the point's claims; false when one was taken.
  bool Place(const LadCellRef& point) {
    if (Meets(point)) return false;
    Enter(point);
    return true;
  }

 private:
  // Column in the high 32 bits and row in the low ones; the callers reject negative points before
  // any key is made.
  static uint64_t Key(const LadCellRef& point) { return (uint64_t(uint32_t(point.column)) << 32) | uint32_t(point.row); }
  std::unordered_map<uint64_t, uint8_t> claims_;
};

bool RemoveFirst(LadDiagram& diagram, const LadCellRef& cell) {
  auto it = std::find_if(diagram.elements.begin(), diagram.elements.end(), [&](const LadElement& e) {
    // Matches on the anchor position only, and body cells and links at the same position are told
    // apart by isCell.
    return e.column == cell.column && e.row == cell.row && e.isCell == cell.body;
  });
  if (it == diagram.elements.end()) return false;
  diagram.elements.erase(it);
  return true;
}

// Appends the element unless it overlaps what it cannot replace.
bool PlaceElement(LadDiagram& diagram, LadElement element, const EditorState& state) {
  element.column = state.cursorColumn;
  element.row = state.cursorRow;
  bool changed = false;
  // When the element collides, MakeRoom drops the existing elements in its way; the element is
  // refused only when it cannot be placed even then.
  if (!CanPlaceLadElement(diagram.elements, element) && !MakeRoomForLadElement(diagram.elements, element, changed))
    return false;
  diagram.elements.push_back(std::move(element));
  UpdateNetworkExtent(diagram);
  return true;
}

// Whole cells of a dragged distance, halves away from zero.
int32_t CellShift(int32_t distance, int32_t cell) {
  // Rounds half a cell and more to a whole cell. Example: cell 20 gives 30 → 2, 9 → 0 and −30 →
  // −2.
  return distance > 0 ? (distance + cell / 2) / cell : (distance - cell / 2) / cell;
}

// Applies the change to each element; the diagram takes the result only when it is a valid
// layout.
template <class Change>
bool ChangeLayout(LadDiagram& diagram, Change change) {
  std::vector<LadElement> elements;
  elements.reserve(diagram.elements.size());
  for (const LadElement& element : diagram.elements) {
    LadElement copy = element;
    // The change returns false to leave an element out of the new layout.
    if (change(copy)) elements.push_back(std::move(copy));
  }
  // An invalid result is thrown away whole, and the diagram keeps its old elements.
  if (!IsLadLayoutValid(elements)) return false;
  diagram.elements = std::move(elements);
  UpdateNetworkExtent(diagram);
  return true;
}

// The selected cells' elements, each once, in selection order.
std::vector<size_t> SelectedElementIndexes(const LadDiagram& diagram, const EditorState& state) {
  std::vector<size_t> found;
  for (const LadCellRef& cell : state.selectedCells) {
    const LadElement* element = FindLadElement(diagram, cell.column, cell.row, cell.body);
    if (!element) continue;
    const size_t index = size_t(element - diagram.elements.data());
    // An element reached by several selected cells is listed once, so it is copied or moved only
    // once.
    if (std::find(found.begin(), found.end(), index) == found.end()) found.push_back(index);
  }
  return found;
}

}  // namespace

bool CheckLadLayout(const std::vector<LadElement>& added, const std::vector<LadElement>& existing,
                    int32_t columnOffset, int32_t rowOffset) {
  // The existing elements take their claims first, so a conflict is found whether it lies between
  // old and new elements or among the new ones.
  std::vector<LadCellRef> points = Points(existing, 0, 0);
  const std::vector<LadCellRef> more = Points(added, columnOffset, rowOffset);
  points.insert(points.end(), more.begin(), more.end());
  if (AnyNegative(points)) return false;
  ClaimGrid grid;
  for (const LadCellRef& point : points)
    if (!grid.Place(point)) return false;
  return true;
}

bool IsLadLayoutValid(const std::vector<LadElement>& elements) { return CheckLadLayout({}, elements, 0, 0); }

bool CanPlaceLadElement(const std::vector<LadElement>& elements, const LadElement& element) {
  return CheckLadLayout({element}, elements, 0, 0);
}

bool MakeRoomForLadCells(const std::vector<LadElement>& added, bool& changed, std::vector<LadElement>& existing,
                         int32_t columnOffset, int32_t rowOffset) {
  changed = false;
  const std::vector<LadCellRef> newPoints = Points(added, columnOffset, rowOffset);
  // Negative points, or new elements that overlap each other, cannot be placed at all; then
  // existing is left untouched.
  if (AnyNegative(newPoints) || AnyNegative(Points(existing, 0, 0))) return false;
  ClaimGrid grid;
  for (const LadCellRef& point : newPoints)
    if (!grid.Place(point)) return false;
  // The new elements' claims are entered first, so every existing element that meets them is
  // marked for dropping.
  std::vector<bool> dropped(existing.size(), false);
  std::vector<LadCellRef> points;
  for (size_t i = 0; i < existing.size(); ++i) {
    points.clear();
    ElementPoints(existing[i], 0, 0, points);
    // Claims of the points before a conflict stay entered; the remaining elements were a valid
    // layout among themselves, so they cannot meet them.
    dropped[i] = std::any_of(points.begin(), points.end(), [&](const LadCellRef& p) { return !grid.Place(p); });
    changed = changed || dropped[i];
  }
  // Nothing met the new claims, so existing stays as it is and the caller may place the elements
  // directly.
  if (!changed) return true;
  std::vector<LadElement> kept;
  kept.reserve(existing.size());
  for (size_t i = 0; i < existing.size(); ++i)
    if (!dropped[i]) kept.push_back(std::move(existing[i]));
  existing = std::move(kept);
  return true;
}

bool MakeRoomForLadElement(std::vector<LadElement>& elements, const LadElement& element, bool& changed) {
  return MakeRoomForLadCells({element}, changed, elements, 0, 0);
}

bool CopyLadCells(const LadDiagram& diagram, const EditorState& state, LadCellList& out) {
  // An empty selection leaves out as it was; otherwise out is replaced.
  if (state.selectedCells.empty()) return false;
  out.clear();
  for (size_t index : SelectedElementIndexes(diagram, state)) {
    LadElement copy = diagram.elements[index];
    // Positions are stored relative to the cursor. Example: an element at column 5 with the cursor
    // at column 3 is kept as column 2, and pasting with the cursor at 7 puts it at 9.
    copy.column -= state.cursorColumn;
    copy.row -= state.cursorRow;
    out.push_back(std::move(copy));
  }
  // Always false: copying never changes the diagram.
  return false;
}

bool CutLadCells(LadDiagram& diagram, EditorState& state, LadCellList& out) {
  if (state.selectedCells.empty()) return false;
  CopyLadCells(diagram, state, out);
  bool removed = false;
  // Removes one element per selected cell, so a selected cell with no element removes nothing.
  for (const LadCellRef& cell : state.selectedCells) removed = RemoveFirst(diagram, cell) || removed;
  // The selection is cleared even when nothing was removed.
  state.selectedCells.clear();
  if (!removed) return false;
  UpdateNetworkExtent(diagram);
  return true;
}

bool PasteLadCells(LadDiagram& diagram, const EditorState& state, const LadCellList& cells) {
  const int32_t column = state.cursorColumn, row = state.cursorRow;
  bool changed = false;
  // Tries a direct fit first; only on failure does MakeRoom drop the existing elements in the way.
  if (CheckLadLayout(cells, diagram.elements, column, row) ||
      MakeRoomForLadCells(cells, changed, diagram.elements, column, row)) {
    for (LadElement element : cells) {
      element.column += column;
      element.row += row;
      diagram.elements.push_back(std::move(element));
    }
    if (!cells.empty()) {
      UpdateNetworkExtent(diagram);
      return true;
    }
  }
  // Reached when nothing was pasted; elements dropped while making room still count as a change.
  if (changed) UpdateNetworkExtent(diagram);
  return changed;
}

bool MoveLadCells(LadDiagram& diagram, EditorState& state) {
  const LadMetrics& m = GetLadMetrics();
  const int32_t columns = CellShift(state.dragPoint.x - state.pressPoint.x, m.CellWidth);
  const int32_t rows = CellShift(state.dragPoint.y - state.pressPoint.y, m.CellHeight);
  if (columns == 0 && rows == 0) return false;
  const std::vector<size_t> found = SelectedElementIndexes(diagram, state);
  if (found.empty()) return false;
  // Moves a copy of all elements, so an invalid result leaves the diagram as it was.
  std::vector<LadElement> moved = diagram.elements;
  for (size_t index : found) {
    moved[index].column += columns;
    moved[index].row += rows;
  }
  if (!IsLadLayoutValid(moved)) return false;
  diagram.elements = std::move(moved);
  // The selection moves with the elements, so it stays on them after the move.
  for (LadCellRef& cell : state.selectedCells) {
    cell.column += columns;
    cell.row += rows;
  }
  UpdateNetworkExtent(diagram);
  return true;
}

bool EraseLadCells(LadDiagram& diagram, EditorState& state) {
  if (state.selectedCells.empty()) return false;
  bool removed = false;
  // Empties the selection from its back, one removal per selected cell.
  while (!state.selectedCells.empty()) {
    const LadCellRef cell = state.selectedCells.back();
    state.selectedCells.pop_back();
    removed = RemoveFirst(diagram, cell) || removed;
  }
  if (removed) UpdateNetworkExtent(diagram);
  return removed;
}

bool AddVerticalLink(LadDiagram& diagram, const EditorState& state) {
  LadElement link;
  link.isCell = 0;
  link.kind = LadKindLine;
  return PlaceElement(diagram, std::move(link), state);
}

bool AddHorizontalLine(LadDiagram& diagram, const EditorState& state) {
  LadElement line;
  line.isCell = 1;
  line.kind = LadKindLine;
  return PlaceElement(diagram, std::move(line), state);
}

bool AddElementById(LadDiagram& diagram, const EditorState& state, int32_t libraryIndex, const Project& project) {
  LadElement element;
  if (!BuildElementFromLibrary(libraryIndex, element, state, project)) return false;
  return PlaceElement(diagram, std::move(element), state);
}

bool AddElementFromText(LadDiagram& diagram, const EditorState& state, std::u16string_view text,
                        const Project& project) {
  LadElement element;
  if (!ParseElementText(text, element, state, project)) return false;
  return PlaceElement(diagram, std::move(element), state);
}

bool DeleteLadRow(LadDiagram& diagram, const EditorState& state) {
  const int32_t r = state.cursorRow;
  // Elements on row r are dropped and those below move up one. Example: r = 3 moves an element on
  // row 5 to row 4.
  return ChangeLayout(diagram, [r](LadElement& e) {
    if (e.row == r) return false;
    if (e.row > r) --e.row;
    return true;
  });
}

bool InsertLadRow(LadDiagram& diagram, const EditorState& state) {
  const int32_t r = state.cursorRow;
  // Every element on row r or below moves down one, opening an empty row at r.
  return ChangeLayout(diagram, [r](LadElement& e) {
    if (e.row >= r) ++e.row;
    return true;
  });
}

bool DeleteLadColumn(LadDiagram& diagram, const EditorState& state) {
  const int32_t c = state.cursorColumn;
  // Elements in column c are dropped and those to its right move left one.
  return ChangeLayout(diagram, [c](LadElement& e) {
    if (e.column == c) return false;
    if (e.column > c) --e.column;
    return true;
  });
}

bool InsertLadColumn(LadDiagram& diagram, const EditorState& state) {
  const int32_t c = state.cursorColumn;
  // Every element in column c or to its right moves right one, opening an empty column at c.
  return ChangeLayout(diagram, [c](LadElement& e) {
    if (e.column >= c) ++e.column;
    return true;
  });
}

} }  // namespace Tovra::VarnSoft
