#include "env/Constant.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "env/Exceptions.h"
#include "env/ManagerVar.h"
#include "env/NumberText.h"
#include "platform/text/Text.h"

using namespace Tovra;

namespace {

// Empty Prefix10, "16#" for hexadecimal, decimal without a prefix.
ManagerVar DecimalLibrary(int32_t fxMode = 0) {
  ManagerVar library;
  library.Prefix8 = u"8#";
  library.Prefix16 = u"16#";
  library.PrefixAutoBase = 10;
  library.FxMode = fxMode;
  return library;
}

struct RoundTrip {
  int32_t type;
  const char16_t* text;
  bool ok;
  int32_t value = 0;
  const char16_t* printed = nullptr;
};

const RoundTrip kRoundTrips[] = {
    {DataTypeBool, u"1", true, 1, u"1"},
    {DataTypeBool, u"2", false},
    {DataTypeByte, u"255", true, 255, u"16#FF"},
    {DataTypeByte, u"16#ff", true, 255, u"16#FF"},
    {DataTypeByte, u"256", false},
    {DataTypeByte, u"8#17", true, 15, u"16#0F"},
    {DataTypeWord, u"16#ABCD", true, 0xABCD, u"16#ABCD"},
    {DataTypeByte, u"16#0x1f", true, 0x1F, u"16#1F"},
    {DataTypeDword, u"4294967295", true, -1, u"16#FFFFFFFF"},
    {DataTypeDword, u"4294967296", false},
    {DataTypeSint, u"200", true, 200, u"-56"},
    {DataTypeSint, u"-129", false},
    {DataTypeInt, u"65535", true, 65535, u"-1"},
    {DataTypeInt, u"12AB", true, 12, u"12"},
    {DataTypeUint, u"-1", true, -1, u"65535"},
    {DataTypeDint, u"-2147483648", true, INT32_MIN, u"-2147483648"},
    {DataTypeUdint, u"-1", true, -1, u"4294967295"},
    {DataTypeUsint, u" +7", true, 7, u"7"},
    {DataTypeInt, u"abc", false},
    {DataTypeReal, u"3.14159265", true, std::bit_cast<int32_t>(3.14159265f), u"3.141593"},
    {DataTypeReal, u"1e50", false},
    {DataTypeAscii, u"'A'", true, 65, u"'A'"},
    {DataTypeAscii, u"'a'", true, 65, u"'A'"},
    {DataTypeAscii, u"'A", false},
    {DataTypeAscii, u"'AB'", false},
    {DataTypeAscii, u"'\u00E9'", true, 0xE9, u"'\u00E9'"},
    {DataTypeAscii, u"'\u4E2D'", false},  // beyond the one byte that holds it
    // A number is read as far as it goes, but not past bytes that were no text (U+FFFD): what
    // they said is unknown.
    {DataTypeByte, u"1\uFFFD2", false},
    {DataTypeInt, u"12\uFFFD", false},
    {DataTypeReal, u"1.5\uFFFD", false},
    {DataTypeAscii, u"'\uFFFD'", false},
};

}  // namespace

TEST(Constant, ParseAndFormatTable) {
  const ManagerVar library = DecimalLibrary();
  for (const RoundTrip& c : kRoundTrips) {
    SCOPED_TRACE(plat::Utf16ToUtf8(c.text));
    ConstantValue value;
    ASSERT_EQ(value.Parse(library, c.type, c.text), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(value.Value, c.value);
    EXPECT_EQ(value.IndexRegister, -1);
    EXPECT_TRUE(value.Bytes.empty());
    std::u16string text;
    ASSERT_TRUE(ConstantValue::Format(c.type, library, value, text));
    EXPECT_EQ(text, c.printed);
  }
}

TEST(Constant, DecimalPrefixWhenNotImplied) {
  ManagerVar library = DecimalLibrary();
  library.Prefix10 = u"10#";
  library.PrefixAutoBase = 16;
  ConstantValue value;
  ASSERT_TRUE(value.Parse(library, DataTypeInt, u"10#-5"));
  std::u16string text;
  ASSERT_TRUE(ConstantValue::Format(DataTypeInt, library, value, text));
  EXPECT_EQ(text, u"10#-5");
  ASSERT_TRUE(value.Parse(library, DataTypeWord, u"ff"));  // hexadecimal is now implied
  EXPECT_EQ(value.Value, 255);
  EXPECT_EQ(GetValueRangeText(library, DataTypeSint), u"10#-128 ~ 10#127");
  EXPECT_EQ(GetValueRangeText(library, DataTypeByte), u"00 ~ FF");
}

TEST(Constant, NoImpliedRadixRefusesBareNumbers) {
  ManagerVar library;  // PrefixAutoBase 0, no prefixes
  ConstantValue value;
  for (int32_t type = DataTypeBool; type <= DataTypeUdint; ++type) EXPECT_FALSE(value.Parse(library, type, u"1"));
  std::u16string text = u"1";
  EXPECT_FALSE(library.NormalizeConstantText(DataTypeInt, text));
  EXPECT_EQ(text, u"1");
}

TEST(Constant, NormalizeTable) {
  const ManagerVar library = DecimalLibrary();
  const struct {
    int32_t type;
    const char16_t* in;
    bool ok;
    const char16_t* out;
  } cases[] = {
      {DataTypeByte, u"16#ff", true, u"16#FF"},
      {DataTypeDword, u"16#1", true, u"16#00000001"},
      {DataTypeWord, u"16#0x1f", true, u"16#001F"},
      {DataTypeWord, u"8#7", true, u"8#00000007"},
      {DataTypeInt, u"12AB", true, u"12"},
      {DataTypeInt, u"0012", true, u"12"},
      {DataTypeInt, u"70000", false, u"70000"},
      {DataTypeReal, u"3.14159265", true, u"3.14159"},
      {DataTypeReal, u"x", false, u"x"},
      {DataTypeString, u"\"any\"", true, u"\"any\""},
      {DataTypeAscii, u"'q'", true, u"'Q'"},
      {DataTypeAscii, u"'qq'", false, u"'qq'"},
      {DataTypeInt, u"12\uFFFD", false, u"12\uFFFD"},
      {DataTypeReal, u"1.5\uFFFD", false, u"1.5\uFFFD"},
      {DataTypeString, u"\"a\uFFFD\"", true, u"\"a\uFFFD\""},  // a character the text holds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(plat::Utf16ToUtf8(c.in));
    std::u16string text = c.in;
    EXPECT_EQ(library.NormalizeConstantText(c.type, text), c.ok);
    EXPECT_EQ(text, c.out);
  }
}

TEST(Constant, FxIndexRegisterSuffixes) {
  const ManagerVar fx = DecimalLibrary(1);
  const struct {
    const char16_t* in;
    bool ok;
    int32_t reg = 0;
    const char16_t* out = nullptr;
  } cases[] = {
      {u"10Z2", true, 2, u"10Z2"}, {u"10z", true, 0, u"10Z"},  {u"10V", true, 8, u"10V"},
      {u"10V7", true, 15, u"10V7"}, {u"10Z8", false},          {u"10Zx", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(plat::Utf16ToUtf8(c.in));
    ConstantValue value;
    ASSERT_EQ(value.Parse(fx, DataTypeInt, c.in), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(value.Value, 10);
    EXPECT_EQ(value.IndexRegister, c.reg);
    std::u16string text;
    ASSERT_TRUE(ConstantValue::Format(DataTypeInt, fx, value, text));
    EXPECT_EQ(text, c.out);
    text = c.in;
    ASSERT_TRUE(fx.NormalizeConstantText(DataTypeInt, text));
    EXPECT_EQ(text, c.out);
  }
  // A standard library reads no suffix and cannot print one.
  const ManagerVar standard = DecimalLibrary(0);
  ConstantValue value;
  EXPECT_TRUE(value.Parse(standard, DataTypeInt, u"10Z2"));  // the number reads, the rest is ignored
  EXPECT_EQ(value.IndexRegister, -1);
  value.IndexRegister = 3;
  std::u16string text = u"kept";
  EXPECT_FALSE(ConstantValue::Format(DataTypeInt, standard, value, text));
  EXPECT_EQ(text, u"kept");
  value.IndexRegister = 16;
  EXPECT_FALSE(ConstantValue::Format(DataTypeInt, fx, value, text));
}

TEST(Constant, FxCharacterConstantsKeepTheirLetter) {
  const ManagerVar fx = DecimalLibrary(1);
  ConstantValue value;
  ASSERT_TRUE(value.Parse(fx, DataTypeAscii, u"'Z'"));
  EXPECT_EQ(value.Value, u'Z');
  ASSERT_TRUE(value.Parse(fx, DataTypeAscii, u"'v'"));
  EXPECT_EQ(value.Value, u'V');
  ASSERT_TRUE(value.Parse(fx, DataTypeAscii, u"'A'Z1"));
  EXPECT_EQ(value.IndexRegister, 1);
}

TEST(Constant, StringsInCodePage936) {
  const ManagerVar library = DecimalLibrary();
  ConstantValue value;
  ASSERT_TRUE(value.Parse(library, DataTypeString, u"\"\""));
  EXPECT_EQ(value.Bytes, std::vector<uint8_t>{0});
  EXPECT_EQ(value.Value, -1);
  std::u16string text;
  ASSERT_TRUE(ConstantValue::Format(DataTypeString, library, value, text));
  EXPECT_EQ(text, u"\"\"");

  ASSERT_TRUE(value.Parse(library, DataTypeString, u"\"a\"b中\""));
  EXPECT_EQ(value.Bytes, (std::vector<uint8_t>{5, 'a', '"', 'b', 0xD6, 0xD0}));
  ASSERT_TRUE(ConstantValue::Format(DataTypeString, library, value, text));
  EXPECT_EQ(text, u"\"a\"b中\"");

  EXPECT_FALSE(value.Parse(library, DataTypeString, u"\"open"));
  EXPECT_FALSE(value.Parse(library, DataTypeString, u"\""));
  EXPECT_EQ(value.Bytes.size(), 6u);  // a refused text leaves the value as it was

  // The length byte holds 0..255: a longer text is refused, not stored with a cut length.
  const std::u16string longest = u"\"" + std::u16string(255, u'x') + u"\"";
  ASSERT_TRUE(value.Parse(library, DataTypeString, longest));
  EXPECT_EQ(value.Bytes.front(), 255);
  EXPECT_FALSE(value.Parse(library, DataTypeString, u"\"" + std::u16string(128, u'中') + u"\""));

  value.Bytes.clear();
  EXPECT_FALSE(ConstantValue::Format(DataTypeString, library, value, text));
  value.Bytes = {1, 0x81};  // a lead byte without its trail byte
  EXPECT_FALSE(ConstantValue::Format(DataTypeString, library, value, text));
}

TEST(Constant, RangesAndTypeIndexes) {
  const ManagerVar library = DecimalLibrary();
  const char16_t* expected[] = {u"0 ~ 1",
                                u"16#00 ~ 16#FF",
                                u"16#0000 ~ 16#FFFF",
                                u"16#00000000 ~ 16#FFFFFFFF",
                                u"-128 ~ 127",
                                u"-32768 ~ 32767",
                                u"-2147483648 ~ 2147483647",
                                u"0 ~ 255",
                                u"0 ~ 65535",
                                u"0 ~ 4294967295",
                                u"REAL",
                                u"STRING"};
  for (int32_t type = 0; type < DataTypeAscii; ++type) EXPECT_EQ(GetValueRangeText(library, type), expected[type]);
  EXPECT_THROW(GetValueRangeText(library, DataTypeAscii), ExceptionFormatError);
  EXPECT_THROW(GetValueRangeText(library, 13), ExceptionFormatError);
  EXPECT_THROW(GetValueRangeText(library, -1), ExceptionFormatError);

  EXPECT_EQ(GetDataTypeMinimum(DataTypeSint), -128);
  EXPECT_EQ(GetDataTypeMaximum(DataTypeUdint), 4294967295LL);
  EXPECT_EQ(GetDataTypeMaximum(DataTypeReal), 4294967295LL);
  EXPECT_EQ(std::u16string(GetDataTypeName(DataTypeAscii)), u"ASCII");
  EXPECT_THROW(GetDataTypeMinimum(13), ExceptionLogicError);
  EXPECT_THROW(GetDataTypeMaximum(-1), ExceptionLogicError);
  EXPECT_THROW(GetDataTypeName(13), ExceptionLogicError);

  int32_t number = 0;
  std::u16string text;
  ConstantValue value;
  EXPECT_THROW(ParseNumberByType(library, number, DataTypeString, u"1"), ExceptionLogicError);
  EXPECT_THROW(FormatNumberByType(DataTypeString, library, 1, text), ExceptionLogicError);
  EXPECT_THROW(NormalizeNumberText(library, text, DataTypeAscii), ExceptionLogicError);
  EXPECT_THROW(value.Parse(library, 13, u"1"), ExceptionLogicError);
  EXPECT_THROW(ConstantValue::Format(13, library, value, text), ExceptionLogicError);
  EXPECT_THROW(library.NormalizeConstantText(-1, text), ExceptionLogicError);
}

TEST(NumberText, ReadersAndPrinters) {
  int32_t v = 0;
  int64_t w = 0;
  float f = 0;
  EXPECT_TRUE(ParseWideInt(u"  -42xyz", v));
  EXPECT_EQ(v, -42);
  EXPECT_FALSE(ParseWideInt(u"2147483648", v));
  EXPECT_TRUE(ParseWideInt(u"-2147483648", v));
  EXPECT_FALSE(ParseWideInt(u"-", v));
  EXPECT_TRUE(ParseIntInBase(16, u"7fffffff", v));
  EXPECT_TRUE(ParseIntInBase(16, u"-0x7fffffff", v));
  EXPECT_EQ(v, -0x7fffffff);
  EXPECT_TRUE(ParseIntInBase(8, u"0x7", v));  // only base 16 takes the "0x"
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(ParseWholeIntInBase(16, u"0x1F", v));
  EXPECT_FALSE(ParseIntInBase(16, u"80000000", v));
  EXPECT_TRUE(ParseIntInBase(8, u"178", v));  // reading stops at the 8
  EXPECT_EQ(v, 15);
  EXPECT_FALSE(ParseWholeIntInBase(8, u"178", v));
  EXPECT_FALSE(ParseWholeIntInBase(10, u"", v));
  EXPECT_TRUE(ParseInt64InBase(10, u"-9223372036854775808", w));
  EXPECT_FALSE(ParseInt64InBase(10, u"9223372036854775808", w));
  EXPECT_TRUE(ParseFloat(u" 1.5e2abc", f));
  EXPECT_EQ(f, 150.0f);
  EXPECT_TRUE(ParseFloat(u"2e", f));
  EXPECT_EQ(f, 2.0f);
  EXPECT_FALSE(ParseFloat(u".", f));

  EXPECT_EQ(FormatInt64(-1, 16, 2, u'0', true), u"FFFFFFFFFFFFFFFF");
  EXPECT_EQ(FormatInt64(-5, 10, 4, u'0', true), u"00-5");
  EXPECT_EQ(FormatInt64(255, 8, 4, u'0', true), u"0377");
  EXPECT_EQ(FormatIntInBase(255, 16, 4, u'0'), u"00ff");
  EXPECT_EQ(FormatIntInBase(-1, 16, 0, u'0'), u"ffffffff");
  EXPECT_EQ(FormatFloat(3.14159265f), u"3.14159");
  EXPECT_EQ(FormatFloatPrecision(0.1f, 7), u"0.1");
  EXPECT_EQ(FormatFloat(1e10f), u"1e+10");
  EXPECT_EQ(ConcatWide(u"a", u"b"), u"ab");
}
