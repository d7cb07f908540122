/*
 * Turns dialog input and PLC reply bytes into values and texts without any widget. CheckScanCount
 * reads the count much like a C integer parse of the text with its commas removed, capping the
 * magnitude so a long digit run cannot overflow. PlcInfoTextsOf parses the reply first and builds
 * each text from the parsed fields, looking up error texts and module names in the PLC type's
 * lists when a type is given.
 */
#include "views/DialogValues.h"

#include <algorithm>
#include <string>

#include "env/Helpers.h"
#include "env/PlcReplies.h"
#include "env/PlcType.h"
#include "model/DisplayText.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// The C white-space set: space and the characters U+0009 to U+000D.
bool IsCSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The first entry with the code wins; an unlisted code gives an empty text.
std::u16string TextOfCode(const std::vector<IdText>& list, uint16_t code) {
  for (const IdText& entry : list)
    if (entry.id == code) return entry.text;
  return {};
}

// Widens each byte unchanged, so it suits only ASCII texts such as the version line built below.
std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

ScanCountCheck CheckScanCount(std::u16string_view text) {
  std::u16string digits;
  // Commas are dropped anywhere in the text, so "1,00" reads as 100 and "2,5,5" as 255.
  for (char16_t c : text)
    if (c != u',') digits += c;
  size_t pos = 0;
  while (pos < digits.size() && IsCSpace(digits[pos])) ++pos;
  bool negative = false;
  if (pos < digits.size() && (digits[pos] == u'+' || digits[pos] == u'-')) negative = digits[pos++] == u'-';
  // Only the size matters beyond 255, so a long number stops growing there.
  long value = 0;
  const size_t first = pos;
  // Clamping at 1000 keeps any value past 255 out of range without overflow: "99999" goes 9, 99,
  // 999, 1000, 1000 and ends OutOfRange.
  for (; pos < digits.size() && digits[pos] >= u'0' && digits[pos] <= u'9'; ++pos)
    value = std::min(value * 10 + (digits[pos] - u'0'), 1000L);
  // No digit right after the optional sign, as in "", " +" or "x5", is NotANumber; "12abc" stops
  // at the letter and gives 12.
  if (pos == first) return {ScanCountCheck::NotANumber, 0};
  if (negative) value = -value;
  // "0" and "-5" have digits, so they are OutOfRange rather than NotANumber.
  if (value < 1 || value > 255) return {ScanCountCheck::OutOfRange, 0};
  return {ScanCountCheck::Ok, int(value)};
}

std::optional<PlcInfoTexts> PlcInfoTextsOf(std::span<const uint8_t> reply, const PlcTypeDescription* type) {
  const std::optional<PlcInformationReply> info = PlcInformationReply::Parse(reply);
  // A reply Parse refuses yields no texts at all, never partly filled ones.
  if (!info) return std::nullopt;
  PlcInfoTexts texts;
  // The version text runs to its first zero byte, at the latest to the operation-mode byte.
  const size_t modeAt = reply.size() == 80 ? 37 : 21;
  const auto field = reply.first(modeAt);
  NarrowToWide(std::string(field.begin(), std::find(field.begin(), field.end(), uint8_t(0))), texts.version);
  texts.mode = info->Running ? u"RUN" : u"STOP";
  texts.lastScan = IntToText(info->ScanTimeLast);
  texts.minScan = IntToText(info->ScanTimeMin);
  texts.maxScan = IntToText(info->ScanTimeMax);
  texts.fatalCode = IntToText(info->FatalErrorCode);
  texts.nonFatalCode = IntToText(info->NonFatalErrorCode);
  if (type) {
    texts.fatalText = TextOfCode(type->FatalErrors, info->FatalErrorCode);
    texts.nonFatalText = TextOfCode(type->NonFatalErrors, info->NonFatalErrorCode);
  }
  // One row per parsed slot, numbered from 1; without a type, or for an id the type does not list,
  // only the number is filled.
  for (size_t h = 0; h < info->Modules.size(); ++h) {
    const PlcInformationReply::Module& slot = info->Modules[h];
    PlcInfoTexts::ModuleRow row;
    row.number = IntToText(int32_t(h + 1));
    if (type) {
      const auto found = std::find_if(type->Module.Types.begin(), type->Module.Types.end(),
                                      [&](const ModuleType& m) { return m.Id == slot.Id; });
      if (found != type->Module.Types.end()) {
        row.name = found->Name;
        row.comment = found->Comment;
        // Hardware version 2 and software version 10 give "H:2, S:10".
        row.version = Ascii("H:" + std::to_string(slot.HardwareVersion()) + ", S:" +
                            std::to_string(slot.SoftwareVersion()));
      }
    }
    texts.modules.push_back(std::move(row));
  }
  return texts;
}

} }  // namespace Tovra::VarnSoft
