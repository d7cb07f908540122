// The calls of the device-index CAN adapter library that the PLC link makes, over our CAN
// buses. Channel c of device i reaches the bus that ResolveCanBus(2 * i + c) names
// (CanBus.h). Results: 1 success, 0 failure; transmit and receive give a count, or -1 when
// the channel is not started.
#pragma once

#include <cstdint>

namespace plat::vci {

// The one device type served: a two-channel USB adapter.
constexpr uint32_t kDeviceTypeUsbCan2 = 4;

struct VciInitConfig {
  uint32_t AccCode = 0;
  uint32_t AccMask = 0xFFFFFFFF;
  uint32_t Reserved = 0;
  uint8_t Filter = 0;
  uint8_t Timing0 = 0;
  uint8_t Timing1 = 0;
  uint8_t Mode = 0;
};

struct VciCanObject {
  uint32_t Id = 0;
  uint32_t TimeStamp = 0;  // 0.1 ms since the channel started
  uint8_t TimeFlag = 0;
  uint8_t SendType = 0;
  uint8_t RemoteFlag = 0;
  uint8_t ExternFlag = 0;
  uint8_t DataLen = 0;
  uint8_t Data[8] = {};
  uint8_t Reserved[3] = {};
};

// Bit rate in bit/s of the controller's two bus-timing bytes (16 MHz oscillator).
long BitRateOfTiming(uint8_t timing0, uint8_t timing1);

uint32_t VCI_OpenDevice(uint32_t deviceType, uint32_t deviceIndex, uint32_t reserved);
uint32_t VCI_CloseDevice(uint32_t deviceType, uint32_t deviceIndex);
uint32_t VCI_InitCAN(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex,
                     const VciInitConfig* config);
uint32_t VCI_StartCAN(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex);
int32_t VCI_Transmit(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex,
                     const VciCanObject* objects, uint32_t count);
int32_t VCI_Receive(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex,
                    VciCanObject* objects, uint32_t max, int32_t waitMs);

// The configuration last given to a channel by VCI_InitCAN, for the tests. False when the
// device is not open or the channel was not initialised.
bool GetChannelConfig(uint32_t deviceIndex, uint32_t canIndex, VciInitConfig& config);

}  // namespace plat::vci
