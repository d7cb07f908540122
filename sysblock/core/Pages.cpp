/*
 * Builds the default image of each of the ten system-block pages and supplies the helpers the page
 * editors share. These helpers convert a password between text and 16 code-page-936 bytes padded
 * with 0xFF, read a lenient decimal number, read and write little-endian 16- and 32-bit fields by
 * byte offset, and format a number as decimal text.
 */
#include "sysblock/core/Pages.h"

#include <limits>

#include "platform/text/Text.h"

namespace Cpupack {

PageMap BuildSamplePages() {
  // One serial port: Modbus, station 1, 9600 baud, 8 data bits (RTU), no parity, 1 stop bit,
  // response timeout 1 s, frame delay 10 byte times; each serial page holds two ports.
  const Bytes serial = {0, 1, 3, 1, 0, 0, 10, 10, 0, 1, 3, 1, 0, 0, 10, 10};
  // Each image set below has the length kPageSizes lists for its page; the retentive one, for
  // instance, is six 5-byte ranges plus two flag bytes, 32 in all.
  PageMap samples;
  samples[PagePort01] = serial;
  samples[PagePort23] = serial;
  // Station 1, Modbus TCP port 502, fixed address 192.168.1.102/255.255.255.0, gateway 192.168.1.1.
  samples[PageEthernet] = {0x01, 0xF6, 0x01, 0x00, 0x66, 0x01, 0xA8, 0xC0,
                           0x00, 0xFF, 0xFF, 0xFF, 0x01, 0x01, 0xA8, 0xC0};
  // Two CAN ports: 500 kbit/s, station 1, receive id 22, transmit id 21, reset timeout 500 ms.
  samples[PageCan] = {0x01, 0x01, 0x16, 0x00, 0x00, 0x00, 0x15, 0x00, 0x00, 0x00, 0xF4, 0x01,
                      0x01, 0x01, 0x16, 0x00, 0x00, 0x00, 0x15, 0x00, 0x00, 0x00, 0xF4, 0x01};
  // Full privileges, no password.
  Bytes password(17, 0xFF);
  // Byte 0 is set to 0, and the 16 bytes after it stay 0xFF, the same bytes EncodePassword gives
  // for an empty text.
  password[0] = 0;
  samples[PagePassword] = password;
  samples[PageRetentive] = {0x00, 0x00, 0x00, 0x00, 0x01,  // VB 0, 256
                            0x00, 0x00, 0x00, 0x00, 0x00,  // VB 0, 0
                            0x06, 0x00, 0x00, 0x20, 0x00,  // T 0, 32
                            0x06, 0x40, 0x00, 0x20, 0x00,  // T 64, 32
                            0x07, 0x00, 0x00, 0x10, 0x00,  // C 0, 16
                            0x03, 0x0E, 0x00, 0x12, 0x00,  // MB 14, 18
                            0x01, 0x01};                   // clear memory, clear EEPROM
  samples[PageDigitalFilter] = {0x05, 0x05, 0x05, 0x05};
  samples[PageAnalogFilter] = {0x05, 0x40, 0x01, 0x03, 0x00, 0x00, 0x00};
  samples[PageTime] = {200, 200};
  samples[PageForce] = Bytes(16, 0xFF);  // nothing forced
  return samples;
}

bool EncodePassword(std::u16string_view text, Bytes& out) {
  std::string narrow;
  if (!plat::WideToCp936(text, narrow)) return false;
  if (narrow.size() > 16) return false;
  // Unused bytes stay 0xFF, so the text abc becomes 0x61 0x62 0x63 followed by thirteen 0xFF; a
  // character that takes two bytes in code page 936 counts twice toward the 16.
  Bytes bytes(16, 0xFF);
  for (size_t i = 0; i < narrow.size(); ++i) bytes[i] = static_cast<std::uint8_t>(narrow[i]);
  out = std::move(bytes);
  return true;
}

bool DecodePassword(const Bytes& bytes, std::u16string& text) {
  if (bytes.size() != 16) return false;
  std::string narrow;
  for (std::uint8_t b : bytes) {
    // Reading stops at the first 0xFF, so anything after it is ignored.
    if (b == 0xFF) break;
    narrow.push_back(static_cast<char>(b));
  }
  std::u16string wide;
  if (!plat::Cp936ToWide(narrow, wide)) return false;
  text = std::move(wide);
  return true;
}

std::optional<std::int64_t> ReadNumber(std::u16string_view text) {
  std::u16string plain;
  plain.reserve(text.size());
  for (char16_t c : text) {
    // Commas are dropped anywhere, before any other step, so 1,234 reads as 1234.
    if (c != u',') plain.push_back(c);
  }
  size_t i = 0;
  while (i < plain.size() && (plain[i] == u' ' || plain[i] == u'\t' || plain[i] == u'\r' || plain[i] == u'\n')) ++i;
  bool negative = false;
  if (i < plain.size() && (plain[i] == u'+' || plain[i] == u'-')) {
    negative = plain[i] == u'-';
    ++i;
  }
  if (i >= plain.size() || plain[i] < u'0' || plain[i] > u'9') return std::nullopt;
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (; i < plain.size() && plain[i] >= u'0' && plain[i] <= u'9'; ++i) {
    const int digit = plain[i] - u'0';
    // Once the next step would pass the int64 maximum, the value is held there, and every later
    // digit keeps it there.
    value = (value > (kLimit - digit) / 10) ? kLimit : value * 10 + digit;
  }
  // A held value negated gives minus the maximum.
  return negative ? -value : value;
}

std::uint16_t GetU16(const Bytes& bytes, size_t at) {
  // at() throws std::out_of_range when either byte is past the end; the bytes 0xF4, 0x01 give
  // 0x01F4 = 500.
  return static_cast<std::uint16_t>(bytes.at(at) | (bytes.at(at + 1) << 8));
}

std::uint32_t GetU32(const Bytes& bytes, size_t at) {
  return static_cast<std::uint32_t>(GetU16(bytes, at)) | (static_cast<std::uint32_t>(GetU16(bytes, at + 2)) << 16);
}

void PutU16(Bytes& bytes, size_t at, std::uint16_t value) {
  bytes.at(at) = static_cast<std::uint8_t>(value & 0xFF);
  bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(Bytes& bytes, size_t at, std::uint32_t value) {
  PutU16(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
  PutU16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

std::u16string DecimalText(std::int64_t value) {
  const std::string s = std::to_string(value);
  return std::u16string(s.begin(), s.end());
}

}  // namespace Cpupack
