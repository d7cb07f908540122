/*
 * Simulates the adapter side of the USB pipe under one mutex. Write splits the host's bytes into
 * 16-byte records, applies control records to the channel settings and turns data records into bus
 * frames. FrameToAdapter and the status reply pack records into a host queue that Read drains, and
 * a condition variable wakes a waiting unbuffered Read when bytes arrive or the adapter closes.
 * Bus callbacks run after the lock is released, so a bus such as LoopbackBus can feed frames
 * straight back. SimAdapter keeps one adapter per device index for the whole process.
 */
#include "platform/ch375/SimulatedAdapter.h"

#include "platform/ch375/UsbCanRecord.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

namespace plat::ch375 {

namespace {

// The two logs drop their oldest entry when full. The host queue instead refuses new bytes once
// kMaxReadsQueued chunks wait.
constexpr size_t kMaxWritesKept = 4096;
constexpr size_t kMaxSentKept = 65536;
constexpr size_t kMaxReadsQueued = 65536;  // beyond this the adapter's buffer overflows

// A steady clock keeps time deltas from jumping with wall-clock changes. A stored 0 in
// lastRecordUs_ stands for "no record yet".
uint64_t NowUs() {
  return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

// Drops the oldest item before pushing once limit is reached: with a limit of 4096, the 4097th
// push removes the first.
template <class T>
void PushBounded(std::deque<T>& queue, T item, size_t limit) {
  if (queue.size() >= limit) queue.pop_front();
  queue.push_back(std::move(item));
}

}  // namespace

void LoopbackBus::FrameFromAdapter(SimulatedAdapter& adapter, int channel, const BusFrame& frame) {
  // Channel 0 is delivered on 1 and any other channel on 0. The call re-enters the adapter, which
  // is possible because Write calls the bus outside its lock.
  adapter.FrameToAdapter(channel == 0 ? 1 : 0, frame);
}

bool SimulatedAdapter::Open() {
  std::lock_guard guard(lock_);
  if (faults_.failOpen) return false;
  open_ = true;
  return true;
}

bool SimulatedAdapter::SetTimeout(uint32_t /*writeMs*/, uint32_t readMs) {
  std::lock_guard guard(lock_);
  if (!open_ || faults_.failSetTimeout) return false;
  // The write time-out is ignored because writes never block here. A read time-out of 0 makes an
  // unbuffered Read return at once.
  readTimeoutMs_ = readMs;
  return true;
}

bool SimulatedAdapter::SetBufUpload(bool on) {
  std::lock_guard guard(lock_);
  if (!open_) return false;
  bufUpload_ = on;
  return true;
}

bool SimulatedAdapter::Read(uint8_t* buffer, uint32_t& length) {
  std::unique_lock guard(lock_);
  const uint32_t room = length;
  length = 0;
  if (!open_ || faults_.failRead) return false;
  // With buffered upload, or with bytes already queued, the read returns without waiting.
  if (toHost_.empty() && !bufUpload_) {
    // Unbuffered: wait for data up to the read time-out, as the chip does.
    readable_.wait_for(guard, std::chrono::milliseconds(readTimeoutMs_),
                       [this] { return !toHost_.empty() || !open_; });
    // A Close during the wait makes the read fail.
    if (!open_) return false;
  }
  while (!toHost_.empty()) {
    std::vector<uint8_t>& chunk = toHost_.front();
    // Only whole chunks are copied. With room 64 and queued chunks of 16, 16 and 40, the first two
    // go out (length 32) and the 40-byte chunk waits for the next read.
    const uint32_t free = room - length;
    if (chunk.size() > free) {
      // For example, room 10 and a 16-byte chunk: 10 bytes go out and the other 6 stay at the
      // front of the queue.
      if (length == 0) {  // larger than the whole buffer: hand over what fits
        std::copy_n(chunk.begin(), free, buffer);
        chunk.erase(chunk.begin(), chunk.begin() + free);
        length = room;
      }
      break;
    }
    std::copy(chunk.begin(), chunk.end(), buffer + length);
    length += uint32_t(chunk.size());
    toHost_.pop_front();
  }
  return true;
}

bool SimulatedAdapter::Write(const uint8_t* buffer, uint32_t& length) {
  std::vector<std::pair<int, BusFrame>> onBus;
  SimBus* bus = nullptr;
  {
    std::lock_guard guard(lock_);
    const std::span<const uint8_t> bytes(buffer, length);
    // A rejected write is neither logged nor parsed.
    if (!open_ || (faults_.failWrite && faults_.failWrite(bytes))) {
      length = 0;
      return false;
    }
    PushBounded(writes_, std::vector<uint8_t>(bytes.begin(), bytes.end()), kMaxWritesKept);
    // Only whole records are parsed: a 52-byte write is logged whole, but its last 4 bytes are
    // ignored.
    for (size_t at = 0; at + kRecordSize <= length; at += kRecordSize) {
      const UsbCanRecord record = UnpackRecord(buffer + at);
      if (record.channel == 0) continue;  // the zero padding of a data packet
      if (record.IsControl()) {
        HandleControl(buffer + at);
        continue;
      }
      BusFrame frame;
      frame.identifier = record.identifier & kIdentifierMask;
      frame.extended = (record.identifier & kExtendedBit) != 0;
      frame.remote = (record.lengthByte & kRemoteBit) != 0;
      // The 4-bit length field can reach 15; it is capped at 8.
      frame.length = std::min(record.DataLength(), kMaxDataLength);
      std::copy_n(record.data.begin(), frame.length, frame.data.begin());
      // Record channels 1 and 2 become bus channels 0 and 1.
      onBus.emplace_back(record.channel - 1, frame);
    }
    framesSent_ += onBus.size();
    bus = bus_;
    if (bus == nullptr) {
      // With no bus, frames go to the sent log. Clearing onBus keeps the loop below from using the
      // null bus.
      for (auto& item : onBus) PushBounded(sent_, item, kMaxSentKept);
      onBus.clear();
    }
  }
  // Uses the bus copied under the lock, so a bus detached meanwhile still receives this write's
  // frames.
  for (const auto& [channel, frame] : onBus) bus->FrameFromAdapter(*this, channel, frame);
  return true;
}

void SimulatedAdapter::Close() {
  std::lock_guard guard(lock_);
  open_ = false;
  bufUpload_ = false;
  readable_.notify_all();
}

void SimulatedAdapter::HandleControl(const uint8_t* bytes) {
  const UsbCanRecord record = UnpackRecord(bytes);
  // Any channel code other than 2, including 0, sets the first channel's settings.
  SimChannelState& channel = channels_[record.channel == 2 ? 1 : 0];
  switch (record.identifier) {
    case kModeRecord:
      channel.modeSet = true;
      channel.mode = record.data[0];
      channel.modeOption = record.data[4];
      break;
    case kBitRateRecord:
      channel.bitRateSet = true;
      channel.bitRateIndex = record.data[0];
      break;
    case kFilterRecord:
      channel.filterOn = true;
      break;
    case kAcceptanceRecord:
      channel.acceptanceCode = LoadLe32(record.data.data());
      channel.acceptanceMask = LoadLe32(record.data.data() + 4);
      break;
    case kStatusRequest: {
      UsbCanRecord status;
      status.identifier = kStatusRequest;
      status.lengthByte = kMaxDataLength;
      status.channel = 1;
      // The counter wraps at 256, but only its low 7 bits are packed.
      status.sequence = sequence_++;
      uint8_t out[kRecordSize];
      PackAdapterRecord(status, out);
      QueueForHost(out, sizeof out);
      break;
    }
    default:  // the close command and anything unknown change nothing here
      break;
  }
}

void SimulatedAdapter::QueueForHost(const uint8_t* bytes, size_t size) {
  // Once the queue is full, further bytes are dropped without waking a reader.
  if (toHost_.size() >= kMaxReadsQueued) return;
  toHost_.emplace_back(bytes, bytes + size);
  readable_.notify_all();
}

void SimulatedAdapter::AttachBus(SimBus* bus) {
  std::lock_guard guard(lock_);
  bus_ = bus;
}

void SimulatedAdapter::FrameToAdapter(int channel, const BusFrame& frame) {
  std::lock_guard guard(lock_);
  if (!open_) return;
  const int index = channel == 1 ? 1 : 0;
  // The time delta counts 100 us steps since the channel's previous record, in 14 bits that
  // wrap like the adapter's counter.
  const uint64_t now = NowUs();
  // If the previous record came at 1,000,000 us and now is 1,003,250 us, steps is 32. A channel's
  // first record gets 0.
  const uint64_t steps = lastRecordUs_[index] == 0 ? 0 : (now - lastRecordUs_[index]) / 100;
  lastRecordUs_[index] = now;
  UsbCanRecord record;
  record.identifier = (frame.identifier & kIdentifierMask) | (frame.extended ? kExtendedBit : 0);
  record.lengthByte = uint8_t(std::min(frame.length, kMaxDataLength) | (frame.remote ? kRemoteBit : 0));
  record.data = frame.data;
  record.channel = uint8_t(index + 1);
  record.timeDelta = uint16_t(steps & 0x3FFF);
  record.sequence = sequence_++;
  uint8_t out[kRecordSize];
  PackAdapterRecord(record, out);
  QueueForHost(out, sizeof out);
}

// Skips packing, so tests can queue partial or malformed records; the same queue limit applies.
void SimulatedAdapter::InjectRead(std::span<const uint8_t> bytes) {
  std::lock_guard guard(lock_);
  QueueForHost(bytes.data(), bytes.size());
}

std::vector<std::vector<uint8_t>> SimulatedAdapter::TakeWrites() {
  std::lock_guard guard(lock_);
  std::vector<std::vector<uint8_t>> out(std::make_move_iterator(writes_.begin()),
                                        std::make_move_iterator(writes_.end()));
  writes_.clear();
  return out;
}

std::vector<std::pair<int, BusFrame>> SimulatedAdapter::TakeSentFrames() {
  std::lock_guard guard(lock_);
  std::vector<std::pair<int, BusFrame>> out(sent_.begin(), sent_.end());
  sent_.clear();
  return out;
}

void SimulatedAdapter::SetFaults(SimFaults faults) {
  std::lock_guard guard(lock_);
  faults_ = std::move(faults);
}

SimChannelState SimulatedAdapter::Channel(int channel) const {
  std::lock_guard guard(lock_);
  return channels_[channel == 1 ? 1 : 0];
}

bool SimulatedAdapter::IsOpen() const {
  std::lock_guard guard(lock_);
  return open_;
}

uint64_t SimulatedAdapter::FramesSent() const {
  std::lock_guard guard(lock_);
  return framesSent_;
}

// framesSent_ is kept, as it counts over the adapter's whole life. The registry keeps the object
// itself.
void SimulatedAdapter::Reset() {
  std::lock_guard guard(lock_);
  open_ = false;
  bufUpload_ = false;
  readTimeoutMs_ = 0;
  faults_ = {};
  bus_ = nullptr;
  channels_ = {};
  lastRecordUs_ = {};
  sequence_ = 0;
  toHost_.clear();
  writes_.clear();
  sent_.clear();
  // Wakes a waiting Read, which then sees the adapter closed and fails.
  readable_.notify_all();
}

// The map entry is never removed, and unique_ptr keeps the adapter at a fixed address, so returned
// references stay valid.
SimulatedAdapter& SimAdapter(uint32_t index) {
  // Never destroyed: device threads may still use an adapter while statics are torn down.
  static auto* registryLock = new std::mutex;
  static auto* adapters = new std::map<uint32_t, std::unique_ptr<SimulatedAdapter>>;
  std::lock_guard guard(*registryLock);
  std::unique_ptr<SimulatedAdapter>& slot = (*adapters)[index];
  if (!slot) slot = std::make_unique<SimulatedAdapter>();
  return *slot;
}

}  // namespace plat::ch375
