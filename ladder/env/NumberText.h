// Number reading and printing on wide texts, shared by constants and operand resolution.
// Readers skip leading white space, take an optional sign and the longest run of digits of
// their radix (in base 16 after an optional "0x" or "0X"), ignore whatever follows, and fail
// only when nothing could be read or the number does not fit its type. Radixes are 8, 10 and 16.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tovra { inline namespace VarnSoft {

// Whether a text holds U+FFFD, which stands in a text for bytes that were no text where it came
// from (a project file's, the clipboard's). What those bytes said is unknown, so such a text is
// read as no operand and no number, never as what the rest of it would read as ("I0\uFFFD.0" is
// not I0.0, "1\uFFFD2" not 1).
bool HoldsUnreadBytes(std::u16string_view text);

bool ParseWideInt(std::u16string_view text, int32_t& value);
bool ParseInt64InBase(int radix, std::u16string_view text, int64_t& value);
bool ParseIntInBase(int radix, std::u16string_view text, int32_t& value);
bool ParseFloat(std::u16string_view text, float& value);

// Reads the whole text as digits of the radix (no sign, no blanks, nothing after them). The
// numbers of operand texts are read this way, so that a digit outside the region's radix
// (an 8 in an octal region) refuses the operand instead of cutting its number short.
bool ParseWholeIntInBase(int radix, std::u16string_view text, int32_t& value);

// Decimal numbers print signed; octal and hexadecimal print the 64-bit two's complement
// digits, as a C++ stream does. Filled on the left to at least `width` characters.
std::u16string FormatInt64(int64_t value, int radix, int width, char16_t fill, bool upperCase);
// The same for 32-bit values (octal and hexadecimal print the 32-bit pattern); hexadecimal
// digits in lower case.
std::u16string FormatIntInBase(int32_t value, int radix, int width, char16_t fill);
// Writes the number into `out` (replacing it) without allocating when its capacity suffices.
void FormatIntInBaseTo(int32_t value, int radix, int width, char16_t fill, std::u16string& out);

// The default notation of a stream: six significant digits, or the given count.
std::u16string FormatFloat(float value);
std::u16string FormatFloatPrecision(float value, int significantDigits);

inline std::u16string ConcatWide(std::u16string_view a, std::u16string_view b) {
  std::u16string result;
  result.reserve(a.size() + b.size());
  result.append(a);
  result.append(b);
  return result;
}

} }  // namespace Tovra::VarnSoft
