// Counts how often texts occur, for the uniqueness tests of the table validations: one flat
// table, no allocation per text, so a validation stays linear and cheap. The texts are viewed,
// not copied: they must outlive the count.
//
// A table kept by its owner serves every validation: Reset empties it by moving on to a new
// generation of slots instead of clearing them, and allocates only when the table must grow (or
// give back most of its room), so that an edit of one row in a large table costs no allocation
// and no page of fresh memory. What it counts is the scratch of one validation: a copy starts
// empty.
//
// A count can also follow edits between two resets: Remove takes one occurrence back, and each
// text keeps the exclusive or of the numbers its holders were added with, which names the one
// holder of a text held once (the row that becomes unique, or that stops being unique).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Tovra { inline namespace VarnSoft {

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

  // Adds one occurrence of the text, held by `holder`; the count of the text after it. The
  // text is viewed from now on while it is counted (see Remove and Rebind).
  int32_t Add(std::u16string_view text, uint64_t holder = 0) {
    const uint64_t hash = Hash(text);
    Slot& slot = slots_[Find(text, hash)];
    if (slot.generation != generation_) {
      slot.generation = generation_;
      slot.hash = hash;
      slot.text = text;
      slot.count = 0;
      slot.holders = 0;
    }
    slot.holders ^= holder;
    return ++slot.count;
  }
  int32_t Count(std::u16string_view text) const {
    const Slot* slot = Counted(text);
    return slot ? slot->count : 0;
  }
  bool Repeated(std::u16string_view text) const { return Count(text) > 1; }
  // The exclusive or of the holders of the text: the holder itself when the text is held once.
  uint64_t Holders(std::u16string_view text) const {
    const Slot* slot = Counted(text);
    return slot ? slot->holders : 0;
  }

  struct Left {
    int32_t count = 0;     // occurrences left
    uint64_t holders = 0;  // the exclusive or of their holders
    // The count still views the storage of the text given to Remove: before that storage
    // changes, Rebind must point it at another copy of the text.
    bool viewsRemoved = false;
  };
  // Takes back one occurrence that was added with `holder`.
  Left Remove(std::u16string_view text, uint64_t holder) {
    if (slots_.empty()) return {};
    const size_t at = Find(text, Hash(text));
    Slot& slot = slots_[at];
    if (slot.generation != generation_) return {};
    slot.holders ^= holder;
    if (--slot.count > 0) return {slot.count, slot.holders, slot.text.data() == text.data()};
    Erase(at);
    return {};
  }
  // The count of the text views `copy` (the same text in other storage) from now on.
  void Rebind(std::u16string_view copy) {
    if (slots_.empty()) return;
    Slot& slot = slots_[Find(copy, Hash(copy))];
    if (slot.generation == generation_) slot.text = copy;
  }

  // Slots of the table, for the tests of its reuse.
  size_t Capacity() const { return slots_.size(); }

 private:
  struct Slot {
    uint64_t hash = 0;
    std::u16string_view text;
    uint64_t holders = 0;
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
  size_t Find(std::u16string_view text, uint64_t hash) const {
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.generation != generation_ || (slot.hash == hash && slot.text == text)) return i;
    }
  }
  const Slot* Counted(std::u16string_view text) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[Find(text, Hash(text))];
    return slot.generation == generation_ ? &slot : nullptr;
  }
  // Frees a slot and moves later slots of its run back, so that every text stays reachable
  // from the slot its hash points at without marks for removed texts.
  void Erase(size_t hole) {
    for (size_t next = (hole + 1) & mask_;; next = (next + 1) & mask_) {
      Slot& slot = slots_[next];
      if (slot.generation != generation_) break;
      const size_t home = slot.hash & mask_;
      // The slot may fill the hole unless its home lies after the hole, up to the slot itself.
      const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
      if (stays) continue;
      slots_[hole] = slot;
      hole = next;
    }
    slots_[hole].generation = 0;
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  uint32_t generation_ = 0;
};

} }  // namespace Tovra::VarnSoft
