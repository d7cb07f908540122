// Lines of text kept one after another in a few large buffers: a list of many lines (a repair
// note names each text of a project that it changed) costs its characters and a few bytes a
// line, not an allocation a line, and is handed on whole. The characters are kept in UTF-8 (a
// lone surrogate half, which a text may hold, in the three bytes UTF-8 gives its code: so every
// line reads back unit for unit), half what UTF-16 takes of the Latin texts most lines hold.
// It reads as a list of lines does (size, [], range-for), each line read back as UTF-16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace Tovra { inline namespace VarnSoft {

class TextLines {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::u16string;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::u16string;
    const_iterator() = default;
    const_iterator(const TextLines* lines, size_t index) : lines_(lines), index_(index) {}
    std::u16string operator*() const { return (*lines_)[index_]; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }

   private:
    const TextLines* lines_ = nullptr;
    size_t index_ = 0;
  };
  using iterator = const_iterator;
  using value_type = std::u16string;
  using size_type = size_t;

  size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  std::u16string operator[](size_t index) const;
  std::u16string front() const { return (*this)[0]; }
  std::u16string back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // Appends a line; Append makes one line of its parts, one after the other, or of a prefix and
  // a line of another list.
  void push_back(std::u16string_view line) { Append({line}); }
  void Append(std::initializer_list<std::u16string_view> parts);
  void Append(std::u16string_view prefix, const TextLines& from, size_t index);
  // Takes the last line away (none: nothing happens).
  void pop_back();
  void clear();

  // The lines from `first`, at most `count` of them, joined by the separator.
  std::u16string Joined(std::u16string_view separator, size_t first = 0, size_t count = SIZE_MAX) const;

  friend bool operator==(const TextLines& lines, const std::vector<std::u16string>& list);
  friend bool operator==(const TextLines& a, const TextLines& b);

 private:
  struct Line {
    uint32_t chunk;
    uint32_t begin;
    uint32_t size;  // bytes
  };
  std::string_view Bytes(size_t index) const {
    const Line& line = lines_[index];
    return std::string_view(chunks_[line.chunk]).substr(line.begin, line.size);
  }
  // A buffer with room for `bytes` more at its end, never moving what it holds.
  std::string& Room(size_t bytes);
  void Added(size_t begin);

  std::vector<std::string> chunks_;  // each filled up to the capacity it was given, never beyond
  std::vector<Line> lines_;
};

} }  // namespace Tovra::VarnSoft
