// The monitor's reads, driven one call at a time over an attached link: what travels, in which
// batches, for how long after a request, and when a value turns unknown.
#include <array>
#include <memory>
#include <tuple>

#include "OnlineFixture.h"
#include "comm/PlcCommands.h"
#include "env/Constant.h"
#include "env/ManagerVar.h"
#include "env/OperandResolve.h"
#include "env/PlcType.h"

namespace {

using namespace Tovra;
using onlinetest::Direct;
using onlinetest::OnlineTest;

constexpr uint32_t kMark = 2000;
constexpr uint32_t kError = 4000;

std::u16string Decimal(uint32_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

uint8_t Pattern(size_t index) { return uint8_t(index * 7 + 3); }

class PollerTest : public OnlineTest {
 protected:
  void TearDown() override {
    pollers_.clear();
    if (CurrentOnlineState() == StateCommandFromOffline) LeaveCommandMode();
    for (auto& [type, size, support] : savedTypes_) {
      type->Communication.ExchPackSize = size;
      type->ExchSupportEntries = support;
    }
    OnlineTest::TearDown();
  }

  // Opens and attaches the link as the monitor does, once.
  void Attach() {
    if (CurrentOnlineState() == StateCommandFromOffline) return;
    EnterCommandMode();
    context_ = LinkExchangeContext(CurrentOnlineServices(), TheProject());
    OperationStep step(false);
    AttachPlc(context_, step);
  }
  // A poller over the attached link for the type as it is now.
  MonitorPoller& NewPoller() {
    Attach();
    return *pollers_.emplace_back(std::make_unique<MonitorPoller>(TheProject(), context_, clock, kMark));
  }
  // Changes the installed type for this test only, and the simulator with it; the PLC is
  // attached before, with the type's own packets.
  void UsePackSize(int32_t size) {
    Attach();
    Save();
    TheProject().plcType->Communication.ExchPackSize = size;
    simulator.Update([size](plcsim::SimState& s) { s.Type.PackSize = size; });
  }
  void UseSupport(const std::vector<ExchSupportEntry>& support) {
    Attach();
    Save();
    TheProject().plcType->ExchSupportEntries = support;
    simulator.Update([&](plcsim::SimState& s) { s.Type.Support = support; });
  }
  // Every byte of every region of the area holds its pattern.
  void FillMemory() {
    simulator.Update([](plcsim::SimState& s) {
      for (int area = 0; area < plcsim::AreaCount; ++area)
        for (size_t i = 0; i < s.Memory.Area(area).size(); ++i) s.Memory.Area(area)[i] = Pattern(i);
    });
  }

  MonitorMoment Moment() const { return {true, clock.now.load(), kMark, kError}; }
  // Asks as a painting window does, at the clock's time.
  std::u16string Ask(const OperandCode& operand, int32_t format) {
    MonitorMarkScope mark(TheProject().monitorCache);
    std::u16string text;
    GetMonitorValueText(Moment(), TheProject(), operand, false, format, text);
    return text;
  }
  // Runs a whole batch pass; the commands it sent.
  static size_t Pass(MonitorPoller& poller, int32_t (MonitorPoller::*batch)(int32_t)) {
    const size_t before = poller.CommandsSent();
    int32_t position = 0;
    do position = (poller.*batch)(position);
    while (position != -1);
    return poller.CommandsSent() - before;
  }
  // The data bytes of every request with the pack code.
  std::vector<std::vector<uint8_t>> RequestData(uint16_t packCode) const {
    std::vector<std::vector<uint8_t>> result;
    for (const std::string& line : Requests(packCode)) {
      std::vector<uint8_t> bytes;
      for (size_t i = 3; i + 1 < line.size(); i += 3) bytes.push_back(uint8_t(std::stoi(line.substr(i, 2), nullptr, 16)));
      // station, function, length (2), pack code (2), packet index (2) ... CRC (2)
      result.emplace_back(bytes.begin() + 8, bytes.end() - 2);
    }
    return result;
  }
  int32_t Slot(std::u16string_view name) {
    for (const Region& region : TheProject().managerVar.Regions)
      if (region.Name == name) return region.Slot;
    return -1;
  }

 private:
  void Save() {
    PlcType* type = TheProject().plcType;
    for (const auto& saved : savedTypes_)
      if (std::get<0>(saved) == type) return;
    savedTypes_.emplace_back(type, type->Communication.ExchPackSize, type->ExchSupportEntries);
  }

  ExchangeContext context_;
  std::vector<std::unique_ptr<MonitorPoller>> pollers_;
  std::vector<std::tuple<PlcType*, int32_t, std::vector<ExchSupportEntry>>> savedTypes_;
};

// Only groups with a byte asked for travel, each as the direct double word at its aligned
// offset, as many per command as a packet carries (at least one), and no group twice.
TEST_F(PollerTest, AskedGroupsTravelAsAlignedDoubleWordsInPacketSizedBatches) {
  FillMemory();
  const int32_t v = Slot(u"V");
  const int32_t offsets[] = {1, 6, 13, 101, 1002};
  struct Row {
    int32_t packSize;
    std::vector<size_t> codesPerCommand;
  } rows[] = {{8, {2, 2, 1}}, {128, {5}}, {4, {1, 1, 1, 1, 1}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.packSize);
    UsePackSize(row.packSize);
    MonitorPoller& poller = NewPoller();
    simulator.ClearFrameLog();
    clock.now += 10 * kError;  // what earlier rows asked for is long forgotten
    for (int32_t offset : offsets) EXPECT_EQ(Ask(Direct(v, WidthByte, offset), DataTypeUsint), UnknownValueText());
    EXPECT_EQ(Pass(poller, &MonitorPoller::PollVariableBatch), row.codesPerCommand.size());
    std::vector<int32_t> read;
    const auto requests = RequestData(PackCode::ReadVariables);
    ASSERT_EQ(requests.size(), row.codesPerCommand.size());
    for (size_t r = 0; r < requests.size(); ++r) {
      ASSERT_EQ(requests[r].size(), 4 * row.codesPerCommand[r]);
      for (uint32_t word : BytesToWords(requests[r])) {
        OperandCode code;
        DecodeOperandCode(word, TheProject().managerVar, code);
        EXPECT_EQ(code.Kind, KindDirect);
        EXPECT_EQ(code.Width, WidthDword);
        EXPECT_EQ(code.Slot, v);
        read.push_back(code.Offset);
      }
    }
    EXPECT_EQ(read, (std::vector<int32_t>{0, 4, 12, 100, 1000}));
    for (int32_t offset : offsets) EXPECT_EQ(Ask(Direct(v, WidthByte, offset), DataTypeUsint), Decimal(Pattern(size_t(offset))));
  }
}

// A packet smaller than one code still carries one code per command (the exchange cuts it).
TEST_F(PollerTest, APacketSmallerThanACodeStillCarriesOneCodePerCommand) {
  for (auto [size, codes] : {std::pair{0, 1u}, {1, 1u}, {3, 1u}, {4, 1u}, {7, 1u}, {8, 2u}, {128, 32u}}) {
    UsePackSize(size);
    EXPECT_EQ(NewPoller().CodesPerCommand(), codes) << size;
  }
}

// A value asked for once is read for LinkTimeUpdateMark after the request, and shows as
// unknown LinkTimeUpdateError after its last read.
TEST_F(PollerTest, AValueIsPolledForTheMarkTimeAndTurnsUnknownAfterTheErrorTime) {
  FillMemory();
  const OperandCode vb20 = Direct(Slot(u"V"), WidthByte, 20);
  MonitorPoller& poller = NewPoller();
  const uint32_t asked = clock.now;
  Ask(vb20, DataTypeUsint);
  EXPECT_EQ(Pass(poller, &MonitorPoller::PollVariableBatch), 1u);
  clock.now = asked + kMark - 1;
  EXPECT_EQ(Pass(poller, &MonitorPoller::PollVariableBatch), 1u);
  const uint32_t lastRead = clock.now;
  clock.now = asked + kMark;
  EXPECT_EQ(Pass(poller, &MonitorPoller::PollVariableBatch), 0u);

  // Looked at without asking again (mark flag clear): fresh until the error time has passed.
  auto look = [&] {
    std::u16string text;
    GetMonitorValueText(Moment(), TheProject(), vb20, false, DataTypeUsint, text);
    return text;
  };
  clock.now = lastRead + kError - 1;
  EXPECT_EQ(look(), Decimal(Pattern(20)));
  clock.now = lastRead + kError;
  EXPECT_EQ(look(), UnknownValueText());
  EXPECT_EQ(Pass(poller, &MonitorPoller::PollVariableBatch), 0u);
}

// Every region with live values in both shipped types is read right up to its last byte, the
// forced flags of its inputs and outputs too.
TEST_F(PollerTest, EveryRegionOfBothShippedTypesCanBeMonitored) {
  for (const char* type : {"ZR50-TLMQV81", "ZR32-KPTN40"}) {
    SCOPED_TRACE(type);
    if (CurrentOnlineState() == StateCommandFromOffline) LeaveCommandMode();
    UseType(type);
    FillMemory();
    simulator.Update([](plcsim::SimState& s) {
      for (int area : {plcsim::AreaDi, plcsim::AreaDo}) std::fill(s.Memory.Forced(area).begin(), s.Memory.Forced(area).end(), 0x81);
    });
    MonitorPoller& poller = NewPoller();
    clock.now += 10 * kError;
    MonitorCache& cache = TheProject().monitorCache;
    size_t regions = 0;
    for (const Region& region : TheProject().managerVar.Regions) {
      const int32_t bytes = cache.RegionBytes(region.Slot);
      if (bytes == 0) continue;
      ++regions;
      for (int32_t offset = 0; offset < bytes; ++offset) Ask(Direct(region.Slot, WidthByte, offset), DataTypeUsint);
      if (IsMonitoredBit(Direct(region.Slot, WidthBit, 0), cache)) {
        MonitorMarkScope mark(cache);
        cache.GetBit(Moment(), Direct(region.Slot, WidthBit, 0, 0));
        cache.GetBit(Moment(), Direct(region.Slot, WidthBit, bytes - 1, 7));
      }
    }
    EXPECT_GT(regions, 5u);
    Pass(poller, &MonitorPoller::PollVariableBatch);
    Pass(poller, &MonitorPoller::PollForcedBatch);
    for (const Region& region : TheProject().managerVar.Regions) {
      const int32_t bytes = cache.RegionBytes(region.Slot);
      for (int32_t offset = 0; offset < bytes; ++offset)
        ASSERT_EQ(Ask(Direct(region.Slot, WidthByte, offset), DataTypeUsint),
                  Decimal(Pattern(size_t(region.AreaBegin + offset))))
            << std::string(region.Name.begin(), region.Name.end()) << offset;
      if (IsMonitoredBit(Direct(region.Slot, WidthBit, 0), cache)) {
        EXPECT_EQ(cache.GetBit(Moment(), Direct(region.Slot, WidthBit, 0, 0)), 1);
        EXPECT_EQ(cache.GetBit(Moment(), Direct(region.Slot, WidthBit, bytes - 1, 6)), 2);
        EXPECT_EQ(cache.GetBit(Moment(), Direct(region.Slot, WidthBit, bytes - 1, 7)), 1);
      }
    }
    EXPECT_TRUE(prompts.Messages().empty());
  }
}

// The indirect table is read by the PLC's own resolution of each code.
TEST_F(PollerTest, IndirectOperandsAreReadFromTheTable) {
  MonitorPoller& poller = NewPoller();
  uint32_t word = 0;
  ASSERT_TRUE(OperandTextToCode(u"&VB40", TheProject().managerVar, word));
  OperandCode addressOf;
  DecodeOperandCode(word, TheProject().managerVar, addressOf);
  std::u16string text;
  MonitorMarkScope mark(TheProject().monitorCache);
  EXPECT_FALSE(GetMonitorValueText(Moment(), TheProject(), addressOf, false, DataTypeUdint, text));
  EXPECT_EQ(text, UnknownValueText());
  EXPECT_EQ(Pass(poller, &MonitorPoller::PollTableBatch), 1u);
  EXPECT_TRUE(GetMonitorValueText(Moment(), TheProject(), addressOf, false, DataTypeUdint, text));
  EXPECT_EQ(text, u"40");
}

// Each pass reads the variables; the five slower reads take turns, each where the type
// supports its command and only when its getter was called within the mark time.
TEST_F(PollerTest, TheSlowerReadsComeEveryFifthPass) {
  const uint16_t codes[] = {PackCode::ReadForced, PackCode::ReadStatus, PackCode::ReadDebugStatus,
                            PackCode::ReadBreakPoints};
  auto askEverything = [&] {
    MonitorCache& cache = TheProject().monitorCache;
    MonitorMarkScope mark(cache);
    uint8_t state = 0;
    BreakPointState breakPoints;
    cache.GetRunState(Moment(), state);
    cache.GetDebugRunState(Moment(), state);
    cache.GetBreakPoints(Moment(), breakPoints);
    cache.GetBit(Moment(), Direct(Slot(u"Q"), WidthBit, 0));
    Ask(Direct(Slot(u"V"), WidthByte, 0), DataTypeUsint);
    uint32_t word = 0;
    OperandTextToCode(u"&VB40", TheProject().managerVar, word);
    OperandCode addressOf;
    DecodeOperandCode(word, TheProject().managerVar, addressOf);
    std::u16string text;
    GetMonitorWordText(Moment(), TheProject(), addressOf, DataTypeUdint, text);
  };
  struct Row {
    const char* name;
    bool ask;
    bool breakPointsSupported;
    // Per pass: variable reads, then the counts of the codes above.
    std::vector<std::array<size_t, 5>> passes;
  } rows[] = {
      {"everything asked", true, true,
       {{1, 1, 0, 0, 0}, {2, 0, 0, 0, 0}, {1, 0, 1, 0, 0}, {1, 0, 0, 1, 0}, {1, 0, 0, 0, 1}, {1, 1, 0, 0, 0}}},
      {"no break points", true, false,
       {{1, 1, 0, 0, 0}, {2, 0, 0, 0, 0}, {1, 0, 1, 0, 0}, {1, 0, 0, 1, 0}, {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}}},
      {"nothing asked", false, true,
       {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (!row.breakPointsSupported) UseSupport({{0xFFFF, 0x0110}, {0xFFFF, 0x0111}, {0xFFF0, 0x0A00}, {0xFFF0, 0x0A10},
                                               {0xFFF0, 0x0A20}, {0xFFFF, 0x0A30}});
    MonitorPoller& poller = NewPoller();
    clock.now += 10 * kError;
    if (row.ask) askEverything();
    int rotation = 0;
    int gaps = 0;
    for (const auto& expected : row.passes) {
      simulator.ClearFrameLog();
      EXPECT_FALSE(RunPollPass(poller, rotation, [&](bool) { return ++gaps, false; }));
      std::array<size_t, 5> seen{Requests(PackCode::ReadVariables).size()};
      for (size_t i = 0; i < 4; ++i) seen[i + 1] = Requests(codes[i]).size();
      EXPECT_EQ(seen, expected);
    }
    EXPECT_EQ(rotation, 1);
    EXPECT_GE(gaps, int(row.passes.size()));  // at least one gap a pass, also with nothing to read
  }
}

// A stop asked for in a gap ends the pass there: no further batch of it is read, and the
// rotation does not move on.
TEST_F(PollerTest, AStopEndsThePassAtTheNextGap) {
  UsePackSize(8);
  MonitorPoller& poller = NewPoller();
  for (int32_t offset : {0, 4, 8, 12, 16}) Ask(Direct(Slot(u"V"), WidthByte, offset), DataTypeUsint);
  simulator.ClearFrameLog();
  int rotation = 3;
  EXPECT_TRUE(RunPollPass(poller, rotation, [](bool) { return true; }));
  EXPECT_EQ(Requests(PackCode::ReadVariables).size(), 1u);
  EXPECT_EQ(rotation, 3);
}

}  // namespace
