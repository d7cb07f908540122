/*
 * Turns one-shot write requests into queued closures and has a single writer thread send them in
 * order while it holds command mode. Enqueue appends a closure and starts a writer only when none
 * is marked running. TakeNext clears that mark under the same mutex when it finds the queue empty.
 * So a write added as the queue drains is either taken by the running writer or starts a new one.
 * The public requests check the operand, encode address words and pair each one with its value
 * word before queuing.
 */
#include "comm/OnlineWrites.h"

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "comm/OnlineServices.h"
#include "comm/OnlineState.h"
#include "comm/PlcCommands.h"
#include "env/Constant.h"
#include "env/Exceptions.h"
#include "env/ManagerVar.h"
#include "model/Project.h"
#include "platform/threads/Threads.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// The step name used for progress, and the closure that performs the exchange once the writer
// holds the link.
struct PendingWrite {
  StepName step;
  std::function<void(ExchangeContext&, OperationStep&)> send;
};

struct WriteQueue {
  std::mutex mutex;
  std::deque<PendingWrite> writes;
  bool writerRunning = false;
  // Held by a writer for its whole run, so that a writer started while the previous one still
  // leaves command mode waits for it instead of failing to enter.
  std::mutex turn;
};

WriteQueue& Queue() {
  // Created on first use and never deleted, so the queue outlives every writer thread that refers
  // to it.
  static WriteQueue* queue = new WriteQueue;
  return *queue;
}

// Marking the writer stopped in the same critical section that sees the queue empty keeps Enqueue
// from adding a write that nobody would send.
bool TakeNext(WriteQueue& queue, PendingWrite& write) {
  std::lock_guard lock(queue.mutex);
  if (queue.writes.empty()) {
    queue.writerRunning = false;
    return false;
  }
  write = std::move(queue.writes.front());
  queue.writes.pop_front();
  return true;
}

// The turn mutex is held until RunWriter returns, including the final LeaveCommandMode.
void RunWriter(const OnlineServices& services) {
  WriteQueue& queue = Queue();
  std::lock_guard turn(queue.turn);
  bool entered = false;
  try {
    EnterCommandMode();
    entered = true;
  } catch (const ExceptionError& error) {
    // A failed entry is shown once. The loop below still drains the queue, so writerRunning is
    // cleared and a later request can start a fresh writer.
    ShowWorkerError(services, error);
  }
  // One step object serves every write in this run. BeginStep resets it to a 0 to 100 range for
  // each write.
  OperationStep step(true, services.Progress);
  PendingWrite write;
  while (TakeNext(queue, write)) {
    // Without the link the queued writes cannot go out; the error was shown once.
    if (!entered) continue;
    // Each write's failure is shown on its own and does not stop the writes queued after it.
    RunShowingErrors(services, [&] {
      // The exchange context is rebuilt for each write from the project that is current at that
      // moment.
      ExchangeContext context = LinkExchangeContext(services, CurrentProject());
      BeginStep(step, write.step, 0, 100);
      write.send(context, step);
    });
  }
  if (!entered) return;
  RunShowingErrors(services, [&] { CloseStep(step); });
  RunShowingErrors(services, [] { LeaveCommandMode(); });
}

bool Enqueue(StepName step, std::function<void(ExchangeContext&, OperationStep&)> send) {
  // Requests made offline are refused without touching the queue.
  if (!IsOnline()) return false;
  WriteQueue& queue = Queue();
  bool startWriter = false;
  {
    std::lock_guard lock(queue.mutex);
    queue.writes.push_back({step, std::move(send)});
    // Only the request that finds no writer running starts one. Later requests just append.
    startWriter = !queue.writerRunning;
    queue.writerRunning = true;
  }
  if (!startWriter) return true;
  const OnlineServices services = CurrentOnlineServices();
  // The services are captured by value, so the thread keeps its own copy after this call returns.
  if (plat::StartThread("OnlineWrites", [services] { RunWriter(services); })) return true;
  // When no thread could start, everything queued since the flag was set is discarded. No writer
  // exists to send it, and the next request starts over.
  std::lock_guard lock(queue.mutex);
  queue.writes.clear();
  queue.writerRunning = false;
  return false;
}

// The words form address and value pairs. The pack code decides whether they go out as forced
// flags or as variable values.
bool EnqueueWords(StepName step, uint16_t packCode, std::vector<uint32_t> words) {
  return Enqueue(step, [packCode, words = std::move(words)](ExchangeContext& context, OperationStep& step) {
    if (packCode == PackCode::WriteForced)
      WriteForced(context, step, words);
    else
      WriteVariables(context, step, words);
  });
}

// The step name picks between the run status and the debug status command.
bool EnqueueStatus(StepName step, uint8_t status) {
  return Enqueue(step, [step, status](ExchangeContext& context, OperationStep& operationStep) {
    if (step == StepName::WriteStatus)
      WriteStatus(context, operationStep, status);
    else
      WriteDebugStatus(context, operationStep, status);
  });
}

bool EncodeWord(const Project& project, const OperandCode& operand, uint32_t& word) {
  try {
    EncodeOperandCode(project.managerVar, operand, word);
    return true;
  } catch (const ExceptionError&) {
    return false;
  }
}

// A format outside 0 to DataTypeCount - 1 is refused before parsing. Parse errors thrown as
// exceptions become false.
bool ParseValue(const Project& project, std::u16string_view text, int32_t format, ConstantValue& value) {
  if (format < 0 || format >= DataTypeCount) return false;
  try {
    return value.Parse(project.managerVar, format, text) && value.IndexRegister == -1;
  } catch (const ExceptionError&) {
    return false;
  }
}

}  // namespace

// Status 1 runs and 0 stops, for both the PLC and debug run states.
bool StartRunPlc() { return EnqueueStatus(StepName::WriteStatus, 1); }
bool StartStopPlc() { return EnqueueStatus(StepName::WriteStatus, 0); }
bool StartDebugRun() { return EnqueueStatus(StepName::WriteDebugStatus, 1); }
bool StartDebugStop() { return EnqueueStatus(StepName::WriteDebugStatus, 0); }

bool RequestWriteBreakPoints(const BreakPointState& state) {
  return Enqueue(StepName::WriteDebugBreakPoint, [state](ExchangeContext& context, OperationStep& step) {
    WriteBreakPoints(context, step, state.BreakBlockId, state.BreakNetwork, state.BreakStep);
  });
}

bool RequestForceBit(Project& project, const OperandCode& operand, int32_t choice) {
  // Choices other than 1 and 2 request nothing.
  if (!IsOnline() || (choice != 1 && choice != 2)) return false;
  if (operand.Kind != KindDirect || operand.Width != WidthBit) return false;
  // The bit must lie inside the monitor cache's bit image for its slot.
  if (!project.monitorCache.BitItem(operand.Slot, operand.Offset)) return false;
  uint32_t word = 0;
  if (!EncodeWord(project, operand, word)) return false;
  // Choice 1 gives {address, 1} and choice 2 gives {address, 0}.
  return EnqueueWords(StepName::WriteForcedVariable, PackCode::WriteForced, {word, choice == 1 ? 1u : 0u});
}

int32_t ForceChoiceOfChart(int32_t chartChoice) {
  if (chartChoice == 0) return 1;
  if (chartChoice == 1) return 2;
  return 0;
}

bool RequestWriteValue(Project& project, std::u16string_view text, int32_t format, const OperandCode& operand) {
  if (!IsOnline()) return false;
  if (operand.Kind != KindDirect) return RequestWriteWord(project, text, format, operand);
  MonitorCache& cache = project.monitorCache;
  // A direct operand must address a byte the monitor cache holds.
  if (!cache.ByteItem(operand.Slot, operand.Offset)) return false;
  ConstantValue value;
  if (!ParseValue(project, text, format, value)) return false;
  std::vector<uint32_t> words;
  if (format == DataTypeString) {
    // The length byte and every character must land inside the region.
    if (int64_t(operand.Offset) + int64_t(value.Bytes.size()) > cache.RegionBytes(operand.Slot)) return false;
    // Each byte gets its own address at Offset + i. For example, three bytes at offset 10 give the
    // pairs (10, b0), (11, b1), (12, b2): six words in all.
    for (size_t i = 0; i < value.Bytes.size(); ++i) {
      OperandCode at = operand;
      at.Offset += int32_t(i);
      uint32_t word = 0;
      if (!EncodeWord(project, at, word)) return false;
      words.push_back(word);
      words.push_back(value.Bytes[i]);
    }
  } else {
    uint32_t word = 0;
    if (!EncodeWord(project, operand, word)) return false;
    // The parsed value is cast to 32 bits and sent as the single value word.
    words = {word, uint32_t(value.Value)};
  }
  return EnqueueWords(StepName::WriteVariable, PackCode::WriteVariables, std::move(words));
}

bool RequestWriteWord(Project& project, std::u16string_view text, int32_t format, const OperandCode& operand) {
  if (!IsOnline()) return false;
  ConstantValue value;
  uint32_t word = 0;
  if (!ParseValue(project, text, format, value) || !EncodeWord(project, operand, word)) return false;
  return EnqueueWords(StepName::WriteVariable, PackCode::WriteVariables, {word, uint32_t(value.Value)});
}

bool ForceChartCell(Project& project, uint32_t chart, int32_t row, int32_t group, int32_t choice) {
  // A missing cell target or a chart choice that maps to 0 writes nothing.
  const StatusChartCandidate* target = project.statusCharts.CellForceTarget(chart, row, group);
  const int32_t request = ForceChoiceOfChart(choice);
  if (!target || request == 0) return false;
  return RequestForceBit(project, target->code, request);
}

bool WriteChartCell(Project& project, uint32_t chart, int32_t row, int32_t group, std::u16string_view text) {
  const StatusChartCandidate* target = project.statusCharts.CellWriteTarget(chart, row, group);
  return target && RequestWriteValue(project, text, target->format, target->code);
}

} }  // namespace Tovra::VarnSoft
