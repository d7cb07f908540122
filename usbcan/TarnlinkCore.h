// Tarnlink's core: the seven CAN functions and the device layer beneath them (the adapter's
// USB records, the transmit ring and the two data rings, the receive and transmit threads).
//
// The exported functions use one process-wide Core with real threads. Tests make their own
// Core without threads and a fake clock, and drive the device layer turn by turn.
#pragma once

#include "platform/ch375/Ch375.h"
#include "platform/ch375/UsbCanRecord.h"
#include "usbcan/FrameRing.h"
#include "usbcan/Tarnlink.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

namespace Tarnlink {

// Milliseconds of the system tick and the pause between two turns of a device thread.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t TickMs() = 0;
  virtual void SleepMs(uint32_t ms) = 0;
};

class SystemClock final : public Clock {
 public:
  uint32_t TickMs() override;
  void SleepMs(uint32_t ms) override;
};

constexpr size_t kRingSlots = 4094;
constexpr uint32_t kDeviceTimeoutMs = 200;
constexpr uint32_t kReadBufferSize = 4096;
constexpr uint32_t kIdleTurnsBeforeFlush = 10;
// A busy transmit turn writes full packets until fewer than four frames wait, at most this
// many packets, so that the thread keeps up with a full bus although it rests between turns.
constexpr uint32_t kMaxPacketsPerTurn = 16;

// A frame queued by Transmit.
struct TransmitEntry {
  uint32_t identifier;  // bit 29: extended
  uint8_t lengthByte;   // data length, 0x10: remote
  uint8_t channel;      // 1 first, 2 second
  uint8_t data[8];
};

// A data record taken off the pipe by the receive thread.
struct DataEntry {
  uint32_t identifier;  // as received: bit 29 may be set
  uint8_t lengthByte;
  uint8_t data[8];
  uint64_t time;
};

// A record accepted by ReadUsbRecords.
struct ReceivedRecord {
  uint32_t identifier;
  uint8_t lengthByte;
  uint8_t channel;  // 1 or 2
  std::array<uint8_t, 8> data;
  uint64_t time;
};

class Core {
 public:
  using DriverSelector = plat::ch375::Driver& (*)();

  // The driver is chosen anew by every OpenDevice. With runThreads false, OpenDevice starts
  // no threads and the caller runs TransmitTurn and DispatchReceivedRecords itself.
  Core(DriverSelector selectDriver, Clock& clock, bool runThreads);
  ~Core();  // closes the device if it is open
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // The exported functions.
  uint32_t OpenDevice(uint32_t deviceType, uint32_t deviceIndex, uint32_t reserved);
  uint32_t CloseDevice(uint32_t deviceType, uint32_t deviceIndex);
  uint32_t InitCAN(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex, const CanInitConfig* config);
  uint32_t StartCAN(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex);
  uint32_t ResetCAN(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex);
  uint32_t Transmit(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex, const CanFrame* frames,
                    uint32_t count);
  uint32_t Receive(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex, CanFrame* frames,
                   uint32_t maxCount, int32_t waitTime);

  // The device layer: one turn of the transmit thread and of the receive thread.
  void TransmitTurn();
  void DispatchReceivedRecords();
  // Takes up to four queued frames and writes them as one packet; the number taken.
  uint32_t FlushTransmitRing();
  // One read from the pipe; TARNLINK_OK or TARNLINK_READ_FAILED. Fills records_.
  uint32_t ReadUsbRecords(uint32_t& count);

  // State, for tests.
  bool IsOpen() const { return open_; }
  uint32_t PendingCount() const { return pending_.load(std::memory_order_relaxed); }
  uint64_t TimeAccumulator(int channel) const { return accumulator_[channel].load(std::memory_order_relaxed); }

 private:
  struct ChannelSettings {
    CanInitConfig config{};
    bool filterSet = false;
    bool filterExtended = false;
    uint32_t filterCode = 0;
    uint32_t filterMask = 0;
    uint32_t bitRateIndex = 0;
  };

  void StartDeviceThreads();
  void StopDeviceThreads();
  void TransmitThread();
  void ReceiveThread();
  bool SendDeviceCommand(uint32_t identifier, uint8_t channel, const uint8_t (&data)[8]);
  uint32_t PackUsbRecords(const TransmitEntry* entries, uint32_t count);
  uint32_t SendChannelSettings(uint32_t canIndex);

  DriverSelector selectDriver_;
  Clock& clock_;
  const bool runThreads_;

  plat::ch375::Driver* driver_ = nullptr;  // set by OpenDevice while no thread runs
  uint32_t deviceIndex_ = 0;
  bool open_ = false;
  std::array<ChannelSettings, 2> channels_{};

  FrameRing<TransmitEntry, kRingSlots> transmitRing_;
  std::array<FrameRing<DataEntry, kRingSlots>, 2> dataRings_;
  std::atomic<uint32_t> pending_{0};
  uint32_t turnCounter_ = 0;

  std::array<std::atomic<uint32_t>, 2> lastTick_{};
  std::array<std::atomic<uint64_t>, 2> accumulator_{};
  uint8_t readBuffer_[kReadBufferSize] = {};
  std::array<ReceivedRecord, kReadBufferSize / plat::ch375::kRecordSize> records_{};

  std::atomic<bool> receiveRun_{false};
  std::atomic<bool> transmitRun_{false};
  std::thread receiveThread_;
  std::thread transmitThread_;
};

}  // namespace Tarnlink
