// Tarnlink with its real receive and transmit threads over the simulated adapter. This file
// is also built under ThreadSanitizer.
#include "usbcan/Tarnlink.h"
#include "usbcan/TarnlinkCore.h"

#include "platform/ch375/SimulatedAdapter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace plat::ch375;

namespace {

using Clock = std::chrono::steady_clock;

// Polls Receive as a caller does, until count frames came or a generous deadline passed.
std::vector<CanFrame> ReceiveFrames(uint32_t deviceIndex, uint32_t canIndex, size_t count) {
  std::vector<CanFrame> frames;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  CanFrame buffer[64];
  while (frames.size() < count && Clock::now() < deadline) {
    const uint32_t got = Receive(1, deviceIndex, canIndex, buffer, 64, 0);
    frames.insert(frames.end(), buffer, buffer + got);
    if (got == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return frames;
}

}  // namespace

TEST(DeviceThreads, FramesCrossTheSimulatedAdapterBothWays) {
  constexpr uint32_t kIndex = 3;
  ASSERT_EQ(setenv("VARN_CH375_BACKEND", "sim", 1), 0);
  SimulatedAdapter& adapter = SimAdapter(kIndex);
  adapter.Reset();
  LoopbackBus bus;
  adapter.AttachBus(&bus);

  ASSERT_EQ(OpenDevice(1, kIndex, 0), TARNLINK_OK);
  CanInitConfig config{};
  config.bitRateIndex = 3;
  EXPECT_EQ(InitCAN(1, kIndex, 0, &config), TARNLINK_OK);
  EXPECT_EQ(InitCAN(1, kIndex, 1, &config), TARNLINK_OK);
  EXPECT_EQ(StartCAN(1, kIndex, 0), TARNLINK_OK);
  EXPECT_EQ(StartCAN(1, kIndex, 1), TARNLINK_OK);
  EXPECT_EQ(adapter.Channel(1).bitRateIndex, 3);

  // Out on the first channel, in on the second: some one by one, some in bursts.
  constexpr uint32_t kFrames = 300;
  for (uint32_t i = 0; i < kFrames;) {
    const uint32_t burst = i < 20 ? 1 : 7;
    CanFrame frames[7] = {};
    uint32_t n = 0;
    for (; n < burst && i < kFrames; ++n, ++i) {
      frames[n].identifier = i % 2 == 0 ? i : 0x1000000 + i;
      frames[n].extendedFlag = i % 2;
      frames[n].dataLength = uint8_t(i % 9);
      for (uint8_t b = 0; b < frames[n].dataLength; ++b) frames[n].data[b] = uint8_t(i + b);
    }
    EXPECT_EQ(Transmit(1, kIndex, 0, frames, n), n);
    if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const std::vector<CanFrame> got = ReceiveFrames(kIndex, 1, kFrames);
  ASSERT_EQ(got.size(), kFrames);
  for (uint32_t i = 0; i < kFrames; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].identifier, i % 2 == 0 ? i : 0x1000000 + i);
    EXPECT_EQ(got[i].extendedFlag, i % 2);
    EXPECT_EQ(got[i].dataLength, i % 9);
    EXPECT_EQ(got[i].timeFlag, 1);
    if (got[i].dataLength > 0) {
      EXPECT_EQ(got[i].data[got[i].dataLength - 1], uint8_t(i + got[i].dataLength - 1));
    }
  }
  EXPECT_TRUE(ReceiveFrames(kIndex, 0, 0).empty());

  // And back: a remote frame from the second channel to the first.
  CanFrame reply{};
  reply.identifier = 0x7E1;
  reply.remoteFlag = 1;
  reply.dataLength = 8;
  EXPECT_EQ(Transmit(1, kIndex, 1, &reply, 1), 1u);
  const std::vector<CanFrame> back = ReceiveFrames(kIndex, 0, 1);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].identifier, 0x7E1u);
  EXPECT_EQ(back[0].remoteFlag, 1);

  EXPECT_EQ(CloseDevice(1, kIndex), TARNLINK_OK);
  EXPECT_FALSE(adapter.IsOpen());
  const auto writes = adapter.TakeWrites();
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(LoadLe32(writes.back().data()), kCloseCommand) << "nothing is written after the close command";
  adapter.AttachBus(nullptr);
  unsetenv("VARN_CH375_BACKEND");
}

namespace {

// Forwards to the simulated adapter and watches every call: calls on a closed device, two
// readers or two packet writers at once, and where the close record and the device's close
// come from. The device threads are known by a thread-local mark whose end is their end, so
// at the close the driver knows for certain whether a device thread still lives.
class WatchingDriver final : public Driver {
 public:
  WatchingDriver() : owner_(std::this_thread::get_id()) {}

  bool OpenDevice(uint32_t index) override {
    const bool opened = SimulatedDriver().OpenDevice(index);
    std::lock_guard lock(mutex_);
    closed_ = !opened;
    readsSinceOpen_ = packetsSinceOpen_ = 0;
    return opened;
  }
  bool SetTimeout(uint32_t index, uint32_t writeMs, uint32_t readMs) override {
    return SimulatedDriver().SetTimeout(index, writeMs, readMs);
  }
  bool SetBufUpload(uint32_t index, bool on) override { return SimulatedDriver().SetBufUpload(index, on); }
  bool ReadData(uint32_t index, uint8_t* buffer, uint32_t& length) override {
    Enter(readers_, maxReaders_);
    const bool result = SimulatedDriver().ReadData(index, buffer, length);
    std::this_thread::sleep_for(std::chrono::microseconds(300));  // widen the window for a second reader
    readers_.fetch_sub(1);
    Seen(readsSinceOpen_);
    return result;
  }
  bool WriteData(uint32_t index, const uint8_t* buffer, uint32_t& length) override {
    const bool packet = length == kDataPacketSize;
    if (packet) {
      Enter(packetWriters_, maxPacketWriters_);
    } else {
      std::lock_guard lock(mutex_);
      if (closed_) ++misuse_;
      if (length >= 4 && LoadLe32(buffer) == kCloseCommand) CheckClosing();
    }
    const bool result = SimulatedDriver().WriteData(index, buffer, length);
    if (packet) {
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      packetWriters_.fetch_sub(1);
      Seen(packetsSinceOpen_);
    }
    return result;
  }
  void CloseDevice(uint32_t index) override {
    {
      std::lock_guard lock(mutex_);
      CheckClosing();
      closed_ = true;
      ++closes_;
    }
    SimulatedDriver().CloseDevice(index);
  }

  // Until both device threads of the open device have made a call.
  bool WaitForBothThreads() {
    std::unique_lock lock(mutex_);
    return seen_.wait_for(lock, std::chrono::seconds(30),
                          [this] { return readsSinceOpen_ > 0 && packetsSinceOpen_ > 0; });
  }

  int Misuse() const { return misuse_; }
  int MaxReaders() const { return maxReaders_.load(); }
  int MaxPacketWriters() const { return maxPacketWriters_.load(); }
  int Closes() const { return closes_; }
  // Close records or device closes made while a device thread lived, or by another thread
  // than the one that closes the device.
  int CloseOrderFaults() const { return closeOrderFaults_; }

 private:
  // Marks a device thread for as long as it lives.
  struct Mark {
    WatchingDriver* driver = nullptr;
    ~Mark() {
      if (!driver) return;
      std::lock_guard lock(driver->mutex_);
      --driver->liveDeviceThreads_;
    }
  };
  void Register() {
    thread_local Mark mark;
    if (std::this_thread::get_id() == owner_ || mark.driver) return;
    mark.driver = this;
    ++liveDeviceThreads_;
  }
  void Enter(std::atomic<int>& inside, std::atomic<int>& most) {
    {
      std::lock_guard lock(mutex_);
      Register();
      if (closed_) ++misuse_;
    }
    const int now = inside.fetch_add(1) + 1;
    int seen = most.load();
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
  }
  void Seen(int& counter) {
    {
      std::lock_guard lock(mutex_);
      ++counter;
    }
    seen_.notify_all();
  }
  void CheckClosing() {
    if (liveDeviceThreads_ != 0 || std::this_thread::get_id() != owner_) ++closeOrderFaults_;
  }

  const std::thread::id owner_;
  std::mutex mutex_;
  std::condition_variable seen_;
  bool closed_ = true;
  int misuse_ = 0;
  int liveDeviceThreads_ = 0;
  int readsSinceOpen_ = 0, packetsSinceOpen_ = 0;
  int closes_ = 0;
  int closeOrderFaults_ = 0;
  std::atomic<int> readers_{0}, maxReaders_{0};
  std::atomic<int> packetWriters_{0}, maxPacketWriters_{0};
};

// The driver of the test that runs; each test has a fresh one, so a repeated run counts anew.
WatchingDriver* watcher = nullptr;
Driver& SelectWatcher() { return *watcher; }

}  // namespace

// Close stops both device threads before it writes the close record and closes the device,
// all on the closing thread; a second open (also after the result 87) closes first instead of
// starting a second pair of threads on the same state.
TEST(DeviceThreads, CloseStopsBothThreadsFirstAndReopenLeavesOnePair) {
  constexpr uint32_t kIndex = 4;
  SimulatedAdapter& adapter = SimAdapter(kIndex);
  adapter.Reset();
  WatchingDriver driver;
  watcher = &driver;
  Tarnlink::SystemClock clock;
  Tarnlink::Core core(&SelectWatcher, clock, true);
  std::vector<CanFrame> frames(12);
  for (int cycle = 0; cycle < 12; ++cycle) {
    SCOPED_TRACE(cycle);
    SimFaults faults;
    if (cycle % 4 == 3) {
      faults.failWrite = [](std::span<const uint8_t> bytes) { return LoadLe32(bytes.data()) == kStatusRequest; };
    }
    adapter.SetFaults(faults);
    const uint32_t opened = core.OpenDevice(1, kIndex, 0);
    EXPECT_EQ(opened, cycle % 4 == 3 ? TARNLINK_STATUS_NOT_SENT : TARNLINK_OK);
    adapter.SetFaults({});
    core.Transmit(1, kIndex, 0, frames.data(), uint32_t(frames.size()));
    adapter.InjectRead(std::vector<uint8_t>(64, 0));
    ASSERT_TRUE(driver.WaitForBothThreads());
    if (cycle % 2 == 0) continue;  // open again without closing
    EXPECT_EQ(core.CloseDevice(1, kIndex), TARNLINK_OK);
    EXPECT_FALSE(adapter.IsOpen());
  }
  core.CloseDevice(1, kIndex);
  EXPECT_EQ(driver.Closes(), 12);
  EXPECT_EQ(driver.CloseOrderFaults(), 0);
  EXPECT_EQ(driver.Misuse(), 0);
  EXPECT_EQ(driver.MaxReaders(), 1);
  EXPECT_EQ(driver.MaxPacketWriters(), 1);
  watcher = nullptr;
  adapter.Reset();
}
