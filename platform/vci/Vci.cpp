#include "platform/vci/Vci.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/canbus/CanBus.h"
#include "platform/fdio/FdIo.h"

namespace plat::vci {

namespace {

struct Channel {
  bool initialised = false;
  VciInitConfig config;
  std::unique_ptr<CanChannel> bus;
  std::chrono::steady_clock::time_point started;
};

struct Device {
  Channel channels[2];
};

// Never destroyed: a port held by a static object may close its device at exit.
std::mutex& devicesMutex = *new std::mutex;
std::map<uint32_t, Device>& devices = *new std::map<uint32_t, Device>;

Channel* FindChannel(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex) {
  if (deviceType != kDeviceTypeUsbCan2 || canIndex > 1) return nullptr;
  auto it = devices.find(deviceIndex);
  return it == devices.end() ? nullptr : &it->second.channels[canIndex];
}

bool Accepted(const VciInitConfig& config, const CanMessage& m) {
  // Acceptance code and mask as the controller compares them: mask bits set are "don't care";
  // a standard identifier sits in bits 31-21, an extended one in bits 31-3.
  const uint32_t aligned = m.Extended ? m.Id << 3 : m.Id << 21;
  return ((aligned ^ config.AccCode) & ~config.AccMask) == 0;
}

}  // namespace

long BitRateOfTiming(uint8_t timing0, uint8_t timing1) {
  const long prescaler = (timing0 & 0x3F) + 1;
  const long tseg1 = (timing1 & 0x0F) + 1;
  const long tseg2 = ((timing1 >> 4) & 0x07) + 1;
  return 16000000L / (2 * prescaler * (1 + tseg1 + tseg2));
}

uint32_t VCI_OpenDevice(uint32_t deviceType, uint32_t deviceIndex, uint32_t) {
  if (deviceType != kDeviceTypeUsbCan2) return 0;
  std::lock_guard lock(devicesMutex);
  devices.try_emplace(deviceIndex);
  return 1;
}

uint32_t VCI_CloseDevice(uint32_t deviceType, uint32_t deviceIndex) {
  if (deviceType != kDeviceTypeUsbCan2) return 0;
  std::map<uint32_t, Device>::node_type node;
  std::lock_guard lock(devicesMutex);
  node = devices.extract(deviceIndex);
  return node.empty() ? 0 : 1;
}

uint32_t VCI_InitCAN(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex,
                     const VciInitConfig* config) {
  if (!config) return 0;
  std::lock_guard lock(devicesMutex);
  Channel* c = FindChannel(deviceType, deviceIndex, canIndex);
  if (!c) return 0;
  c->config = *config;
  c->initialised = true;
  return 1;
}

uint32_t VCI_StartCAN(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex) {
  VciInitConfig config;
  {
    std::lock_guard lock(devicesMutex);
    Channel* c = FindChannel(deviceType, deviceIndex, canIndex);
    if (!c || !c->initialised) return 0;
    if (c->bus) return 1;
    config = c->config;
  }
  auto bus = CanChannel::Open(ResolveCanBus(int(deviceIndex * 2 + canIndex)),
                              int(BitRateOfTiming(config.Timing0, config.Timing1)));
  if (!bus) return 0;
  std::lock_guard lock(devicesMutex);
  Channel* c = FindChannel(deviceType, deviceIndex, canIndex);
  if (!c) return 0;  // closed meanwhile
  c->bus = std::move(bus);
  c->started = std::chrono::steady_clock::now();
  return 1;
}

int32_t VCI_Transmit(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex,
                     const VciCanObject* objects, uint32_t count) {
  CanChannel* bus;
  {
    std::lock_guard lock(devicesMutex);
    Channel* c = FindChannel(deviceType, deviceIndex, canIndex);
    if (!c || !c->bus) return -1;
    bus = c->bus.get();
  }
  if (!objects) return 0;
  int32_t sent = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const VciCanObject& o = objects[i];
    CanMessage m;
    m.Id = o.Id;
    m.Extended = o.ExternFlag != 0;
    m.Remote = o.RemoteFlag != 0;
    m.Length = std::min<uint8_t>(o.DataLen, 8);
    std::memcpy(m.Data, o.Data, m.Length);
    if (!bus->Write(m)) break;
    ++sent;
  }
  return sent;
}

int32_t VCI_Receive(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex,
                    VciCanObject* objects, uint32_t max, int32_t waitMs) {
  CanChannel* bus;
  VciInitConfig config;
  std::chrono::steady_clock::time_point started;
  {
    std::lock_guard lock(devicesMutex);
    Channel* c = FindChannel(deviceType, deviceIndex, canIndex);
    if (!c || !c->bus) return -1;
    bus = c->bus.get();
    config = c->config;
    started = c->started;
  }
  if (!objects || max == 0) return 0;
  const Deadline deadline(std::max(waitMs, 0));
  uint32_t n = 0;
  CanMessage m;
  for (;;) {
    // Wait only for the first frame; then take what is there.
    if (bus->Read(&m, 1, n == 0 ? deadline.Left() : 0) == 0) break;
    if (!Accepted(config, m)) continue;
    VciCanObject& o = objects[n++];
    o = VciCanObject{};
    o.Id = m.Id;
    o.TimeStamp = uint32_t(std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now() - started).count() / 100);
    o.TimeFlag = 1;
    o.RemoteFlag = m.Remote ? 1 : 0;
    o.ExternFlag = m.Extended ? 1 : 0;
    o.DataLen = m.Length;
    std::memcpy(o.Data, m.Data, m.Length);
    if (n == max) break;
  }
  return int32_t(n);
}

bool GetChannelConfig(uint32_t deviceIndex, uint32_t canIndex, VciInitConfig& config) {
  std::lock_guard lock(devicesMutex);
  Channel* c = FindChannel(kDeviceTypeUsbCan2, deviceIndex, canIndex);
  if (!c || !c->initialised) return false;
  config = c->config;
  return true;
}

}  // namespace plat::vci
