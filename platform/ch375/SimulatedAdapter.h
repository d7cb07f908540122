// The simulated USB-CAN adapter behind the "sim" back-end of the CH375 layer.
//
// It speaks the adapter's side of the USB pipe: it takes control records (mode, bit rate,
// filter, acceptance, status request, close) and keeps the channel settings they carry,
// answers the status request with a status record, carries the records of data packets onto
// its CAN bus and turns frames from the bus into data records for the host to read.
//
// The bus is a seam: a SimBus gets every frame the adapter sends and may hand frames back
// through FrameToAdapter. Without one, sent frames are kept for TakeSentFrames. LoopbackBus
// joins the adapter's two channels to each other.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

namespace plat::ch375 {

// A classic CAN frame as it stands on a bus.
struct BusFrame {
  uint32_t identifier = 0;  // 11 or 29 bits
  bool extended = false;
  bool remote = false;
  uint8_t length = 0;       // 0 to 8
  std::array<uint8_t, 8> data{};

  bool operator==(const BusFrame&) const = default;
};

class SimulatedAdapter;

// Where a simulated adapter's two channels meet a bus. Channels are 0 (first) and 1 (second).
// The adapter calls it on the writing thread and outside its own lock, so the bus may hand
// frames straight back to the adapter.
class SimBus {
 public:
  virtual ~SimBus() = default;
  virtual void FrameFromAdapter(SimulatedAdapter& adapter, int channel, const BusFrame& frame) = 0;
};

// Both channels of an adapter on one wire: what one channel sends, the other receives.
class LoopbackBus : public SimBus {
 public:
  void FrameFromAdapter(SimulatedAdapter& adapter, int channel, const BusFrame& frame) override;
};

// Channel settings as the adapter received them in control records.
struct SimChannelState {
  bool modeSet = false;
  uint8_t mode = 0;          // data byte 0 of the mode record
  uint8_t modeOption = 0;    // data byte 4 of the mode record
  bool bitRateSet = false;
  uint8_t bitRateIndex = 0;
  bool filterOn = false;     // a filter record came
  uint32_t acceptanceCode = 0;
  uint32_t acceptanceMask = 0;
};

struct SimFaults {
  bool failOpen = false;
  bool failSetTimeout = false;
  bool failRead = false;
  // A write fails when this returns true for its bytes. Called under the adapter's lock: it
  // must not call the adapter.
  std::function<bool(std::span<const uint8_t>)> failWrite;
};

class SimulatedAdapter {
 public:
  SimulatedAdapter() = default;
  SimulatedAdapter(const SimulatedAdapter&) = delete;
  SimulatedAdapter& operator=(const SimulatedAdapter&) = delete;

  // Driver side: the six calls of the CH375 layer for this adapter.
  bool Open();
  bool SetTimeout(uint32_t writeMs, uint32_t readMs);
  bool SetBufUpload(bool on);
  bool Read(uint8_t* buffer, uint32_t& length);
  bool Write(const uint8_t* buffer, uint32_t& length);
  void Close();

  // Bus side. The bus must outlive its attachment; nullptr detaches.
  void AttachBus(SimBus* bus);
  // A frame from the bus on a channel (0 or 1): queued as a data record for the host while
  // the adapter is open, dropped while it is closed.
  void FrameToAdapter(int channel, const BusFrame& frame);

  // Test side.
  // Bytes that one read returns as they stand (whole records or not).
  void InjectRead(std::span<const uint8_t> bytes);
  // Every write since the last call, oldest first (the newest 4096 are kept).
  std::vector<std::vector<uint8_t>> TakeWrites();
  // Frames sent while no bus was attached, with their channel (the newest 65536 are kept).
  std::vector<std::pair<int, BusFrame>> TakeSentFrames();
  void SetFaults(SimFaults faults);
  SimChannelState Channel(int channel) const;
  bool IsOpen() const;
  // Frames carried onto the bus since the adapter came into being.
  uint64_t FramesSent() const;
  // Closed, queues and settings emptied, faults cleared, bus detached.
  void Reset();

 private:
  void QueueForHost(const uint8_t* bytes, size_t size);  // lock held
  void HandleControl(const uint8_t* record);            // lock held

  mutable std::mutex lock_;
  std::condition_variable readable_;
  bool open_ = false;
  bool bufUpload_ = false;
  uint32_t readTimeoutMs_ = 0;
  SimFaults faults_;
  SimBus* bus_ = nullptr;
  std::array<SimChannelState, 2> channels_{};
  std::array<uint64_t, 2> lastRecordUs_{};
  uint8_t sequence_ = 0;
  std::deque<std::vector<uint8_t>> toHost_;
  std::deque<std::vector<uint8_t>> writes_;
  std::deque<std::pair<int, BusFrame>> sent_;
  uint64_t framesSent_ = 0;
};

// The process-wide simulated adapter with this device index (made on first use).
SimulatedAdapter& SimAdapter(uint32_t index);

}  // namespace plat::ch375
