// The 16-byte record that travels on the USB-CAN adapter's pipe in both directions.
//
//   bytes 0-3   identifier, little-endian: bits 0-28 CAN identifier, bit 29 extended frame,
//               bit 30 control record (host to adapter) or status record (adapter to host)
//   byte 4      bits 0-3 data length, bit 4 remote frame
//   bytes 5-12  data bytes 0-7
//   byte 13     bit 7 channel bit A; bits 0-6 low 7 bits of the time delta (adapter to host)
//   byte 14     bit 7 channel bit B; bits 0-6 high 7 bits of the time delta (adapter to host)
//   byte 15     adapter to host: bit 7 always 1, bits 0-6 sequence number; host to adapter: 0
//
// First channel: A = 0, B = 1; second channel: A = 1, B = 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace plat::ch375 {

constexpr size_t kRecordSize = 16;
constexpr size_t kDataPacketSize = 64;           // one data packet: up to four records
constexpr size_t kRecordsPerPacket = kDataPacketSize / kRecordSize;

constexpr uint32_t kExtendedBit = 0x20000000;
constexpr uint32_t kControlBit = 0x40000000;
constexpr uint32_t kIdentifierMask = 0x1FFFFFFF;
constexpr uint8_t kRemoteBit = 0x10;
constexpr uint8_t kLengthMask = 0x0F;
constexpr uint8_t kMaxDataLength = 8;

// Control records of the host and status records of the adapter.
constexpr uint32_t kModeRecord = 0x4000000C;
constexpr uint32_t kBitRateRecord = 0x40000001;
constexpr uint32_t kFilterRecord = 0x40000002;
constexpr uint32_t kAcceptanceRecord = 0x40000005;
constexpr uint32_t kStatusRequest = 0x40000086;
constexpr uint32_t kCloseCommand = 0x40000080 + 32;

struct UsbCanRecord {
  uint32_t identifier = 0;
  uint8_t lengthByte = 0;
  std::array<uint8_t, 8> data{};
  uint8_t channel = 0;      // 1 first, 2 second; 0 when the channel bits name neither
  uint16_t timeDelta = 0;   // 14 bits; adapter to host only
  uint8_t sequence = 0;     // 7 bits; adapter to host only
  bool marker = false;      // byte 15 bit 7; set in every record the adapter sends

  uint8_t DataLength() const { return lengthByte & kLengthMask; }
  bool IsControl() const { return (identifier & kControlBit) != 0; }
  // A record from the adapter counts only with its marker and one of the two channel codes.
  bool IsValidFromAdapter() const { return marker && channel != 0; }
};

// Host to adapter: data bytes beyond the data length are 0 (all of them when the length is
// above 8); a channel other than 2 is sent as the first channel; time and byte 15 are 0.
void PackHostRecord(const UsbCanRecord& record, uint8_t* out);
// Adapter to host: the data bytes as they stand, time delta, marker and sequence number.
void PackAdapterRecord(const UsbCanRecord& record, uint8_t* out);
// Either direction.
UsbCanRecord UnpackRecord(const uint8_t* in);

inline uint32_t LoadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void StoreLe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

}  // namespace plat::ch375
