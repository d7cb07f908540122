// One-shot writes while online: run and stop, the debug run state, break points, forced flags and
// values. Each request does nothing unless the program is online; otherwise it is queued and
// returns at once. One writer thread sends the queue in order while it holds command mode, so a
// request made while another one waits for the link is sent after it and none is dropped. The
// windows show the new values after the monitor's next poll.
#pragma once

#include <cstdint>
#include <string_view>

#include "env/Operand.h"
#include "env/PlcReplies.h"

namespace Tovra { inline namespace VarnSoft {

class Project;

// True when the request was queued.
bool StartRunPlc();
bool StartStopPlc();
bool StartDebugRun();
bool StartDebugStop();
// Sends the break point's block, network and step.
bool RequestWriteBreakPoints(const BreakPointState& state);
// A direct bit inside a bit image: choice 1 forces it, choice 2 unforces it.
bool RequestForceBit(Project& project, const OperandCode& operand, int32_t choice);
// A status chart offers force as choice 0 and unforce as choice 1: the RequestForceBit choice
// for them (0, which requests nothing, for any other).
int32_t ForceChoiceOfChart(int32_t chartChoice);
// The text read as a constant of the display format (a data type) and written to the operand: a
// direct operand inside a byte image, a STRING byte by byte (refused when it would run past the
// region); any other operand through RequestWriteWord. Text that does not parse, or a constant
// with an index register, writes nothing.
bool RequestWriteValue(Project& project, std::u16string_view text, int32_t format, const OperandCode& operand);
bool RequestWriteWord(Project& project, std::u16string_view text, int32_t format, const OperandCode& operand);

// A cell of one of the project's status charts. Force: chart choice 0 forces the bit, 1 releases
// it; false for any other choice or a cell without forced flags. Write: the text read in the
// cell's display format and written to its address; false for an empty cell or a request that
// cannot go.
bool ForceChartCell(Project& project, uint32_t chart, int32_t row, int32_t group, int32_t choice);
bool WriteChartCell(Project& project, uint32_t chart, int32_t row, int32_t group, std::u16string_view text);

} }  // namespace Tovra::VarnSoft
