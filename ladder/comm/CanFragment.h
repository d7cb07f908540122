// The framing of the three CAN links: a frame travels in pieces of 4 bytes, each behind a
// 4-byte header (02 24 00 and a direction code) in one CAN frame of at most 8 data bytes.
// Both ends use it: the client and the simulator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Tovra { inline namespace VarnSoft {

enum class CanDirection { ToPlc, FromPlc };

// The header's last byte: a piece with more to follow, or the last piece.
inline constexpr uint8_t CanPieceToPlc = 0x2A;
inline constexpr uint8_t CanLastPieceToPlc = 0x2B;
inline constexpr uint8_t CanPieceFromPlc = 0x2C;
inline constexpr uint8_t CanLastPieceFromPlc = 0x2D;

// The data of one CAN frame: header and piece.
struct CanPiece {
  uint8_t Data[8] = {};
  uint8_t Length = 0;
};

// Every piece but the last has data length 8; the last holds the 1 to 4 bytes that reach
// the end of the frame (data length 4 plus their count). An empty frame gives no piece.
std::vector<CanPiece> CutIntoCanPieces(std::span<const uint8_t> frame, CanDirection direction);

// Joins the pieces of one frame travelling in the given direction, up to capacity bytes.
class CanReassembly {
 public:
  enum class Result { More, Done, Bad };
  CanReassembly(CanDirection direction, size_t capacity) : direction_(direction), capacity_(capacity) {}
  // A piece with a data length below 4 or above 8, another header, or one that would pass
  // the capacity is Bad and leaves the frame as it was.
  Result Add(const uint8_t* data, unsigned length);
  std::vector<uint8_t>& Frame() { return frame_; }
  void Clear() { frame_.clear(); }

 private:
  CanDirection direction_;
  size_t capacity_;
  std::vector<uint8_t> frame_;
};

} }  // namespace Tovra::VarnSoft
