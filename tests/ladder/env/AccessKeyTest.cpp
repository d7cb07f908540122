#include "env/AccessKey.h"

#include <gtest/gtest.h>

#include "VarLibraryBuilder.h"
#include "env/Constant.h"
#include "env/Exceptions.h"
#include "env/OperandResolve.h"
#include "platform/text/Text.h"

using namespace Tovra;
using VarnTest::FixturePath;
using VarnTest::MakeAccess;
using VarnTest::MakeRegion;

TEST(AccessKey, Grammar) {
  AccessKey key;
  key.Parse(u"Dcavp:");
  EXPECT_EQ(key.Width, WidthDword);
  EXPECT_EQ(key.Flags, KeyConstant | KindAddressOf | KindDirect | KindPointer);
  EXPECT_EQ(key.ListMode, 0);
  EXPECT_TRUE(key.Entries.empty());

  key.Parse(u"Wv:+junk:Vwv:Lqbz:cd:");
  EXPECT_EQ(key.ListMode, u'+');
  const std::vector<AccessKeyEntry> entries = {
      {KindDirect, WidthWord, u"V"}, {KindIndexed, WidthByte, u"Lq"}, {0, WidthDword, u"c"}};
  EXPECT_EQ(key.Entries, entries);

  AccessKey plain;
  plain.Parse(u"Tv:");
  key.Parse(u"Tv:x");  // text after the last colon is ignored, and the old entries go
  EXPECT_EQ(key, plain);

  for (const char16_t* bad : {u"Tv", u":v:", u"Tv:+:", u"tv:", u"Tvq:", u"Tv::Lv:", u"Tv:*:Lv:", u"", u"Tv:-:Lv::"}) {
    SCOPED_TRACE(plat::Utf16ToUtf8(bad));
    EXPECT_THROW(key.Parse(bad), ExceptionFormatError);
    EXPECT_FALSE(AccessKey().TryParse(bad));
  }
}

TEST(AccessKey, FlagsAndWidthAlone) {
  EXPECT_EQ(AccessKey::ParseFlags(u"Bvz:"), KindDirect | KindIndexed);
  EXPECT_EQ(AccessKey::ParseFlags(u"xv:"), KindDirect);  // the width letter is not read
  EXPECT_EQ(AccessKey::ParseWidth(u"Dq:"), WidthDword);  // nor the flags
  EXPECT_EQ(AccessKey::ParseWidth(u"Tv:?:Lv:"), WidthBit);  // later segments are not read
  EXPECT_THROW(AccessKey::ParseFlags(u"Tq:"), ExceptionFormatError);
  EXPECT_THROW(AccessKey::ParseWidth(u"xv:"), ExceptionFormatError);
  EXPECT_THROW(AccessKey::ParseWidth(u"Tv:-:"), ExceptionFormatError);
  EXPECT_THROW(AccessKey::ParseFlags(u"Tv"), ExceptionFormatError);
}

namespace {

class AccessKeyStd : public ::testing::Test {
 protected:
  void SetUp() override { library_.Load(FixturePath("FixStd")); }

  // The operand's text back from its word under the same key, or "(refused)".
  std::u16string Through(const char16_t* key, const char16_t* text) {
    uint32_t word = 0;
    if (!OperandTextToCodeForKey(text, library_, key, word)) return u"(refused)";
    std::u16string back;
    if (!OperandCodeToTextForKey(library_, key, word, back)) return u"(no text)";
    return back;
  }

  ManagerVar library_;
};

}  // namespace

TEST_F(AccessKeyStd, KeysRestrictResolution) {
  const struct {
    const char16_t* key;
    const char16_t* text;
    const char16_t* result;
  } cases[] = {
      {u"Tv:", u"L0.0", u"L0.0"},
      {u"Tv:-:Lv:", u"L0.0", u"(refused)"},
      {u"Tv:-:Lv:", u"V0.0", u"V0.0"},
      {u"Tv:-:Lv:", u"I15.7", u"I15.7"},
      {u"Tv:-:Lb:", u"L0.0", u"L0.0"},  // the entry covers L's byte accesses only
      {u"Bv:", u"VB7", u"VB7"},
      {u"Wv:", u"VB7", u"(refused)"},
      {u"Bv:+:Vbv:", u"VB7", u"VB7"},
      {u"Bv:+:Vbv:", u"LB7", u"(refused)"},
      {u"Bv:+:Vbv:Lbv:", u"LB7", u"LB7"},
      {u"Da:+:Vba:", u"&VB7", u"(refused)"},  // an entry never takes the address-of form
      {u"Da:", u"&VB100", u"&VB100"},
      {u"Da:", u"VB100", u"(refused)"},
      {u"Da:", u"&IB0", u"(refused)"},  // the I region does not allow A
      {u"Ba:", u"&VB100", u"(refused)"},
      {u"Dp:", u"*VD4", u"*VD4"},
      {u"Wp:", u"*VD4", u"*VD4"},
      {u"Tp:", u"*VD4", u"(refused)"},
      {u"Dp:", u"*VW4", u"(refused)"},
      {u"Dv:", u"*VD4", u"(refused)"},
      {u"Bv:", u"CB1f", u"(refused)"},
      {u"Bv:", u"CB20", u"CB20"},
      {u"Bv:", u"junk+", u"(refused)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(plat::Utf16ToUtf8(std::u16string(c.key) + u" " + c.text));
    EXPECT_EQ(Through(c.key, c.text), c.result);
  }
  uint32_t word = 0;
  // The operand is read before the key: a malformed key throws only for a text that is an operand.
  EXPECT_THROW(OperandTextToCodeForKey(u"VB1", library_, u"Bv", word), ExceptionFormatError);
  for (const char16_t* text : {u"", u"K9M0", u"M0Z9"}) EXPECT_FALSE(OperandTextToCodeForKey(text, library_, u"Bv", word));
}

TEST_F(AccessKeyStd, CodesBackThroughKeys) {
  uint32_t word = 0;
  ASSERT_TRUE(OperandTextToCode(u"L1.2", library_, word));
  std::u16string text = u"kept";
  EXPECT_FALSE(OperandCodeToTextForKey(library_, u"Tv:-:Lv:", word, text));
  EXPECT_FALSE(OperandCodeToTextForKey(library_, u"Bv:", word, text));
  EXPECT_EQ(text, u"kept");
  ASSERT_TRUE(OperandCodeToTextForKey(library_, u"Tv:+:Lv:", word, text));
  EXPECT_EQ(text, u"L1.2");
  EXPECT_THROW(OperandCodeToTextForKey(library_, u"Tv:+:", word, text), ExceptionFormatError);
  // A library without a word layout decodes nothing, whatever the key.
  ManagerVar noLayout = library_;
  noLayout.FxMode = 2;
  EXPECT_FALSE(OperandCodeToTextForKey(noLayout, u"Tv:+:", word, text));
  // A refused key leaves nothing behind for the next search.
  EXPECT_THROW(OperandCodeToTextForKey(library_, u"Tv:+:Lv", word, text), ExceptionFormatError);
  EXPECT_FALSE(OperandCodeToTextForKey(library_, u"Tv:-:Lv:", word, text));
  ASSERT_TRUE(OperandCodeToTextForKey(library_, u"Tv:+:Lv:", word, text));
}

TEST_F(AccessKeyStd, Markers) {
  const struct {
    const char16_t* text;
    bool ok;
    const char16_t* marker;
  } cases[] = {
      {u"I0.0", true, u"Start button"},  // the last covering marker wins
      {u"I0.1", true, u"Both buttons"},
      {u"I0.7", true, u"Both buttons"},
      {u"I1.0", true, u""},
      {u"I16.0", false, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(plat::Utf16ToUtf8(c.text));
    OperandAddress operand;
    ASSERT_TRUE(operand.ParseOperand(c.text));
    OperandCode code;
    std::u16string marker = u"(untouched)";
    ASSERT_EQ(library_.FindOperandMarker(u"Tv:", operand, code, marker), c.ok);
    if (c.ok) {
      EXPECT_EQ(marker, c.marker);
    }
  }
  // A marker with a bit range says nothing about an operand without a bit number.
  Region region = MakeRegion(0, u"M", KindDirect, 8, {MakeAccess(u"", WidthBit, WidthBit, WidthBit)});
  region.Accesses[0].Markers = {Marker{0, 1, 0, 1, u"first"}};
  OperandAddress operand;
  ASSERT_TRUE(operand.ParseOperand(u"M0"));
  EXPECT_EQ(FindMarkerText(operand, region, region.Accesses[0]), u"");
  ASSERT_TRUE(operand.ParseOperand(u"M0.0"));
  EXPECT_EQ(FindMarkerText(operand, region, region.Accesses[0]), u"first");
  ASSERT_TRUE(operand.ParseOperand(u"M0.1"));
  EXPECT_EQ(FindMarkerText(operand, region, region.Accesses[0]), u"");
}

TEST_F(AccessKeyStd, RangeTexts) {
  std::u16string text;
  ASSERT_TRUE(GetAccessKeyRangeText(DataTypeDint, u"Dcavp:", library_, u"\r\n", text));
  EXPECT_EQ(text,
            u"VD0 ~ VD1020\r\nLD0 ~ LD60\r\nSMD0 ~ SMD196\r\n&VB0 ~ &VB1023\r\n&LB0 ~ &LB63\r\n*VD0 ~ *VD1020\r\n*LD0 ~ *LD60\r\n"
            u"-2147483648 ~ 2147483647");
  const struct {
    const char16_t* key;
    const char16_t* texts;
  } cases[] = {
      {u"Wv:", u"VW0 ~ VW1022|LW0 ~ LW62|SMW0 ~ SMW198"},
      {u"Tv:-:Lv:", u"I0.0 ~ I15.7|V0.0 ~ V1023.7|SM0.0 ~ SM199.7"},
      {u"Bv:+:Vbv:Lbv:", u"VB0 ~ VB1023|LB0 ~ LB63"},
      {u"Bv:+:Cbz:", u""},  // the C region does not allow indexing
      {u"Da:", u"&VB0 ~ &VB1023|&LB0 ~ &LB63"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(plat::Utf16ToUtf8(c.key));
    ASSERT_TRUE(GetAccessKeyRangeText(DataTypeByte, c.key, library_, u"|", text));
    EXPECT_EQ(text, c.texts);
  }
  text = u"kept";
  EXPECT_FALSE(GetAccessKeyRangeText(DataTypeByte, u"Bv", library_, u"|", text));
  EXPECT_EQ(text, u"kept");
  EXPECT_THROW(GetAccessKeyRangeText(DataTypeAscii, u"Bcv:", library_, u"|", text), ExceptionFormatError);
}

TEST(AccessKeyForms, KindsAndGroups) {
  ManagerVar library;
  library.Regions = {
      MakeRegion(1, u"V", KindAddressOf | KindDirect | KindPointer | KindIndexed, 16,
                 {MakeAccess(u"B", WidthByte, WidthByte, WidthByte), MakeAccess(u"D", WidthDword, WidthByte, WidthByte)}),
      MakeRegion(2, u"L", KindDirect, 16, {MakeAccess(u"D", WidthDword, WidthByte, WidthByte)})};
  std::vector<AccessForm> forms;
  ASSERT_TRUE(CollectAccessKeyForms(u"Dvazp:", library, forms));
  ASSERT_EQ(forms.size(), 3u);
  EXPECT_EQ(forms[0].Kinds, KindAddressOf);
  EXPECT_EQ(forms[0].AccessRef, &library.Regions[0].Accesses[0]);
  EXPECT_EQ(forms[1].Kinds, KindDirect | KindIndexed | KindPointer);
  EXPECT_EQ(forms[2].Kinds, KindDirect);
  EXPECT_EQ(forms[2].RegionRef, &library.Regions[1]);

  ASSERT_TRUE(ListAccessKeyForms(library, u"Dvazp:", forms));
  std::vector<int32_t> kinds;
  for (const AccessForm& form : forms) kinds.push_back(form.Kinds);
  EXPECT_EQ(kinds, (std::vector<int32_t>{KindDirect | KindIndexed, KindDirect, KindAddressOf, KindPointer}));

  // An excluding entry removes the kinds it names; an including one gives one form per entry.
  ASSERT_TRUE(CollectAccessKeyForms(u"Dvazp:-:Vdz:", library, forms));
  ASSERT_EQ(forms.size(), 3u);
  EXPECT_EQ(forms[1].Kinds, KindDirect | KindPointer);
  ASSERT_TRUE(CollectAccessKeyForms(u"Dv:+:Vdz:Vdp:Vdva:", library, forms));
  kinds.clear();
  for (const AccessForm& form : forms) kinds.push_back(form.Kinds);
  EXPECT_EQ(kinds, (std::vector<int32_t>{KindIndexed, KindPointer, KindDirect}));
  EXPECT_FALSE(CollectAccessKeyForms(u"Dv:+:", library, forms));

  std::vector<std::u16string> texts;
  ASSERT_TRUE(ListAccessKeyRangeTexts(DataTypeByte, u"Bvz:", library, texts));
  EXPECT_EQ(texts, std::vector<std::u16string>{u"VB0 ~ VB15 (Z)"});
  ASSERT_TRUE(ListAccessKeyRangeTexts(DataTypeByte, u"Bcv:", library, texts));
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"VB0 ~ VB15", u"00 ~ FF"}));
}
