/*
 * Paints one network at a network origin in five parts, drawn in a fixed order inside a saved
 * painter state with antialiasing off: margin, right strip, header, comment and body. Every part
 * takes its extents from NetworkGeometry, so what is drawn lines up with the hit tests. Colours
 * are chosen in the same order throughout: a selected work network overrides everything with
 * kHighlight and PaintSelected, then a caret or cursor in the network brings in CaretBack, and
 * otherwise the plain colours apply. The debug break-point box and step arrow go in the margin at
 * the point MarkerPoint derives from the break or step line.
 */
#include "editor/NetworkPainter.h"

#include "editor/GdiTables.h"
#include "editor/LadPainter.h"
#include "editor/NetworkGeometry.h"
#include "editor/PaintInfo.h"
#include "env/Exceptions.h"
#include "env/LadMetrics.h"
#include "env/Language.h"
#include "model/DisplayText.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Colour-table indices for the plain background and the selection fill, shared by all five parts.
constexpr int32_t kWhite = 19;
constexpr int32_t kHighlight = 21;

// The work network is the only one selected but has no cell or line cursor, so the network as a
// whole has focus; IsCursorHere is the case where both cursor coordinates are set.
bool IsCaretHere(const EditorState& state) {
  return state.selectionFirst == state.selectionEnd && state.selectionFirst == state.workNetwork &&
         state.selectionFirst != -1 && (state.cursorColumn == -1 || state.cursorRow == -1);
}

bool IsCursorHere(const EditorState& state) {
  return state.selectionFirst == state.selectionEnd && state.selectionFirst == state.workNetwork &&
         state.selectionFirst != -1 && state.cursorColumn != -1 && state.cursorRow != -1;
}

// Where a marker on line `line` of the network sits in the margin.
Point MarkerPoint(Point origin, int32_t key, int32_t line, int32_t comment) {
  if (key != KeyStlInStl || line == 0) return {origin.x, origin.y + 8};
  return {origin.x, origin.y + comment + StlLinePitch * (line + 1)};
}

}  // namespace

std::u16string NetworkWord() {
  // Any language other than Chinese or Portuguese gets the English word.
  switch (GetUiLanguage()) {
    case LangChinese: return u"网络";
    case LangPortuguese: return u"LINHA";
    default: return u"NETWORK";
  }
}

void DrawBreakPointBox(QPainter& painter, int32_t penColour, Point at, int32_t brushColour) {
  // The box starts one right of the marker point and reaches 5 above and 5 below it.
  FillOutlinedRect(painter, {at.x + 1, at.y - 5, at.x + 15, at.y + 5}, penColour, brushColour);
}

void DrawStepArrow(QPainter& painter, int32_t outline, Point at, int32_t fill) {
  const int32_t px = at.x, py = at.y;
  // The shaft covers rows py - 2 to py + 2 from px + 18 to px + 24, with outlined top and bottom
  // rows, a left edge at px + 17, and filled rows between.
  DrawDeviceLine(painter, px + 18, py - 2, px + 24, py - 2, outline);
  for (int32_t row = py - 1; row <= py + 1; ++row) DrawDeviceLine(painter, px + 18, row, px + 24, row, fill);
  DrawDeviceLine(painter, px + 18, py + 2, px + 24, py + 2, outline);
  DrawDeviceLine(painter, px + 17, py - 2, px + 17, py + 3, outline);
  // The head is six outlined columns from px + 24 to px + 29, each one row shorter at both ends.
  // The inner columns are then overdrawn with fill, leaving an outline one column wide.
  for (int32_t i = 0; i <= 5; ++i) DrawDeviceLine(painter, px + 24 + i, py - 5 + i, px + 24 + i, py + 6 - i, outline);
  DrawDeviceLine(painter, px + 24, py - 1, px + 24, py + 2, fill);
  for (int32_t i = 0; i <= 3; ++i) DrawDeviceLine(painter, px + 25 + i, py - 3 + i, px + 25 + i, py + 4 - i, fill);
}

void PaintNetworkMargin(QPainter& painter, Point origin, const Network& network, const EditorState& state) {
  const int32_t key = NetworkKey(network, state);
  const bool selected = IsWorkNetworkSelected(state);
  const int32_t comment = NetworkCommentHeight(network, state);
  const int32_t bottom = origin.y + NetworkHeight(network, state);
  // The whole margin is filled first, then the left half gets the break-point column colour, then
  // the dividing line is drawn on top.
  FillRectIndex(painter, {origin.x, origin.y, origin.x + MarginWidth, bottom}, selected ? kHighlight : kWhite);
  FillRectIndex(painter, {origin.x, origin.y, origin.x + MarginWidth / 2, bottom}, selected ? kHighlight : MarginStrip);
  DrawDeviceLine(painter, origin.x + MarginLineX, origin.y, origin.x + MarginLineX, bottom,
                 selected ? PaintSelected : PaintLine);
  // Markers appear only on the network the break or step names; selecting it turns their colours
  // into the highlight.
  if (state.breakNetwork == state.workNetwork)
    DrawBreakPointBox(painter, selected ? PaintSelected : BreakPointPen,
                      MarkerPoint(origin, key, state.breakLine, comment), selected ? kHighlight : BreakPointFill);
  if (state.stepNetwork == state.workNetwork)
    DrawStepArrow(painter, selected ? PaintSelected : PaintLine, MarkerPoint(origin, key, state.stepLine, comment),
                  selected ? kHighlight : BreakPointFill);
}

void PaintNetworkRightStrip(QPainter& painter, Point origin, const Network& network, const EditorState& state) {
  const int32_t left = origin.x + MarginWidth + NetworkBodyWidth(network, state);
  FillRectIndex(painter, {left, origin.y, left + RightStripWidth, origin.y + NetworkHeight(network, state)},
                IsWorkNetworkSelected(state) ? kHighlight : kWhite);
}

void PaintNetworkHeader(QPainter& painter, Point origin, const Network& network, const EditorState& state) {
  const bool selected = IsWorkNetworkSelected(state);
  const Rect header{origin.x + MarginWidth, origin.y, origin.x + MarginWidth + NetworkBodyWidth(network, state),
                    origin.y + HeaderHeight};
  const std::u16string word = NetworkWord(), number = IntToText(state.workNetwork);
  std::vector<TextRun> runs;
  if (state.stepNetwork != state.workNetwork) {
    FillRectIndex(painter, header, selected ? kHighlight : kWhite);
    const int32_t wordColour = selected ? PaintSelected : PaintAddress;
    runs = {{word, wordColour}, {u" ", wordColour}, {number, selected ? PaintSelected : PaintValue}};
  } else {
    FillRectIndex(painter, header, selected ? kHighlight : StepHeader);
    const int32_t text = selected ? PaintSelected : BreakPointFill;
    runs = {{word, text}, {u" ", selected ? PaintSelected : PaintAddress}, {number, text}, {u" ", text},
            {u"STEP", text}, {u" ", text}, {IntToText(state.stepLine), text}};
  }
  // Text is inset 2 from each side of the header.
  DrawTextRunList(painter, runs, {header.left + 2, header.top + 2, header.right - 2, header.bottom - 2});
}

void PaintNetworkComment(QPainter& painter, const Network& network, const EditorState& state, Point origin) {
  // Paints nothing while the comment is edited in place in this network. The background is the
  // selection first, then the caret, then the plain comment colour.
  if (IsCaretHere(state) && state.commentEdit.active) return;
  const bool selected = IsWorkNetworkSelected(state);
  const int32_t brush = selected ? kHighlight : IsCaretHere(state) ? CaretBack : CommentBack;
  const int32_t colour = selected ? PaintSelected : CommentText;
  const int32_t width = NetworkBodyWidth(network, state);
  const int32_t top = origin.y + HeaderHeight;
  FillRectIndex(painter, {origin.x + MarginWidth, top, origin.x + MarginWidth + width,
                          top + NetworkCommentHeight(network, state)}, brush);
  // Lines come from the stored comment, each one pitch high, starting 2 below the header and inset
  // 6 from both sides.
  for (size_t i = 0; i < network.commentLines.size(); ++i) {
    const int32_t lineTop = top + 2 + CommentLinePitch * int32_t(i);
    DrawTextInRect(painter, network.commentLines[i],
                   {origin.x + MarginWidth + 6, lineTop, origin.x + MarginWidth + width - 6, lineTop + CommentLinePitch},
                   colour, 0, TextVCentre);
  }
}

void PaintInvalidBody(QPainter& painter, Point origin, const Network& network, const EditorState& state) {
  const bool selected = IsWorkNetworkSelected(state);
  const Rect body = NetworkBodyRect(network, state, origin);
  // A cursor on a mixed network paints its body in CaretBack, matching the whole-body cursor rect.
  FillRectIndex(painter, body, selected ? kHighlight : IsCursorHere(state) ? CaretBack : kWhite);
  DrawTextInRect(painter, u"INVALID", body, selected ? PaintSelected : InvalidText, 0, TextCentre | TextVCentre);
}

void PaintStlPowerFlowMark(QPainter& painter, int32_t powerFlow, int32_t colour, Point lineOrigin) {
  const Rect mark{lineOrigin.x + StlTextRight, lineOrigin.y, lineOrigin.x + StlMarkRight, lineOrigin.y + StlLinePitch};
  // Flowing fills the mark and blocked outlines it; any other value draws nothing.
  if (powerFlow == PowerFlows) FillRectIndex(painter, mark, colour);
  else if (powerFlow == PowerBlocked) OutlineRect(painter, mark, colour);
}

void PaintStlLine(QPainter& painter, const StlLine& line, Point lineOrigin, const EditorState& state,
                  const LiveValues& values, const Project& project) {
  StlLinePaintInfo info;
  // BuildStlLineRuns fills in the coloured text spans, the power-flow state and the mark colour
  // from the live values, and both the mark and the text are drawn from that.
  BuildStlLineRuns(line, state, info, values, project);
  PaintStlPowerFlowMark(painter, info.powerFlow, info.markColour, lineOrigin);
  DrawTextRuns(painter, info.text,
               {lineOrigin.x + StlTextLeft, lineOrigin.y, lineOrigin.x + StlTextRight, lineOrigin.y + StlLinePitch}, 0,
               info.spans, TextVCentre);
}

void PaintStlNetwork(QPainter& painter, const std::vector<StlLine>& lines, Point body, const Network& network,
                     const EditorState& state, const LiveValues& values, const Project& project) {
  // Paints nothing while the STL text is edited in place with the cursor in this network.
  if (state.IsCursorInDrawnNetwork() && state.stlEdit.active) return;
  FillRectIndex(painter, {body.x, body.y, body.x + StlViewWidth, body.y + NetworkBodyHeight(network, state)},
                IsWorkNetworkSelected(state) ? kHighlight : kWhite);
  // The caret line is filled after the background and before the lines, so the text lands on top.
  FillRectIndex(painter, StlCursorRect(state, body), CaretBack);
  for (size_t i = 0; i < lines.size(); ++i)
    PaintStlLine(painter, lines[i], {body.x, body.y + StlLinePitch * int32_t(i) + StlFirstLineTop}, state, values,
                 project);
}

void PaintNetworkBody(QPainter& painter, const Network& network, const EditorState& state, Point origin,
                      const LiveValues& values, const Project& project) {
  const Point body = NetworkBodyOrigin(network, state, origin);
  switch (NetworkKey(network, state)) {
    case KeyStlInStl: PaintStlNetwork(painter, network.stlLines, body, network, state, values, project); return;
    case KeyLadInLad: PaintLadNetwork(painter, network.lad, body, state, values, project); return;
    // A mixed key paints the INVALID body, which takes the network origin rather than the body
    // origin.
    default: PaintInvalidBody(painter, origin, network, state); return;
  }
}

void PaintNetwork(QPainter& painter, const Network& network, const EditorState& state, Point origin,
                  const LiveValues& values, const Project& project) {
  // The saved state restores the painter's settings when this returns; all five parts draw with
  // antialiasing off.
  SavedPainterState saved(painter);
  painter.setRenderHint(QPainter::Antialiasing, false);
  PaintNetworkMargin(painter, origin, network, state);
  PaintNetworkRightStrip(painter, origin, network, state);
  PaintNetworkHeader(painter, origin, network, state);
  PaintNetworkComment(painter, network, state, origin);
  PaintNetworkBody(painter, network, state, origin, values, project);
}

} }  // namespace Tovra::VarnSoft
