/*
 * Draws a ladder network with a QPainter. PaintLadNetwork fills the body and the cursor cell, then
 * paints each element that is not selected. PaintSelectedElements paints the selected ones
 * afterwards, shifted by any drag and outlined. PaintLadElement checks the kind, builds the
 * element's paint info, marks power flow inside the symbol, then draws the symbol and its texts at
 * rectangles taken from the geometry routines. Symbol strokes go through DrawDeviceLine, which
 * leaves out the end point, so many end coordinates carry a +1 or -1 to make a span inclusive or
 * to keep neighbouring strokes apart.
 */
#include "editor/LadPainter.h"

#include <cstdlib>

#include "editor/GdiTables.h"
#include "editor/LadGeometry.h"
#include "editor/PaintInfo.h"
#include "env/Exceptions.h"
#include "env/LadMetrics.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Metrics are fetched on every call, so each symbol follows whatever the ladder metrics hold at
// paint time.
const LadMetrics& M() { return GetLadMetrics(); }

// Vertical centre of the cell starting at at.y, where wires and symbols sit; with a cell height of
// 20 and at.y 100 it is 110.
int32_t Mid(Point at) { return at.y + M().CellHeight / 2; }

// Wires take the selection colour while the work network is selected, otherwise the plain wire
// colour.
int32_t WireColour(const EditorState& state) { return IsWorkNetworkSelected(state) ? PaintSelected : LadWire; }

// A selected cell matches on column, row and the body flag, so a vertical link and a cell element
// at the same grid point are told apart.
bool HasSelectedCell(const EditorState& state, const LadElement& element) {
  for (const LadCellRef& cell : state.selectedCells)
    if (cell.column == element.column && cell.row == element.row && cell.body == element.isCell) return true;
  return false;
}

// Pixel origin of the element's cell: column 2, row 1 with 60 by 20 cells from origin (10, 5)
// gives (130, 25).
Point CellAt(Point origin, const LadElement& element) {
  return {origin.x + element.column * M().CellWidth, origin.y + element.row * M().CellHeight};
}

// The two leads of a contact whose bars stand `half` left and right of the cell's centre.
void ContactLeads(QPainter& painter, Point at, int32_t half, int32_t colour) {
  // The left lead stops one pixel short of cx - half and the right lead starts at cx + half;
  // callers place the bars to meet them.
  const int32_t cx = at.x + M().CellWidth / 2, mid = Mid(at);
  DrawDeviceLine(painter, at.x, mid, cx - half, mid, colour);
  DrawDeviceLine(painter, cx + half, mid, at.x + M().CellWidth, mid, colour);
}

void Bars(QPainter& painter, int32_t left, int32_t right, Point at, int32_t colour) {
  const int32_t mid = Mid(at), ch = M().ContactHeight;
  // The +1 makes the bar cover mid - ch/2 through mid + ch/2 inclusive, because the end point is
  // left out: ch 10 at mid 50 gives rows 45 to 55.
  DrawDeviceLine(painter, left, mid - ch / 2, left, mid + ch / 2 + 1, colour);
  DrawDeviceLine(painter, right, mid - ch / 2, right, mid + ch / 2 + 1, colour);
}

void Diagonal(QPainter& painter, Point at, int32_t colour) {
  const int32_t cx = at.x + M().CellWidth / 2, mid = Mid(at), ch = M().ContactHeight;
  // One stroke from lower left to upper right, twice the contact height wide, ending one pixel
  // short of (cx + ch, mid - ch/2); it is the negation and inversion mark.
  DrawDeviceLine(painter, cx - ch, mid + ch / 2, cx + ch, mid - ch / 2, colour);
}

// The edge contacts: bars one pixel further left, a centre stroke and an arrow head at the top
// (rising) or at the bottom (falling).
void EdgeContact(QPainter& painter, Point at, int32_t colour, bool rising) {
  const int32_t cw = M().ContactWidth, ch = M().ContactHeight;
  const int32_t cx = at.x + M().CellWidth / 2, mid = Mid(at);
  ContactLeads(painter, at, cw / 2, colour);
  // The bars sit one pixel left of a plain contact's, so they stand symmetric about the stroke at
  // cx - 1.
  Bars(painter, cx - cw / 2 - 1, cx + cw / 2 - 1, at, colour);
  const int32_t top = mid - ch / 2, bottom = mid + ch / 2, centre = cx - 1;
  // The stroke covers top + 1 through bottom - 1.
  DrawDeviceLine(painter, centre, top + 1, centre, bottom, colour);
  // Column offset i spans top + i + 1 to top + 4 when rising, and bottom - 4 to bottom - i - 1
  // when falling. Offset 1 gives three pixels and offset 3 one, drawn as a point, so the head is
  // widest at row top + 4 or bottom - 4 and points away from it.
  for (int32_t i = 1; i <= 3; ++i)
    for (int32_t xs : {centre - i, centre + i}) {
      if (rising) DrawDeviceLine(painter, xs, top + i + 1, xs, top + 5, colour);
      else DrawDeviceLine(painter, xs, bottom - 4, xs, bottom - i, colour);
    }
}

// A coil bracket at x, opening toward `direction` (1 right, -1 left).
void Bracket(QPainter& painter, int32_t x, int32_t mid, int32_t direction, int32_t colour) {
  // q is a quarter of the coil height: a vertical stroke over mid - q to mid + q, then two slanted
  // ends reaching q sideways toward mid - 2q and mid + 2q, so the bracket spans the coil height.
  const int32_t q = M().CoilHeight / 4;
  DrawDeviceLine(painter, x, mid - q, x, mid + q + 1, colour);
  DrawDeviceLine(painter, x, mid - q, x + direction * q, mid - 2 * q, colour);
  DrawDeviceLine(painter, x, mid + q, x + direction * q, mid + 2 * q, colour);
}

void FxBracket(QPainter& painter, int32_t x, int32_t mid, int32_t direction, int32_t colour) {
  // A square bracket as tall as the FX box: a vertical stroke over mid ± fh/2 inclusive, with top
  // and bottom serifs fh/4 long, each one pixel short of its end.
  const int32_t fh = M().FxBoxHeight;
  DrawDeviceLine(painter, x, mid - fh / 2, x, mid + fh / 2 + 1, colour);
  DrawDeviceLine(painter, x, mid - fh / 2, x + direction * (fh / 4), mid - fh / 2, colour);
  DrawDeviceLine(painter, x, mid + fh / 2, x + direction * (fh / 4), mid + fh / 2, colour);
}

// Font flags are 0; the label's colour spans colour its text.
void DrawLabel(QPainter& painter, const OperandLabel& label, const Rect& rect, unsigned flags) {
  DrawTextRuns(painter, label.text, rect, 0, label.spans, flags);
}

// Name and number: the bare name, or the name and "#n" in their two colours, bold and centred.
// A title is narrowed to fit; a box's may take the whole width inside its frame (an FX box's
// further cells hold its operands).
void DrawTitle(QPainter& painter, const LadElement& element, const ElementPaintInfo& info, Point at) {
  Rect rect = ElementNameRect(element, at);
  // Only a plain box widens its name rectangle out to the frame, inset 2 pixels on each side; min
  // and max keep it from ever narrowing.
  if (element.kind == LadKindBox) {
    const Rect frame = BoxFrameRect(element, at);
    rect.left = std::min(rect.left, frame.left + 2);
    rect.right = std::max(rect.right, frame.right - 2);
  }
  const unsigned flags = TextCentre | TextVCentre | TextFit;
  // Number 0 means no number, and the bare name is drawn in the name colour.
  if (element.number == 0) {
    DrawTextInRect(painter, element.name, rect, info.nameColour, FontBold, flags);
    return;
  }
  std::u16string text;
  std::vector<ColourSpan> spans;
  AppendNumberedNameSegments(element.number, text, element.name, spans);
  // The first span takes the name colour and the second the number colour.
  spans[0].Colour = info.nameColour;
  spans[1].Colour = info.numberColour;
  DrawTextRuns(painter, text, rect, FontBold, spans, flags);
}

// The operands of a contact or coil on its two text lines, id operands first.
void DrawContactTexts(QPainter& painter, const LadElement& element, const ElementPaintInfo& info, Point at) {
  // Each text goes to the rectangle of its own index, centred, in id, input, output order.
  for (size_t i = 0; i < info.idOperands.size(); ++i)
    DrawLabel(painter, info.idOperands[i], IdOperandRect(element, i, at), TextCentre | TextVCentre);
  for (size_t i = 0; i < info.inputOperands.size(); ++i)
    DrawLabel(painter, info.inputOperands[i], InputOperandRect(element, i, at), TextCentre | TextVCentre);
  for (size_t i = 0; i < info.outputOperands.size(); ++i)
    DrawLabel(painter, info.outputOperands[i], OutputOperandRect(element, i, at), TextCentre | TextVCentre);
}

void DrawContactName(QPainter& painter, const LadElement& element, const ElementPaintInfo& info, Point at) {
  // Unlike a title, the name is drawn in the normal font and without TextFit.
  DrawTextInRect(painter, element.name, ElementNameRect(element, at), info.nameColour, 0, TextCentre | TextVCentre);
}

bool PinHighlighted(const EditorState& state, const LadElement& element, size_t pin, bool input) {
  // Highlighting needs the cursor in this network and pin hover active; the pin then matches by
  // the element's cell and by its input or output index.
  if (!state.IsCursorInDrawnNetwork() || !state.IsPinHoverActive()) return false;
  const PinHighlight& h = state.pinHighlight;
  return h.column == element.column && h.row == element.row && (input ? h.inputPin : h.outputPin) == int32_t(pin);
}

void DrawBoxTexts(QPainter& painter, const LadElement& element, const ElementPaintInfo& info, Point at,
                  const EditorState& state) {
  for (size_t i = 0; i < info.inputPins.size(); ++i) {
    const Rect rect = InputPinLabelRect(element, i, at);
    // The highlight is filled before the text so the label stays on top of it.
    if (PinHighlighted(state, element, i, true)) FillRectIndex(painter, rect, LadCursor);
    // Input pin labels are left-aligned and output pin labels right-aligned, each narrowed to fit.
    DrawTextInRect(painter, info.inputPins[i].Text, rect, info.inputPins[i].Colour, 0, TextVCentre | TextFit);
  }
  for (size_t i = 0; i < info.outputPins.size(); ++i) {
    const Rect rect = OutputPinLabelRect(element, i, at);
    if (PinHighlighted(state, element, i, false)) FillRectIndex(painter, rect, LadCursor);
    DrawTextInRect(painter, info.outputPins[i].Text, rect, info.outputPins[i].Colour, 0,
                   TextRight | TextVCentre | TextFit);
  }
  for (size_t i = 0; i < info.idOperands.size(); ++i)
    DrawLabel(painter, info.idOperands[i], IdOperandRect(element, i, at), TextCentre | TextVCentre);
  for (size_t i = 0; i < info.inputOperands.size(); ++i) {
    const OperandLabel& label = info.inputOperands[i];
    // An input operand shows its name left-aligned and its value right-aligned; outputs mirror
    // this.
    DrawTextInRect(painter, label.name, InputOperandNameRect(element, i, at), label.nameColour, 0,
                   TextVCentre | TextFit);
    DrawLabel(painter, label, InputOperandRect(element, i, at), TextRight | TextVCentre);
  }
  for (size_t i = 0; i < info.outputOperands.size(); ++i) {
    const OperandLabel& label = info.outputOperands[i];
    DrawTextInRect(painter, label.name, OutputOperandNameRect(element, i, at), label.nameColour, 0,
                   TextRight | TextVCentre | TextFit);
    DrawLabel(painter, label, OutputOperandRect(element, i, at), TextVCentre);
  }
}

}  // namespace

void DrawDeviceLine(QPainter& painter, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
  const int32_t dx = x2 - x1, dy = y2 - y1;
  // steps is the longer of the two extents. The drawn end is one step back along the line, with
  // each coordinate truncated toward zero: (0, 0) to (10, 4) draws to (9, 3), since 4*9/10
  // truncates to 3.
  const int32_t steps = std::max(std::abs(dx), std::abs(dy));
  // A zero-length line draws nothing, and a one-step line draws only its start point.
  if (steps == 0) return;
  // The last pixel of the line is not drawn.
  const int32_t ex = x1 + dx * (steps - 1) / steps, ey = y1 + dy * (steps - 1) / steps;
  painter.setPen(GdiPen(PenIndex(colour, PenSolid)));
  if (steps == 1) painter.drawPoint(x1, y1);
  else painter.drawLine(x1, y1, ex, ey);
}

void OutlineRect(QPainter& painter, const Rect& rect, int32_t colour) {
  // An empty or inverted rectangle, such as the (0, 0, 0, 0) of a missing part, draws nothing.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  painter.setPen(GdiPen(PenIndex(colour, PenSolid)));
  painter.setBrush(Qt::NoBrush);
  // Width and height are one less than the extent because a one-pixel QPainter outline reaches x +
  // width, so the outline covers left..right-1 and top..bottom-1.
  painter.drawRect(QRect(rect.left, rect.top, rect.right - rect.left - 1, rect.bottom - rect.top - 1));
}

void FillOutlinedRect(QPainter& painter, const Rect& rect, int32_t penColour, int32_t brushColour) {
  // The fill comes first so the outline lies on top of the brush.
  FillRectIndex(painter, rect, brushColour);
  OutlineRect(painter, rect, penColour);
}

void DrawHorizontalLink(QPainter& painter, Point at, int32_t colour) {
  // The wire spans the whole cell at mid-height; its right-edge pixel is left to the next cell.
  DrawDeviceLine(painter, at.x, Mid(at), at.x + M().CellWidth, Mid(at), colour);
}

void DrawVerticalLink(QPainter& painter, Point at, int32_t colour) {
  // A vertical link stands on the cell's last pixel column and runs from this row's mid down to
  // the next row's mid, and the +1 makes that lower mid inclusive.
  const int32_t x = at.x + M().CellWidth - 1;
  DrawDeviceLine(painter, x, Mid(at), x, Mid(at) + M().CellHeight + 1, colour);
}

void DrawContact(QPainter& painter, Point at, int32_t colour) {
  // With cw 10 and cx 50 the bars stand at 45 and 54, the left lead ends at 44 and the right lead
  // starts at 55, so no strokes overlap.
  const int32_t cw = M().ContactWidth, cx = at.x + M().CellWidth / 2;
  ContactLeads(painter, at, cw / 2, colour);
  Bars(painter, cx - cw / 2, cx + cw / 2 - 1, at, colour);
}

void DrawNegatedContact(QPainter& painter, Point at, int32_t colour) {
  DrawContact(painter, at, colour);
  Diagonal(painter, at, colour);
}

void DrawRisingEdgeContact(QPainter& painter, Point at, int32_t colour) { EdgeContact(painter, at, colour, true); }
void DrawFallingEdgeContact(QPainter& painter, Point at, int32_t colour) { EdgeContact(painter, at, colour, false); }

void DrawInversion(QPainter& painter, Point at, int32_t colour) {
  DrawHorizontalLink(painter, at, colour);
  Diagonal(painter, at, colour);
}

void DrawWideContact(QPainter& painter, Point at, int32_t colour) {
  const int32_t cw = M().ContactWidth, cx = at.x + M().CellWidth / 2;
  // Bars stand twice as far apart as a plain contact's.
  ContactLeads(painter, at, cw, colour);
  Bars(painter, cx - cw, cx + cw - 1, at, colour);
}

void DrawCoil(QPainter& painter, Point at, int32_t colour) {
  const int32_t kw = M().CoilWidth, cx = at.x + M().CellWidth / 2, mid = Mid(at);
  // Only the incoming lead is drawn, up to the left bracket; the FX coil draws the outgoing lead
  // as well.
  DrawDeviceLine(painter, at.x, mid, cx - kw / 2, mid, colour);
  Bracket(painter, cx - kw / 2, mid, 1, colour);
  Bracket(painter, cx + kw / 2 - 1, mid, -1, colour);
}

void DrawFxCoil(QPainter& painter, Point at, int32_t colour) {
  const int32_t kw = M().CoilWidth, cx = at.x + M().CellWidth / 2, mid = Mid(at);
  DrawDeviceLine(painter, at.x, mid, cx - kw / 2, mid, colour);
  // The outgoing lead runs from just after the right bracket to the cell's right edge.
  DrawDeviceLine(painter, cx + kw / 2, mid, at.x + M().CellWidth, mid, colour);
  Bracket(painter, cx - kw / 2, mid, 1, colour);
  Bracket(painter, cx + kw / 2 - 1, mid, -1, colour);
}

void DrawBox(QPainter& painter, Point at, int32_t colour, const LadElement& element, int32_t background) {
  const LadMetrics& m = M();
  // The frame is filled with the body background first, so the pin stubs show over it.
  FillOutlinedRect(painter, BoxFrameRect(element, at), colour, background);
  // A power pin sits at the vertical centre of the row its id names: id 2 with 20-pixel cells lies
  // at at.y + 50.
  auto pinCentre = [&](const IdText& pin) { return at.y + pin.id * m.CellHeight + m.CellHeight / 2; };
  // An operand stub is centred on the first text line of its operand rectangle.
  auto operandCentre = [&](const Rect& r) { return r.top + m.TextLineHeight / 2; };
  for (const IdText& pin : element.powerIn) DrawDeviceLine(painter, at.x, pinCentre(pin), at.x + m.PinStub, pinCentre(pin), colour);
  for (size_t i = 0; i < element.operandsIn.size(); ++i) {
    const int32_t c = operandCentre(InputOperandRect(element, i, at));
    DrawDeviceLine(painter, at.x, c, at.x + m.PinStub, c, colour);
  }
  // Output stubs end at the right edge of the element's first cell.
  const int32_t right = at.x + m.CellWidth;
  for (const IdText& pin : element.powerOut)
    DrawDeviceLine(painter, right - m.PinStub, pinCentre(pin), right, pinCentre(pin), colour);
  for (size_t i = 0; i < element.operandsOut.size(); ++i) {
    const int32_t c = operandCentre(OutputOperandRect(element, i, at));
    DrawDeviceLine(painter, right - m.PinStub, c, right, c, colour);
  }
}

void DrawFxBox(QPainter& painter, Point at, int32_t colour, const LadElement& element) {
  const LadMetrics& m = M();
  // a is the element's full width, and the brackets stand half the FX box width out from the
  // centres of the first and last cells: span 3, 60-pixel cells and box width 20 at x 0 give xl 20
  // and xr 159.
  const int32_t a = element.ColumnSpan() * m.CellWidth, mid = Mid(at);
  const int32_t xl = at.x + m.CellWidth / 2 - m.FxBoxWidth / 2;
  const int32_t xr = at.x + a - m.CellWidth / 2 + m.FxBoxWidth / 2 - 1;
  // Leads are drawn only on sides that have power pins; the output lead starts just right of the
  // closing bracket.
  if (!element.powerIn.empty()) DrawDeviceLine(painter, at.x, mid, xl, mid, colour);
  if (!element.powerOut.empty()) DrawDeviceLine(painter, xr + 1, mid, at.x + a, mid, colour);
  FxBracket(painter, xl, mid, 1, colour);
  FxBracket(painter, xr, mid, -1, colour);
}

void PaintPowerFlowMark(QPainter& painter, const LadElement& element, Point at, int32_t colour, int32_t powerFlow) {
  const Rect rect = SymbolInnerRect(element, at);
  // Flowing fills the symbol's inner rectangle and blocked outlines it; unknown or any other value
  // leaves it blank.
  if (powerFlow == PowerFlows) FillRectIndex(painter, rect, colour);
  else if (powerFlow == PowerBlocked) OutlineRect(painter, rect, colour);
}

void PaintElementFrames(QPainter& painter, const LadElement& element, Point at) {
  // ElementFrame is relative to the cell, so it is shifted by the cell's pixel origin.
  const Rect frame = ElementFrame(element);
  OutlineRect(painter, {frame.left + at.x, frame.top + at.y, frame.right + at.x, frame.bottom + at.y}, LadOutline);
}

void PaintLadElement(QPainter& painter, Point at, const LadElement& element, const EditorState& state,
                     int32_t background, const LiveValues& values, const Project& project) {
  // The kind is checked before anything is drawn, so an unknown kind throws with nothing painted.
  CheckElementKind(element);
  // A line needs no paint info; it is only a wire across the cell.
  if (element.kind == LadKindLine) {
    DrawHorizontalLink(painter, at, WireColour(state));
    return;
  }
  ElementPaintInfo info;
  BuildElementPaintInfo(element, state, info, values, project);
  // The mark is painted before the symbol so the symbol's strokes lie over the fill.
  PaintPowerFlowMark(painter, element, at, info.powerFlowColour, info.powerFlow);
  const int32_t colour = info.symbolColour;
  switch (element.kind) {
    case LadKindContact:
      DrawContact(painter, at, colour);
      DrawContactName(painter, element, info, at);
      DrawContactTexts(painter, element, info, at);
      return;
    case LadKindCoil:
      DrawCoil(painter, at, colour);
      DrawContactName(painter, element, info, at);
      DrawContactTexts(painter, element, info, at);
      return;
    case LadKindFxContact: {
      const std::u16string& name = element.name;
      // An FX contact's symbol follows its instruction name. Only the fallback wide contact also
      // draws the name; the named forms show just their operand texts.
      if (name == u"LD") DrawContact(painter, at, colour);
      else if (name == u"LDI") DrawNegatedContact(painter, at, colour);
      else if (name == u"LDP") DrawRisingEdgeContact(painter, at, colour);
      else if (name == u"LDF") DrawFallingEdgeContact(painter, at, colour);
      else if (name == u"INV") DrawInversion(painter, at, colour);
      else {
        DrawWideContact(painter, at, colour);
        DrawContactName(painter, element, info, at);
      }
      DrawContactTexts(painter, element, info, at);
      return;
    }
    case LadKindFxCoil:
      DrawFxCoil(painter, at, colour);
      DrawContactName(painter, element, info, at);
      DrawContactTexts(painter, element, info, at);
      return;
    case LadKindBox:
      DrawBox(painter, at, colour, element, background);
      DrawTitle(painter, element, info, at);
      DrawBoxTexts(painter, element, info, at, state);
      return;
    case LadKindFxBox:
      DrawFxBox(painter, at, colour, element);
      DrawTitle(painter, element, info, at);
      // Unlike a contact's, an FX box's input and output operands are left-aligned.
      for (size_t i = 0; i < info.idOperands.size(); ++i)
        DrawLabel(painter, info.idOperands[i], IdOperandRect(element, i, at), TextCentre | TextVCentre);
      for (size_t i = 0; i < info.inputOperands.size(); ++i)
        DrawLabel(painter, info.inputOperands[i], InputOperandRect(element, i, at), TextVCentre);
      for (size_t i = 0; i < info.outputOperands.size(); ++i)
        DrawLabel(painter, info.outputOperands[i], OutputOperandRect(element, i, at), TextVCentre);
      return;
    // Kinds not handled above throw too.
    default: throw ExceptionLogicError();
  }
}

void PaintLadNetwork(QPainter& painter, const LadDiagram& diagram, Point origin, const EditorState& state,
                     const LiveValues& values, const Project& project) {
  SavedPainterState saved(painter);
  // Antialiasing is off so the one-pixel device lines fall on whole pixels.
  painter.setRenderHint(QPainter::Antialiasing, false);
  // The same background is passed to every box so its fill matches the body.
  const int32_t background = IsWorkNetworkSelected(state) ? LadSelectedBackground : LadBackground;
  FillRectIndex(painter, LadBodyRect(diagram, state, origin), background);
  // The cursor cell is filled after the body and before the elements, so elements draw over it.
  FillRectIndex(painter, LadCursorRect(diagram, state, origin), LadCursor);
  const bool cursorHere = state.IsCursorInDrawnNetwork();
  for (const LadElement& element : diagram.elements) {
    // With the cursor here, selected elements are skipped because PaintSelectedElements draws them
    // on top; this keeps them from being drawn twice.
    if (cursorHere && HasSelectedCell(state, element)) continue;
    const Point at = CellAt(origin, element);
    if (element.isCell) PaintLadElement(painter, at, element, state, background, values, project);
    else {
      // A vertical link is still checked, so one whose kind is not a line throws.
      CheckElementKind(element);
      DrawVerticalLink(painter, at, WireColour(state));
    }
  }
}

void PaintSelectedElements(QPainter& painter, Point origin, const LadDiagram& diagram, const EditorState& state,
                           const LiveValues& values, const Project& project) {
  // This matches the skip in PaintLadNetwork: selected elements are drawn only while the cursor
  // stands in this network.
  if (!state.IsCursorInDrawnNetwork()) return;
  SavedPainterState saved(painter);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const int32_t background = IsWorkNetworkSelected(state) ? LadSelectedBackground : LadBackground;
  for (const LadElement& element : diagram.elements) {
    if (!HasSelectedCell(state, element)) continue;
    Point at = CellAt(origin, element);
    // During a drag each selected element is offset by the pointer's travel since the press, so
    // the selection follows the mouse.
    if (state.mouseMode == MouseDragging) {
      at.x += state.dragPoint.x - state.pressPoint.x;
      at.y += state.dragPoint.y - state.pressPoint.y;
    }
    if (element.isCell) PaintLadElement(painter, at, element, state, background, values, project);
    else {
      CheckElementKind(element);
      // Selected vertical links use the plain wire colour, not the selection colour.
      DrawVerticalLink(painter, at, LadWire);
    }
    // The outline is drawn last so it stays visible above the element.
    PaintElementFrames(painter, element, at);
  }
}

} }  // namespace Tovra::VarnSoft
