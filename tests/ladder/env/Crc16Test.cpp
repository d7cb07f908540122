#include "env/Crc16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Crc16Modbus, PublishedCheckValues) {
  const std::string digits = "123456789";
  EXPECT_EQ(Tovra::Crc16Modbus(std::vector<uint8_t>(digits.begin(), digits.end())), 0x4B37);
  EXPECT_EQ(Tovra::Crc16Modbus(std::vector<uint8_t>{}), 0xFFFF);
  // A Modbus read request "01 03 00 00 00 0A" is sent with CRC bytes C5 CD (low byte first).
  EXPECT_EQ(Tovra::Crc16Modbus(std::vector<uint8_t>{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A}), 0xCDC5);
}

// Sixteen bytes a round and the bytes left over give what the polynomial gives one bit at a time,
// for every length around the round's size and every position of a changed byte.
TEST(Crc16Modbus, AgreesWithTheBitwiseFormAtEveryLength) {
  auto bitwise = [](const std::vector<uint8_t>& bytes) {
    uint16_t crc = 0xFFFF;
    for (uint8_t byte : bytes) {
      crc ^= byte;
      for (int bit = 0; bit < 8; ++bit) crc = uint16_t(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
    }
    return crc;
  };
  std::vector<uint8_t> bytes;
  uint32_t seed = 12345;
  for (size_t length = 0; length <= 40; ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(Tovra::Crc16Modbus(bytes), bitwise(bytes));
    for (size_t at = 0; at < bytes.size(); ++at) {
      std::vector<uint8_t> changed = bytes;
      changed[at] ^= 0x80;
      EXPECT_EQ(Tovra::Crc16Modbus(changed), bitwise(changed)) << "byte " << at;
    }
    seed = seed * 1103515245u + 12345u;
    bytes.push_back(uint8_t(seed >> 16));
  }
}
