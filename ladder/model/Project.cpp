#include "model/Project.h"

#include "env/Environment.h"
#include "env/Exceptions.h"
#include "env/PlcType.h"

namespace Tovra {

const PlcType& Project::Type() const {
  if (!plcType) throw ExceptionLogicError();
  return *plcType;
}

Project& CurrentProject() {
  std::list<Project>& projects = GetEnvironment().ProjectList;
  if (projects.empty()) throw ExceptionLogicError();
  return projects.back();
}

Project* CurrentProjectOrNull() {
  std::list<Project>& projects = GetEnvironment().ProjectList;
  return projects.empty() ? nullptr : &projects.back();
}

std::list<Project> NewProjectNode(const Project& project) { return std::list<Project>{project}; }

void FindLibraryEntriesByCode(std::vector<const FunStlUnit*>& result, const ManagerFun& library, int32_t code,
                              int32_t operandCount) {
  result.clear();
  for (const FunStlUnit& unit : library.StlUnits)
    if (unit.Slot == code && static_cast<int32_t>(unit.Operands.size()) == operandCount) result.push_back(&unit);
}

}  // namespace Tovra
