/*
 * Builds and checks the frames of the PLC link byte by byte, all without throwing. A packet frame
 * wraps BuildPacketBytes' layout in a station, a function and a length field, and BuildRawFrame
 * skips the length field. Both get their CRC from AppendFrameCrc, which FrameCrcMatches checks. On
 * the receiving side SerialFrameLength and SerialFrameComplete decide when buffered serial bytes
 * hold one frame. ParseFrame then strips CRC and header, and ParsePacket splits the body into
 * code, index and data.
 */
#include "env/PlcFrame.h"

#include "env/Crc16.h"

namespace Tovra { inline namespace VarnSoft {

void AppendFrameCrc(std::vector<uint8_t>& frame) {
  // The CRC covers every byte already in the vector, so it must be appended last, after the header
  // and data.
  const uint16_t crc = Crc16Modbus(frame.data(), frame.size());
  frame.push_back(uint8_t(crc & 0xFF));
  frame.push_back(uint8_t(crc >> 8));
}

bool FrameCrcMatches(std::span<const uint8_t> frame) {
  if (frame.size() < 2) return false;
  const size_t n = frame.size() - 2;
  // The CRC is stored low byte first, so the last byte is the high half.
  const uint16_t received = uint16_t(frame[n] | (frame[n + 1] << 8));
  return received == Crc16Modbus(frame.data(), n);
}

size_t SerialFrameLength(std::span<const uint8_t> bytes, size_t rawDataSize) {
  if (bytes.size() < 2) return 0;
  size_t length = 0;
  // A raw frame carries no length field, so its length has to come from the caller's expected data
  // size, and only a matching CRC shows that the bytes really end there.
  if (bytes[1] == PlcFunctionRaw) {
    length = RawFrameHeaderSize + rawDataSize + 2;
    if (bytes.size() < length || !FrameCrcMatches(bytes.first(length))) return 0;
  } else if (bytes[1] == PlcFunctionPacket && bytes.size() >= PlcFrameHeaderSize) {
    // The length field counts only the packet, so header and CRC are added: a field of 6 gives 4 +
    // 6 + 2 = 12 bytes.
    length = PlcFrameHeaderSize + ReadBe16(bytes.data() + 2) + 2;
  }
  // Returns 0 while too few bytes have arrived, and also when the function is neither kind or a
  // packet frame's header is still incomplete, because length then stays 0.
  return bytes.size() >= length ? length : 0;
}

bool SerialFrameComplete(std::span<const uint8_t> bytes, size_t rawDataSize) {
  // Needs an exact match, so bytes that run past the first frame do not count as complete.
  return !bytes.empty() && SerialFrameLength(bytes, rawDataSize) == bytes.size();
}

std::vector<uint8_t> BuildPacketBytes(uint16_t packCode, uint16_t index, std::span<const uint8_t> data) {
  std::vector<uint8_t> packet;
  packet.reserve(PlcPacketHeaderSize + data.size());
  AppendBe16(packet, packCode);
  AppendBe16(packet, index);
  packet.insert(packet.end(), data.begin(), data.end());
  return packet;
}

std::vector<uint8_t> BuildPlcFrame(uint8_t station, uint16_t packCode, uint16_t index,
                                   std::span<const uint8_t> data) {
  std::vector<uint8_t> frame;
  frame.reserve(PlcFrameHeaderSize + PlcPacketHeaderSize + data.size() + 2);
  frame.push_back(station);
  frame.push_back(PlcFunctionPacket);
  // The length field counts the 4-byte packet header plus the data, which is what ParseFrame
  // compares against.
  AppendBe16(frame, uint16_t(PlcPacketHeaderSize + data.size()));
  AppendBe16(frame, packCode);
  AppendBe16(frame, index);
  frame.insert(frame.end(), data.begin(), data.end());
  AppendFrameCrc(frame);
  return frame;
}

std::vector<uint8_t> BuildRawFrame(uint8_t station, std::span<const uint8_t> data) {
  std::vector<uint8_t> frame;
  frame.reserve(RawFrameHeaderSize + data.size() + 2);
  frame.push_back(station);
  frame.push_back(PlcFunctionRaw);
  frame.insert(frame.end(), data.begin(), data.end());
  AppendFrameCrc(frame);
  return frame;
}

std::optional<ParsedFrame> ParseFrame(std::span<const uint8_t> frame) {
  if (!FrameCrcMatches(frame)) return std::nullopt;
  const auto body = frame.first(frame.size() - 2);
  if (body.size() < RawFrameHeaderSize) return std::nullopt;
  ParsedFrame parsed;
  parsed.Station = body[0];
  parsed.Function = body[1];
  if (parsed.Function == PlcFunctionRaw) {
    parsed.Body.assign(body.begin() + RawFrameHeaderSize, body.end());
    return parsed;
  }
  // Anything but a packet frame is refused here, as is a packet frame too short to hold its length
  // field.
  if (parsed.Function != PlcFunctionPacket || body.size() < PlcFrameHeaderSize) return std::nullopt;
  // Both extra and missing bytes after the header make the frame invalid.
  if (ReadBe16(body.data() + 2) != body.size() - PlcFrameHeaderSize) return std::nullopt;
  parsed.Body.assign(body.begin() + PlcFrameHeaderSize, body.end());
  return parsed;
}

std::optional<PlcPacket> ParsePacket(std::span<const uint8_t> packetBytes) {
  if (packetBytes.size() < PlcPacketHeaderSize) return std::nullopt;
  PlcPacket packet;
  packet.PackCode = ReadBe16(packetBytes.data());
  packet.Index = ReadBe16(packetBytes.data() + 2);
  // The data may be empty when the packet holds only its header.
  packet.Data.assign(packetBytes.begin() + PlcPacketHeaderSize, packetBytes.end());
  return packet;
}

} }  // namespace Tovra::VarnSoft
