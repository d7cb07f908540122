/*
 * Implements the block editor over one Pou: the selection, the cursor and the in-place edits live
 * in pou_.state, and the networks in pou_.history.networks. Document geometry is rebuilt on each
 * call by walking the networks down from the block header, so coordinates stay valid after any
 * change without a cache. Work(i) sets state.workNetwork before a network's geometry is asked for,
 * so reading methods move it as a side effect. Gestures go PressMouse, MoveMouse, ReleaseMouse;
 * each commit edits a copy of the current network, checks it and pushes it to the history through
 * Record.
 */
#include "editor/BlockEditor.h"

#include <algorithm>

#include "editor/EditorCommands.h"
#include "editor/GdiTables.h"
#include "editor/LadElementText.h"
#include "editor/LadPainter.h"
#include "editor/NetworkGeometry.h"
#include "editor/NetworkPainter.h"
#include "env/Exceptions.h"
#include "env/LadMetrics.h"
#include "model/StlText.h"
#include "model/TextBounds.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Half-open test: left and top are inside, right and bottom are not, so a point on a shared edge
// belongs to only one of two touching rectangles.
bool Inside(Point p, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return left <= p.x && p.x < right && top <= p.y && p.y < bottom;
}

Rect Normalised(Point a, Point b) {
  Rect r{a.x, a.y, b.x, b.y};
  NormalizeRect(r);
  return r;
}

// Throws ExceptionLogicError for any view form other than STL or LAD; the painter and the commits
// call it before they branch on the form.
void CheckViewForm(int32_t viewForm) {
  if (viewForm != FormStl && viewForm != FormLad) throw ExceptionLogicError();
}

// Replaces the buffer with a default-constructed one, dropping its rectangle, caret and lines
// along with its active flag.
void CloseEdit(TextEditBuffer& edit) { edit = TextEditBuffer(); }

}  // namespace

// Only references are kept, so the block, the project and the live values must outlive the editor.
BlockEditor::BlockEditor(Pou& pou, const Project& project, const LiveValues& values)
    : pou_(pou), project_(project), values_(values) {}

// The index is not range-checked here; every caller keeps it below NetworkCount.
const Network& BlockEditor::Work(int32_t index) {
  pou_.state.workNetwork = index;
  return pou_.history.networks[size_t(index)];
}

// Every other network is measured from its content and the view form alone; the current one goes
// through Work so its height includes the cursor and any open edit.
int32_t BlockEditor::Height(int32_t index) {
  // Only the current network can hold the cursor or an open edit.
  if (index != pou_.state.selectionFirst)
    return PlainNetworkHeight(pou_.history.networks[size_t(index)], pou_.state.viewForm);
  return NetworkHeight(Work(index), pou_.state);
}

// Sums the heights of the networks before index under the 17-pixel header; with heights 40 and 60,
// NetworkTop(2) is 17 + 40 + 60 = 117. An index past the end gives the document bottom.
int32_t BlockEditor::NetworkTop(int32_t index) {
  int32_t top = HeaderHeightOfBlock;
  for (int32_t i = 0; i < index && i < pou_.NetworkCount(); ++i) top += Height(i);
  return top;
}

// The range is clipped to the existing networks; an empty range gives 0 rather than the margin and
// strip widths alone.
int32_t BlockEditor::NetworksWidth(int32_t from, int32_t to) {
  int32_t widest = -1;
  for (int32_t i = std::max(from, 0); i < to && i < pou_.NetworkCount(); ++i)
    widest = std::max(widest, NetworkBodyWidth(Work(i), pou_.state));
  return widest < 0 ? 0 : widest + MarginWidth + RightStripWidth;
}

int32_t BlockEditor::NetworksHeight(int32_t from, int32_t to) {
  int32_t height = 0;
  for (int32_t i = std::max(from, 0); i < to && i < pou_.NetworkCount(); ++i) height += Height(i);
  return height;
}

// v is the visible rectangle in document coordinates; every drawing is shifted by -v.left and
// -v.top, so v's top-left lands at the painter's origin. The markers are refreshed first so they
// match the monitor's latest record.
void BlockEditor::Paint(QPainter& painter, const Rect& v) {
  RefreshDebugMarkers();
  EditorState& state = pou_.state;
  SavedPainterState saved(painter);
  painter.setRenderHint(QPainter::Antialiasing, false);
  FillRectIndex(painter, {0, 0, v.right - v.left, v.bottom - v.top}, 19);
  // The header is drawn only when the visible rectangle meets y 0..17.
  if (v.bottom > 0 && v.top <= HeaderHeightOfBlock) {
    CheckViewForm(state.viewForm);
    const Point o{-v.left, -v.top};
    const int32_t width = state.viewForm == FormStl ? StlViewWidth : LadViewWidth;
    FillRectIndex(painter, {o.x, o.y, o.x + MarginWidth, o.y + HeaderHeightOfBlock}, 19);
    FillRectIndex(painter, {o.x, o.y, o.x + MarginWidth / 2, o.y + HeaderHeightOfBlock}, MarginStrip);
    DrawDeviceLine(painter, o.x + MarginLineX, o.y, o.x + MarginLineX, o.y + HeaderHeightOfBlock, 7);
    if (state.breakNetwork == -1 && state.breakLine == 0)
      DrawBreakPointBox(painter, BreakPointPen, {o.x, o.y + 8}, BreakPointFill);
    if (state.stepNetwork == -1 && state.stepLine == 0) DrawStepArrow(painter, 7, {o.x, o.y + 8}, BreakPointFill);
    FillRectIndex(painter, {o.x + MarginWidth, o.y, o.x + MarginWidth + width + RightStripWidth,
                            o.y + HeaderHeightOfBlock}, 19);
  }
  int32_t top = HeaderHeightOfBlock;
  int32_t currentTop = -1;
  // The walk stops at the visible bottom; a network is painted once its bottom reaches v.top, and
  // the current network's top is noted if the walk passes it.
  for (int32_t i = 0; i < pou_.NetworkCount() && top < v.bottom; ++i) {
    const int32_t height = Height(i);
    if (i == state.selectionFirst) currentTop = top;
    if (top + height >= v.top) PaintNetwork(painter, Work(i), state, {-v.left, top - v.top}, values_, project_);
    top += height;
  }
  // The selected elements are drawn after every network so they stay on top of their neighbours;
  // when the walk stopped above the current network, its top is computed afresh.
  if (pou_.HasCellCursor()) {
    const int32_t first = state.selectionFirst;
    if (currentTop < 0) currentTop = NetworkTop(first);
    const Network& network = Work(first);
    CheckViewForm(state.viewForm);
    CheckNetworkForm(network.form);
    if (network.form == FormLad && state.viewForm == FormLad) {
      const Point body{MarginWidth - v.left, currentTop + HeaderHeightOfBlock + NetworkCommentHeight(network, state) - v.top};
      PaintSelectedElements(painter, body, network.lad, state, values_, project_);
    }
  }
  // The band is drawn with an XOR-style raster operation and no fill; the -1s keep the outline
  // inside the band's exclusive right and bottom edges.
  if (state.mouseMode == MouseBand) {
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setPen(GdiPen(PenIndex(7, PenDot)));
    painter.setBrush(Qt::NoBrush);
    const Rect band = Shifted(state.band, -v.left, -v.top);
    if (band.right > band.left && band.bottom > band.top)
      painter.drawRect(QRect(band.left, band.top, band.right - band.left - 1, band.bottom - band.top - 1));
  }
}

// A press inside one of the current network's selected rectangles, shifted to its top, becomes
// MousePressedOnSelection, which MoveMouse later turns into a drag instead of a rubber band.
void BlockEditor::PressMouse(Point point) {
  EditorState& state = pou_.state;
  state.mouseMode = MousePressed;
  state.pressPoint = point;
  if (!pou_.HasCellCursor()) return;
  const int32_t top = NetworkTop(state.selectionFirst);
  std::vector<Rect> frames;
  NetworkSelectedRects(Work(state.selectionFirst), state, frames, {0, top});
  for (const Rect& frame : frames)
    if (Inside(point, frame.left, frame.top, frame.right, frame.bottom)) state.mouseMode = MousePressedOnSelection;
}

// Clears the selection and builds a one-pixel band at the press point, which PlaceCursorAt uses.
// In the body the cursor goes into network i; in the margin a line hit toggles a break point and a
// miss selects the network; the right strip and network header select network i as the range
// i..i+1.
void BlockEditor::SelectAt(Point p) {
  EditorState& state = pou_.state;
  state.ClearSelection();
  state.band = {state.pressPoint.x, state.pressPoint.y, state.pressPoint.x + 1, state.pressPoint.y + 1};
  int32_t top = HeaderHeightOfBlock;
  for (int32_t i = 0; i < pou_.NetworkCount() && top <= p.y; ++i) {
    const Network& network = Work(i);
    const int32_t c = NetworkCommentHeight(network, state), w = NetworkBodyWidth(network, state);
    const int32_t h = NetworkHeight(network, state);
    auto selectNetwork = [&] {
      state.selectionFirst = i;
      state.selectionEnd = i + 1;
    };
    if (Inside(p, MarginWidth, top + HeaderHeight + c, MarginWidth + w, top + h)) {
      state.selectionFirst = state.selectionEnd = i;
      state.workNetwork = i;
      PlaceCursorAt(network, state, Shifted(state.band, 0, -top));
    } else if (Inside(p, 0, top, MarginWidth, top + h)) {
      int32_t line = -1;
      MarginLineAt(network, state, {p.x, p.y - top}, line);
      if (line == -1) selectNetwork();
      else ToggleBreakPoint(i, line);
    } else if (Inside(p, MarginWidth + w, top, MarginWidth + w + RightStripWidth, top + h) ||
               Inside(p, MarginWidth, top, MarginWidth + w, top + HeaderHeight)) {
      selectNetwork();
    }
    top += h;
  }
}

// Acts only when a cell cursor existed before and after the click in the same network; otherwise
// SelectAt's result stands. The result is the old cells without the clicked ones plus the clicked
// ones that were new: with {A, B} held, clicking B leaves {A}, clicking C gives {A, B, C}.
void BlockEditor::SelectAtAdd(Point point) {
  EditorState& state = pou_.state;
  const bool hadCursor = pou_.HasCellCursor();
  const int32_t network = state.selectionFirst;
  const std::vector<LadCellRef> remembered = state.selectedCells;
  SelectAt(point);
  if (!hadCursor || !pou_.HasCellCursor() || state.selectionFirst != network) return;
  // A clicked element that was selected already leaves the selection; no cell is held twice.
  std::vector<LadCellRef> cells;
  std::vector<LadCellRef> added;
  for (const LadCellRef& cell : state.selectedCells)
    if (std::find(added.begin(), added.end(), cell) == added.end()) added.push_back(cell);
  for (const LadCellRef& cell : remembered)
    if (std::find(added.begin(), added.end(), cell) == added.end() &&
        std::find(cells.begin(), cells.end(), cell) == cells.end())
      cells.push_back(cell);
  for (const LadCellRef& cell : added)
    if (std::find(remembered.begin(), remembered.end(), cell) == remembered.end()) cells.push_back(cell);
  state.selectedCells = std::move(cells);
}

// The anchor is the held range, or the cursor's network as first..first+1; the click is read the
// same way. Both spanned as one network range: anchor network 2 (2..3) and a click in network 5
// give 2..6. Without an anchor, a hit, or with the same span, SelectAt's result stays.
void BlockEditor::SelectAtExtend(Point point) {
  EditorState& state = pou_.state;
  int32_t anchorFirst = -1, anchorEnd = -1;
  if (pou_.HasNetworkRange()) {
    anchorFirst = state.selectionFirst;
    anchorEnd = state.selectionEnd;
  } else if (pou_.HasCellCursor()) {
    anchorFirst = state.selectionFirst;
    anchorEnd = state.selectionFirst + 1;
  }
  SelectAt(point);
  if (anchorFirst < 0) return;
  int32_t first = -1, end = -1;
  if (pou_.HasNetworkRange()) {
    first = state.selectionFirst;
    end = state.selectionEnd;
  } else if (pou_.HasCellCursor()) {
    first = state.selectionFirst;
    end = first + 1;
  }
  if (first < 0 || (first == anchorFirst && end == anchorEnd)) return;
  state.ClearSelection();
  state.selectionFirst = std::min(anchorFirst, first);
  state.selectionEnd = std::max(anchorEnd, end);
}

// The caret sits one pixel inside the comment's bottom-left or top-left corner, so moving up
// enters at the last line and moving down at the first. The selection is left to the caller.
void BlockEditor::OpenCommentEdit(int32_t index, bool atBottom) {
  EditorState& state = pou_.state;
  const Network& network = Work(index);
  const Rect area = NetworkCommentRect(network, state, {0, NetworkTop(index)});
  TextEditBuffer& edit = state.commentEdit;
  edit.rect = area;
  edit.caret = atBottom ? Point{area.left + 1, area.bottom - 1} : Point{area.left + 1, area.top + 1};
  edit.lines = network.commentLines;
  edit.active = 1;
}

// The old comment edit is closed first, so a click outside every comment leaves none open;
// ReleaseMouse tests for it right after. A hit turns network i into a caret (first equals end, no
// cell) and puts the caret at the click.
void BlockEditor::BeginCommentEdit(Point p) {
  EditorState& state = pou_.state;
  CloseEdit(state.commentEdit);
  int32_t top = HeaderHeightOfBlock;
  for (int32_t i = 0; i < pou_.NetworkCount() && top <= p.y; ++i) {
    const Network& network = Work(i);
    const Rect area = NetworkCommentRect(network, state, {0, top});
    if (Inside(p, area.left, area.top, area.right, area.bottom)) {
      state.ClearSelection();
      state.selectionFirst = state.selectionEnd = i;
      state.cursorColumn = state.cursorRow = -1;
      state.workNetwork = i;
      state.commentEdit = {1, area, p, network.commentLines};
      return;
    }
    top += NetworkHeight(network, state);
  }
}

void BlockEditor::OpenStlTextEdit(int32_t index, bool atBottom) {
  EditorState& state = pou_.state;
  const Network& network = Work(index);
  const Rect body = NetworkBodyRect(network, state, {0, NetworkTop(index)});
  state.stlEdit = {1, body,
                   atBottom ? Point{body.left + 1, body.bottom - 1} : Point{body.left + 1, body.top + 1},
                   StlEditTextLines(network.stlLines)};
}

// Opens only in the STL view and only on networks stored as STL, with the cursor at column and row
// 0.
void BlockEditor::BeginStlTextEdit(Point p) {
  EditorState& state = pou_.state;
  EndStlTextEdit();
  if (state.viewForm != FormStl) return;
  int32_t top = HeaderHeightOfBlock;
  for (int32_t i = 0; i < pou_.NetworkCount() && top <= p.y; ++i) {
    const Network& network = Work(i);
    const Rect body = NetworkBodyRect(network, state, {0, top});
    if (network.form == FormStl && Inside(p, body.left, body.top, body.right, body.bottom)) {
      state.ClearSelection();
      state.selectionFirst = state.selectionEnd = i;
      state.cursorColumn = state.cursorRow = 0;
      state.workNetwork = i;
      state.stlEdit = {1, body, p, StlEditTextLines(network.stlLines)};
      return;
    }
    top += NetworkHeight(network, state);
  }
}

// NetworkOperandAt works in network-local coordinates and fills state.operandEdit; its rectangle
// and caret are moved back into document coordinates when it opened.
void BlockEditor::BeginOperandEditAt(Point p) {
  if (!pou_.HasCellCursor()) return;
  EditorState& state = pou_.state;
  const int32_t top = NetworkTop(state.selectionFirst);
  NetworkOperandAt(Work(state.selectionFirst), state, {p.x, p.y - top}, project_);
  if (!state.operandEdit.active) return;
  state.operandEdit.rect = Shifted(state.operandEdit.rect, 0, top);
  state.operandEdit.caret.y += top;
}

// With no operand at the cursor, the cell at the cursor is selected instead of opening an editor.
void BlockEditor::BeginCursorOperandEdit() {
  if (!pou_.HasCellCursor()) return;
  EditorState& state = pou_.state;
  const int32_t top = NetworkTop(state.selectionFirst);
  NetworkNextOperand(Work(state.selectionFirst), state, project_);
  if (!state.operandEdit.active) {
    SelectCellAtCursor(pou_);
    return;
  }
  state.operandEdit.rect = Shifted(state.operandEdit.rect, 0, top);
  state.operandEdit.caret.y += top;
}

// Answers true when it set a starting point that the move keys stop at: a network range collapses
// to a caret on its first network, and with no selection at all the caret goes to network 0. False
// means a caret or cursor exists for the caller to move.
bool BlockEditor::CollapseSelection() {
  EditorState& state = pou_.state;
  if (pou_.HasNetworkRange()) {
    state.selectionEnd = state.selectionFirst;
    state.cursorColumn = state.cursorRow = -1;
    state.selectedCells.clear();
    return true;
  }
  if (pou_.HasNetworkCaret() || pou_.HasCellCursor()) return false;
  state.ClearSelection();
  state.selectionFirst = state.selectionEnd = 0;
  return true;
}

// The column is bounded below here; SelectCellAtCursor then selects what lies under the new
// position.
bool BlockEditor::MoveCursorLeft() {
  if (pou_.NetworkCount() == 0) return false;
  EditorState& state = pou_.state;
  if (!CollapseSelection()) {
    if (!pou_.HasCellCursor() || state.cursorColumn - 1 < 0) return false;
    --state.cursorColumn;
  }
  SelectCellAtCursor(pou_);
  return true;
}

bool BlockEditor::MoveCursorRight() {
  if (pou_.NetworkCount() == 0) return false;
  EditorState& state = pou_.state;
  if (!CollapseSelection()) {
    if (!pou_.HasCellCursor()) return false;
    ++state.cursorColumn;
  }
  SelectCellAtCursor(pou_);
  return true;
}

// From a caret, the cursor enters the previous network's last row, keeping the column (0 when
// none). In the LAD view a row above is taken; otherwise the current network's comment opens with
// its caret at the bottom.
bool BlockEditor::MoveCursorUp() {
  if (pou_.NetworkCount() == 0) return false;
  EditorState& state = pou_.state;
  if (!CollapseSelection()) {
    const int32_t i = state.selectionFirst;
    if (pou_.HasNetworkCaret()) {
      if (i == 0) return false;
      const int32_t column = state.cursorColumn != -1 ? state.cursorColumn : 0;
      state.selectionFirst = state.selectionEnd = i - 1;
      state.cursorColumn = column;
      // The row is cleared first so the row count is taken with no cursor row in that network.
      state.cursorRow = -1;
      state.cursorRow = NetworkRowCount(Work(i - 1), state) - 1;
      state.selectedCells.clear();
      // Only a network whose text the editor can store gets the STL editor.
      if (state.viewForm == FormStl && Work(i - 1).form == FormStl) OpenStlTextEdit(i - 1, true);
    } else if (state.viewForm == FormLad && state.cursorRow > 0) {
      --state.cursorRow;
    } else {
      state.cursorRow = -1;
      state.selectedCells.clear();
      OpenCommentEdit(i, true);
    }
  }
  SelectCellAtCursor(pou_);
  return true;
}

// Mirrors MoveCursorUp: from the caret into row 0 (opening the STL editor at the top for an STL
// network), then down the LAD rows, then to the next network's comment opened at the top; false at
// the last network.
bool BlockEditor::MoveCursorDown() {
  if (pou_.NetworkCount() == 0) return false;
  EditorState& state = pou_.state;
  if (!CollapseSelection()) {
    const int32_t i = state.selectionFirst;
    if (pou_.HasNetworkCaret()) {
      if (state.cursorColumn == -1) state.cursorColumn = 0;
      state.cursorRow = 0;
      state.selectedCells.clear();
      if (state.viewForm == FormStl && Work(i).form == FormStl) OpenStlTextEdit(i, false);
    } else if (state.viewForm == FormLad && state.cursorRow + 1 < NetworkRowCount(Work(i), state)) {
      ++state.cursorRow;
    } else {
      if (i + 1 >= pou_.NetworkCount()) return false;
      state.selectionFirst = state.selectionEnd = i + 1;
      state.cursorRow = -1;
      state.selectedCells.clear();
      OpenCommentEdit(i + 1, false);
    }
  }
  SelectCellAtCursor(pou_);
  return true;
}

// The column is one past the rightmost cell of row 0: cells at column 0 spanning 1 and column 1
// spanning 2 give column 3. first equal to end makes it a cell cursor.
void BlockEditor::EnsureCellCursor() {
  if (pou_.HasCellCursor() || pou_.NetworkCount() == 0) return;
  const int32_t current = pou_.state.selectionFirst;
  const int32_t network = current >= 0 && current < pou_.NetworkCount() ? current : 0;
  int32_t column = 0;
  for (const LadElement& element : pou_.history.networks[size_t(network)].lad.elements)
    if (element.isCell && element.row == 0) column = std::max(column, element.column + element.ColumnSpan());
  SelectRange(network, network, column, 0);
  SelectCellAtCursor(pou_);
}

void BlockEditor::SelectCursorCellRightHalf() {
  if (!pou_.HasCellCursor()) return;
  const Network& network = Work(pou_.state.selectionFirst);
  PlaceCursorAt(network, pou_.state, NetworkCursorRightHalf(network, pou_.state, {0, 0}));
}

// Accepts only 0 <= first <= end <= count with first below count; on refusal the selection is left
// as it was.
bool BlockEditor::SelectRange(int32_t first, int32_t end, int32_t column, int32_t row) {
  if (first < 0 || end < first || first >= pou_.NetworkCount() || end > pou_.NetworkCount()) return false;
  EditorState& state = pou_.state;
  state.ClearSelection();
  state.selectionFirst = first;
  state.selectionEnd = end;
  state.cursorColumn = column;
  state.cursorRow = row;
  return true;
}

void BlockEditor::EndCommentEdit() { CloseEdit(pou_.state.commentEdit); }
void BlockEditor::EndStlTextEdit() { CloseEdit(pou_.state.stlEdit); }

// An unchanged copy records nothing; otherwise the change for that index is pushed and Push's
// answer is returned.
bool BlockEditor::Record(int32_t index, Network copy) {
  if (copy == pou_.history.networks[size_t(index)]) return false;
  return pou_.history.Push(NetworkChange(index, {Network()}, {std::move(copy)}));
}

namespace {

// Whether an editor's lines show the same text as the stored ones: no line and one empty line
// are both an empty text, so an editor opened on nothing and left empty stores nothing.
bool SameText(const std::vector<std::u16string>& edited, const std::vector<std::u16string>& stored) {
  std::u16string a, b;
  JoinStrings(a, edited, u"\n");
  JoinStrings(b, stored, u"\n");
  return a == b;
}

}  // namespace

// The edit belongs to the selection's network, since every way of opening it sets selectionFirst;
// a text equal to the stored one records nothing.
bool BlockEditor::CommitCommentEdit(const std::vector<std::u16string>& lines) {
  if (!pou_.IsCommentEditing()) return false;
  if (SameText(lines, Current().commentLines)) return false;
  Network copy = Current();
  copy.commentLines = lines;
  CheckEditedNetwork(copy, size_t(pou_.state.selectionFirst), project_);
  return Record(pou_.state.selectionFirst, std::move(copy));
}

// Only an STL network in the STL view takes text. The edited lines are compared against the stored
// lines in their editor form, not their raw form.
bool BlockEditor::CommitStlTextEdit(const std::vector<std::u16string>& lines) {
  if (!pou_.IsStlTextEditing()) return false;
  CheckViewForm(pou_.state.viewForm);
  if (pou_.state.viewForm != FormStl || Current().form != FormStl) return false;
  // Text left as the editor showed it changes nothing, whatever parsing it again would give.
  if (SameText(lines, StlEditTextLines(Current().stlLines))) return false;
  Network copy = Current();
  TextLinesToNetwork(copy.stlLines, lines, pou_.state, project_);
  CheckEditedNetwork(copy, size_t(pou_.state.selectionFirst), project_);
  return Record(pou_.state.selectionFirst, std::move(copy));
}

bool BlockEditor::GetOperandEdit(Rect& rect, Point& caret, std::u16string& text, std::u16string& description) const {
  if (!pou_.IsOperandEditing()) return false;
  const OperandEditBuffer& edit = pou_.state.operandEdit;
  rect = edit.rect;
  caret = edit.caret;
  text = edit.text;
  description = edit.description;
  return true;
}

// workNetwork is set to the selection's network so SetElementOperand, which reads the state, works
// on the network being copied; a rejected operand records nothing.
bool BlockEditor::CommitOperandEdit(std::u16string_view text) {
  if (!pou_.IsOperandEditing()) return false;
  CheckViewForm(pou_.state.viewForm);
  if (pou_.state.viewForm != FormLad || Current().form != FormLad) return false;
  Network copy = Current();
  pou_.state.workNetwork = pou_.state.selectionFirst;
  if (!SetElementOperand(copy.lad, pou_.state, text, project_)) return false;
  // The operand as the element keeps it: normalized, and shown with "&" or "#" and a name in a
  // block shown with symbols.
  CheckEditedNetwork(copy, size_t(pou_.state.selectionFirst), project_);
  return Record(pou_.state.selectionFirst, std::move(copy));
}

Rect BlockEditor::CellCursorRect() {
  if (!pou_.HasCellCursor()) return {};
  const int32_t first = pou_.state.selectionFirst;
  const int32_t top = NetworkTop(first);
  return NetworkCursorRect(Work(first), pou_.state, {0, top});
}

// The rectangle to scroll into view, tested in this order: a network range spans all its networks,
// a caret its network's comment, a cell cursor its cell; otherwise empty.
Rect BlockEditor::CaretRect() {
  EditorState& state = pou_.state;
  if (pou_.HasNetworkRange()) {
    const int32_t top = NetworkTop(state.selectionFirst);
    return {0, top, NetworksWidth(state.selectionFirst, state.selectionEnd),
            top + NetworksHeight(state.selectionFirst, state.selectionEnd)};
  }
  if (pou_.HasNetworkCaret()) {
    const int32_t top = NetworkTop(state.selectionFirst);
    return NetworkCommentRect(Work(state.selectionFirst), state, {0, top});
  }
  if (pou_.HasCellCursor()) return CellCursorRect();
  return {};
}

void BlockEditor::RefreshDebugMarkers() {
  EditorState& state = pou_.state;
  state.breakNetwork = state.breakLine = state.stepNetwork = state.stepLine = -1;
  BreakPointState record;
  if (!values_.BreakPoints(record)) return;
  const int32_t count = pou_.NetworkCount();
  const int32_t work = state.workNetwork;
  auto marker = [&](int32_t block, int32_t n, int32_t l, int32_t& network, int32_t& line) {
    if (block != state.blockNumber) return;
    if (state.viewForm == FormStl) {
      if (n >= 1 && n <= count) {
        const int32_t lines = NetworkLineCount(Work(n - 1), state);
        if (l < lines) {
          network = n - 1;
          line = l + 1;
        } else if (l == lines) {
          network = n;
          line = 0;
        }
      } else if (l == 0) {
        network = n;
        line = 0;
      }
      return;
    }
    network = n - 1;
    line = n == 0 ? 0 : l;
  };
  marker(record.BreakBlockId, record.BreakNetwork, record.BreakStep, state.breakNetwork, state.breakLine);
  marker(record.StopBlockId, record.StopNetwork, record.StopStep, state.stepNetwork, state.stepLine);
  state.workNetwork = work;
}

void BlockEditor::ToggleBreakPoint(int32_t network, int32_t line) {
  BreakPointState current;
  if (!values_.BreakPoints(current)) return;
  EditorState& state = pou_.state;
  int32_t n = 0, l = 0;
  if (state.viewForm == FormStl) {
    if (line >= 1) {
      n = network + 1;
      l = line - 1;
    } else {
      n = network;
      l = network >= 1 && network <= pou_.NetworkCount() ? NetworkLineCount(Work(network - 1), state) : 0;
    }
  } else if (network != -1) {
    n = network + 1;
    l = line;
  }
  BreakPointState request;
  request.BreakBlockId = state.blockNumber;
  request.BreakNetwork = n;
  request.BreakStep = l;
  if (current.BreakBlockId == request.BreakBlockId && current.BreakNetwork == n && current.BreakStep == l) {
    request.BreakBlockId = 0;
    request.BreakNetwork = -1;
    request.BreakStep = -1;
  }
  values_.WriteBreakPoints(request);
}

// Moves back onto the press point are ignored until a band or drag has started. A drag only tracks
// the band; a band rebuilds the selection on every move from the networks it meets: one network
// gets a cell cursor placed by the band in local coordinates, several become the range
// first..last+1.
void BlockEditor::MoveMouse(Point point) {
  EditorState& state = pou_.state;
  if (point == state.pressPoint && state.mouseMode != MouseBand && state.mouseMode != MouseDragging) return;
  if (state.mouseMode == MousePressed) state.mouseMode = MouseBand;
  if (state.mouseMode == MousePressedOnSelection) state.mouseMode = MouseDragging;
  if (state.mouseMode == MouseDragging) {
    state.dragPoint = point;
    state.band = Normalised(point, state.pressPoint);
    return;
  }
  if (state.mouseMode != MouseBand) return;
  state.ClearSelection();
  state.dragPoint = point;
  state.band = Normalised(state.pressPoint, point);
  const Rect& band = state.band;
  int32_t first = -1, last = -1;
  int32_t top = HeaderHeightOfBlock, firstTop = 0;
  for (int32_t i = 0; i < pou_.NetworkCount() && top < band.bottom; ++i) {
    const Network& network = Work(i);
    const int32_t h = NetworkHeight(network, state);
    const int32_t w = NetworkBodyWidth(network, state) + MarginWidth + RightStripWidth;
    // The whole row counts here, margin and right strip included, from x 0.
    if (band.left < w && 0 < band.right && band.top < top + h && top < band.bottom) {
      if (first < 0) {
        first = i;
        firstTop = top;
      }
      last = i;
    }
    top += h;
  }
  if (first < 0) return;
  if (first == last) {
    state.selectionFirst = state.selectionEnd = first;
    state.cursorColumn = state.cursorRow = 0;
    PlaceCursorAt(Work(first), state, Shifted(band, 0, -firstTop));
  } else {
    state.selectionFirst = first;
    state.selectionEnd = last + 1;
  }
}

// The mode is reset to idle first, so any early return ends the gesture. A finished band keeps the
// selection it made. A click tries Ctrl, then Shift, then (offline) the comment editor and the STL
// or operand editor, and falls back to SelectAt.
BlockEditor::Opened BlockEditor::ReleaseMouse(Point point, bool ctrl, bool shift, bool offline, bool& changed) {
  EditorState& state = pou_.state;
  changed = false;
  const int32_t mode = state.mouseMode;
  state.mouseMode = MouseIdle;
  if (mode == MouseDragging) {
    if (offline && state.viewForm == FormLad) changed = MoveCells(pou_);
    return Opened::None;
  }
  if (mode != MousePressed && mode != MousePressedOnSelection) return Opened::None;
  if (ctrl) {
    SelectAtAdd(point);
    return Opened::None;
  }
  if (shift) {
    SelectAtExtend(point);
    return Opened::None;
  }
  if (offline) {
    BeginCommentEdit(point);
    if (pou_.IsCommentEditing()) return Opened::Comment;
    if (state.viewForm == FormStl) {
      BeginStlTextEdit(point);
      if (pou_.IsStlTextEditing()) return Opened::StlText;
    } else {
      BeginOperandEditAt(point);
      if (pou_.IsOperandEditing()) return Opened::Operand;
    }
  }
  SelectAt(point);
  return Opened::None;
}

// With Ctrl, offline in the LAD view, a line is inserted first and the cursor moves anyway;
// changed reports the insertion, the answer the move.
bool BlockEditor::ArrowKey(Arrow arrow, bool ctrl, bool offline, bool& changed) {
  changed = false;
  if (ctrl && offline && pou_.state.viewForm == FormLad)
    changed = arrow == Arrow::Left || arrow == Arrow::Right ? InsertHorizontalLine(pou_) : InsertVerticalLine(pou_);
  switch (arrow) {
    case Arrow::Left: return MoveCursorLeft();
    case Arrow::Right: return MoveCursorRight();
    case Arrow::Up: return MoveCursorUp();
    default: return MoveCursorDown();
  }
}

// Nothing is erased when the cursor cannot move left; otherwise the right half of the cell now
// under the cursor is selected and erased.
bool BlockEditor::Backspace(bool offline) {
  if (!offline || pou_.state.viewForm != FormLad || !MoveCursorLeft()) return false;
  SelectCursorCellRightHalf();
  return EraseCells(pou_);
}

// A network range is deleted in either view; single cells only in the LAD view.
bool BlockEditor::DeleteKey(bool offline) {
  if (!offline) return false;
  if (pou_.HasNetworkRange()) return pou_.DeleteNetworks();
  return pou_.state.viewForm == FormLad && EraseCells(pou_);
}

} }  // namespace Tovra::VarnSoft
