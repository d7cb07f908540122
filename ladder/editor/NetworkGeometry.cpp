/*
 * Lays out one network on screen and runs the hit tests built on that layout. Every extent stacks
 * from the network origin: the margin of MarginWidth on the left, then the header of HeaderHeight,
 * the comment area, and the body, whose size follows the form/view key that NetworkKey checks.
 * While the comment or STL text is edited in place, the comment and STL heights follow the edit
 * buffers, so each measure reads the same EditorState and changes as the user types. The painter
 * and the click handlers both call these routines, so changing one extent moves the drawing and
 * the hit tests together.
 */
#include "editor/NetworkGeometry.h"

#include "editor/LadElementText.h"
#include "editor/LadGeometry.h"
#include "editor/OperandTargets.h"
#include "env/Exceptions.h"
#include "env/LadMetrics.h"
#include "model/StlText.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// True only when the selection is exactly the work network, no cell or line cursor is set in it
// (either cursor coordinate is -1), and the comment edit is active; only then does the comment
// height follow the edit buffer.
bool IsCommentEditedHere(const EditorState& state) {
  return state.selectionFirst == state.selectionEnd && state.selectionFirst == state.workNetwork &&
         state.selectionFirst != -1 && !(state.cursorColumn != -1 && state.cursorRow != -1) && state.commentEdit.active;
}

// Runs the body routine for the network's operand edit, shifting between network and body
// coordinates.
template <class Find>
void OperandInBody(const Network& network, EditorState& state, Find find) {
  // An STL network in the STL view turns any operand edit off, since only ladder bodies have
  // operands; a network the view cannot show leaves the edit as it was.
  switch (NetworkKey(network, state)) {
    case KeyStlInStl: state.operandEdit.active = 0; return;
    case KeyStlInLad:
    case KeyLadInStl: return;
    default: break;
  }
  // This is the body's offset inside the network. Callers give network coordinates, so find
  // subtracts it from its point, and the rect and caret it builds in body coordinates are shifted
  // back by the same amount.
  const int32_t dx = MarginWidth, dy = HeaderHeight + NetworkCommentHeight(network, state);
  find(dx, dy);
  OperandEditBuffer& edit = state.operandEdit;
  // On a miss the edit stays off, and its old rect and caret are left unshifted.
  if (!edit.active) return;
  edit.rect = Shifted(edit.rect, dx, dy);
  edit.caret = {edit.caret.x + dx, edit.caret.y + dy};
}

}  // namespace

// Only four keys are valid, and any other key from FormViewKey throws. The switches below can
// therefore treat their default branch as covering only the remaining valid keys.
int32_t NetworkKey(const Network& network, const EditorState& state) {
  const int32_t key = FormViewKey(network.form, state.viewForm);
  if (key != KeyStlInStl && key != KeyStlInLad && key != KeyLadInStl && key != KeyLadInLad) throw ExceptionLogicError();
  return key;
}

namespace {

// An empty comment still takes one line, so the area never collapses: zero or one line gives
// CommentLinePitch + CommentAreaExtra, and three lines give three pitches plus the extra.
int32_t CommentHeightOf(size_t lines) { return int32_t(std::max<size_t>(lines, 1)) * CommentLinePitch + CommentAreaExtra; }
int32_t StlBodyHeightOf(int32_t linesShown) { return linesShown * StlLinePitch + 4; }

}  // namespace

// Counts the edit buffer's lines while the comment is edited here, so the area grows and shrinks
// as lines are typed.
int32_t NetworkCommentHeight(const Network& network, const EditorState& state) {
  return CommentHeightOf(IsCommentEditedHere(state) ? state.commentEdit.lines.size() : network.commentLines.size());
}

// Counts the edit buffer while the cursor is in the drawn network and the STL edit is active; an
// empty list still shows one line.
int32_t StlLinesShown(const Network& network, const EditorState& state) {
  const bool edited = state.IsCursorInDrawnNetwork() && state.stlEdit.active;
  const size_t lines = edited ? state.stlEdit.lines.size() : network.stlLines.size();
  return int32_t(std::max<size_t>(lines, 1));
}

// Reads only the stored lines and takes the view form directly, without cursor or edit buffers, so
// it needs no EditorState that names this network. Both mixed keys keep InvalidBodyHeight as their
// body.
int32_t PlainNetworkHeight(const Network& network, int32_t viewForm) {
  int32_t body = InvalidBodyHeight;
  switch (FormViewKey(network.form, viewForm)) {
    case KeyStlInStl: body = StlBodyHeightOf(int32_t(std::max<size_t>(network.stlLines.size(), 1))); break;
    case KeyLadInLad: body = LadBodyHeightOfRows(network.lad.rows); break;
    case KeyStlInLad:
    case KeyLadInStl: break;
    default: throw ExceptionLogicError();
  }
  return HeaderHeight + CommentHeightOf(network.commentLines.size()) + body;
}

// A network the view cannot show takes the width of the view's own body type: the STL width in the
// STL view and the LAD width in the LAD view.
int32_t NetworkBodyWidth(const Network& network, const EditorState& state) {
  switch (NetworkKey(network, state)) {
    case KeyStlInStl: return StlViewWidth;
    case KeyStlInLad: return LadViewWidth;
    case KeyLadInStl: return StlViewWidth;
    default: return LadBodyWidth(network.lad, state);
  }
}

// Both mixed keys use InvalidBodyHeight, the same body height that PlainNetworkHeight gives them.
int32_t NetworkBodyHeight(const Network& network, const EditorState& state) {
  switch (NetworkKey(network, state)) {
    case KeyStlInStl: return StlBodyHeightOf(StlLinesShown(network, state));
    case KeyLadInLad: return LadBodyHeight(network.lad, state);
    default: return InvalidBodyHeight;
  }
}

// Uses the shown lines (the edit buffer while editing, at least one). A mixed network has a single
// row, which matches PlaceCursorAt putting its cursor at row 0.
int32_t NetworkRowCount(const Network& network, const EditorState& state) {
  switch (NetworkKey(network, state)) {
    case KeyStlInStl: return StlLinesShown(network, state);
    case KeyLadInLad: return LadRowsShown(network.lad, state);
    default: return 1;
  }
}

// Counts the stored lines, so an empty STL network gives 0, unlike NetworkRowCount's minimum of
// one.
int32_t NetworkLineCount(const Network& network, const EditorState& state) {
  switch (NetworkKey(network, state)) {
    case KeyStlInStl: return int32_t(network.stlLines.size());
    case KeyLadInLad: return network.lad.rows;
    default: return 1;
  }
}

int32_t NetworkHeight(const Network& network, const EditorState& state) {
  return HeaderHeight + NetworkCommentHeight(network, state) + NetworkBodyHeight(network, state);
}

int32_t NetworkWidth(const Network& network, const EditorState& state) {
  return MarginWidth + NetworkBodyWidth(network, state) + RightStripWidth;
}

Rect NetworkMarginRect(const Network& network, const EditorState& state, Point origin) {
  return {origin.x, origin.y, origin.x + MarginWidth, origin.y + NetworkHeight(network, state)};
}

Rect NetworkCommentRect(const Network& network, const EditorState& state, Point origin) {
  const int32_t top = origin.y + HeaderHeight;
  return {origin.x + MarginWidth, top, origin.x + MarginWidth + NetworkBodyWidth(network, state),
          top + NetworkCommentHeight(network, state)};
}

Point NetworkBodyOrigin(const Network& network, const EditorState& state, Point origin) {
  return {origin.x + MarginWidth, origin.y + HeaderHeight + NetworkCommentHeight(network, state)};
}

Rect NetworkBodyRect(const Network& network, const EditorState& state, Point origin) {
  const Point body = NetworkBodyOrigin(network, state, origin);
  return {body.x, body.y, body.x + NetworkBodyWidth(network, state), body.y + NetworkBodyHeight(network, state)};
}

// Returns an empty rect when the cursor is elsewhere. Otherwise the rect starts cursorRow pitches
// below the first line's top, is one pitch high, and runs from the text's left edge to the
// power-flow mark's right edge.
Rect StlCursorRect(const EditorState& state, Point bodyOrigin) {
  if (!state.IsCursorInDrawnNetwork()) return {};
  const int32_t top = bodyOrigin.y + state.cursorRow * StlLinePitch + StlFirstLineTop;
  return {bodyOrigin.x + StlTextLeft, top, bodyOrigin.x + StlMarkRight, top + StlLinePitch};
}

Rect NetworkCursorRect(const Network& network, const EditorState& state, Point origin) {
  const Point body = NetworkBodyOrigin(network, state, origin);
  switch (NetworkKey(network, state)) {
    case KeyStlInStl: return StlCursorRect(state, body);
    case KeyLadInLad: return LadCursorRect(network.lad, state, body);
    // A mixed network uses its whole body as the cursor.
    default: return NetworkBodyRect(network, state, origin);
  }
}

// Keeps the right half by moving left to the midpoint: left 100 and right 160 give 130 to 160.
Rect NetworkCursorRightHalf(const Network& network, const EditorState& state, Point origin) {
  Rect r = NetworkCursorRect(network, state, origin);
  r.left += (r.right - r.left) / 2;
  return r;
}

void NetworkSelectedRects(const Network& network, const EditorState& state, std::vector<Rect>& out, Point origin) {
  switch (NetworkKey(network, state)) {
    // An STL body has no element selection, so the list is emptied; a mixed network leaves out
    // untouched.
    case KeyStlInStl: out.clear(); return;
    case KeyLadInLad: SelectedElementFrames(network.lad, out, NetworkBodyOrigin(network, state, origin), state); return;
    default: return;
  }
}

// The column is reset and the cell selection cleared because STL lines have no cells. A point at
// StlFirstLineTop + 2 * StlLinePitch + 1 gives row 2, and points above the first line or past the
// last fall back to row 0.
void PlaceStlCursor(Point point, EditorState& state, int32_t lineCount) {
  state.cursorColumn = 0;
  const int32_t y = point.y - StlFirstLineTop;
  state.cursorRow = y >= 0 && y < lineCount * StlLinePitch ? y / StlLinePitch : 0;
  state.selectedCells.clear();
}

// Moves the rect from network to body coordinates by taking off the margin width and the header
// plus comment height; for STL only the top-left corner is used.
void PlaceCursorAt(const Network& network, EditorState& state, const Rect& rect) {
  const int32_t dy = HeaderHeight + NetworkCommentHeight(network, state);
  const Rect body{rect.left - MarginWidth, rect.top - dy, rect.right - MarginWidth, rect.bottom - dy};
  switch (NetworkKey(network, state)) {
    case KeyStlInStl: PlaceStlCursor({body.left, body.top}, state, int32_t(network.stlLines.size())); return;
    case KeyLadInLad: SelectElementsInRect(state, network.lad, body); return;
    default:
      state.cursorColumn = 0;
      state.cursorRow = 0;
      return;
  }
}

void MarginLineAt(const Network& network, const EditorState& state, Point point, int32_t& line) {
  const int32_t key = NetworkKey(network, state);
  if (key != KeyStlInStl && key != KeyLadInLad) return;
  // Only the left half of the margin, the break-point column, is tested, and only within the
  // network's height.
  if (point.x < 0 || point.x >= MarginWidth / 2 || point.y < 0 || point.y >= NetworkHeight(network, state)) return;
  if (point.y <= HeaderHeight - 1) {
    line = 0;
    return;
  }
  if (key != KeyStlInStl) return;
  const int32_t comment = NetworkCommentHeight(network, state);
  const int32_t first = comment + HeaderHeight + StlFirstLineTop;
  if (point.y >= first && point.y < comment + 15 + NetworkBodyHeight(network, state))
    line = (point.y - first) / StlLinePitch + 1;
}

void NetworkOperandAt(const Network& network, EditorState& state, Point point, const Project& project) {
  // The lambda moves the network point into body coordinates before testing it against the ladder
  // diagram.
  OperandInBody(network, state, [&](int32_t dx, int32_t dy) {
    OperandEditAt(state, network.lad, {point.x - dx, point.y - dy}, project);
  });
}

void NetworkNextOperand(const Network& network, EditorState& state, const Project& project) {
  OperandInBody(network, state, [&](int32_t, int32_t) { NextOperandEdit(state, network.lad, project); });
}

bool NetworkStlTextLines(const EditorState& state, const Network& network, std::vector<std::u16string>& out) {
  // Both the view and the network's form must be STL; otherwise the result is false and out is
  // left untouched.
  if (state.viewForm != FormStl || network.form != FormStl) return false;
  return NetworkToTextLines(out, network.stlLines);
}

void ElementTextAtCursor(const EditorState& state, const Network& network, std::u16string& text,
                         const Project& project) {
  if (state.viewForm != FormLad || network.form != FormLad) return;
  // Looks up the element at the cursor cell with body 1, the same body value NextOperandEdit
  // matches selected cells against; when there is no element, text is left unchanged.
  const LadElement* element = FindLadElement(network.lad, state.cursorColumn, state.cursorRow, 1);
  if (element) ElementToText(*element, state, text, project);
}

} }  // namespace Tovra::VarnSoft
