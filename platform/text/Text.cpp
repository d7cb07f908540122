#include "platform/text/Text.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <cwctype>
#include <iconv.h>
#include <locale.h>
#include <mutex>
#include <vector>

namespace plat {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// One iconv conversion descriptor per thread and direction, opened on first use.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }
  void reset() const { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

 private:
  iconv_t cd_;
};

Converter& Cp936FromUtf16() {
  thread_local Converter c("CP936", "UTF-16LE");
  return c;
}
Converter& Gb18030FromUtf16() {
  thread_local Converter c("GB18030", "UTF-16LE");
  return c;
}
Converter& Utf16FromCp936() {
  thread_local Converter c("UTF-16LE", "CP936");
  return c;
}
Converter& Utf16FromGb18030() {
  thread_local Converter c("UTF-16LE", "GB18030");
  return c;
}

// Converts in as far as it goes; returns the errno of the stop (0 when all was converted)
// and advances in/inLeft past what was consumed.
int Run(const Converter& c, const char*& in, size_t& inLeft, std::string& out) {
  char buffer[1024];
  while (inLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    char* src = const_cast<char*>(in);
    size_t r = iconv(c.get(), &src, &inLeft, &dst, &dstLeft);
    int err = (r == static_cast<size_t>(-1)) ? errno : 0;
    in = src;
    out.append(buffer, dst);
    if (err == E2BIG) continue;
    if (err != 0) return err;
  }
  return 0;
}

std::string AsUtf16LeBytes(std::u16string_view text) {
  std::string bytes;
  bytes.resize(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return bytes;
}

locale_t Utf8Ctype() {
  static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::u16string Utf16Of(char32_t c) {
  std::u16string out;
  AppendUtf16(out, c);
  return out;
}

// The converter turns its input into an inner form a buffer at a time before it writes any of
// it, and stops at a character it cannot write, so each stop costs up to a buffer of the text
// that follows: characters go to the code page's converter a short piece at a time, so that one
// with no code page 936 form costs what the piece costs, not what the rest of the text does.
constexpr size_t kPieceUnits = 256;

// Converts the piece whole with the converter.
bool RunPiece(const Converter& c, const char* in, size_t size, std::string& out) {
  c.reset();
  return Run(c, in, size, out) == 0;
}

// Converts the bytes with the converter and, where it stops, lets `fallBack`(where, left, out)
// convert what lies there, then goes on with the converter; `fallBack` gives the number of bytes
// it took (none: a failure).
template <class FallBack>
bool RunFallingBack(const Converter& first, std::string_view bytes, std::string& out, FallBack fallBack) {
  const char* in = bytes.data();
  size_t left = bytes.size();
  first.reset();
  while (left > 0 && Run(first, in, left, out) != 0) {
    const size_t n = fallBack(in, left, out);
    if (n == 0 || n > left) return false;
    in += n;
    left -= n;
    first.reset();
  }
  return true;
}

// Characters that the system's converters give no form of their own (private-use characters of
// older documents whose GB18030 forms later editions of the standard gave to other characters),
// and the four-byte forms written and read for them here, so that every character a text may hold
// is written and read back as itself. Eighteen take the forms the current edition of GB18030
// gives them, which the system's converter reads as nothing else. For the other six the current
// edition keeps two-byte forms that the system's converter reads as the supplementary ideographs
// they duplicate (and writes for those), so they take forms from the range past that of the 16-bit
// characters (84 31 A4 39 the last), which no character has.
struct OwnForm {
  char16_t c;
  char bytes[5];
};
constexpr OwnForm kOwnForms[] = {
    {0xE78D, "\x84\x31\x82\x36"}, {0xE78E, "\x84\x31\x82\x38"}, {0xE78F, "\x84\x31\x82\x37"},
    {0xE790, "\x84\x31\x82\x39"}, {0xE791, "\x84\x31\x83\x30"}, {0xE792, "\x84\x31\x83\x31"},
    {0xE793, "\x84\x31\x83\x32"}, {0xE794, "\x84\x31\x83\x33"}, {0xE795, "\x84\x31\x83\x34"},
    {0xE796, "\x84\x31\x83\x35"}, {0xE81E, "\x82\x35\x90\x37"}, {0xE826, "\x82\x35\x90\x38"},
    {0xE82B, "\x82\x35\x90\x39"}, {0xE82C, "\x82\x35\x91\x30"}, {0xE832, "\x82\x35\x91\x31"},
    {0xE843, "\x82\x35\x91\x32"}, {0xE854, "\x82\x35\x91\x33"}, {0xE864, "\x82\x35\x91\x34"},
    {0xE816, "\x84\x31\xA5\x30"}, {0xE817, "\x84\x31\xA5\x31"}, {0xE818, "\x84\x31\xA5\x32"},
    {0xE831, "\x84\x31\xA5\x33"}, {0xE83B, "\x84\x31\xA5\x34"}, {0xE855, "\x84\x31\xA5\x35"},
};
constexpr size_t kOwnFormBytes = 4;

// The character whose own form the test seam withholds (0: none).
std::atomic<char16_t> withheldForm{0};

const OwnForm* OwnFormOf(char16_t c) {
  if (c < kOwnForms[0].c || c > 0xE864) return nullptr;
  for (const OwnForm& form : kOwnForms)
    if (form.c == c) return c == withheldForm.load(std::memory_order_relaxed) ? nullptr : &form;
  return nullptr;
}

const OwnForm* OwnFormAt(const char* bytes, size_t left) {
  if (left < kOwnFormBytes) return nullptr;
  for (const OwnForm& form : kOwnForms)
    if (std::memcmp(form.bytes, bytes, kOwnFormBytes) == 0) return &form;
  return nullptr;
}

void AppendUtf16Le(char16_t c, std::string& out) {
  out.push_back(char(c & 0xFF));
  out.push_back(char(c >> 8));
}

// Characters of the 16-bit range (no surrogate halves): the code page's form, else a form of this
// layer's own, else the GB18030 form of each character it has none for.
bool AppendBmp(std::u16string_view text, std::string& out) {
  const Converter& cp936 = Cp936FromUtf16();
  const Converter& gb = Gb18030FromUtf16();
  if (!cp936.ok() || !gb.ok()) return false;
  auto fallBack = [&gb](const char* in, size_t left, std::string& o) -> size_t {
    if (left < 2) return 0;
    const auto c = char16_t(static_cast<unsigned char>(in[0]) | static_cast<unsigned char>(in[1]) << 8);
    if (const OwnForm* own = OwnFormOf(c)) {
      o.append(own->bytes, kOwnFormBytes);
      return 2;
    }
    return RunPiece(gb, in, 2, o) ? 2 : 0;
  };
  for (size_t first = 0; first < text.size(); first += kPieceUnits) {
    const std::string bytes = AsUtf16LeBytes(text.substr(first, kPieceUnits));
    if (!RunFallingBack(cp936, bytes, out, fallBack)) return false;
  }
  return true;
}

// Characters outside the 16-bit range, which the code page has no form for, as the GB18030
// converter writes them.
bool AppendGb18030(std::u16string_view text, std::string& out) {
  const Converter& gb = Gb18030FromUtf16();
  if (!gb.ok()) return false;
  const std::string bytes = AsUtf16LeBytes(text);
  const char* in = bytes.data();
  size_t left = bytes.size();
  gb.reset();
  return Run(gb, in, left, out) == 0;
}

// GB18030's four-byte form of a character outside the 16-bit range: the character's distance
// from U+10000 counted from 90 30 81 30, the bytes running 30-39, 81-FE, 30-39.
void AppendFourByteForm(char32_t c, std::string& out) {
  uint32_t n = c - 0x10000;
  char bytes[4];
  bytes[3] = char(0x30 + n % 10);
  n /= 10;
  bytes[2] = char(0x81 + n % 126);
  n /= 126;
  bytes[1] = char(0x30 + n % 10);
  bytes[0] = char(0x90 + n / 10);
  out.append(bytes, 4);
}

// The length of a GB18030 form of two or four bytes, 0 when none begins here: a lead byte 81-FE
// with a trail byte 40-7E or 80-FE, or 81-FE, 30-39, 81-FE, 30-39.
size_t Gb18030FormLength(const unsigned char* p, size_t left) {
  if (left < 2 || p[0] < 0x81 || p[0] > 0xFE) return 0;
  if ((p[1] >= 0x40 && p[1] <= 0x7E) || (p[1] >= 0x80 && p[1] <= 0xFE)) return 2;
  if (left < 4 || p[1] < 0x30 || p[1] > 0x39 || p[2] < 0x81 || p[2] > 0xFE || p[3] < 0x30 || p[3] > 0x39) return 0;
  return 4;
}

// What WideToCp936 writes for each character, learnt from the converters a block of characters
// at a time when a character of the block is first asked for: the number of its bytes (1, 2 or 4;
// 0 for a character the converter drops), kNoForm for one it cannot write, and for a character
// outside the 16-bit range kConverterForm when its form is not the four-byte form of its number.
constexpr uint8_t kNoForm = 0xFF;
constexpr uint8_t kConverterForm = 0x40;
constexpr uint8_t kLengthBits = 0x0F;
constexpr char32_t kCodePoints = 0x110000;
constexpr char32_t kBlock = 256;

class CharacterForms {
 public:
  uint8_t Of(char32_t c) {
    const size_t block = c / kBlock;
    if (!learnt_[block].load(std::memory_order_acquire)) Learn(block);
    return forms_[c];
  }
  // The character's block is learnt again when next asked for (the test seam changed its form).
  void Forget(char32_t c) {
    const std::lock_guard<std::mutex> lock(mutex_);
    learnt_[c / kBlock].store(false, std::memory_order_release);
  }

 private:
  static bool Convert(char32_t first, std::u16string_view text, std::string& bytes) {
    return first < 0x10000 ? AppendBmp(text, bytes) : AppendGb18030(text, bytes);
  }

  void Note(char32_t c, std::string_view form) {
    uint8_t entry = uint8_t(form.size());
    if (c >= 0x10000) {
      std::string fourBytes;
      AppendFourByteForm(c, fourBytes);
      if (form != fourBytes) entry |= kConverterForm;
    }
    forms_[c] = entry;
  }

  void Learn(size_t block) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (learnt_[block].load(std::memory_order_relaxed)) return;
    const char32_t first = char32_t(block) * kBlock;
    std::u16string text;
    std::vector<char32_t> chars;
    for (char32_t c = first; c < first + kBlock; ++c) {
      if (c == 0 || (c >= 0xD800 && c <= 0xDFFF)) {
        forms_[c] = kNoForm;
      } else {
        chars.push_back(c);
        AppendUtf16(text, c);
      }
    }
    // The block in one conversion, its bytes taken apart character by character (a form's first
    // byte tells its length); where that does not come out even, one character at a time.
    std::string bytes;
    std::vector<std::string_view> forms;
    if (Convert(first, text, bytes)) {
      for (size_t at = 0; at < bytes.size();) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        const size_t n = p[0] < 0x81 || p[0] == 0xFF ? 1 : Gb18030FormLength(p, bytes.size() - at);
        if (n == 0) break;
        forms.push_back(std::string_view(bytes).substr(at, n));
        at += n;
      }
    }
    if (forms.size() == chars.size()) {
      for (size_t i = 0; i < chars.size(); ++i) Note(chars[i], forms[i]);
    } else {
      for (const char32_t c : chars) {
        std::string form;
        if (Convert(first, Utf16Of(c), form)) Note(c, form);
        else forms_[c] = kNoForm;
      }
    }
    learnt_[block].store(true, std::memory_order_release);
  }

  std::mutex mutex_;
  std::array<std::atomic<bool>, kCodePoints / kBlock> learnt_{};
  std::array<uint8_t, kCodePoints> forms_{};
};

CharacterForms& Forms() {
  static CharacterForms forms;
  return forms;
}

// Characters outside the 16-bit range (surrogate pairs): their four-byte forms, or the
// converter's where it writes another.
bool AppendSupplementary(std::u16string_view text, std::string& out) {
  CharacterForms& forms = Forms();
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const char32_t c = 0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
    const uint8_t form = forms.Of(c);
    if (form == kNoForm) return false;
    if (form & kConverterForm) {
      if (!AppendGb18030(text.substr(i, 2), out)) return false;
    } else {
      AppendFourByteForm(c, out);
    }
  }
  return true;
}

}  // namespace

WithoutOwnFormForTest::WithoutOwnFormForTest(char16_t c) : c_(c) {
  withheldForm.store(c, std::memory_order_relaxed);
  Forms().Forget(c);
}

WithoutOwnFormForTest::~WithoutOwnFormForTest() {
  withheldForm.store(0, std::memory_order_relaxed);
  Forms().Forget(c_);
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const unsigned char b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    int extra;
    char32_t cp;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
      extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
      AppendUtf16(out, kReplacement);
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool good = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= n || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
        good = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
    }
    if (!good || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      AppendUtf16(out, kReplacement);
      i = good ? j : i + 1;
      continue;
    }
    AppendUtf16(out, cp);
    i = j;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

bool WideToCp936(std::u16string_view text, std::string& out) {
  bool ascii = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == 0) return false;
    ascii &= c < 0x80;
    if (IsHigh(c)) {
      if (i + 1 >= text.size() || !IsLow(text[i + 1])) return false;
      ++i;
    } else if (IsLow(c)) {
      return false;
    }
  }
  // Most texts of a project (names, addresses, operands) are ASCII, which the code page holds as
  // it is: written without the converter.
  if (ascii) {
    out.assign(text.begin(), text.end());
    return true;
  }
  std::string result;
  result.reserve(text.size());
  for (size_t first = 0; first < text.size();) {
    const bool supplementary = IsHigh(text[first]);
    size_t end = first;
    while (end < text.size() && IsHigh(text[end]) == supplementary) end += supplementary ? 2 : 1;
    const std::u16string_view run = text.substr(first, end - first);
    if (!(supplementary ? AppendSupplementary(run, result) : AppendBmp(run, result))) return false;
    first = end;
  }
  out = std::move(result);
  return true;
}

bool Cp936ToWide(std::string_view bytes, std::u16string& out) {
  // Most texts of a project (names, addresses, operands) are ASCII, which the code page holds as
  // it is: taken without the converter.
  bool ascii = true;
  for (const char c : bytes) ascii &= static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    out.assign(bytes.begin(), bytes.end());
    return true;
  }
  const Converter& cp936 = Utf16FromCp936();
  const Converter& gb = Utf16FromGb18030();
  if (!cp936.ok() || !gb.ok()) return false;
  std::string utf16;
  utf16.reserve(bytes.size() * 2);
  // The bytes come as runs of GB18030 four-byte forms (a lead byte and a digit, which no code
  // page 936 character has) and runs of the code page's one- and two-byte characters, the latter
  // given to its converter a short piece at a time (see kPieceUnits) and split only between two
  // characters. A two-byte form the code page does not have is taken as GB18030 has it, as the
  // writer writes it, and a four-byte form of this layer's own as the character it stands for.
  auto fourByte = [&](size_t at) { return Cp936CharacterBytes(bytes, at) == 4; };
  for (size_t first = 0; first < bytes.size();) {
    const bool gbRun = fourByte(first);
    size_t end = first;
    while (end < bytes.size() && fourByte(end) == gbRun && (gbRun || end - first < 2 * kPieceUnits))
      end += Cp936CharacterBytes(bytes, end);
    end = std::min(end, bytes.size());
    const std::string_view run = bytes.substr(first, end - first);
    // A four-byte form the converter does not read: one of this layer's own.
    auto ownForm = [](const char* in, size_t left, std::string& o) -> size_t {
      const OwnForm* own = OwnFormAt(in, left);
      if (!own) return 0;
      AppendUtf16Le(own->c, o);
      return kOwnFormBytes;
    };
    auto twoByteForm = [&gb](const char* in, size_t left, std::string& o) -> size_t {
      const bool two = Gb18030FormLength(reinterpret_cast<const unsigned char*>(in), left) == 2;
      return two && RunPiece(gb, in, 2, o) ? 2 : 0;
    };
    if (!(gbRun ? RunFallingBack(gb, run, utf16, ownForm) : RunFallingBack(cp936, run, utf16, twoByteForm))) return false;
    first = end;
  }
  std::u16string result;
  result.resize(utf16.size() / 2);
  for (size_t i = 0; i < result.size(); ++i)
    result[i] = static_cast<char16_t>(static_cast<unsigned char>(utf16[2 * i]) |
                                      (static_cast<unsigned char>(utf16[2 * i + 1]) << 8));
  out = std::move(result);
  return true;
}

size_t Cp936CharacterBytes(std::string_view bytes, size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x81 || lead > 0xFE) return 1;
  return at + 1 < bytes.size() && static_cast<unsigned char>(bytes[at + 1]) - 0x30u < 10u ? 4 : 2;
}

size_t Cp936CutAt(std::string_view bytes, size_t most) {
  const size_t end = std::min(bytes.size(), most);
  size_t at = 0;
  while (at < end) {
    const size_t length = Cp936CharacterBytes(bytes, at);
    if (length > end - at) break;
    at += length;
  }
  return at;
}

namespace {

// The bytes that make one character at the start of `p` (`left` of them), and whether they are a
// whole form: one byte below 81 or FF; a lead byte 81-FE and a trail byte 40-7E or 80-FE; a lead
// byte, a digit, a lead byte and a digit. A form broken off or cut short is as long as its bytes
// go on as the form would: a lead byte alone, or with a digit, or with a digit and a lead byte.
struct FormAt {
  size_t length;
  bool whole;
};
FormAt Cp936FormAt(const unsigned char* p, size_t left) {
  auto in = [](unsigned char b, unsigned char low, unsigned char high) { return b >= low && b <= high; };
  if (p[0] < 0x81 || p[0] == 0xFF) return {1, true};
  if (left < 2) return {1, false};
  if (in(p[1], 0x40, 0x7E) || in(p[1], 0x80, 0xFE)) return {2, true};
  if (!in(p[1], 0x30, 0x39)) return {1, false};
  if (left < 3 || !in(p[2], 0x81, 0xFE)) return {2, false};
  if (left < 4 || !in(p[3], 0x30, 0x39)) return {3, false};
  return {4, true};
}

// Converts bytes of whole forms: all at once, and where that fails, in halves split between two
// characters, down to the single characters that are no text, of each of which `bad` is told.
template <class Bad>
void ConvertWholeForms(std::string_view bytes, std::u16string& out, Bad& bad) {
  if (bytes.empty()) return;
  std::u16string piece;
  if (Cp936ToWide(bytes, piece)) {
    out += piece;
    return;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t first = Cp936FormAt(p, bytes.size()).length;
  if (first == bytes.size()) {
    bad(bytes, out);
    return;
  }
  // The end of the first character that reaches half of them, short of the end.
  size_t middle = first;
  while (middle < bytes.size() / 2) middle += Cp936FormAt(p + middle, bytes.size() - middle).length;
  if (middle == bytes.size()) middle = first;
  ConvertWholeForms(bytes.substr(0, middle), out, bad);
  ConvertWholeForms(bytes.substr(middle), out, bad);
}

// The bytes converted as far as they go: each sequence that is no text goes to `bad`(sequence,
// out), which appends what stands for it.
template <class Bad>
void ConvertLossy(std::string_view bytes, std::u16string& out, Bad bad) {
  if (Cp936ToWide(bytes, out)) return;
  out.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t run = 0;  // where the whole forms not yet converted begin
  for (size_t at = 0; at < bytes.size();) {
    const FormAt form = Cp936FormAt(p + at, bytes.size() - at);
    if (form.whole) {
      at += form.length;
      continue;
    }
    ConvertWholeForms(bytes.substr(run, at - run), out, bad);
    bad(bytes.substr(at, form.length), out);
    at += form.length;
    run = at;
  }
  ConvertWholeForms(bytes.substr(run), out, bad);
}

// What Cp936ToWideKeeping writes for a byte of a sequence that is no text.
constexpr char16_t kKeptByte = 0xDC00;

}  // namespace

size_t Cp936ToWideReplacing(std::string_view bytes, std::u16string& out, std::vector<std::string>* sequences) {
  size_t count = 0;
  ConvertLossy(bytes, out, [&](std::string_view sequence, std::u16string& to) {
    to.push_back(char16_t(kReplacement));
    if (sequences) sequences->emplace_back(sequence);
    ++count;
  });
  return count;
}

size_t Cp936ToWideKeeping(std::string_view bytes, std::u16string& out) {
  size_t count = 0;
  ConvertLossy(bytes, out, [&](std::string_view sequence, std::u16string& to) {
    for (const char b : sequence) to.push_back(char16_t(kKeptByte + static_cast<unsigned char>(b)));
    ++count;
  });
  return count;
}

size_t Cp936ReplaceKept(std::u16string& text, std::vector<std::string>* sequences, std::vector<size_t>* at) {
  // A kept byte is a lone low surrogate half; one after a high half is the end of a pair.
  auto kept = [&](size_t i) {
    return text[i] >= kKeptByte && text[i] <= kKeptByte + 0xFF && (i == 0 || !IsHigh(text[i - 1]));
  };
  size_t i = 0;
  while (i < text.size() && !kept(i)) ++i;
  if (i == text.size()) return 0;
  size_t count = 0;
  std::u16string result(text, 0, i);
  while (i < text.size()) {
    if (!kept(i)) {
      result.push_back(text[i++]);
      continue;
    }
    // A run of kept bytes: its sequences, as the conversion that kept them took them apart.
    std::string bytes;
    for (; i < text.size() && kept(i); ++i) bytes.push_back(char(text[i] - kKeptByte));
    std::u16string replaced;
    count += Cp936ToWideReplacing(bytes, replaced, sequences);
    // (Bytes that were kept are no text, so each U+FFFD of the run stands for one sequence.)
    for (size_t k = 0; at && k < replaced.size(); ++k)
      if (replaced[k] == u'\uFFFD') at->push_back(result.size() + k);
    result += replaced;
  }
  text = std::move(result);
  return count;
}

std::optional<size_t> Cp936Length(std::u16string_view text) {
  size_t bytes = 0;
  CharacterForms& forms = Forms();
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c < 0x80) {
      if (c == 0) return std::nullopt;
      ++bytes;
      continue;
    }
    if (IsHigh(char16_t(c))) {
      if (i + 1 >= text.size() || !IsLow(text[i + 1])) return std::nullopt;
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (IsLow(char16_t(c))) {
      return std::nullopt;
    }
    const uint8_t form = forms.Of(c);
    if (form == kNoForm) return std::nullopt;
    bytes += form & kLengthBits;
  }
  return bytes;
}

std::u16string ToUpperAscii(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = ToUpperAscii(c);
  return out;
}

std::string ToUpperAscii(std::string_view text) {
  std::string out(text);
  for (auto& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

bool IsLetter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return iswalpha_l(static_cast<wint_t>(c), Utf8Ctype()) != 0;
}

bool IsDigit(char32_t c) {
  if (c < 0x80) return c >= '0' && c <= '9';
  return c >= 0xFF10 && c <= 0xFF19;  // full-width digits, as typed by Chinese input methods
}

bool IsLetterOrDigit(char32_t c) { return IsLetter(c) || IsDigit(c); }

bool IsSpace(char32_t c) {
  if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return iswspace_l(static_cast<wint_t>(c), Utf8Ctype()) != 0;
}

}  // namespace plat
