// The libusb-1.0 back-end of the CH375 layer: the adapter's pipe is the first bulk IN and the
// first bulk OUT endpoint of its interface 0.
#include "platform/ch375/Ch375.h"

#include <libusb.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace plat::ch375 {

namespace {

// Per-device state shared by the device map and every in-flight call. The time-outs are atomic
// because SetTimeout may store them while another thread's transfer reads them. Both stay at 200
// ms until SetTimeout runs.
struct OpenDeviceState {
  libusb_device_handle* handle = nullptr;
  uint8_t endpointIn = 0;
  uint8_t endpointOut = 0;
  std::atomic<unsigned> writeTimeoutMs{200};
  std::atomic<unsigned> readTimeoutMs{200};

  // Runs when the last owner lets go, so the release and close after CloseDevice wait for any
  // transfer still using the handle. A state whose open failed has a null handle and skips both.
  ~OpenDeviceState() {
    if (handle != nullptr) {
      libusb_release_interface(handle, 0);
      libusb_close(handle);
    }
  }
};

// Keeps the first bulk endpoint address in each direction from altsetting 0 of interface 0 of the
// active configuration. Returns true only when both were found, and frees the descriptor on every
// path after fetching it.
bool FindBulkEndpoints(libusb_device* device, uint8_t& in, uint8_t& out) {
  libusb_config_descriptor* config = nullptr;
  if (libusb_get_active_config_descriptor(device, &config) != 0) return false;
  in = out = 0;
  if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
    const libusb_interface_descriptor& setting = config->interface[0].altsetting[0];
    for (int i = 0; i < setting.bNumEndpoints; ++i) {
      const libusb_endpoint_descriptor& endpoint = setting.endpoint[i];
      if ((endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK) continue;
      // The direction bit picks the slot. A later bulk endpoint of the same direction leaves a
      // filled slot alone.
      uint8_t& slot = (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_IN) ? in : out;
      if (slot == 0) slot = endpoint.bEndpointAddress;
    }
  }
  libusb_free_config_descriptor(config);
  return in != 0 && out != 0;
}

class UsbBackend final : public Driver {
 public:
  // An index that is already open succeeds without touching the device. Otherwise the index counts
  // only devices whose vendor:product pair is listed, in libusb's enumeration order: with two
  // matching adapters, index 1 opens the second.
  bool OpenDevice(uint32_t index) override {
    if (Find(index)) return true;
    libusb_context* context = Context();
    if (context == nullptr) return false;
    std::vector<UsbId> ids;
    if (const char* setting = std::getenv("VARN_CH375_USB_IDS")) ids = ParseUsbIds(setting);
    // A setting that does not parse gives an empty list, so it falls back the same way as a
    // missing one.
    if (ids.empty()) ids = DefaultUsbIds();

    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    if (count < 0) return false;
    // The state is built before the lock is taken and published only once fully open, so Find
    // never hands out a half-made state.
    auto state = std::make_shared<OpenDeviceState>();
    uint32_t seen = 0;
    bool opened = false;
    for (ssize_t i = 0; i < count && !opened; ++i) {
      libusb_device_descriptor descriptor;
      if (libusb_get_device_descriptor(list[i], &descriptor) != 0) continue;
      bool match = false;
      for (const UsbId& id : ids) match = match || (descriptor.idVendor == id.first && descriptor.idProduct == id.second);
      // The post-increment compares a match's position before counting it, so the first match is
      // position 0.
      if (!match || seen++ != index) continue;
      // Once the index-th match is reached, any failure ends the search rather than trying later
      // devices.
      if (!FindBulkEndpoints(list[i], state->endpointIn, state->endpointOut)) break;
      if (libusb_open(list[i], &state->handle) != 0) {
        state->handle = nullptr;
        break;
      }
      libusb_set_auto_detach_kernel_driver(state->handle, 1);
      if (libusb_claim_interface(state->handle, 0) != 0) {
        // Closed here and nulled so the destructor does not release an interface that was never
        // claimed.
        libusb_close(state->handle);
        state->handle = nullptr;
        break;
      }
      opened = true;
    }
    libusb_free_device_list(list, 1);
    if (!opened) return false;
    std::lock_guard guard(lock_);
    devices_[index] = std::move(state);
    return true;
  }

  bool SetTimeout(uint32_t index, uint32_t writeMs, uint32_t readMs) override {
    auto device = Find(index);
    if (!device) return false;
    // libusb takes 0 as "wait for ever"; the chip's driver has no such value.
    device->writeTimeoutMs = writeMs == 0 ? 1 : writeMs;
    device->readTimeoutMs = readMs == 0 ? 1 : readMs;
    return true;
  }

  // The chip driver's buffered upload has no counterpart here: a read waits for the device
  // up to the read time-out either way.
  bool SetBufUpload(uint32_t index, bool /*on*/) override { return Find(index) != nullptr; }

  // length is taken as the buffer's room and zeroed before any failure, so callers never see a
  // stale count.
  bool ReadData(uint32_t index, uint8_t* buffer, uint32_t& length) override {
    auto device = Find(index);
    const uint32_t room = length;
    length = 0;
    if (!device) return false;
    int got = 0;
    const int result = libusb_bulk_transfer(device->handle, device->endpointIn, buffer, int(room), &got,
                                            device->readTimeoutMs);
    // A time-out is not a failure: the call returns true with whatever arrived, or 0 bytes.
    if (result != 0 && result != LIBUSB_ERROR_TIMEOUT) return false;
    length = got < 0 ? 0 : uint32_t(got) > room ? room : uint32_t(got);
    return true;
  }

  bool WriteData(uint32_t index, const uint8_t* buffer, uint32_t& length) override {
    auto device = Find(index);
    const uint32_t wanted = length;
    length = 0;
    if (!device) return false;
    int done = 0;
    const int result = libusb_bulk_transfer(device->handle, device->endpointOut, const_cast<uint8_t*>(buffer),
                                            int(wanted), &done, device->writeTimeoutMs);
    length = done < 0 ? 0 : uint32_t(done);
    // A short write fails but still reports its count: 40 of 64 bytes gives false with length 40.
    return result == 0 && length == wanted;
  }

  void CloseDevice(uint32_t index) override {
    // The handle closes when its last in-flight call lets go of it.
    std::lock_guard guard(lock_);
    devices_.erase(index);
  }

 private:
  // Hands back a copy of the shared_ptr taken under the lock, so the state stays alive outside the
  // lock even if CloseDevice erases it meanwhile.
  std::shared_ptr<OpenDeviceState> Find(uint32_t index) {
    std::lock_guard guard(lock_);
    auto it = devices_.find(index);
    return it == devices_.end() ? nullptr : it->second;
  }

  libusb_context* Context() {
    // Runs once per process on the first OpenDevice. A failed init is not retried, so every later
    // OpenDevice returns false.
    std::call_once(initOnce_, [this] {
      if (libusb_init(&context_) != 0) context_ = nullptr;
    });
    return context_;
  }

  // Guards only the map; transfers run outside it so the reader and the writers proceed in
  // parallel.
  std::mutex lock_;
  std::map<uint32_t, std::shared_ptr<OpenDeviceState>> devices_;
  std::once_flag initOnce_;
  libusb_context* context_ = nullptr;
};

}  // namespace

Driver& UsbDriver() {
  // Never destroyed: device threads may still call it while statics are torn down.
  static auto* driver = new UsbBackend;
  return *driver;
}

}  // namespace plat::ch375
