// Painting of a ladder body: background, cell cursor, every element with its symbol, texts and
// power-flow mark, and the selected elements on top with their outlines (following the pointer
// while they are dragged). Symbols are one-pixel lines sized by the ladder metrics; a line from
// A to B covers A up to, not including, B. Works on any QPainter.
#pragma once

#include <QPainter>

#include "editor/LiveValues.h"
#include "env/Helpers.h"
#include "model/EditorState.h"
#include "model/Network.h"
#include "model/Project.h"

namespace Tovra { inline namespace VarnSoft {

// Colours of the ladder body: indices into the one colour table, as plain numbers, since a
// painter chooses between one of them and a text colour (PaintColour).
constexpr int32_t LadBackground = 19;
constexpr int32_t LadSelectedBackground = 21;
constexpr int32_t LadCursor = 14;
constexpr int32_t LadWire = 7;
constexpr int32_t LadOutline = 21;

void PaintLadNetwork(QPainter& painter, const LadDiagram& diagram, Point origin, const EditorState& state,
                     const LiveValues& values = NoLiveValues(), const Project& project = CurrentProject());
void PaintSelectedElements(QPainter& painter, Point origin, const LadDiagram& diagram, const EditorState& state,
                           const LiveValues& values = NoLiveValues(), const Project& project = CurrentProject());
void PaintElementFrames(QPainter& painter, const LadElement& element, Point at);
void PaintLadElement(QPainter& painter, Point at, const LadElement& element, const EditorState& state,
                     int32_t background, const LiveValues& values = NoLiveValues(),
                     const Project& project = CurrentProject());
void PaintPowerFlowMark(QPainter& painter, const LadElement& element, Point at, int32_t colour, int32_t powerFlow);

// Symbols at a cell origin.
void DrawHorizontalLink(QPainter& painter, Point at, int32_t colour);
void DrawVerticalLink(QPainter& painter, Point at, int32_t colour);
void DrawContact(QPainter& painter, Point at, int32_t colour);
void DrawNegatedContact(QPainter& painter, Point at, int32_t colour);
void DrawRisingEdgeContact(QPainter& painter, Point at, int32_t colour);
void DrawFallingEdgeContact(QPainter& painter, Point at, int32_t colour);
void DrawInversion(QPainter& painter, Point at, int32_t colour);
void DrawWideContact(QPainter& painter, Point at, int32_t colour);
void DrawCoil(QPainter& painter, Point at, int32_t colour);
void DrawFxCoil(QPainter& painter, Point at, int32_t colour);
void DrawBox(QPainter& painter, Point at, int32_t colour, const LadElement& element, int32_t background);
void DrawFxBox(QPainter& painter, Point at, int32_t colour, const LadElement& element);

// Device lines and rectangles as the painters use them: a line leaves out its end point, an
// outlined rectangle covers left..right-1 and top..bottom-1.
void DrawDeviceLine(QPainter& painter, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
void OutlineRect(QPainter& painter, const Rect& rect, int32_t colour);
void FillOutlinedRect(QPainter& painter, const Rect& rect, int32_t penColour, int32_t brushColour);

} }  // namespace Tovra::VarnSoft
