// What the PLC workers and the monitor reach besides the link: the windows' progress display
// and prompts, and the clock of the live values. The program installs its windows' side once its
// main window exists and removes it (after joining the threads) before the window goes; tests
// install recording fakes and a clock of their own. A worker takes a copy when it starts.
#pragma once

#include <string>

#include "comm/Exchange.h"
#include "env/ExceptionBase.h"
#include "env/WorkerUi.h"
#include "model/MonitorCache.h"

namespace Tovra { inline namespace VarnSoft {

class Project;

struct OnlineServices {
  ProgressSink* Progress = nullptr;
  UserPrompts* Prompts = nullptr;
  const MonitorClock* Clock = nullptr;  // nullptr: the system's clock
};

void InstallOnlineServices(const OnlineServices& services);
// The installed services, with the clock filled in.
OnlineServices CurrentOnlineServices();

// The moment of a repaint or a command's check: the state word, the clock and the configured
// LinkTimeUpdateMark and LinkTimeUpdateError.
MonitorMoment CurrentMonitorMoment();
MonitorMoment MonitorMomentAt(uint32_t now);

// An exchange over the environment's port with its station and options, for the project's PLC
// type, asking the user through the services' prompts.
ExchangeContext LinkExchangeContext(const OnlineServices& services, const Project& project);

// The error box of a worker: the error's text with the hand icon; an empty text shows nothing.
void ShowWorkerError(const OnlineServices& services, const ExceptionError& error);
// What escaped a worker's step that is no Tovra error: the text of a logic error.
void ShowUnexpectedWorkerError(const OnlineServices& services);

// Runs part of a worker and shows what it throws, so that nothing escapes the worker's frame.
template <class Body>
void RunShowingErrors(const OnlineServices& services, Body&& body) {
  try {
    body();
  } catch (const ExceptionError& error) {
    ShowWorkerError(services, error);
  } catch (...) {
    ShowUnexpectedWorkerError(services);
  }
}

// The texts of the operation steps in the UI language.
enum class StepName {
  AttachPlc,
  DetachPlc,
  ClearPlc,
  ForceReset,
  ForceScan,
  GetPlcInformation,
  ReadDateTime,
  WriteDateTime,
  ForceDebugScan,
  ForceDebugReset,
  ReadVariable,
  ReadForcedVariable,
  ReadStatus,
  ReadDebugStatus,
  ReadDebugBreakPoint,
  WriteStatus,
  WriteDebugStatus,
  WriteDebugBreakPoint,
  WriteForcedVariable,
  WriteVariable,
  GetPlcName,
  AskDataBlock,
  AskSystemBlock,
  AskProgramBlock,
  ReadDataPage,
  ReadSystemPage,
  ReadProgramConstant,
  ReadProgramArgument,
  ReadProgramInstruction,
  WriteDataPage,
  WriteSystemPage,
  WriteProgramConstant,
  WriteProgramArgument,
  WriteProgramInstruction,
};
std::u16string StepNameText(StepName name);
// Sets the step's text and percent range for the next command; the packet numbers start again.
void BeginStep(OperationStep& step, StepName name, int32_t percentFrom, int32_t percentTo);

} }  // namespace Tovra::VarnSoft
