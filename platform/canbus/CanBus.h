// CAN buses for the adapter shims, over Qt SerialBus: the "socketcan" plugin for real
// adapters, "virtualcan" for the simulator and the tests.
//
// A bus device connects and delivers frames only in a thread that runs a Qt event loop, so
// one such thread owns every device of the process; callers on other threads hand frames to
// it and take received frames from a locked queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

struct CanMessage {
  uint32_t Id = 0;
  bool Extended = false;
  bool Remote = false;
  uint8_t Length = 0;  // 0 to 8
  uint8_t Data[8] = {};
};

// Which bus a numbered adapter channel reaches: a Qt CAN plugin and a device name in which
// "{n}" stands for the channel's number. Default "socketcan" and "can{n}". The environment
// variable VARN_CAN_BUS ("plugin:device", e.g. "virtualcan:tcp://127.0.0.1:35468/can{n}")
// overrides the default; SetCanBusRoute overrides both (tests).
struct CanBusRoute {
  std::string Plugin;
  std::string Device;
};
CanBusRoute GetCanBusRoute();
void SetCanBusRoute(const CanBusRoute& route);
// The plugin and the device name of channel n.
CanBusRoute ResolveCanBus(int n);

// A bus device that a Qt CAN plugin lists.
struct CanBusDevice {
  std::string Name;         // such as "can0"
  std::string Description;  // the plugin's words for it
};
// The devices the plugin lists now, asked on the bus thread.
std::vector<CanBusDevice> ListCanBusDevices(const std::string& plugin);

class CanChannel {
 public:
  // Connects to the bus (waiting up to connectTimeoutMs for the connection). bitRate 0 keeps
  // the interface's rate; the virtual bus has none. Null on failure, with the reason in
  // *error when given.
  static std::unique_ptr<CanChannel> Open(const CanBusRoute& route, int bitRate,
                                          std::string* error = nullptr,
                                          int connectTimeoutMs = 3000);
  ~CanChannel();
  CanChannel(const CanChannel&) = delete;
  CanChannel& operator=(const CanChannel&) = delete;

  // Hands one frame to the bus. False when the channel lost its bus.
  bool Write(const CanMessage& message);
  // Waits until every frame handed over so far has gone to the bus.
  bool WaitWritten(int timeoutMs);
  // Takes up to max received frames, oldest first, waiting up to timeoutMs for the first.
  size_t Read(CanMessage* out, size_t max, int timeoutMs);
  // Takes the oldest received frame with this identifier, waiting up to timeoutMs; frames
  // with other identifiers stay queued.
  bool ReadId(uint32_t id, CanMessage& out, int timeoutMs);
  // True when a frame with this identifier waits, waiting up to timeoutMs.
  bool WaitId(uint32_t id, int timeoutMs);
  // Drops every received frame.
  void Clear();
  // From now on hands every received frame to receiver, on the bus thread, instead of
  // queueing it. The receiver must not block; it may write to channels.
  void SetReceiver(std::function<void(const CanMessage&)> receiver);
  bool Connected() const;

  struct State;

 private:
  explicit CanChannel(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

}  // namespace plat
