#include "env/Crc16.h"

#include <gtest/gtest.h>

#include <string>

TEST(Crc16Modbus, PublishedCheckValues) {
  const std::string digits = "123456789";
  EXPECT_EQ(Tovra::Crc16Modbus(std::vector<uint8_t>(digits.begin(), digits.end())), 0x4B37);
  EXPECT_EQ(Tovra::Crc16Modbus(std::vector<uint8_t>{}), 0xFFFF);
  // A Modbus read request "01 03 00 00 00 0A" is sent with CRC bytes C5 CD (low byte first).
  EXPECT_EQ(Tovra::Crc16Modbus(std::vector<uint8_t>{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A}), 0xCDC5);
}
