// Counts how often texts occur, for the uniqueness tests of the table validations: one flat
// table sized once, no allocation per text, so a validation stays linear and cheap. The texts
// are viewed, not copied: they must outlive the counter.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Tovra {

class TextCounter {
 public:
  explicit TextCounter(size_t expected) {
    size_t capacity = 16;
    while (capacity < expected * 2) capacity <<= 1;
    slots_.resize(capacity);
    mask_ = capacity - 1;
  }

  void Add(std::u16string_view text) {
    const uint64_t hash = Hash(text);
    Slot& slot = Find(text, hash);
    if (slot.count == 0) {
      slot.hash = hash;
      slot.text = text;
    }
    ++slot.count;
  }
  int32_t Count(std::u16string_view text) const {
    return const_cast<TextCounter*>(this)->Find(text, Hash(text)).count;
  }
  bool Repeated(std::u16string_view text) const { return Count(text) > 1; }

 private:
  struct Slot {
    uint64_t hash = 0;
    std::u16string_view text;
    int32_t count = 0;
  };

  static uint64_t Hash(std::u16string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (char16_t c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
  }
  // The slot holding the text, or the empty slot where it belongs (the table never fills up:
  // it holds at most half as many texts as slots).
  Slot& Find(std::u16string_view text, uint64_t hash) {
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.count == 0 || (slot.hash == hash && slot.text == text)) return slot;
    }
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
};

}  // namespace Tovra
