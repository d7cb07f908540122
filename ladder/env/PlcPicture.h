// The picture of a PLC type: a Windows bitmap file, checked and kept as it is, without any
// window system. The chooser dialog turns the bytes into an image when it shows them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tovra { inline namespace VarnSoft {

struct PlcPicture {
  int32_t Width = 0;
  int32_t Height = 0;  // rows; the file may store them bottom-up or top-down
  int32_t BitCount = 0;
  std::vector<uint8_t> Bytes;  // the whole file

  // Reads and checks a bitmap file: the "BM" signature, a known header size, a positive size,
  // one plane, a bit count of 1, 4, 8, 16, 24 or 32, a known compression, and pixel data
  // (or colour table) that lies inside the file. False when the file cannot be read or fails
  // a check; the picture is then unchanged.
  bool LoadBmp(const std::u16string& path);
};

} }  // namespace Tovra::VarnSoft
