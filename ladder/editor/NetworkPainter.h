// Painting of one network in five parts (margin with the debug markers, right strip, header,
// comment, body) at a network origin, the "INVALID" body of a network the view cannot show, and
// the STL body with its coloured line texts, live values and power-flow marks. The ladder body
// is LadPainter's. Every painter works on the network the state's work network names.
#pragma once

#include <QPainter>

#include "editor/LiveValues.h"
#include "env/Helpers.h"
#include "model/EditorState.h"
#include "model/Network.h"
#include "model/Project.h"

namespace Tovra { inline namespace VarnSoft {

// Colours of the network parts that the ladder painter does not have: indices into the one
// colour table, as plain numbers, since a painter chooses between one of them and a text colour
// (PaintColour).
constexpr int32_t MarginStrip = 18;  // the break-point column
constexpr int32_t BreakPointPen = 16;
constexpr int32_t BreakPointFill = 15;
constexpr int32_t StepHeader = 16;  // header of the network holding the debug step; its texts in 15
constexpr int32_t CommentBack = 20;
constexpr int32_t CommentText = 1;
constexpr int32_t CaretBack = 14;
constexpr int32_t InvalidText = 11;

void PaintNetworkMargin(QPainter& painter, Point origin, const Network& network, const EditorState& state);
void PaintNetworkRightStrip(QPainter& painter, Point origin, const Network& network, const EditorState& state);
void PaintNetworkHeader(QPainter& painter, Point origin, const Network& network, const EditorState& state);
void PaintNetworkComment(QPainter& painter, const Network& network, const EditorState& state, Point origin);
void PaintNetworkBody(QPainter& painter, const Network& network, const EditorState& state, Point origin,
                      const LiveValues& values = NoLiveValues(), const Project& project = CurrentProject());
// All five.
void PaintNetwork(QPainter& painter, const Network& network, const EditorState& state, Point origin,
                  const LiveValues& values = NoLiveValues(), const Project& project = CurrentProject());

void PaintInvalidBody(QPainter& painter, Point origin, const Network& network, const EditorState& state);
// The break-point box (px + 1, py - 5, px + 15, py + 5) and the step arrow (px + 17 .. px + 29,
// py - 5 .. py + 5) of the margin.
void DrawBreakPointBox(QPainter& painter, int32_t penColour, Point at, int32_t brushColour);
void DrawStepArrow(QPainter& painter, int32_t outlineColour, Point at, int32_t fillColour);

void PaintStlNetwork(QPainter& painter, const std::vector<StlLine>& lines, Point bodyOrigin, const Network& network,
                     const EditorState& state, const LiveValues& values = NoLiveValues(),
                     const Project& project = CurrentProject());
void PaintStlLine(QPainter& painter, const StlLine& line, Point lineOrigin, const EditorState& state,
                  const LiveValues& values = NoLiveValues(), const Project& project = CurrentProject());
void PaintStlPowerFlowMark(QPainter& painter, int32_t powerFlow, int32_t colour, Point lineOrigin);

// The word that heads every network in the UI language ("NETWORK", "网络", "LINHA").
std::u16string NetworkWord();

} }  // namespace Tovra::VarnSoft
