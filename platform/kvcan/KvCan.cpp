#include "platform/kvcan/KvCan.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/canbus/CanBus.h"
#include "platform/text/Text.h"

namespace plat::kv {

namespace {

struct Handle {
  bool used = false;
  HandleInfo info;
  std::unique_ptr<CanChannel> bus;
};

// Never destroyed: a port held by a static object may close its channel at exit.
std::mutex& tableMutex = *new std::mutex;
std::vector<Handle>& table = *new std::vector<Handle>;

Handle* Find(int handle) {
  if (handle < 0 || size_t(handle) >= table.size() || !table[size_t(handle)].used) return nullptr;
  return &table[size_t(handle)];
}

const auto kStart = std::chrono::steady_clock::now();

// Channels looked for on the buses the route reaches.
constexpr int kChannelLimit = 64;

// The listed device that channel n's bus is: its name, or the last part of a device address
// (the virtual bus's "tcp://host:port/can0").
const CanBusDevice* DeviceOfChannel(const std::vector<CanBusDevice>& devices, int n) {
  const std::string device = ResolveCanBus(n).Device;
  for (const CanBusDevice& d : devices) {
    if (device == d.Name) return &d;
    if (device.size() > d.Name.size() && device.compare(device.size() - d.Name.size(), d.Name.size(), d.Name) == 0 &&
        device[device.size() - d.Name.size() - 1] == '/') {
      return &d;
    }
  }
  return nullptr;
}

}  // namespace

long BitRateOf(long freq) {
  switch (freq) {
    case canBITRATE_1M: return 1000000;
    case canBITRATE_500K: return 500000;
    case canBITRATE_250K: return 250000;
    case canBITRATE_125K: return 125000;
    case canBITRATE_100K: return 100000;
    case canBITRATE_62K: return 62500;
    case canBITRATE_50K: return 50000;
    case canBITRATE_83K: return 83333;
    case canBITRATE_10K: return 10000;
    default: return freq > 0 ? freq : 0;
  }
}

void canInitializeLibrary() {}

int canGetNumberOfChannels(int* channelCount) {
  if (!channelCount) return canERR_PARAM;
  const std::vector<CanBusDevice> devices = ListCanBusDevices(GetCanBusRoute().Plugin);
  *channelCount = 0;
  for (int n = 0; n < kChannelLimit; ++n) {
    if (DeviceOfChannel(devices, n)) *channelCount = n + 1;
  }
  return canOK;
}

int canGetChannelData(int channel, int item, void* buffer, size_t bufferSize) {
  if (item != canCHANNELDATA_DEVDESCR_UNICODE || !buffer) return canERR_PARAM;
  if (channel < 0 || channel >= kChannelLimit) return canERR_NOTFOUND;
  const std::vector<CanBusDevice> devices = ListCanBusDevices(GetCanBusRoute().Plugin);
  const CanBusDevice* device = DeviceOfChannel(devices, channel);
  if (!device) return canERR_NOTFOUND;
  const std::u16string text = Utf8ToUtf16(device->Description);
  if ((text.size() + 1) * sizeof(char16_t) > bufferSize) return canERR_PARAM;
  std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  return canOK;
}

int canUnloadLibrary() {
  std::lock_guard lock(tableMutex);
  table.clear();
  return canOK;
}

int canOpenChannel(int channel, int flags) {
  if (channel < 0) return canERR_NOTFOUND;
  std::lock_guard lock(tableMutex);
  for (const Handle& h : table) {
    if (h.used && h.info.Channel == channel &&
        ((h.info.Flags & canOPEN_EXCLUSIVE) || (flags & canOPEN_EXCLUSIVE))) {
      return canERR_NOCHANNELS;
    }
  }
  auto slot = std::find_if(table.begin(), table.end(), [](const Handle& h) { return !h.used; });
  if (slot == table.end()) slot = table.emplace(table.end());
  slot->used = true;
  slot->info = HandleInfo{};
  slot->info.Channel = channel;
  slot->info.Flags = flags;
  slot->bus.reset();
  return int(slot - table.begin());
}

int canClose(int handle) {
  std::unique_ptr<CanChannel> bus;
  {
    std::lock_guard lock(tableMutex);
    Handle* h = Find(handle);
    if (!h) return canERR_INVHANDLE;
    bus = std::move(h->bus);
    h->used = false;
  }
  return canOK;
}

int canSetBusParams(int handle, long freq, unsigned, unsigned, unsigned, unsigned, unsigned) {
  std::lock_guard lock(tableMutex);
  Handle* h = Find(handle);
  if (!h) return canERR_INVHANDLE;
  const long rate = BitRateOf(freq);
  if (rate == 0) return canERR_PARAM;
  // A handle opened without init access leaves the bus at the rate others gave it.
  if (!(h->info.Flags & canOPEN_NO_INIT_ACCESS)) h->info.BitRate = rate;
  return canOK;
}

int canSetBusOutputControl(int handle, unsigned drivertype) {
  std::lock_guard lock(tableMutex);
  Handle* h = Find(handle);
  if (!h) return canERR_INVHANDLE;
  if (drivertype != canDRIVER_NORMAL && drivertype != canDRIVER_SILENT) return canERR_PARAM;
  h->info.DriverType = drivertype;
  return canOK;
}

int canBusOn(int handle) {
  HandleInfo info;
  {
    std::lock_guard lock(tableMutex);
    Handle* h = Find(handle);
    if (!h) return canERR_INVHANDLE;
    if (h->bus) return canOK;
    info = h->info;
  }
  // Connecting may take a while: not under the table lock.
  auto bus = CanChannel::Open(ResolveCanBus(info.Channel), int(info.BitRate));
  if (!bus) return canERR_HARDWARE;
  std::lock_guard lock(tableMutex);
  Handle* h = Find(handle);
  if (!h) return canERR_INVHANDLE;
  h->bus = std::move(bus);
  h->info.BusOn = true;
  return canOK;
}

int canBusOff(int handle) {
  std::unique_ptr<CanChannel> bus;
  std::lock_guard lock(tableMutex);
  Handle* h = Find(handle);
  if (!h) return canERR_INVHANDLE;
  bus = std::move(h->bus);
  h->info.BusOn = false;
  return canOK;
}

// The calls below run on the caller's thread while it holds the link; the bus object stays
// alive because only that same caller closes it.
static CanChannel* BusOf(int handle, int& status) {
  std::lock_guard lock(tableMutex);
  Handle* h = Find(handle);
  status = !h ? canERR_INVHANDLE : !h->bus ? canERR_NOTFOUND : canOK;
  return status == canOK ? h->bus.get() : nullptr;
}

int canWrite(int handle, long id, const void* msg, unsigned dlc, unsigned flag) {
  int status;
  CanChannel* bus = BusOf(handle, status);
  if (!bus) return status;
  if (dlc > 8 || (dlc > 0 && !msg)) return canERR_PARAM;
  CanMessage m;
  m.Id = uint32_t(id);
  m.Extended = (flag & canMSG_EXT) != 0;
  m.Remote = (flag & canMSG_RTR) != 0;
  m.Length = uint8_t(dlc);
  if (dlc > 0) std::memcpy(m.Data, msg, dlc);
  return bus->Write(m) ? canOK : canERR_HARDWARE;
}

int canWriteSync(int handle, unsigned long timeoutMs) {
  int status;
  CanChannel* bus = BusOf(handle, status);
  if (!bus) return status;
  return bus->WaitWritten(int(std::min<unsigned long>(timeoutMs, 0x7FFFFFFF))) ? canOK
                                                                                : canERR_TIMEOUT;
}

int canReadSyncSpecific(int handle, long id, unsigned long timeoutMs) {
  int status;
  CanChannel* bus = BusOf(handle, status);
  if (!bus) return status;
  return bus->WaitId(uint32_t(id), int(std::min<unsigned long>(timeoutMs, 0x7FFFFFFF)))
             ? canOK
             : canERR_TIMEOUT;
}

int canReadSpecific(int handle, long id, void* msg, unsigned* dlc, unsigned* flag,
                    unsigned long* time) {
  int status;
  CanChannel* bus = BusOf(handle, status);
  if (!bus) return status;
  CanMessage m;
  if (!bus->ReadId(uint32_t(id), m, 0)) return canERR_NOMSG;
  if (msg) std::memcpy(msg, m.Data, m.Length);
  if (dlc) *dlc = m.Length;
  if (flag) *flag = (m.Extended ? canMSG_EXT : canMSG_STD) | (m.Remote ? canMSG_RTR : 0);
  if (time) {
    *time = static_cast<unsigned long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - kStart)
                                           .count());
  }
  return canOK;
}

bool GetHandleInfo(int handle, HandleInfo& info) {
  std::lock_guard lock(tableMutex);
  Handle* h = Find(handle);
  if (!h) return false;
  info = h->info;
  return true;
}

}  // namespace plat::kv
