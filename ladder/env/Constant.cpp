/*
 * Reads, prints and normalises constants by data type, using the library's radix prefixes and, for
 * FX libraries, an index-register suffix. DataTypes gives each type its name, accepted integer
 * range and hex digit count, indexed by the data type number. ConstantValue::Parse and
 * NormalizeConstantText upper-case the text, split off the register suffix, then read the number
 * by type. Format prints the number and appends the suffix again. A string constant takes its own
 * path and is stored as a length byte followed by its bytes.
 */
#include "env/Constant.h"

#include <bit>

#include "env/Exceptions.h"
#include "env/Helpers.h"
#include "env/ManagerVar.h"
#include "env/NumberText.h"
#include "platform/text/Text.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

struct DataTypeInfo {
  const char16_t* Name;
  int64_t Minimum;
  int64_t Maximum;
  int HexDigits;
};

// Fills the range fields of REAL, STRING and ASCII; parsing reads the range only for integer
// types.
constexpr int64_t NoRange = 4294967295LL;

// Rows follow the data type numbers. The integer rows accept both the signed and the unsigned
// spelling of their width: INT takes -32768 through 65535, so both -1 and 65535 fit its 16 bits.
constexpr DataTypeInfo DataTypes[DataTypeCount] = {
    {u"BOOL", 0, 1, 1},
    {u"BYTE", 0, 255, 2},
    {u"WORD", 0, 65535, 4},
    {u"DWORD", 0, 4294967295LL, 8},
    {u"SINT", -128, 255, 2},
    {u"INT", -32768, 65535, 4},
    {u"DINT", -2147483648LL, 4294967295LL, 8},
    {u"USINT", -128, 255, 2},
    {u"UINT", -32768, 65535, 4},
    {u"UDINT", -2147483648LL, 4294967295LL, 8},
    {u"REAL", NoRange, NoRange, 8},
    {u"STRING", NoRange, NoRange, 2},
    {u"ASCII", NoRange, NoRange, 2},
};

const DataTypeInfo& Info(int32_t dataType) {
  // An index outside the table is a caller error, reported as ExceptionLogicError rather than as a
  // parse failure.
  if (dataType < 0 || dataType >= DataTypeCount) throw ExceptionLogicError();
  return DataTypes[dataType];
}

bool IsIntegerType(int32_t dataType) { return dataType >= DataTypeBool && dataType <= DataTypeUdint; }
bool IsHexType(int32_t dataType) { return dataType >= DataTypeByte && dataType <= DataTypeDword; }

bool ValidRadix(int32_t radix) { return radix == 8 || radix == 10 || radix == 16; }

// Strips the radix prefix; without one the library's implied radix applies, if it has one.
bool DetectRadix(const ManagerVar& library, std::u16string_view& text, int& radix, std::u16string_view& prefix) {
  // Prefixes are tried in the order 8, 10, 16; an empty prefix is skipped, and the first match is
  // stripped from the text.
  const std::pair<const std::u16string*, int> prefixes[] = {
      {&library.Prefix8, 8}, {&library.Prefix10, 10}, {&library.Prefix16, 16}};
  for (const auto& [p, r] : prefixes) {
    if (!p->empty() && text.starts_with(*p)) {
      prefix = *p;
      text.remove_prefix(p->size());
      radix = r;
      return true;
    }
  }
  prefix = {};
  // With no prefix, the implied radix applies only if it is 8, 10 or 16; otherwise the text is
  // refused.
  radix = library.PrefixAutoBase;
  return ValidRadix(radix);
}

// Reads an integer constant of the type: prefix, digits, accepted range.
bool ParseIntegerOfType(const ManagerVar& library, int32_t dataType, std::u16string_view text, int64_t& number,
                        int& radix, std::u16string_view& prefix) {
  if (!DetectRadix(library, text, radix, prefix)) return false;
  if (!ParseInt64InBase(radix, text, number)) return false;
  const DataTypeInfo& info = Info(dataType);
  // For example, a WORD text reading 70000 lies outside 0 to 65535 and is refused.
  return number >= info.Minimum && number <= info.Maximum;
}

// Splits the index-register suffix of an upper-cased constant text (FX libraries only).
// An ASCII constant is searched only after its quoted character, so that 'Z' and 'V' stay
// characters.
bool SplitIndexRegister(const ManagerVar& library, int32_t dataType, std::u16string_view text,
                        std::u16string_view& number, int32_t& indexRegister) {
  number = text;
  indexRegister = -1;
  // Non-FX libraries have no suffix, so the whole text is the number.
  if (library.FxMode == 0) return true;
  const size_t from = (dataType == DataTypeAscii && text.size() >= 3 && text[0] == u'\'') ? 3 : 0;
  // Z is searched before V, and a V register is numbered 8 higher. "10Z3" gives number "10" and
  // register 3, "10V2" gives register 10, and a bare "10Z" gives register 0.
  for (const auto& [letter, add] : {std::pair{u'Z', 0}, std::pair{u'V', 8}}) {
    const size_t at = text.find(letter, from);
    if (at == std::u16string_view::npos) continue;
    const std::u16string_view registerText = text.substr(at + 1);
    int32_t reg = 0;
    if (!registerText.empty() && !ParseWideInt(registerText, reg)) return false;
    // A register outside 0 to 7 refuses the whole constant.
    if (reg < 0 || reg > 7) return false;
    number = text.substr(0, at);
    indexRegister = reg + add;
    return true;
  }
  return true;
}

// The suffix of a printed constant; false for a register the library cannot carry.
bool AppendConstantSuffix(const ManagerVar& library, int32_t indexRegister, std::u16string& text) {
  // -1 means no register, so no suffix is added.
  if (indexRegister == -1) return true;
  if (library.FxMode == 0) return false;
  return AppendIndexRegisterSuffix(indexRegister, text);
}

std::u16string Decimal(int64_t value) { return FormatInt64(value, 10, 0, u'0', true); }

}  // namespace

const char16_t* GetDataTypeName(int32_t dataType) { return Info(dataType).Name; }
int64_t GetDataTypeMinimum(int32_t dataType) { return Info(dataType).Minimum; }
int64_t GetDataTypeMaximum(int32_t dataType) { return Info(dataType).Maximum; }

bool ParseNumberByType(const ManagerVar& library, int32_t& value, int32_t dataType, std::u16string_view text) {
  // A number is read as far as it goes: unread bytes after its digits would read as nothing.
  if (HoldsUnreadBytes(text)) return false;
  if (dataType == DataTypeAscii) {
    // Exactly a quote, one character and a quote.
    if (text.size() != 3 || text[0] != u'\'' || text[2] != u'\'') return false;
    // The constant is one byte, which is also what prints: a character beyond it would come
    // back as another one.
    if (text[1] > 0xFF) return false;
    value = int32_t(text[1]);
    return true;
  }
  if (dataType == DataTypeReal) {
    float f = 0;
    if (!ParseFloat(text, f)) return false;
    // The float's bit pattern is stored as the value.
    value = std::bit_cast<int32_t>(f);
    return true;
  }
  if (!IsIntegerType(dataType)) throw ExceptionLogicError();
  int64_t number = 0;
  int radix = 0;
  std::u16string_view prefix;
  if (!ParseIntegerOfType(library, dataType, text, number, radix, prefix)) return false;
  // The value keeps the low 32 bits, so DWORD 4294967295 is stored as -1.
  value = int32_t(uint32_t(uint64_t(number)));
  return true;
}

void FormatNumberByType(int32_t dataType, const ManagerVar& library, int32_t value, std::u16string& text) {
  const uint32_t bits = uint32_t(value);
  int64_t decimal = 0;
  switch (dataType) {
    case DataTypeBool:
    // Each type prints from its own bits: SINT reads the low byte as signed, so 0xFF prints -1,
    // while USINT prints 255.
    case DataTypeUsint: decimal = bits & 0xFFu; break;
    case DataTypeSint: decimal = int8_t(bits & 0xFFu); break;
    case DataTypeInt: decimal = int16_t(bits & 0xFFFFu); break;
    case DataTypeUint: decimal = bits & 0xFFFFu; break;
    case DataTypeDint: decimal = int32_t(bits); break;
    case DataTypeUdint: decimal = bits; break;
    case DataTypeByte:
    case DataTypeWord:
    case DataTypeDword: {
      const int digits = Info(dataType).HexDigits;
      // The 8-digit case is written out because shifting a 32-bit one by 32 is undefined; a BYTE
      // value 0x1234 prints the hex prefix and "34".
      const uint32_t mask = digits == 8 ? 0xFFFFFFFFu : ((1u << (digits * 4)) - 1u);
      text = library.Prefix16 + FormatInt64(bits & mask, 16, digits, u'0', true);
      return;
    }
    case DataTypeReal: text = FormatFloatPrecision(std::bit_cast<float>(bits), 7); return;
    case DataTypeAscii:
      text.assign(u"'");
      text.push_back(char16_t(bits & 0xFFu));
      text.push_back(u'\'');
      return;
    default: throw ExceptionLogicError();
  }
  // The decimal prefix is written only when the implied radix is not already 10.
  text = library.PrefixAutoBase != 10 ? library.Prefix10 + Decimal(decimal) : Decimal(decimal);
}

bool ConstantValue::Parse(const ManagerVar& library, int32_t dataType, std::u16string_view text) {
  // Built in a local and moved into *this only on success, so a failed parse leaves the object
  // unchanged.
  ConstantValue result;
  if (dataType == DataTypeString) {
    if (text.size() < 2 || text.front() != u'"' || text.back() != u'"') return false;
    std::string narrow;
    if (!WideToNarrow(text, narrow)) return false;
    // The length byte holds the length; a longer text would be stored with a wrong one.
    const size_t length = narrow.size() - 2;
    if (length > MaxStringConstantBytes) return false;
    // A string has no single number, so Value is -1 and the bytes carry the content.
    result.Value = -1;
    result.IndexRegister = -1;
    result.Bytes.reserve(length + 1);
    result.Bytes.push_back(uint8_t(length));
    result.Bytes.insert(result.Bytes.end(), narrow.begin() + 1, narrow.end() - 1);
    *this = std::move(result);
    return true;
  }
  Info(dataType);  // an index outside the table is the caller's fault, not a bad text
  // Upper-casing first lets a lower-case register letter split like an upper-case one.
  const std::u16string upper = plat::ToUpperAscii(text);
  std::u16string_view number;
  if (!SplitIndexRegister(library, dataType, upper, number, result.IndexRegister)) return false;
  if (!ParseNumberByType(library, result.Value, dataType, number)) return false;
  *this = std::move(result);
  return true;
}

bool ConstantValue::Format(int32_t dataType, const ManagerVar& library, const ConstantValue& value,
                           std::u16string& text) {
  if (dataType == DataTypeString) {
    if (value.Bytes.empty()) return false;
    std::u16string wide;
    // The first byte is skipped and the rest of the vector is printed, whatever the length byte
    // says.
    const std::string_view bytes(reinterpret_cast<const char*>(value.Bytes.data()) + 1, value.Bytes.size() - 1);
    if (!NarrowToWide(bytes, wide)) return false;
    text = u"\"" + wide + u"\"";
    return true;
  }
  std::u16string result;
  FormatNumberByType(dataType, library, value.Value, result);
  // The text is assigned only after the suffix fits, so a false return leaves it unchanged.
  if (!AppendConstantSuffix(library, value.IndexRegister, result)) return false;
  text = std::move(result);
  return true;
}

bool NormalizeNumberText(const ManagerVar& library, std::u16string& text, int32_t dataType) {
  if (dataType == DataTypeReal) {
    float f = 0;
    if (!ParseFloat(text, f)) return false;
    text = FormatFloat(f);
    return true;
  }
  if (!IsIntegerType(dataType)) throw ExceptionLogicError();
  int64_t number = 0;
  int radix = 0;
  std::u16string_view prefix;
  if (!ParseIntegerOfType(library, dataType, text, number, radix, prefix)) return false;
  const int hexDigits = Info(dataType).HexDigits;
  // Octal pads to twice the hex digit count and hex to the hex digit count, while decimal is not
  // padded. A WORD written in hex with value 0x1F becomes its typed prefix and "001F"; the prefix
  // is empty when the implied radix applied.
  const int width = radix == 8 ? 2 * hexDigits : radix == 16 ? hexDigits : 0;
  text = std::u16string(prefix) + FormatInt64(number, radix, width, u'0', true);
  return true;
}

bool ManagerVar::NormalizeConstantText(int32_t dataType, std::u16string& text) const {
  // String constants are left as typed.
  if (dataType == DataTypeString) return true;
  Info(dataType);
  if (HoldsUnreadBytes(text)) return false;
  const std::u16string upper = plat::ToUpperAscii(text);
  std::u16string_view numberView;
  int32_t indexRegister = -1;
  if (!SplitIndexRegister(*this, dataType, upper, numberView, indexRegister)) return false;
  std::u16string number(numberView);
  if (dataType == DataTypeAscii) {
    // The normal form of a character constant is the one it prints as.
    int32_t code = 0;
    if (!ParseNumberByType(*this, code, dataType, number)) return false;
    // Printing the parsed character back gives its normal quoted form.
    FormatNumberByType(dataType, *this, code, number);
  } else if (!NormalizeNumberText(*this, number, dataType)) {
    return false;
  }
  // The register suffix is put back in its printed form.
  if (!AppendConstantSuffix(*this, indexRegister, number)) return false;
  text = std::move(number);
  return true;
}

std::u16string GetValueRangeText(const ManagerVar& library, int32_t dataType) {
  // ASCII and every type after it in the table are refused.
  if (dataType < 0 || dataType >= DataTypeAscii) throw ExceptionFormatError();
  if (dataType == DataTypeReal) return u"REAL";
  if (dataType == DataTypeString) return u"STRING";
  std::u16string low;
  std::u16string high;
  const std::u16string* prefix = nullptr;
  if (IsHexType(dataType)) {
    const int digits = Info(dataType).HexDigits;
    low.assign(size_t(digits), u'0');
    high.assign(size_t(digits), u'F');
    // For example, WORD with an implied radix other than 16 gives the hex prefix before both
    // "0000" and "FFFF".
    prefix = library.PrefixAutoBase != 16 ? &library.Prefix16 : nullptr;
  } else {
    // Rows for SINT, INT and DINT, counted from DataTypeSint. These types show their signed range
    // even though parsing also takes the unsigned one: INT shows "-32768 ~ 32767".
    static constexpr int64_t Signed[][2] = {{-128, 127}, {-32768, 32767}, {-2147483648LL, 2147483647LL}};
    if (dataType == DataTypeBool) {
      low = u"0";
      high = u"1";
    } else if (dataType <= DataTypeDint) {
      low = Decimal(Signed[dataType - DataTypeSint][0]);
      high = Decimal(Signed[dataType - DataTypeSint][1]);
    } else {
      low = u"0";
      // Unsigned types show zero up to their table maximum, for example UINT "0 ~ 65535".
      high = Decimal(Info(dataType).Maximum);
    }
    prefix = library.PrefixAutoBase != 10 ? &library.Prefix10 : nullptr;
  }
  if (prefix) return *prefix + low + u" ~ " + *prefix + high;
  return low + u" ~ " + high;
}

} }  // namespace Tovra::VarnSoft
