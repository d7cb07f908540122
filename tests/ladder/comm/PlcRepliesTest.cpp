/*
 * Checks the reply codecs used by the PLC commands against hand-built byte sequences. Each encoder
 * is checked against fixed bytes and, where a parser exists, the parse of those bytes is checked
 * to give the same values back. Parsers return an empty result for a buffer of the wrong length,
 * which each case also checks.
 */
#include "env/PlcReplies.h"

#include <gtest/gtest.h>

using namespace Tovra;
using Bytes = std::vector<uint8_t>;

TEST(PlcReplies, BlockCodes) {
  struct Row {
    int32_t id;
    uint8_t code;
  } rows[] = {{0, 0x00}, {3, 0x03}, {127, 0x7F}, {0x10005, 0x85}, {0x1007F, 0xFF}};
  for (const Row& row : rows) {
    EXPECT_EQ(BlockCodeFromId(row.id), row.code);
    EXPECT_EQ(BlockIdFromCode(row.code), row.id);
  }
}

TEST(PlcReplies, WordsTravelLittleEndianAndDropTrailingBytes) {
  EXPECT_EQ(WordsToBytes(std::vector<uint32_t>{0x04030201, 0xA0B0C0D0}), (Bytes{1, 2, 3, 4, 0xD0, 0xC0, 0xB0, 0xA0}));
  // Six bytes hold one whole word, so bytes 5 and 6 are dropped.
  EXPECT_EQ(BytesToWords(Bytes{1, 2, 3, 4, 5, 6}), (std::vector<uint32_t>{0x04030201}));
}

TEST(PlcReplies, BreakPointState) {
  // The expected values read the 16-bit fields high byte first: 0x12, 0x34 gives Value1 0x1234 and
  // 0x01, 0x00 gives StopNetwork 256. The leading 0x81 gives block 0x10001, as in BlockCodes.
  Bytes reply{0x81, 0x00, 0x02, 0x00, 0x05, 0x03, 0x01, 0x00, 0x00, 0x07, 0x12, 0x34, 0xFF, 0xFF, 0x09, 0x0A};
  const auto state = BreakPointState::Parse(reply);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->BreakBlockId, 0x10001);
  EXPECT_EQ(state->BreakNetwork, 2);
  EXPECT_EQ(state->BreakStep, 5);
  EXPECT_EQ(state->StopBlockId, 3);
  EXPECT_EQ(state->StopNetwork, 256);
  EXPECT_EQ(state->StopStep, 7);
  EXPECT_EQ(state->Value1, 0x1234);
  EXPECT_EQ(state->Value2, 0xFFFF);
  EXPECT_EQ(state->Byte2, 0x0A);
  EXPECT_EQ(state->ToBytes(), reply);
  // Fifteen bytes are one short of the sixteen-byte reply above and are refused.
  EXPECT_FALSE(BreakPointState::Parse(Bytes(15)));
}

TEST(PlcReplies, DateTimeOfLocalTime) {
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 9;
  local.tm_hour = 14;
  local.tm_min = 5;
  local.tm_sec = 30;
  local.tm_wday = 6;
  const PlcDateTime time = PlcDateTime::FromTm(local);
  // Seconds, minute, hour, day, weekday, month, year: 30 becomes 0x1E, 14 becomes 0x0E, tm_mon 2
  // becomes month 3, and year 2024 becomes 0x18.
  EXPECT_EQ(time.ToBytes(), (Bytes{0x1E, 0x05, 0x0E, 0x09, 0x06, 0x03, 0x18}));
  EXPECT_EQ(PlcDateTime::Parse(time.ToBytes()), time);
  EXPECT_FALSE(PlcDateTime::Parse(Bytes(8)));
}

TEST(PlcReplies, InformationReplyBothForms) {
  Bytes longForm(80, 0);
  const char version[] = "SIM V1.0";
  std::copy(version, version + 8, longForm.begin());
  longForm[37] = 1;  // operation mode of the 80-byte form
  longForm[38] = 0x34;
  longForm[39] = 0x12;  // last scan time, little-endian
  longForm[44] = 0x02;  // fatal error code
  longForm[48] = 0x07;  // first module id
  // 0x35 carries the hardware version in its high nibble and the software version in its low
  // nibble.
  longForm[49] = 0x35;  // hardware 3, software 5
  const auto info = PlcInformationReply::Parse(longForm);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->VersionText, u"SIM V1.0");
  EXPECT_TRUE(info->Running);
  EXPECT_EQ(info->ScanTimeLast, 0x1234);
  EXPECT_EQ(info->FatalErrorCode, 2);
  EXPECT_EQ(info->Modules[0].Id, 7);
  EXPECT_EQ(info->Modules[0].HardwareVersion(), 3);
  EXPECT_EQ(info->Modules[0].SoftwareVersion(), 5);

  // A version field without its NUL ends at the field, not in the bytes behind it.
  Bytes shortForm(64, 'A');
  // With 'A' at every byte before the NUL at 21, the version still stops at sixteen characters.
  // Sixty-three bytes are one short of the short form and are refused.
  shortForm[21] = 0;
  const auto bounded = PlcInformationReply::Parse(shortForm);
  ASSERT_TRUE(bounded);
  EXPECT_EQ(bounded->VersionText, std::u16string(16, u'A'));
  EXPECT_FALSE(bounded->Running);
  EXPECT_FALSE(PlcInformationReply::Parse(Bytes(63)));
}
