// The seven exported functions over one process-wide core with real device threads; the
// setting VARN_CH375_BACKEND chooses the CH375 back-end at every OpenDevice.
#include "usbcan/Tarnlink.h"
#include "usbcan/TarnlinkCore.h"

namespace {

Tarnlink::Core& Library() {
  // The clock is made first, so it outlives the core, whose end joins the device threads.
  static Tarnlink::SystemClock clock;
  static Tarnlink::Core core(&plat::ch375::SelectedDriver, clock, true);
  return core;
}

}  // namespace

extern "C" {

TARNLINK_API uint32_t OpenDevice(uint32_t deviceType, uint32_t deviceIndex, uint32_t reserved) {
  return Library().OpenDevice(deviceType, deviceIndex, reserved);
}

TARNLINK_API uint32_t CloseDevice(uint32_t deviceType, uint32_t deviceIndex) {
  return Library().CloseDevice(deviceType, deviceIndex);
}

TARNLINK_API uint32_t InitCAN(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex,
                              const CanInitConfig* config) {
  return Library().InitCAN(deviceType, deviceIndex, canIndex, config);
}

TARNLINK_API uint32_t StartCAN(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex) {
  return Library().StartCAN(deviceType, deviceIndex, canIndex);
}

TARNLINK_API uint32_t ResetCAN(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex) {
  return Library().ResetCAN(deviceType, deviceIndex, canIndex);
}

TARNLINK_API uint32_t Transmit(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex,
                               const CanFrame* frames, uint32_t count) {
  return Library().Transmit(deviceType, deviceIndex, canIndex, frames, count);
}

TARNLINK_API uint32_t Receive(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex,
                              CanFrame* frames, uint32_t maxCount, int32_t waitTime) {
  return Library().Receive(deviceType, deviceIndex, canIndex, frames, maxCount, waitTime);
}

}  // extern "C"
