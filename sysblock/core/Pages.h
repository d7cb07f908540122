// The ten system-block pages: their numbers, sizes and default (sample) images, the password
// encoding of page 4 and the reading of number texts shared by every page editor.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Cpupack {

using Bytes = std::vector<std::uint8_t>;
using PageMap = std::map<int, Bytes>;

enum PageNumber : int {
  PagePort01 = 0,
  PagePort23 = 1,
  PageEthernet = 2,
  PageCan = 3,
  PagePassword = 4,
  PageRetentive = 5,
  PageDigitalFilter = 6,
  PageAnalogFilter = 7,
  PageTime = 8,
  PageForce = 9,
};
inline constexpr int kPageCount = 10;
// The size of each page's sample image, by page number.
inline constexpr size_t kPageSizes[kPageCount] = {16, 16, 16, 24, 17, 32, 4, 7, 2, 16};

// True for the page numbers 0 to 9 (a negative number is not a page).
inline bool IsPageNumber(int page) { return static_cast<unsigned>(page) < static_cast<unsigned>(kPageCount); }

// The default image of every page, keyed 0 to 9.
PageMap BuildSamplePages();

// The 16 password bytes of page 4: the text in code page 936, then 0xFF up to 16 bytes.
// False (out untouched) when the text cannot be converted or needs more than 16 bytes.
bool EncodePassword(std::u16string_view text, Bytes& out);
// The text of 16 password bytes: the bytes before the first 0xFF, from code page 936.
// False (text untouched) unless exactly 16 bytes are given and they convert.
bool DecodePassword(const Bytes& bytes, std::u16string& text);

// A number text as the page editors read it: every "," removed, then a decimal integer at
// the start (blanks and one sign allowed before it); what follows the digits is ignored.
// Nothing when no digit starts the text. Numbers beyond 64 bits are held at the limit.
std::optional<std::int64_t> ReadNumber(std::u16string_view text);

// Little-endian fields.
std::uint16_t GetU16(const Bytes& bytes, size_t at);
std::uint32_t GetU32(const Bytes& bytes, size_t at);
void PutU16(Bytes& bytes, size_t at, std::uint16_t value);
void PutU32(Bytes& bytes, size_t at, std::uint32_t value);

// A number as decimal text.
std::u16string DecimalText(std::int64_t value);

}  // namespace Cpupack
