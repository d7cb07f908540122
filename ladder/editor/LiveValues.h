// What the editor shows of the running PLC: the live value of an operand, the power flow of an
// STL line or a ladder element from its operand values, and the debug break point. The project's
// monitor cache answers these while online; NoLiveValues answers as the cache does offline.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "env/ManagerFun.h"
#include "env/Operand.h"
#include "model/MonitorCache.h"

namespace Tovra { inline namespace VarnSoft {

// An operand value as the power-flow rules take it.
struct ValueSample {
  uint8_t known = 0;
  int32_t value = 0;

  bool operator==(const ValueSample&) const = default;
};

// Power flow: 1 flows, 2 does not, -1 unknown.
inline constexpr int32_t PowerFlows = 1;
inline constexpr int32_t PowerBlocked = 2;
inline constexpr int32_t PowerUnknown = -1;

class LiveValues {
 public:
  virtual ~LiveValues() = default;
  // True with the value's text when it is fresh; false with "Unknown" (in the UI language) when
  // online but stale, false with an empty text when offline.
  virtual bool ValueText(const OperandCode& operand, bool bitGroup, int32_t dataType, std::u16string& text) const = 0;
  virtual int32_t StlPowerFlow(const std::vector<ValueSample>& samples, const FunStlUnit& unit) const = 0;
  virtual int32_t LadPowerFlow(const FunLadUnit& unit, const std::vector<ValueSample>& samples) const = 0;
  // The PLC's break-point record (break point, then where it stopped); false unless fresh.
  virtual bool BreakPoints(BreakPointState& record) const = 0;
  // Asks the PLC to set the break point of the record's first three numbers.
  virtual void WriteBreakPoints(const BreakPointState& record) const = 0;
};

// Offline: no values, unknown power flow, no break points, nothing written.
class OfflineValues : public LiveValues {
 public:
  bool ValueText(const OperandCode&, bool, int32_t, std::u16string& text) const override {
    text.clear();
    return false;
  }
  int32_t StlPowerFlow(const std::vector<ValueSample>&, const FunStlUnit&) const override { return PowerUnknown; }
  int32_t LadPowerFlow(const FunLadUnit&, const std::vector<ValueSample>&) const override { return PowerUnknown; }
  bool BreakPoints(BreakPointState&) const override { return false; }
  void WriteBreakPoints(const BreakPointState&) const override {}
};

inline const LiveValues& NoLiveValues() {
  static const OfflineValues offline;
  return offline;
}

} }  // namespace Tovra::VarnSoft
