#include "platform/ch375/Ch375.h"

#include "platform/ch375/SimulatedAdapter.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace plat::ch375 {

namespace {

class SimDriver final : public Driver {
 public:
  bool OpenDevice(uint32_t index) override { return SimAdapter(index).Open(); }
  bool SetTimeout(uint32_t index, uint32_t writeMs, uint32_t readMs) override {
    return SimAdapter(index).SetTimeout(writeMs, readMs);
  }
  bool SetBufUpload(uint32_t index, bool on) override { return SimAdapter(index).SetBufUpload(on); }
  bool ReadData(uint32_t index, uint8_t* buffer, uint32_t& length) override {
    return SimAdapter(index).Read(buffer, length);
  }
  bool WriteData(uint32_t index, const uint8_t* buffer, uint32_t& length) override {
    return SimAdapter(index).Write(buffer, length);
  }
  void CloseDevice(uint32_t index) override { SimAdapter(index).Close(); }
};

bool ParseHex16(std::string_view text, uint16_t& out) {
  if (text.empty() || text.size() > 4) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

Driver& SimulatedDriver() {
  // Never destroyed: device threads may still call it while statics are torn down.
  static auto* driver = new SimDriver;
  return *driver;
}

Driver& SelectedDriver() {
  const char* backend = std::getenv("VARN_CH375_BACKEND");
  if (backend != nullptr && std::string_view(backend) == "sim") return SimulatedDriver();
  return UsbDriver();
}

std::vector<UsbId> DefaultUsbIds() { return {{0x4348, 0x5537}, {0x1A86, 0x5537}}; }

std::vector<UsbId> ParseUsbIds(std::string_view text) {
  std::vector<UsbId> ids;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const size_t colon = item.find(':');
    UsbId id;
    if (colon == std::string_view::npos || !ParseHex16(item.substr(0, colon), id.first) ||
        !ParseHex16(item.substr(colon + 1), id.second)) {
      return {};
    }
    ids.push_back(id);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    if (text.empty()) return {};  // a trailing comma
  }
  return ids;
}

}  // namespace plat::ch375
