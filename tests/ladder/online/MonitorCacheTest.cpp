// What the windows read from the cache: value texts in both byte orders, what stays unknown,
// run states, forced flags, the indirect table and power flow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "env/Constant.h"
#include "env/ManagerFun.h"
#include "env/ManagerVar.h"
#include "model/MonitorCache.h"

namespace {

using namespace Tovra;

constexpr uint32_t kNow = 50000;
constexpr uint32_t kMark = 2000;
constexpr uint32_t kError = 4000;

MonitorMoment Online(uint32_t now = kNow) { return {true, now, kMark, kError}; }

using onlinetest::Direct;

class MonitorCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    project_ = &varn_test::NewShippedProject("ZR50-TLMQV81");
    project_->monitorCache.Layout(project_->managerVar);
    savedBigEndian_ = project_->plcType->BigEndian;
    for (const Region& region : project_->managerVar.Regions)
      if (region.Name == u"V") v_ = region.Slot;
  }
  void TearDown() override { project_->plcType->BigEndian = savedBigEndian_; }

  MonitorCache& Cache() { return project_->monitorCache; }
  // The monitor read these bytes at kNow, from the offset on.
  void Read(int32_t slot, int32_t offset, std::vector<uint8_t> bytes, uint32_t when = kNow) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      MonitorItem& item = *Cache().ByteItem(slot, offset + int32_t(i));
      item.value = bytes[i];
      item.updateTime = when;
    }
  }
  std::u16string Text(const OperandCode& operand, int32_t format, bool bitGroup = false,
                      const MonitorMoment& moment = Online()) {
    std::u16string text;
    const bool fresh = GetMonitorValueText(moment, *project_, operand, bitGroup, format, text);
    EXPECT_EQ(fresh, text != UnknownValueText() && !text.empty());
    return text;
  }

  Project* project_ = nullptr;
  int32_t v_ = -1;
  int32_t savedBigEndian_ = 0;
};

TEST_F(MonitorCacheTest, ValueTextsInBothByteOrders) {
  Read(v_, 0, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 3, 'a', 'b', 'c', 0});
  struct Row {
    const char* name;
    OperandCode operand;
    bool bitGroup;
    int32_t format;
    const char16_t* little;
    const char16_t* big;
  } rows[] = {
      {"byte", Direct(v_, WidthByte, 0), false, DataTypeUsint, u"18", u"18"},
      {"word: the first byte is high on a big-endian type", Direct(v_, WidthWord, 0), false, DataTypeUint, u"13330",
       u"4660"},
      {"double word", Direct(v_, WidthDword, 0), false, DataTypeUdint, u"2018915346", u"305419896"},
      {"signed double word", Direct(v_, WidthDword, 4), false, DataTypeDint, u"-253838182", u"-1698898192"},
      {"bit", Direct(v_, WidthBit, 0, 4), false, DataTypeBool, u"1", u"1"},
      {"cleared bit", Direct(v_, WidthBit, 0, 0), false, DataTypeBool, u"0", u"0"},
      {"bit group K4 from bit 4 takes bits in address order", Direct(v_, WidthWord, 0, 4, 3), true, DataTypeUint,
       u"25409", u"25409"},
      {"string", Direct(v_, WidthByte, 8), false, DataTypeString, u"\"abc\"", u"\"abc\""},
      {"empty string needs only its length", Direct(v_, WidthByte, 12), false, DataTypeString, u"\"\"", u"\"\""},
  };
  for (int32_t bigEndian : {0, 1}) {
    project_->plcType->BigEndian = bigEndian;
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (bigEndian ? " (big-endian)" : " (little-endian)"));
      EXPECT_EQ(Text(row.operand, row.format, row.bitGroup), bigEndian ? row.big : row.little);
    }
  }
}

// Nothing is ever read from outside the region's bytes: such a value, a stale one and one of a
// region without live values is unknown; offline there is no text at all.
TEST_F(MonitorCacheTest, WhatCannotBeReadWholeAndFreshIsUnknown) {
  const int32_t bytes = Cache().RegionBytes(v_);
  ASSERT_GT(bytes, 8);
  Read(v_, 0, {1, 2, 3, 4});
  Read(v_, 4, {5}, kNow - kError);  // too old
  Read(v_, bytes - 4, {200, 'x', 'y', 0xFF});
  int32_t constSlot = project_->managerVar.ConstSlot;
  struct Row {
    const char* name;
    OperandCode operand;
    bool bitGroup;
    int32_t format;
  } rows[] = {
      {"stale byte", Direct(v_, WidthByte, 4), false, DataTypeUsint},
      {"word with a stale byte", Direct(v_, WidthWord, 3), false, DataTypeUint},
      {"never read", Direct(v_, WidthByte, 100), false, DataTypeUsint},
      {"string running past the region", Direct(v_, WidthByte, bytes - 4), false, DataTypeString},
      {"double word over the region's end", Direct(v_, WidthDword, bytes - 2), false, DataTypeUdint},
      {"bit group over the region's end", Direct(v_, WidthByte, bytes - 1, 4, 7), true, DataTypeUdint},
      {"offset past the image", Direct(v_, WidthByte, bytes + 64), false, DataTypeUsint},
      {"negative offset", Direct(v_, WidthByte, -1), false, DataTypeUsint},
      {"region without live values", Direct(constSlot, WidthByte, 0), false, DataTypeUsint},
      {"slot that does not exist", Direct(99, WidthByte, 0), false, DataTypeUsint},
      {"display format that does not exist", Direct(v_, WidthByte, 0), false, 13},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Text(row.operand, row.format, row.bitGroup), UnknownValueText());
  }
  EXPECT_EQ(Text(Direct(v_, WidthByte, 0), DataTypeUsint, false, MonitorMoment{false, kNow, kMark, kError}), u"");
}

// A region of 10 bytes has 12 items; the two past its end are read with their group but belong
// to no operand.
TEST_F(MonitorCacheTest, ARegionIsRoundedUpToWholeGroups) {
  ManagerVar library;
  Region odd;
  odd.Slot = 2;
  odd.Area = AreaRo;
  odd.AreaBegin = 100;
  odd.AreaEnd = 110;
  Region inputs = odd;
  inputs.Slot = 0;
  inputs.Area = AreaDi;
  library.Regions = {odd, inputs};
  MonitorCache cache;
  cache.Layout(library);
  EXPECT_EQ(cache.byteImages.size(), 3u);
  EXPECT_EQ(cache.byteImages[2].size(), 12u);
  EXPECT_TRUE(cache.byteImages[1].empty());
  EXPECT_EQ(cache.bitImages[0].size(), 12u);
  EXPECT_TRUE(cache.bitImages[2].empty());
  EXPECT_EQ(cache.RegionBytes(2), 10);
  EXPECT_EQ(cache.indirect.size(), MonitorIndirectCount);

  Cache() = cache;
  Read(2, 8, {1, 2, 3, 4});
  EXPECT_EQ(Text(Direct(2, WidthByte, 9), DataTypeUsint), u"2");
  EXPECT_EQ(Text(Direct(2, WidthByte, 10), DataTypeUsint), UnknownValueText());
}

// Getters record what they read only while the mark flag is set; run states and break points
// are shown only fresh and only online.
TEST_F(MonitorCacheTest, RunStatesBreakPointsAndForcedFlags) {
  MonitorCache& cache = Cache();
  uint8_t state = 0;
  EXPECT_FALSE(cache.GetRunState(Online(), state));
  EXPECT_EQ(state, 255);
  EXPECT_EQ(cache.run.requestTime, 0u);
  {
    MonitorMarkScope mark(cache);
    cache.GetRunState(Online(), state);
  }
  EXPECT_EQ(cache.run.requestTime, kNow);
  EXPECT_EQ(cache.mark, 0);

  struct Row {
    uint8_t status;
    uint32_t updated;
    bool online;
    uint8_t state;
  } rows[] = {{1, kNow, true, 1}, {0x81, kNow, true, 1}, {0, kNow, true, 2}, {1, kNow - kError, true, 255},
              {1, kNow, false, 255}};
  for (const Row& row : rows) {
    for (RunState* record : {&cache.run, &cache.debugRun}) {
      record->status = row.status;
      record->updateTime = row.updated;
    }
    const MonitorMoment moment{row.online, kNow, kMark, kError};
    EXPECT_EQ(cache.GetRunState(moment, state), row.state != 255);
    EXPECT_EQ(state, row.state);
    cache.GetDebugRunState(moment, state);
    EXPECT_EQ(state, row.state);
  }

  BreakPointState breakPoints{0x10002, 3, 4, 0, 7, 8, 0, 0, 1, 0};
  cache.breakPoints.Store(breakPoints);
  cache.breakPoints.updateTime = kNow;
  BreakPointState read;
  EXPECT_TRUE(cache.GetBreakPoints(Online(), read));
  EXPECT_EQ(read, breakPoints);
  EXPECT_FALSE(cache.GetBreakPoints(Online(kNow + kError), read));

  int32_t q = -1;
  for (const Region& region : project_->managerVar.Regions)
    if (region.Name == u"Q") q = region.Slot;
  MonitorItem& flags = *cache.BitItem(q, 1);
  flags.value = 0x04;
  flags.updateTime = kNow;
  EXPECT_TRUE(IsMonitoredBit(Direct(q, WidthBit, 1, 2), cache));
  EXPECT_FALSE(IsMonitoredBit(Direct(v_, WidthBit, 1, 2), cache));
  EXPECT_FALSE(IsMonitoredBit(Direct(q, WidthByte, 1), cache));
  EXPECT_EQ(cache.GetBit(Online(), Direct(q, WidthBit, 1, 2)), 1);
  EXPECT_EQ(cache.GetBit(Online(), Direct(q, WidthBit, 1, 3)), 2);
  EXPECT_EQ(cache.GetBit(Online(kNow + kError), Direct(q, WidthBit, 1, 2)), 255);
  EXPECT_EQ(cache.GetBit(Online(), Direct(q, WidthBit, 9999, 2)), 255);
}

// The 512 entries serve the operands asked for; a new operand takes an entry only once that
// entry has not been asked for during four times the mark time.
TEST_F(MonitorCacheTest, TheIndirectTableTakesOverOnlyLongUnaskedEntries) {
  MonitorCache& cache = Cache();
  MonitorMarkScope mark(cache);
  auto pointer = [&](int32_t offset) {
    OperandCode code = Direct(v_, WidthDword, offset);
    code.Kind = KindPointer;
    return code;
  };
  std::u16string text;
  for (int32_t i = 0; i < int32_t(MonitorIndirectCount); ++i) GetMonitorWordText(Online(), *project_, pointer(4 * i), DataTypeDint, text);
  EXPECT_EQ(std::count_if(cache.indirect.begin(), cache.indirect.end(), [](const IndirectEntry& e) { return e.code != -1; }),
            int(MonitorIndirectCount));
  const OperandCode extra = pointer(4 * 600);
  auto held = [&] {
    uint32_t word = 0;
    EncodeOperandCode(project_->managerVar, extra, word);
    return std::any_of(cache.indirect.begin(), cache.indirect.end(),
                       [&](const IndirectEntry& e) { return e.code == int32_t(word); });
  };
  EXPECT_FALSE(GetMonitorWordText(Online(kNow + 4 * kMark - 1), *project_, extra, DataTypeDint, text));
  EXPECT_EQ(text, UnknownValueText());
  EXPECT_FALSE(held());
  EXPECT_FALSE(GetMonitorWordText(Online(kNow + 4 * kMark), *project_, extra, DataTypeDint, text));
  EXPECT_TRUE(held());

  // The first operand's entry was the one taken; the others still serve theirs.
  IndirectEntry& first = cache.indirect[1];
  first.value = 0xFFFFFFFF;
  first.updateTime = kNow + 4 * kMark;
  EXPECT_TRUE(GetMonitorWordText(Online(kNow + 4 * kMark), *project_, pointer(4), DataTypeDint, text));
  EXPECT_EQ(text, u"-1");
}

TEST(PowerFlow, StlLinesByInstructionSet) {
  auto unit = [](const char16_t* name) {
    FunStlUnit u;
    u.Name = name;
    return u;
  };
  const PowerSample zero{true, 0}, one{true, 1}, invalid{false, 1};
  const PowerSample b200{true, 200}, b100{true, 100}, wMinus{true, 0xFFFF}, wOne{true, 1};
  struct Row {
    int32_t fxMode;
    const char16_t* mnemonic;
    std::vector<PowerSample> samples;
    int32_t flow;
  } rows[] = {
      {0, u"LD", {one}, 1},          {0, u"A", {zero}, 2},         {0, u"=I", {one}, 1},
      {0, u"LDN", {zero}, 1},        {0, u"RI", {one}, 2},         {0, u"LD", {invalid}, -1},
      {0, u"LD", {one, one}, -1},    {0, u"LDB>", {b200, b100}, 1}, {0, u"AB<", {b200, b100}, 2},
      {0, u"OW<", {wMinus, wOne}, 1},  // as signed 16-bit numbers, -1 < 1
      {0, u"LDD=", {one, one}, 1},   {0, u"OD<>", {one, one}, 2},
      {0, u"LDR>=", {{true, 0x3F800000}, {true, 0x40000000}}, 2},   // 1.0 >= 2.0
      {0, u"MOVB", {one, one}, -1},  {1, u"AND", {one}, 1},         {1, u"ORI", {one}, 2},
      {1, u"OUT", {{true, 0x10005}, {true, 5}}, 1},  // a timer reached its set value
      {1, u"OUT", {{true, 4}, {true, 5}}, 2},       {1, u"LDN", {zero}, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::u16string(row.mnemonic).size());
    EXPECT_EQ(GetStlPowerFlow(true, row.fxMode, row.samples, unit(row.mnemonic)), row.flow)
        << std::string(row.mnemonic, row.mnemonic + std::char_traits<char16_t>::length(row.mnemonic));
  }
  EXPECT_EQ(GetStlPowerFlow(false, 0, std::vector<PowerSample>{one}, unit(u"LD")), -1);
}

TEST(PowerFlow, LadElementsByKindAndName) {
  auto unit = [](int32_t look, const char16_t* keyword) {
    FunLadUnit u;
    u.Look = look;
    u.Keyword = keyword;
    return u;
  };
  const PowerSample zero{true, 0}, one{true, 1};
  struct Row {
    int32_t fxMode;
    int32_t look;
    const char16_t* name;
    std::vector<PowerSample> samples;
    int32_t flow;
  } rows[] = {
      {0, LookCont, u" ", {one}, 1},           {0, LookCont, u"/I", {one}, 2},
      {0, LookCont, u"NO", {one}, 1},          {0, LookCont, u"NC", {one}, 2},
      {0, LookCont, u"==B", {{true, 0x101}, {true, 1}}, 1},  // bytes: only the low 8 bits
      {0, LookCont, u"<I", {{true, 0x8000}, {true, 0}}, 1},  // -32768 < 0
      {0, LookCont, u">=D", {zero, one}, 2},    {0, LookCoil, u"OUT", {zero}, 2},
      {0, LookCoil, u"R", {zero}, 1},           {0, LookBlock, u"MOV", {one}, -1},
      {0, LookCoil, u"NOP", {one}, -1},         {1, LookFxCont, u"LD", {one}, 1},
      {1, LookFxCont, u"LDI", {one}, 2},        {1, LookCoil, u"OUT", {one}, 1},
      {1, LookFxCoil, u"OUT", {{true, 7}, {true, 7}}, 1},     {1, LookFxCont, u"LDP", {one}, -1},
  };
  for (const Row& row : rows)
    EXPECT_EQ(GetLadPowerFlow(true, row.fxMode, unit(row.look, row.name), row.samples), row.flow)
        << row.look << " " << std::string(row.name, row.name + std::char_traits<char16_t>::length(row.name));
  EXPECT_EQ(GetLadPowerFlow(true, 0, unit(LookCont, u" "), std::vector<PowerSample>{{false, 1}}), -1);
}

}  // namespace
