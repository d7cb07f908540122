#include "SimFrameLog.h"

#include <algorithm>
#include <cstring>

namespace plcsim {

void SimFrameLog::AddFrame(const char* direction, std::span<const uint8_t> frame, size_t maskFrom) {
  const size_t kept = std::min(maskFrom, frame.size());
  Append({0, uint32_t(frame.size()), uint32_t(kept), direction}, frame.first(kept));
}

void SimFrameLog::AddText(std::string_view text) {
  Append({0, uint32_t(text.size()), uint32_t(text.size()), nullptr},
         {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// The kept bytes go into the ring after the last line's; the masked rest of a frame takes its
// room as zeros. Lines whose bytes that overwrites, and lines beyond the limit, leave the log.
void SimFrameLog::Append(Line line, std::span<const uint8_t> bytes) {
  if (line.Size > FrameLogBytes) return;
  if (!ring_) ring_ = std::make_unique_for_overwrite<uint8_t[]>(FrameLogBytes);
  line.At = written_;
  for (size_t done = 0; done < line.Size;) {
    const size_t at = size_t((written_ + done) % FrameLogBytes);
    const size_t piece = std::min<size_t>(line.Size - done, FrameLogBytes - at);
    const size_t copied = done < bytes.size() ? std::min(piece, bytes.size() - done) : 0;
    if (copied > 0) std::memcpy(ring_.get() + at, bytes.data() + done, copied);
    std::memset(ring_.get() + at + copied, 0, piece - copied);
    done += piece;
  }
  written_ += line.Size;
  lines_.push_back(line);
  while (lines_.size() > FrameLogLimit || lines_.front().At + FrameLogBytes < written_) lines_.pop_front();
}

std::string SimFrameLog::Text(const Line& line) const {
  std::vector<uint8_t> bytes(line.Size);
  for (size_t done = 0; done < bytes.size();) {
    const size_t at = size_t((line.At + done) % FrameLogBytes);
    const size_t piece = std::min(bytes.size() - done, FrameLogBytes - at);
    std::memcpy(bytes.data() + done, ring_.get() + at, piece);
    done += piece;
  }
  if (!line.Direction) return std::string(bytes.begin(), bytes.end());
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const size_t prefix = std::strlen(line.Direction);
  std::string text(prefix + (bytes.empty() ? 0 : bytes.size() * 3 - 1), ' ');
  std::memcpy(text.data(), line.Direction, prefix);
  char* out = text.data() + prefix;
  for (size_t i = 0; i < bytes.size(); ++i, out += 3) {
    const bool masked = i >= line.MaskFrom;
    out[0] = masked ? '*' : kDigits[bytes[i] >> 4];
    out[1] = masked ? '*' : kDigits[bytes[i] & 0x0F];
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
