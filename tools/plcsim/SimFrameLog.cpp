#include "SimFrameLog.h"

#include <algorithm>
#include <cstring>

namespace plcsim {

void SimFrameLog::AddFrame(const char* direction, std::span<const uint8_t> frame, size_t maskFrom) {
  const size_t kept = std::min(maskFrom, frame.size());
  Append({0, uint32_t(kept), uint32_t(frame.size()), direction}, frame.first(kept));
}

void SimFrameLog::AddText(std::string_view text) {
  Append({0, uint32_t(text.size()), uint32_t(text.size()), nullptr},
         {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// The kept bytes go into the ring after the last line's; lines whose bytes that overwrites, and
// lines beyond the limit, leave the log.
void SimFrameLog::Append(Line line, std::span<const uint8_t> bytes) {
  if (bytes.size() > FrameLogBytes) return;
  if (!ring_) ring_ = std::make_unique_for_overwrite<uint8_t[]>(FrameLogBytes);
  line.At = written_;
  if (!bytes.empty()) {
    const size_t at = size_t(written_ % FrameLogBytes);
    const size_t first = std::min(bytes.size(), FrameLogBytes - at);
    std::memcpy(ring_.get() + at, bytes.data(), first);
    std::memcpy(ring_.get(), bytes.data() + first, bytes.size() - first);
  }
  written_ += bytes.size();
  lines_.push_back(line);
  while (lines_.size() > FrameLogLimit || lines_.front().At + FrameLogBytes < written_) lines_.pop_front();
}

std::string SimFrameLog::Text(const Line& line) const {
  std::vector<uint8_t> bytes(line.Kept);
  if (!bytes.empty()) {
    const size_t at = size_t(line.At % FrameLogBytes);
    const size_t first = std::min(bytes.size(), FrameLogBytes - at);
    std::memcpy(bytes.data(), ring_.get() + at, first);
    std::memcpy(bytes.data() + first, ring_.get(), bytes.size() - first);
  }
  if (!line.Direction) return std::string(bytes.begin(), bytes.end());
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const size_t prefix = std::strlen(line.Direction);
  std::string text(prefix + (line.Size == 0 ? 0 : line.Size * 3 - 1), ' ');
  std::memcpy(text.data(), line.Direction, prefix);
  char* out = text.data() + prefix;
  for (size_t i = 0; i < line.Size; ++i, out += 3) {
    const bool kept = i < bytes.size();
    out[0] = kept ? kDigits[bytes[i] >> 4] : '*';
    out[1] = kept ? kDigits[bytes[i] & 0x0F] : '*';
  }
  return text;
}

std::vector<std::string> SimFrameLog::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(lines_.size());
  for (const Line& line : lines_) lines.push_back(Text(line));
  return lines;
}

std::string SimFrameLog::LastLine() const { return lines_.empty() ? std::string() : Text(lines_.back()); }

void SimFrameLog::Clear() { lines_.clear(); }

}  // namespace plcsim
