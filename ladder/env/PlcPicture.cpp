/*
 * Checks a bitmap file's headers against its own length and keeps the whole file untouched. It
 * reads the fields of either the 12-byte core header or one of the larger info headers. It then
 * refuses any size, plane count, bit depth, compression or pixel offset that cannot be right.
 */
#include "env/PlcPicture.h"

#include <cstdlib>

#include "platform/os/ReadFile.h"
#include "platform/text/Text.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// These readers do no bounds checks, so every read below is guarded by an earlier size test.
uint32_t Le16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; }
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

constexpr size_t kFileHeader = 14;
constexpr int32_t kMaxSide = 32768;  // far beyond any picture of the chooser, small enough to compute with

}  // namespace

bool PlcPicture::LoadBmp(const std::u16string& path) {
  std::vector<uint8_t> bytes;
  if (!plat::ReadRegularFile(plat::Utf16ToUtf8(path), bytes, bytes.max_size())) return false;
  // Fourteen file-header bytes plus at least twelve more are needed before the header size at
  // offset 14 and the core fields can be read.
  if (bytes.size() < kFileHeader + 12 || bytes[0] != 'B' || bytes[1] != 'M') return false;

  const uint32_t offBits = Le32(bytes, 10);
  const uint32_t headerSize = Le32(bytes, kFileHeader);
  int32_t width = 0, height = 0;
  uint32_t planes = 0, bitCount = 0, compression = 0;
  // The core header holds width and height as unsigned 16-bit values, so its height is never
  // negative and the picture is taken as bottom-up.
  if (headerSize == 12) {  // the old core header
    width = int32_t(Le16(bytes, 18));
    height = int32_t(Le16(bytes, 20));
    planes = Le16(bytes, 22);
    bitCount = Le16(bytes, 24);
  } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64 || headerSize == 108 ||
             headerSize == 124) {
    // The info fields reach offset 33, which lies inside the 54 bytes that even the smallest info
    // header guarantees.
    if (bytes.size() < kFileHeader + headerSize) return false;
    width = int32_t(Le32(bytes, 18));
    height = int32_t(Le32(bytes, 22));
    planes = Le16(bytes, 26);
    bitCount = Le16(bytes, 28);
    compression = Le32(bytes, 30);
  } else {
    return false;
  }
  if (bytes.size() < kFileHeader + headerSize) return false;
  // A negative height marks rows stored top-down.
  if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide) return false;
  if (planes != 1) return false;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) {
    return false;
  }
  // Run-length coding is accepted only in its two valid forms, 8-bit for bit count 8 and 4-bit for
  // bit count 4.
  const bool rle = (compression == 1 && bitCount == 8) || (compression == 2 && bitCount == 4);
  const bool fields = compression == 3 && (bitCount == 16 || bitCount == 32);
  if (compression != 0 && !rle && !fields) return false;
  if (rle && height < 0) return false;  // compressed bitmaps are always stored bottom-up
  if (offBits < kFileHeader + headerSize || offBits >= bytes.size()) return false;
  // Compressed data has no fixed size, so only its start offset can be checked.
  if (!rle) {
    // Rows are padded to whole 32-bit words. For example, width 10 at 24 bits gives (240 + 31) /
    // 32 * 4 = 32 bytes. The 64-bit arithmetic and kMaxSide keep the product from overflowing.
    const uint64_t stride = (uint64_t(width) * bitCount + 31) / 32 * 4;
    if (offBits + stride * uint64_t(std::abs(height)) > bytes.size()) return false;
  }

  // Members are written only after every check has passed.
  Width = width;
  Height = std::abs(height);
  BitCount = int32_t(bitCount);
  Bytes = std::move(bytes);
  return true;
}

} }  // namespace Tovra::VarnSoft
