#include "comm/ProgressCoalescer.h"

namespace Tovra { inline namespace VarnSoft {

bool ProgressCoalescer::AddProgress(std::u16string_view text, int percent, int secondPercent) {
  std::lock_guard lock(mutex_);
  // A step without text keeps the text shown before it, which may be a step that is dropped
  // here in its favour.
  std::u16string shown(text);
  if (shown.empty() && pending_.progress) shown = std::move(pending_.progress->text);
  pending_.progress = ProgressValue{std::move(shown), percent, secondPercent};
  const bool arrange = !arranged_;
  arranged_ = true;
  return arrange;
}

bool ProgressCoalescer::AddLine(std::u16string_view line) {
  std::lock_guard lock(mutex_);
  pending_.lines.emplace_back(line);
  const bool arrange = !arranged_;
  arranged_ = true;
  return arrange;
}

uint32_t ProgressCoalescer::Due(uint32_t now) const {
  std::lock_guard lock(mutex_);
  if (!shownOnce_) return 0;
  const uint32_t since = now - lastShown_;  // wraps with the clock
  return since >= intervalMs_ ? 0 : intervalMs_ - since;
}

ProgressBatch ProgressCoalescer::Take(uint32_t now) {
  std::lock_guard lock(mutex_);
  ProgressBatch batch = std::move(pending_);
  pending_ = {};
  arranged_ = false;
  if (!batch.Empty()) {
    shownOnce_ = true;
    lastShown_ = now;
  }
  return batch;
}

} }  // namespace Tovra::VarnSoft
