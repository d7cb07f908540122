/*
 * Keeps the environment's project list, whose last element is the current project, and runs the
 * set-up steps on that project. A build pushes a fresh project, and the caller either pops it to
 * restore the previous project's PLC name and ladder metrics, or drops all earlier projects.
 */
#include "project/ProjectList.h"

#include "env/Environment.h"
#include "env/ExchangeErrors.h"
#include "env/LadMetrics.h"
#include "model/TextBounds.h"

namespace Tovra { inline namespace VarnSoft {

void PushNewProject() {
  Environment& env = GetEnvironment();
  // splice relinks the list node NewProjectNode returns, so the Project is moved in without being
  // copied.
  env.ProjectList.splice(env.ProjectList.end(), NewProjectNode(Project()));
}

void PushNewProjectForType() {
  Environment& env = GetEnvironment();
  // The type name is read before the push, because afterwards back() is the fresh project, which
  // has no type.
  const std::u16string name =
      !env.ProjectList.empty() && env.ProjectList.back().plcType ? env.ProjectList.back().plcType->Name : u"";
  PushNewProject();
  // The throw comes after the push, so the caller must still pop the fresh project.
  if (name.empty() || !env.SelectPlcType(name)) throw ExceptionInitPlcTypeError();
}

void PopNewProject() {
  Environment& env = GetEnvironment();
  if (env.ProjectList.empty()) return;
  env.ProjectList.pop_back();
  // When no project remains, or the restored one has no type, nothing is re-selected.
  if (env.ProjectList.empty() || !env.ProjectList.back().plcType) return;
  const PlcType& type = *env.ProjectList.back().plcType;
  env.PlcConfig.PlcName = type.Name;
  SetLadMetrics(env.PlcConfig.ViewZoom, type.FxMode != 0);
}

void DropPreviousProjects() {
  std::list<Project>& projects = GetEnvironment().ProjectList;
  while (projects.size() > 1) projects.pop_front();
}

void ResetProjectSections() {
  Project& project = CurrentProject();
  project.crossReference.Reset();
  project.monitorCache.Layout();
  project.symbolTables.Reset();
  project.dataBlocks.Init();
  project.systemBlock.ResetDefaults();
  project.programBlocks.Reset();
  project.statusCharts.Reset();
}

void FillProjectSections() {
  Project& project = CurrentProject();
  project.symbolTables.CreateDefaultTables();
  project.dataBlocks.CreateDefaultPages();
  project.systemBlock.CopyDefaultsToPages();
  project.programBlocks.CreateDefaultPous();
  project.statusCharts.CreateInitialCharts();
}

void RepairProjectSections(RepairNotes& notes, bool texts) {
  Project& project = CurrentProject();
  // Texts and lists first, so that the rows are checked as they stay.
  if (texts) CutProjectToBounds(project, notes);
  project.symbolTables.RepairAfterLoad(notes);
  project.dataBlocks.RepairAfterLoad(notes);
  project.systemBlock.CheckAfterLoad(notes);
  project.programBlocks.RepairAfterLoad(notes);
  project.statusCharts.RepairAfterLoad(notes);
}

} }  // namespace Tovra::VarnSoft
