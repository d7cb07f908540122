// Conversion of one network from its ladder diagram into statement-list lines, stage by stage:
// the cell grid, the nets of the wiring and the power graph reduced to one expression per
// output net, the instruction sequence with its logic-stack units, and the STL lines.
#pragma once

#include <cstdint>
#include <vector>

#include "env/ManagerFun.h"
#include "model/ConvertRecords.h"
#include "model/Network.h"

namespace Tovra { inline namespace VarnSoft {

// Places the diagram's elements on the grid, each resolved against the library's LAD units.
// Throws ExceptionAnalyzeIgnoreError_Lad_LadEmpty for a diagram without cells,
// ExceptionAnalyzeError_Lad_LadElementError for an element that no LAD unit describes, and
// ExceptionLogicError for an element record the editor cannot produce.
void BuildCellGrid(const LadDiagram& diagram, const ManagerFun& library, CellGrid& grid);

// The node lattice over a grid: 2 rows per grid row (wiring, joints) and 3 columns per grid
// column plus the rail column, one word per node.
struct NodeLattice {
  static constexpr uint32_t Wire = 0xF0000000u;
  static constexpr uint32_t Labelled = 0x0F000000u;
  static constexpr uint32_t LabelMask = 0x00FFFFFFu;

  int32_t Rows = 0;
  int32_t Columns = 0;
  std::vector<uint32_t> Nodes;

  // The net of the node, -1 when it belongs to none; ExceptionLogicError outside the lattice.
  int32_t Net(int64_t row, int64_t column) const;
};

// Marks the wires of the grid and numbers the nets (net 0 is the rail). ExceptionLogicError for
// a power pin outside the grid or a grid too large for the 24 label bits.
NodeLattice BuildNodeLattice(const CellGrid& grid);

// The element of the cell as one organisation-unit instruction (ConvertLad rules).
// ExceptionAnalyzeError_Lad_ConvertElementError when no rule gives exactly one instruction.
ResolvedInstruction ConvertLadElement(const LadCell& cell, const ManagerFun& library);

// Reduces a sub-graph in place by the join, parallel and series rules; true when exactly one
// path with two nets is left.
bool ReduceGraph(std::vector<PowerPath>& paths);

// The power graph of the grid: every element with its nets, and one reduced expression per
// output net, in output order. Throws the ExceptionAnalyzeError_Lad_ classes for a ladder that
// has no statement-list form.
void AnalyzePowerFlow(const CellGrid& grid, const ManagerFun& library, PowerGraph& graph);

// The graph's outputs in order, each behind its expression, with the logic-stack units that
// keep a net's power for later outputs, as instructions of STL units (ConvertOrgStl rules).
// Throws ExceptionAnalyzeError_Stl_LinkMismatch, ExceptionAnalyzeError_Stl_ConvertElementError
// and ExceptionLogicError.
void EmitInstructions(const PowerGraph& graph, const ManagerFun& library, std::vector<ResolvedInstruction>& result);

// One STL line per instruction of an STL unit; the lines are cleared first. ExceptionLogicError
// for a unit outside the library or an operand count that does not fit the unit.
void FormatStlLines(const std::vector<ResolvedInstruction>& instructions, const ManagerFun& library,
                    std::vector<StlLine>& lines);

// The whole conversion with the given library: the network's STL lines are written and STL
// becomes its form. An empty diagram gives an empty network in STL form. Any other failure
// throws and leaves the network as it was.
void ConvertNetworkToStl(Network& network, const ManagerFun& library);

} }  // namespace Tovra::VarnSoft
