// The reply records of the PLC command set and the small conversions of its data.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "env/WordBytes.h"

namespace Tovra { inline namespace VarnSoft {

// Reply of the information command 0x121: 64 bytes, or 80 with a 32-byte version field.
struct PlcInformationReply {
  struct Module {
    uint8_t Id = 0;
    uint8_t Version = 0;  // high nibble hardware, low nibble software
    int HardwareVersion() const { return Version >> 4; }
    int SoftwareVersion() const { return Version & 0x0F; }
  };
  std::u16string VersionText;  // up to the first NUL inside its field, never beyond it
  bool Running = false;        // operation mode: RUN when set, STOP otherwise
  uint16_t ScanTimeLast = 0;
  uint16_t ScanTimeMin = 0;
  uint16_t ScanTimeMax = 0;
  uint16_t FatalErrorCode = 0;
  uint16_t NonFatalErrorCode = 0;
  std::array<Module, 16> Modules{};

  // Nothing unless the reply is 64 or 80 bytes long.
  static std::optional<PlcInformationReply> Parse(std::span<const uint8_t> reply);
};

// Reply of 0xA34 (16 bytes), kept as ten 32-bit integers in this order.
struct BreakPointState {
  int32_t BreakBlockId = 0;
  int32_t BreakNetwork = 0;
  int32_t BreakStep = 0;
  int32_t StopBlockId = 0;
  int32_t StopNetwork = 0;
  int32_t StopStep = 0;
  int32_t Value1 = 0;  // kept, not interpreted
  int32_t Value2 = 0;
  int32_t Byte1 = 0;
  int32_t Byte2 = 0;

  static constexpr size_t WireSize = 16;
  // The reply must be exactly 16 bytes.
  static std::optional<BreakPointState> Parse(std::span<const uint8_t> reply);
  std::vector<uint8_t> ToBytes() const;
  bool operator==(const BreakPointState&) const = default;
};

// The PLC clock of 0xA40 and 0xA41: second, minute, hour, day of month, day of week
// (0 Sunday), month, year minus 2000.
struct PlcDateTime {
  uint8_t Second = 0;
  uint8_t Minute = 0;
  uint8_t Hour = 0;
  uint8_t Day = 1;
  uint8_t WeekDay = 0;
  uint8_t Month = 1;
  uint8_t Year = 0;

  static constexpr size_t WireSize = 7;
  static std::optional<PlcDateTime> Parse(std::span<const uint8_t> reply);
  static PlcDateTime FromTm(const std::tm& local);
  std::vector<uint8_t> ToBytes() const;
  bool operator==(const PlcDateTime&) const = default;
};

// A program block's one-byte code on the wire: n for the main block and the interrupt
// routines, 0x80 + n for subroutine n (block id 0x10000 + n).
uint8_t BlockCodeFromId(int32_t blockId);
int32_t BlockIdFromCode(uint8_t code);

} }  // namespace Tovra::VarnSoft
