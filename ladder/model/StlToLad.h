// Conversion of one network from its statement-list lines into a ladder diagram, stage by stage:
// the lines resolved against the library's STL units, the stacks of the PLC replayed on
// expressions instead of bits to give the power graph, the graph laid out on a cell grid, and the
// grid written as ladder elements.
#pragma once

#include <cstdint>
#include <vector>

#include "env/ManagerFun.h"
#include "model/ConvertRecords.h"
#include "model/Network.h"

namespace Tovra { inline namespace VarnSoft {

// One STL-unit instruction per line with a mnemonic (lines without one are skipped).
// ExceptionAnalyzeError_Stl_StlElementError for a mnemonic and operand count that no unit (or
// more than one) has; ExceptionAnalyzeIgnoreError_Stl_StlEmpty when no line has a mnemonic.
void ResolveStlLines(const std::vector<StlLine>& lines, const ManagerFun& library,
                     std::vector<ResolvedInstruction>& output);

// The power graph of the instructions: translated into organisation units (ConvertStl rules) and
// run on a data stack and a logic stack of expressions. Nets are numbered from the rail (0).
// A reference node's value is start net * 65536 + end net of the branch point it names.
// Throws the ExceptionAnalyzeError_Stl_ classes for STL that has no ladder form, among them
// when an instruction would be lost: an expression that no output takes, or an LPS, LRD or LPP
// whose branch nothing uses, is refused rather than dropped.
void SimulateStlStacks(const std::vector<ResolvedInstruction>& instructions, const ManagerFun& library,
                       PowerGraph& graph);

// Places the graph on a grid of cells (ConvertOrgLad rules for the elements): series to the
// right, parallel branches and later branches below. Throws ExceptionAnalyzeError_Lad_ classes,
// among them ExceptionAnalyzeError_Lad_UselessElement when an element would get no cell.
void LayoutLadGraph(const PowerGraph& graph, const ManagerFun& library, CellGrid& grid);

// Replaces the diagram's elements by the grid's wires, links and elements, row by row, and
// recomputes its extent. ExceptionLogicError when a cell does not fit its LAD unit.
void EmitLadElements(const CellGrid& grid, const ManagerFun& library, LadDiagram& diagram);

// Every node of the tree, children before their parent, first child first.
template <typename Visit>
void WalkPostOrder(const ExprTree& tree, Visit&& visit) {
  struct Step {
    int32_t node;
    size_t next;
  };
  std::vector<Step> stack{{tree.Root, 0}};
  while (!stack.empty()) {
    Step& step = stack.back();
    const ExprNode& node = tree.Node(step.node);
    if (step.next < node.Children.size()) {
      const int32_t child = node.Children[step.next++];
      stack.push_back({child, 0});
      continue;
    }
    visit(step.node);
    stack.pop_back();
  }
}

// The whole conversion with the given library: the network's ladder diagram is written and LAD
// becomes its form. A network without instructions becomes an empty LAD network. Any other
// failure throws and leaves the network as it was.
void ConvertNetworkToLad(Network& network, const ManagerFun& library);

} }  // namespace Tovra::VarnSoft
