#include "platform/text/Text.h"

#include <cerrno>
#include <cstring>
#include <cwctype>
#include <iconv.h>
#include <locale.h>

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

}  // namespace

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
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == 0) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
  }
  const Converter& cp936 = Cp936FromUtf16();
  const Converter& gb = Gb18030FromUtf16();
  if (!cp936.ok() || !gb.ok()) return false;
  cp936.reset();
  const std::string bytes = AsUtf16LeBytes(text);
  std::string result;
  result.reserve(text.size());
  const char* in = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    int err = Run(cp936, in, left, result);
    if (err == 0) break;
    // The character at `in` has no code page 936 form: write its GB18030 form.
    const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(in[0]) | (static_cast<unsigned char>(in[1]) << 8));
    size_t units = (unit >= 0xD800 && unit <= 0xDBFF) ? 2 : 1;
    size_t take = units * 2;
    if (take > left) return false;
    gb.reset();
    const char* piece = in;
    size_t pieceLeft = take;
    if (Run(gb, piece, pieceLeft, result) != 0) return false;
    in += take;
    left -= take;
    cp936.reset();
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
  cp936.reset();
  std::string utf16;
  utf16.reserve(bytes.size() * 2);
  const char* in = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    int err = Run(cp936, in, left, utf16);
    if (err == 0) break;
    // Not a code page 936 sequence: accept a GB18030 four-byte form, nothing else.
    const auto* p = reinterpret_cast<const unsigned char*>(in);
    if (left < 4 || p[0] < 0x81 || p[0] > 0xFE || p[1] < 0x30 || p[1] > 0x39 || p[2] < 0x81 || p[2] > 0xFE ||
        p[3] < 0x30 || p[3] > 0x39)
      return false;
    gb.reset();
    const char* piece = in;
    size_t pieceLeft = 4;
    if (Run(gb, piece, pieceLeft, utf16) != 0) return false;
    in += 4;
    left -= 4;
    cp936.reset();
  }
  std::u16string result;
  result.resize(utf16.size() / 2);
  for (size_t i = 0; i < result.size(); ++i)
    result[i] = static_cast<char16_t>(static_cast<unsigned char>(utf16[2 * i]) |
                                      (static_cast<unsigned char>(utf16[2 * i + 1]) << 8));
  out = std::move(result);
  return true;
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
