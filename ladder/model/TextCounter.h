// Counts how often texts occur, for the uniqueness tests of the table validations: one flat
// table, no allocation per text, so a validation stays linear and cheap. The texts are viewed,
// not copied: they must outlive the count.
//
// A table kept by its owner serves every validation: Reset empties it by moving on to a new
// generation of slots instead of clearing them, and allocates only when the table must grow (or
// give back most of its room), so that an edit of one row in a large table costs no allocation
// and no page of fresh memory. What it counts is the scratch of one validation: a copy starts
// empty.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Tovra::inline VarnSoft {

class TextCounter {
 public:
  TextCounter() = default;
  explicit TextCounter(size_t expected) { Reset(expected); }
  TextCounter(const TextCounter&) {}
  TextCounter& operator=(const TextCounter&) { return *this; }

  // Empties the count for up to `expected` texts.
  void Reset(size_t expected) {
    size_t capacity = 16;
    while (capacity < expected * 2) capacity <<= 1;
    // A table much larger than needed (the rows were deleted) is given back.
    if (slots_.size() < capacity || slots_.size() > capacity * 8) {
      slots_.assign(capacity, Slot{});
      mask_ = capacity - 1;
      generation_ = 1;
      return;
    }
    if (++generation_ == 0) {  // after 2^32 resets the old marks could be read as current
      slots_.assign(slots_.size(), Slot{});
      generation_ = 1;
    }
  }

  void Add(std::u16string_view text) {
    const uint64_t hash = Hash(text);
    Slot& slot = Find(text, hash);
    if (slot.generation != generation_) {
      slot.generation = generation_;
      slot.hash = hash;
      slot.text = text;
      slot.count = 0;
    }
    ++slot.count;
  }
  int32_t Count(std::u16string_view text) const {
    if (slots_.empty()) return 0;
    const Slot& slot = const_cast<TextCounter*>(this)->Find(text, Hash(text));
    return slot.generation == generation_ ? slot.count : 0;
  }
  bool Repeated(std::u16string_view text) const { return Count(text) > 1; }

  // Slots of the table, for the tests of its reuse.
  size_t Capacity() const { return slots_.size(); }

 private:
  struct Slot {
    uint64_t hash = 0;
    std::u16string_view text;
    int32_t count = 0;
    uint32_t generation = 0;  // the slot is used when it equals the counter's generation
  };

  static uint64_t Hash(std::u16string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (char16_t c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
  }
  // The slot holding the text, or the free slot where it belongs (the table never fills up:
  // it holds at most half as many texts as slots).
  Slot& Find(std::u16string_view text, uint64_t hash) {
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.generation != generation_ || (slot.hash == hash && slot.text == text)) return slot;
    }
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace Tovra::VarnSoft
