// The wire frame of the PLC protocol and the packet inside it.
//
// PlcFrame:  station, function 0x0D, packet length (big-endian 16 bits), PlcPacket, CRC.
// PlcPacket: pack code (big-endian 16 bits), packet index (big-endian 16 bits, 0x8000 on the
//            last packet of a command), data.
// RawFrame:  station, function 0x40, data, CRC (the attach mode probe).
// The CRC is CRC-16/MODBUS of every byte before it, low byte first.
//
// The building and the non-throwing parsing here serve both ends of the link: the client's
// exchange and the simulator.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Tovra { inline namespace VarnSoft {

inline constexpr uint8_t PlcFunctionPacket = 0x0D;
inline constexpr uint8_t PlcFunctionRaw = 0x40;
inline constexpr uint16_t PacketLastFlag = 0x8000;
inline constexpr size_t PlcFrameHeaderSize = 4;
inline constexpr size_t PlcPacketHeaderSize = 4;
inline constexpr size_t RawFrameHeaderSize = 2;
// The data bytes of the reply to the mode probe: 00 00 00 00 55 <mode> 00 00.
inline constexpr size_t ProbeReplyDataSize = 8;

// One packet as carried in a frame.
struct PlcPacket {
  uint16_t PackCode = 0;
  uint16_t Index = 0;
  std::vector<uint8_t> Data;
};

// Appends the CRC-16/MODBUS of the bytes, low byte first.
void AppendFrameCrc(std::vector<uint8_t>& frame);
// True when the frame has at least its two CRC bytes and they hold the CRC of what is before them.
bool FrameCrcMatches(std::span<const uint8_t> frame);
// Whether the bytes read so far from a line without message bounds (the serial line) are a whole
// frame: a packet frame once it is as long as its length field says, a raw frame once it holds
// rawDataSize data bytes and its CRC matches. False while more may follow; a frame that is neither
// ends only with the pause after it.
bool SerialFrameComplete(std::span<const uint8_t> bytes, size_t rawDataSize);
// The length of the whole frame, by the same rule, that the bytes start with; 0 when they do not
// start with one (yet).
size_t SerialFrameLength(std::span<const uint8_t> bytes, size_t rawDataSize);

// The packet bytes: pack code and index big-endian, then the data.
std::vector<uint8_t> BuildPacketBytes(uint16_t packCode, uint16_t index, std::span<const uint8_t> data);
// A complete frame with its CRC. The packet data must fit the 16-bit length field.
std::vector<uint8_t> BuildPlcFrame(uint8_t station, uint16_t packCode, uint16_t index,
                                   std::span<const uint8_t> data);
std::vector<uint8_t> BuildRawFrame(uint8_t station, std::span<const uint8_t> data);

// A frame split into its parts, its CRC already checked and removed.
struct ParsedFrame {
  uint8_t Station = 0;
  uint8_t Function = 0;
  std::vector<uint8_t> Body;  // function 0x0D: the packet bytes; function 0x40: the raw data
};

// Parses a whole frame with its CRC. Nothing when the CRC is wrong, the function is neither
// 0x0D nor 0x40, or the length field of a 0x0D frame does not count exactly the bytes that follow.
std::optional<ParsedFrame> ParseFrame(std::span<const uint8_t> frame);
// Splits packet bytes into code, index and data; nothing when shorter than the packet header.
std::optional<PlcPacket> ParsePacket(std::span<const uint8_t> packetBytes);

// Big-endian 16-bit helpers of the protocol's headers.
inline uint16_t ReadBe16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline void AppendBe16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(uint8_t(value >> 8));
  out.push_back(uint8_t(value & 0xFF));
}

} }  // namespace Tovra::VarnSoft
