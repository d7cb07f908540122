/*
 * Runs one online period on a thread of its own. It enters the online state, starts a redraw
 * thread, attaches the PLC and repeats poll passes until a gap finds the stop flag, then detaches
 * and leaves the online state. MonitorPoller turns the request times in the project's monitor
 * cache into read commands and writes the replies back with the time of the read. RunPollPass
 * drives the poller and calls Gap after every call. Gap briefly gives up the link lock and reads
 * the stop flag, so a stop or a waiting worker takes effect only between commands.
 */
#include "comm/Monitor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "comm/OnlineServices.h"
#include "comm/OnlineState.h"
#include "comm/PlcCommands.h"
#include "env/Environment.h"
#include "env/Exceptions.h"
#include "env/GuiEvents.h"
#include "env/ManagerVar.h"
#include "model/Project.h"
#include "platform/threads/Threads.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Which slower read the next pass makes; it survives from one online period to the next.
std::atomic<int> gRotation{0};

// The pause after a call that sent a command, short so that polling goes on almost at once.
constexpr int kGapMs = 2;
// A call that sent nothing gives the link up a little longer, so that a monitor with nothing
// to read does not spin.
constexpr int kIdleGapMs = 10;

void SleepMs(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Prefix sums of the image sizes, with the total appended. Example: sizes 8, 0, 12 give {0, 8, 8,
// 20}. PollImageBatch searches all but the last entry to find the slot that holds a position.
std::vector<int32_t> ImageStarts(const std::vector<std::vector<MonitorItem>>& images) {
  std::vector<int32_t> starts;
  int32_t position = 0;
  for (const std::vector<MonitorItem>& image : images) {
    starts.push_back(position);
    position += int32_t(image.size());
  }
  starts.push_back(position);
  return starts;
}

// The step carries only a name and the range 0 to 1; attach and detach widen PercentTo to 100
// afterwards.
OperationStep PollStep(StepName name) {
  OperationStep step(false);
  BeginStep(step, name, 0, 1);
  return step;
}

// The gap of the poll loop: the lock is free for a moment, long enough for a worker that waits
// for it to take it; then the stop flag is looked at.
bool Gap(Environment& env, MonitorCache& cache, bool idle) {
  env.LinkLock.unlock();
  SleepMs(idle ? kIdleGapMs : kGapMs);
  while (env.OnlineState.load() == StateWaitingCommand) SleepMs(1);
  // The lock is taken back only once no worker is in StateWaitingCommand, so a worker that asked
  // for the link gets it before the next poll command.
  env.LinkLock.lock();
  // The flag is read with the link lock held and cleared when seen, so one StopMonitor ends one
  // loop.
  if (!cache.stop) return false;
  cache.stop = 0;
  return true;
}

// The period is clamped to at least 1 ms so that a zero or negative setting cannot spin. Repaints
// are asked for only in StateOnline, not in the other states where IsOnline still holds.
void RedrawThread(int period) {
  const int sleep = std::max(period, 1);
  while (IsOnline()) {
    SleepMs(sleep);
    if (CurrentOnlineState() == StateOnline) NotifyMainFrame(GuiEventLiveValues);
  }
  // The windows repaint their values as offline.
  SleepMs(sleep);
  // One last repaint after the loop, one period later.
  NotifyMainFrame(GuiEventLiveValues);
}

// If EnterOnline fails, nothing else runs, not even the redraw thread. Otherwise LeaveOnline runs
// even when attaching or polling throws.
void MonitorThread(const OnlineServices& services, Project& project) {
  // A stop asked for while the previous period ended must not end this one.
  project.monitorCache.stop = 0;
  try {
    EnterOnline();
  } catch (const ExceptionError& error) {
    ShowWorkerError(services, error);
    return;
  }
  Environment& env = GetEnvironment();
  const int period = env.PlcConfig.LinkTimeUpdateUi;
  plat::StartThread("Redraw", [period] { RedrawThread(period); });
  RunShowingErrors(services, [&] {
    ExchangeContext context = LinkExchangeContext(services, project);
    OperationStep attach = PollStep(StepName::AttachPlc);
    attach.PercentTo = 100;
    AttachPlc(context, attach);
    MonitorPoller poller(project, context, *services.Clock, uint32_t(env.PlcConfig.LinkTimeUpdateMark));
    for (;;) {
      // The rotation is read before each pass and stored after it. RunPollPass leaves it unchanged
      // when it stops, so the next online period starts with the read that was interrupted.
      int rotation = gRotation.load();
      const bool stopped = RunPollPass(poller, rotation, [&](bool idle) { return Gap(env, project.monitorCache, idle); });
      gRotation = rotation;
      if (stopped) break;
    }
    // Detach is reached only when the loop ends through the stop flag. An exception from an
    // exchange skips it, and RunShowingErrors shows that exception.
    OperationStep detach = PollStep(StepName::DetachPlc);
    detach.PercentTo = 100;
    DetachPlc(context, detach);
  });
  RunShowingErrors(services, [] { LeaveOnline(); });
}

}  // namespace

// The thread keeps a reference to the project that is current now, and a copy of the services.
bool StartMonitor() {
  if (CurrentOnlineState() != StateOffline) return false;
  Project& project = CurrentProject();
  const OnlineServices services = CurrentOnlineServices();
  return plat::StartThread("Monitor", [services, &project] { MonitorThread(services, project); });
}

// Only sets the flag and returns true before the monitor reacts. The loop ends at its next gap.
bool StopMonitor() {
  if (CurrentOnlineState() != StateOnline) return false;
  CurrentProject().monitorCache.stop = 1;
  return true;
}

// Starts are computed once, from the image sizes at construction.
MonitorPoller::MonitorPoller(Project& project, ExchangeContext& context, const MonitorClock& clock,
                             uint32_t updateMark)
    : project_(project), context_(context), clock_(clock), updateMark_(updateMark) {
  // Without a PLC type the packet size counts as 0. Example: a packet size of 64 gives 16 codes
  // per command; any size under 8 gives 1.
  const int32_t packSize = context.Type ? context.Type->Communication.ExchPackSize : 0;
  codesPerCommand_ = size_t(std::max(packSize / 4, 1));
  byteStarts_ = ImageStarts(project.monitorCache.byteImages);
  bitStarts_ = ImageStarts(project.monitorCache.bitImages);
}

// Without a type nothing is supported, so every pass only gaps.
bool MonitorPoller::Supports(uint16_t packCode) const {
  return context_.Type && IsPackCodeSupported(*context_.Type, packCode);
}

MonitorMoment MonitorPoller::Now() const {
  MonitorMoment moment;
  moment.now = MonitorTick(clock_.NowMs());
  moment.updateMark = updateMark_;
  return moment;
}

int32_t MonitorPoller::PollVariableBatch(int32_t position) {
  return PollImageBatch(project_.monitorCache.byteImages, byteStarts_, position, false);
}

int32_t MonitorPoller::PollForcedBatch(int32_t position) {
  return PollImageBatch(project_.monitorCache.bitImages, bitStarts_, position, true);
}

// Scans from the slot and group that hold position. Each group of 4 items with any item asked for
// becomes one direct double-word code. A full command ends the scan and returns the position of
// the following group. Otherwise the codes collected so far are sent and -1 is returned. An
// image's last items that do not fill a group of 4 are never read; an image of 10 items reads
// items 0 to 7.
int32_t MonitorPoller::PollImageBatch(std::vector<std::vector<MonitorItem>>& images,
                                      const std::vector<int32_t>& starts, int32_t position, bool forced) {
  const MonitorMoment moment = Now();
  std::vector<uint32_t> words;
  std::vector<Group> groups;
  int32_t next = -1;
  // Example: with starts {0, 8, 8, 20}, position 8 finds slot 2 and skips the empty slot 1. With
  // no images the search range is empty and the loop does not run.
  const auto first = std::upper_bound(starts.begin(), starts.end() - 1, std::max(position, 0));
  for (size_t slot = size_t(std::max<ptrdiff_t>(first - starts.begin() - 1, 0)); slot < images.size() && next < 0;
       ++slot) {
    std::vector<MonitorItem>& image = images[slot];
    // The offset within the slot, rounded down to a group. Example: position 22 in a slot that
    // starts at 8 gives 12. Slots after the first start at 0.
    const int32_t from = std::max(position - starts[slot], 0) / 4 * 4;
    for (int32_t c = from; c + 3 < int32_t(image.size()); c += 4) {
      const MonitorItem* group = &image[size_t(c)];
      const bool asked = moment.Requested(group[0].requestTime) || moment.Requested(group[1].requestTime) ||
                         moment.Requested(group[2].requestTime) || moment.Requested(group[3].requestTime);
      if (!asked) continue;
      OperandCode code;
      code.Kind = KindDirect;
      code.Slot = int32_t(slot);
      code.Width = WidthDword;
      code.Offset = c;
      uint32_t word = 0;
      try {
        // A group that cannot be encoded is skipped and does not count toward the command.
        EncodeOperandCode(project_.managerVar, code, word);
      } catch (const ExceptionLogicError&) {
        continue;  // the operand words of this type cannot name it
      }
      words.push_back(word);
      groups.push_back({int32_t(slot), c});
      if (groups.size() == codesPerCommand_) {
        // The break ends the inner loop, and next >= 0 ends the outer one.
        next = starts[slot] + c + 4;
        break;
      }
    }
  }
  // next is set only when a command is full, so an empty batch returns -1 without sending. The gap
  // after it is then idle.
  if (groups.empty()) return next;
  OperationStep step = PollStep(forced ? StepName::ReadForcedVariable : StepName::ReadVariable);
  // The reply is read back from words, in the order of groups.
  if (forced)
    ReadForced(context_, step, words);
  else
    ReadVariables(context_, step, words);
  ++commandsSent_;
  const uint32_t now = MonitorTick(clock_.NowMs());
  for (size_t k = 0; k < groups.size(); ++k) {
    std::vector<MonitorItem>& image = images[size_t(groups[k].slot)];
    for (int32_t j = 0; j < 4; ++j) {
      MonitorItem& item = image[size_t(groups[k].offset + j)];
      // Byte j of the word goes to item offset+j. Example: 0x44332211 gives the items 0x11, 0x22,
      // 0x33, 0x44.
      item.value = (words[k] >> (8 * j)) & 0xFFu;
      item.updateTime = now;
    }
  }
  return next;
}

int32_t MonitorPoller::PollTableBatch(int32_t position) {
  std::vector<IndirectEntry>& table = project_.monitorCache.indirect;
  const MonitorMoment moment = Now();
  std::vector<uint32_t> words;
  std::vector<size_t> taken;
  int32_t next = -1;
  // Entries with code -1 or no recent request are skipped. next is the index after the last entry
  // taken when the command is full.
  for (size_t i = size_t(std::max(position, 0)); i < table.size(); ++i) {
    const int32_t code = table[i].code;
    if (code == -1 || !moment.Requested(table[i].requestTime)) continue;
    words.push_back(uint32_t(code));
    taken.push_back(i);
    if (taken.size() == codesPerCommand_) {
      next = int32_t(i + 1);
      break;
    }
  }
  if (taken.empty()) return next;
  // The codes are kept apart because the read overwrites words with the values.
  const std::vector<uint32_t> codes = words;
  OperationStep step = PollStep(StepName::ReadVariable);
  ReadVariables(context_, step, words);
  ++commandsSent_;
  const uint32_t now = MonitorTick(clock_.NowMs());
  for (size_t k = 0; k < taken.size(); ++k) {
    IndirectEntry& entry = table[taken[k]];
    // An entry that has changed its code since it was taken is left alone.
    if (entry.code != int32_t(codes[k])) continue;
    // The code is checked again after the store. If it changed in between, updateTime 0 keeps the
    // value from counting as read.
    entry.value = words[k];
    entry.updateTime = now;
    // A window took the entry over for another operand meanwhile: the value is not its own.
    if (entry.code != int32_t(codes[k])) entry.updateTime = 0;
  }
  return next;
}

// Shared by status and debug status; read supplies the command, and the status byte is stored with
// the time after the reply.
void MonitorPoller::PollRunState(RunState& state, StepName name,
                                 uint8_t (*read)(ExchangeContext&, OperationStep&)) {
  if (!Now().Requested(state.requestTime)) return;
  OperationStep step = PollStep(name);
  state.status = read(context_, step);
  ++commandsSent_;
  state.updateTime = MonitorTick(clock_.NowMs());
}

void MonitorPoller::PollStatus() { PollRunState(project_.monitorCache.run, StepName::ReadStatus, &ReadStatus); }

void MonitorPoller::PollDebugStatus() {
  PollRunState(project_.monitorCache.debugRun, StepName::ReadDebugStatus, &ReadDebugStatus);
}

// Store takes the break-point reply whole, and the time is set after it.
void MonitorPoller::PollBreakPoints() {
  BreakPointRecord& record = project_.monitorCache.breakPoints;
  if (!Now().Requested(record.requestTime)) return;
  OperationStep step = PollStep(StepName::ReadDebugBreakPoint);
  record.Store(ReadBreakPoints(context_, step));
  ++commandsSent_;
  record.updateTime = MonitorTick(clock_.NowMs());
}

bool RunPollPass(MonitorPoller& poller, int& rotation, const std::function<bool(bool idle)>& gap) {
  // Each call is followed by a gap; true when the loop must end.
  auto step = [&](const std::function<void()>& call) {
    // The gap is idle when the call sent no command, judged by the counter before and after.
    const size_t before = poller.CommandsSent();
    call();
    return gap(poller.CommandsSent() == before);
  };
  // Every pass restarts a batch read at position 0 and calls it until it returns -1. A stop in the
  // middle loses the position.
  auto batches = [&](int32_t (MonitorPoller::*batch)(int32_t)) {
    int32_t position = 0;
    do {
      if (step([&] { position = (poller.*batch)(position); })) return true;
    } while (position != -1);
    return false;
  };
  bool stopped = false;
  bool called = false;
  // The variable pass runs first in every pass; ReadVariables support also gates the indirect
  // table in rotation 1.
  if (poller.Supports(PackCode::ReadVariables)) {
    called = true;
    stopped = batches(&MonitorPoller::PollVariableBatch);
  }
  if (!stopped) {
    // Example: at rotation 2 a type without ReadStatus reads only variables in this pass. If it
    // also lacks ReadVariables, nothing is called and the idle gap below runs.
    switch (rotation) {
      case 0:
        if (poller.Supports(PackCode::ReadForced)) called = true, stopped = batches(&MonitorPoller::PollForcedBatch);
        break;
      case 1:
        if (poller.Supports(PackCode::ReadVariables)) called = true, stopped = batches(&MonitorPoller::PollTableBatch);
        break;
      case 2:
        if (poller.Supports(PackCode::ReadStatus)) called = true, stopped = step([&] { poller.PollStatus(); });
        break;
      case 3:
        if (poller.Supports(PackCode::ReadDebugStatus))
          called = true, stopped = step([&] { poller.PollDebugStatus(); });
        break;
      case 4:
        if (poller.Supports(PackCode::ReadBreakPoints))
          called = true, stopped = step([&] { poller.PollBreakPoints(); });
        break;
    }
  }
  // A type that reads none of these still gives the link up and looks at the stop flag.
  if (!stopped && !called) stopped = gap(true);
  // The counter advances only when the pass ran to its end. A stop during the status read at 2
  // leaves it at 2.
  if (!stopped) rotation = (rotation + 1) % 5;
  return stopped;
}

} }  // namespace Tovra::VarnSoft
