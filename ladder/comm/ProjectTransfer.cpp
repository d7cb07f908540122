/*
 * Moves a whole program image between the PLC and a project. DownloadImageToPlc and
 * UploadImageFromPlc each run one attached sequence: they attach, check the PLC's type name, go
 * page by page through the data, system and program blocks, and detach. Each page gets its own
 * share of the progress bar. An AttachedPlc guard makes one quiet detach attempt if the sequence
 * throws while the PLC is attached. An uploaded image is built into a fresh project on the worker
 * by BuildUploadedProject and swapped in on the GUI thread by MakeUploadedProjectCurrent.
 */
#include "comm/ProjectTransfer.h"

#include <algorithm>
#include <optional>

#include "comm/OnlineServices.h"
#include "comm/OnlineState.h"
#include "comm/PlcCommands.h"
#include "comm/PlcWorkers.h"
#include "env/Environment.h"
#include "env/Exceptions.h"
#include "env/ExchangeErrors.h"
#include "env/GuiEvents.h"
#include "env/LadMetrics.h"
#include "env/Language.h"
#include "model/Project.h"
#include "project/ImageParser.h"
#include "project/ProjectCommands.h"
#include "project/ProjectList.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// The step of item i of n in the range: its share of the range's width.
void BeginItemStep(OperationStep& step, StepName name, ProgressRange range, size_t i, size_t n) {
  const int32_t from = range.ItemStart(i, n);
  // The width uses integer division: a range 15 wide over 4 items gives steps 3 wide. n is at
  // least 1 here, because every caller is inside a loop over n items.
  BeginStep(step, name, from, from + range.width / int32_t(n));
}

// The PLC stays attached only as long as a sequence runs: after a failure that left it
// attached, one attempt to detach it, without progress; whether it answers changes nothing of
// what the user is told.
class AttachedPlc {
 public:
  AttachedPlc(ExchangeContext& context, OperationStep& step) : context_(context), step_(step) {}
  ~AttachedPlc() {
    // Nothing is sent when the sequence already called Detach or never finished Attach.
    if (!attached_) return;
    try {
      ExchangeOptions once;
      once.RetryCount = 1;
      once.CheckLevel = context_.Options->CheckLevel;
      // The context is copied so that the one-retry options apply to this detach alone; the check
      // level is kept from the caller's options.
      ExchangeContext context = context_;
      context.Options = &once;
      OperationStep quiet(false);
      quiet.Text = step_.Text;
      DetachPlc(context, quiet);
    } catch (...) {
    }
  }
  AttachedPlc(const AttachedPlc&) = delete;
  AttachedPlc& operator=(const AttachedPlc&) = delete;

  void Attach() {
    BeginStep(step_, StepName::AttachPlc, 0, 5);
    AttachPlc(context_, step_);
    // This is set only after AttachPlc returns, so a failed or cancelled attach leads to no detach
    // attempt.
    attached_ = true;
  }
  void Detach(int32_t from, int32_t to) {
    BeginStep(step_, StepName::DetachPlc, from, to);
    attached_ = false;  // sent now, however it ends
    DetachPlc(context_, step_);
  }

 private:
  ExchangeContext& context_;
  OperationStep& step_;
  bool attached_ = false;
};

std::u16string StopQuestion() {
  return SayInUiLanguage(u"PLC is running, stop it?", u"PLC正在运行,是否停止?", u"PLC está em execução, pará-lo?");
}

std::u16string RunQuestion() {
  return SayInUiLanguage(
      u"Run the PLC, Initialize all the PLC variable?\r\n"
      u"    [YES] Run PLC and initialize PLC variable\r\n"
      u"    [NO] Run PLC without initialize PLC variable\r\n"
      u"    [Cancel] Don't run PLC",
      u"运行PLC,初始化所有PLC变量?\r\n"
      u"    [是] 运行PLC并初始化PLC变量\r\n"
      u"    [否] 运行PLC但不初始化PLC变量\r\n"
      u"    [取消] 不运行PLC",
      u"Executar o PLC, inicializar todas as variáveis do PLC?\r\n"
      u"    [SIM] Executar o PLC e inicializar as variáveis do PLC\r\n"
      u"    [NÃO] Executar o PLC sem inicializar as variáveis do PLC\r\n"
      u"    [Cancelar] Não executar o PLC");
}

// The power-up reset's data for the answer: none runs and initialises, 1 runs, 0 does not run.
std::optional<uint8_t> ResetModeFor(PromptAnswer answer) {
  switch (answer) {
    case PromptAnswer::Yes: return std::nullopt;
    case PromptAnswer::No: return uint8_t(1);
    // Cancel, and any other answer, sends mode 0 and leaves the PLC not running.
    default: return uint8_t(0);
  }
}

PlcType* FindInstalledType(const std::u16string& name) {
  // The first installed type whose name matches wins; nullptr when none matches.
  for (PlcType& type : GetEnvironment().PlcTypes)
    if (type.Name == name) return &type;
  return nullptr;
}

}  // namespace

void DownloadImageToPlc(ExchangeContext& context, OperationStep& step, const ProgramImage& image,
                        const std::u16string& typeName) {
  AttachedPlc plc(context, step);
  plc.Attach();
  BeginStep(step, StepName::GetPlcName, 5, 10);
  // A PLC whose name differs from the project's type is detached in an empty 10 to 10 step, and
  // the download stops before anything is erased.
  if (ReadPlcName(context, step) != typeName) {
    plc.Detach(10, 10);
    throw ExceptionInitPlcTypeError();
  }
  BeginStep(step, StepName::ReadStatus, 10, 15);
  // Bit 0 of the status means running. The PLC is stopped by writing status 0 before the erase.
  // Without a prompt interface the answer counts as no, and the download is cancelled.
  if (ReadStatus(context, step) & 1) {
    if (!context.Prompts || !context.Prompts->AskYesNo(StopQuestion(), PromptIcon::Question)) {
      plc.Detach(15, 15);
      throw ExceptionInitUserCancelError();
    }
    BeginStep(step, StepName::WriteStatus, 15, 15);
    WriteStatus(context, step, 0);
  }
  BeginStep(step, StepName::ClearPlc, 17, 20);
  EraseProgram(context, step);

  size_t i = 0;
  for (const auto& [number, words] : image.dataPages) {
    BeginItemStep(step, StepName::WriteDataPage, DownloadDataRange, i++, image.dataPages.size());
    WriteDataBlock(context, step, number, words);
  }
  BeginStep(step, StepName::AskSystemBlock, 35, 40);
  std::vector<int32_t> accepted;
  ListSystemBlocks(context, step, accepted);
  i = 0;
  for (const auto& [number, bytes] : image.systemPages) {
    const size_t position = i++;
    // System pages the PLC does not accept are skipped, but their position still counts, so the
    // remaining pages keep their places in DownloadSystemRange and the bar jumps over the gaps.
    if (std::find(accepted.begin(), accepted.end(), number) == accepted.end()) continue;
    BeginItemStep(step, StepName::WriteSystemPage, DownloadSystemRange, position, image.systemPages.size());
    WriteSystemBlock(context, step, number, bytes);
  }
  BeginStep(step, StepName::WriteProgramConstant, DownloadConstantRange.from, DownloadConstantRange.To());
  WriteProgramConstant(context, step, image.constantPool);
  i = 0;
  for (const auto& [block, words] : image.argumentPages) {
    BeginItemStep(step, StepName::WriteProgramArgument, DownloadArgumentRange, i++, image.argumentPages.size());
    WriteProgramBlock(context, step, block, words);
  }
  i = 0;
  for (const auto& [block, words] : image.instructionPages) {
    BeginItemStep(step, StepName::WriteProgramInstruction, DownloadInstructionRange, i++,
                  image.instructionPages.size());
    WriteProgramBlockPart2(context, step, block, words);
  }
  // The detach goes out before the run question, so the PLC is no longer attached while the user
  // answers.
  plc.Detach(DownloadPagesWritten, 95);

  BeginStep(step, StepName::ForceReset, 95, 100);
  // Without a prompt interface the answer is Cancel, which sends mode 0.
  const PromptAnswer answer =
      context.Prompts ? context.Prompts->AskYesNoCancel(RunQuestion()) : PromptAnswer::Cancel;
  PowerUpReset(context, step, ResetModeFor(answer));
}

UploadedImage UploadImageFromPlc(ExchangeContext& context, OperationStep& step) {
  UploadedImage uploaded;
  ProgramImage& image = uploaded.image;
  AttachedPlc plc(context, step);
  plc.Attach();
  BeginStep(step, StepName::GetPlcName, 5, 10);
  uploaded.type = FindInstalledType(ReadPlcName(context, step));
  if (!uploaded.type) {
    plc.Detach(10, 10);
    throw ExceptionInitPlcTypeError();
  }
  // From here on the exchanges are those of the PLC's own type.
  context.Type = uploaded.type;

  BeginStep(step, StepName::AskDataBlock, 10, 15);
  std::vector<int32_t> pages;
  ListDataBlocks(context, step, pages);
  for (size_t i = 0; i < pages.size(); ++i) {
    BeginItemStep(step, StepName::ReadDataPage, {15, 15}, i, pages.size());
    // An id that is listed twice is read again, and the second read replaces the first in the
    // image.
    image.dataPages[pages[i]] = ReadDataBlock(context, step, pages[i]);
  }
  BeginStep(step, StepName::AskSystemBlock, 30, 35);
  pages.clear();
  ListSystemBlocks(context, step, pages);
  for (size_t i = 0; i < pages.size(); ++i) {
    BeginItemStep(step, StepName::ReadSystemPage, {35, 15}, i, pages.size());
    image.systemPages[pages[i]] = ReadSystemBlock(context, step, pages[i]);
  }
  BeginStep(step, StepName::ReadProgramConstant, 50, 55);
  image.constantPool = ReadProgramConstant(context, step);
  BeginStep(step, StepName::AskProgramBlock, 55, 60);
  std::vector<int32_t> blocks;
  ListProgramBlocks(context, step, blocks);
  for (size_t i = 0; i < blocks.size(); ++i) {
    BeginItemStep(step, StepName::ReadProgramArgument, {60, 15}, i, blocks.size());
    image.argumentPages[blocks[i]] = ReadProgramBlock(context, step, blocks[i]);
  }
  // Instruction parts are read in a second pass over the same block list, after every argument
  // part.
  for (size_t i = 0; i < blocks.size(); ++i) {
    BeginItemStep(step, StepName::ReadProgramInstruction, {75, 15}, i, blocks.size());
    image.instructionPages[blocks[i]] = ReadProgramBlockPart2(context, step, blocks[i]);
  }
  plc.Detach(90, 100);
  return uploaded;
}

std::list<Project> BuildUploadedProject(PlcType& type, const ProgramImage& image, RepairNotes& notes) {
  // The project is built in a list node of its own and made current by the scope while the
  // sections are reset and the image is parsed. The node can later be spliced into the
  // environment's list without a copy.
  std::list<Project> built = NewProjectNode(Project());
  Project& project = built.back();
  UsePlcTypeLibraries(project, type);
  CurrentProjectScope scope(project);
  ResetProjectSections();
  ParseImageIntoFreshProject(image, notes);
  return built;
}

void MakeUploadedProjectCurrent(std::list<Project>& built) {
  // An empty list is refused before anything in the environment changes.
  if (built.empty()) throw ExceptionLogicError();
  Environment& env = GetEnvironment();
  // splice moves the node, so the built project becomes the list's last element and the caller's
  // list is left empty.
  env.ProjectList.splice(env.ProjectList.end(), built);
  DropPreviousProjects();
  const PlcType& type = env.ProjectList.back().Type();
  env.PlcConfig.PlcName = type.Name;
  SetLadMetrics(env.PlcConfig.ViewZoom, type.FxMode != 0);
  // With no path and the modified flag set, the uploaded project counts as unsaved.
  env.ProjectPath.clear();
  env.ProjectModified = true;
}

bool StartDownload() {
  if (CurrentOnlineState() != StateOffline) return false;
  return StartCommandWorker(
      "Download",
      [](const OnlineServices& services, ExchangeContext& context, OperationStep& step) {
        // The image is compiled inside the worker before any exchange, so a compile error ends the
        // job before the PLC is attached.
        const ProgramImage image = CompileImageForDownload(services.Progress);
        DownloadImageToPlc(context, step, image, CurrentProject().Type().Name);
      },
      true);
}

bool StartUpload() {
  if (CurrentOnlineState() != StateOffline) return false;
  return StartCommandWorker(
      "Upload",
      [](const OnlineServices& services, ExchangeContext& context, OperationStep& step) {
        const UploadedImage uploaded = UploadImageFromPlc(context, step);
        RepairNotes notes;
        // The project is built on the worker; only the swap into the environment runs on the GUI
        // thread.
        std::list<Project> built = BuildUploadedProject(*uploaded.type, uploaded.image, notes);
        // The windows hear of the new project in the same call, before they could paint the
        // previous one, which is gone.
        CallOnGuiThread([&] {
          MakeUploadedProjectCurrent(built);
          NotifyMainFrame(GuiEventProjectLoaded);
        });
        // What had to change to fit the image to the type, as after Open.
        if (services.Prompts) ShowRepairNotes(std::move(notes), *services.Prompts);
      },
      true);
}

} }  // namespace Tovra::VarnSoft
