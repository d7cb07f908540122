/*
 * Turns the ladder diagram and its elements into pixel rectangles from the shared LadMetrics, and
 * lists the grid-point parts each element claims. Diagram rectangles take the drawing origin;
 * element rectangles take the top-left point of the element's cell, and ElementFrame works at (0,
 * 0) so that selection shifts it by column and row. The rectangle functions first run
 * CheckElementKind and answer the empty rectangle for a part the element does not have. Drawing
 * and occupancy share one box layout: a cell row per pin, three operand slots per row below, input
 * operand texts in the column to the left, output texts to the right.
 */
#include "editor/LadGeometry.h"

#include <algorithm>

#include "env/Exceptions.h"
#include "env/LadMetrics.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Answered wherever the element has no such part, and for a cursor outside the drawn network.
const Rect kEmpty{};

// A text line of height T centred on c, from left to right.
Rect TextLine(int32_t left, int32_t right, int32_t centre) {
  // An odd line height loses a pixel: with 13, half is 6 and the line spans 12 pixels.
  const int32_t half = GetLadMetrics().TextLineHeight / 2;
  return {left, centre - half, right, centre + half};
}

bool IsContactOrCoil(int32_t kind) {
  return kind == LadKindContact || kind == LadKindCoil || kind == LadKindFxContact || kind == LadKindFxCoil;
}

// Centre line of a box operand in a given slot, below the pin rows.
int32_t BoxOperandCentre(const LadElement& element, int32_t slot, int32_t y) {
  const LadMetrics& m = GetLadMetrics();
  // Pins fill MaxPinIndex + 1 cell rows; below them each row holds three slots a third of a cell
  // high, centred a sixth into the slot. With a cell height of 30 and a highest pin index of 1,
  // slot 4 centres at y + 60 + 40 + 5 = y + 105, in the second operand row.
  return y + (MaxPinIndex(element) + 1) * m.CellHeight + (m.CellHeight * slot) / 3 + m.CellHeight / 6;
}

// Text line n (0 above the symbol, 1 below it) of a contact or coil. The operands take the lines
// in list order, id operands first: the libraries keep the bit of a contact or coil as its id
// operand, which must be shown as much as input and output operands are.
Rect ContactTextLine(size_t line, Point at) {
  // With only two lines, a contact or coil with more than two operands in all gets no rectangle
  // for the third and later ones.
  if (line > 1) return kEmpty;
  const LadMetrics& m = GetLadMetrics();
  int32_t centre = at.y + m.CellHeight / 6;
  if (line == 1) centre += 2 * m.CellHeight / 3;
  return TextLine(at.x + 1, at.x + m.CellWidth - 1, centre);
}

// The operand cell k of an FX box.
Rect FxOperandCell(int32_t k, Point at) {
  const LadMetrics& m = GetLadMetrics();
  // Cell k is k columns right of the box's first column; callers pass the operand's overall
  // position plus 1, so operands start in the second column.
  const int32_t centre = at.x + k * m.CellWidth + m.CellWidth / 2;
  return TextLine(centre - m.FxBoxWidth / 2, centre + m.FxBoxWidth / 2, at.y + m.CellHeight / 2);
}

// The body extent counts the cursor only where it is drawn.
int32_t CursorColumn(const EditorState& state) { return state.IsCursorInDrawnNetwork() ? state.cursorColumn : 0; }
int32_t CursorRow(const EditorState& state) { return state.IsCursorInDrawnNetwork() ? state.cursorRow : 0; }

int32_t ColumnsShown(const LadDiagram& diagram, const EditorState& state) {
  // At least eight columns are shown, and one past the larger of the diagram's columns and a drawn
  // cursor: columns 3 with the cursor at 10 gives 11, with the cursor at 2 gives 8.
  return std::max(std::max(diagram.columns, CursorColumn(state)) + 1, 8);
}

void Claim(std::vector<LadCellRef>& out, int32_t column, int32_t row, bool body, bool upper, bool lower) {
  out.push_back({column, row, uint8_t(body), uint8_t(upper), uint8_t(lower)});
}

}  // namespace

void CheckElementKind(const LadElement& element) {
  // A vertical link (not a cell) must be of kind LadKindLine; a cell's kind must lie numerically
  // between LadKindLine and LadKindFxBox. Anything else throws ExceptionLogicError.
  if (!element.isCell ? element.kind != LadKindLine : (element.kind < LadKindLine || element.kind > LadKindFxBox))
    throw ExceptionLogicError();
}

int32_t LadBodyWidth(const LadDiagram& diagram, const EditorState& state) {
  const LadMetrics& m = GetLadMetrics();
  // The last column shown is CellWidthTwoThirds narrower; LadCursorRect trims the cursor in that
  // column by the same amount.
  return ColumnsShown(diagram, state) * m.CellWidth - m.CellWidthTwoThirds;
}

int32_t LadRowsShown(const LadDiagram& diagram, const EditorState& state) {
  return std::max(std::max(diagram.rows, CursorRow(state)) + 1, 2);
}

int32_t LadBodyHeightOfRows(int32_t rows) {
  const LadMetrics& m = GetLadMetrics();
  // Counts rows + 1 rows, at least two, the same count LadRowsShown gives for that value; the last
  // row is CellHeightTwoThirds shorter.
  return std::max(rows + 1, 2) * m.CellHeight - m.CellHeightTwoThirds;
}

int32_t LadBodyHeight(const LadDiagram& diagram, const EditorState& state) {
  return LadBodyHeightOfRows(std::max(diagram.rows, CursorRow(state)));
}

Rect LadBodyRect(const LadDiagram& diagram, const EditorState& state, Point origin) {
  return {origin.x, origin.y, origin.x + LadBodyWidth(diagram, state), origin.y + LadBodyHeight(diagram, state)};
}

Rect LadCursorRect(const LadDiagram& diagram, const EditorState& state, Point origin) {
  if (!state.IsCursorInDrawnNetwork()) return kEmpty;
  const LadMetrics& m = GetLadMetrics();
  const int32_t column = state.cursorColumn, row = state.cursorRow;
  int32_t width = m.CellWidth, height = m.CellHeight;
  // The last column shown has index max(columns, cursor column, 7), one below ColumnsShown, and
  // the last row index max(rows, cursor row, 1) matches LadRowsShown; a cursor there is trimmed so
  // it ends with the body.
  if (column == std::max({diagram.columns, column, 7})) width -= m.CellWidthTwoThirds;
  if (row == std::max({diagram.rows, row, 1})) height -= m.CellHeightTwoThirds;
  const int32_t left = origin.x + column * m.CellWidth, top = origin.y + row * m.CellHeight;
  return {left, top, left + width, top + height};
}

Rect SymbolInnerRect(const LadElement& element, Point at) {
  CheckElementKind(element);
  if (!element.isCell) return kEmpty;
  const LadMetrics& m = GetLadMetrics();
  int32_t w = 0, h = 0;
  if (element.kind == LadKindContact || element.kind == LadKindFxContact) {
    w = m.ContactWidth;
    h = m.ContactHeight;
  } else if (element.kind == LadKindCoil || element.kind == LadKindFxCoil) {
    w = m.CoilWidth;
    h = m.CoilHeight;
  } else {
    return kEmpty;
  }
  const int32_t cx = at.x + m.CellWidth / 2, cy = at.y + m.CellHeight / 2;
  // Centred in the cell, 2w/5 each side gives four fifths of the symbol's width while 2h/4 keeps
  // its full height; every side but the bottom moves in one pixel.
  return {cx - (2 * w) / 5 + 1, cy - (2 * h) / 4 + 1, cx + (2 * w) / 5 - 1, cy + (2 * h) / 4};
}

Rect ElementNameRect(const LadElement& element, Point at) {
  CheckElementKind(element);
  if (!element.isCell) return kEmpty;
  const LadMetrics& m = GetLadMetrics();
  const int32_t cx = at.x + m.CellWidth / 2, cy = at.y + m.CellHeight / 2;
  // Half width and half height of the symbol the name is written in, less an eighth each way.
  auto inside = [&](int32_t halfWidth, int32_t w, int32_t h) {
    return Rect{cx - halfWidth + w / 8, cy - h / 2 + h / 8, cx + halfWidth - w / 8, cy + h / 2 - h / 8};
  };
  switch (element.kind) {
    case LadKindContact: return inside(m.ContactWidth / 2, m.ContactWidth, m.ContactHeight);
    // An FX contact passes the full contact width as its half width, so its name area is twice as
    // wide as a plain contact's.
    case LadKindFxContact: return inside(m.ContactWidth, m.ContactWidth, m.ContactHeight);
    case LadKindCoil:
    case LadKindFxCoil: return inside(m.CoilWidth / 2, m.CoilWidth, m.CoilHeight);
    case LadKindFxBox: return inside(m.FxBoxWidth / 2, m.FxBoxWidth, m.FxBoxHeight);
    case LadKindBox: {
      // A box writes its id operands in a text line above it (IdOperandRect), so the name, like
      // the frame top in BoxFrameRect, moves down one line when there are any.
      const int32_t down = element.operandsId.empty() ? 0 : m.TextLineHeight;
      return {cx - m.CellWidth / 3, at.y + m.BoxInset + 1 + down, cx + m.CellWidth / 3,
              at.y + m.TextLineHeight + m.BoxInset + 1 + down};
    }
    default: return kEmpty;
  }
}

Rect BoxFrameRect(const LadElement& element, Point at) {
  CheckElementKind(element);
  if (!element.isCell) return kEmpty;
  const LadMetrics& m = GetLadMetrics();
  const int32_t W = m.CellWidth, H = m.CellHeight;
  if (element.kind == LadKindBox) {
    const int32_t top = at.y + m.BoxInset + 1 + (element.operandsId.empty() ? 0 : m.TextLineHeight);
    // The box is 3 * MaxPinIndex + MaxOperandSlot + 4 thirds of a cell high: with a highest pin
    // index of 1 and a highest slot of 2 that is 9 thirds, three rows, the two pin rows and one
    // operand row that ElementOccupancy claims for the same box.
    const int32_t bottom = at.y + ((3 * MaxPinIndex(element) + MaxOperandSlot(element) + 4) * H) / 3 - m.BoxInset;
    return {at.x + m.PinStub, top, at.x + W - m.PinStub, bottom};
  }
  if (element.kind == LadKindFxBox) {
    const int32_t fw = m.FxBoxWidth, fh = m.FxBoxHeight;
    // Runs from half an FX box width left of the first spanned cell's centre to half a width right
    // of the last one's; with a span of 1 it is just FxBoxWidth wide.
    return {at.x + W / 2 - fw / 2, at.y + H / 2 - fh / 2, at.x + element.ColumnSpan() * W - W / 2 + fw / 2,
            at.y + H / 2 + fh / 2 + 1};
  }
  return kEmpty;
}

Rect InputPinLabelRect(const LadElement& element, size_t index, Point at) {
  CheckElementKind(element);
  if (!element.isCell || element.kind != LadKindBox || index >= element.powerIn.size()) return kEmpty;
  const LadMetrics& m = GetLadMetrics();
  // The pin's id, not its list position, picks the row; the label takes the left third of the box.
  const int32_t centre = at.y + element.powerIn[index].id * m.CellHeight + m.CellHeight / 2;
  return TextLine(at.x + m.PinStub + 2, at.x + m.CellWidth / 3 - 1, centre);
}

Rect OutputPinLabelRect(const LadElement& element, size_t index, Point at) {
  CheckElementKind(element);
  if (!element.isCell || element.kind != LadKindBox || index >= element.powerOut.size()) return kEmpty;
  const LadMetrics& m = GetLadMetrics();
  const int32_t centre = at.y + element.powerOut[index].id * m.CellHeight + m.CellHeight / 2;
  // Output pin labels take the right third of the box, at the row of the pin's id.
  return TextLine(at.x + m.CellWidth - m.CellWidth / 3 + 1, at.x + m.CellWidth - m.PinStub - 2, centre);
}

Rect IdOperandRect(const LadElement& element, size_t index, Point at) {
  CheckElementKind(element);
  if (!element.isCell || index >= element.operandsId.size()) return kEmpty;
  const LadMetrics& m = GetLadMetrics();
  // Contacts and coils share their two text lines among all operands, id first; a box writes its
  // id operand above the frame; an FX box puts it in the column after its own.
  if (IsContactOrCoil(element.kind)) return ContactTextLine(index, at);
  if (element.kind == LadKindBox) return {at.x + 1, at.y, at.x + m.CellWidth - 1, at.y + m.TextLineHeight};
  if (element.kind == LadKindFxBox) return FxOperandCell(int32_t(index) + 1, at);
  return kEmpty;
}

Rect InputOperandRect(const LadElement& element, size_t index, Point at) {
  CheckElementKind(element);
  if (!element.isCell || index >= element.operandsIn.size()) return kEmpty;
  const LadMetrics& m = GetLadMetrics();
  if (IsContactOrCoil(element.kind)) return ContactTextLine(element.operandsId.size() + index, at);
  if (element.kind == LadKindBox) {
    const int32_t centre = BoxOperandCentre(element, element.operandsIn[index].index, at.y);
    // A box's input operand is written in the column left of the box, centred on the slot given by
    // the operand's own index.
    return TextLine(at.x - m.CellWidth + 1, at.x - 1, centre);
  }
  if (element.kind == LadKindFxBox) return FxOperandCell(int32_t(element.operandsId.size() + index) + 1, at);
  return kEmpty;
}

Rect OutputOperandRect(const LadElement& element, size_t index, Point at) {
  CheckElementKind(element);
  if (!element.isCell || index >= element.operandsOut.size()) return kEmpty;
  const LadMetrics& m = GetLadMetrics();
  if (IsContactOrCoil(element.kind))
    return ContactTextLine(element.operandsId.size() + element.operandsIn.size() + index, at);
  if (element.kind == LadKindBox) {
    const int32_t centre = BoxOperandCentre(element, element.operandsOut[index].index, at.y);
    // Output operands go in the column right of the box, at their slot.
    return TextLine(at.x + m.CellWidth + 1, at.x + 2 * m.CellWidth - 1, centre);
  }
  if (element.kind == LadKindFxBox)
    return FxOperandCell(int32_t(element.operandsId.size() + element.operandsIn.size() + index) + 1, at);
  return kEmpty;
}

Rect InputOperandNameRect(const LadElement& element, size_t index, Point at) {
  CheckElementKind(element);
  if (!element.isCell || element.kind != LadKindBox || index >= element.operandsIn.size()) return kEmpty;
  const LadMetrics& m = GetLadMetrics();
  const int32_t centre = BoxOperandCentre(element, element.operandsIn[index].index, at.y);
  // The operand's name is written inside the box, in the left half, at the same slot height as its
  // text outside.
  return TextLine(at.x + m.PinStub + 2, at.x + m.CellWidth / 2 - 1, centre);
}

Rect OutputOperandNameRect(const LadElement& element, size_t index, Point at) {
  CheckElementKind(element);
  if (!element.isCell || element.kind != LadKindBox || index >= element.operandsOut.size()) return kEmpty;
  const LadMetrics& m = GetLadMetrics();
  const int32_t centre = BoxOperandCentre(element, element.operandsOut[index].index, at.y);
  return TextLine(at.x + m.CellWidth / 2 + 1, at.x + m.CellWidth - m.PinStub - 2, centre);
}

void ElementFrameRects(const LadElement& element, std::vector<Rect>& out) {
  CheckElementKind(element);
  const LadMetrics& m = GetLadMetrics();
  if (element.kind == LadKindBox || element.kind == LadKindFxBox) {
    // Frames are built at (0, 0), relative to the element's cell; callers shift them to its column
    // and row.
    out.push_back(BoxFrameRect(element, {0, 0}));
    return;
  }
  // Other cells frame their one cell, inset by PinStub at the sides and BoxInset at top and
  // bottom.
  out.push_back({m.PinStub, m.BoxInset + 1, m.CellWidth - m.PinStub, m.CellHeight - m.BoxInset});
}

void VerticalLinkFrameRect(const LadElement& element, std::vector<Rect>& out) {
  CheckElementKind(element);
  const LadMetrics& m = GetLadMetrics();
  const int32_t W = m.CellWidth, H = m.CellHeight;
  // A vertical link frame is PinStub wide, centred on the right edge of its cell, and reaches from
  // the middle of its row to the middle of the row below, less BoxInset at each end.
  out.push_back({W - m.PinStub / 2, m.BoxInset + H - H / 2, W + m.PinStub / 2, H / 2 + H - m.BoxInset});
}

Rect ElementFrame(const LadElement& element) {
  std::vector<Rect> frames;
  if (element.isCell) ElementFrameRects(element, frames);
  else VerticalLinkFrameRect(element, frames);
  // Both builders push exactly one rectangle, so front() always exists.
  return frames.front();
}

const LadElement* FindLadElement(const LadDiagram& diagram, int32_t column, int32_t row, uint8_t isCell) {
  // Linear search; the first element at that column and row with the same cell flag wins.
  for (const LadElement& element : diagram.elements)
    if (element.column == column && element.row == row && element.isCell == isCell) return &element;
  return nullptr;
}

LadElement* FindLadElement(LadDiagram& diagram, int32_t column, int32_t row, uint8_t isCell) {
  // The non-const form reuses the const search and only drops const from its result.
  return const_cast<LadElement*>(FindLadElement(std::as_const(diagram), column, row, isCell));
}

void SelectedElementFrames(const LadDiagram& diagram, std::vector<Rect>& out, Point origin, const EditorState& state) {
  out.clear();
  if (!state.IsCursorInDrawnNetwork()) return;
  const LadMetrics& m = GetLadMetrics();
  // A selected cell's body flag is matched against the element's cell flag; entries whose element
  // is gone are skipped.
  for (const LadCellRef& cell : state.selectedCells) {
    const LadElement* element = FindLadElement(diagram, cell.column, cell.row, cell.body);
    if (!element) continue;
    out.push_back(Shifted(ElementFrame(*element), element->column * m.CellWidth + origin.x,
                          element->row * m.CellHeight + origin.y));
  }
}

void SelectElementsInRect(EditorState& state, const LadDiagram& diagram, const Rect& rect) {
  const LadMetrics& m = GetLadMetrics();
  // The cursor comes from the rectangle's left and top as passed, before normalising, and clamps
  // to 0 for negative coordinates.
  state.cursorColumn = rect.left >= 0 ? rect.left / m.CellWidth : 0;
  state.cursorRow = rect.top >= 0 ? rect.top / m.CellHeight : 0;
  state.selectedCells.clear();
  Rect band = rect;
  NormalizeRect(band);
  for (const LadElement& element : diagram.elements) {
    Rect frame = Shifted(ElementFrame(element), element.column * m.CellWidth, element.row * m.CellHeight);
    NormalizeRect(frame);
    // Overlap is strict, so a frame that only touches the band's edge is not selected; band and
    // frames are in diagram coordinates without an origin.
    if (band.left < frame.right && frame.left < band.right && band.top < frame.bottom && frame.top < band.bottom)
      state.selectedCells.push_back({element.column, element.row, element.isCell, 0, 0});
  }
}

void ElementOccupancy(const LadElement& element, std::vector<LadCellRef>& out) {
  CheckElementKind(element);
  // Vertical links claim nothing here.
  if (!element.isCell) return;
  if (element.kind == LadKindFxBox) {
    const int32_t span = element.ColumnSpan();
    // Every spanned column claims its body; all but the last also claim the upper and lower link
    // parts at their right edge, so no vertical link attaches inside the box. A span of 3 gives
    // columns 0 and 1 body, upper and lower, column 2 body only.
    for (int32_t i = 0; i < span; ++i) Claim(out, i, 0, true, i + 1 < span, i + 1 < span);
    return;
  }
  if (element.kind != LadKindBox) {
    Claim(out, 0, 0, true, false, false);
    return;
  }
  const int32_t p = MaxPinIndex(element) + 1;
  const int32_t pi = MaxInputPinIndex(element) + 1, po = MaxOutputPinIndex(element) + 1;
  // Three operand slots share a row: slots up to 2 need one row, and a highest slot of 4 needs (4
  // + 3) / 3 = 2 rows.
  const int32_t q = (MaxOperandSlot(element) + 3) / 3;
  const int32_t qi = (MaxInputOperandSlot(element) + 3) / 3, qo = (MaxOutputOperandSlot(element) + 3) / 3;
  for (int32_t r = 0; r < p; ++r) Claim(out, 0, r, true, false, false);
  // The link positions beside the box between its pins: the left edge is the right edge of the
  // cell to its left.
  auto edge = [&](int32_t column, int32_t pins, int32_t operandRows) {
    // A single pin leaves no gap between pins to guard. Otherwise the top pin row claims only the
    // lower part, middle rows both, and the last pin row its upper part, plus the lower one when
    // operand rows follow.
    if (pins <= 1) return;
    Claim(out, column, 0, false, false, true);
    for (int32_t r = 1; r < pins - 1; ++r) Claim(out, column, r, false, true, true);
    Claim(out, column, pins - 1, false, true, operandRows > 0);
  };
  // Input pins guard the links on the left edge (column -1), output pins those on the box's own
  // right edge.
  edge(-1, pi, qi);
  edge(0, po, qo);
  for (int32_t r = p; r < p + q; ++r) Claim(out, 0, r, true, false, false);
  for (int32_t r = p; r < p + qi; ++r) {
    // Beside input operand rows, the left link positions and the cell to the left, where
    // InputOperandRect writes the text, are claimed.
    Claim(out, -1, r, false, true, true);
    Claim(out, -1, r, true, false, false);
  }
  for (int32_t r = p; r < p + qo; ++r) {
    // Output operand rows claim the right link positions and the body of the cell to the right,
    // where OutputOperandRect writes.
    Claim(out, 0, r, false, true, true);
    Claim(out, 1, r, true, false, false);
  }
}

} }  // namespace Tovra::VarnSoft
