// The programming tool's environment for the fuzz entries that read into a project: the two
// fixture PLC types (FIX-STD and FIX-FX, with the test plug-ins) installed once, English texts.
#pragma once

#include <string>

#include "FuzzSupport.h"
#include "env/Environment.h"
#include "env/Language.h"
#include "env/PlcType.h"
#include "model/Project.h"
#include "platform/text/Text.h"
#include "project/ProjectList.h"
#include "support/FixtureTypes.h"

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
