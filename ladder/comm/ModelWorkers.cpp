// The workers that change the program without the PLC: the view conversions and Compile. They
// hold the command lock, so no exchange and no other worker runs meanwhile, but the windows go on
// painting the blocks; so the blocks change only on the GUI thread. A view conversion changes
// every network: it works on a copy taken on the GUI thread, which then becomes the project's
// blocks. Compile's round trip gives most networks back as they were: it only reads the blocks
// and replaces on the GUI thread the few networks that came back different.
#include <functional>
#include <utility>

#include "comm/OnlineServices.h"
#include "comm/OnlineState.h"
#include "comm/PlcWorkers.h"
#include "env/Exceptions.h"
#include "env/GuiEvents.h"
#include "model/PouConversion.h"
#include "model/Project.h"
#include "model/OperationReport.h"
#include "project/ProgramImage.h"
#include "platform/os/FreeMemory.h"
#include "platform/threads/Threads.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// The frame of every command-lock worker: enter and event 2, the work, leave, event 2 and the
// final event. The work gets the project whose blocks it may replace.
void RunModelWorker(const OnlineServices& services, int32_t finalEvent,
                    const std::function<void(Project&)>& work) {
  try {
    EnterCommandLock();
  } catch (const ExceptionError& error) {
    ShowWorkerError(services, error);
    return;
  }
  NotifyMainFrame(GuiEventOnlineStateChanged);
  RunShowingErrors(services, [&] {
    Project* project = nullptr;
    CallOnGuiThread([&] { project = &CurrentProject(); });
    work(*project);
  });
  // A view conversion replaced every network: the blocks it replaced are free now, as much as
  // the program; a compile freed little, which stays for the next one.
  plat::ReleaseFreeMemoryIfMuch();
  RunShowingErrors(services, [] { LeaveCommandLock(); });
  NotifyMainFrame(GuiEventOnlineStateChanged);
  NotifyMainFrame(finalEvent);
}

bool StartModelWorker(const char* name, int32_t finalEvent, std::function<void(const OnlineServices&, Project&)> work) {
  const OnlineServices services = CurrentOnlineServices();
  return plat::StartThread(name, [services, finalEvent, work = std::move(work)] {
    RunModelWorker(services, finalEvent, [&](Project& project) { work(services, project); });
  });
}

ProgramBlocks CopyBlocks(const Project& project) {
  ProgramBlocks copy;
  CallOnGuiThread([&] { copy = project.programBlocks; });
  return copy;
}

void MakeCurrent(Project& project, ProgramBlocks&& blocks) {
  CallOnGuiThread([&] { project.programBlocks = std::move(blocks); });
}

void ConvertAll(ProgramBlocks& blocks, int32_t viewForm, uint32_t flags, int32_t from, int32_t to,
                const OnlineServices& services) {
  OperationReport report(flags, from, to, services.Progress);
  ConvertAllPous(report, blocks, viewForm);
  report.End();
}

// Compile's round trip of the LAD view, with the progress range of each step; `between` runs
// after the STL step. The project's blocks are only read until the result is made current.
void RunRoundTrip(const OnlineServices& services, Project& project, std::pair<int32_t, int32_t> toStl,
                  std::pair<int32_t, int32_t> toLad, const std::function<void()>& between) {
  LadRoundTrip trip;
  {
    OperationReport report(ReportProgress, toStl.first, toStl.second, services.Progress);
    trip.ToStl(project.programBlocks, report);
    report.End();
  }
  if (between) between();
  {
    OperationReport report(ReportProgress, toLad.first, toLad.second, services.Progress);
    trip.ToLad(project.programBlocks, report);
    report.End();
  }
  trip.ReportDiagramsKept(project.programBlocks, services.Progress);
  CallOnGuiThread([&] { trip.MakeCurrent(project.programBlocks); });
}

}  // namespace

bool StartConvertView(int32_t viewForm) {
  if (viewForm != FormStl && viewForm != FormLad) return false;
  if (!CanEnterCommandLock(CurrentOnlineState())) return false;
  const int32_t finalEvent = viewForm == FormStl ? GuiEventConvertedToStl : GuiEventConvertedToLad;
  return StartModelWorker("ConvertView", finalEvent, [viewForm](const OnlineServices& services, Project& project) {
    ProgramBlocks blocks = CopyBlocks(project);
    const bool changes = blocks.viewMode != viewForm;
    ConvertAll(blocks, viewForm, ReportProgress | ReportMessages, 0, 100, services);
    if (changes) MakeCurrent(project, std::move(blocks));
  });
}

void CompileWork(const OnlineServices& services, Project& project) {
  RunRoundTrip(services, project, {0, 50}, {50, 100}, nullptr);
}

void CompileAllWork(const OnlineServices& services, Project& project) {
  auto compile = [&](int32_t from, int32_t to) {
    RunShowingErrors(services, [&] {
      ProgramImage image;
      OperationReport report(ReportProgress | ReportMessages, from, to, services.Progress);
      CompileProjectImage(report, image);
      report.End();
    });
  };
  if (project.programBlocks.viewMode == FormStl) {
    compile(0, 100);
    return;
  }
  RunRoundTrip(services, project, {0, 33}, {66, 100}, [&] { compile(33, 66); });
}

bool StartCompile() {
  if (CurrentOnlineState() != StateOffline || CurrentProject().programBlocks.viewMode != FormLad) return false;
  return StartModelWorker("Compile", GuiEventConvertedToLad, &CompileWork);
}

bool StartCompileAll() {
  if (CurrentOnlineState() != StateOffline) return false;
  const int32_t viewMode = CurrentProject().programBlocks.viewMode;
  if (viewMode != FormLad && viewMode != FormStl) return false;
  return StartModelWorker("CompileAll", GuiEventConvertedToLad, &CompileAllWork);
}

} }  // namespace Tovra::VarnSoft
