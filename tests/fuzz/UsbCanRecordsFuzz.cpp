// What the USB-CAN adapter sends up its pipe, as the adapter library's receive side reads it:
// the 16-byte records of each read (status, data and stray records, sizes that are not whole
// records) dispatched to the two channels' data rings and taken off by Receive, while the
// transmit side runs its turns. Input: the mode byte of each channel, then for each read a
// two-byte length (low byte first) and the bytes the adapter delivers, until the input ends.
// The adapter setting's list of USB identifiers is read from the same bytes first.
#include <vector>

#include "FuzzSupport.h"
#include "platform/ch375/Ch375.h"
#include "usbcan/TarnlinkCore.h"

namespace {

varn_fuzz::InputCursor* reads = nullptr;

// An adapter that is always there and hands the input out, read by read.
class FuzzAdapter final : public plat::ch375::Driver {
 public:
  bool OpenDevice(uint32_t) override { return true; }
  bool SetTimeout(uint32_t, uint32_t, uint32_t) override { return true; }
  bool SetBufUpload(uint32_t, bool) override { return true; }
  bool ReadData(uint32_t, uint8_t* buffer, uint32_t& length) override {
    if (!reads || reads->AtEnd()) {
      length = 0;
      return true;
    }
    const std::string_view bytes = reads->Bytes(std::min<size_t>(reads->Word(), length));
    std::copy(bytes.begin(), bytes.end(), buffer);
    length = uint32_t(bytes.size());
    return true;
  }
  bool WriteData(uint32_t, const uint8_t*, uint32_t&) override { return true; }
  void CloseDevice(uint32_t) override {}
};

plat::ch375::Driver& Adapter() {
  static FuzzAdapter adapter;
  return adapter;
}

class StepClock final : public Tarnlink::Clock {
 public:
  uint32_t TickMs() override { return now += 7; }
  void SleepMs(uint32_t ms) override { now += ms; }
  uint32_t now = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::ch375::ParseUsbIds(std::string_view(reinterpret_cast<const char*>(data), std::min<size_t>(size, 64)));
  varn_fuzz::InputCursor input(data, size);
  const uint8_t modes[2] = {input.Byte(), input.Byte()};
  StepClock clock;
  Tarnlink::Core core(&Adapter, clock, false);
  reads = &input;
  if (core.OpenDevice(1, 0, 0) == TARNLINK_OK) {
    for (uint32_t channel = 0; channel < 2; ++channel) {
      CanInitConfig config{};
      config.mode = modes[channel];
      core.InitCAN(1, 0, channel, &config);
      core.StartCAN(1, 0, channel);
    }
    std::vector<CanFrame> frames(64);
    while (!input.AtEnd()) {
      core.DispatchReceivedRecords();
      for (uint32_t channel = 0; channel < 2; ++channel) {
        const uint32_t count = core.Receive(1, 0, channel, frames.data(), uint32_t(frames.size()), 0);
        if (count > frames.size()) __builtin_trap();
        for (uint32_t i = 0; i < count; ++i)
          if (frames[i].dataLength > 8) __builtin_trap();
      }
      core.TransmitTurn();
    }
    core.CloseDevice(1, 0);
  }
  reads = nullptr;
  return 0;
}
