// Operands in their three forms: the text the user types (OperandAddress), the resolved form
// (OperandCode) and the 32-bit operand word that the program image, the PLC link and the
// tables carry, in the standard or the FX layout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tovra { inline namespace VarnSoft {

class ManagerVar;

// Addressing kinds; the same values are the flags of Region.Use and of access keys.
inline constexpr int32_t KindAddressOf = 1;  // "&" before the name
inline constexpr int32_t KindDirect = 2;
inline constexpr int32_t KindPointer = 4;  // "*" before the name
inline constexpr int32_t KindIndexed = 8;  // direct with an index register suffix "Z" or "V"

// Index registers: -1 none, 0..7 Z0..Z7, 8..15 V0..V7.
inline constexpr int32_t IndexNone = -1;

struct OperandAddress {
  int32_t Kind = KindDirect;
  std::u16string Name;        // region name followed by access name, upper case
  std::u16string OffsetText;  // the number as typed, read later in the region's radix
  std::u16string BitText;     // the bit number after ".", empty when none
  int32_t GroupCount = -1;    // the n of a "K"n prefix, 1..8; -1 when none
  int32_t IndexRegister = IndexNone;

  // Splits an operand text into its parts. True when the text has the operand form; whether
  // a region and access exist is the resolution's question. On false the fields are unspecified.
  bool ParseOperand(std::u16string_view text);

  bool operator==(const OperandAddress&) const = default;
};

// Prints an operand; false (text untouched) for a kind outside 1, 2, 4, 8.
bool FormatOperand(const OperandAddress& operand, std::u16string& text);
// Appends the index-register suffix: -1 nothing, 0 "Z", 1..7 "Z"n, 8 "V", 9..15 "V"(n-8).
// False (text untouched) for any other register.
bool AppendIndexRegisterSuffix(int32_t indexRegister, std::u16string& text);

struct OperandCode {
  int32_t Kind = KindDirect;
  int32_t Slot = 0;
  int32_t Width = 0;          // width code 0 bit, 1 byte, 2 word, 3 double word
  int32_t Offset = 0;         // bytes from the region's AreaBegin
  int32_t Bit = 0;            // 0..7 inside the byte at Offset
  int32_t GroupCode = 0;      // group count minus 1; 0 when none
  int32_t IndexRegister = 0;  // 0..15; 0 when none

  bool operator==(const OperandCode&) const = default;
};

// Limits of the two operand-word layouts.
struct OperandWordLimits {
  int32_t MaxSlot;        // highest slot number
  int32_t MaxRegionSize;  // bytes a region may hold
};
inline constexpr OperandWordLimits StandardLayoutLimits{15, 65536};
inline constexpr OperandWordLimits FxLayoutLimits{31, 8192};

// True when the layout of fxMode has a code for the kind (standard: address-of, direct,
// pointer; FX: direct, indexed). A layout other than 0 and 1 is not encoded at all.
bool LayoutHasKind(int32_t fxMode, int32_t kind);
// True for the two layouts that operand words have (FxMode 0 and 1).
inline bool HasWordLayout(int32_t fxMode) { return fxMode == 0 || fxMode == 1; }

// Word to code in the library's layout. Throws ExceptionLogicError for a kind code the layout
// does not define; with an FxMode other than 0 and 1 the code is left as it was.
void DecodeOperandCode(uint32_t word, const ManagerVar& library, OperandCode& code);
// Code to word in the library's layout. Throws ExceptionLogicError for a kind the layout has
// no code for, or for a field that does not fit its bits; with an FxMode other than 0 and 1
// the word is left as it was.
void EncodeOperandCode(const ManagerVar& library, const OperandCode& code, uint32_t& word);

// The same two layouts for words that are only carried: the kind code is copied unchanged
// into Kind and back (fields are cut to their bits).
void UnpackOperandWord(uint32_t word, int32_t fxMode, OperandCode& code);
void PackOperandWord(const OperandCode& code, int32_t fxMode, uint32_t& word);

} }  // namespace Tovra::VarnSoft
