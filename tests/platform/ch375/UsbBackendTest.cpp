/*
 * Tests for the USB back end. ParseUsbIds turns a comma-separated list of hex vendor:product pairs
 * into ids, and any malformed part leaves the result empty. With VARN_CH375_USB_IDS naming ids
 * that no adapter has, every driver call fails.
 */
#include "platform/ch375/Ch375.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace plat::ch375;

// Each pair needs two hex fields of at most four digits. A missing field, a trailing comma, a
// fifth digit, a non-hex character or a sign empties the whole list; the good pairs are not kept.
TEST(UsbIds, SettingTextParsesOrIsRefusedWhole) {
  struct Case {
    const char* text;
    std::vector<UsbId> ids;
  } cases[] = {
      {"4348:5537", {{0x4348, 0x5537}}},
      {"1a86:5537,ABCD:0001", {{0x1A86, 0x5537}, {0xABCD, 0x0001}}},
      {"", {}},
      {"4348", {}},
      {"4348:", {}},
      {"4348:5537,", {}},
      {"12345:1", {}},
      {"43g8:5537", {}},
      {"-1:5537", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseUsbIds(c.text), c.ids);
  }
  EXPECT_FALSE(DefaultUsbIds().empty());
}

TEST(UsbBackend, NoMatchingDeviceFailsEveryCallCleanly) {
  // Identifiers no adapter has, so the result does not depend on what is plugged in.
  ASSERT_EQ(setenv("VARN_CH375_USB_IDS", "ffff:fffe", 1), 0);
  Driver& driver = UsbDriver();
  EXPECT_FALSE(driver.OpenDevice(0));
  EXPECT_FALSE(driver.SetTimeout(0, 200, 200));
  EXPECT_FALSE(driver.SetBufUpload(0, true));
  uint8_t buffer[64] = {};
  uint32_t length = sizeof buffer;
  EXPECT_FALSE(driver.ReadData(0, buffer, length));
  // A failed read reports zero bytes.
  EXPECT_EQ(length, 0u);
  length = sizeof buffer;
  EXPECT_FALSE(driver.WriteData(0, buffer, length));
  driver.CloseDevice(0);
  // Unsetting the variable lets later tests see the default ids.
  unsetenv("VARN_CH375_USB_IDS");
}
