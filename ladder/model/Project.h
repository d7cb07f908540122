// The project document. So far only what the selection of a PLC type gives it: the type it is
// made for and its own copies of the type's libraries; the rest comes with the program model.
#pragma once

#include "env/ManagerFun.h"
#include "env/ManagerVar.h"

namespace Tovra {

class PlcType;

class Project {
 public:
  PlcType* plcType = nullptr;  // one of the Environment's installed types, or none yet
  ManagerFun managerFun;
  ManagerVar managerVar;
  ManagerVar managerVarAlt;
};

}  // namespace Tovra
