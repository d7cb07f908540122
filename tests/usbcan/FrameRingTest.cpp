#include "usbcan/FrameRing.h"

#include <gtest/gtest.h>

#include <thread>

using Tarnlink::FrameRing;

namespace {

// Three words that must always agree, so that a torn copy shows.
struct Checked {
  uint64_t number;
  uint64_t inverse;
  uint64_t triple;
};

Checked Make(uint64_t n) { return {n, ~n, n * 3}; }
bool Whole(const Checked& entry) { return entry.inverse == ~entry.number && entry.triple == entry.number * 3; }

}  // namespace

TEST(FrameRing, FullRingDropsItsOldest) {
  FrameRing<Checked, 8> ring;
  for (uint64_t n = 0; n < 20; ++n) ring.Push(Make(n));
  EXPECT_EQ(ring.Size(), 7u);
  Checked entry;
  for (uint64_t n = 13; n < 20; ++n) {
    ASSERT_TRUE(ring.Pop(entry));
    EXPECT_EQ(entry.number, n);
  }
  EXPECT_FALSE(ring.Pop(entry));
  ring.Push(Make(99));
  ASSERT_TRUE(ring.Pop(entry));
  EXPECT_EQ(entry.number, 99u);
}

// One producer that overruns a small ring while one consumer takes: the consumer sees whole
// entries in rising order, and once both stop, the newest entries are what is left.
TEST(FrameRing, ProducerOverrunningTheConsumerNeverTearsAnEntry) {
  constexpr uint64_t kCount = 200000;
  FrameRing<Checked, 16> ring;
  std::atomic<bool> done{false};
  std::thread producer([&] {
    for (uint64_t n = 1; n <= kCount; ++n) ring.Push(Make(n));
    done.store(true, std::memory_order_release);
  });
  uint64_t last = 0;
  uint64_t taken = 0;
  bool ordered = true;
  bool whole = true;
  Checked entry;
  for (;;) {
    const bool finished = done.load(std::memory_order_acquire);
    while (ring.Pop(entry)) {
      whole = whole && Whole(entry);
      ordered = ordered && entry.number > last;
      last = entry.number;
      ++taken;
    }
    if (finished) break;
  }
  producer.join();
  EXPECT_TRUE(whole);
  EXPECT_TRUE(ordered);
  EXPECT_EQ(last, kCount) << "the newest entry always survives";
  EXPECT_GT(taken, 0u);
}
