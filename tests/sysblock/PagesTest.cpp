#include "sysblock/core/Pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "SampleImages.h"
#include "sysblock/core/CpupackApp.h"
#include "sysblock/core/Texts.h"

namespace Cpupack {
namespace {

TEST(SamplePages, AreTheTenImagesByteForByte) {
  const PageMap samples = BuildSamplePages();
  ASSERT_EQ(samples.size(), 10u);
  for (int page = 0; page < kPageCount; ++page) {
    SCOPED_TRACE(page);
    EXPECT_EQ(samples.at(page), sysblock_test::ExpectedSamples()[page]);
    EXPECT_EQ(samples.at(page).size(), kPageSizes[page]);
  }
}

Bytes Ff(size_t n) { return Bytes(n, 0xFF); }
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Password, EncodesIntoSixteenBytesOrFails) {
  const std::u16string nine = u"控制器密码保护设置";
  const struct {
    const char* name;
    std::u16string text;
    bool ok;
    Bytes bytes;  // empty: only 16 bytes without 0xFF are expected
  } cases[] = {
      {"empty is no password", u"", true, Ff(16)},
      {"ascii", u"abc", true, Concat({0x61, 0x62, 0x63}, Ff(13))},
      {"eight ideographs fill all 16 bytes", nine.substr(0, 8), true,
       {0xBF, 0xD8, 0xD6, 0xC6, 0xC6, 0xF7, 0xC3, 0xDC, 0xC2, 0xEB, 0xB1, 0xA3, 0xBB, 0xA4, 0xC9, 0xE8}},
      {"nine ideographs need 18 bytes", nine, false, {}},
      {"four characters in four-byte form fit", u"กขคง", true, {}},
      {"five characters in four-byte form do not", u"กขคงจ", false, {}},
      {"unpaired surrogate", std::u16string(1, char16_t(0xD800)), false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out = {1, 2, 3};
    ASSERT_EQ(EncodePassword(c.text, out), c.ok);
    if (!c.ok) {
      EXPECT_EQ(out, Bytes({1, 2, 3}));
    } else if (c.bytes.empty()) {
      EXPECT_EQ(out.size(), 16u);
      EXPECT_EQ(std::count(out.begin(), out.end(), 0xFF), 0);
    } else {
      EXPECT_EQ(out, c.bytes);
    }
  }
}

TEST(Password, DecodesWhatWasEncoded) {
  for (const std::u16string text : {u"", u"abc", u"控制器密码保护设置", u"a密b"}) {
    Bytes bytes;
    if (!EncodePassword(text, bytes)) continue;
    std::u16string back = u"x";
    ASSERT_TRUE(DecodePassword(bytes, back));
    EXPECT_EQ(back, text);
  }
  std::u16string text = u"kept";
  EXPECT_FALSE(DecodePassword(Ff(17), text));                           // not 16 bytes
  EXPECT_FALSE(DecodePassword(Concat({0x61, 0x81}, Ff(14)), text));     // a lead byte cut off by 0xFF
  EXPECT_EQ(text, u"kept");
  ASSERT_TRUE(DecodePassword(Concat({0x61, 0xFF, 0x62}, Ff(13)), text));  // stops at the first 0xFF
  EXPECT_EQ(text, u"a");
}

TEST(NumberText, ReadsDigitsAtTheStartWithCommasRemoved) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  const struct {
    std::u16string text;
    std::optional<std::int64_t> value;
  } cases[] = {
      {u"255", 255},   {u"1,000", 1000}, {u"25abc", 25},  {u",,7,", 7},  {u"  12", 12},
      {u"-5", -5},     {u"+9", 9},       {u"", {}},       {u"abc", {}},  {u"-", {}},
      {u"x1", {}},     {u"1 000", 1},    {u"99999999999999999999999", kMax},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(ReadNumber(c.text), c.value);
  }
}

TEST(CpupackApp, LanguageAndPageStore) {
  CCpupackApp app;
  EXPECT_EQ(app.Language(), 1);
  app.SetLang(2);
  for (int ignored : {0, 4, -1, 100}) app.SetLang(ignored);
  EXPECT_EQ(app.Language(), 2);
  EXPECT_EQ(app.ResourceBase(), 200);
  EXPECT_EQ(app.ControlOffset(), 2000);
  app.SetLang(3);
  EXPECT_EQ(app.ResourceBase(), 300);
  EXPECT_EQ(app.ControlOffset(), 3000);

  // A page handed back from the store's own memory is copied before it is replaced.
  const Bytes bytes = {1, 2, 3, 4};
  app.SetPageData(5, bytes.data(), 4);
  const std::uint8_t* data = nullptr;
  int size = 0;
  app.GetPageData(5, &data, &size);
  app.SetPageData(5, data + 1, 3);
  app.GetPageData(5, &data, &size);
  ASSERT_EQ(size, 3);
  EXPECT_EQ(Bytes(data, data + size), Bytes({2, 3, 4}));
  app.SetPageData(5, bytes.data(), -3);
  app.GetPageData(5, &data, &size);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0);
}

TEST(Texts, EveryTextExistsInTheThreeLanguages) {
  for (int id = 0; id < static_cast<int>(T::Count_); ++id) {
    for (int language = 1; language <= 3; ++language) {
      EXPECT_FALSE(Tr(static_cast<T>(id), language).empty()) << id << " " << language;
    }
    EXPECT_EQ(Tr(static_cast<T>(id), 0), Tr(static_cast<T>(id), 1));
  }
  EXPECT_EQ(Tr(T::SystemBlock, 2), u"系统块");
  EXPECT_EQ(Tr(T::Cancel, 3), u"Cancelar");
}

}  // namespace
}  // namespace Cpupack
