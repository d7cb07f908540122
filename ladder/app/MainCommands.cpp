#include "app/MainCommands.h"

#include "app/MainFrame.h"
#include "comm/DriverTransfer.h"
#include "comm/Monitor.h"
#include "comm/OnlineWrites.h"
#include "comm/PlcWorkers.h"
#include "env/Environment.h"
#include "env/GuiEvents.h"
#include "env/PlcType.h"
#include "model/Project.h"
#include "project/PmwImport.h"
#include "project/SaveBinary.h"
#include "project/SystemBlockEdit.h"
#include "views/DialogHelpers.h"
#include "views/FileDialogs.h"
#include "views/MessageBox.h"
#include "views/ResourceTables.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

Project* CurrentProjectOf(Environment& env) { return env.ProjectList.empty() ? nullptr : &env.ProjectList.back(); }

// Whether the current project's PLC type moves programs by the built-in protocol (else through
// its driver plug-in).
bool TransfersBuiltIn(Environment& env) {
  const Project* project = CurrentProjectOf(env);
  return project && project->plcType && project->plcType->Communication.ExchSelf != 0;
}

void OpenPmwFile(MainFrame& frame, Environment& env, UserPrompts& prompts) {
  if (!frame.SavePrompt()) return;
  std::u16string path = env.ProjectPath;
  if (!AskOpenPmwFile(path) || !ImportPmwProject(path, prompts)) return;
  // The imported project has no file of its own: Save asks for a name and never writes the
  // project over the .pmw file.
  env.ProjectPath.clear();
  env.ProjectModified = false;
  frame.RouteGuiEvent(0x000, 0);
}

// Enabled in every state, but nothing is written while a PLC command holds the link.
void SaveBinary(MainFrame& frame, Environment& env, UserPrompts& prompts, ProgressSink& progress) {
  if (!IsNotBusy(frame.CurrentCommandState())) return;
  std::u16string path = env.ProjectPath;
  if (!AskSaveBinaryFile(path)) return;
  SaveBinaryFile(path, prompts, &progress);
}

// The built-in protocol's transfers run on workers; a driver plug-in's on the GUI thread.
void Upload(MainFrame& frame, Environment& env, UserPrompts& prompts) {
  if (!frame.SavePrompt()) return;
  if (TransfersBuiltIn(env)) {
    frame.StartWorker(&StartUpload);
  } else if (UploadThroughPlugin(prompts)) {
    frame.RouteGuiEvent(0x000, 0);
  }
}

void Download(MainFrame& frame, Environment& env, UserPrompts& prompts, ProgressSink& progress) {
  if (TransfersBuiltIn(env)) {
    frame.StartWorker(&StartDownload);
  } else {
    DownloadThroughPlugin(prompts, &progress);
  }
}

void SystemBlock(MainFrame& frame, Environment& env) {
  Project* project = CurrentProjectOf(env);
  if (!project || !project->plcType) return;
  if (EditSystemBlock(project->systemBlock, project->plcType->SystemBlockLibrary, &frame))
    frame.RouteGuiEvent(0x800, 0);
}

void ToggleSymbolicAddressing(MainFrame& frame, Environment& env) {
  const bool symbolic = env.PlcConfig.SymbolicAddr == 0;
  if (Project* project = CurrentProjectOf(env)) {
    // The program blocks first: an operand that its new form would make longer than a project
    // keeps refuses the switch, naming it, before anything has changed.
    if (symbolic) {
      project->programBlocks.ShowSymbols();
      project->dataBlocks.ShowSymbols();
      project->statusCharts.UseSymbolicChartAddresses();
    } else {
      project->programBlocks.ShowAddresses();
      project->dataBlocks.ShowAddresses();
      project->statusCharts.UseAbsoluteChartAddresses();
    }
  }
  env.PlcConfig.SymbolicAddr = symbolic ? 1 : 0;
  frame.RouteGuiEvent(0x005, 0);
}

void ClearPlc(MainFrame& frame) {
  if (RunMessageBox(TemplateYesNo, IconExclamation, UiText("ClearPlcQuestion").toStdU16String()) != IdYes) return;
  frame.StartWorker(&StartClearPlc);
}

// The count as the user gives it, preset to 1; a cancelled dialog starts nothing.
void MultipleScans(MainFrame& frame) {
  uint8_t count = 1;
  if (AskScanCount(count)) frame.StartWorker([count] { return StartExecuteScans(count); });
}

// Shows the output pane, where the worker writes its messages, and starts it.
void StartWithOutput(MainFrame& frame, const std::function<bool()>& start) {
  frame.ShowPane(PaneKind::Output);
  frame.StartWorker(start);
}

// The FX-mode element buttons put the element's name from the instruction library into the
// instruction input dialog.
void PutFxElement(MainFrame& frame, Environment& env, std::u16string ManagerFun::*name) {
  const Project* project = CurrentProjectOf(env);
  const std::u16string text = project && name ? project->managerFun.*name : std::u16string();
  frame.RouteCode(0x800C, TextDatum(text.c_str()));
}

}  // namespace

void InstallMainCommands(MainFrame& frame, Environment& env, UserPrompts& prompts, ProgressSink& progress) {
  MainFrame* f = &frame;
  Environment* e = &env;
  UserPrompts* p = &prompts;
  ProgressSink* s = &progress;
  // File
  frame.SetCommandHandler(20103, [f, e, p] { OpenPmwFile(*f, *e, *p); });
  frame.SetCommandHandler(20109, [f, e, p, s] { SaveBinary(*f, *e, *p, *s); });
  frame.SetCommandHandler(20106, [f, e, p] { Upload(*f, *e, *p); });
  frame.SetCommandHandler(20107, [f, e, p, s] { Download(*f, *e, *p, *s); });
  // View
  frame.SetCommandHandler(20161, [f] { StartWithOutput(*f, [] { return StartConvertView(1); }); });
  frame.SetCommandHandler(20162, [f] { StartWithOutput(*f, [] { return StartConvertView(2); }); });
  frame.SetCommandHandler(20164, [f, e] { SystemBlock(*f, *e); });
  frame.SetCommandHandler(20170, [f, e] { ToggleSymbolicAddressing(*f, *e); });
  // PLC: each rule has been checked at the click, with the run state read then.
  frame.SetCommandHandler(20181, [f] { f->StartWorker(&StartRunPlc); });
  frame.SetCommandHandler(20182, [f] { f->StartWorker(&StartStopPlc); });
  frame.SetCommandHandler(20183, [f] { f->StartWorker([] { return StartExecuteScans(1); }); });
  frame.SetCommandHandler(20184, [f] { MultipleScans(*f); });
  frame.SetCommandHandler(20185, [f] { f->StartWorker(&StartPowerUpReset); });
  frame.SetCommandHandler(20186, [f] { StartWithOutput(*f, &StartCompile); });
  frame.SetCommandHandler(20187, [f] { StartWithOutput(*f, &StartCompileAll); });
  frame.SetCommandHandler(20188, [f] { ClearPlc(*f); });
  frame.SetCommandHandler(20189, [f] { f->StartWorker(&StartPlcInformation); });
  frame.SetCommandHandler(20190, [f] { f->StartWorker(&StartReadDateTime); });
  frame.SetCommandHandler(20191, [f] { f->StartWorker(&StartWriteDateTime); });
  // Debug
  frame.SetCommandHandler(20201, [f] { f->StartWorker(&StartMonitor); });
  frame.SetCommandHandler(20202, [] { StopMonitor(); });
  frame.SetCommandHandler(20203, [f] { f->StartWorker(&StartDebugRun); });
  frame.SetCommandHandler(20204, [f] { f->StartWorker(&StartDebugStop); });
  for (uint8_t kind = 1; kind <= 3; ++kind)
    frame.SetCommandHandler(20204 + kind, [f, kind] { f->StartWorker([kind] { return StartDebugScan(kind); }); });
  frame.SetCommandHandler(20208, [f] { f->StartWorker(&StartDebugReset); });
  // Instruction (FxMode) buttons
  const std::pair<int, std::u16string ManagerFun::*> fxButtons[] = {
      {20241, &ManagerFun::LadFxNameLd},  {20242, &ManagerFun::LadFxNameLdi}, {20243, &ManagerFun::LadFxNameLdp},
      {20244, &ManagerFun::LadFxNameLdf}, {20245, &ManagerFun::LadFxNameCoil}, {20246, nullptr}};
  for (const auto& [number, name] : fxButtons)
    frame.SetCommandHandler(number, [f, e, name] { PutFxElement(*f, *e, name); });
}

} }  // namespace Tovra::VarnSoft
