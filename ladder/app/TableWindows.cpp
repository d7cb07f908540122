#include "app/TableWindows.h"

#include "app/MainFrame.h"
#include "views/DataBlockViews.h"
#include "views/SymbolTableViews.h"

namespace Tovra {

void InstallTableWindows(MainFrame& frame) {
  frame.SetChildFactory(ChildKind::FunctionSymbol, [] { return new CSymbolFunFrm; });
  frame.SetChildFactory(ChildKind::VariableSymbol, [] { return new CSymbolVarFrm; });
  frame.SetChildFactory(ChildKind::DataBlock, [] { return new CDataBlockFrm; });
}

}  // namespace Tovra
