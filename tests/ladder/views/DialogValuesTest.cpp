// What the small dialogs make of their input: the scan count as typed, and the texts of a PLC
// information reply in both of its lengths.
#include <gtest/gtest.h>

#include "env/PlcType.h"
#include "views/DialogValues.h"

using namespace Tovra;

TEST(ScanCount, TextsAndWhatTheyGive) {
  struct Case {
    std::u16string text;
    ScanCountCheck::Result result;
    int count;
  };
  const Case cases[] = {
      {u"10", ScanCountCheck::Ok, 10},
      {u"1,0", ScanCountCheck::Ok, 10},
      {u" 12a", ScanCountCheck::Ok, 12},
      {u"\t+7", ScanCountCheck::Ok, 7},
      {u"1", ScanCountCheck::Ok, 1},
      {u"2,55", ScanCountCheck::Ok, 255},
      {u"0", ScanCountCheck::OutOfRange, 0},
      {u"256", ScanCountCheck::OutOfRange, 0},
      {u"-3", ScanCountCheck::OutOfRange, 0},
      {u"99999999999999999999", ScanCountCheck::OutOfRange, 0},
      {u"abc", ScanCountCheck::NotANumber, 0},
      {u"", ScanCountCheck::NotANumber, 0},
      {u"-", ScanCountCheck::NotANumber, 0},
      {u"a12", ScanCountCheck::NotANumber, 0},
  };
  for (const Case& c : cases) {
    const ScanCountCheck got = CheckScanCount(c.text);
    EXPECT_EQ(got.result, c.result) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(got.count, c.count) << std::string(c.text.begin(), c.text.end());
  }
}

namespace {

PlcTypeDescription InfoType() {
  PlcTypeDescription type;
  type.FatalErrors = {{1, u"Watchdog"}, {0x102, u"Program checksum"}};
  type.NonFatalErrors = {{3, u"Battery low"}};
  type.Module.Types = {{0x10, u"DI16", u"16 inputs"}, {0x10, u"later twin", u""}, {0x20, u"DO8", u"8 outputs"}};
  return type;
}

std::vector<uint8_t> Reply(size_t size, const std::string& version) {
  std::vector<uint8_t> reply(size, 0);
  const size_t o = size == 80 ? 16 : 0;
  std::copy(version.begin(), version.end(), reply.begin());
  reply[21 + o] = 1;                          // RUN
  reply[22 + o] = 0x34, reply[23 + o] = 0x12;  // last scan 0x1234
  reply[24 + o] = 5;
  reply[26 + o] = 0xFF, reply[27 + o] = 0xFF;
  reply[28 + o] = 0x02, reply[29 + o] = 0x01;  // fatal 0x102
  reply[30 + o] = 9;                           // non-fatal 9, not listed
  reply[32 + o] = 0x10, reply[33 + o] = 0x21;  // slot 0: DI16, H:2, S:1
  reply[34 + o] = 0x77;                        // slot 1: unknown id
  reply[62 + o] = 0x20, reply[63 + o] = 0x0F;  // slot 15: DO8
  return reply;
}

}  // namespace

TEST(PlcInfoTexts, BothReplyLengthsGiveTheSameFields) {
  const PlcTypeDescription type = InfoType();
  for (size_t size : {size_t(64), size_t(80)}) {
    SCOPED_TRACE(size);
    const auto texts = PlcInfoTextsOf(Reply(size, "V2.10"), &type);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->version, u"V2.10");
    EXPECT_EQ(texts->mode, u"RUN");
    EXPECT_EQ(texts->lastScan, u"4660");
    EXPECT_EQ(texts->minScan, u"5");
    EXPECT_EQ(texts->maxScan, u"65535");
    EXPECT_EQ(texts->fatalCode, u"258");
    EXPECT_EQ(texts->fatalText, u"Program checksum");
    EXPECT_EQ(texts->nonFatalCode, u"9");
    EXPECT_EQ(texts->nonFatalText, u"");
    ASSERT_EQ(texts->modules.size(), 16u);
    EXPECT_EQ(texts->modules[0], (PlcInfoTexts::ModuleRow{u"1", u"DI16", u"16 inputs", u"H:2, S:1"}));
    EXPECT_EQ(texts->modules[1], (PlcInfoTexts::ModuleRow{u"2", u"", u"", u""}));
    EXPECT_EQ(texts->modules[15], (PlcInfoTexts::ModuleRow{u"16", u"DO8", u"8 outputs", u"H:0, S:15"}));
  }
}

TEST(PlcInfoTexts, EdgesOfTheReply) {
  const PlcTypeDescription type = InfoType();
  for (size_t size : {size_t(0), size_t(63), size_t(65), size_t(81)})
    EXPECT_FALSE(PlcInfoTextsOf(std::vector<uint8_t>(size, 0), &type)) << size;

  // A version text without a zero byte ends at the mode byte; a STOP PLC; no type at all.
  std::vector<uint8_t> reply = Reply(64, std::string(21, 'v'));
  reply[21] = 0;
  auto texts = PlcInfoTextsOf(reply, nullptr);
  ASSERT_TRUE(texts);
  EXPECT_EQ(texts->version, std::u16string(21, u'v'));
  EXPECT_EQ(texts->mode, u"STOP");
  EXPECT_EQ(texts->fatalText, u"");
  EXPECT_EQ(texts->modules[0].name, u"");
  EXPECT_EQ(texts->modules[0].number, u"1");

  // In the long form the mode is byte 37, and the text may run up to it.
  reply = Reply(80, std::string(37, 'w'));
  reply[37] = 0;
  texts = PlcInfoTextsOf(reply, &type);
  EXPECT_EQ(texts->version, std::u16string(37, u'w'));
  EXPECT_EQ(texts->mode, u"STOP");
  EXPECT_EQ(texts->modules[0].version, u"H:2, S:1");
}
