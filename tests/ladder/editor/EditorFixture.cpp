#include "EditorFixture.h"

#include <stdexcept>

#include "env/Environment.h"
#include "support/TestPaths.h"

namespace varn_test {

using namespace Tovra;

namespace {

PlcType& ShippedType(const std::string& name) {
  Environment& env = GetEnvironment();
  for (PlcType& type : env.PlcTypes)
    if (type.Name == W(name)) return type;
  PlcType& loaded = env.PlcTypes.emplace_back();
  loaded.Load(W(varn_test::StageDir() + "/Kvel/" + name), u"_en_US");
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

std::vector<std::string> FormatLad(const LadDiagram& diagram) {
  std::vector<std::string> rows;
  for (int32_t r = 0; r < diagram.rows; ++r) {
    std::vector<std::string> tokens;
    for (int32_t c = 0; c < diagram.columns; ++c) {
      std::string token = ".";
      for (const LadElement& e : diagram.elements) {
        if (e.column != c || e.row != r || !e.isCell) continue;
        if (e.kind == LadKindLine) {
          token = "-";
          continue;
        }
        token = N(e.name);
        std::string operands;
        for (const auto* list : {&e.operandsId, &e.operandsIn, &e.operandsOut})
          for (const PinText& pin : *list) operands += (operands.empty() ? "" : ",") + N(pin.text);
        if (!operands.empty()) token += "(" + operands + ")";
        if (e.number) token += "#" + std::to_string(e.number);
      }
      for (const LadElement& e : diagram.elements)
        if (e.column == c && e.row == r && !e.isCell) token += "|";
      tokens.push_back(token);
    }
    while (!tokens.empty() && tokens.back() == ".") tokens.pop_back();
    std::string row;
    for (const std::string& t : tokens) row += (row.empty() ? "" : " ") + t;
    rows.push_back(row);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

}  // namespace varn_test
