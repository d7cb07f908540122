// Live values for the painters' and the controller's tests: operand values by address text, a
// fixed power flow, a break-point record that is fresh or not, and the records asked to be
// written.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "editor/LiveValues.h"
#include "env/ManagerVar.h"

namespace varn_test {

class FakeLiveValues : public Tovra::LiveValues {
 public:
  explicit FakeLiveValues(const Tovra::ManagerVar& library) : library_(library) {}

  // The value of an address (fresh) or "Unknown" (stale).
  void SetValue(const std::u16string& address, const std::u16string& text, bool fresh = true) {
    Tovra::OperandAddress operand;
    Tovra::OperandCode code;
    if (operand.ParseOperand(address) && library_.OperandToCode(operand, code)) values_[Key(code)] = {fresh, text};
  }

  bool ValueText(const Tovra::OperandCode& operand, bool, int32_t, std::u16string& text) const override {
    auto it = values_.find(Key(operand));
    if (it == values_.end()) {
      text = online ? u"Unknown" : u"";
      return false;
    }
    text = it->second.first ? it->second.second : u"Unknown";
    return it->second.first;
  }
  int32_t StlPowerFlow(const std::vector<Tovra::ValueSample>& samples, const Tovra::FunStlUnit&) const override {
    stlSamples = samples;
    return powerFlow;
  }
  int32_t LadPowerFlow(const Tovra::FunLadUnit&, const std::vector<Tovra::ValueSample>& samples) const override {
    ladSamples = samples;
    return powerFlow;
  }
  bool BreakPoints(Tovra::BreakPointState& record) const override {
    record = breakPoints;
    return breakPointsFresh;
  }
  void WriteBreakPoints(const Tovra::BreakPointState& record) const override { written.push_back(record); }

  bool online = true;
  int32_t powerFlow = Tovra::PowerUnknown;
  Tovra::BreakPointState breakPoints;
  bool breakPointsFresh = false;
  mutable std::vector<Tovra::BreakPointState> written;
  mutable std::vector<Tovra::ValueSample> stlSamples;
  mutable std::vector<Tovra::ValueSample> ladSamples;

 private:
  static std::tuple<int32_t, int32_t, int32_t, int32_t> Key(const Tovra::OperandCode& c) {
    return {c.Slot, c.Width, c.Offset, c.Bit};
  }
  const Tovra::ManagerVar& library_;
  std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, std::pair<bool, std::u16string>> values_;
};

}  // namespace varn_test
