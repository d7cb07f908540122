// The simulator's log of every frame in and out. The bytes of the lines go one after another
// into one ring of fixed size and are spelled out in hex only when the log is read: the
// simulator writes a line for every frame it serves, while the log is read now and then, and
// a ring written in order keeps that writing cheap however long the log grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plcsim {

inline constexpr size_t FrameLogLimit = 10000;         // lines
inline constexpr size_t FrameLogBytes = size_t(4) << 20;  // bytes of frames and texts

class SimFrameLog {
 public:
  // A frame line: the direction ("<- " or "-> "), then two hex digits a byte, separated by
  // spaces; the bytes from maskFrom on are neither kept nor shown ("**").
  void AddFrame(const char* direction, std::span<const uint8_t> frame, size_t maskFrom);
  // A line of text as it stands.
  void AddText(std::string_view text);
  // The newest FrameLogLimit lines, as far as FrameLogBytes of their bytes reach.
  std::vector<std::string> Lines() const;
  std::string LastLine() const;
  void Clear();

 private:
  // A line's kept bytes lie in the ring; a frame's masked bytes after them are only counted.
  struct Line {
    uint64_t At = 0;  // where its kept bytes start, counted over all bytes ever written
    uint32_t Kept = 0;
    uint32_t Size = 0;
    const char* Direction = nullptr;  // none: the bytes are the text of the line
  };
  void Append(Line line, std::span<const uint8_t> bytes);
  std::string Text(const Line& line) const;

  std::unique_ptr<uint8_t[]> ring_;
  uint64_t written_ = 0;
  std::deque<Line> lines_;
};

}  // namespace plcsim
