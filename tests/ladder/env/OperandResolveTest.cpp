/*
 * Tests converting operand text to and from the encoded word that a ManagerVar describes. The
 * cases cover region and access lookup, numbering radix, bit and word alignment, group (K) counts
 * and index registers. They also cover the two word layouts selected by FxMode, and FxMode 2,
 * which has none. CheckTexts runs OperandTextToCode on each row, then prints each accepted word
 * back through TextOfWord. Every accepted text is therefore checked in both directions, and every
 * refused one must leave the output word untouched. Regions come from the MakeRegion and
 * MakeAccess builders or from the shared fixture files.
 */
#include "env/OperandResolve.h"

#include <gtest/gtest.h>

#include "VarLibraryBuilder.h"
#include "env/AccessKey.h"
#include "env/Exceptions.h"
#include "platform/text/Text.h"

using namespace Tovra;
using VarnTest::FixturePath;
using VarnTest::MakeAccess;
using VarnTest::MakeRegion;

namespace {

// Yields "(none)" when OperandCodeToText reports that the word names no operand of the library.
std::u16string TextOfWord(const ManagerVar& library, uint32_t word) {
  std::u16string text;
  return OperandCodeToText(library, word, text) ? text : u"(none)";
}

// One table row; word and back are compared only when ok is true.
struct TextCase {
  const char16_t* text;
  bool ok;
  uint32_t word = 0;
  const char16_t* back = nullptr;  // the text the word prints as
};

void CheckTexts(const ManagerVar& library, std::initializer_list<TextCase> cases) {
  for (const TextCase& c : cases) {
    SCOPED_TRACE(plat::Utf16ToUtf8(c.text));
    // A sentinel value, so a refused text can be shown not to write the output word.
    uint32_t word = 0xDEADBEEFu;
    ASSERT_EQ(OperandTextToCode(c.text, library, word), c.ok);
    if (!c.ok) {
      EXPECT_EQ(word, 0xDEADBEEFu);
      continue;
    }
    EXPECT_EQ(word, c.word);
    // The printed text can differ from the input: "vb0100" prints "VB100", so letter case and
    // leading zeros are not kept.
    EXPECT_EQ(TextOfWord(library, word), c.back);
  }
}

}  // namespace

// In the standard layout, the byte offset sits from bit 16, the width code from bit 8 and the slot
// from bit 4, with 1 in the low bits for these direct operands. This follows the word built in
// WordLayoutHoldsOnlyItsKinds. For VB100: 100<<16 | 1<<8 | 1<<4 | 1 = 0x00640111. The region holds
// 1024 bytes, so VB1023 is the last byte.
TEST(OperandResolve, StandardWorkedExample) {
  ManagerVar library;
  library.Regions = {MakeRegion(1, u"V", KindDirect, 1024, {MakeAccess(u"B", WidthByte, WidthByte, WidthByte)})};
  CheckTexts(library, {{u"VB100", true, 0x00640111u, u"VB100"},
                       {u"vb0100", true, 0x00640111u, u"VB100"},
                       {u"VB1023", true, 0x03FF0111u, u"VB1023"},
                       {u"VB1024", false},
                       {u"&VB100", false},  // the region's Use lacks A
                       {u"VB100.1", false},
                       {u"VW100", false},
                       {u"K2VB100", false}});
  EXPECT_EQ(GetAccessRangeText(library.Regions[0], library.Regions[0].Accesses[0]),
            (std::pair<std::u16string, std::u16string>(u"VB0", u"VB1023")));
}

// In the FX layout, a bit address sits from bit 16, the slot from bit 7 and the width code from
// bit 2. VB100 is bit 800, which is 100<<19. M100 is 100<<16 | 2<<7 = 0x00640100. D100 is word
// 100, which is bit 1600 = 0x640, giving 0x06400188. The 16-bit address ends at D4095, bit 65520;
// D4096 would need bit 65536. M has 64 bytes, so M511 is the last bit.
TEST(OperandResolve, FxWorkedExamples) {
  ManagerVar library;
  library.FxMode = 1;
  Region m = MakeRegion(2, u"M", KindDirect, 64,
                        {MakeAccess(u"", WidthBit, WidthBit, WidthBit), MakeAccess(u"", WidthWord, WidthBit, WidthBit)});
  m.GroupEnable = 1;
  library.Regions = {m, MakeRegion(3, u"D", KindDirect | KindIndexed, 8192,
                                   {MakeAccess(u"", WidthWord, WidthWord, WidthWord)})};
  CheckTexts(library, {{u"K4M16", true, 0x00100138u, u"K4M16"},
                       {u"K5M16", false},  // 5 x 4 bits do not fit a word
                       {u"M100", true, 0x00640100u, u"M100"},
                       {u"M511", true, 0x01FF0100u, u"M511"},
                       {u"M512", false},
                       {u"K1M3", true, 0x00030108u, u"K1M3"},
                       {u"D100Z1", true, 0x06401189u, u"D100Z1"},
                       {u"D100", true, 0x06400188u, u"D100"},
                       {u"D100V", true, 0x06408189u, u"D100V"},
                       {u"D4095", true, 0xFFF00188u, u"D4095"},
                       {u"D4096", false},
                       {u"K1D100", false}});
  // In a group region a word of bits needs its group count; without it nothing resolves.
  OperandAddress operand;
  OperandCode code;
  // Without a K count, M16 cannot use the word-of-bits access, because GroupEnable requires the
  // count.
  ASSERT_TRUE(operand.ParseOperand(u"M16"));
  EXPECT_FALSE(ResolveOperandCode(library.Regions[0], library.Regions[0].Accesses[1], operand, code));
  // A K4 group is 16 bits, and the last one in 512 bits starts at 496.
  EXPECT_EQ(GetAccessRangeText(library.Regions[0], library.Regions[0].Accesses[1]),
            (std::pair<std::u16string, std::u16string>(u"K4M0", u"K4M496")));
}

TEST(OperandResolve, WordLayoutHoldsOnlyItsKinds) {
  // Regions that allow kinds the layout has no code for: the text is refused instead of
  // being stored as another kind.
  ManagerVar fx;
  fx.FxMode = 1;
  fx.Regions = {MakeRegion(1, u"V", KindAddressOf | KindDirect | KindPointer, 1024,
                           {MakeAccess(u"B", WidthByte, WidthByte, WidthByte),
                            MakeAccess(u"D", WidthDword, WidthByte, WidthByte)})};
  // FX words encode only direct and indexed operands here, so & and * texts are refused. The
  // expected word is VB100 in the FX layout.
  CheckTexts(fx, {{u"&VB100", false}, {u"*VD100", false}, {u"VB100", true, (100u << 19) | (1u << 7) | (1u << 2), u"VB100"}});
  OperandAddress operand;
  OperandCode code;
  ASSERT_TRUE(operand.ParseOperand(u"&VB100"));
  EXPECT_TRUE(fx.OperandToCode(operand, code));  // resolution itself is layout-free
  uint32_t word = 0;
  // Encoding a kind the FX layout has no code for throws instead of silently writing another kind.
  EXPECT_THROW(EncodeOperandCode(fx, code, word), ExceptionLogicError);

  ManagerVar standard;
  standard.Regions = {MakeRegion(3, u"D", KindDirect | KindIndexed, 64, {MakeAccess(u"", WidthWord, WidthWord, WidthWord)})};
  // The standard layout refuses the Z index although the region's Use allows it. D10 counts words,
  // so it is stored as byte 20.
  CheckTexts(standard, {{u"D10Z1", false}, {u"D10", true, (20u << 16) | (2u << 8) | (3u << 4) | 1u, u"D10"}});
}

TEST(OperandResolve, LibraryWithoutWordLayout) {
  // FxMode 2 has no operand word: nothing is encoded, and no word is read as some operand.
  ManagerVar library;
  library.FxMode = 2;
  library.Regions = {MakeRegion(0, u"V", KindDirect, 16, {MakeAccess(u"B", WidthByte, WidthByte, WidthByte)})};
  uint32_t word = 5;
  // The refused text leaves the word at its prior value 5.
  EXPECT_FALSE(OperandTextToCode(u"VB0", library, word));
  EXPECT_EQ(word, 5u);
  EXPECT_EQ(TextOfWord(library, 0x00000000u), u"(none)");
  std::u16string text;
  EXPECT_FALSE(OperandCodeToTextForKey(library, u"Bv:", 0, text));
}

// Three regions share the name V. Lookup runs in list order, and a range failure moves on to the
// next region. VB10 fits slot 1, which has 16 bytes. VB100 does not fit there, so it lands on slot
// 2, giving 0x00640121. The third region is never reached.
TEST(OperandResolve, FirstFittingRegionWins) {
  ManagerVar library;
  library.Regions = {MakeRegion(1, u"V", KindDirect, 16, {MakeAccess(u"B", WidthByte, WidthByte, WidthByte)}),
                     MakeRegion(2, u"V", KindDirect, 1024, {MakeAccess(u"B", WidthByte, WidthByte, WidthByte)}),
                     MakeRegion(3, u"V", KindDirect, 1024, {MakeAccess(u"B", WidthByte, WidthByte, WidthByte)})};
  // VB10 fits the first region; VB100 fails its range check and goes on to the second.
  CheckTexts(library, {{u"VB10", true, 0x000A0111u, u"VB10"}, {u"VB100", true, 0x00640121u, u"VB100"}});
}

TEST(OperandResolve, NumberingAndAlignment) {
  ManagerVar library;
  Region input = MakeRegion(0, u"I", KindDirect, 4,
                            {MakeAccess(u"", WidthBit, WidthByte, WidthByte), MakeAccess(u"W", WidthWord, WidthWord, WidthByte)});
  input.OffsetBegin = 1;
  Region wide = MakeRegion(1, u"Q", KindDirect, 8, {MakeAccess(u"", WidthBit, WidthWord, WidthWord)});
  Region octal = MakeRegion(2, u"X", KindDirect, 2, {MakeAccess(u"", WidthBit, WidthBit, WidthBit)});
  octal.OffsetBase = 8;
  Region bits = MakeRegion(4, u"B", KindDirect, 3, {MakeAccess(u"W", WidthWord, WidthBit, WidthBit)});
  library.Regions = {input, wide, octal, bits};
  // The bit number is stored from bit 12, and offsets count from OffsetBegin. I1.7 is byte 0 bit
  // 7: 0x00007001. IW3 is byte 2, so 0x00020201; IW2 would start on odd byte 1. Q numbers bits
  // within words: Q0.15 is byte 1 bit 7 and Q3.15 is byte 7. X is octal: X17 is bit 15, which is
  // byte 1 bit 7, and X20 is bit 16, past 2 bytes. BW counts bits: BW3 is byte 0 bit 3 and BW8 is
  // byte 1 bit 0.
  CheckTexts(library, {
                          {u"I0.0", false},  // below OffsetBegin
                          {u"I1.7", true, 0x00007001u, u"I1.7"},
                          {u"I1.8", false},  // a bit of a byte
                          {u"I1", false},    // the bit number is required
                          {u"I4.7", true, 0x00037001u, u"I4.7"},
                          {u"I5.0", false},
                          {u"IW1", true, 0x00000201u, u"IW1"},
                          {u"IW2", false},  // an odd byte for a word step
                          {u"IW3", true, 0x00020201u, u"IW3"},
                          {u"Q0.15", true, 0x00017011u, u"Q0.15"},
                          {u"Q3.15", true, 0x00077011u, u"Q3.15"},
                          {u"Q0.16", false},
                          {u"X17", true, 0x00017021u, u"X17"},
                          {u"X8", false},  // not an octal number
                          {u"X20", false},
                          {u"BW0", true, 0x00000241u, u"BW0"},
                          {u"BW8", true, 0x00010241u, u"BW8"},
                          {u"BW3", true, 0x00003241u, u"BW3"},  // spills into byte 1, which fits
                          {u"BW9", false},                      // would need byte 3
                      });
}

TEST(OperandResolve, CodesOutsideTheLibrary) {
  ManagerVar library;
  library.Load(FixturePath("FixStd"));
  // These words decode against the standard fixture. Slot 7 has no region, and offset 1024 is past
  // V's 1024 bytes. VW0 and VW1 show that word access takes any byte offset here.
  EXPECT_EQ(TextOfWord(library, 0x00000171u), u"(none)");  // slot 7 names no region
  EXPECT_EQ(TextOfWord(library, 0x04000111u), u"(none)");  // VB1024 is past the region
  EXPECT_EQ(TextOfWord(library, 0x00000211u), u"VW0");
  EXPECT_EQ(TextOfWord(library, 0x00010211u), u"VW1");
  // The decoder throws ExceptionLogicError for this word rather than returning false.
  EXPECT_THROW(TextOfWord(library, 0x00000115u), ExceptionLogicError);
  // Hexadecimal numbering prints in lower case; digits alone read in the region radix.
  EXPECT_EQ(TextOfWord(library, 0x00FF0131u), u"CBff");
  uint32_t word = 0;
  EXPECT_TRUE(OperandTextToCode(u"CB10", library, word));
  EXPECT_EQ(word, 0x00100131u);
}

// Round-trips the first and last operand text of every access in both fixtures, so each range end
// must parse and print back unchanged.
TEST(OperandResolve, FixtureRoundTrips) {
  for (const char* folder : {"FixStd", "FixFx"}) {
    ManagerVar library;
    library.Load(FixturePath(folder));
    for (const Region& region : library.Regions) {
      // Letters of a hexadecimal number would read as part of the name (see CodesOutsideTheLibrary).
      if (region.OffsetBase == 16) continue;
      for (const Access& access : region.Accesses) {
        const auto [first, last] = GetAccessRangeText(region, access);
        for (const std::u16string& text : {first, last}) {
          SCOPED_TRACE(plat::Utf16ToUtf8(text));
          uint32_t word = 0;
          ASSERT_TRUE(OperandTextToCode(text, library, word));
          EXPECT_EQ(TextOfWord(library, word), text);
        }
      }
    }
  }
}
