// Progress and output lines gathered between deliveries: a window that takes them whenever a
// delivery is due, on a clock of the test's own, shows at most one batch per interval, always the
// newest step at the end, and every line in its order.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "comm/ProgressCoalescer.h"

using namespace Tovra;

namespace {

std::u16string Text(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A window on a fake clock: a delivery that is asked for runs when it is due; it keeps what it
// was shown and when.
struct FakeWindow {
  explicit FakeWindow(ProgressCoalescer& coalescer) : coalescer(coalescer) {}
  ProgressCoalescer& coalescer;
  uint32_t now = 0;
  bool arranged = false;
  std::vector<uint32_t> shownAt;
  std::vector<std::u16string> lines;
  std::optional<ProgressValue> progress;

  void Arrange(bool asked) { arranged = arranged || asked; }
  // The event loop at the current time.
  void Idle() {
    if (!arranged || coalescer.Due(now) != 0) return;
    arranged = false;
    Show(coalescer.Take(now));
  }
  void Show(ProgressBatch batch) {
    if (batch.Empty()) return;
    shownAt.push_back(now);
    for (std::u16string& line : batch.lines) lines.push_back(std::move(line));
    if (batch.progress) progress = batch.progress;
  }
};

}  // namespace

// A worker stepping through 10,000 networks at different speeds: the window shows at most 20
// batches a second, never two within the interval, and the last step is what stays shown.
TEST(ProgressCoalescer, ShowsAtMostOneBatchPerIntervalAndAlwaysTheLastStep) {
  struct Case {
    uint32_t stepUs;  // time per step, in microseconds
  };
  for (const Case c : {Case{10}, Case{100}, Case{1000}, Case{60000}}) {
    SCOPED_TRACE(c.stepUs);
    ProgressCoalescer coalescer;
    FakeWindow window{coalescer};
    uint64_t us = 0;
    const int steps = 10000;
    for (int i = 0; i < steps; ++i) {
      us += c.stepUs;
      window.now = uint32_t(us / 1000);
      window.Arrange(coalescer.AddProgress(Text("MAIN, NETWORK " + std::to_string(i)), i * 100 / steps, 100));
      window.Idle();
    }
    // The worker has ended; the loop goes on until nothing waits.
    for (int idle = 0; idle < 100 && window.arranged; ++idle) {
      window.now += 10;
      window.Idle();
    }
    ASSERT_TRUE(window.progress);
    EXPECT_EQ(*window.progress, (ProgressValue{u"MAIN, NETWORK 9999", 99, 100}));
    for (size_t i = 1; i < window.shownAt.size(); ++i)
      EXPECT_GE(window.shownAt[i] - window.shownAt[i - 1], ProgressCoalescer::kDefaultIntervalMs);
    const uint64_t elapsedMs = us / 1000 + 1;
    EXPECT_LE(window.shownAt.size(), std::min<uint64_t>(steps, elapsedMs / 50 + 2));
  }
}

// Lines written between steps all arrive, in their order, whatever steps were dropped.
TEST(ProgressCoalescer, KeepsEveryLineInItsOrder) {
  ProgressCoalescer coalescer;
  FakeWindow window{coalescer};
  std::vector<std::u16string> written;
  for (int i = 0; i < 3000; ++i) {
    window.now = uint32_t(i / 7);
    window.Arrange(coalescer.AddProgress(u"step", i % 100, 100));
    if (i % 3 == 0) {
      written.push_back(Text("line " + std::to_string(i)));
      window.Arrange(coalescer.AddLine(written.back()));
    }
    window.Idle();
  }
  window.now += 50;
  window.Idle();
  EXPECT_EQ(window.lines, written);
  EXPECT_LT(window.shownAt.size(), size_t(20));
}

// A step without text keeps the text of the step before it, also when that one was dropped; a
// later one without text after a delivery leaves the shown text alone.
TEST(ProgressCoalescer, AStepWithoutTextKeepsTheTextOfTheStepItReplaces) {
  ProgressCoalescer coalescer;
  EXPECT_TRUE(coalescer.AddProgress(u"MAIN, NETWORK 4", 30, 100));
  EXPECT_FALSE(coalescer.AddProgress(u"", 33, 100));
  ProgressBatch batch = coalescer.Take(0);
  ASSERT_TRUE(batch.progress);
  EXPECT_EQ(*batch.progress, (ProgressValue{u"MAIN, NETWORK 4", 33, 100}));
  EXPECT_TRUE(coalescer.AddProgress(u"", 40, 100));
  batch = coalescer.Take(60);
  ASSERT_TRUE(batch.progress);
  EXPECT_EQ(*batch.progress, (ProgressValue{u"", 40, 100}));
}

// One delivery is asked for at a time; the first is due at once, the next one an interval after
// the last that showed something, on a clock that may wrap.
TEST(ProgressCoalescer, AsksForOneDeliveryAtATimeOnAWrappingClock) {
  ProgressCoalescer coalescer;
  const uint32_t start = 0xFFFFFFF0u;
  EXPECT_EQ(coalescer.Due(start), 0u);
  EXPECT_TRUE(coalescer.AddLine(u"a"));
  EXPECT_FALSE(coalescer.AddLine(u"b"));
  EXPECT_FALSE(coalescer.AddProgress(u"x", 1, 100));
  EXPECT_EQ(coalescer.Take(start).lines, (std::vector<std::u16string>{u"a", u"b"}));
  EXPECT_EQ(coalescer.Due(start + 20), 30u);
  EXPECT_EQ(coalescer.Due(start + 49), 1u);
  EXPECT_EQ(coalescer.Due(start + 50), 0u);  // past the wrap
  // An empty take shows nothing and moves no time.
  EXPECT_TRUE(coalescer.Take(start + 20).Empty());
  EXPECT_EQ(coalescer.Due(start + 30), 20u);
  EXPECT_TRUE(coalescer.AddProgress(u"y", 2, 100));
}

// A worker thread writing while the window takes: nothing is lost or reordered (also run under
// ThreadSanitizer).
TEST(ProgressCoalescer, AWorkerAndTheWindowOnTwoThreads) {
  ProgressCoalescer coalescer(0);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < 20000; ++i) {
      coalescer.AddProgress(u"step", i, 100);
      if (i % 10 == 0) coalescer.AddLine(Text(std::to_string(i)));
    }
    done = true;
  });
  std::vector<std::u16string> lines;
  std::optional<ProgressValue> last;
  uint32_t now = 0;
  for (bool finished = false; !finished;) {
    finished = done.load();
    ProgressBatch batch = coalescer.Take(++now);
    for (std::u16string& line : batch.lines) lines.push_back(std::move(line));
    if (batch.progress) last = batch.progress;
  }
  worker.join();
  ASSERT_EQ(lines.size(), size_t(2000));
  for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], Text(std::to_string(i * 10)));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->percent, 19999);
}
