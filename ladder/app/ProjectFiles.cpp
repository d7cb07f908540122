#include "app/ProjectFiles.h"

#include "env/Environment.h"
#include "env/Exceptions.h"
#include "views/MessageBox.h"

namespace Tovra {

bool EnvironmentProjectFiles::CreateNew() {
  // The new project goes in next to the old one, which is dropped only when it is ready.
  env_.ProjectList.emplace_back();
  if (env_.PlcTypes.empty() || !env_.SelectPlcType(env_.PlcConfig.PlcName)) {
    env_.ProjectList.pop_back();
    ShowErrorBox(ExceptionLogicError().Message(), 16);
    return false;
  }
  while (env_.ProjectList.size() > 1) env_.ProjectList.pop_front();
  return true;
}

bool EnvironmentProjectFiles::Open(const std::u16string&) {
  ShowErrorBox(ExceptionLogicError().Message(), 16);
  return false;
}

bool EnvironmentProjectFiles::Save(const std::u16string&) {
  ShowErrorBox(ExceptionLogicError().Message(), 16);
  return false;
}

}  // namespace Tovra
