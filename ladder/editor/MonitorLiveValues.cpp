/*
 * Answers the editor's live-value queries from the current project's monitor cache and the online
 * services. Each query looks up the current project and, without one, answers as offline: an empty
 * text and false, unknown power flow, or no break points. Power-flow queries convert the samples
 * and pass the current monitor moment's online flag and the project's FX mode. Break-point writes
 * go straight to the online write request.
 */
#include "editor/MonitorLiveValues.h"

#include "comm/OnlineServices.h"
#include "comm/OnlineWrites.h"
#include "model/Project.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

std::vector<PowerSample> PowerSamples(const std::vector<ValueSample>& samples) {
  std::vector<PowerSample> out;
  out.reserve(samples.size());
  // Order and count are kept, and any non-zero known byte becomes true.
  for (const ValueSample& sample : samples) out.push_back({sample.known != 0, sample.value});
  return out;
}

}  // namespace

bool MonitorLiveValues::ValueText(const OperandCode& operand, bool bitGroup, int32_t dataType,
                                  std::u16string& text) const {
  Project* project = CurrentProjectOrNull();
  if (!project) {
    text.clear();
    return false;
  }
  return GetMonitorValueText(CurrentMonitorMoment(), *project, operand, bitGroup, dataType, text);
}

int32_t MonitorLiveValues::StlPowerFlow(const std::vector<ValueSample>& samples, const FunStlUnit& unit) const {
  const Project* project = CurrentProjectOrNull();
  if (!project) return PowerUnknown;
  return GetStlPowerFlow(CurrentMonitorMoment().online, project->managerFun.FxMode, PowerSamples(samples), unit);
}

int32_t MonitorLiveValues::LadPowerFlow(const FunLadUnit& unit, const std::vector<ValueSample>& samples) const {
  const Project* project = CurrentProjectOrNull();
  if (!project) return PowerUnknown;
  return GetLadPowerFlow(CurrentMonitorMoment().online, project->managerFun.FxMode, unit, PowerSamples(samples));
}

bool MonitorLiveValues::BreakPoints(BreakPointState& record) const {
  Project* project = CurrentProjectOrNull();
  // Short-circuits to false when there is no project.
  return project && project->monitorCache.GetBreakPoints(CurrentMonitorMoment(), record);
}

void MonitorLiveValues::WriteBreakPoints(const BreakPointState& record) const { RequestWriteBreakPoints(record); }

} }  // namespace Tovra::VarnSoft
