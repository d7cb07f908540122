// A new project of a shipped PLC type, built as the programming tool builds one, as the
// environment's current project. The type is installed from the runnable tree the first time.
#pragma once

#include <string>

#include "env/Environment.h"
#include "env/Exceptions.h"
#include "env/PlcType.h"
#include "model/Project.h"
#include "platform/text/Text.h"
#include "support/TestPaths.h"

namespace varn_test {

inline Tovra::Project& NewShippedProject(const std::string& type) {
  using namespace Tovra;
  Environment& env = GetEnvironment();
  bool installed = false;
  for (const PlcType& plc : env.PlcTypes) installed = installed || plat::Utf16ToUtf8(plc.Name) == type;
  if (!installed) {
    env.PlcTypes.emplace_back().Load(plat::Utf8ToUtf16(varn_test::StageDir() + "/Kvel/" + type), u"_en_US");
  }
  env.ProjectList.clear();
  env.ProjectList.splice(env.ProjectList.end(), NewProjectNode(Project()));
  if (!env.SelectPlcType(plat::Utf8ToUtf16(type))) throw ExceptionLogicError();
  Project& project = CurrentProject();
  project.symbolTables.Reset();
  project.dataBlocks.Init();
  project.systemBlock.ResetDefaults();
  project.programBlocks.Reset();
  project.symbolTables.CreateDefaultTables();
  project.dataBlocks.CreateDefaultPages();
  project.systemBlock.CopyDefaultsToPages();
  project.programBlocks.CreateDefaultPous();
  return project;
}

}  // namespace varn_test
