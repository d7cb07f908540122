// The live values that the program editor shows while online: the current project's monitor
// cache, read at the moment of each question, and break points written through the online
// requests. Offline it answers as NoLiveValues does.
#pragma once

#include "editor/LiveValues.h"

namespace Tovra { inline namespace VarnSoft {

class MonitorLiveValues : public LiveValues {
 public:
  bool ValueText(const OperandCode& operand, bool bitGroup, int32_t dataType, std::u16string& text) const override;
  int32_t StlPowerFlow(const std::vector<ValueSample>& samples, const FunStlUnit& unit) const override;
  int32_t LadPowerFlow(const FunLadUnit& unit, const std::vector<ValueSample>& samples) const override;
  bool BreakPoints(BreakPointState& record) const override;
  void WriteBreakPoints(const BreakPointState& record) const override;
};

} }  // namespace Tovra::VarnSoft
