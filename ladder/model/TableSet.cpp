/*
 * Helpers behind TableSet: fresh identity values, trailing-number normalisation of addresses,
 * default table texts and the identifier rule.
 */
#include "model/TableSet.h"

#include <atomic>
#include <cstdint>

#include "env/Helpers.h"
#include "platform/text/Text.h"

namespace Tovra { inline namespace VarnSoft {

uint64_t TableIdentity::Next() {
  // Blocks are also made on the threads that build an uploaded project.
  static std::atomic<uint64_t> counter{0};
  // The counter is atomic and pre-incremented, so concurrent callers get distinct values, the
  // first being 1.
  return ++counter;
}

std::u16string NormalizeAddressNumber(std::u16string_view text) {
  size_t start = text.size();
  while (start > 1 && text[start - 1] >= u'0' && text[start - 1] <= u'9') --start;
  std::u16string result(text.substr(0, start));
  const std::u16string_view digits = text.substr(start);
  if (digits.empty()) return result;
  int64_t value = 0;
  for (char16_t c : digits) {
    value = value * 10 + (c - u'0');
    if (value > INT32_MAX) return result;
  }
  const std::string number = std::to_string(value);
  result.append(number.begin(), number.end());
  return result;
}

std::u16string NumberedTableText(std::u16string_view prefix, uint32_t number) {
  std::u16string digits;
  FormatWideUnsigned(number, digits);
  std::u16string text(prefix);
  text += digits;
  return text;
}

bool IsIdentifierText(std::u16string_view name) {
  if (name.empty()) return false;
  bool first = true;
  for (size_t i = 0; i < name.size(); ++i) {
    char32_t c = name[i];
    // A valid surrogate pair is combined into one code point so that letters outside the basic
    // plane classify correctly. An unpaired surrogate is tested as it stands.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (name[i + 1] - 0xDC00);
      ++i;
    }
    // The digit test applies only to the first code point; later digits pass the check below.
    if (first && plat::IsDigit(c)) return false;
    first = false;
    if (c != U'_' && !plat::IsLetter(c) && !plat::IsDigit(c)) return false;
  }
  return true;
}

} }  // namespace Tovra::VarnSoft
