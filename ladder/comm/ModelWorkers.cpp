// The workers that change the program without the PLC: the view conversions and Compile. They
// hold the command lock, so no exchange and no other worker runs meanwhile, but the windows go on
// painting the blocks; so the work is done on a copy taken on the GUI thread, and the copy is made
// the project's blocks on the GUI thread when it is done.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "comm/OnlineServices.h"
#include "comm/OnlineState.h"
#include "comm/PlcWorkers.h"
#include "env/Exceptions.h"
#include "env/GuiEvents.h"
#include "model/Network.h"
#include "model/PouConversion.h"
#include "model/Project.h"
#include "model/SymbolicForms.h"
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
  // The copies and the image of a large program went; so does their memory.
  plat::ReleaseFreeMemory();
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

}  // namespace

// The LAD view never shows a network invalid because the round trip could not bring it back.
void KeepDiagramsThatDidNotComeBack(const ProgramBlocks& before, ProgramBlocks& after, ProgressSink* sink) {
  std::unique_ptr<OperationReport> report;
  for (auto [beforeTable, afterTable] : {std::pair{&before.mainTable, &after.mainTable},
                                         std::pair{&before.subroutineTable, &after.subroutineTable}}) {
    for (auto& [number, entry] : afterTable->current) {
      const auto original = beforeTable->current.find(number);
      if (original == beforeTable->current.end()) continue;
      const std::vector<Network>& originals = original->second.pou.history.networks;
      const std::vector<Network>& converted = entry.pou.history.networks;
      auto stayedStl = [&](size_t i) { return converted[i].form != FormLad && originals[i].form == FormLad; };
      const size_t common = std::min(converted.size(), originals.size());
      // Most blocks came back whole: their networks are not copied.
      size_t first = 0;
      while (first < common && !stayedStl(first)) ++first;
      if (first == common) continue;
      std::vector<Network> networks = converted;
      bool restored = false;
      for (size_t i = first; i < common; ++i) {
        if (!stayedStl(i)) continue;
        Network probe = networks[i];
        try {
          ApplyAddressingToNetwork(false, number, probe);
          probe.ConvertToLad();
        } catch (const ExceptionAnalyzeError& error) {
          if (!report) report = std::make_unique<OperationReport>(ReportMessages, 0, 100, sink);
          ReportNetworkError(FunctionDisplayName(number, after), error, *report, int32_t(i));
        }
        networks[i] = originals[i];
        restored = true;
      }
      if (restored) entry.pou.history.ReplaceNetworks(std::move(networks));
    }
  }
  if (report) report->End();
}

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

bool StartCompile() {
  if (CurrentOnlineState() != StateOffline || CurrentProject().programBlocks.viewMode != FormLad) return false;
  return StartModelWorker("Compile", GuiEventConvertedToLad, [](const OnlineServices& services, Project& project) {
    const ProgramBlocks before = CopyBlocks(project);
    ProgramBlocks blocks = before;
    ConvertAll(blocks, FormStl, ReportProgress, 0, 50, services);
    ConvertAll(blocks, FormLad, ReportProgress, 50, 100, services);
    KeepDiagramsThatDidNotComeBack(before, blocks, services.Progress);
    MakeCurrent(project, std::move(blocks));
  });
}

// The compiler works on its own copy of the project; its messages and sizes are listed, and an
// error it throws is shown without ending the worker, which still brings the view back.
bool StartCompileAll() {
  if (CurrentOnlineState() != StateOffline) return false;
  const int32_t viewMode = CurrentProject().programBlocks.viewMode;
  if (viewMode != FormLad && viewMode != FormStl) return false;
  return StartModelWorker("CompileAll", GuiEventConvertedToLad, [viewMode](const OnlineServices& services, Project& project) {
    auto compile = [&](int32_t from, int32_t to) {
      RunShowingErrors(services, [&] {
        ProgramImage image;
        OperationReport report(ReportProgress | ReportMessages, from, to, services.Progress);
        CompileProjectImage(report, image);
        report.End();
      });
    };
    if (viewMode == FormStl) {
      compile(0, 100);
      return;
    }
    const ProgramBlocks before = CopyBlocks(project);
    ProgramBlocks blocks = before;
    ConvertAll(blocks, FormStl, ReportProgress, 0, 33, services);
    compile(33, 66);
    ConvertAll(blocks, FormLad, ReportProgress, 66, 100, services);
    KeepDiagramsThatDidNotComeBack(before, blocks, services.Progress);
    MakeCurrent(project, std::move(blocks));
  });
}

} }  // namespace Tovra::VarnSoft
