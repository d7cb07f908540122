#include "EditorFixture.h"

#include <stdexcept>

#include "env/Environment.h"

namespace varn_test {

using namespace Tovra;

namespace {

PlcType& ShippedType(const std::string& name) {
  Environment& env = GetEnvironment();
  for (PlcType& type : env.PlcTypes)
    if (type.Name == W(name)) return type;
  PlcType& loaded = env.PlcTypes.emplace_back();
  loaded.Load(W(std::string(VARN_STAGE_DIR) + "/Kvel/" + name), u"_en_US");
  return loaded;
}

}  // namespace

Project& PushShippedProject(const std::string& type) {
  const PlcType& plcType = ShippedType(type);
  Environment& env = GetEnvironment();
  env.ProjectList.clear();
  env.ProjectList.splice(env.ProjectList.end(), NewProjectNode(Project()));
  if (!env.SelectPlcType(plcType.Name)) throw std::runtime_error("cannot select " + type);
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

EditorState BlockState(int32_t viewForm, bool symbolic, int32_t block) {
  EditorState state;
  state.viewForm = viewForm;
  state.symbolic = symbolic ? 1 : 0;
  state.blockNumber = block;
  return state;
}

}  // namespace varn_test
