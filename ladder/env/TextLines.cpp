#include "env/TextLines.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Tovra { inline namespace VarnSoft {

namespace {

// Bytes a buffer is made with: lines are put into it until the next does not fit, so that a
// buffer's characters never move and a line costs no allocation of its own.
constexpr size_t kChunkBytes = size_t(1) << 16;

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The most bytes a unit takes (a lone surrogate half or any other unit past U+07FF; a pair takes
// four for two).
constexpr size_t kMostBytesPerUnit = 3;

// Writes a text in UTF-8 at `out` (a lone surrogate half as its code in three bytes); returns
// where it ends. Runs of ASCII, which most lines are, go eight units at a time.
char* Encode(std::u16string_view text, char* out) {
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  while (p < end) {
    while (end - p >= 8) {
      uint64_t a, b;
      std::memcpy(&a, p, 8);
      std::memcpy(&b, p + 4, 8);
      if ((a | b) & 0xFF80FF80FF80FF80u) break;
      for (int k = 0; k < 8; ++k) out[k] = char(p[k]);
      p += 8;
      out += 8;
    }
    if (p == end) break;
    const char32_t c = *p++;
    if (c < 0x80) {
      *out++ = char(c);
    } else if (IsHigh(char16_t(c)) && p < end && IsLow(*p)) {
      const char32_t code = 0x10000 + ((c - 0xD800) << 10) + (char32_t(*p++) - 0xDC00);
      *out++ = char(0xF0 | (code >> 18));
      *out++ = char(0x80 | ((code >> 12) & 0x3F));
      *out++ = char(0x80 | ((code >> 6) & 0x3F));
      *out++ = char(0x80 | (code & 0x3F));
    } else if (c < 0x800) {
      *out++ = char(0xC0 | (c >> 6));
      *out++ = char(0x80 | (c & 0x3F));
    } else {
      *out++ = char(0xE0 | (c >> 12));
      *out++ = char(0x80 | ((c >> 6) & 0x3F));
      *out++ = char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Reads back what Encode wrote.
void Decode(std::string_view bytes, std::u16string& out) {
  out.reserve(out.size() + bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    auto more = [&](size_t k) { return char32_t(static_cast<unsigned char>(bytes[i + k]) & 0x3F); };
    if (b < 0x80) {
      out += char16_t(b);
      i += 1;
    } else if (b < 0xE0) {
      out += char16_t(((b & 0x1F) << 6) | more(1));
      i += 2;
    } else if (b < 0xF0) {
      out += char16_t(((b & 0x0F) << 12) | (more(1) << 6) | more(2));
      i += 3;
    } else {
      const char32_t code = (char32_t(b & 0x07) << 18 | more(1) << 12 | more(2) << 6 | more(3)) - 0x10000;
      out += char16_t(0xD800 + (code >> 10));
      out += char16_t(0xDC00 + (code & 0x3FF));
      i += 4;
    }
  }
}

}  // namespace

std::u16string TextLines::operator[](size_t index) const {
  std::u16string text;
  Decode(Bytes(index), text);
  return text;
}

std::string& TextLines::Room(size_t bytes) {
  if (bytes > std::numeric_limits<uint32_t>::max()) throw std::length_error("a line of more than 4 GiB");
  if (chunks_.empty() || chunks_.back().capacity() - chunks_.back().size() < bytes) {
    if (chunks_.size() >= std::numeric_limits<uint32_t>::max()) throw std::length_error("too many lines");
    chunks_.emplace_back().reserve(std::max(bytes, kChunkBytes));
  }
  return chunks_.back();
}

void TextLines::Added(size_t begin) {
  lines_.push_back({uint32_t(chunks_.size() - 1), uint32_t(begin), uint32_t(chunks_.back().size() - begin)});
}

void TextLines::Append(std::initializer_list<std::u16string_view> parts) {
  // Room for the most the parts can take, then as much as they took.
  size_t units = 0;
  for (std::u16string_view part : parts) units += part.size();
  std::string& chunk = Room(kMostBytesPerUnit * units);
  const size_t begin = chunk.size();
  chunk.resize(begin + kMostBytesPerUnit * units);
  char* out = chunk.data() + begin;
  for (std::u16string_view part : parts) out = Encode(part, out);
  chunk.resize(size_t(out - chunk.data()));
  Added(begin);
}

void TextLines::Append(std::u16string_view prefix, const TextLines& from, size_t index) {
  const std::string_view line = from.Bytes(index);
  std::string& chunk = Room(kMostBytesPerUnit * prefix.size() + line.size());
  const size_t begin = chunk.size();
  chunk.resize(begin + kMostBytesPerUnit * prefix.size());
  chunk.resize(size_t(Encode(prefix, chunk.data() + begin) - chunk.data()));
  chunk += line;
  Added(begin);
}

void TextLines::pop_back() {
  if (lines_.empty()) return;
  const Line line = lines_.back();
  lines_.pop_back();
  chunks_[line.chunk].resize(line.begin);
  if (line.begin == 0 && line.chunk + 1 == chunks_.size()) chunks_.pop_back();
}

void TextLines::clear() {
  lines_.clear();
  chunks_.clear();
}

std::u16string TextLines::Joined(std::u16string_view separator, size_t first, size_t count) const {
  const size_t last = first + std::min(count, size() - std::min(first, size()));
  std::u16string text;
  for (size_t i = first; i < last; ++i) {
    if (i > first) text += separator;
    Decode(Bytes(i), text);
  }
  return text;
}

bool operator==(const TextLines& lines, const std::vector<std::u16string>& list) {
  if (lines.size() != list.size()) return false;
  for (size_t i = 0; i < list.size(); ++i)
    if (lines[i] != list[i]) return false;
  return true;
}

bool operator==(const TextLines& a, const TextLines& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a.Bytes(i) != b.Bytes(i)) return false;
  return true;
}

} }  // namespace Tovra::VarnSoft
