// Puts a simulated USB-CAN adapter on the CAN buses: channel c of the adapter with device
// index i joins the bus that ResolveCanBus(2 * i + c) names (CanBus.h), so the USB-CAN link
// reaches the PLC simulator like the other CAN links do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/canbus/CanBus.h"
#include "platform/ch375/SimulatedAdapter.h"

namespace plat::ch375 {

class AdapterBusBridge : public SimBus {
 public:
  // Attaches to SimAdapter(index); null when a bus cannot be reached (reason in *error).
  static std::unique_ptr<AdapterBusBridge> Attach(uint32_t index, std::string* error = nullptr);
  // Detaches from the adapter.
  ~AdapterBusBridge() override;

  void FrameFromAdapter(SimulatedAdapter& adapter, int channel, const BusFrame& frame) override;

 private:
  explicit AdapterBusBridge(SimulatedAdapter& adapter) : adapter_(adapter) {}
  SimulatedAdapter& adapter_;
  std::unique_ptr<CanChannel> channels_[2];
};

}  // namespace plat::ch375
