/*
 * Implements the exported CAN calls over a CH375 driver that is selected again at each OpenDevice.
 * Transmit only queues frames in a ring and counts them in pending_. A transmit thread then packs
 * them into data packets and writes them every millisecond or so. A receive thread reads records
 * from the adapter, gives each one a running per-channel time, and pushes data records into one
 * ring per channel, which Receive drains without waiting. InitCAN only stores a channel's
 * settings; StartCAN and ResetCAN send them to the adapter as separate command records. OpenDevice
 * must come first; CloseDevice joins both threads before it touches the driver.
 */
#include "usbcan/TarnlinkCore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>

namespace Tarnlink {

using namespace plat::ch375;

namespace {

// Eight zero bytes, used as the payload of the status, close and filter command records.
constexpr uint8_t kNoData[8] = {};

// Every thread body catches everything; the library has no other place to tell.
template <class Body>
void GuardedTurn(const char* thread, Body&& body) {
  // A failed turn is printed and the loop goes on to its next turn. An exception escaping a
  // std::thread body would call std::terminate.
  try {
    body();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Tarnlink: %s thread: %s\n", thread, error.what());
  } catch (...) {
    std::fprintf(stderr, "Tarnlink: %s thread: unknown error\n", thread);
  }
}

}  // namespace

uint32_t SystemClock::TickMs() {
  // Steady-clock milliseconds truncated to 32 bits. Callers subtract ticks as unsigned, so
  // differences stay right across the wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

void SystemClock::SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

Core::Core(DriverSelector selectDriver, Clock& clock, bool runThreads)
    : selectDriver_(selectDriver), clock_(clock), runThreads_(runThreads) {}

Core::~Core() {
  if (open_) CloseDevice(0, 0);
}

uint32_t Core::OpenDevice(uint32_t /*deviceType*/, uint32_t deviceIndex, uint32_t /*reserved*/) {
  // A second open would start a second pair of threads on the same rings: close first.
  if (open_) CloseDevice(0, 0);
  deviceIndex_ = deviceIndex;
  // The driver is chosen anew at every open, so the back-end setting is read each time.
  driver_ = &selectDriver_();
  if (!driver_->OpenDevice(deviceIndex_)) return TARNLINK_FAILED;
  // If the timeout cannot be set, the device is closed again, so a failed open leaves nothing
  // open.
  if (!driver_->SetTimeout(deviceIndex_, kDeviceTimeoutMs, kDeviceTimeoutMs)) {
    driver_->CloseDevice(deviceIndex_);
    return TARNLINK_FAILED;
  }
  driver_->SetBufUpload(deviceIndex_, true);
  const uint32_t now = clock_.TickMs();
  // Every channel's last tick starts at the open time, so the first record's gap is measured from
  // here.
  for (auto& tick : lastTick_) tick.store(now, std::memory_order_relaxed);
  // A filter from an earlier InitCAN is not sent again until InitCAN sets it once more; the rest
  // of the settings are kept.
  for (ChannelSettings& channel : channels_) channel.filterSet = false;
  open_ = true;
  // The threads run before the status request is sent. A failed request still leaves the device
  // open, with TARNLINK_STATUS_NOT_SENT.
  StartDeviceThreads();
  clock_.SleepMs(20);
  return SendDeviceCommand(kStatusRequest, 1, kNoData) ? TARNLINK_OK : TARNLINK_STATUS_NOT_SENT;
}

uint32_t Core::CloseDevice(uint32_t /*deviceType*/, uint32_t /*deviceIndex*/) {
  if (!open_) return TARNLINK_OK;
  // The threads are joined before the close command and the driver close, so neither thread uses
  // the driver while it closes. The close command's result is ignored.
  StopDeviceThreads();
  SendDeviceCommand(kCloseCommand, 1, kNoData);
  driver_->CloseDevice(deviceIndex_);
  open_ = false;
  return TARNLINK_OK;
}

uint32_t Core::InitCAN(uint32_t /*deviceType*/, uint32_t /*deviceIndex*/, uint32_t canIndex,
                       const CanInitConfig* config) {
  if (canIndex > 1 || config == nullptr) return TARNLINK_FAILED;
  ChannelSettings& channel = channels_[canIndex];
  // The whole config, mode included, is stored before the bit-rate check.
  std::memcpy(&channel.config, config, sizeof(CanInitConfig));
  if (config->filterFlag == 1) {
    channel.filterCode = config->acceptanceCode;
    channel.filterMask = config->acceptanceMask;
    // A code above 0x7FF cannot be an 11-bit identifier, so the filter counts as extended: 0x800
    // is extended, 0x7FF is standard.
    channel.filterExtended = config->acceptanceCode > 0x7FF;
    channel.filterSet = true;
  }
  // Indexes 0 to 14 are accepted; on 15 or more the earlier bit-rate index stays.
  if (config->bitRateIndex > 14) return TARNLINK_FAILED;
  channel.bitRateIndex = config->bitRateIndex;
  return TARNLINK_OK;
}

uint32_t Core::StartCAN(uint32_t /*deviceType*/, uint32_t /*deviceIndex*/, uint32_t canIndex) {
  if (canIndex > 1) return TARNLINK_FAILED;
  return SendChannelSettings(canIndex);
}

uint32_t Core::ResetCAN(uint32_t /*deviceType*/, uint32_t /*deviceIndex*/, uint32_t canIndex) {
  // The result of sending is ignored; ResetCAN reports success even for a bad index.
  if (canIndex <= 1) SendChannelSettings(canIndex);
  return TARNLINK_OK;
}

uint32_t Core::SendChannelSettings(uint32_t canIndex) {
  ChannelSettings& channel = channels_[canIndex];
  // Channel index 0 goes out as record channel 1, index 1 as record channel 2.
  const uint8_t record = uint8_t(canIndex + 1);
  uint8_t mode[8] = {0, 0, 0, 0, 0x21, 0, 0, 0};
  // Mode 1 puts 2 in byte 0; mode 2 puts 4 in byte 0 and 0x30 in byte 4. Any other mode keeps byte
  // 0 at 0 and byte 4 at 0x21.
  if (channel.config.mode == 1) {
    mode[0] = 2;
  } else if (channel.config.mode == 2) {
    mode[0] = 4;
    mode[4] = 0x30;
  }
  // Each record is a USB write of its own, in this order: mode, bit rate, then the filter and
  // acceptance records only when a filter is set. Only a failed bit-rate write returns
  // TARNLINK_FAILED.
  if (!SendDeviceCommand(kModeRecord, record, mode)) return TARNLINK_WRITE_FAILED;
  const uint8_t bitRate[8] = {uint8_t(channel.bitRateIndex)};
  if (!SendDeviceCommand(kBitRateRecord, record, bitRate)) return TARNLINK_FAILED;
  if (!channel.filterSet) return TARNLINK_OK;
  if (!SendDeviceCommand(kFilterRecord, record, kNoData)) return TARNLINK_WRITE_FAILED;
  if (channel.filterExtended) {
    // Setting the bit again on a later start leaves the value as it is.
    channel.filterCode |= kExtendedBit;
    channel.filterMask |= kExtendedBit;
  }
  uint8_t acceptance[8];
  // Code and mask go out as two little-endian 32-bit words in the record's 8 data bytes.
  StoreLe32(acceptance, channel.filterCode);
  StoreLe32(acceptance + 4, channel.filterMask);
  return SendDeviceCommand(kAcceptanceRecord, record, acceptance) ? TARNLINK_OK : TARNLINK_WRITE_FAILED;
}

uint32_t Core::Transmit(uint32_t /*deviceType*/, uint32_t /*deviceIndex*/, uint32_t canIndex,
                        const CanFrame* frames, uint32_t count) {
  if (frames == nullptr) return 0;
  // Index 1 goes to adapter channel 2; any other index, even one out of range, goes to channel 1.
  const uint8_t channel = canIndex == 1 ? 2 : 1;
  for (uint32_t i = 0; i < count; ++i) {
    const CanFrame& frame = frames[i];
    TransmitEntry entry;
    entry.identifier = frame.identifier | (frame.extendedFlag != 0 ? kExtendedBit : 0);
    entry.lengthByte = uint8_t(frame.dataLength + (frame.remoteFlag != 0 ? kRemoteBit : 0));
    entry.channel = channel;
    std::memcpy(entry.data, frame.data, sizeof entry.data);
    // pending_ is raised only after the push, so a thread that sees the count finds the entry in
    // the ring. The returned count means the frames were queued, not written.
    transmitRing_.Push(entry);
    pending_.fetch_add(1, std::memory_order_release);
  }
  return count;
}

uint32_t Core::Receive(uint32_t /*deviceType*/, uint32_t /*deviceIndex*/, uint32_t canIndex, CanFrame* frames,
                       uint32_t maxCount, int32_t /*waitTime*/) {
  if (frames == nullptr) return 0;
  // Index 1 reads the second ring; any other index reads the first.
  auto& ring = dataRings_[canIndex == 1 ? 1 : 0];
  uint32_t moved = 0;
  DataEntry entry;
  // Returns at once with what is queued, at most maxCount frames; the wait time is not used.
  while (moved < maxCount && ring.Pop(entry)) {
    CanFrame& frame = frames[moved++];
    // The mask strips the flag bits, such as the extended bit, that ride in the stored identifier.
    frame.identifier = entry.identifier & kIdentifierMask;
    // Only the low 32 bits of the running channel time fit in the frame.
    frame.timeStamp = uint32_t(entry.time);
    frame.timeFlag = 1;
    frame.remoteFlag = (entry.lengthByte & kRemoteBit) != 0 ? 1 : 0;
    frame.extendedFlag = (entry.identifier & kExtendedBit) != 0 ? 1 : 0;
    // The length field has room for 15; a CAN frame carries at most 8 bytes.
    frame.dataLength = std::min<uint8_t>(entry.lengthByte & kLengthMask, kMaxDataLength);
    std::memcpy(frame.data, entry.data, sizeof frame.data);
  }
  return moved;
}

void Core::StartDeviceThreads() {
  if (!runThreads_) return;
  // Each run flag is set before its thread starts, so the thread's first check sees true. With
  // runThreads false nothing starts, and StopDeviceThreads finds nothing joinable.
  receiveRun_.store(true, std::memory_order_release);
  receiveThread_ = std::thread([this] { ReceiveThread(); });
  transmitRun_.store(true, std::memory_order_release);
  transmitThread_ = std::thread([this] { TransmitThread(); });
}

void Core::StopDeviceThreads() {
  receiveRun_.store(false, std::memory_order_release);
  transmitRun_.store(false, std::memory_order_release);
  // Each ends within one turn; the receive thread at the latest when its read returns.
  if (receiveThread_.joinable()) receiveThread_.join();
  if (transmitThread_.joinable()) transmitThread_.join();
}

void Core::TransmitThread() {
  while (transmitRun_.load(std::memory_order_acquire)) {
    GuardedTurn("transmit", [this] { TransmitTurn(); });
    clock_.SleepMs(1);
  }
}

void Core::ReceiveThread() {
  while (receiveRun_.load(std::memory_order_acquire)) {
    GuardedTurn("receive", [this] { DispatchReceivedRecords(); });
    clock_.SleepMs(1);
  }
}

void Core::TransmitTurn() {
  // When at least a full packet is pending, up to kMaxPacketsPerTurn full packets go out, stopping
  // once less than a packet remains. Otherwise a partial packet waits until kIdleTurnsBeforeFlush
  // turns have passed, each about 1 ms apart.
  if (pending_.load(std::memory_order_acquire) >= kRecordsPerPacket) {
    turnCounter_ = 0;
    for (uint32_t packets = 0; packets < kMaxPacketsPerTurn; ++packets) {
      if (FlushTransmitRing() < kRecordsPerPacket) break;
      if (pending_.load(std::memory_order_acquire) < kRecordsPerPacket) break;
    }
  } else if (turnCounter_ >= kIdleTurnsBeforeFlush) {
    turnCounter_ = 0;
    FlushTransmitRing();
  } else {
    ++turnCounter_;
  }
}

uint32_t Core::FlushTransmitRing() {
  TransmitEntry entries[kRecordsPerPacket];
  uint32_t taken = 0;
  while (taken < kRecordsPerPacket && transmitRing_.Pop(entries[taken])) {
    ++taken;
    uint32_t pending = pending_.load(std::memory_order_acquire);
    // pending_ drops by one for each entry taken but never below zero; a compare-and-swap is used
    // because Transmit raises it from another thread.
    while (pending > 0 &&
           !pending_.compare_exchange_weak(pending, pending - 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
    }
  }
  // A failed write loses its frames; nobody is told.
  if (taken > 0) PackUsbRecords(entries, taken);
  return taken;
}

uint32_t Core::PackUsbRecords(const TransmitEntry* entries, uint32_t count) {
  // The packet starts zeroed, so unused record slots are zero; the full kDataPacketSize is written
  // even when it holds fewer records.
  uint8_t packet[kDataPacketSize] = {};
  for (uint32_t i = 0; i < count && i < kRecordsPerPacket; ++i) {
    UsbCanRecord record;
    record.identifier = entries[i].identifier;
    record.lengthByte = entries[i].lengthByte;
    std::memcpy(record.data.data(), entries[i].data, record.data.size());
    record.channel = entries[i].channel;
    PackHostRecord(record, packet + i * kRecordSize);
  }
  uint32_t length = kDataPacketSize;
  if (driver_ == nullptr || !driver_->WriteData(deviceIndex_, packet, length)) return TARNLINK_WRITE_FAILED;
  return TARNLINK_OK;
}

bool Core::SendDeviceCommand(uint32_t identifier, uint8_t channel, const uint8_t (&data)[8]) {
  UsbCanRecord record;
  record.identifier = identifier;
  // Command records always carry all 8 data bytes.
  record.lengthByte = kMaxDataLength;
  std::memcpy(record.data.data(), data, sizeof data);
  record.channel = channel;
  uint8_t bytes[kRecordSize];
  PackHostRecord(record, bytes);
  uint32_t length = kRecordSize;
  return driver_ != nullptr && driver_->WriteData(deviceIndex_, bytes, length);
}

uint32_t Core::ReadUsbRecords(uint32_t& count) {
  count = 0;
  uint32_t length = kReadBufferSize;
  if (driver_ == nullptr || !driver_->ReadData(deviceIndex_, readBuffer_, length)) return TARNLINK_READ_FAILED;
  // Length is capped at the buffer size, and a trailing piece shorter than a record is ignored.
  length = std::min(length, kReadBufferSize);
  for (uint32_t at = 0; at + kRecordSize <= length; at += kRecordSize) {
    const UsbCanRecord record = UnpackRecord(readBuffer_ + at);
    if (!record.IsValidFromAdapter()) continue;
    const int c = record.channel - 1;
    // Time for each channel adds 10 times the adapter's delta, and the delta gains 10 for each
    // full 100 ms since that channel's last record. For example, a delta of 5 after a 350 ms gap
    // becomes 35, and the time grows by 350.
    uint64_t delta = record.timeDelta;
    const uint32_t now = clock_.TickMs();
    const uint32_t elapsed = now - lastTick_[c].load(std::memory_order_relaxed);
    if (elapsed > 100) delta += 10 * uint64_t(elapsed / 100);
    lastTick_[c].store(now, std::memory_order_relaxed);
    const uint64_t time = accumulator_[c].load(std::memory_order_relaxed) + 10 * delta;
    accumulator_[c].store(time, std::memory_order_relaxed);
    records_[count++] = {record.identifier, record.lengthByte, record.channel, record.data, time};
  }
  return TARNLINK_OK;
}

void Core::DispatchReceivedRecords() {
  uint32_t count = 0;
  if (ReadUsbRecords(count) != TARNLINK_OK) return;
  for (uint32_t i = 0; i < count; ++i) {
    const ReceivedRecord& record = records_[i];
    // The unused record slot `records_` keeps only what the adapter reported in this read; control
    // records are filtered here after the count is taken.
    if ((record.identifier & kControlBit) != 0) continue;  // status records are not delivered
    DataEntry entry;
    entry.identifier = record.identifier;
    entry.lengthByte = record.lengthByte;
    std::memcpy(entry.data, record.data.data(), sizeof entry.data);
    entry.time = record.time;
    // Record channel 1 or 2 selects the first or second ring; Push drops the oldest entry when the
    // ring is full.
    dataRings_[record.channel - 1].Push(entry);
  }
}

}  // namespace Tarnlink
