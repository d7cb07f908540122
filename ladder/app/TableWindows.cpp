#include "app/TableWindows.h"

#include "app/MainFrame.h"
#include "views/CrossReferenceViews.h"
#include "views/DataBlockViews.h"
#include "views/GuiThread.h"
#include "views/StatusChartViews.h"
#include "views/SymbolTableViews.h"

namespace Tovra {

void InstallTableWindows(MainFrame& frame) {
  frame.SetChildFactory(ChildKind::FunctionSymbol, [] { return new CSymbolFunFrm; });
  frame.SetChildFactory(ChildKind::VariableSymbol, [] { return new CSymbolVarFrm; });
  frame.SetChildFactory(ChildKind::DataBlock, [] { return new CDataBlockFrm; });
  // The cross reference is built anew for every window: it shows the project as it is now.
  frame.SetChildFactory(ChildKind::CrossReference, [] {
    RunGuarded(&RebuildCrossReference);
    return new CCrossReferFrm;
  });
  frame.SetPaneWidget(PaneKind::StatusChart, new CStatusChartPane);
}

}  // namespace Tovra
