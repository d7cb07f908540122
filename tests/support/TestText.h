// Small text helpers of the tests: paths as wide text, and UTF-16 file bytes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/text/Text.h"

namespace varn_test {

inline std::u16string U(const std::filesystem::path& p) { return plat::Utf8ToUtf16(p.string()); }

// The bytes of a UTF-16 text file in either byte order, with or without the byte-order mark.
inline std::string Utf16Bytes(std::u16string_view text, bool littleEndian = true, bool bom = true) {
  std::string out;
  auto put = [&](char16_t c) {
    char lo = char(c & 0xFF), hi = char(c >> 8);
    out += littleEndian ? lo : hi;
    out += littleEndian ? hi : lo;
  };
  if (bom) put(u'\xFEFF');
  for (char16_t c : text) put(c);
  return out;
}

}  // namespace varn_test
