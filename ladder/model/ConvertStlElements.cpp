// The laid-out grid written as ladder elements, and the whole STL-to-LAD conversion of a network.
#include "env/Exceptions.h"
#include "model/Project.h"
#include "model/StlToLad.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Pairs each row offset with the library's pin name of the same position; the two counts must be
// equal.
std::vector<IdText> PowerPins(const std::vector<int32_t>& offsets, const std::vector<std::u16string>& names) {
  if (offsets.size() != names.size()) throw ExceptionLogicError();
  std::vector<IdText> pins;
  pins.reserve(offsets.size());
  for (size_t j = 0; j < offsets.size(); ++j) pins.push_back(IdText{offsets[j], names[j]});
  return pins;
}

std::vector<PinText> OperandPins(const std::vector<std::u16string>& texts, size_t first,
                                 const std::vector<FunOperand>& operands) {
  std::vector<PinText> pins;
  pins.reserve(operands.size());
  // Pins are numbered from 0 within each group. The texts start at first, and the length check in
  // EmitLadElements keeps these reads inside Operands.
  for (size_t j = 0; j < operands.size(); ++j) pins.emplace_back(int32_t(j), operands[j].Name, texts[first + j]);
  return pins;
}

// isCell is 1 for a horizontal wire crossing the cell and 0 for a vertical link leaving its right
// edge.
LadElement MakeWire(int32_t column, int32_t row, uint8_t isCell) {
  LadElement element;
  element.column = column;
  element.row = row;
  element.isCell = isCell;
  element.kind = LadKindLine;
  return element;
}

}  // namespace

void EmitLadElements(const CellGrid& grid, const ManagerFun& library, LadDiagram& diagram) {
  diagram.elements.clear();
  size_t count = 0;
  // A cell gives up to three elements (wire, link, instruction), so this count makes the reserve
  // exact.
  for (const LadCell& cell : grid.Cells) count += size_t(cell.IsLine) + size_t(cell.IsLink) + size_t(cell.UnitIndex != -1);
  diagram.elements.reserve(count);
  for (size_t i = 0; i < grid.Cells.size(); ++i) {
    const LadCell& cell = grid.Cells[i];
    // The index is row by row; for example, with 5 columns index 12 is row 2, column 2.
    const int32_t row = int32_t(i / size_t(grid.Columns));
    const int32_t column = int32_t(i % size_t(grid.Columns));
    if (cell.IsLine) diagram.elements.push_back(MakeWire(column, row, 1));
    if (cell.IsLink) diagram.elements.push_back(MakeWire(column, row, 0));
    // -1 means the cell holds no element; any other negative value throws below.
    if (cell.UnitIndex == -1) continue;
    if (cell.UnitIndex < 0 || size_t(cell.UnitIndex) >= library.LadUnits.size()) throw ExceptionLogicError();
    const FunLadUnit& unit = library.LadUnits[size_t(cell.UnitIndex)];
    const size_t ids = unit.OperandId.size();
    const size_t ins = unit.OperandIn.size();
    // The operand texts are stored as identifiers, then inputs, then outputs, so their total must
    // match the unit.
    if (cell.Operands.size() != ids + ins + unit.OperandOut.size()) throw ExceptionLogicError();
    LadElement element;
    element.column = column;
    element.row = row;
    element.isCell = 1;
    element.kind = unit.Look;
    element.name = unit.Keyword;
    element.number = cell.Number;
    element.powerIn = PowerPins(cell.PowerIns, unit.PowerIn);
    element.powerOut = PowerPins(cell.PowerOuts, unit.PowerOut);
    element.operandsId = OperandPins(cell.Operands, 0, unit.OperandId);
    element.operandsIn = OperandPins(cell.Operands, ids, unit.OperandIn);
    element.operandsOut = OperandPins(cell.Operands, ids + ins, unit.OperandOut);
    element.comment = cell.Comment;
    diagram.elements.push_back(std::move(element));
  }
  UpdateNetworkExtent(diagram);
}

void ConvertNetworkToLad(Network& network, const ManagerFun& library) {
  LadDiagram diagram;
  // The stages run in order: resolve the STL lines, simulate the stacks into a power graph, lay
  // the graph out on a grid, and emit elements.
  try {
    std::vector<ResolvedInstruction> instructions;
    ResolveStlLines(network.stlLines, library, instructions);
    PowerGraph graph;
    SimulateStlStacks(instructions, library, graph);
    CellGrid grid;
    LayoutLadGraph(graph, library, grid);
    EmitLadElements(grid, library, diagram);
  } catch (const ExceptionAnalyzeIgnoreError&) {
    network.stlLines.clear();
    network.lad = LadDiagram();
    network.form = FormLad;
    return;
  }
  // The network is replaced only after every stage has succeeded.
  network.lad = std::move(diagram);
  network.form = FormLad;
}

// Converts with the current project's instruction library.
void Network::ConvertToLad() { ConvertNetworkToLad(*this, CurrentProject().managerFun); }

} }  // namespace Tovra::VarnSoft
