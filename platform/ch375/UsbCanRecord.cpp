/*
 * Converts between UsbCanRecord and the 16-byte pipe layout. Both packers share the identifier,
 * length and channel bits; the adapter packer adds all data bytes, the time delta, the marker and
 * the sequence.
 */
#include "platform/ch375/UsbCanRecord.h"

#include <cstring>

namespace plat::ch375 {

namespace {

void PackCommon(const UsbCanRecord& record, uint8_t* out) {
  std::memset(out, 0, kRecordSize);
  StoreLe32(out, record.identifier);
  out[4] = record.lengthByte;
  // Channel 2 sets bit A; any other channel, 0 included, sets bit B, the first channel.
  if (record.channel == 2) {
    out[13] = 0x80;
  } else {
    out[14] = 0x80;
  }
}

}  // namespace

void PackHostRecord(const UsbCanRecord& record, uint8_t* out) {
  PackCommon(record, out);
  const uint8_t length = record.DataLength();
  // With a length above 8, all data bytes stay 0.
  if (length <= kMaxDataLength) std::memcpy(out + 5, record.data.data(), length);
}

void PackAdapterRecord(const UsbCanRecord& record, uint8_t* out) {
  PackCommon(record, out);
  std::memcpy(out + 5, record.data.data(), record.data.size());
  // OR keeps the channel bit in bit 7 that PackCommon set.
  out[13] |= uint8_t(record.timeDelta & 0x7F);
  out[14] |= uint8_t((record.timeDelta >> 7) & 0x7F);
  out[15] = uint8_t(0x80 | (record.sequence & 0x7F));
}

UsbCanRecord UnpackRecord(const uint8_t* in) {
  UsbCanRecord record;
  record.identifier = LoadLe32(in);
  record.lengthByte = in[4];
  std::memcpy(record.data.data(), in + 5, record.data.size());
  const bool a = (in[13] & 0x80) != 0;
  const bool b = (in[14] & 0x80) != 0;
  // Both bits set, or neither, gives channel 0.
  record.channel = (a && !b) ? 2 : (!a && b) ? 1 : 0;
  record.timeDelta = uint16_t(((in[14] & 0x7F) << 7) | (in[13] & 0x7F));
  record.marker = (in[15] & 0x80) != 0;
  record.sequence = in[15] & 0x7F;
  return record;
}

}  // namespace plat::ch375
