// Tarnlink's core driven turn by turn over the simulated adapter, with a fake clock.
#include "usbcan/TarnlinkCore.h"

#include "platform/ch375/SimulatedAdapter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace Tarnlink;
using namespace plat::ch375;

namespace {

using Bytes = std::vector<uint8_t>;

class FakeClock : public Clock {
 public:
  uint32_t TickMs() override { return now; }
  void SleepMs(uint32_t ms) override { now += ms; }
  uint32_t now = 5000;
};

// A control record as the host writes it.
Bytes Control(uint32_t identifier, uint8_t channel, std::array<uint8_t, 8> data = {}) {
  UsbCanRecord record;
  record.identifier = identifier;
  record.lengthByte = 8;
  record.channel = channel;
  record.data = data;
  Bytes out(kRecordSize);
  PackHostRecord(record, out.data());
  return out;
}

// A record as the adapter sends it.
Bytes FromAdapter(uint32_t identifier, uint8_t lengthByte, uint8_t channel, uint16_t timeDelta = 0,
                  std::array<uint8_t, 8> data = {}) {
  // Packs a record in the adapter's layout, time delta included. Tests then patch single bytes of
  // the result (13, 14 or 15) to build records the core must skip.
  UsbCanRecord record;
  record.identifier = identifier;
  record.lengthByte = lengthByte;
  record.channel = channel;
  record.timeDelta = timeDelta;
  record.data = data;
  Bytes out(kRecordSize);
  PackAdapterRecord(record, out.data());
  return out;
}

// Concatenates the parts in order. Tests use it to put several records into one injected read, or
// to build an expected packet from its records and its zero padding.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A failWrite predicate that matches only a write of exactly one record whose first four bytes,
// read little-endian, equal the identifier. A 64-byte data packet or any other control record
// still goes through. For example, FailRecord(kCloseCommand) fails nothing but the close command.
std::function<bool(std::span<const uint8_t>)> FailRecord(uint32_t identifier) {
  return [identifier](std::span<const uint8_t> bytes) {
    return bytes.size() == kRecordSize && LoadLe32(bytes.data()) == identifier;
  };
}

// All eight data bytes are copied whatever the length. The tests can therefore check that only
// dataLength bytes travel: frame 0x123 of length 3 is sent as 1, 2, 3 and then zeros.
CanFrame Frame(uint32_t identifier, uint8_t length, std::array<uint8_t, 8> data = {}, bool extended = false,
               bool remote = false) {
  CanFrame frame{};
  frame.identifier = identifier;
  frame.dataLength = length;
  frame.extendedFlag = extended ? 1 : 0;
  frame.remoteFlag = remote ? 1 : 0;
  std::copy(data.begin(), data.end(), frame.data);
  return frame;
}

CanInitConfig Config(uint8_t bitRate, uint8_t mode = 0, uint8_t filterFlag = 0, uint32_t code = 0,
                     uint32_t mask = 0) {
  CanInitConfig config{};
  config.bitRateIndex = bitRate;
  config.mode = mode;
  config.filterFlag = filterFlag;
  config.acceptanceCode = code;
  config.acceptanceMask = mask;
  return config;
}

// The core is built with its third argument false, and every test calls TransmitTurn and
// DispatchReceivedRecords itself. That makes each turn and each read happen at a known point.
class CoreTest : public testing::Test {
 protected:
  // Both SimAdapter(kIndex) and OpenDevice(..., kIndex, ...) must name this same adapter slot.
  static constexpr uint32_t kIndex = 7;

  // The adapter is reached by reference through SimAdapter, so its faults, queued reads and
  // recorded writes are cleared before each test.
  void SetUp() override { adapter.Reset(); }
  void TearDown() override {
    // The core goes first, so whatever its destructor writes reaches the adapter before the
    // adapter's reset wipes the writes.
    core.reset();
    adapter.Reset();
  }

  // Opens, discards the status-request write, and consumes the single record the simulated adapter
  // sends back. Later reads then see only what a test injects.
  void Open() {
    ASSERT_EQ(core->OpenDevice(1, kIndex, 0), TARNLINK_OK);
    adapter.TakeWrites();
    uint32_t count = 0;
    ASSERT_EQ(core->ReadUsbRecords(count), TARNLINK_OK);  // the answer to the status request
    ASSERT_EQ(count, 1u);
  }
  // Replaces all faults with just this write predicate; the other fault fields keep their
  // defaults.
  void SetFaults(std::function<bool(std::span<const uint8_t>)> failWrite) {
    SimFaults faults;
    faults.failWrite = std::move(failWrite);
    adapter.SetFaults(faults);
  }
  // Runs transmit turns; the packets written by the last one.
  std::vector<Bytes> Turns(int count) {
    // Earlier writes are dropped here. The result holds every write of all count turns, so
    // Turns(10).empty() means none of the ten turns wrote anything.
    adapter.TakeWrites();
    for (int i = 0; i < count; ++i) core->TransmitTurn();
    return adapter.TakeWrites();
  }
  // A capacity of 5000 is more than the 4093 frames a ring keeps, so one call empties the channel.
  // The vector is cut down to the count Receive returns.
  std::vector<CanFrame> ReceiveAll(uint32_t canIndex) {
    std::vector<CanFrame> frames(5000);
    frames.resize(core->Receive(1, 0, canIndex, frames.data(), uint32_t(frames.size()), 100));
    return frames;
  }

  FakeClock clock;
  std::unique_ptr<Core> core = std::make_unique<Core>(&SimulatedDriver, clock, false);
  SimulatedAdapter& adapter = SimAdapter(kIndex);
};

// ---------------------------------------------------------------------------------------
// Control records

TEST_F(CoreTest, OpenAndCloseWriteTheirControlRecords) {
  struct Case {
    const char* name;
    bool failOpen = false;
    bool failSetTimeout = false;
    bool failStatus = false;
    uint32_t result;
    std::vector<Bytes> writes;
    bool openAfter;
  } cases[] = {
      {"opens", false, false, false, TARNLINK_OK, {Control(kStatusRequest, 1)}, true},
      {"device does not open", true, false, false, TARNLINK_FAILED, {}, false},
      {"time-outs refused", false, true, false, TARNLINK_FAILED, {}, false},
      {"status request lost", false, false, true, TARNLINK_STATUS_NOT_SENT, {}, true},
  };
  // The adapter is reset for each case but the core is reused. The CloseDevice at the end of each
  // case returns the core to the closed state.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    adapter.Reset();
    SimFaults faults;
    faults.failOpen = c.failOpen;
    faults.failSetTimeout = c.failSetTimeout;
    if (c.failStatus) faults.failWrite = FailRecord(kStatusRequest);
    adapter.SetFaults(faults);
    // The fake clock moves only through SleepMs, so the difference from this value is exactly the
    // time the open slept.
    const uint32_t before = clock.now;
    EXPECT_EQ(core->OpenDevice(2, kIndex, 0), c.result);
    EXPECT_EQ(adapter.TakeWrites(), c.writes);
    EXPECT_EQ(adapter.IsOpen(), c.openAfter);
    EXPECT_EQ(core->IsOpen(), c.openAfter);
    if (c.openAfter) {
      EXPECT_EQ(clock.now - before, 20u) << "waits 20 ms before the status request";
    }

    // Faults are cleared before closing, so the close command can be seen. A close command is
    // written only when the open succeeded; a lost status request still leaves the device open.
    adapter.SetFaults({});
    EXPECT_EQ(core->CloseDevice(2, kIndex), TARNLINK_OK);
    EXPECT_EQ(adapter.TakeWrites(), c.openAfter ? std::vector<Bytes>{Control(kCloseCommand, 1)} : std::vector<Bytes>{});
    EXPECT_FALSE(adapter.IsOpen());
  }
}

// CloseDevice returns TARNLINK_OK and leaves the adapter closed even though writing the close
// command failed.
TEST_F(CoreTest, CloseReportsSuccessWhenItsCommandIsLost) {
  Open();
  SetFaults(FailRecord(kCloseCommand));
  EXPECT_EQ(core->CloseDevice(1, kIndex), TARNLINK_OK);
  EXPECT_FALSE(adapter.IsOpen());
}

// A second open on an open device first writes the close command, then the status request of the
// new open.
TEST_F(CoreTest, SecondOpenClosesTheFirstBeforeOpeningAgain) {
  Open();
  EXPECT_EQ(core->OpenDevice(1, kIndex, 0), TARNLINK_OK);
  EXPECT_EQ(adapter.TakeWrites(), (std::vector<Bytes>{Control(kCloseCommand, 1), Control(kStatusRequest, 1)}));
  EXPECT_TRUE(adapter.IsOpen());
}

TEST_F(CoreTest, StartAndResetWriteTheChannelSettings) {
  // Expected mode record for mode 0 on channel field 1; the channel field is canIndex + 1. The
  // cases show mode 1 giving 2 in byte 0, mode 2 giving 4 with 0x30, and mode 3 written like mode
  // 0.
  const Bytes mode0 = Control(kModeRecord, 1, {0, 0, 0, 0, 0x21});
  struct Case {
    const char* name;
    std::vector<CanInitConfig> configs;  // given to InitCAN in this order
    uint32_t canIndex;
    uint32_t failing;                    // identifier whose write fails, 0: none
    uint32_t startResult;
    std::vector<Bytes> writes;
  } cases[] = {
      {"mode 0", {Config(3, 0)}, 0, 0, TARNLINK_OK, {mode0, Control(kBitRateRecord, 1, {3})}},
      {"mode 1 on the second channel",
       {Config(14, 1)},
       1,
       0,
       TARNLINK_OK,
       {Control(kModeRecord, 2, {2, 0, 0, 0, 0x21}), Control(kBitRateRecord, 2, {14})}},
      {"mode 2", {Config(0, 2)}, 0, 0, TARNLINK_OK, {Control(kModeRecord, 1, {4, 0, 0, 0, 0x30}), Control(kBitRateRecord, 1, {0})}},
      {"mode 3 as mode 0", {Config(5, 3)}, 0, 0, TARNLINK_OK, {mode0, Control(kBitRateRecord, 1, {5})}},
      {"bit rate 15 keeps the earlier index", {Config(5), Config(15)}, 0, 0, TARNLINK_OK, {mode0, Control(kBitRateRecord, 1, {5})}},
      {"standard filter",
       {Config(3, 0, 1, 0x7FF, 0x123)},
       0,
       0,
       TARNLINK_OK,
       {mode0, Control(kBitRateRecord, 1, {3}), Control(kFilterRecord, 1),
        Control(kAcceptanceRecord, 1, {0xFF, 0x07, 0, 0, 0x23, 0x01, 0, 0})}},
      {"extended filter",
       {Config(3, 0, 1, 0x800, 0x1)},
       0,
       0,
       TARNLINK_OK,
       {mode0, Control(kBitRateRecord, 1, {3}), Control(kFilterRecord, 1),
        Control(kAcceptanceRecord, 1, {0x00, 0x08, 0, 0x20, 0x01, 0, 0, 0x20})}},
      {"filter flag 0 leaves the filter in force",
       {Config(3, 0, 1, 0x100, 0x7FF), Config(4, 0, 0, 0x555, 0x555)},
       0,
       0,
       TARNLINK_OK,
       {mode0, Control(kBitRateRecord, 1, {4}), Control(kFilterRecord, 1),
        Control(kAcceptanceRecord, 1, {0x00, 0x01, 0, 0, 0xFF, 0x07, 0, 0})}},
      {"mode write fails", {Config(3, 0, 1, 1, 1)}, 0, kModeRecord, TARNLINK_WRITE_FAILED, {}},
      {"bit-rate write fails", {Config(3, 0, 1, 1, 1)}, 0, kBitRateRecord, TARNLINK_FAILED, {mode0}},
      {"filter write fails", {Config(3, 0, 1, 1, 1)}, 0, kFilterRecord, TARNLINK_WRITE_FAILED,
       {mode0, Control(kBitRateRecord, 1, {3})}},
      {"acceptance write fails", {Config(3, 0, 1, 1, 1)}, 0, kAcceptanceRecord, TARNLINK_WRITE_FAILED,
       {mode0, Control(kBitRateRecord, 1, {3}), Control(kFilterRecord, 1)}},
  };
  // Each case gets a fresh core and adapter, because settings left by InitCAN persist in the core.
  // A failing write is not recorded, so writes holds only the records sent before it. The mode,
  // filter and acceptance writes report TARNLINK_WRITE_FAILED, while the bit-rate write reports
  // TARNLINK_FAILED.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core = std::make_unique<Core>(&SimulatedDriver, clock, false);
    adapter.Reset();
    Open();
    for (const CanInitConfig& config : c.configs) {
      // InitCAN accepts bit-rate indices 0 to 14. A refused config leaves the earlier settings, so
      // in the "bit rate 15" case index 5 is still sent.
      EXPECT_EQ(core->InitCAN(1, 0, c.canIndex, &config), config.bitRateIndex <= 14 ? TARNLINK_OK : TARNLINK_FAILED);
    }
    if (c.failing != 0) SetFaults(FailRecord(c.failing));
    EXPECT_EQ(core->StartCAN(1, 0, c.canIndex), c.startResult);
    EXPECT_EQ(adapter.TakeWrites(), c.writes);
    EXPECT_EQ(core->ResetCAN(1, 0, c.canIndex), TARNLINK_OK) << "ResetCAN reports 1 whatever the writes gave";
    // ResetCAN writes the same sequence of records as StartCAN. In the "filter flag 0" case, the
    // second InitCAN changed the bit rate to 4, but the acceptance record still carries code 0x100
    // and mask 0x7FF from the first.
    EXPECT_EQ(adapter.TakeWrites(), c.writes);
  }
}

// Code 0x800 is above 0x7FF, and the acceptance record carries 0x20 in the top byte of both the
// code word and the mask word. A second StartCAN must send exactly the same record again.
TEST_F(CoreTest, ExtendedFilterKeepsBitTwentyNineOnceSent) {
  Open();
  const CanInitConfig config = Config(3, 0, 1, 0x800, 0x1);
  core->InitCAN(1, 0, 0, &config);
  core->StartCAN(1, 0, 0);
  adapter.TakeWrites();
  EXPECT_EQ(core->StartCAN(1, 0, 0), TARNLINK_OK);
  EXPECT_EQ(adapter.TakeWrites().back(), Control(kAcceptanceRecord, 1, {0x00, 0x08, 0, 0x20, 0x01, 0, 0, 0x20}));
}

// After closing and reopening, StartCAN on the second channel still sends the mode and bit rate
// from InitCAN, but no filter or acceptance record.
TEST_F(CoreTest, OpenClearsTheFilterButKeepsTheOtherSettings) {
  Open();
  const CanInitConfig config = Config(9, 2, 1, 0x10, 0x20);
  core->InitCAN(1, 0, 1, &config);
  core->CloseDevice(1, 0);
  Open();
  EXPECT_EQ(core->StartCAN(1, 0, 1), TARNLINK_OK);
  EXPECT_EQ(adapter.TakeWrites(),
            (std::vector<Bytes>{Control(kModeRecord, 2, {4, 0, 0, 0, 0x30}), Control(kBitRateRecord, 2, {9})}));
}

// Channel indices other than 0 and 1, and a null config, are refused by InitCAN and StartCAN.
// ResetCAN returns TARNLINK_OK even for 0xFFFFFFFF. None of these calls writes anything.
TEST_F(CoreTest, ChannelCallsRefuseOtherCanIndicesAndWriteNothing) {
  Open();
  const CanInitConfig config = Config(3);
  EXPECT_EQ(core->InitCAN(1, 0, 2, &config), TARNLINK_FAILED);
  EXPECT_EQ(core->InitCAN(1, 0, 0, nullptr), TARNLINK_FAILED);
  EXPECT_EQ(core->StartCAN(1, 0, 2), TARNLINK_FAILED);
  EXPECT_EQ(core->ResetCAN(1, 0, 0xFFFFFFFF), TARNLINK_OK);
  EXPECT_TRUE(adapter.TakeWrites().empty());
}

// With the adapter closed underneath the core, ResetCAN still reports TARNLINK_OK, while StartCAN
// reports the failed write.
TEST_F(CoreTest, StartFailsAndResetSucceedsWithTheAdapterGone) {
  Open();
  adapter.Close();  // unplugged
  EXPECT_EQ(core->ResetCAN(1, 0, 0), TARNLINK_OK);
  EXPECT_EQ(core->StartCAN(1, 0, 0), TARNLINK_WRITE_FAILED);
}

// ---------------------------------------------------------------------------------------
// Frames out

TEST_F(CoreTest, TransmitQueuesAndTheEleventhIdleTurnWritesOnePaddedPacket) {
  // A queued frame that does not fill a packet stays queued through ten idle turns. The eleventh
  // turn writes it padded with zeros to kDataPacketSize. In the record, the identifier is
  // little-endian, byte 4 is the length 3 followed by the data bytes, the unused data bytes are 0,
  // and byte 14 is 0x80 for the first channel.
  Open();
  const CanFrame frame = Frame(0x123, 3, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(core->Transmit(1, 0, 0, &frame, 1), 1u);
  EXPECT_EQ(core->PendingCount(), 1u);
  EXPECT_TRUE(Turns(10).empty());
  const std::vector<Bytes> packets = Turns(1);
  Bytes expected(kDataPacketSize, 0);
  const Bytes record = {0x23, 0x01, 0, 0, 3, 1, 2, 3, 0, 0, 0, 0, 0, 0x00, 0x80, 0};
  std::copy(record.begin(), record.end(), expected.begin());
  EXPECT_EQ(packets, std::vector<Bytes>{expected});
  EXPECT_EQ(core->PendingCount(), 0u);
}

// The first frame is extended and remote: identifier 0x1ABCDEF appears as EF CD AB 21, with 0x20
// added to the top byte, and byte 4 is 0x18. The second frame has length 0, so its data {9, 9} is
// not sent. The second channel puts 0x80 in byte 13 instead of byte 14.
TEST_F(CoreTest, RemoteExtendedFramesOnTheSecondChannel) {
  Open();
  const CanFrame frames[] = {
      Frame(0x1ABCDEF, 8, {1, 2, 3, 4, 5, 6, 7, 8}, true, true),
      Frame(0x7FF, 0, {9, 9}, false, true),
  };
  EXPECT_EQ(core->Transmit(1, 0, 1, frames, 2), 2u);
  const std::vector<Bytes> packets = Turns(11);
  ASSERT_EQ(packets.size(), 1u);
  const Bytes expected = Join({
      {0xEF, 0xCD, 0xAB, 0x21, 0x18, 1, 2, 3, 4, 5, 6, 7, 8, 0x80, 0x00, 0},
      {0xFF, 0x07, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0},
      Bytes(32, 0),
  });
  EXPECT_EQ(packets[0], expected);
}

// Four records fill a 64-byte packet, and a full packet goes at the very next turn. The fifth
// record waits for an idle flush and is padded with 48 zero bytes.
TEST_F(CoreTest, FourQueuedFramesGoAtTheNextTurnAndAFifthWaits) {
  Open();
  std::vector<CanFrame> frames;
  for (uint32_t i = 0; i < 5; ++i) frames.push_back(Frame(0x100 + i, 1, {uint8_t(i)}));
  EXPECT_EQ(core->Transmit(1, 0, 0, frames.data(), 5), 5u);
  EXPECT_EQ(core->PendingCount(), 5u);
  std::vector<Bytes> packets = Turns(1);
  ASSERT_EQ(packets.size(), 1u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(LoadLe32(packets[0].data() + i * kRecordSize), 0x100 + i);
  EXPECT_EQ(core->PendingCount(), 1u);
  EXPECT_TRUE(Turns(10).empty());
  packets = Turns(1);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(LoadLe32(packets[0].data()), 0x104u);
  EXPECT_EQ(Bytes(packets[0].begin() + kRecordSize, packets[0].end()), Bytes(48, 0));
}

// The first turn writes kMaxPacketsPerTurn full packets and the second writes one more full
// packet. The remaining two frames do not fill a packet, so they stay pending.
TEST_F(CoreTest, BusyTurnWritesEveryFullPacket) {
  Open();
  std::vector<CanFrame> frames(4 * kMaxPacketsPerTurn + 6, Frame(0x55, 0));
  core->Transmit(1, 0, 0, frames.data(), uint32_t(frames.size()));
  EXPECT_EQ(Turns(1).size(), kMaxPacketsPerTurn);
  EXPECT_EQ(Turns(1).size(), 1u);  // four more; the last two wait for an idle flush
  EXPECT_EQ(core->PendingCount(), 2u);
}

// A count of zero or a null frame pointer queues nothing, and thirty turns write nothing.
TEST_F(CoreTest, TransmitOfNothingQueuesNothing) {
  Open();
  const CanFrame frame = Frame(1, 1);
  EXPECT_EQ(core->Transmit(1, 0, 0, &frame, 0), 0u);
  EXPECT_EQ(core->Transmit(1, 0, 0, nullptr, 3), 0u);
  EXPECT_EQ(core->PendingCount(), 0u);
  EXPECT_TRUE(Turns(30).empty());
}

// 4094 frames queued before the open overflow the ring, which keeps the newest 4093, so identifier
// 0 is dropped. Records are counted by their channel byte 14 rather than by identifier, because
// padding records are all zero and identifier 0 would look like padding.
TEST_F(CoreTest, FullTransmitRingKeepsTheNewest4093) {
  std::vector<CanFrame> frames;
  for (uint32_t i = 0; i < 4094; ++i) frames.push_back(Frame(i, 0));
  EXPECT_EQ(core->Transmit(1, 0, 0, frames.data(), 4094), 4094u);  // before OpenDevice: they wait
  Open();
  std::vector<uint32_t> written;
  for (int turn = 0; turn < 400; ++turn) {
    for (const Bytes& packet : Turns(1)) {
      for (size_t at = 0; at < kDataPacketSize; at += kRecordSize) {
        if (packet[at + 14] != 0) written.push_back(LoadLe32(packet.data() + at));
      }
    }
  }
  ASSERT_EQ(written.size(), 4093u);
  EXPECT_EQ(written.front(), 1u);
  EXPECT_EQ(written.back(), 4093u);
}

// Every data-packet write fails. The turn still removes the packet's four frames from the queue,
// and later turns do not send them again.
TEST_F(CoreTest, FramesOfAFailedPacketWriteAreLost) {
  Open();
  SetFaults([](std::span<const uint8_t> bytes) { return bytes.size() == kDataPacketSize; });
  std::vector<CanFrame> frames(4, Frame(0x1, 0));
  core->Transmit(1, 0, 0, frames.data(), 4);
  core->TransmitTurn();
  EXPECT_EQ(core->PendingCount(), 0u);
  adapter.SetFaults({});
  EXPECT_TRUE(Turns(30).empty());
}

// ---------------------------------------------------------------------------------------
// Frames in

TEST_F(CoreTest, AdapterRecordsBecomeFramesOrAreSkipped) {
  const std::array<uint8_t, 8> data = {1, 2, 3, 4, 5, 6, 7, 8};
  Bytes unmarked = FromAdapter(0x123, 2, 1, 0, data);
  unmarked[15] = 0x05;
  Bytes noChannel = FromAdapter(0x123, 2, 1, 0, data);
  noChannel[14] = 0;
  Bytes bothChannels = FromAdapter(0x123, 2, 1, 0, data);
  bothChannels[13] |= 0x80;
  struct Case {
    const char* name;
    Bytes record;
    int canIndex;  // where the frame arrives; -1: nowhere
    CanFrame frame;
  } cases[] = {
      {"standard data", FromAdapter(0x123, 2, 1, 0, data), 0, Frame(0x123, 2, data)},
      {"extended", FromAdapter(0x1ABCDEF | kExtendedBit, 8, 1, 0, data), 0, Frame(0x1ABCDEF, 8, data, true)},
      {"remote of length 8", FromAdapter(0x10, 0x18, 1, 0, data), 0, Frame(0x10, 8, data, false, true)},
      {"length above 8 clamped", FromAdapter(0x11, 0x0F, 1, 0, data), 0, Frame(0x11, 8, data)},
      {"second channel", FromAdapter(0x22, 1, 2, 0, data), 1, Frame(0x22, 1, data)},
      {"status record", FromAdapter(0x4000008B, 8, 1), -1, {}},
      {"no marker", unmarked, -1, {}},
      {"no channel bit", noChannel, -1, {}},
      {"both channel bits", bothChannels, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh core and adapter, so each case starts with empty receive rings.
    core = std::make_unique<Core>(&SimulatedDriver, clock, false);
    adapter.Reset();
    Open();
    adapter.InjectRead(c.record);
    core->DispatchReceivedRecords();
    const std::vector<CanFrame> first = ReceiveAll(0);
    const std::vector<CanFrame> second = ReceiveAll(1);
    EXPECT_EQ(first.size(), c.canIndex == 0 ? 1u : 0u);
    EXPECT_EQ(second.size(), c.canIndex == 1 ? 1u : 0u);
    if (c.canIndex < 0) continue;
    const CanFrame& got = c.canIndex == 0 ? first[0] : second[0];
    EXPECT_EQ(got.identifier, c.frame.identifier);
    EXPECT_EQ(got.extendedFlag, c.frame.extendedFlag);
    EXPECT_EQ(got.remoteFlag, c.frame.remoteFlag);
    EXPECT_EQ(got.dataLength, c.frame.dataLength);
    // Every delivered frame has timeFlag 1 and carries all eight data bytes, whatever its length.
    EXPECT_EQ(got.timeFlag, 1);
    EXPECT_EQ(Bytes(got.data, got.data + 8), Bytes(data.begin(), data.end()));
  }
}

// Receive returns 0 for a maximum of 0 or a null buffer. Otherwise it fills at most the maximum
// number of frames and leaves the reserved bytes and the entries past the returned count untouched
// (0xEE stays 0xEE).
TEST_F(CoreTest, ReceiveLeavesTheReservedBytesAndRespectsItsMaximum) {
  Open();
  adapter.InjectRead(Join({FromAdapter(0x1, 0, 1), FromAdapter(0x2, 0, 1), FromAdapter(0x3, 0, 1)}));
  core->DispatchReceivedRecords();
  CanFrame frames[3];
  std::memset(frames, 0xEE, sizeof frames);
  EXPECT_EQ(core->Receive(1, 0, 0, frames, 0, 0), 0u);
  EXPECT_EQ(core->Receive(1, 0, 0, nullptr, 3, 0), 0u);
  EXPECT_EQ(core->Receive(1, 0, 0, frames, 2, 0), 2u);
  EXPECT_EQ(frames[0].identifier, 0x1u);
  EXPECT_EQ(frames[1].identifier, 0x2u);
  EXPECT_EQ(frames[0].reserved[0], 0xEE);
  EXPECT_EQ(frames[2].identifier, 0xEEEEEEEEu);
  EXPECT_EQ(core->Receive(1, 0, 0, frames, 3, 0), 1u);
  EXPECT_EQ(frames[0].identifier, 0x3u);
  // The ring is empty here, and a wait of 1000 still returns 0.
  EXPECT_EQ(core->Receive(1, 0, 0, frames, 3, 1000), 0u);
}

// Only whole records are counted: 15 bytes give 0, and two records plus 8 trailing bytes give 2. A
// failed read also sets count to 0.
TEST_F(CoreTest, ReadsTakeWholeRecordsOnly) {
  Open();
  struct Case {
    Bytes read;
    uint32_t records;
  } cases[] = {
      {Bytes(15, 0x80), 0},
      {Join({FromAdapter(0x1, 0, 1), FromAdapter(0x2, 0, 2), Bytes(8, 0x80)}), 2},
  };
  for (const Case& c : cases) {
    adapter.InjectRead(c.read);
    uint32_t count = 99;
    EXPECT_EQ(core->ReadUsbRecords(count), TARNLINK_OK);
    EXPECT_EQ(count, c.records);
  }
  SimFaults faults;
  faults.failRead = true;
  adapter.SetFaults(faults);
  uint32_t count = 99;
  EXPECT_EQ(core->ReadUsbRecords(count), TARNLINK_READ_FAILED);
  EXPECT_EQ(count, 0u);
}

TEST_F(CoreTest, TimeStampsAddDeltasAndTheTicksBetweenReads) {
  Open();
  // Two records in one read, no time passing: 10 x 5, then 10 x 7.
  adapter.InjectRead(Join({FromAdapter(0x1, 0, 1, 5), FromAdapter(0x2, 0, 1, 7)}));
  core->DispatchReceivedRecords();
  std::vector<CanFrame> frames = ReceiveAll(0);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].timeStamp, 50u);
  EXPECT_EQ(frames[1].timeStamp, 120u);

  // 250 ms later, delta 100: 10 x (100 + 10 x 2).
  clock.now += 250;
  adapter.InjectRead(FromAdapter(0x3, 0, 1, 100));
  core->DispatchReceivedRecords();
  frames = ReceiveAll(0);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].timeStamp, 120u + 1200u);

  // Skipped records leave the time alone; status records move it without being delivered;
  // each channel keeps its own.
  Bytes unmarked = FromAdapter(0x4, 0, 1, 1000);
  // A zeroed marker makes the record skipped, so its delta of 1000 is never added.
  unmarked[15] = 0;
  adapter.InjectRead(Join({unmarked, FromAdapter(0x4000008B, 8, 1, 3), FromAdapter(0x5, 0, 2, 9)}));
  core->DispatchReceivedRecords();
  EXPECT_EQ(core->TimeAccumulator(0), 1320u + 30u);
  EXPECT_EQ(core->TimeAccumulator(1), 10u * (9u + 10u * 2u)) << "the second channel's last tick dates from the open";
  EXPECT_TRUE(ReceiveAll(0).empty());
}

// 4094 records are injected in reads of up to 256. The ring keeps the newest 4093, so identifier 0
// is lost.
TEST_F(CoreTest, FullDataRingKeepsTheNewest4093) {
  Open();
  for (uint32_t id = 0; id < 4094;) {
    Bytes read;
    for (int i = 0; i < 256 && id < 4094; ++i, ++id) {
      const Bytes record = FromAdapter(id, 0, 1);
      read.insert(read.end(), record.begin(), record.end());
    }
    adapter.InjectRead(read);
    core->DispatchReceivedRecords();
  }
  const std::vector<CanFrame> frames = ReceiveAll(0);
  ASSERT_EQ(frames.size(), 4093u);
  EXPECT_EQ(frames.front().identifier, 1u);
  EXPECT_EQ(frames.back().identifier, 4093u);
}

// Both the received frame and the queued transmit frame survive a close and reopen.
TEST_F(CoreTest, RingsOutliveCloseAndReopen) {
  Open();
  adapter.InjectRead(FromAdapter(0x77, 0, 1));
  core->DispatchReceivedRecords();
  const CanFrame out = Frame(0x66, 0);
  core->Transmit(1, 0, 0, &out, 1);
  core->CloseDevice(1, 0);
  Open();
  ASSERT_EQ(ReceiveAll(0).size(), 1u);
  const std::vector<Bytes> packets = Turns(11);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(LoadLe32(packets[0].data()), 0x66u);
}

}  // namespace
