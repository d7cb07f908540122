// Constants and their thirteen data types: parse, range check, normal form and printing
// with the radix prefixes of a memory-area library (and index-register suffixes with an FX
// library). STRING constants are held as a length byte and code page 936 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tovra {

class ManagerVar;

enum : int32_t {
  DataTypeBool = 0,
  DataTypeByte = 1,
  DataTypeWord = 2,
  DataTypeDword = 3,
  DataTypeSint = 4,
  DataTypeInt = 5,
  DataTypeDint = 6,
  DataTypeUsint = 7,
  DataTypeUint = 8,
  DataTypeUdint = 9,
  DataTypeReal = 10,
  DataTypeString = 11,
  DataTypeAscii = 12,
  DataTypeCount = 13,
};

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

}  // namespace Tovra
