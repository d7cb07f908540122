// The memory-area library of a PLC type: the regions of PLC memory as a program addresses
// them, the accesses of each region with their marker texts, the radix prefixes of constants
// and the choice of operand-word layout. Read once per PLC type; every project holds a copy.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "env/Operand.h"

namespace Tovra { inline namespace VarnSoft {

// Width codes: one scale for accesses, access keys and operand words.
inline constexpr int32_t WidthBit = 0;
inline constexpr int32_t WidthByte = 1;
inline constexpr int32_t WidthWord = 2;
inline constexpr int32_t WidthDword = 3;
// Bits (1, 8, 16, 32) and bytes (0, 1, 2, 4) of a width code; ExceptionLogicError outside 0..3.
int32_t AccessWidthBits(int32_t width);
int32_t AccessWidthBytes(int32_t width);

// Memory areas of a region.
inline constexpr int32_t AreaDi = 0;
inline constexpr int32_t AreaDo = 1;
inline constexpr int32_t AreaRi = 2;
inline constexpr int32_t AreaRo = 3;
inline constexpr int32_t AreaConst = 4;
inline constexpr int32_t AreaLocal = 5;

struct Marker {
  int32_t Begin = -1;  // numbers [Begin, End) as written; -1 in either means every number
  int32_t End = -1;
  int32_t BitBegin = -1;  // bit numbers [BitBegin, BitEnd); -1 in either means any, or none
  int32_t BitEnd = -1;
  std::u16string Value;

  bool operator==(const Marker&) const = default;
};

struct Access {
  std::u16string Name;  // letters after the region's name in operand texts; may be empty
  int32_t Width = WidthBit;
  int32_t Step = WidthBit;
  int32_t Offset = WidthBit;
  std::vector<Marker> Markers;

  bool operator==(const Access&) const = default;
};

// Bounds of the numbers of a library that size memory and texts: the byte addresses of an area
// (the simulator holds every area up to its highest AreaEnd) and the digits an operand number is
// filled to (a 32-bit number has at most 11 digits in the radixes of operand texts).
inline constexpr int32_t MaxAreaAddress = 1 << 20;
inline constexpr int32_t MaxNumberDigits = 32;

struct Region {
  int32_t Slot = 0;
  std::u16string Name;
  int32_t Area = AreaDi;
  int32_t AreaBegin = 0;  // bytes [AreaBegin, AreaEnd) of the area
  int32_t AreaEnd = 0;
  int32_t Use = 0;  // flags of the addressing kinds (KindAddressOf ... KindIndexed)
  int32_t GroupEnable = 0;
  int32_t OffsetBegin = 0;
  int32_t OffsetBase = 10;
  int32_t OffsetLength = 0;
  int32_t BitOffsetBegin = 0;
  int32_t BitOffsetBase = 10;
  int32_t BitOffsetLength = 0;
  std::u16string Comment;
  std::vector<Access> Accesses;

  bool operator==(const Region&) const = default;
};

class ManagerVar {
 public:
  ManagerVar() = default;

  // Reads the library file at `path`. Throws ExceptionParseXmlError on every failure; the
  // library keeps its previous contents then.
  void Load(std::u16string_view path);

  int32_t FxMode = 0;  // 0 standard operand-word layout, 1 FX layout (and index suffixes on constants)
  int32_t ConstSlot = -1;
  int32_t LocalSlot = -1;
  std::u16string Prefix8;
  std::u16string Prefix10;
  std::u16string Prefix16;
  int32_t PrefixAutoBase = 0;  // radix of a number without a prefix; other than 8, 10, 16: none
  std::vector<Region> Regions;  // file order is the search order of every resolution
  std::u16string Listing;       // memory-map listing shown for the PLC type

  // Resolution (first region and access in file order that fits). False when none does.
  bool OperandToCode(const OperandAddress& operand, OperandCode& code) const;
  bool CodeToOperand(const OperandCode& code, OperandAddress& operand) const;

  // The same, restricted by an access key; a malformed key throws ExceptionFormatError.
  bool OperandToCodeForKey(std::u16string_view key, const OperandAddress& operand, OperandCode& code,
                           const Region** region = nullptr, const Access** access = nullptr) const;
  bool CodeToOperandForKey(std::u16string_view key, const OperandCode& code, OperandAddress& operand) const;
  // The code and marker text of an operand the key accepts; false when it does not resolve.
  bool FindOperandMarker(std::u16string_view key, const OperandAddress& operand, OperandCode& code,
                         std::u16string& marker) const;

  // A constant text in its normal form; false and the text unchanged when it is not valid.
  bool NormalizeConstantText(int32_t dataType, std::u16string& text) const;

  bool operator==(const ManagerVar&) const = default;
};

} }  // namespace Tovra::VarnSoft
