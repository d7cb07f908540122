// A network on screen: the margin on the left, the header line, the comment lines and the body,
// whose size follows the network's form and the block's view (the form/view key). Extents,
// rectangles from a network origin, the STL line geometry, the hit tests of the margin, the
// cursor and the operands, and the texts of the current network for the in-place editors.
//
// Every routine works on the network that the state's work network names. A form/view key other
// than the four valid ones is ExceptionLogicError.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "env/Helpers.h"
#include "model/EditorState.h"
#include "model/Network.h"
#include "model/Project.h"

namespace Tovra { inline namespace VarnSoft {

// The form/view key of the network in the state's view; ExceptionLogicError when not valid.
int32_t NetworkKey(const Network& network, const EditorState& state);

// Comment lines (one when there are none, the edit buffer's while it is being edited) x 13 + 4.
int32_t NetworkCommentHeight(const Network& network, const EditorState& state);
int32_t NetworkBodyWidth(const Network& network, const EditorState& state);
int32_t NetworkBodyHeight(const Network& network, const EditorState& state);
// Rows the cursor can visit, and the lines that can hold a break point.
int32_t NetworkRowCount(const Network& network, const EditorState& state);
int32_t NetworkLineCount(const Network& network, const EditorState& state);
// Header, comment and body; margin and right strip.
int32_t NetworkHeight(const Network& network, const EditorState& state);
// The height of a network that holds neither the cursor nor an in-place edit, in a view: what
// it measures does not depend on the rest of the state (a block's long run of such networks is
// measured with it).
int32_t PlainNetworkHeight(const Network& network, int32_t viewForm);
int32_t NetworkWidth(const Network& network, const EditorState& state);

Rect NetworkMarginRect(const Network& network, const EditorState& state, Point origin);
Rect NetworkCommentRect(const Network& network, const EditorState& state, Point origin);
Rect NetworkBodyRect(const Network& network, const EditorState& state, Point origin);
Point NetworkBodyOrigin(const Network& network, const EditorState& state, Point origin);
// The cursor cell or STL line (empty without a cursor in this network); the whole body of a
// network the view cannot show.
Rect NetworkCursorRect(const Network& network, const EditorState& state, Point origin);
Rect NetworkCursorRightHalf(const Network& network, const EditorState& state, Point origin);
// The frames of the selected ladder elements at the body.
void NetworkSelectedRects(const Network& network, const EditorState& state, std::vector<Rect>& out, Point origin);

// STL lines shown: the lines (one when none), or the edit buffer's while the text is edited.
int32_t StlLinesShown(const Network& network, const EditorState& state);
Rect StlCursorRect(const EditorState& state, Point bodyOrigin);
// Cursor on the line under the body point (row 0 above the first or below the last line).
void PlaceStlCursor(Point point, EditorState& state, int32_t lineCount);

// Network coordinates from here on.
// The cursor (and for a ladder body the selection) from a click or band rectangle.
void PlaceCursorAt(const Network& network, EditorState& state, const Rect& rect);
// The break-point line under a point of the margin's left half: 0 the header, n the n-th STL
// line; `line` is written only on a hit.
void MarginLineAt(const Network& network, const EditorState& state, Point point, int32_t& line);
// The operand edit on the operand under the point, or on the next selected operand.
void NetworkOperandAt(const Network& network, EditorState& state, Point point, const Project& project = CurrentProject());
void NetworkNextOperand(const Network& network, EditorState& state, const Project& project = CurrentProject());

// The STL text of an STL network in the STL view; false otherwise.
bool NetworkStlTextLines(const EditorState& state, const Network& network, std::vector<std::u16string>& out);
// The one-line text of the element at the cursor in a ladder network in the LAD view; the text
// is left as it is otherwise.
void ElementTextAtCursor(const EditorState& state, const Network& network, std::u16string& text,
                         const Project& project = CurrentProject());

} }  // namespace Tovra::VarnSoft
