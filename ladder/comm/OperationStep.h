// The context of one step of a PLC operation: its name in progress displays, retry lines and
// error messages, its progress range and the packet in progress.
#pragma once

#include <cstdint>
#include <string>

#include "env/WorkerUi.h"

namespace Tovra { inline namespace VarnSoft {

class ExceptionError;

struct OperationStep {
  // When false nothing of this step reaches the windows: no progress, no retry lines.
  bool ShowProgress = false;
  int32_t PercentFrom = -1;
  int32_t PercentTo = -1;
  int32_t PacketIndex = -1;
  int32_t PacketCount = -1;
  std::u16string Text;
  // Where progress and retry lines go; nothing is sent when null.
  ProgressSink* Sink = nullptr;

  explicit OperationStep(bool showProgress, ProgressSink* sink = nullptr) : ShowProgress(showProgress), Sink(sink) {}
};

// The context appended to exchange errors: CR LF, four blanks, the step text and, when both
// packet numbers are known, " (i/n)" with i counted from 1.
std::u16string StepText(const OperationStep& step);
// Stores the packet numbers; shows "text (i/n)" at from + (to - from) * i / n percent.
void ReportStepProgress(OperationStep& step, int32_t index, int32_t count);
// Stores the packet numbers; writes "text (i/n) : Communication Retry (error text)" to the output.
void LogCommunicationRetry(OperationStep& step, int32_t index, int32_t count, const ExceptionError& error);
// Clears the progress display (empty text, 100, 100) and the step's text.
void CloseStep(OperationStep& step);

} }  // namespace Tovra::VarnSoft
