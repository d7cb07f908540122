// The calls of the channel-handle CAN library that the PLC link makes, over our CAN buses.
// Channel n reaches the bus that ResolveCanBus(n) names (CanBus.h). Results are canOK or a
// negative status; handles are small non-negative numbers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat::kv {

enum Status : int {
  canOK = 0,
  canERR_PARAM = -1,
  canERR_NOMSG = -2,
  canERR_NOTFOUND = -3,
  canERR_NOCHANNELS = -5,
  canERR_TIMEOUT = -7,
  canERR_INVHANDLE = -10,
  canERR_HARDWARE = -15,
};

// Open flags.
constexpr int canOPEN_EXCLUSIVE = 0x08;
constexpr int canOPEN_ACCEPT_VIRTUAL = 0x20;
constexpr int canOPEN_NO_INIT_ACCESS = 0x100;

// Predefined bit rates for canSetBusParams; a positive number is taken as bit/s.
enum BitRate : long {
  canBITRATE_1M = -1,
  canBITRATE_500K = -2,
  canBITRATE_250K = -3,
  canBITRATE_125K = -4,
  canBITRATE_100K = -5,
  canBITRATE_62K = -6,
  canBITRATE_50K = -7,
  canBITRATE_83K = -8,
  canBITRATE_10K = -9,
};
// The bit rate in bit/s that a predefined constant or a positive number stands for; 0 for an
// unknown constant.
long BitRateOf(long freq);

// Driver output modes.
constexpr unsigned canDRIVER_SILENT = 1;
constexpr unsigned canDRIVER_NORMAL = 4;

// Message flags.
constexpr unsigned canMSG_RTR = 0x01;
constexpr unsigned canMSG_STD = 0x02;
constexpr unsigned canMSG_EXT = 0x04;

// Channel data items.
constexpr int canCHANNELDATA_DEVDESCR_UNICODE = 25;

void canInitializeLibrary();
// One more than the highest channel (of 0 to 63) whose bus the route reaches; channels below
// it may still be missing.
int canGetNumberOfChannels(int* channelCount);
// canCHANNELDATA_DEVDESCR_UNICODE: the description of the channel's bus as NUL-terminated
// UTF-16 text. canERR_NOTFOUND for a channel whose bus is not there; canERR_PARAM for another
// item or a buffer too small for the text.
int canGetChannelData(int channel, int item, void* buffer, size_t bufferSize);
// Closes every handle still open.
int canUnloadLibrary();
int canOpenChannel(int channel, int flags);
int canClose(int handle);
int canSetBusParams(int handle, long freq, unsigned tseg1, unsigned tseg2, unsigned sjw,
                    unsigned noSamp, unsigned syncmode);
int canSetBusOutputControl(int handle, unsigned drivertype);
int canBusOn(int handle);
int canBusOff(int handle);
int canWrite(int handle, long id, const void* msg, unsigned dlc, unsigned flag);
int canWriteSync(int handle, unsigned long timeoutMs);
int canReadSyncSpecific(int handle, long id, unsigned long timeoutMs);
int canReadSpecific(int handle, long id, void* msg, unsigned* dlc, unsigned* flag,
                    unsigned long* time);

// What a handle holds, for the tests: the channel, the open flags, the bit rate in bit/s
// set through canSetBusParams (0 before) and whether the bus is on. False for a bad handle.
struct HandleInfo {
  int Channel = -1;
  int Flags = 0;
  long BitRate = 0;
  unsigned DriverType = 0;
  bool BusOn = false;
};
bool GetHandleInfo(int handle, HandleInfo& info);

}  // namespace plat::kv
