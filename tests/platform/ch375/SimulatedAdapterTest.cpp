/*
 * Tests for the CH375 USB-CAN record format and for the simulated adapter. The helpers pack a
 * record into a kRecordSize-byte host or adapter image and wrap the adapter's Read and Write,
 * whose length argument is in-out. On entry it holds the room or the size, and on return the bytes
 * moved. SimAdapterTest takes the adapter of index 40 and resets, opens and configures it before
 * each test, then resets it after. The last tests check that the VARN_CH375_BACKEND environment
 * variable picks the driver and that the simulated driver routes calls by device index.
 */
#include "platform/ch375/Ch375.h"
#include "platform/ch375/SimulatedAdapter.h"
#include "platform/ch375/UsbCanRecord.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace plat::ch375;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes HostBytes(const UsbCanRecord& record) {
  Bytes out(kRecordSize);
  PackHostRecord(record, out.data());
  return out;
}

Bytes AdapterBytes(const UsbCanRecord& record) {
  Bytes out(kRecordSize);
  PackAdapterRecord(record, out.data());
  return out;
}

// data defaults to all zero. lengthByte is stored as given: its low part is the length and its
// upper bits carry flags. So 0x18 becomes an 8-byte frame with both flags set in the data-packet
// test.
UsbCanRecord Record(uint32_t identifier, uint8_t lengthByte, uint8_t channel, std::array<uint8_t, 8> data = {}) {
  UsbCanRecord record;
  record.identifier = identifier;
  record.lengthByte = lengthByte;
  record.channel = channel;
  record.data = data;
  return record;
}

// length enters as the buffer's room and returns as the bytes read. The buffer is cut to that, so
// an empty result means nothing was waiting.
Bytes Read(SimulatedAdapter& adapter, uint32_t room = 4096) {
  Bytes buffer(room);
  uint32_t length = room;
  EXPECT_TRUE(adapter.Read(buffer.data(), length));
  buffer.resize(length);
  return buffer;
}

// length is in-out as in Read, but its returned value is not checked here.
bool Write(SimulatedAdapter& adapter, const Bytes& bytes) {
  uint32_t length = uint32_t(bytes.size());
  return adapter.Write(bytes.data(), length);
}

}  // namespace

// Bytes 0-3 hold the identifier little-endian: 0x123 becomes 0x23, 0x01, 0, 0. Byte 4 holds the
// length byte and bytes 5-12 the data, zeroed past the length, so length 3 keeps 1, 2, 3. Bytes
// 13-14 mark the channel: 0x00, 0x80 for channel 1 and 0x80, 0x00 for channel 2.
TEST(UsbCanRecord, HostRecordsZeroWhatTheLengthDoesNotCover) {
  const std::array<uint8_t, 8> data = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    UsbCanRecord record;
    Bytes bytes;
  } cases[] = {
      {Record(0x123, 3, 1, data), {0x23, 0x01, 0, 0, 3, 1, 2, 3, 0, 0, 0, 0, 0, 0x00, 0x80, 0}},
      {Record(0x21ABCDEF, 0x18, 2, data), {0xEF, 0xCD, 0xAB, 0x21, 0x18, 1, 2, 3, 4, 5, 6, 7, 8, 0x80, 0x00, 0}},
      // Above 8: no data at all; any channel but 2 goes out as the first.
      {Record(0x7FF, 0x0C, 7, data), {0xFF, 0x07, 0, 0, 0x0C, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80, 0}},
  };
  // Names the failing case by its identifier.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.identifier);
    EXPECT_EQ(HostBytes(c.record), c.bytes);
  }
}

TEST(UsbCanRecord, AdapterRecordsCarryTimeDeltaMarkerAndChannel) {
  UsbCanRecord record = Record(0x4000008B, 8, 2, {9, 8, 7, 6, 5, 4, 3, 2});
  // The 14-bit delta 0x2AAA is split into seven-bit halves. The low half 0x2A goes into byte 13
  // and the high half 0x55 into byte 14. Bit 7 of each of these bytes still carries the channel
  // bits A and B.
  record.timeDelta = 0x3FFF & ((0x55 << 7) | 0x2A);
  record.sequence = 0x13;
  const Bytes bytes = AdapterBytes(record);
  EXPECT_EQ(bytes[13], 0x80 | 0x2A);
  EXPECT_EQ(bytes[14], 0x55);
  // Byte 15 holds the sequence with bit 7 set as the adapter's mark, so 0x13 becomes 0x93.
  EXPECT_EQ(bytes[15], 0x93);
  const UsbCanRecord back = UnpackRecord(bytes.data());
  EXPECT_EQ(back.identifier, 0x4000008Bu);
  EXPECT_EQ(back.channel, 2);
  EXPECT_EQ(back.timeDelta, record.timeDelta);
  EXPECT_EQ(back.data, record.data);
  EXPECT_TRUE(back.IsValidFromAdapter());
  EXPECT_TRUE(back.IsControl());

  // Each copy breaks one rule of an adapter record. Exactly one of A and B must be set, and bit 7
  // of byte 15 must be set.
  Bytes neither = bytes;
  neither[13] &= 0x7F;  // A = 0, B = 0
  EXPECT_FALSE(UnpackRecord(neither.data()).IsValidFromAdapter());
  Bytes both = bytes;
  both[14] |= 0x80;     // A = 1, B = 1
  EXPECT_FALSE(UnpackRecord(both.data()).IsValidFromAdapter());
  Bytes unmarked = bytes;
  unmarked[15] = 0x13;
  EXPECT_FALSE(UnpackRecord(unmarked.data()).IsValidFromAdapter());
}

class SimAdapterTest : public testing::Test {
 protected:
  void SetUp() override {
    adapter.Reset();
    ASSERT_TRUE(adapter.Open());
    ASSERT_TRUE(adapter.SetTimeout(200, 200));
    ASSERT_TRUE(adapter.SetBufUpload(true));
  }
  void TearDown() override { adapter.Reset(); }

  // Index 40 differs from the 41 and 42 used by the driver test below.
  SimulatedAdapter& adapter = SimAdapter(40);
};

TEST_F(SimAdapterTest, ControlRecordsSetTheChannelAndTheStatusRequestIsAnswered) {
  // Channel byte 2 addresses Channel(1), since the channel index here is 0-based. Channel(0) must
  // stay untouched.
  ASSERT_TRUE(Write(adapter, HostBytes(Record(kModeRecord, 8, 2, {4, 0, 0, 0, 0x30}))));
  ASSERT_TRUE(Write(adapter, HostBytes(Record(kBitRateRecord, 8, 2, {7}))));
  ASSERT_TRUE(Write(adapter, HostBytes(Record(kFilterRecord, 8, 2))));
  // Both values are read little-endian from the data. {0x00, 0x08, 0, 0x20} gives 0x20000800, and
  // {0x01, 0, 0, 0x20} gives 0x20000001.
  ASSERT_TRUE(Write(adapter, HostBytes(Record(kAcceptanceRecord, 8, 2, {0x00, 0x08, 0, 0x20, 0x01, 0, 0, 0x20}))));
  const SimChannelState second = adapter.Channel(1);
  EXPECT_TRUE(second.modeSet);
  EXPECT_EQ(second.mode, 4);
  EXPECT_EQ(second.modeOption, 0x30);
  EXPECT_EQ(second.bitRateIndex, 7);
  EXPECT_TRUE(second.filterOn);
  EXPECT_EQ(second.acceptanceCode, 0x20000800u);
  EXPECT_EQ(second.acceptanceMask, 0x20000001u);
  EXPECT_FALSE(adapter.Channel(0).modeSet);

  // The four control records draw no answer, so nothing is queued before the status request.
  EXPECT_TRUE(Read(adapter).empty());
  ASSERT_TRUE(Write(adapter, HostBytes(Record(kStatusRequest, 8, 1))));
  const Bytes answer = Read(adapter);
  ASSERT_EQ(answer.size(), kRecordSize);
  const UsbCanRecord status = UnpackRecord(answer.data());
  EXPECT_EQ(status.identifier, kStatusRequest);
  EXPECT_EQ(status.channel, 1);
  EXPECT_TRUE(status.IsValidFromAdapter());
  // The five writes are the four control records and the status request.
  EXPECT_EQ(adapter.TakeWrites().size(), 5u);
}

// A data packet holds records back to back at kRecordSize steps. Channel byte 1 goes out on
// channel 0 and byte 2 on channel 1. Only the bytes the length covers are sent, and the zeroed
// rest of the packet adds no frame.
TEST_F(SimAdapterTest, DataPacketsGoOnTheBusWithoutTheirPadding) {
  Bytes packet(kDataPacketSize, 0);
  PackHostRecord(Record(0x123, 2, 1, {0xAA, 0xBB}), packet.data());
  PackHostRecord(Record(0x20000456, 0x18, 2), packet.data() + kRecordSize);
  ASSERT_TRUE(Write(adapter, packet));
  const auto sent = adapter.TakeSentFrames();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].first, 0);
  EXPECT_EQ(sent[0].second, (BusFrame{0x123, false, false, 2, {0xAA, 0xBB}}));
  EXPECT_EQ(sent[1].first, 1);
  EXPECT_EQ(sent[1].second, (BusFrame{0x456, true, true, 8, {}}));
  EXPECT_EQ(adapter.FramesSent(), 2u);
}

// With a bus attached, the frame comes back as an adapter record on the other channel and is not
// in the sent list. Detaching it keeps the shared adapter from pointing at the destroyed bus.
TEST_F(SimAdapterTest, LoopbackCarriesFramesToTheOtherChannel) {
  LoopbackBus bus;
  adapter.AttachBus(&bus);
  Bytes packet(kDataPacketSize, 0);
  PackHostRecord(Record(0x1ABCDEF | kExtendedBit, 3, 1, {1, 2, 3}), packet.data());
  ASSERT_TRUE(Write(adapter, packet));
  EXPECT_TRUE(adapter.TakeSentFrames().empty());
  const Bytes got = Read(adapter);
  ASSERT_EQ(got.size(), kRecordSize);
  const UsbCanRecord record = UnpackRecord(got.data());
  EXPECT_TRUE(record.IsValidFromAdapter());
  EXPECT_EQ(record.channel, 2);
  EXPECT_EQ(record.identifier, 0x1ABCDEF | kExtendedBit);
  EXPECT_EQ(record.lengthByte, 3);
  EXPECT_EQ(record.data, (std::array<uint8_t, 8>{1, 2, 3}));
  adapter.AttachBus(nullptr);
}

// A read takes whole injected chunks while they fit. A chunk larger than the whole buffer is
// split, and its rest waits for the next read: 30 bytes into 20 leave 10.
TEST_F(SimAdapterTest, ReadsReturnInjectedBytesAsTheyStandWithinTheBuffer) {
  adapter.InjectRead(Bytes(15, 0x11));
  adapter.InjectRead(Bytes(40, 0x22));
  adapter.InjectRead(Bytes(30, 0x33));
  EXPECT_EQ(Read(adapter, 64).size(), 55u);  // 15 + 40; the next 30 would not fit
  EXPECT_EQ(Read(adapter, 20).size(), 20u);  // larger than the buffer: what fits
  EXPECT_EQ(Read(adapter, 20), Bytes(10, 0x33));
  EXPECT_TRUE(Read(adapter).empty());
}

// Even with nothing queued, the read succeeds with zero bytes once the 1 ms timeout passes.
TEST_F(SimAdapterTest, UnbufferedReadWithNothingComingReturnsEmptyAfterTheTimeOut) {
  ASSERT_TRUE(adapter.SetBufUpload(false));
  ASSERT_TRUE(adapter.SetTimeout(1, 1));
  EXPECT_TRUE(Read(adapter).empty());
}

TEST_F(SimAdapterTest, FaultsAndAClosedAdapterFailTheCalls) {
  SimFaults faults;
  // Only writes of kDataPacketSize bytes fail. The status request therefore goes through, and its
  // answer stays queued across the close below.
  faults.failWrite = [](std::span<const uint8_t> bytes) { return bytes.size() == kDataPacketSize; };
  adapter.SetFaults(faults);
  EXPECT_TRUE(Write(adapter, HostBytes(Record(kStatusRequest, 8, 1))));
  EXPECT_FALSE(Write(adapter, Bytes(kDataPacketSize, 0)));
  faults = {};
  faults.failRead = true;
  adapter.SetFaults(faults);
  uint32_t length = 16;
  uint8_t buffer[16];
  EXPECT_FALSE(adapter.Read(buffer, length));
  // A failed read reports zero bytes.
  EXPECT_EQ(length, 0u);

  adapter.SetFaults({});
  adapter.Close();
  length = 16;
  EXPECT_FALSE(adapter.Read(buffer, length));
  EXPECT_FALSE(Write(adapter, Bytes(kRecordSize, 0)));
  EXPECT_FALSE(adapter.SetTimeout(200, 200));
  adapter.FrameToAdapter(0, BusFrame{0x1});  // nobody listens while closed
  faults = {};
  faults.failOpen = true;
  adapter.SetFaults(faults);
  EXPECT_FALSE(adapter.Open());
  adapter.SetFaults({});
  ASSERT_TRUE(adapter.Open());
  ASSERT_TRUE(adapter.SetBufUpload(true));
  // Only the status answer from before the close waits: the frame came while closed.
  const Bytes waiting = Read(adapter);
  ASSERT_EQ(waiting.size(), kRecordSize);
  EXPECT_EQ(UnpackRecord(waiting.data()).identifier, kStatusRequest);
}

// SelectedDriver reads the variable on each call. When the variable is unset, the USB driver is
// chosen.
TEST(Ch375Driver, TheSettingChoosesTheBackEnd) {
  ASSERT_EQ(setenv("VARN_CH375_BACKEND", "sim", 1), 0);
  EXPECT_EQ(&SelectedDriver(), &SimulatedDriver());
  ASSERT_EQ(setenv("VARN_CH375_BACKEND", "usb", 1), 0);
  EXPECT_EQ(&SelectedDriver(), &UsbDriver());
  ASSERT_EQ(unsetenv("VARN_CH375_BACKEND"), 0);
  EXPECT_EQ(&SelectedDriver(), &UsbDriver());
}

// The device index passed to the driver selects SimAdapter of that index, so opening 41 leaves 42
// closed.
TEST(Ch375Driver, SimulatedDriverCallsReachTheAdapterOfTheIndex) {
  SimulatedAdapter& adapter = SimAdapter(41);
  adapter.Reset();
  Driver& driver = SimulatedDriver();
  ASSERT_TRUE(driver.OpenDevice(41));
  EXPECT_TRUE(adapter.IsOpen());
  EXPECT_FALSE(SimAdapter(42).IsOpen());
  driver.CloseDevice(41);
  EXPECT_FALSE(adapter.IsOpen());
}
