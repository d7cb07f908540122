/*
 * Locates an operand in the Modbus image. The choice picks an access key, and the library turns
 * the parsed operand into a region, an access and a code. From the region's area, the operand's
 * bit position becomes four word labels and a mask of covered bits. Any failed step returns the
 * empty result.
 */
#include "views/ModbusQuery.h"

#include <algorithm>

#include "env/ExceptionBase.h"
#include "env/ManagerVar.h"
#include "env/Operand.h"
#include "model/DisplayText.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Gives 0 when the library has no region of the area.
int32_t LargestAreaEnd(const ManagerVar& library, int32_t area) {
  int32_t largest = 0;
  for (const Region& region : library.Regions)
    if (region.Area == area) largest = std::max(largest, region.AreaEnd);
  return largest;
}

// Clears the four low bits: the first bit of the word that holds bit p.
int64_t WordStart(int64_t p) { return p & ~int64_t(15); }

// The value is cut to 32 bits before it becomes text.
std::u16string Number(int64_t value) { return IntToText(int32_t(value)); }

}  // namespace

std::u16string_view ModbusAccessKey(int choice) {
  switch (choice) {
    case 0: return u"Tv:";
    case 1: return u"Wv:";
    default: return {};
  }
}

ModbusQueryResult QueryModbus(int choice, std::u16string_view operandText, const ManagerVar& library) {
  ModbusQueryResult result;
  const std::u16string_view key = ModbusAccessKey(choice);
  if (key.empty() || operandText.empty()) return result;
  OperandAddress operand;
  if (!operand.ParseOperand(operandText)) return result;
  OperandCode code;
  const Region* region = nullptr;
  const Access* access = nullptr;
  // A lookup that throws ExceptionError counts as not found, like one that answers false.
  try {
    if (!library.OperandToCodeForKey(key, operand, code, &region, &access) || !region || !access) return result;
  } catch (const ExceptionError&) {
    return result;
  }
  // Only areas numbered from AreaDi through AreaRo pass.
  if (region->Area < AreaDi || region->Area > AreaRo) return result;

  // p is the operand's bit position in the whole image: AreaBegin 2, Offset 3 and Bit 5 give (2 +
  // 3) * 8 + 5 = 45.
  const int64_t p = (int64_t(region->AreaBegin) + code.Offset) * 8 + code.Bit;
  int64_t n = AccessWidthBits(access->Width);
  // A bit group (K4 of a bit area) covers four bits per group.
  if (region->GroupEnable && access->Width != WidthBit && access->Offset == WidthBit) n = 4 * (code.GroupCode + 1);
  const int64_t base = WordStart(p);
  const bool bitAccess = access->Width == WidthBit;
  for (int i = 0; i < 4; ++i) {
    const int64_t r = base + 16 * i;
    std::u16string& label = result.labels[i];
    switch (region->Area) {
      case AreaDi: label = u"1x:" + Number(r); break;
      case AreaDo: label = u"0x:" + Number(r); break;
      case AreaRi:
        // Register areas are numbered by word, so with base 32 the rows read 2, 3, 4 and 5.
        label = u"0x3:" + Number(r / 16);
        // The bit number counts on past all Di bytes, is rounded down to its word, then steps by
        // 16 per row.
        if (bitAccess) label += u" 0x1:" + Number(WordStart(p + 8 * int64_t(LargestAreaEnd(library, AreaDi))) + 16 * i);
        break;
      default:
        label = u"0x4:" + Number(r / 16);
        if (bitAccess) label += u" 0x0:" + Number(WordStart(p + 8 * int64_t(LargestAreaEnd(library, AreaDo))) + 16 * i);
        break;
    }
  }
  // With p = 45, marking starts at column 13 of row 0; bits past 64 are dropped.
  const int64_t first = p % 16;
  for (int64_t x = first; x < first + n && x < 64; ++x) result.bits.set(size_t(x));
  result.found = true;
  return result;
}

} }  // namespace Tovra::VarnSoft
