#include "platform/text/Text.h"

#include <gtest/gtest.h>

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
                      Cp936Case{u"a中ç", "61D6D081308A34"}),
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
