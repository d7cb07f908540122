#include "project/ProjectCommands.h"

#include <iterator>
#include <utility>

#include "env/Environment.h"
#include "env/ExchangeErrors.h"
#include "env/GuiEvents.h"
#include "platform/os/FreeMemory.h"
#include "project/ProjectFile.h"
#include "project/ProjectList.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

void SelectTypeOrThrow(const std::u16string& name) {
  if (!GetEnvironment().SelectPlcType(name)) throw ExceptionInitPlcTypeError();
}

}  // namespace

std::u16string RepairNotesBoxText(const RepairNotes& notes) {
  std::u16string text = RepairNotesHeading();
  text += u"\r\n";
  text += notes.Lines.Joined(u"\r\n", 0, RepairNotesBoxed);
  if (notes.Lines.size() > RepairNotesBoxed) {
    // The rest by its number, which the pane lists with these.
    const size_t more = notes.Lines.size() - RepairNotesBoxed;
    const std::string digits = std::to_string(more);
    text += u"\r\n";
    text += SayInUiLanguage(u"...and ", u"……另有 ", u"...e mais ");
    text += std::u16string(digits.begin(), digits.end());
    text += more == 1 ? SayInUiLanguage(u" more change, listed in Information Output", u" 处更改，列在“信息输出”中",
                                        u" alteração, listada em Saída de Informações")
                      : SayInUiLanguage(u" more changes, all listed in Information Output", u" 处更改，全部列在“信息输出”中",
                                        u" alterações, todas listadas em Saída de Informações");
  }
  return text;
}

std::u16string RepairNotesHeading() {
  // Rows past the PLC type's limits, and texts past what a project file keeps of them.
  return SayInUiLanguage(u"Parts of the project did not fit the PLC type or the project file and were changed:",
                         u"项目的部分内容不适合该 PLC 类型或项目文件，已被更改：",
                         u"Partes do projeto não cabiam no tipo de PLC ou no arquivo de projeto e foram alteradas:");
}

namespace {

void ShowNotes(const RepairNotes& notes, TextLines* taken, UserPrompts& prompts) {
  if (notes.Empty()) return;
  const std::u16string heading = RepairNotesHeading();
  const std::u16string box = RepairNotesBoxText(notes);
  // The pane keeps every line after the box is closed: all of them in one step.
  const OutputLines lines{heading, notes.Lines, u"    ", taken};
  NotifyMainFrame(GuiEventOutputLines, LinesDatum(lines));
  prompts.ShowMessage(box, PromptIcon::Exclamation);
}

}  // namespace

void ShowRepairNotes(const RepairNotes& notes, UserPrompts& prompts) { ShowNotes(notes, nullptr, prompts); }

void ShowRepairNotes(RepairNotes&& notes, UserPrompts& prompts) { ShowNotes(notes, &notes.Lines, prompts); }

bool RunProjectBuildingCommand(UserPrompts& prompts, const std::function<void(RepairNotes&)>& fill, bool* repaired) {
  RepairNotes notes;
  PushNewProject();
  try {
    fill(notes);
  } catch (const ExceptionError& error) {
    PopNewProject();
    plat::ReleaseFreeMemoryIfMuch();
    prompts.ShowMessage(error.Message(), PromptIcon::Hand);
    return false;
  } catch (...) {
    // Not ours to report, but the user's project must be current again when it passes on.
    PopNewProject();
    throw;
  }
  DropPreviousProjects();
  // Reading a file passes through its bytes and the records parsed from them, and the project
  // replaced is gone: for a large project the heap would keep about the file's size again for
  // good. What a small one leaves is kept for the next command (a save, a compile) to reuse.
  plat::ReleaseFreeMemoryIfMuch();
  NotifyMainFrame(GuiEventProjectLoaded);
  if (repaired) *repaired = !notes.Empty();
  ShowRepairNotes(std::move(notes), prompts);
  return true;
}

void NewProjectDefaults() {
  SelectTypeOrThrow(GetEnvironment().PlcConfig.PlcName);
  ResetProjectSections();
  FillProjectSections();
}

void ChangePlcTypeKeepModel(const std::u16string& name, RepairNotes& notes) {
  std::list<Project>& projects = GetEnvironment().ProjectList;
  if (projects.size() < 2) throw ExceptionLogicError();
  const Project& previous = *std::prev(projects.end(), 2);
  SelectTypeOrThrow(name);
  ResetProjectSections();
  Project& project = CurrentProject();
  project.symbolTables.tables.current = previous.symbolTables.tables.current;
  project.dataBlocks.pages.current = previous.dataBlocks.pages.current;
  project.systemBlock.pages.current = previous.systemBlock.pages.current;
  project.programBlocks.viewMode = previous.programBlocks.viewMode;
  project.programBlocks.mainTable.current = previous.programBlocks.mainTable.current;
  project.programBlocks.subroutineTable.current = previous.programBlocks.subroutineTable.current;
  project.statusCharts.charts.current = previous.statusCharts.charts.current;
  RepairProjectSections(notes);
}

bool CreateNewProject(UserPrompts& prompts) {
  // New reads the configured type and changes no choice of the user's: a failed New leaves the
  // configured name as it was, while the project that stays current keeps its own type.
  std::u16string& configured = GetEnvironment().PlcConfig.PlcName;
  const std::u16string name = configured;
  try {
    if (RunProjectBuildingCommand(prompts, [](RepairNotes&) { NewProjectDefaults(); })) return true;
  } catch (...) {
    configured = name;
    throw;
  }
  configured = name;
  return false;
}

bool ChangePlcType(const std::u16string& name, UserPrompts& prompts) {
  return RunProjectBuildingCommand(prompts, [&](RepairNotes& notes) { ChangePlcTypeKeepModel(name, notes); });
}

bool OpenProjectFile(const std::u16string& path, UserPrompts& prompts, bool* repaired) {
  return RunProjectBuildingCommand(prompts, [&](RepairNotes& notes) { ReadProjectFile(path, notes); }, repaired);
}

bool SaveProjectFile(const std::u16string& path, UserPrompts& prompts) {
  try {
    WriteProjectFile(path);
  } catch (const ExceptionError& error) {
    prompts.ShowMessage(error.Message(), PromptIcon::Hand);
    return false;
  }
  return true;
}

} }  // namespace Tovra::VarnSoft
