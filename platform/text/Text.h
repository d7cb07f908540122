// Text layer: UTF-16 wide text, UTF-8, code page 936 (with its GB18030 extension for
// characters 936 cannot hold), a-z-only upper-casing and Unicode character classes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// UTF-8 to UTF-16. Invalid sequences become U+FFFD; never fails.
std::u16string Utf8ToUtf16(std::string_view text);
// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD; never fails.
std::string Utf16ToUtf8(std::u16string_view text);

// Wide text to code page 936. A character that 936 cannot hold is written in its GB18030
// form (a few private-use characters that the system's GB18030 converter has no form for, in
// four-byte forms of this layer's own), so every valid UTF-16 text converts. False (output
// untouched) only for an unpaired surrogate or a zero character inside the text.
bool WideToCp936(std::u16string_view text, std::string& out);
// Code page 936 (with the GB18030 forms WideToCp936 writes) to wide text. False (output
// untouched) on an invalid or truncated byte sequence.
bool Cp936ToWide(std::string_view bytes, std::u16string& out);
// The bytes WideToCp936 writes for the text, counted without converting it; nothing where it
// would refuse the text.
std::optional<size_t> Cp936Length(std::u16string_view text);
// The bytes of the character that begins at `at` of such bytes, by its first bytes: 1, 2 (a lead
// byte 81-FE), or 4 (a lead byte and a digit, a GB18030 four-byte form).
size_t Cp936CharacterBytes(std::string_view bytes, size_t at);
// Where such bytes may be cut within their first `most` without cutting a character in two: the
// end of the last whole character there.
size_t Cp936CutAt(std::string_view bytes, size_t most);

// For tests: while it lives, the converter has no form for `c`, one of the few characters the
// system's converters have none for and this layer gives a form of its own (U+E78D, ...): as
// without that form, WideToCp936 refuses a text holding it and Cp936Length counts none.
class WithoutOwnFormForTest {
 public:
  explicit WithoutOwnFormForTest(char16_t c);
  ~WithoutOwnFormForTest();
  WithoutOwnFormForTest(const WithoutOwnFormForTest&) = delete;
  WithoutOwnFormForTest& operator=(const WithoutOwnFormForTest&) = delete;

 private:
  char16_t c_;
};
// Code page 936 bytes to wide text as far as they convert, as Cp936ToWide takes them: each
// sequence of bytes that is no character (a byte no character is, a form broken off or cut short,
// as far as its bytes go on as the form would, or a whole form of no character) becomes one
// U+FFFD, and the text goes on after it. The number of such sequences; the bytes of each in
// `sequences` when given. Only where Cp936ToWide fails is anything more done.
size_t Cp936ToWideReplacing(std::string_view bytes, std::u16string& out, std::vector<std::string>* sequences = nullptr);
// The same, each byte of such a sequence kept in the text as the unit U+DC00 + the byte: a lone
// surrogate half, which no text that converts holds, so that a later step may replace them and
// say what it replaced where (Cp936ReplaceKept). The number of sequences kept.
size_t Cp936ToWideKeeping(std::string_view bytes, std::u16string& out);
// Of a text that Cp936ToWideKeeping made: each sequence kept replaced by U+FFFD, as
// Cp936ToWideReplacing replaces it; the number replaced, their bytes in `sequences` and where
// each U+FFFD that replaced one lies in the text in `at`, when given.
size_t Cp936ReplaceKept(std::u16string& text, std::vector<std::string>* sequences = nullptr,
                        std::vector<size_t>* at = nullptr);

// Upper-casing that touches the letters a to z only.
inline char16_t ToUpperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }
std::u16string ToUpperAscii(std::u16string_view text);
std::string ToUpperAscii(std::string_view text);

// Character classes after Unicode, not the C locale: a CJK ideograph is a letter.
// Surrogate halves are neither letters nor digits.
bool IsLetter(char32_t c);
bool IsDigit(char32_t c);        // decimal digits of any script
bool IsLetterOrDigit(char32_t c);
bool IsSpace(char32_t c);

// Wide-text literals from UTF-8 source text at run time (for tables built from narrow data).
inline std::u16string W(std::string_view utf8) { return Utf8ToUtf16(utf8); }

}  // namespace plat
