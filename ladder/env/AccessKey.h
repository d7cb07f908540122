// Access keys: short texts that say what an operand slot accepts (width, addressing kinds,
// constants, and optionally the only or the excluded regions), and the resolution they
// restrict. Grammar: "W" + flags ":" [ ("+"|"-") ":" { entry ":" } ], for example "Tv:",
// "Bvz:", "Dp:" or "Tv:-:Lv:".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "env/ManagerVar.h"
#include "env/Operand.h"

namespace Tovra { inline namespace VarnSoft {

inline constexpr int32_t KeyConstant = 16;  // the "c" flag beside the addressing kinds

struct AccessKeyEntry {
  int32_t Flags = 0;
  int32_t Width = WidthBit;
  std::u16string RegionName;

  bool operator==(const AccessKeyEntry&) const = default;
};

struct AccessKey {
  int32_t Flags = 0;
  int32_t Width = WidthBit;
  char16_t ListMode = 0;  // 0 none, '+' only the entries, '-' all but the entries
  std::vector<AccessKeyEntry> Entries;

  // Parses a key text; ExceptionFormatError on a malformed one.
  void Parse(std::u16string_view text);
  // The same without throwing: false (key unspecified) on a malformed text.
  bool TryParse(std::u16string_view text);
  // Only the flags, or only the width letter, of the first segment; ExceptionFormatError.
  static int32_t ParseFlags(std::u16string_view text);
  static int32_t ParseWidth(std::u16string_view text);

  bool operator==(const AccessKey&) const = default;
};

// The key rule: the operand names this region and access with one of the flags' kinds, and
// the access's width suits the slot's width.
bool MatchRegionAccess(const Region& region, const Access& access, const OperandAddress& operand, int32_t flags,
                       int32_t width);
// The same for a code: slot and width in place of the name.
bool MatchRegionAccess(const Region& region, const Access& access, const OperandCode& code, int32_t flags,
                       int32_t width);

// The text of the last marker of the access that covers the operand's number and bit number
// (empty when none does).
std::u16string FindMarkerText(const OperandAddress& operand, const Region& region, const Access& access);

// Text to word and back, restricted by the key; false when the key refuses the operand or a
// step does not fit. The operand is read (or the word decoded) first: a text that is no operand
// gives false whatever the key; past that, a malformed key throws ExceptionFormatError.
bool OperandTextToCodeForKey(std::u16string_view text, const ManagerVar& library, std::u16string_view key,
                             uint32_t& word);
bool OperandCodeToTextForKey(const ManagerVar& library, std::u16string_view key, uint32_t word, std::u16string& text);

// One region and access that a key allows, with the kinds it allows there.
struct AccessForm {
  int32_t Kinds = 0;
  const Region* RegionRef = nullptr;
  const Access* AccessRef = nullptr;
};

// Every form the key allows, in region and access order; false when the key does not parse.
bool CollectAccessKeyForms(std::u16string_view key, const ManagerVar& library, std::vector<AccessForm>& forms);
// The forms grouped for display: direct (with indexed), then address-of, then pointer.
bool ListAccessKeyForms(const ManagerVar& library, std::u16string_view key, std::vector<AccessForm>& forms);
// The range texts of the forms, and the value range of the data type when the key allows a
// constant; false when the key does not parse. ExceptionFormatError for an ASCII constant.
bool ListAccessKeyRangeTexts(int32_t dataType, std::u16string_view key, const ManagerVar& library,
                             std::vector<std::u16string>& texts);
bool GetAccessKeyRangeText(int32_t dataType, std::u16string_view key, const ManagerVar& library,
                           std::u16string_view separator, std::u16string& text);

} }  // namespace Tovra::VarnSoft
