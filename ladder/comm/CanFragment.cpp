#include "comm/CanFragment.h"

#include <algorithm>
#include <cstring>

namespace Tovra { inline namespace VarnSoft {

namespace {
constexpr uint8_t kHeader[3] = {0x02, 0x24, 0x00};
}

std::vector<CanPiece> CutIntoCanPieces(std::span<const uint8_t> frame, CanDirection direction) {
  const bool toPlc = direction == CanDirection::ToPlc;
  std::vector<CanPiece> pieces;
  pieces.reserve((frame.size() + 3) / 4);
  for (size_t at = 0; at < frame.size(); at += 4) {
    const size_t size = std::min<size_t>(4, frame.size() - at);
    const bool last = at + size == frame.size();
    CanPiece piece;
    std::memcpy(piece.Data, kHeader, 3);
    piece.Data[3] = last ? (toPlc ? CanLastPieceToPlc : CanLastPieceFromPlc)
                         : (toPlc ? CanPieceToPlc : CanPieceFromPlc);
    std::memcpy(piece.Data + 4, frame.data() + at, size);
    piece.Length = uint8_t(last ? 4 + size : 8);
    pieces.push_back(piece);
  }
  return pieces;
}

CanReassembly::Result CanReassembly::Add(const uint8_t* data, unsigned length) {
  const bool toPlc = direction_ == CanDirection::ToPlc;
  const uint8_t more = toPlc ? CanPieceToPlc : CanPieceFromPlc;
  const uint8_t last = toPlc ? CanLastPieceToPlc : CanLastPieceFromPlc;
  if (length < 4 || length > 8 || std::memcmp(data, kHeader, 3) != 0 ||
      (data[3] != more && data[3] != last)) {
    return Result::Bad;
  }
  if (frame_.size() + (length - 4) > capacity_) return Result::Bad;
  frame_.insert(frame_.end(), data + 4, data + length);
  return data[3] == last ? Result::Done : Result::More;
}

} }  // namespace Tovra::VarnSoft
