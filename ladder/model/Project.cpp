/*
 * Works out which project the model operations act on. A thread-local pointer set by
 * CurrentProjectScope wins; otherwise the environment's last listed project is used. Also makes
 * single-project list nodes and filters a function library's STL units by code.
 */
#include "model/Project.h"

#include "env/Environment.h"
#include "env/Exceptions.h"
#include "env/PlcType.h"

namespace Tovra { inline namespace VarnSoft {

const PlcType& Project::Type() const {
  if (!plcType) throw ExceptionLogicError();
  return *plcType;
}

namespace {

thread_local Project* tScopedProject = nullptr;

}  // namespace

Project* CurrentProjectOrNull() {
  // The scoped project is checked first, so a thread inside a scope never reaches the project
  // list.
  if (tScopedProject) return tScopedProject;
  std::list<Project>& projects = GetEnvironment().ProjectList;
  return projects.empty() ? nullptr : &projects.back();
}

Project& CurrentProject() {
  Project* project = CurrentProjectOrNull();
  if (!project) throw ExceptionLogicError();
  return *project;
}

// Keeps the earlier pointer so the destructor can restore it, which lets nested scopes unwind in
// reverse order.
CurrentProjectScope::CurrentProjectScope(Project& project) : previous_(tScopedProject) { tScopedProject = &project; }

CurrentProjectScope::~CurrentProjectScope() { tScopedProject = previous_; }

std::list<Project> NewProjectNode(const Project& project) { return std::list<Project>{project}; }

void FindLibraryEntriesByCode(std::vector<const FunStlUnit*>& result, const ManagerFun& library, int32_t code,
                              int32_t operandCount) {
  result.clear();
  // A unit matches only when both its Slot equals the code and its operand count equals
  // operandCount.
  for (const FunStlUnit& unit : library.StlUnits)
    if (unit.Slot == code && static_cast<int32_t>(unit.Operands.size()) == operandCount) result.push_back(&unit);
}

} }  // namespace Tovra::VarnSoft
