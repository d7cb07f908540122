#include "app/TableWindows.h"

#include "app/MainFrame.h"
#include "env/Environment.h"
#include "model/Project.h"
#include "platform/os/FreeMemory.h"
#include "views/CrossReferenceViews.h"
#include "views/DataBlockViews.h"
#include "views/GuiThread.h"
#include "views/StatusChartViews.h"
#include "views/SymbolTableViews.h"

namespace Tovra { inline namespace VarnSoft {

void InstallTableWindows(MainFrame& frame) {
  frame.SetChildFactory(ChildKind::FunctionSymbol, [] { return new CSymbolFunFrm; });
  frame.SetChildFactory(ChildKind::VariableSymbol, [] { return new CSymbolVarFrm; });
  frame.SetChildFactory(ChildKind::DataBlock, [] { return new CDataBlockFrm; });
  // The cross reference is built anew for every window: it shows the project as it is now. What
  // it lists is dropped with the window (the find results stay), and its memory given back when
  // it is a lot (that of a large program).
  frame.SetChildFactory(ChildKind::CrossReference, [] {
    RunGuarded(&RebuildCrossReference);
    auto* window = new CCrossReferFrm;
    QObject::connect(window, &QObject::destroyed, [] {
      Environment& env = GetEnvironment();
      if (env.ProjectList.empty()) return;
      env.ProjectList.back().crossReference.Clear();
      plat::ReleaseFreeMemoryIfMuch();
    });
    return window;
  });
  frame.SetPaneWidget(PaneKind::StatusChart, new CStatusChartPane);
}

} }  // namespace Tovra::VarnSoft
