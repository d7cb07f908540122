// Constants and their thirteen data types: parse, range check, normal form and printing
// with the radix prefixes of a memory-area library (and index-register suffixes with an FX
// library). STRING constants are held as a length byte and code page 936 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tovra { inline namespace VarnSoft {

class ManagerVar;

inline constexpr int32_t DataTypeBool = 0;
inline constexpr int32_t DataTypeByte = 1;
inline constexpr int32_t DataTypeWord = 2;
inline constexpr int32_t DataTypeDword = 3;
inline constexpr int32_t DataTypeSint = 4;
inline constexpr int32_t DataTypeInt = 5;
inline constexpr int32_t DataTypeDint = 6;
inline constexpr int32_t DataTypeUsint = 7;
inline constexpr int32_t DataTypeUint = 8;
inline constexpr int32_t DataTypeUdint = 9;
inline constexpr int32_t DataTypeReal = 10;
inline constexpr int32_t DataTypeString = 11;
inline constexpr int32_t DataTypeAscii = 12;
inline constexpr int32_t DataTypeCount = 13;

// "BOOL" ... "ASCII"; ExceptionLogicError for an index outside 0..12.
const char16_t* GetDataTypeName(int32_t dataType);
// Bounds of the accepted range (both the signed and the unsigned reading of the width);
// ExceptionLogicError for an index outside 0..12.
int64_t GetDataTypeMinimum(int32_t dataType);
int64_t GetDataTypeMaximum(int32_t dataType);

// The longest STRING constant: its length must fit the one length byte.
inline constexpr size_t MaxStringConstantBytes = 255;

struct ConstantValue {
  int32_t Value = 0;          // low 32 bits of the number, float bits (REAL), character (ASCII), -1 (STRING)
  int32_t IndexRegister = -1;  // -1 none, 0..7 Z0..Z7, 8..15 V0..V7 (FX libraries only)
  std::vector<uint8_t> Bytes;  // STRING only: length byte, then the code page 936 bytes

  // True when the text is a valid constant of the type; the value is replaced only then.
  bool Parse(const ManagerVar& library, int32_t dataType, std::u16string_view text);
  // Prints a value; false when it cannot be printed (text untouched then).
  static bool Format(int32_t dataType, const ManagerVar& library, const ConstantValue& value, std::u16string& text);

  bool operator==(const ConstantValue&) const = default;
};

// The number part of ConstantValue::Parse and Format, and of the normal form. They serve
// BOOL to ASCII (Parse, Format) or BOOL to REAL (Normalize) and throw ExceptionLogicError
// for any other index.
bool ParseNumberByType(const ManagerVar& library, int32_t& value, int32_t dataType, std::u16string_view text);
void FormatNumberByType(int32_t dataType, const ManagerVar& library, int32_t value, std::u16string& text);
bool NormalizeNumberText(const ManagerVar& library, std::u16string& text, int32_t dataType);

// "min ~ max" of a type with the library's prefixes, "REAL", "STRING"; ExceptionFormatError
// for ASCII and any index outside 0..11.
std::u16string GetValueRangeText(const ManagerVar& library, int32_t dataType);

} }  // namespace Tovra::VarnSoft
