#include "env/Helpers.h"

#include <gtest/gtest.h>

#include "env/TextLines.h"
#include "platform/text/Text.h"
#include "support/PasswordFieldCases.h"

using namespace Tovra;

namespace {
using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::u16string>;
}  // namespace

TEST(Helpers, SwapBytesByItemSize) {
  struct Case {
    bool (*swap)(Bytes&);
    Bytes in;
    bool ok;
    Bytes out;
  };
  const Case cases[] = {
      {SwapBytes16, {1, 2, 3, 4}, true, {2, 1, 4, 3}},
      {SwapBytes16, {1, 2, 3}, false, {1, 2, 3}},
      {SwapBytes32, {1, 2, 3, 4, 5, 6, 7, 8}, true, {4, 3, 2, 1, 8, 7, 6, 5}},
      {SwapBytes32, {1, 2, 3, 4, 5, 6}, false, {1, 2, 3, 4, 5, 6}},
      {SwapBytes32, {}, true, {}},
      {SwapBytes64, {1, 2, 3, 4, 5, 6, 7, 8}, true, {8, 7, 6, 5, 4, 3, 2, 1}},
      {SwapBytes64, {1, 2, 3, 4}, false, {1, 2, 3, 4}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    Bytes b = cases[i].in;
    EXPECT_EQ(cases[i].swap(b), cases[i].ok);
    EXPECT_EQ(b, cases[i].out);
  }
}

TEST(Helpers, CrcIsReachableHere) {
  const std::string digits = "123456789";
  EXPECT_EQ(Crc16Modbus(Bytes(digits.begin(), digits.end())), 0x4B37);
}

TEST(Helpers, SplitAndJoin) {
  struct Case {
    std::u16string text;
    std::u16string separator;
    Texts parts;
  };
  const Case cases[] = {
      {u"a\tb\t", u"\t", {u"a", u"b", u""}},
      {u"", u"\t", {}},
      {u"abc", u",", {u"abc"}},
      {u"a,,b", u",", {u"a", u"", u"b"}},
      {u"x\r\ny\r\n\r\nz", u"\r\n", {u"x", u"y", u"", u"z"}},
      {u",", u",", {u"", u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::Utf16ToUtf8(c.text));
    Texts parts{u"old"};
    SplitString(parts, c.text, c.separator);
    EXPECT_EQ(parts, c.parts);
    std::u16string joined = u"old";
    JoinStrings(joined, parts, c.separator);
    EXPECT_EQ(joined, c.text);
  }
}

// What a multi-line editor hands back, whatever its line ends: one line per line of the text.
TEST(Helpers, SplitTextLines) {
  using Texts = std::vector<std::u16string>;
  const std::pair<std::u16string, Texts> cases[] = {
      {u"", {}},
      {u"LD I0.0", {u"LD I0.0"}},
      {u"LD I0.0\r\nA I0.1\r\n= V0.0", {u"LD I0.0", u"A I0.1", u"= V0.0"}},
      {u"LD I0.0\nA I0.1\n= V0.0", {u"LD I0.0", u"A I0.1", u"= V0.0"}},
      {u"a\rb\r\n\nc", {u"a", u"b", u"", u"c"}},
      {u"a\n", {u"a", u""}},
      {u"\r\n", {u"", u""}},
  };
  for (const auto& [text, lines] : cases) {
    SCOPED_TRACE(plat::Utf16ToUtf8(text));
    Texts out{u"old"};
    SplitTextLines(out, text);
    EXPECT_EQ(out, lines);
  }
}

// Lines kept one after another in shared buffers read back unit for unit as they were put in (a
// character outside the 16-bit range, a lone surrogate half of either kind, also at a line's end
// or between two parts), also those that fill a buffer, one longer than a buffer and the lines
// after them, and after the last is taken away and another put in its place; joined, from a line
// on and a number of them.
TEST(Helpers, TextLinesKeepEveryLine) {
  TextLines lines;
  Texts expected;
  auto add = [&](std::u16string line) {
    lines.push_back(line);
    expected.push_back(std::move(line));
  };
  const std::u16string high(1, char16_t(0xD800)), low(1, char16_t(0xDC00));
  for (int i = 0; i < 5000; ++i) add(std::u16string(size_t(i % 37), char16_t(u'a' + i % 26)) + u"é中\uFFFD\U00020000");
  add(low + u"x" + high);
  add(high + high + low + low);
  add(std::u16string(100000, u'L'));  // longer than a buffer
  add(u"");
  add(u"after");
  for (int i = 0; i < 3000; ++i) add(u"line " + plat::Utf8ToUtf16(std::to_string(i)));
  lines.Append({u"a", high});
  lines.Append({low, u"b"});
  expected.push_back(u"a" + high);
  expected.push_back(low + u"b");
  EXPECT_EQ(lines, expected);
  TextLines copied;
  for (size_t i = 0; i < lines.size(); ++i) copied.Append(u"  ", lines, i);
  for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(copied[i], u"  " + expected[i]);
  lines.pop_back();
  lines.Append({u"re", u"", u"placed"});
  expected.back() = u"replaced";
  EXPECT_EQ(lines, expected);
  while (lines.size() > 5003) {
    lines.pop_back();
    expected.pop_back();
  }
  EXPECT_EQ(lines.back(), std::u16string(100000, u'L'));
  lines.push_back(u"new");
  expected.push_back(u"new");
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(lines.Joined(u"\r\n", 2, 2), expected[2] + u"\r\n" + expected[3]);
  EXPECT_EQ(lines.Joined(u"|", lines.size() - 1), u"new");
  EXPECT_EQ(lines.Joined(u"|", lines.size() + 5), u"");
  lines.clear();
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(lines.Joined(u"|"), u"");
}

TEST(Helpers, NumberedNames) {
  struct Case {
    std::u16string text;
    std::u16string name;
    int32_t number;
    bool composes;  // ComposeNumberedName(name, number) gives the text back
  };
  const Case cases[] = {
      {u"CALL#2", u"CALL", 2, true},       {u"CALL", u"CALL", 0, true},
      {u"A#B#7", u"A#B", 7, true},         {u"CALL#", u"CALL", 0, false},
      {u"X#-3", u"X", -3, true},           {u"X# 12ab", u"X", 12, false},
      {u"X#99999999999", u"X", 0, false},  {u"X#abc", u"X", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::Utf16ToUtf8(c.text));
    std::u16string name;
    int32_t number = 55;
    SplitNumberedName(name, c.text, number);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(number, c.number);
    std::u16string composed;
    ComposeNumberedName(composed, c.name, c.number);
    EXPECT_EQ(composed == c.text, c.composes);
  }
}

TEST(Helpers, NumberedNameSegmentsAreAlwaysTwo) {
  std::u16string text = u">";
  std::vector<ColourSpan> spans;
  AppendNumberedNameSegments(12, text, u"CALL", spans);
  AppendNumberedNameSegments(0, text, u"PID", spans);
  EXPECT_EQ(text, u">CALL#12PID");
  ASSERT_EQ(spans.size(), 4u);
  EXPECT_EQ(spans[0].Length, 4);
  EXPECT_EQ(spans[1].Length, 3);
  EXPECT_EQ(spans[2].Length, 3);
  EXPECT_EQ(spans[3].Length, 0);
}

TEST(Helpers, NarrowTextAndPasswordField) {
  EXPECT_EQ(ToUpperCopy(u"ldn ä"), u"LDN ä");
  std::u16string wide = u"unchanged";
  EXPECT_FALSE(NarrowToWide("\x81", wide));  // a lead byte without its trail
  EXPECT_EQ(wide, u"unchanged");
  std::string narrow;
  ASSERT_TRUE(WideToNarrow(u"中文", narrow));
  EXPECT_EQ(narrow, "\xD6\xD0\xCE\xC4");
  ASSERT_TRUE(NarrowToWide(narrow, wide));
  EXPECT_EQ(wide, u"中文");

  for (const varn_test::PasswordFieldCase& c : varn_test::PasswordFieldCases()) {
    SCOPED_TRACE(c.name);
    Bytes field{1};
    EXPECT_EQ(MakePasswordField(field, c.password), c.field.has_value());
    EXPECT_EQ(field, c.field.value_or(Bytes{1}));
  }
}

TEST(Helpers, FormatWideUnsignedAndNormalizeRect) {
  std::u16string text;
  EXPECT_TRUE(FormatWideUnsigned(0, text));
  EXPECT_EQ(text, u"0");
  EXPECT_TRUE(FormatWideUnsigned(4294967295u, text));
  EXPECT_EQ(text, u"4294967295");

  Rect r{10, 5, 2, 8};
  NormalizeRect(r);
  EXPECT_EQ(r, (Rect{2, 5, 10, 8}));
  Rect s{-1, 3, -5, -7};
  NormalizeRect(s);
  EXPECT_EQ(s, (Rect{-5, -7, -1, 3}));
}

namespace {

struct ClipboardFixture : ::testing::Test {
  MemoryClipboard clipboard;
  void SetUp() override {
    SetClipboardBackend(&clipboard);
    ASSERT_NE(RegisterPrivateClipboardFormat(), 0u);
  }
  void TearDown() override {
    EXPECT_EQ(clipboard.OpenCount, 0);  // every helper closes what it opened
    SetClipboardBackend(nullptr);
    RegisterPrivateClipboardFormat();
  }
};

}  // namespace

TEST_F(ClipboardFixture, TextRoundTripAndZeroTermination) {
  ASSERT_TRUE(SetClipboardText(u"LD I0.0\r\n中"));
  EXPECT_EQ(clipboard.Text, std::u16string(u"LD I0.0\r\n中\0", 11));
  std::u16string text;
  ASSERT_TRUE(GetClipboardText(text));
  EXPECT_EQ(text, u"LD I0.0\r\n中");

  clipboard.Text = std::u16string(u"ab\0cd", 5);  // another program's text
  ASSERT_TRUE(GetClipboardText(text));
  EXPECT_EQ(text, u"ab");

  ASSERT_TRUE(SetClipboardBytes({1, 2}));
  text = u"kept";
  EXPECT_FALSE(GetClipboardText(text));  // the private block replaced the text
  EXPECT_EQ(text, u"kept");
}

TEST_F(ClipboardFixture, PrivateBlockRoundTripAndBadBlocks) {
  ASSERT_TRUE(SetClipboardBytes({7, 8, 9}));
  EXPECT_EQ(clipboard.Data, (Bytes{3, 0, 0, 0, 7, 8, 9}));
  Bytes out;
  ASSERT_TRUE(GetClipboardBytes(out));
  EXPECT_EQ(out, (Bytes{7, 8, 9}));

  struct Case {
    Bytes block;
    bool ok;
    Bytes out;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, true, {}},
      {{2, 0, 0, 0, 5, 6, 7}, true, {5, 6}},  // trailing bytes are not part of it
      {{4, 0, 0, 0, 5, 6}, false, {}},       // count beyond the block
      {{0xFF, 0xFF, 0xFF, 0xFF, 1}, false, {}},
      {{1, 0}, false, {}},  // shorter than its count
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    clipboard.Data = cases[i].block;
    Bytes got{42};
    EXPECT_EQ(GetClipboardBytes(got), cases[i].ok);
    EXPECT_EQ(got, cases[i].ok ? cases[i].out : Bytes{42});
  }
}

TEST_F(ClipboardFixture, FailuresLeaveOutputsAlone) {
  std::u16string text = u"kept";
  Bytes bytes{42};
  EXPECT_FALSE(GetClipboardText(text));  // nothing on it yet
  EXPECT_FALSE(GetClipboardBytes(bytes));

  clipboard.FailPut = true;
  EXPECT_FALSE(SetClipboardText(u"x"));
  EXPECT_FALSE(SetClipboardBytes({1}));
  clipboard.FailPut = false;

  ASSERT_TRUE(SetClipboardText(u"x"));
  clipboard.FailOpen = true;
  EXPECT_FALSE(SetClipboardText(u"y"));
  EXPECT_FALSE(GetClipboardText(text));
  EXPECT_EQ(text, u"kept");
  clipboard.FailOpen = false;

  clipboard.FailRegister = true;
  EXPECT_EQ(RegisterPrivateClipboardFormat(), 0u);
  EXPECT_FALSE(SetClipboardBytes({1}));
  EXPECT_FALSE(GetClipboardBytes(bytes));
  EXPECT_EQ(bytes, Bytes{42});

  SetClipboardBackend(nullptr);
  EXPECT_FALSE(SetClipboardText(u"x"));
}
