/*
 * Decodes and encodes the fixed-size replies of the PLC commands. Each Parse accepts only its
 * exact byte count and reads fields at fixed offsets, and ToBytes writes the same layout back. The
 * block-code helpers convert between the program's block ids and the one-byte codes used in
 * breakpoint state.
 */
#include "env/PlcReplies.h"

#include <algorithm>
#include <string_view>

#include "env/Helpers.h"
#include "env/PlcFrame.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Scan times and error codes in the information reply are little-endian, while breakpoint fields
// use the big-endian protocol helper.
uint16_t ReadLe16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
int32_t ReadBe16AsInt(const uint8_t* p) { return int32_t(ReadBe16(p)); }

}  // namespace

std::optional<PlcInformationReply> PlcInformationReply::Parse(std::span<const uint8_t> reply) {
  if (reply.size() != 64 && reply.size() != 80) return std::nullopt;
  // The 80-byte form has a version field 16 bytes longer, which shifts every later field by 16.
  const size_t b = reply.size() == 80 ? 16 : 0;
  PlcInformationReply info;
  // The version text ends at its NUL or, when the PLC sent none, at the end of its field.
  const auto field = reply.first(16 + b);
  const auto end = std::find(field.begin(), field.end(), uint8_t(0));
  NarrowToWide(std::string(field.begin(), end), info.VersionText);
  // In the 64-byte form, the run flag is at 21, the five 16-bit values fill 22 to 31, and the
  // modules start at 32.
  const uint8_t* p = reply.data() + 21 + b;
  info.Running = p[0] != 0;
  info.ScanTimeLast = ReadLe16(p + 1);
  info.ScanTimeMin = ReadLe16(p + 3);
  info.ScanTimeMax = ReadLe16(p + 5);
  info.FatalErrorCode = ReadLe16(p + 7);
  info.NonFatalErrorCode = ReadLe16(p + 9);
  const uint8_t* modules = reply.data() + 32 + b;
  // Sixteen modules of two bytes end exactly at 64 + b, the reply's length.
  for (size_t i = 0; i < info.Modules.size(); ++i) info.Modules[i] = {modules[2 * i], modules[2 * i + 1]};
  return info;
}

std::optional<BreakPointState> BreakPointState::Parse(std::span<const uint8_t> reply) {
  if (reply.size() != WireSize) return std::nullopt;
  const uint8_t* p = reply.data();
  BreakPointState state;
  // Block fields are one-byte codes, and the conversion restores subroutine ids to the 0x10000
  // range.
  state.BreakBlockId = BlockIdFromCode(p[0]);
  state.BreakNetwork = ReadBe16AsInt(p + 1);
  state.BreakStep = ReadBe16AsInt(p + 3);
  state.StopBlockId = BlockIdFromCode(p[5]);
  state.StopNetwork = ReadBe16AsInt(p + 6);
  state.StopStep = ReadBe16AsInt(p + 8);
  state.Value1 = ReadBe16AsInt(p + 10);
  state.Value2 = ReadBe16AsInt(p + 12);
  state.Byte1 = p[14];
  state.Byte2 = p[15];
  return state;
}

// Mirrors Parse byte for byte. Each 16-bit field keeps only the low 16 bits of its integer, so
// exactly WireSize bytes are produced.
std::vector<uint8_t> BreakPointState::ToBytes() const {
  std::vector<uint8_t> bytes;
  bytes.push_back(BlockCodeFromId(BreakBlockId));
  AppendBe16(bytes, uint16_t(BreakNetwork));
  AppendBe16(bytes, uint16_t(BreakStep));
  bytes.push_back(BlockCodeFromId(StopBlockId));
  AppendBe16(bytes, uint16_t(StopNetwork));
  AppendBe16(bytes, uint16_t(StopStep));
  AppendBe16(bytes, uint16_t(Value1));
  AppendBe16(bytes, uint16_t(Value2));
  bytes.push_back(uint8_t(Byte1));
  bytes.push_back(uint8_t(Byte2));
  return bytes;
}

std::optional<PlcDateTime> PlcDateTime::Parse(std::span<const uint8_t> reply) {
  if (reply.size() != WireSize) return std::nullopt;
  return PlcDateTime{reply[0], reply[1], reply[2], reply[3], reply[4], reply[5], reply[6]};
}

PlcDateTime PlcDateTime::FromTm(const std::tm& local) {
  // std::tm counts months from 0 and years from 1900, so tm_mon 0 becomes Month 1 and the year is
  // rebased to 2000.
  return PlcDateTime{uint8_t(local.tm_sec), uint8_t(local.tm_min), uint8_t(local.tm_hour),
                     uint8_t(local.tm_mday), uint8_t(local.tm_wday), uint8_t(local.tm_mon + 1),
                     uint8_t(local.tm_year + 1900 - 2000)};
}

std::vector<uint8_t> PlcDateTime::ToBytes() const { return {Second, Minute, Hour, Day, WeekDay, Month, Year}; }

// Bit 16 of the id is shifted down to bit 7. Subroutine 5, id 0x10005, becomes 0x05 | 0x80 = 0x85.
uint8_t BlockCodeFromId(int32_t blockId) { return uint8_t((blockId & 0x7F) | ((blockId >> 9) & ~0x7F)); }

// The inverse moves bit 7 back to bit 16: 0x85 becomes 0x10000 | 5.
int32_t BlockIdFromCode(uint8_t code) { return int32_t((code & 0x80) << 9) | (code & 0x7F); }

} }  // namespace Tovra::VarnSoft
