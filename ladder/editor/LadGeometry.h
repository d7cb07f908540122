// Pixel geometry of a ladder diagram from the ladder metrics: the body's extent with the cell
// cursor, where every part of every element lies (symbol, name, pin labels, operand texts, box
// frame), the frames used for hit tests and selection outlines, the grid points and link
// positions an element claims, and the elements a rectangle touches.
//
// Element routines take the origin of the element's own cell; body routines the body's origin.
// Rectangles have exclusive right and bottom edges; a part that does not exist is the empty
// rectangle (0, 0, 0, 0). A vertical link of a kind other than a line, or a cell element of a
// kind outside 1..7, is ExceptionLogicError.
#pragma once

#include <cstdint>
#include <vector>

#include "env/Helpers.h"
#include "model/EditorState.h"
#include "model/Network.h"

namespace Tovra { inline namespace VarnSoft {

// Body extent: at least 8 columns and 2 rows (the last of each a third of a cell), more for the
// diagram or the cell cursor when it stands in this network.
int32_t LadBodyWidth(const LadDiagram& diagram, const EditorState& state);
int32_t LadBodyHeight(const LadDiagram& diagram, const EditorState& state);
// The same for a body whose cursor, if any, is elsewhere.
int32_t LadBodyHeightOfRows(int32_t rows);
int32_t LadRowsShown(const LadDiagram& diagram, const EditorState& state);
Rect LadBodyRect(const LadDiagram& diagram, const EditorState& state, Point origin);
// The cursor cell; narrow in the last column and low in the last row. Empty without a cursor
// in this network.
Rect LadCursorRect(const LadDiagram& diagram, const EditorState& state, Point origin);

// Element parts, at the origin of the element's cell. A contact or coil has two text lines, above
// and below its symbol, which its id, input and output operands take in this order.
Rect SymbolInnerRect(const LadElement& element, Point at);
Rect ElementNameRect(const LadElement& element, Point at);
Rect BoxFrameRect(const LadElement& element, Point at);
Rect InputPinLabelRect(const LadElement& element, size_t index, Point at);
Rect OutputPinLabelRect(const LadElement& element, size_t index, Point at);
Rect IdOperandRect(const LadElement& element, size_t index, Point at);
Rect InputOperandRect(const LadElement& element, size_t index, Point at);
Rect OutputOperandRect(const LadElement& element, size_t index, Point at);
Rect InputOperandNameRect(const LadElement& element, size_t index, Point at);
Rect OutputOperandNameRect(const LadElement& element, size_t index, Point at);

// Frames, relative to the element's cell, appended to the list: the box frame of a box or an FX
// box, the inset cell of any other cell element, the band on the cell's right edge of a link.
void ElementFrameRects(const LadElement& element, std::vector<Rect>& out);
void VerticalLinkFrameRect(const LadElement& element, std::vector<Rect>& out);
// The frame of an element whatever it is.
Rect ElementFrame(const LadElement& element);
// The frames of the selected elements in selection order (only with the cursor in this
// network), at the body origin; the list is emptied first.
void SelectedElementFrames(const LadDiagram& diagram, std::vector<Rect>& out, Point origin, const EditorState& state);
// Moves the cursor to the cell at the rectangle's left and top and selects every element whose
// frame overlaps the rectangle (body coordinates; touching edges do not overlap).
void SelectElementsInRect(EditorState& state, const LadDiagram& diagram, const Rect& rect);

// The grid points an element claims, relative to its cell: body, upper and lower half of the
// link position. A vertical link's claims ((0,0) lower, (0,1) upper) are not listed here.
void ElementOccupancy(const LadElement& element, std::vector<LadCellRef>& out);

// The first element at the cell with the cell flag, or null.
const LadElement* FindLadElement(const LadDiagram& diagram, int32_t column, int32_t row, uint8_t isCell);
LadElement* FindLadElement(LadDiagram& diagram, int32_t column, int32_t row, uint8_t isCell);

// Throws ExceptionLogicError for a kind the geometry does not know.
void CheckElementKind(const LadElement& element);

} }  // namespace Tovra::VarnSoft
