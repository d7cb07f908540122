// The project document: everything the user edits, saves, compiles, downloads and monitors. It
// points to its installed PLC type and holds its own copies of that type's libraries and every
// section of the program. A value type: a copy shares nothing but the PLC type.
#pragma once

#include <list>
#include <vector>

#include "env/ManagerFun.h"
#include "env/ManagerVar.h"
#include "model/CrossReferenceTable.h"
#include "model/DataBlocks.h"
#include "model/MonitorCache.h"
#include "model/Pou.h"
#include "model/StatusChartModel.h"
#include "model/SymbolTables.h"
#include "model/SystemBlock.h"

namespace Tovra { inline namespace VarnSoft {

class PlcType;

class Project {
 public:
  PlcType* plcType = nullptr;  // one of the Environment's installed types, or none yet; not owned
  ManagerFun managerFun;
  ManagerVar managerVar;
  ManagerVar managerVarAlt;  // the type's second memory-area library, which no file fills
  CrossReferenceTable crossReference;
  MonitorCache monitorCache;
  SymbolTables symbolTables;
  DataBlockTable dataBlocks;
  SystemBlockTable systemBlock;
  ProgramBlocks programBlocks;
  StatusChartModel statusCharts;
  // The size of the records the project was last read from (those of its file that the reader
  // kept, not the records it skipped) or written to (0: none): a save reserves room for about
  // that much.
  size_t fileBytes = 0;

  // The PLC type; ExceptionLogicError while none is selected.
  const PlcType& Type() const;
};

// The project every model operation works on: the last element of the environment's project
// list, or on a thread inside a CurrentProjectScope the scope's project. ExceptionLogicError when
// there is none.
Project& CurrentProject();
// The same, or null when there is none (before the first project exists).
Project* CurrentProjectOrNull();

// Makes a project that is no part of the project list the current one for the calling thread
// while the scope lives, so that a worker can build a project with the model operations while
// the windows go on showing the open one. Scopes nest.
class CurrentProjectScope {
 public:
  explicit CurrentProjectScope(Project& project);
  ~CurrentProjectScope();
  CurrentProjectScope(const CurrentProjectScope&) = delete;
  CurrentProjectScope& operator=(const CurrentProjectScope&) = delete;

 private:
  Project* previous_;
};

// A list node holding a copy of the project, to be spliced into the project list.
std::list<Project> NewProjectNode(const Project& project);

// Every STL unit of the library with the instruction code and operand count, in library order;
// the result is emptied first.
void FindLibraryEntriesByCode(std::vector<const FunStlUnit*>& result, const ManagerFun& library, int32_t code,
                              int32_t operandCount);

} }  // namespace Tovra::VarnSoft
