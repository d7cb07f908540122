/*
 * Joins a simulated adapter to two CAN channels. Attach opens both and installs receivers that
 * pass incoming messages to FrameToAdapter; frames the adapter sends come back through
 * FrameFromAdapter as channel writes. The destructor removes both links.
 */
#include "platform/ch375bus/AdapterBus.h"

#include <algorithm>

namespace plat::ch375 {

std::unique_ptr<AdapterBusBridge> AdapterBusBridge::Attach(uint32_t index, std::string* error) {
  SimulatedAdapter& adapter = SimAdapter(index);
  std::unique_ptr<AdapterBusBridge> bridge(new AdapterBusBridge(adapter));
  for (int c = 0; c < 2; ++c) {
    bridge->channels_[c] = CanChannel::Open(ResolveCanBus(int(index) * 2 + c), 0, error);
    // If the second channel fails, dropping the bridge runs its destructor, which clears the first
    // channel's receiver.
    if (!bridge->channels_[c]) return nullptr;
    // The receiver holds the adapter by reference, which is safe because SimAdapter never frees an
    // adapter.
    bridge->channels_[c]->SetReceiver([&adapter, c](const CanMessage& m) {
      BusFrame frame;
      frame.identifier = m.Id;
      frame.extended = m.Extended;
      frame.remote = m.Remote;
      frame.length = m.Length;
      std::copy_n(m.Data, 8, frame.data.begin());
      adapter.FrameToAdapter(c, frame);
    });
  }
  adapter.AttachBus(bridge.get());
  return bridge;
}

AdapterBusBridge::~AdapterBusBridge() {
  adapter_.AttachBus(nullptr);
  for (auto& channel : channels_) {
    if (channel) channel->SetReceiver(nullptr);
  }
}

void AdapterBusBridge::FrameFromAdapter(SimulatedAdapter&, int channel, const BusFrame& frame) {
  // Channels outside 0 and 1, or a channel that was never opened, are ignored.
  if (channel < 0 || channel > 1 || !channels_[channel]) return;
  CanMessage m;
  m.Id = frame.identifier;
  m.Extended = frame.extended;
  m.Remote = frame.remote;
  m.Length = std::min<uint8_t>(frame.length, 8);
  std::copy_n(frame.data.begin(), 8, m.Data);
  channels_[channel]->Write(m);
}

}  // namespace plat::ch375
