// What workers tell the progress display and the output pane, gathered between two deliveries to
// the GUI thread. A worker never waits for the windows to draw a step: it leaves the step here
// and goes on; the windows take what has gathered at most every `interval` milliseconds, so a
// pass over many networks costs a few repaints a second instead of one wait per network. Of the
// progress only the newest value counts; output lines are kept, in the order they were written.
//
// The worker side (AddProgress, AddLine) may be called from any thread; the window side (Due,
// Take) from the thread that shows. The clock is the caller's: milliseconds of any monotonic
// counter, which may wrap.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tovra { inline namespace VarnSoft {

struct ProgressValue {
  std::u16string text;  // empty: the text shown before stays
  int percent = 0;
  int secondPercent = 100;

  bool operator==(const ProgressValue&) const = default;
};

// What one delivery shows: the lines in their order, then the newest progress (none when no
// progress came since the last delivery).
struct ProgressBatch {
  std::vector<std::u16string> lines;
  std::optional<ProgressValue> progress;

  bool Empty() const { return lines.empty() && !progress; }
};

class ProgressCoalescer {
 public:
  // 20 deliveries a second at most.
  static constexpr uint32_t kDefaultIntervalMs = 50;

  explicit ProgressCoalescer(uint32_t intervalMs = kDefaultIntervalMs) : intervalMs_(intervalMs) {}

  // Worker side. Each returns true when the caller must arrange a delivery: something waits now
  // and no delivery was arranged since the last Take.
  bool AddProgress(std::u16string_view text, int percent, int secondPercent);
  bool AddLine(std::u16string_view line);

  // Window side: milliseconds until the next delivery is due at `now` (0: due now). The first
  // delivery, and any after a pause of at least the interval, is due at once.
  uint32_t Due(uint32_t now) const;
  // Takes what has gathered and counts it as shown at `now`; the next Add arranges a delivery
  // again. An empty batch is not counted as shown.
  ProgressBatch Take(uint32_t now);

 private:
  mutable std::mutex mutex_;
  const uint32_t intervalMs_;
  ProgressBatch pending_;
  bool arranged_ = false;
  bool shownOnce_ = false;
  uint32_t lastShown_ = 0;
};

} }  // namespace Tovra::VarnSoft
