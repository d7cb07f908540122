// Resolution between operands and the memory areas of a library: which region and access
// an operand names, its code and range check, the way back from a code to its text, and the
// first and last operand texts of an access.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "env/ManagerVar.h"
#include "env/Operand.h"

namespace Tovra { inline namespace VarnSoft {

// How the number of an operand counts in an access, by its Width, Step and Offset codes.
enum class AccessShape {
  BitCountsBits,     // Bit, Bit, Bit: the number counts bits from the region's start
  BitInUnit,         // Bit, wider, wider: number "." bit number
  ValueCountsBits,   // wider, Bit, Bit: the number counts bits (a "K"n group in group regions)
  AlignedCountsBits, // wider, wider, Bit: as above, aligned to Step
  ValueInUnits,      // wider, wider, wider: the number counts Offset units
  None,              // never resolves
};
AccessShape GetAccessShape(const Access& access);

// Whether the operand names this region and access (kind allowed, name, kind rule).
bool MatchRegionAccess(const Region& region, const Access& access, const OperandAddress& operand);
// The operand's code in this region and access; false when its parts do not fit.
bool ResolveOperandCode(const Region& region, const Access& access, const OperandAddress& operand, OperandCode& code);
// Whether the code lies inside the region.
bool CheckOperandRange(const Region& region, const Access& access, const OperandCode& code);
// The operand text parts of a code, numbered as the region numbers them.
bool CodeToOperandAddress(const OperandCode& code, const Access& access, const Region& region, OperandAddress& operand);

// Text to word (ParseOperand, resolution, encoding) and back. False when a step does not fit,
// including a kind that the library's word layout cannot hold; OperandCodeToText throws
// ExceptionLogicError for a word whose kind code the layout does not define.
bool OperandTextToCode(std::u16string_view text, const ManagerVar& library, uint32_t& word);
bool OperandCodeToText(const ManagerVar& library, uint32_t word, std::u16string& text);

// The first and the last operand text of an access; two empty texts for an access that
// never resolves.
std::pair<std::u16string, std::u16string> GetAccessRangeText(const Region& region, const Access& access);

} }  // namespace Tovra::VarnSoft
