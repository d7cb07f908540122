/*
 * Checks that ParseOperand reads operand text into an OperandAddress and that FormatOperand prints
 * its parts back in one canonical spelling. It also checks that EncodeOperandCode and
 * DecodeOperandCode turn an OperandCode into a 32-bit word and back, in the layout a ManagerVar
 * picks through FxMode. Both throw ExceptionLogicError on kinds or field values their layout
 * cannot hold, and with FxMode 2 they leave their outputs untouched. PackOperandWord and
 * UnpackOperandWord take the mode directly and must reproduce every word in the table.
 */
#include "env/Operand.h"

#include <gtest/gtest.h>

#include "env/Exceptions.h"
#include "env/ManagerVar.h"
#include "platform/text/Text.h"

using namespace Tovra;

namespace {

// One row of the parse table: the fields after ok are compared only when ParseOperand accepts the
// text, and printed is what FormatOperand must give from those parts.
struct ParseCase {
  const char16_t* text;
  bool ok;
  int32_t kind = 0;
  const char16_t* name = nullptr;
  const char16_t* offset = nullptr;
  const char16_t* bit = nullptr;
  // GroupCount is the digit after a K prefix and IndexRegister the register after the offset, each
  // -1 when the text has none; Z0 to Z7 read as 0 to 7 and V0 to V7 as 8 to 15, so D100V7 gives
  // 15.
  int32_t group = 0;
  int32_t index = 0;
  const char16_t* printed = nullptr;  // FormatOperand of the parts
};

// The accepted rows show spellings that print alike: lower case and a space both read as VB100, a
// missing number around the point becomes 0 so I. prints as I0.0, a bare AC gets offset 0, and
// register 0 prints as plain Z. K10 has no name after its digits, so it reads as name K with
// offset 10 and no group.
const ParseCase kParseCases[] = {
    {u"VB100", true, KindDirect, u"VB", u"100", u"", -1, -1, u"VB100"},
    {u"vb100", true, KindDirect, u"VB", u"100", u"", -1, -1, u"VB100"},
    {u"VB 100", true, KindDirect, u"VB", u"100", u"", -1, -1, u"VB100"},
    {u"&VB100", true, KindAddressOf, u"VB", u"100", u"", -1, -1, u"&VB100"},
    {u"*AC1", true, KindPointer, u"AC", u"1", u"", -1, -1, u"*AC1"},
    {u"I0.3", true, KindDirect, u"I", u"0", u"3", -1, -1, u"I0.3"},
    {u"I.", true, KindDirect, u"I", u"0", u"0", -1, -1, u"I0.0"},
    {u"I.3", true, KindDirect, u"I", u"0", u"3", -1, -1, u"I0.3"},
    {u"AC", true, KindDirect, u"AC", u"0", u"", -1, -1, u"AC0"},
    {u"K4M0", true, KindDirect, u"M", u"0", u"", 4, -1, u"K4M0"},
    {u"K8M0", true, KindDirect, u"M", u"0", u"", 8, -1, u"K8M0"},
    {u"K10", true, KindDirect, u"K", u"10", u"", -1, -1, u"K10"},
    {u"D100Z1", true, KindIndexed, u"D", u"100", u"", -1, 1, u"D100Z1"},
    {u"D100Z", true, KindIndexed, u"D", u"100", u"", -1, 0, u"D100Z"},
    {u"D100Z0", true, KindIndexed, u"D", u"100", u"", -1, 0, u"D100Z"},
    {u"D100V", true, KindIndexed, u"D", u"100", u"", -1, 8, u"D100V"},
    {u"D100V7", true, KindIndexed, u"D", u"100", u"", -1, 15, u"D100V7"},
    {u"K4M0Z2", true, KindIndexed, u"M", u"0", u"", 4, 2, u"K4M0Z2"},
    {u"D100Z8", false},
    {u"D100V8", false},
    {u"&VB100Z1", false},
    {u"K0M0", false},
    {u"K9M0", false},
    {u"", false},
    {u"VB100.1.2", false},
    {u"A1B2C3D4E5F6", false},
    // U+FFFD stands for bytes that were no text: what they said is unknown, so the text is no
    // operand, wherever it lies, though the rest would read as one.
    {u"I0\uFFFD.0", false},
    {u"Q0.0\uFFFD", false},
    {u"VB\uFFFD0", false},
    {u"\uFFFDQ0.0", false},
};

}  // namespace

// A refused text only has to make ParseOperand return false; an accepted one must give every part
// of its row and then print as the row's canonical text.
TEST(Operand, ParseAndFormatTable) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(plat::Utf16ToUtf8(c.text));
    OperandAddress operand;
    ASSERT_EQ(operand.ParseOperand(c.text), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(operand.Kind, c.kind);
    EXPECT_EQ(operand.Name, c.name);
    EXPECT_EQ(operand.OffsetText, c.offset);
    EXPECT_EQ(operand.BitText, c.bit);
    EXPECT_EQ(operand.GroupCount, c.group);
    EXPECT_EQ(operand.IndexRegister, c.index);
    std::u16string text;
    ASSERT_TRUE(FormatOperand(operand, text));
    EXPECT_EQ(text, c.printed);
  }
}

// Kind 3 is not a kind FormatOperand prints, so it returns false and must not touch the output
// text.
TEST(Operand, FormatRefusesUnknownKindAndKeepsSuffixOrder) {
  OperandAddress operand;
  operand.Kind = 3;
  operand.Name = u"V";
  operand.OffsetText = u"1";
  std::u16string text = u"unchanged";
  EXPECT_FALSE(FormatOperand(operand, text));
  EXPECT_EQ(text, u"unchanged");
  // The register suffix follows the number, the bit number comes last, whatever the kind.
  operand.Kind = KindAddressOf;
  operand.IndexRegister = 9;
  operand.BitText = u"2";
  operand.GroupCount = 2;
  ASSERT_TRUE(FormatOperand(operand, text));
  EXPECT_EQ(text, u"&K2V1V1.2");
}

namespace {

// The standard row with slot 15, offset 65535 and bit 7, and the FX row with slot 31, offset 8191,
// group 7 and register 15, sit just under the values FieldsWiderThanTheirBitsThrow refuses, so the
// largest fields must round-trip too.
struct WordCase {
  int32_t fxMode;
  OperandCode code;
  uint32_t word;
};

// {Kind, Slot, Width, Offset, Bit, GroupCode, IndexRegister}
const WordCase kWordCases[] = {
    {0, {KindDirect, 1, WidthByte, 100, 0, 0, 0}, 0x00640111u},
    {0, {KindDirect, 0, WidthBit, 1, 5, 0, 0}, 0x00015001u},
    {0, {KindAddressOf, 1, WidthByte, 100, 0, 0, 0}, 0x00640110u},
    {0, {KindPointer, 1, WidthDword, 100, 0, 0, 0}, 0x00640312u},
    {0, {KindDirect, 15, WidthDword, 65535, 7, 0, 0}, 0xFFFF73F1u},
    {1, {KindIndexed, 3, WidthWord, 200, 0, 0, 1}, 0x06401189u},
    {1, {KindDirect, 2, WidthWord, 2, 0, 3, 0}, 0x00100138u},
    {1, {KindDirect, 2, WidthBit, 12, 5, 0, 0}, 0x00650100u},
    {1, {KindIndexed, 31, WidthDword, 8191, 7, 7, 15}, 0xFFFFFFFDu},
};

// A default ManagerVar whose only change is FxMode, the setting that picks the word layout.
ManagerVar LibraryOfLayout(int32_t fxMode) {
  ManagerVar library;
  library.FxMode = fxMode;
  return library;
}

}  // namespace

// Each row must encode to its word, decode back to its code, and unpack and then repack by mode
// alone to the same word.
TEST(Operand, WordLayoutsEncodeAndDecode) {
  for (const WordCase& c : kWordCases) {
    SCOPED_TRACE(c.word);
    const ManagerVar library = LibraryOfLayout(c.fxMode);
    uint32_t word = 0;
    EncodeOperandCode(library, c.code, word);
    EXPECT_EQ(word, c.word);
    OperandCode decoded;
    DecodeOperandCode(c.word, library, decoded);
    EXPECT_EQ(decoded, c.code);
    // Carried words round-trip through the unchecked pair as well.
    OperandCode unpacked;
    UnpackOperandWord(c.word, c.fxMode, unpacked);
    uint32_t repacked = 0;
    PackOperandWord(unpacked, c.fxMode, repacked);
    EXPECT_EQ(repacked, c.word);
  }
}

TEST(Operand, KindsWithoutCodeThrow) {
  const ManagerVar standard = LibraryOfLayout(0);
  const ManagerVar fx = LibraryOfLayout(1);
  OperandCode code;
  EXPECT_THROW(DecodeOperandCode(0x00640113u, standard, code), ExceptionLogicError);
  EXPECT_THROW(DecodeOperandCode(0x0000000Fu, standard, code), ExceptionLogicError);
  EXPECT_THROW(DecodeOperandCode(0x00000002u, fx, code), ExceptionLogicError);
  EXPECT_THROW(DecodeOperandCode(0x00000003u, fx, code), ExceptionLogicError);

  // A marker value: the final check proves that none of the throwing encodes wrote to the word.
  uint32_t word = 0x12345678u;
  code = OperandCode{KindIndexed, 1, WidthWord, 0, 0, 0, 1};
  EXPECT_THROW(EncodeOperandCode(standard, code, word), ExceptionLogicError);
  // The FX kind field has two bits: address-of and pointer would turn into other kinds.
  for (int32_t kind : {KindAddressOf, KindPointer}) {
    code = OperandCode{kind, 1, WidthDword, 0, 0, 0, 0};
    EXPECT_THROW(EncodeOperandCode(fx, code, word), ExceptionLogicError);
  }
  EXPECT_EQ(word, 0x12345678u);
}

// Each case changes one field of base to a value its layout cannot hold: in the standard layout
// slot 16, offset 65536 or -1, and bit 8; in FX slot 32, offset 8192, group 8, register 16, and
// width 4.
TEST(Operand, FieldsWiderThanTheirBitsThrow) {
  const ManagerVar standard = LibraryOfLayout(0);
  const ManagerVar fx = LibraryOfLayout(1);
  const OperandCode base{KindDirect, 1, WidthByte, 10, 0, 0, 0};
  // Copies base and lets the lambda change one field, so every case starts from the same valid
  // code.
  auto with = [&](auto change) {
    OperandCode code = base;
    change(code);
    return code;
  };
  uint32_t word = 0;
  EXPECT_THROW(EncodeOperandCode(standard, with([](OperandCode& c) { c.Slot = 16; }), word), ExceptionLogicError);
  EXPECT_THROW(EncodeOperandCode(standard, with([](OperandCode& c) { c.Offset = 65536; }), word), ExceptionLogicError);
  EXPECT_THROW(EncodeOperandCode(standard, with([](OperandCode& c) { c.Bit = 8; }), word), ExceptionLogicError);
  EXPECT_THROW(EncodeOperandCode(standard, with([](OperandCode& c) { c.Offset = -1; }), word), ExceptionLogicError);
  EXPECT_THROW(EncodeOperandCode(fx, with([](OperandCode& c) { c.Slot = 32; }), word), ExceptionLogicError);
  EXPECT_THROW(EncodeOperandCode(fx, with([](OperandCode& c) { c.Offset = 8192; }), word), ExceptionLogicError);
  EXPECT_THROW(EncodeOperandCode(fx, with([](OperandCode& c) { c.GroupCode = 8; }), word), ExceptionLogicError);
  EXPECT_THROW(EncodeOperandCode(fx, with([](OperandCode& c) { c.IndexRegister = 16; }), word), ExceptionLogicError);
  EXPECT_THROW(EncodeOperandCode(fx, with([](OperandCode& c) { c.Width = 4; }), word), ExceptionLogicError);
  // The standard layout has no group or register field: they are not part of its word.
  EncodeOperandCode(standard, with([](OperandCode& c) { c.GroupCode = 5; }), word);
  EXPECT_EQ(word, 0x000A0111u);
}

// FxMode 2 is neither layout: both calls return without throwing and leave their outputs as they
// were.
TEST(Operand, OtherLayoutLeavesOutputsAlone) {
  const ManagerVar library = LibraryOfLayout(2);
  uint32_t word = 77;
  EncodeOperandCode(library, OperandCode{}, word);
  EXPECT_EQ(word, 77u);
  OperandCode code{KindPointer, 9, 3, 4, 5, 6, 7};
  const OperandCode before = code;
  DecodeOperandCode(0x00640111u, library, code);
  EXPECT_EQ(code, before);
}
