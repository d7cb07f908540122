// The programming tool's environment for the fuzz entries that read into a project: the two
// fixture PLC types (FIX-STD and FIX-FX, with the test plug-ins) or a shipped type installed
// once, English texts; and the check that a project read from outside input saves and reads
// back as it was.
#pragma once

#include <string>

#include "FuzzSupport.h"
#include "env/Environment.h"
#include "env/Language.h"
#include "env/PlcType.h"
#include "model/Project.h"
#include "model/RepairNotes.h"
#include "platform/text/Text.h"
#include "project/ProjectFile.h"
#include "project/ProjectList.h"
#include "project/RecordStream.h"
#include "support/FixtureTypes.h"
#include "support/TestPaths.h"

namespace varn_fuzz {

inline void InstallFixturePlcTypes() {
  Tovra::SetUiLanguage(Tovra::LangEnglish);
  Tovra::Environment& environment = Tovra::GetEnvironment();
  for (const char* type : {"FixStd", "FixFx"}) {
    const auto folder = varn_test::InstallFixtureType(ScratchFolder() / "program", type);
    environment.PlcTypes.emplace_back().Load(plat::Utf8ToUtf16(folder.string()), u"_en_US");
  }
  environment.PlcConfig.ViewZoom = 100;
}

// A type of the runnable tree (the fuzz program depends on varn_plc_types), which the New
// command then uses.
inline void InstallShippedPlcType(const std::string& type) {
  Tovra::SetUiLanguage(Tovra::LangEnglish);
  Tovra::Environment& environment = Tovra::GetEnvironment();
  environment.PlcTypes.emplace_back().Load(plat::Utf8ToUtf16(varn_test::StageDir() + "/Kvel/" + type), u"_en_US");
  environment.PlcConfig.PlcName = plat::Utf8ToUtf16(type);
  environment.PlcConfig.ViewZoom = 100;
}

// The current project saved must open again without repairs and save to the same bytes: what
// the tool writes, it reads back as it was. Leaves no project.
inline void CheckProjectSavesAndReadsBack() {
  Tovra::Environment& environment = Tovra::GetEnvironment();
  const Tovra::StreamBytes saved = Tovra::SaveProjectBytes(Tovra::CurrentProject());
  environment.ProjectList.clear();
  Tovra::PushNewProject();
  Tovra::RepairNotes again;
  Tovra::LoadProjectBytes(saved, again);
  if (!again.Empty() || Tovra::SaveProjectBytes(Tovra::CurrentProject()) != saved) __builtin_trap();
  environment.ProjectList.clear();
}

// A new project of the fixture type with this name as the only project.
inline Tovra::Project& OnlyNewProject(const std::u16string& typeName) {
  Tovra::Environment& environment = Tovra::GetEnvironment();
  environment.ProjectList.clear();
  Tovra::PushNewProject();
  if (!environment.SelectPlcType(typeName)) __builtin_trap();
  Tovra::ResetProjectSections();
  Tovra::FillProjectSections();
  return Tovra::CurrentProject();
}

}  // namespace varn_fuzz
