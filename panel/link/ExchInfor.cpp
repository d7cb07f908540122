#include "link/ExchInfor.h"

#include "lib/ExceptionError.h"
#include "link/MessageSwapper.h"

namespace Tovra { inline namespace VarnPanel {

void ExchInfor::setStep(const QString& text, int32_t from, int32_t to) {
  text_ = text;
  from_ = from;
  to_ = to;
}

void ExchInfor::Store(int32_t index, int32_t count) {
  index_ = index;
  count_ = count;
}

int32_t ExchInfor::Progress(int32_t done, int32_t count) const {
  if (count <= 0) return from_;
  return int32_t(from_ + int64_t(to_ - from_) * done / count);
}

QString ExchInfor::stepText() const {
  if (index_ < 0 || count_ < 0) return text_;
  return text_ + QStringLiteral(" [%1/%2]").arg(index_ + 1).arg(count_);
}

// A packet's line shows the progress before it until the packet is done, so the wait box
// reaches the end of a step, and 1000 at the last step, only once its last packet went through.
void ExchInfor::packetStarted(int32_t index, int32_t count) {
  Store(index, count);
  swapper_.messageBoxWait(stepText().toHtmlEscaped(), Progress(index, count), QString(), QString(), false);
}

void ExchInfor::packetFailed(int32_t index, int32_t count, const ExceptionError& error) {
  Store(index, count);
  const QString line = stepText().toHtmlEscaped() + QStringLiteral(" : <span style=\"color:red\">") +
                       error.Text().toHtmlEscaped() + QStringLiteral("</span>");
  swapper_.messageBoxWaitModify(line, Progress(index, count), QString(), QString(), false);
}

void ExchInfor::packetDone(int32_t index, int32_t count) {
  Store(index, count);
  swapper_.messageBoxWaitModify(stepText().toHtmlEscaped(), Progress(index + 1, count), QString(), QString(), false);
}

bool ExchInfor::cancelRequested() { return swapper_.messageBoxWaitCancel(); }

} }  // namespace Tovra::VarnPanel
