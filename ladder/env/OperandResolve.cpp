/*
 * Maps operands onto a library's regions and their accesses, and back. OperandTextToCode parses
 * the text and lets OperandToCode try each region and access in order until one matches by name
 * and kind, resolves to a code and passes the range check; the code is then encoded into a word.
 * OperandCodeToText decodes a word and finds the first region and access of its slot and width
 * whose range holds it. It prints that with CodeToOperandAddress and FormatOperand. Every step
 * goes by the access's shape: whether the operand number counts bits, bits inside a unit, or whole
 * units.
 */
#include "env/OperandResolve.h"

#include <algorithm>

#include "env/NumberText.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

constexpr int64_t Int32Max = 2147483647;

// Computed in 64 bits, so subtracting a width from the size cannot overflow.
int64_t RegionSize(const Region& region) { return int64_t(region.AreaEnd) - int64_t(region.AreaBegin); }

// The kind must be exactly one of the four flags and set in the region's Use; a combined value
// such as 3 is refused.
bool KindAllowed(int32_t flags, int32_t kind) {
  return (kind == KindAddressOf || kind == KindDirect || kind == KindPointer || kind == KindIndexed) &&
         (flags & kind) != 0;
}

// Region.Name followed by Access.Name, compared without building the joined text.
bool NameMatches(const Region& region, const Access& access, std::u16string_view name) {
  // With the sizes adding up, a matching start and end mean the exact joined text: "D" with "W"
  // matches only "DW".
  return name.size() == region.Name.size() + access.Name.size() && name.starts_with(region.Name) &&
         name.ends_with(access.Name);
}

bool CountsBits(AccessShape shape) {
  return shape == AccessShape::ValueCountsBits || shape == AccessShape::AlignedCountsBits;
}

}  // namespace

// Each of Width, Step and Offset is either WidthBit or wider. Of the eight combinations, three
// give None: a bit width with only one of Step and Offset wider, or a wider Offset with a bit
// Step.
AccessShape GetAccessShape(const Access& access) {
  const bool width = access.Width != WidthBit;
  const bool step = access.Step != WidthBit;
  const bool offset = access.Offset != WidthBit;
  if (!width) {
    if (!step && !offset) return AccessShape::BitCountsBits;
    if (step && offset) return AccessShape::BitInUnit;
    return AccessShape::None;
  }
  if (!offset) return step ? AccessShape::AlignedCountsBits : AccessShape::ValueCountsBits;
  return step ? AccessShape::ValueInUnits : AccessShape::None;
}

bool MatchRegionAccess(const Region& region, const Access& access, const OperandAddress& operand) {
  if (!KindAllowed(region.Use, operand.Kind)) return false;
  if (!NameMatches(region, access, operand.Name)) return false;
  // "&" only names byte accesses, "*" only double-word accesses.
  if (operand.Kind == KindAddressOf) return access.Width == WidthByte;
  if (operand.Kind == KindPointer) return access.Width == WidthDword;
  return true;
}

bool ResolveOperandCode(const Region& region, const Access& access, const OperandAddress& operand, OperandCode& code) {
  const AccessShape shape = GetAccessShape(access);
  if (shape == AccessShape::None) return false;
  int32_t number = 0;
  // The whole text must be digits of the region's base. Numbers below OffsetBegin are refused, and
  // n counts from the region's first number.
  if (!ParseWholeIntInBase(region.OffsetBase, operand.OffsetText, number)) return false;
  if (number < region.OffsetBegin) return false;
  const int64_t n = int64_t(number) - region.OffsetBegin;

  int64_t offset = 0;
  int64_t bit = 0;
  // Example with a 2-byte Offset unit, a 16-bit Step and both begins 0: "10.11" has bitInUnit 11 <
  // 16, so offset is 2*10 + 11/8 = 21 and bit 3.
  if (shape == AccessShape::BitInUnit) {
    int32_t b = 0;
    if (operand.BitText.empty() || !ParseWholeIntInBase(region.BitOffsetBase, operand.BitText, b)) return false;
    if (b < region.BitOffsetBegin) return false;
    const int64_t bitInUnit = int64_t(b) - region.BitOffsetBegin;
    if (bitInUnit >= AccessWidthBits(access.Step)) return false;
    offset = int64_t(AccessWidthBytes(access.Offset)) * n + bitInUnit / 8;
    bit = bitInUnit % 8;
  } else {
    if (!operand.BitText.empty()) return false;
    if (shape == AccessShape::ValueInUnits) {
      offset = int64_t(AccessWidthBytes(access.Offset)) * n;
    } else {
      // In bit-counting shapes, number 13 gives offset 1 and bit 5.
      offset = n / 8;
      bit = n % 8;
    }
  }
  // Offsets are computed in 64 bits; any beyond the int32 range are refused before narrowing.
  if (offset > Int32Max) return false;

  int32_t groupCode = 0;
  // With a 16-bit width, K1..K4 are accepted and K5 (20 bits) is refused; GroupCode keeps the
  // count minus 1. Other shapes, and regions without groups, refuse any "K".
  if (CountsBits(shape) && region.GroupEnable != 0) {
    if (operand.GroupCount == -1 || operand.GroupCount * 4 > AccessWidthBits(access.Width)) return false;
    groupCode = operand.GroupCount - 1;
  } else if (operand.GroupCount != -1) {
    return false;
  }

  int32_t indexRegister = 0;
  // Only KindIndexed carries a register, and it needs one; the code holds 0 when there is none.
  if (operand.Kind == KindIndexed) {
    if (operand.IndexRegister == IndexNone) return false;
    indexRegister = operand.IndexRegister;
  } else if (operand.IndexRegister != IndexNone) {
    return false;
  }

  // The code is written only after every check has passed, so a false return leaves it untouched.
  code.Kind = operand.Kind;
  code.Slot = region.Slot;
  code.Width = access.Width;
  code.Offset = int32_t(offset);
  code.Bit = int32_t(bit);
  code.GroupCode = groupCode;
  code.IndexRegister = indexRegister;
  return true;
}

// Example for ValueCountsBits with size 16 and a 2-byte width: last is 14. Offset 14 bit 0 passes,
// offset 14 bit 3 would run past the end and fails, and offset 13 bit 7 passes.
bool CheckOperandRange(const Region& region, const Access& access, const OperandCode& code) {
  const int64_t size = RegionSize(region);
  const int64_t offset = code.Offset;
  if (offset < 0 || code.Bit < 0) return false;
  switch (GetAccessShape(access)) {
    case AccessShape::BitCountsBits:
    case AccessShape::BitInUnit: return offset <= size - 1 && code.Bit <= 7;
    case AccessShape::ValueCountsBits: {
      const int64_t last = size - AccessWidthBytes(access.Width);
      if (offset > last) return false;
      return code.Bit == 0 || (offset < last && code.Bit <= 7);
    }
    case AccessShape::AlignedCountsBits:
    case AccessShape::ValueInUnits: {
      const int64_t step = AccessWidthBytes(access.Step);
      const int64_t widest = AccessWidthBytes(std::max(access.Step, access.Width));
      // Offsets must be multiples of the Step and leave room for the wider of Step and Width.
      // std::max compares width codes, which grow with the size.
      return offset <= size - widest && offset % step == 0 && code.Bit == 0;
    }
    case AccessShape::None: break;
  }
  return false;
}

// Inverts ResolveOperandCode. Offset 21 with a 2-byte Step and Offset unit gives inStep 1, number
// 10 and bit number 11, which is "10.11" again. For shape None it returns false before touching
// operand.
bool CodeToOperandAddress(const OperandCode& code, const Access& access, const Region& region, OperandAddress& operand) {
  const AccessShape shape = GetAccessShape(access);
  int64_t number = 0;
  int64_t bitNumber = -1;
  int32_t groupCount = -1;
  switch (shape) {
    case AccessShape::BitCountsBits: number = region.OffsetBegin + int64_t(code.Offset) * 8 + code.Bit; break;
    case AccessShape::BitInUnit: {
      const int64_t step = AccessWidthBytes(access.Step);
      const int64_t inStep = code.Offset % step;
      number = (code.Offset - inStep) / AccessWidthBytes(access.Offset) + region.OffsetBegin;
      bitNumber = region.BitOffsetBegin + inStep * 8 + code.Bit;
      break;
    }
    case AccessShape::ValueCountsBits:
    case AccessShape::AlignedCountsBits:
      number = region.OffsetBegin + int64_t(code.Offset) * 8 + code.Bit;
      if (region.GroupEnable != 0) groupCount = code.GroupCode + 1;
      break;
    case AccessShape::ValueInUnits: number = code.Offset / AccessWidthBytes(access.Offset) + region.OffsetBegin; break;
    case AccessShape::None: return false;
  }
  operand.Kind = code.Kind;
  operand.Name.assign(region.Name);
  operand.Name.append(access.Name);
  operand.IndexRegister = code.Kind == KindIndexed ? code.IndexRegister : IndexNone;
  // The number is printed in the region's base, filled with '0' to OffsetLength characters.
  FormatIntInBaseTo(int32_t(number), region.OffsetBase, region.OffsetLength, u'0', operand.OffsetText);
  if (bitNumber >= 0) {
    FormatIntInBaseTo(int32_t(bitNumber), region.BitOffsetBase, region.BitOffsetLength, u'0', operand.BitText);
  } else {
    operand.BitText.clear();
  }
  operand.GroupCount = groupCount;
  return true;
}

// The first region and access in order win; later ones that would also take the text are never
// tried.
bool ManagerVar::OperandToCode(const OperandAddress& operand, OperandCode& code) const {
  for (const Region& region : Regions) {
    for (const Access& access : region.Accesses) {
      OperandCode candidate;
      if (MatchRegionAccess(region, access, operand) && ResolveOperandCode(region, access, operand, candidate) &&
          CheckOperandRange(region, access, candidate)) {
        code = candidate;
        return true;
      }
    }
  }
  return false;
}

// Applies MatchRegionAccess's kind rules, but selects by slot and width instead of by name.
bool ManagerVar::CodeToOperand(const OperandCode& code, OperandAddress& operand) const {
  for (const Region& region : Regions) {
    if (!KindAllowed(region.Use, code.Kind) || region.Slot != code.Slot) continue;
    for (const Access& access : region.Accesses) {
      if (access.Width != code.Width) continue;
      if (code.Kind == KindAddressOf && access.Width != WidthByte) continue;
      if (code.Kind == KindPointer && access.Width != WidthDword) continue;
      if (CheckOperandRange(region, access, code) && CodeToOperandAddress(code, access, region, operand)) return true;
    }
  }
  return false;
}

bool OperandTextToCode(std::u16string_view text, const ManagerVar& library, uint32_t& word) {
  OperandAddress operand;
  OperandCode code;
  if (!operand.ParseOperand(text) || !library.OperandToCode(operand, code)) return false;
  // Checked before encoding, so a kind the layout has no code for (such as a pointer in FX)
  // returns false instead of throwing.
  if (!LayoutHasKind(library.FxMode, code.Kind)) return false;
  EncodeOperandCode(library, code, word);
  return true;
}

bool OperandCodeToText(const ManagerVar& library, uint32_t word, std::u16string& text) {
  // For such a mode, DecodeOperandCode would leave code at its defaults.
  if (!HasWordLayout(library.FxMode)) return false;  // the word cannot be read at all
  OperandCode code;
  DecodeOperandCode(word, library, code);
  OperandAddress operand;
  return library.CodeToOperand(code, operand) && FormatOperand(operand, text);
}

std::pair<std::u16string, std::u16string> GetAccessRangeText(const Region& region, const Access& access) {
  const AccessShape shape = GetAccessShape(access);
  if (shape == AccessShape::None) return {};
  OperandCode first;
  first.Kind = KindDirect;
  first.Slot = region.Slot;
  first.Width = access.Width;
  // The first text gets the largest group: a 16-bit width gives GroupCode 3, printed as "K4".
  if (CountsBits(shape) && region.GroupEnable != 0) first.GroupCode = AccessWidthBits(access.Width) / 4 - 1;
  OperandCode last = first;
  const int64_t size = RegionSize(region);
  // The last codes are the upper bounds that CheckOperandRange admits for each shape.
  switch (shape) {
    case AccessShape::BitCountsBits:
    case AccessShape::BitInUnit:
      last.Offset = int32_t(size - 1);
      last.Bit = 7;
      break;
    case AccessShape::ValueCountsBits: last.Offset = int32_t(size - AccessWidthBytes(access.Width)); break;
    default: last.Offset = int32_t(size - AccessWidthBytes(std::max(access.Step, access.Width))); break;
  }
  std::pair<std::u16string, std::u16string> texts;
  OperandAddress operand;
  // The same operand is reused; CodeToOperandAddress sets each of its fields.
  if (CodeToOperandAddress(first, access, region, operand)) FormatOperand(operand, texts.first);
  if (CodeToOperandAddress(last, access, region, operand)) FormatOperand(operand, texts.second);
  return texts;
}

} }  // namespace Tovra::VarnSoft
