/*
 * Starts the PLC menu's and the debug menu's operations, each on a worker thread of its own.
 * StartCommandWorker captures the current online services and runs the job through
 * RunCommandWorker on a new thread. RunCommandWorker enters command mode, runs the job inside one
 * progress step with an exchange context linked to the current project, then closes the step and
 * leaves command mode. The close and the leave each run under RunShowingErrors, so a failure in
 * one does not skip the next. The Start functions check the online state, and where needed the
 * cached run states, before anything starts.
 */
#include "comm/PlcWorkers.h"

#include <ctime>
#include <functional>
#include <string>

#include "comm/OnlineServices.h"
#include "comm/OnlineState.h"
#include "comm/PlcCommands.h"
#include "env/ExchangeErrors.h"
#include "env/GuiEvents.h"
#include "model/Project.h"
#include "model/RepairNotes.h"
#include "platform/threads/Threads.h"

namespace Tovra { inline namespace VarnSoft {

// The frame of every command-mode worker: enter, the job with progress, leave; every error is
// shown and the leave step runs whatever the job did.
namespace {

void RunCommandWorker(const OnlineServices& services, const CommandJob& job, bool stateEvents) {
  try {
    EnterCommandMode();
  } catch (const ExceptionError& error) {
    ShowWorkerError(services, error);
    return;
  }
  if (stateEvents) NotifyMainFrame(GuiEventOnlineStateChanged);
  OperationStep step(true, services.Progress);
  // The context is built inside the guarded call, so an error while linking it is shown like an
  // error of the job, and the step is still closed and command mode still left.
  RunShowingErrors(services, [&] {
    ExchangeContext context = LinkExchangeContext(services, CurrentProject());
    job(services, context, step);
  });
  // The close and the leave are separate guarded calls in this order, so a step that fails to
  // close still lets command mode be left.
  RunShowingErrors(services, [&] { CloseStep(step); });
  RunShowingErrors(services, [] { LeaveCommandMode(); });
  if (stateEvents) NotifyMainFrame(GuiEventOnlineStateChanged);
}

}  // namespace

bool StartCommandWorker(const char* name, CommandJob job, bool stateEvents) {
  const OnlineServices services = CurrentOnlineServices();
  // The services are taken on the calling thread and copied into the closure; the job is moved in,
  // so the caller's CommandJob is left moved-from.
  return plat::StartThread(name, [services, job = std::move(job), stateEvents] {
    RunCommandWorker(services, job, stateEvents);
  });
}

namespace {

// The run state (1 running, 2 stopped, 255 unknown) and the debug run state of the current
// project's cache, read as the menus read them: marked, so that the monitor polls them.
struct RunStates {
  uint8_t run = 255;
  uint8_t debug = 255;
};

RunStates CachedRunStates() {
  RunStates states;
  MonitorCache& cache = CurrentProject().monitorCache;
  const MonitorMoment moment = CurrentMonitorMoment();
  // The mark scope is held across both reads, so both are marked reads taken at the same monitor
  // moment.
  MonitorMarkScope mark(cache);
  cache.GetRunState(moment, states.run);
  cache.GetDebugRunState(moment, states.debug);
  return states;
}

bool OnlineWithRunState(uint8_t run) { return CurrentOnlineState() == StateOnline && CachedRunStates().run == run; }

bool OnlineAndAllStopped() {
  if (CurrentOnlineState() != StateOnline) return false;
  const RunStates states = CachedRunStates();
  // Debug commands need the PLC stopped (2) and debugging stopped (2); the unknown value 255 fails
  // either check, as does any state other than online.
  return states.run == 2 && states.debug == 2;
}

void ShowDateTime(const OnlineServices& services, const PlcDateTime& time) {
  if (services.Prompts) services.Prompts->ShowMessage(DateTimeText(time), PromptIcon::Information);
}

}  // namespace

std::u16string DateTimeText(const PlcDateTime& time) {
  // Each byte becomes its plain decimal without padding: hour 12, minute 5 and second 9 show as
  // "12:5:9".
  auto number = [](uint8_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
  };
  std::u16string text = SayInUiLanguage(u"Date", u"日期", u"data");
  text += u" : " + number(time.Year) + u"-" + number(time.Month) + u"-" + number(time.Day) + u"\r\n";
  text += SayInUiLanguage(u"Weekday", u"星期", u"dia da semana");
  text += u" : " + number(time.WeekDay) + u"\r\n";
  text += SayInUiLanguage(u"Time", u"时间", u"tempo");
  text += u" : " + number(time.Hour) + u":" + number(time.Minute) + u":" + number(time.Second) + u"\r\n";
  return text;
}

bool StartExecuteScans(uint8_t count) {
  // A count of 0 is refused here; otherwise the PLC must be online and stopped (run state 2).
  if (count == 0 || !OnlineWithRunState(2)) return false;
  return StartCommandWorker("ExecuteScans", [count](const OnlineServices&, ExchangeContext& context, OperationStep& step) {
    BeginStep(step, StepName::ForceScan, 0, 100);
    ExecuteScans(context, step, count);
  });
}

bool StartPowerUpReset() {
  // Only a running PLC (run state 1) is reset from the menu.
  if (!OnlineWithRunState(1)) return false;
  return StartCommandWorker("PowerUpReset", [](const OnlineServices&, ExchangeContext& context, OperationStep& step) {
    BeginStep(step, StepName::ForceReset, 0, 100);
    PowerUpReset(context, step, std::nullopt);
  });
}

// The PLC is attached first, as for a download, so that a PLC protected by a password is only
// cleared by a user who knows it; the reset goes out after the detach, as a download's does.
bool StartClearPlc() {
  if (CurrentOnlineState() != StateOffline) return false;
  return StartCommandWorker("ClearPlc", [](const OnlineServices&, ExchangeContext& context, OperationStep& step) {
    // The bar splits as attach 0 to 5, erase 5 to 50, detach 50 to 55 and reset 55 to 100.
    BeginStep(step, StepName::AttachPlc, 0, 5);
    AttachPlc(context, step);
    BeginStep(step, StepName::ClearPlc, 5, 50);
    EraseProgram(context, step);
    BeginStep(step, StepName::DetachPlc, 50, 55);
    DetachPlc(context, step);
    BeginStep(step, StepName::ForceReset, 55, 100);
    // No mode byte is sent, so the PLC runs and initialises its variables after the clear.
    PowerUpReset(context, step, std::nullopt);
  });
}

bool StartPlcInformation() {
  if (CurrentOnlineState() != StateOnline) return false;
  return StartCommandWorker("PlcInformation",
                            [](const OnlineServices& services, ExchangeContext& context, OperationStep& step) {
                              BeginStep(step, StepName::GetPlcInformation, 0, 100);
                              const std::vector<uint8_t> reply = ReadPlcInformation(context, step);
                              // The raw reply goes to the dialog unparsed; without a prompt
                              // interface it is read and dropped.
                              if (services.Prompts) services.Prompts->ShowPlcInformation(reply);
                            });
}

bool StartReadDateTime() {
  if (CurrentOnlineState() != StateOnline) return false;
  return StartCommandWorker("ReadDateTime",
                            [](const OnlineServices& services, ExchangeContext& context, OperationStep& step) {
                              BeginStep(step, StepName::ReadDateTime, 0, 100);
                              ShowDateTime(services, ReadDateTime(context, step));
                            });
}

bool StartWriteDateTime() {
  if (CurrentOnlineState() != StateOnline) return false;
  return StartCommandWorker("WriteDateTime",
                            [](const OnlineServices& services, ExchangeContext& context, OperationStep& step) {
                              // The PC's local time is taken just before the write, and the value
                              // written is the one shown; it is not read back from the PLC.
                              const std::time_t now = std::time(nullptr);
                              std::tm local{};
                              localtime_r(&now, &local);
                              const PlcDateTime time = PlcDateTime::FromTm(local);
                              BeginStep(step, StepName::WriteDateTime, 0, 100);
                              WriteDateTime(context, step, time);
                              ShowDateTime(services, time);
                            });
}

bool StartDebugScan(uint8_t kind) {
  // Only kinds 1 to 3 are accepted; any other kind returns false with nothing started.
  if (kind < 1 || kind > 3 || !OnlineAndAllStopped()) return false;
  return StartCommandWorker("DebugScan", [kind](const OnlineServices&, ExchangeContext& context, OperationStep& step) {
    BeginStep(step, StepName::ForceDebugScan, 0, 100);
    DebugScan(context, step, kind);
  });
}

bool StartDebugReset() {
  if (!OnlineAndAllStopped()) return false;
  return StartCommandWorker("DebugReset", [](const OnlineServices&, ExchangeContext& context, OperationStep& step) {
    BeginStep(step, StepName::ForceDebugReset, 0, 100);
    DebugReset(context, step);
  });
}

} }  // namespace Tovra::VarnSoft
