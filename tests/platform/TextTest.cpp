#include "platform/text/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace plat;

namespace {

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

}  // namespace

TEST(Utf, RoundTripsAcrossPlanes) {
  const std::string utf8 = "Aç中𠀀z";  // ASCII, Latin-1, BMP ideograph, supplementary ideograph
  const std::u16string wide = Utf8ToUtf16(utf8);
  EXPECT_EQ(wide, u"Aç中𠀀z");
  EXPECT_EQ(Utf16ToUtf8(wide), utf8);
}

TEST(Utf, InvalidInputBecomesReplacementCharacter) {
  EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(Utf8ToUtf16("\xE4\xB8"), u"\uFFFD\uFFFD");     // truncated three-byte form
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD");           // overlong "/"
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

struct Cp936Case {
  const char16_t* wide;
  const char* hex;
};

class Cp936 : public ::testing::TestWithParam<Cp936Case> {};

TEST_P(Cp936, EncodesAndDecodes) {
  const auto& c = GetParam();
  std::string bytes;
  ASSERT_TRUE(WideToCp936(c.wide, bytes));
  EXPECT_EQ(Hex(bytes), c.hex);
  std::u16string back;
  ASSERT_TRUE(Cp936ToWide(bytes, back));
  EXPECT_EQ(back, c.wide);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Cp936,
    ::testing::Values(Cp936Case{u"", ""}, Cp936Case{u"LD I0.0", "4C442049302E30"},
                      Cp936Case{u"中文", "D6D0CEC4"},            // plain 936 text keeps its 936 bytes
                      Cp936Case{u"€", "80"},                      // 936's own euro byte
                      Cp936Case{u"ção", "81308A3481308A306F"},  // no 936 form: GB18030 four-byte forms
                      Cp936Case{u"𠀀", "95328236"},  // supplementary ideograph
                      Cp936Case{u"a中ç", "61D6D081308A34"},
                      // GB18030 two-byte forms the code page has none for: a radical, a Latin
                      // letter, a supplementary ideograph the GB18030 table gives two bytes
                      Cp936Case{u"⺁ǹ𠂇", "FE50A8BFFE51"},
                      Cp936Case{u"a\U000E0001b", "61D336953962"},  // a tag character is kept
                      // ASCII and then U+0080, which is no ASCII: its four-byte form, not the
                      // byte 80 (the code page's euro)
                      Cp936Case{u"A\u0080", "4181308130"},
                      // Private-use characters that the system's converters have no form for,
                      // in forms of their own among others: the four-byte forms GB18030 now gives
                      // the first two kinds; the third kind's forms from past the 16-bit range,
                      // since the standard's two-byte forms read here as the ideographs they
                      // duplicate (which keep them, as the vertical forms and radicals keep theirs)
                      Cp936Case{u"a\uE78D\uE78E\uE78F中\uE796", "61843182368431823884318237D6D084318335"},
                      Cp936Case{u"\uE81E\uE864ç", "823590378235913481308A34"},
                      Cp936Case{u"\uE816\uE818\uE831\uE83B\uE855x", "8431A5308431A5328431A5338431A5348431A53578"},
                      Cp936Case{u"\uFE10\uFE19\u9FB4\u9FBB\U00020087\U000241FE", "A6D9A6F3FE59FEA0FE51FE91"}),
    [](const ::testing::TestParamInfo<Cp936Case>& info) { return "Case" + std::to_string(info.index); });

TEST(Cp936, RefusesWhatCannotBeText) {
  std::string bytes = "keep";
  EXPECT_FALSE(WideToCp936(std::u16string(1, char16_t(0xDC00)), bytes));
  EXPECT_FALSE(WideToCp936(std::u16string(u"a\0b", 3), bytes));
  EXPECT_EQ(bytes, "keep");

  std::u16string wide = u"keep";
  EXPECT_FALSE(Cp936ToWide("\xD6", wide));           // truncated double-byte character
  EXPECT_FALSE(Cp936ToWide("\x81\x30\x8A", wide));   // truncated four-byte form
  EXPECT_FALSE(Cp936ToWide("\xFF\xFF", wide));
  EXPECT_EQ(wide, u"keep");
}

// Bytes that are not all text come in as far as they convert: each sequence that is no character
// (a byte no character is, a form broken off or cut short, as far as its bytes go on as the form
// would, a whole form of no character) becomes one U+FFFD, the text around it whole and in order.
// Kept instead, each of its bytes stands in the text as a lone surrogate half until it is
// replaced, which gives the same text and names the same sequences.
TEST(Cp936, BytesThatAreNotAllTextComeInAsFarAsTheyConvert) {
  struct Row {
    const char* name;
    std::string bytes;
    std::u16string text;
    std::vector<std::string> sequences;  // in hex
  };
  const std::string supplementary = "\x95\x32\x82\x36";  // U+20000
  const Row rows[] = {
      {"a byte no character is", "PUMP START\xFF MOTOR ON", u"PUMP START\uFFFD MOTOR ON", {"FF"}},
      {"a four-byte form broken after two bytes", "a\x95\x32 ON", u"a\uFFFD ON", {"9532"}},
      {"a four-byte form broken after three bytes", "\x95\x32\x82z", u"\uFFFDz", {"953282"}},
      {"a four-byte form cut short at the end", "ab\x95\x32\x82", u"ab\uFFFD", {"953282"}},
      {"a lead byte before a blank", "\x81 A\xD6\xD0", u"\uFFFD A中", {"81"}},
      {"a lead byte at the end", "\xD6\xD0\xD6", u"中\uFFFD", {"D6"}},
      {"a whole form of no character between characters", "\xD6\xD0\xFE\x39\xFE\x39\xCE\xC4", u"中\uFFFD文", {"FE39FE39"}},
      {"two in a row", "\xFF\xFF", u"\uFFFD\uFFFD", {"FF", "FF"}},
      {"next to a character outside the 16-bit range", supplementary + "\xFF" + supplementary, u"𠀀\uFFFD𠀀", {"FF"}},
      {"text that converts", "LD \xD6\xD0" + supplementary, u"LD 中𠀀", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::u16string text = u"before";
    std::vector<std::string> sequences;
    EXPECT_EQ(Cp936ToWideReplacing(row.bytes, text, &sequences), row.sequences.size());
    EXPECT_EQ(text, row.text);
    std::vector<std::string> hex;
    for (const std::string& sequence : sequences) hex.push_back(Hex(sequence));
    EXPECT_EQ(hex, row.sequences);
    std::u16string kept;
    EXPECT_EQ(Cp936ToWideKeeping(row.bytes, kept), row.sequences.size());
    EXPECT_EQ(kept.size(), row.text.size() - row.sequences.size() + [&] {
      size_t bytes = 0;
      for (const std::string& sequence : sequences) bytes += sequence.size();
      return bytes;
    }());
    std::vector<std::string> replaced;
    std::vector<size_t> at;
    EXPECT_EQ(Cp936ReplaceKept(kept, &replaced, &at), row.sequences.size());
    EXPECT_EQ(kept, row.text);
    EXPECT_EQ(replaced, sequences);
    // Where each U+FFFD that replaced a sequence lies, in order.
    ASSERT_EQ(at.size(), sequences.size());
    for (size_t i = 0; i < at.size(); ++i) {
      EXPECT_EQ(kept.substr(at[i], 1), u"\uFFFD");
      if (i > 0) {
        EXPECT_LT(at[i - 1], at[i]);
      }
    }
  }
  // A megabyte of text with one byte in its middle that is no text.
  std::string long_text(1 << 20, 'a');
  long_text[1 << 19] = '\xFF';
  std::u16string text;
  EXPECT_EQ(Cp936ToWideReplacing(long_text, text), 1u);
  EXPECT_EQ(text.size(), size_t(1) << 20);
  EXPECT_EQ(text[1 << 19], u'\uFFFD');
}

// The length counted without converting is what the conversion writes, for every character:
// each block of 256 code points converted as one text, and one character at a time where the
// block holds one the conversion refuses. Characters outside the 16-bit range, in a text of
// nothing else or between others, convert at the speed of the others (bench_project_file).
TEST(Cp936, LengthIsWhatTheConversionWrites) {
  auto utf16 = [](char32_t c) {
    std::u16string s;
    if (c < 0x10000) {
      s.push_back(char16_t(c));
    } else {
      s.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
      s.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
    return s;
  };
  auto expectSame = [](const std::u16string& text) {
    std::string bytes;
    const bool converts = WideToCp936(text, bytes);
    const std::optional<size_t> length = Cp936Length(text);
    EXPECT_EQ(length.has_value(), converts);
    if (!converts) return false;
    EXPECT_EQ(*length, bytes.size());
    std::u16string back;
    EXPECT_TRUE(Cp936ToWide(bytes, back));
    EXPECT_EQ(back, text);
    return true;
  };
  // The characters refused alone: a zero character and each surrogate half, which no text holds
  // as a character, and nothing else.
  std::vector<char32_t> refused;
  for (char32_t first = 0; first < 0x110000; first += 256) {
    std::u16string block;
    for (char32_t c = std::max<char32_t>(first, 1); c < first + 256; ++c)
      if (c < 0xD800 || c > 0xDFFF) block += utf16(c);
    if (expectSame(block)) continue;
    for (char32_t c = std::max<char32_t>(first, 1); c < first + 256; ++c)
      if ((c < 0xD800 || c > 0xDFFF) && !expectSame(utf16(c))) refused.push_back(c);
  }
  EXPECT_EQ(refused, std::vector<char32_t>());
  EXPECT_FALSE(expectSame(std::u16string(1, u'\0')));
  for (char32_t c = 0xD800; c <= 0xDFFF; ++c) EXPECT_FALSE(expectSame(std::u16string(1, char16_t(c))));
  EXPECT_EQ(Cp936Length(u"a中𠀀ç"), std::optional<size_t>(1 + 2 + 4 + 4));
  EXPECT_EQ(Cp936Length(std::u16string(1, char16_t(0xDC00))), std::nullopt);
  EXPECT_EQ(Cp936Length(std::u16string(u"a\0b", 3)), std::nullopt);
}

TEST(Case, UpperCasingTouchesOnlyAtoZ) {
  EXPECT_EQ(ToUpperAscii(std::u16string_view(u"ldn ä ç i0.0 中")), u"LDN ä ç I0.0 中");
  EXPECT_EQ(ToUpperAscii(std::string_view("sm0.1")), "SM0.1");
}

TEST(Classes, FollowUnicode) {
  struct Row {
    char32_t c;
    bool letter, digit, space;
  };
  const Row rows[] = {
      {U'a', true, false, false},  {U'Z', true, false, false},  {U'5', false, true, false},
      {U'ç', true, false, false},  {U'中', true, false, false}, {U'𠀀', true, false, false},
      {U'_', false, false, false}, {U'#', false, false, false}, {U' ', false, false, true},
      {U'\t', false, false, true}, {0x3000, false, false, true}, {0xD800, false, false, false},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(IsLetter(r.c), r.letter) << std::hex << uint32_t(r.c);
    EXPECT_EQ(IsDigit(r.c), r.digit) << std::hex << uint32_t(r.c);
    EXPECT_EQ(IsSpace(r.c), r.space) << std::hex << uint32_t(r.c);
    EXPECT_EQ(IsLetterOrDigit(r.c), r.letter || r.digit) << std::hex << uint32_t(r.c);
  }
}
