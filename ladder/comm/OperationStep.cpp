/*
 * Builds the text that describes a step and reports its progress and retries to the step's sink.
 * The packet numbers are recorded even when nothing is shown, so StepText can name the packet in
 * later error messages.
 */
#include "comm/OperationStep.h"

#include "env/ExceptionBase.h"
#include "env/Language.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// std::to_string yields ASCII digits, so each char widens directly to one UTF-16 unit.
std::u16string Decimal(int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string PacketSuffix(int32_t index, int32_t count) {
  // The index is counted from 0 and shown from 1: index 0 of 4 reads " (1/4)".
  return u" (" + Decimal(int64_t(index) + 1) + u"/" + Decimal(count) + u")";
}

}  // namespace

std::u16string StepText(const OperationStep& step) {
  std::u16string text = u"\r\n    " + step.Text;
  if (step.PacketIndex != -1 && step.PacketCount != -1) text += PacketSuffix(step.PacketIndex, step.PacketCount);
  return text;
}

void ReportStepProgress(OperationStep& step, int32_t index, int32_t count) {
  step.PacketIndex = index;
  step.PacketCount = count;
  // A count of 0 or less would divide by zero, so it shows nothing.
  if (!step.ShowProgress || !step.Sink || count <= 0) return;
  // The product is taken in 64 bits. For example, from 20 to 60 with index 2 of 4 gives 20 + 40 *
  // 2 / 4 = 40.
  const int64_t percent =
      step.PercentFrom + (int64_t(step.PercentTo) - step.PercentFrom) * index / count;
  step.Sink->ShowProgress(step.Text + PacketSuffix(index, count), int(percent), 100);
}

void LogCommunicationRetry(OperationStep& step, int32_t index, int32_t count, const ExceptionError& error) {
  step.PacketIndex = index;
  step.PacketCount = count;
  if (!step.ShowProgress || !step.Sink) return;
  // A null pick from PickByLanguage becomes an empty word.
  const char16_t* word = PickByLanguage(u"Communication Retry", u"通讯重试", u"comunicação tentar novamente");
  std::u16string line = step.Text + PacketSuffix(index, count) + u" : " + (word ? word : u"") + u" (" +
                        error.Message() + u")";
  step.Sink->AppendOutputLine(line);
}

void CloseStep(OperationStep& step) {
  if (step.ShowProgress && step.Sink) step.Sink->ShowProgress(u"", 100, 100);
  step.Text.clear();
}

} }  // namespace Tovra::VarnSoft
