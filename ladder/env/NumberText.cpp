/*
 * Parses and formats integers and floats as UTF-16 text, allowing only radixes 8, 10 and 16 where
 * a radix is given. ReadSigned is the one integer scanner: it accepts leading blanks, a sign and
 * digits, checks each step for overflow against a bound, and is shared by the 64-bit and 32-bit
 * parsers. ParseFloat copies the float-shaped prefix into a narrow buffer for std::from_chars. The
 * formatters write digits in reverse into a fixed buffer and then pad on the left.
 */
#include "env/NumberText.h"

#include <charconv>
#include <cstdio>
#include <limits>

namespace Tovra { inline namespace VarnSoft {

namespace {

// Blanks are the space and the control characters tab through carriage return.
bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// 99 is too large for every radix, so a non-digit ends the scan; letters count only in radix 16,
// since 10..15 reach 8 and 10.
int DigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return 99;
}

// Reads [blanks][sign]digits; the magnitude is checked against `limit` for a positive and
// `limit + 1` for a negative number.
bool ReadSigned(int radix, std::u16string_view text, uint64_t limit, int64_t& value) {
  // Text after the digits is ignored, so "12ab" read in base 10 gives 12.
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  // A stream reading in base 16 takes "0x" or "0X" between the sign and the digits.
  if (radix == 16 && i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) i += 2;
  const uint64_t bound = negative ? limit + 1 : limit;
  uint64_t magnitude = 0;
  size_t digits = 0;
  bool overflow = false;
  for (; i < text.size(); ++i, ++digits) {
    const int d = DigitValue(text[i]);
    if (d >= radix) break;
    if (!overflow) {
      // This holds exactly when magnitude * radix + d would exceed bound. For int32, a positive
      // bound of 2147483647 rejects "2147483648", while a negative bound of 2147483648 accepts
      // "-2147483648".
      if (magnitude > (bound - uint64_t(d)) / uint64_t(radix)) {
        overflow = true;
      } else {
        magnitude = magnitude * uint64_t(radix) + uint64_t(d);
      }
    }
  }
  // After an overflow the digits are still consumed, but the result fails. Empty text, a bare sign
  // or a bare "0x" have no digits and also fail.
  if (digits == 0 || overflow) return false;
  // Unsigned negation followed by the conversion gives the negative value, including the lowest
  // one, such as 2147483648 becoming -2147483648.
  value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
  return true;
}

bool ValidRadix(int radix) { return radix == 8 || radix == 10 || radix == 16; }

}  // namespace

bool ParseWideInt(std::u16string_view text, int32_t& value) { return ParseIntInBase(10, text, value); }

// U+FFFD is the Unicode replacement character that decoders put in place of bytes they could not
// decode.
bool HoldsUnreadBytes(std::u16string_view text) { return text.find(u'\uFFFD') != std::u16string_view::npos; }

bool ParseInt64InBase(int radix, std::u16string_view text, int64_t& value) {
  if (!ValidRadix(radix)) return false;
  return ReadSigned(radix, text, uint64_t(std::numeric_limits<int64_t>::max()), value);
}

bool ParseIntInBase(int radix, std::u16string_view text, int32_t& value) {
  if (!ValidRadix(radix)) return false;
  int64_t wide = 0;
  if (!ReadSigned(radix, text, uint64_t(std::numeric_limits<int32_t>::max()), wide)) return false;
  // The bound keeps wide within the int32 range, so the cast keeps its value.
  value = int32_t(wide);
  return true;
}

// Every character must be a digit of the radix, so blanks, a sign, "0x" and trailing text all
// fail; "7f" in base 16 gives 127, and "-5" fails.
bool ParseWholeIntInBase(int radix, std::u16string_view text, int32_t& value) {
  if (!ValidRadix(radix) || text.empty()) return false;
  for (char16_t c : text) {
    if (DigitValue(c) >= radix) return false;
  }
  return ParseIntInBase(radix, text, value);
}

bool ParseFloat(std::u16string_view text, float& value) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  // Collect the longest run that has the form of a decimal float.
  char buffer[80];
  size_t n = 0;
  auto take = [&](char16_t c) {
    if (n + 1 >= sizeof buffer) return false;
    buffer[n++] = char(c);
    return true;
  };
  auto digitsRun = [&]() {
    size_t count = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && take(text[i])) ++i, ++count;
    return count;
  };
  // A plus sign is dropped and a minus sign is kept, so the buffer holds a form std::from_chars
  // reads.
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-') take(u'-');
    ++i;
  }
  size_t mantissa = digitsRun();
  if (i < text.size() && text[i] == u'.') {
    take(u'.');
    ++i;
    mantissa += digitsRun();
  }
  // Text with no digits before or after the point, such as "." or "e5", is rejected.
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    const size_t mark = n;
    const size_t at = i;
    take(u'e');
    ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) take(text[i++]);
    if (digitsRun() == 0) {  // "1e" without digits: the exponent is not part of the number
      n = mark;
      i = at;
    }
  }
  float result = 0;
  // The whole collected run must convert; a value outside float range gives an error and false. "
  // +1.5e3x" gives 1500.
  const auto [end, error] = std::from_chars(buffer, buffer + n, result);
  if (error != std::errc() || end != buffer + n) return false;
  value = result;
  return true;
}

std::u16string FormatInt64(int64_t value, int radix, int width, char16_t fill, bool upperCase) {
  const char* digitsSet = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  char16_t buffer[72];
  int n = 0;
  // Only radix 10 writes a minus sign; in radixes 8 and 16 the 64-bit pattern is printed, so -1 in
  // 16 gives "FFFFFFFFFFFFFFFF" in upper case.
  const bool negative = radix == 10 && value < 0;
  uint64_t magnitude = negative ? 0 - uint64_t(value) : uint64_t(value);
  const unsigned base = ValidRadix(radix) ? unsigned(radix) : 10u;
  do {
    buffer[n++] = char16_t(digitsSet[magnitude % base]);
    magnitude /= base;
  } while (magnitude != 0);
  if (negative) buffer[n++] = u'-';
  std::u16string result;
  // width is the smallest length, counting any sign; longer text is not cut.
  if (width > n) result.assign(size_t(width - n), fill);
  while (n > 0) result.push_back(buffer[--n]);
  return result;
}

// This is the 32-bit lowercase form and it replaces out's contents; -1 in base 16 gives
// "ffffffff".
void FormatIntInBaseTo(int32_t value, int radix, int width, char16_t fill, std::u16string& out) {
  char16_t buffer[40];
  int n = 0;
  const bool negative = radix == 10 && value < 0;
  uint32_t magnitude = negative ? 0u - uint32_t(value) : uint32_t(value);
  const unsigned base = ValidRadix(radix) ? unsigned(radix) : 10u;
  do {
    buffer[n++] = char16_t("0123456789abcdef"[magnitude % base]);
    magnitude /= base;
  } while (magnitude != 0);
  if (negative) buffer[n++] = u'-';
  out.clear();
  if (width > n) out.append(size_t(width - n), fill);
  while (n > 0) out.push_back(buffer[--n]);
}

std::u16string FormatIntInBase(int32_t value, int radix, int width, char16_t fill) {
  std::u16string out;
  FormatIntInBaseTo(value, radix, width, fill, out);
  return out;
}

std::u16string FormatFloatPrecision(float value, int significantDigits) {
  char buffer[64];
  // %g with the given number of significant digits: with 6, 1234567 gives "1.23457e+06" and 0.1f
  // gives "0.1".
  const int n = std::snprintf(buffer, sizeof buffer, "%.*g", significantDigits, double(value));
  std::u16string result;
  // n is the length snprintf wanted. The copy stops at the bytes actually written, and a negative
  // n copies nothing.
  for (int i = 0; i < n && i < int(sizeof buffer) - 1; ++i) result.push_back(char16_t(buffer[i]));
  return result;
}

std::u16string FormatFloat(float value) { return FormatFloatPrecision(value, 6); }

} }  // namespace Tovra::VarnSoft
