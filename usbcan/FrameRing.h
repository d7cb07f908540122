// A fixed ring for one producer thread and one consumer thread that never blocks and, when
// full, drops its oldest entry so that it keeps the newest Slots - 1.
//
// Both positions are 64-bit counts that only grow (the slot is the count modulo Slots), so a
// position never comes back to an earlier value. The producer owns the write count; the read
// count moves by compare-and-swap from either side: the consumer takes an entry by moving it
// on, the producer drops the oldest entry of a full ring by moving it on. A consumer copies
// its entry first and keeps the copy only when its swap succeeds: if the producer dropped
// that entry meanwhile (and may be writing its slot anew), the swap fails and the copy,
// possibly torn, is thrown away. Slots hold their entry as relaxed atomic words, so that such
// a copy is never a data race.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Tarnlink {

template <class Entry, size_t Slots>
class FrameRing {
  static_assert(std::is_trivially_copyable_v<Entry>);
  static_assert(Slots >= 2);
  static constexpr size_t kWords = (sizeof(Entry) + 7) / 8;

 public:
  static constexpr size_t kCapacity = Slots - 1;

  // Producer side.
  void Push(const Entry& entry) {
    const uint64_t write = write_.load(std::memory_order_relaxed);
    uint64_t words[kWords] = {};
    std::memcpy(words, &entry, sizeof(Entry));
    Slot& slot = slots_[write % Slots];
    for (size_t i = 0; i < kWords; ++i) slot[i].store(words[i], std::memory_order_relaxed);
    write_.store(write + 1, std::memory_order_release);
    uint64_t read = read_.load(std::memory_order_acquire);
    while (write + 1 - read > kCapacity) {
      if (read_.compare_exchange_weak(read, read + 1, std::memory_order_acq_rel, std::memory_order_acquire)) break;
    }
  }

  // Consumer side: the oldest entry, false when the ring is empty.
  bool Pop(Entry& out) {
    uint64_t read = read_.load(std::memory_order_acquire);
    for (;;) {
      if (read == write_.load(std::memory_order_acquire)) return false;
      uint64_t words[kWords];
      const Slot& slot = slots_[read % Slots];
      for (size_t i = 0; i < kWords; ++i) words[i] = slot[i].load(std::memory_order_relaxed);
      if (read_.compare_exchange_strong(read, read + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
        std::memcpy(&out, words, sizeof(Entry));
        return true;
      }
      // The producer dropped this entry; read now holds the current oldest.
    }
  }

  // Entries waiting; exact only while neither side is working.
  size_t Size() const {
    const uint64_t read = read_.load(std::memory_order_acquire);
    return size_t(write_.load(std::memory_order_acquire) - read);
  }

 private:
  using Slot = std::array<std::atomic<uint64_t>, kWords>;
  std::array<Slot, Slots> slots_{};
  alignas(64) std::atomic<uint64_t> write_{0};
  alignas(64) std::atomic<uint64_t> read_{0};
};

}  // namespace Tarnlink
