// CH375 layer: the six calls of the CH375 USB interface chip's driver that Tarnlink makes,
// behind one interface with two back-ends: libusb-1.0 for a real adapter and a simulated
// adapter for tests and the simulator.
//
// The setting VARN_CH375_BACKEND chooses the back-end: "sim" selects the simulated adapters,
// anything else (or nothing) the libusb back-end.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace plat::ch375 {

// One CH375 driver. Every call names the device by the index given to OpenDevice. The calls
// may come from several threads at once (one reader, writers on two threads).
class Driver {
 public:
  virtual ~Driver() = default;

  // Opens the device with this index (the index-th matching device). False: no such device
  // or it cannot be opened.
  virtual bool OpenDevice(uint32_t index) = 0;
  // Write and read time-outs in milliseconds. False when the device is not open.
  virtual bool SetTimeout(uint32_t index, uint32_t writeMs, uint32_t readMs) = 0;
  // Buffered upload: the driver gathers what the device sends, and a read returns at once
  // with what has come so far. False when the device is not open.
  virtual bool SetBufUpload(uint32_t index, bool on) = 0;
  // Reads up to length bytes; length is in-out (the buffer's size in, the bytes read out).
  // Returns within the read time-out, true with length 0 when nothing came; false on failure.
  virtual bool ReadData(uint32_t index, uint8_t* buffer, uint32_t& length) = 0;
  // Writes length bytes; length is in-out (the bytes written out); false on failure.
  virtual bool WriteData(uint32_t index, const uint8_t* buffer, uint32_t& length) = 0;
  virtual void CloseDevice(uint32_t index) = 0;
};

// The back-end named by VARN_CH375_BACKEND at the moment of the call.
Driver& SelectedDriver();
// The two back-ends, each one instance per process.
Driver& UsbDriver();
Driver& SimulatedDriver();

// USB vendor and product identifiers the libusb back-end looks for, in the setting
// VARN_CH375_USB_IDS as "vvvv:pppp[,vvvv:pppp...]" (hexadecimal). Without the setting, or
// when it does not parse, the chip's own identifiers are used.
using UsbId = std::pair<uint16_t, uint16_t>;
std::vector<UsbId> DefaultUsbIds();
// Empty when the text does not parse.
std::vector<UsbId> ParseUsbIds(std::string_view text);

}  // namespace plat::ch375
