// Going online: Connect starts the monitor thread, which opens the port, attaches the PLC and
// then polls, pass after pass, only the values that some window asked for within
// LinkTimeUpdateMark, writing them into the project's cache; a redraw thread asks the windows to
// repaint live values every LinkTimeUpdateUi. Disconnect sets the cache's stop flag; the loop
// ends at its next gap, the monitor detaches and leaves the online state.
//
// The monitor holds the link lock while online and gives it up after every poll command, so a
// worker waits at most one command (with its retries) for the link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "comm/Exchange.h"
#include "comm/OnlineServices.h"
#include "model/MonitorCache.h"

namespace Tovra { inline namespace VarnSoft {

class Project;

// Connect: starts the monitor for the current project when offline. False otherwise.
bool StartMonitor();
// Disconnect: asks the monitor to stop when online. False otherwise.
bool StopMonitor();

// The reads of one online period over an open, attached link: each reads what was asked for
// and stores it with the read's time. The batch reads start at a position and return where the
// next call goes on, or -1 when the pass over their data is complete.
class MonitorPoller {
 public:
  MonitorPoller(Project& project, ExchangeContext& context, const MonitorClock& clock, uint32_t updateMark);

  // Byte images (0xA10) and bit images (0xA20): positions count the items of all images of the
  // kind, region after region in slot order, in groups of 4; a group with an item asked for is
  // read as the direct double word at its offset, as many per command as one packet carries.
  int32_t PollVariableBatch(int32_t position);
  int32_t PollForcedBatch(int32_t position);
  // The indirect table (0xA10): positions are entry indexes.
  int32_t PollTableBatch(int32_t position);
  void PollStatus();
  void PollDebugStatus();
  void PollBreakPoints();

  // Codes per command: the packet size divided by 4, at least one.
  size_t CodesPerCommand() const { return codesPerCommand_; }
  // Commands sent so far.
  size_t CommandsSent() const { return commandsSent_; }
  bool Supports(uint16_t packCode) const;

 private:
  struct Group {
    int32_t slot;
    int32_t offset;
  };
  int32_t PollImageBatch(std::vector<std::vector<MonitorItem>>& images, const std::vector<int32_t>& starts,
                         int32_t position, bool forced);
  // The clock's tick with the request time.
  MonitorMoment Now() const;
  void PollRunState(RunState& state, StepName name, uint8_t (*read)(ExchangeContext&, OperationStep&));

  Project& project_;
  ExchangeContext& context_;
  const MonitorClock& clock_;
  uint32_t updateMark_;
  size_t codesPerCommand_;
  size_t commandsSent_ = 0;
  std::vector<int32_t> byteStarts_;  // first position of each slot's byte image
  std::vector<int32_t> bitStarts_;
};

// One pass of the poll loop: the variable pass (when the type reads variables), then the one of
// the five slower reads that the rotation counter picks (forced flags, indirect table, status,
// debug status, break points), each where the type supports it; then the counter moves on. gap
// runs after every poll call (idle: the call sent nothing) and returns true when the loop must
// end; the pass then stops there and returns true, and the counter stays.
bool RunPollPass(MonitorPoller& poller, int& rotation, const std::function<bool(bool idle)>& gap);

} }  // namespace Tovra::VarnSoft
