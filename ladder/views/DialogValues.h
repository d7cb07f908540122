// What the small dialogs make of their input, as plain functions: the scan count typed by the
// user and the texts shown for a PLC information reply.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tovra { inline namespace VarnSoft {

struct PlcTypeDescription;

// The scan count: the text without its commas, read as a decimal number from its start
// (leading white space and a sign allowed, anything after the digits ignored), 1 to 255.
struct ScanCountCheck {
  enum Result { Ok, NotANumber, OutOfRange };
  Result result = NotANumber;
  int count = 0;  // the number when Ok
};
ScanCountCheck CheckScanCount(std::u16string_view text);

// The texts of the PLC information dialog for a reply of 64 or 80 bytes; nothing for a reply
// of another length. Error texts and module names come from the PLC type when it lists the
// code or id (empty otherwise, and when no type is given).
struct PlcInfoTexts {
  struct ModuleRow {
    std::u16string number;
    std::u16string name;
    std::u16string comment;
    std::u16string version;
    bool operator==(const ModuleRow&) const = default;
  };
  std::u16string version;
  std::u16string mode;  // "RUN" or "STOP" in every language
  std::u16string lastScan, minScan, maxScan;
  std::u16string fatalCode, nonFatalCode;
  std::u16string fatalText, nonFatalText;
  std::vector<ModuleRow> modules;  // the 16 slots
};
std::optional<PlcInfoTexts> PlcInfoTextsOf(std::span<const uint8_t> reply, const PlcTypeDescription* type);

} }  // namespace Tovra::VarnSoft
