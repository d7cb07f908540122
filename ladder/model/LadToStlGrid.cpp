// The first stage of the conversion to STL: the cell grid, and the node lattice whose connected
// pieces of wire are the nets.
#include <array>
#include <utility>

#include "env/Exceptions.h"
#include "model/LadToStl.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Net labels have 24 bits, so no lattice may have more nodes than that; the grid is refused
// well below it (some 700,000 cells), far beyond any diagram the editor makes, so that a
// damaged extent read from a file cannot take the memory of the machine.
constexpr int64_t kMaxLatticeNodes = int64_t(1) << 22;

void AppendTexts(const std::vector<PinText>& pins, std::vector<std::u16string>& texts) {
  for (const PinText& pin : pins) texts.push_back(pin.text);
}

void PlaceElement(const LadElement& element, const ManagerFun& library, LadCell& cell) {
  if (element.kind < LadKindContact || element.kind > LadKindFxBox) throw ExceptionLogicError();
  const int32_t unit = library.FindLadUnit(element.name, element.kind, int32_t(element.operandsId.size()),
                                           int32_t(element.operandsIn.size()), int32_t(element.operandsOut.size()));
  if (unit < 0) throw ExceptionAnalyzeError_Lad_LadElementError();
  const FunLadUnit& lad = library.LadUnits[size_t(unit)];
  if (element.powerIn.size() != lad.PowerIn.size() || element.powerOut.size() != lad.PowerOut.size()) {
    throw ExceptionAnalyzeError_Lad_LadElementError();
  }
  cell.UnitIndex = unit;
  cell.Number = element.number;
  for (const IdText& pin : element.powerIn) cell.PowerIns.push_back(pin.id);
  for (const IdText& pin : element.powerOut) cell.PowerOuts.push_back(pin.id);
  const size_t operandCount = element.operandsId.size() + element.operandsIn.size() + element.operandsOut.size();
  cell.Width = element.kind == LadKindFxBox ? int32_t(operandCount) + 1 : 1;
  AppendTexts(element.operandsId, cell.Operands);
  AppendTexts(element.operandsIn, cell.Operands);
  AppendTexts(element.operandsOut, cell.Operands);
  cell.Comment.insert(cell.Comment.end(), element.comment.begin(), element.comment.end());
}

class Lattice {
 public:
  explicit Lattice(NodeLattice& lattice) : lattice_(lattice) {}

  // ExceptionLogicError outside the lattice: a pin that no grid row or column holds.
  void Mark(int64_t row, int64_t column) { lattice_.Nodes[Index(row, column)] |= NodeLattice::Wire; }

  void LabelNets() {
    std::vector<size_t> work;
    uint32_t next = 0;
    if (lattice_.Rows > 1) FloodNet(Index(1, 0), next++, work);
    for (int32_t column = 0; column < lattice_.Columns; ++column) {
      for (int32_t row = 0; row < lattice_.Rows; ++row) {
        const uint32_t word = lattice_.Nodes[size_t(row) * size_t(lattice_.Columns) + size_t(column)];
        if ((word & NodeLattice::Wire) != 0 && (word & NodeLattice::Labelled) == 0) {
          FloodNet(size_t(row) * size_t(lattice_.Columns) + size_t(column), next++, work);
        }
      }
    }
  }

 private:
  size_t Index(int64_t row, int64_t column) const {
    if (row < 0 || column < 0 || row >= lattice_.Rows || column >= lattice_.Columns) throw ExceptionLogicError();
    return size_t(row) * size_t(lattice_.Columns) + size_t(column);
  }

  // Labels every marked node connected to the start. Nodes are labelled when they are queued,
  // so none is queued twice.
  void FloodNet(size_t start, uint32_t label, std::vector<size_t>& work) {
    const uint32_t tag = NodeLattice::Labelled | label;
    lattice_.Nodes[start] |= tag;
    work.assign(1, start);
    while (!work.empty()) {
      const size_t node = work.back();
      work.pop_back();
      QueueNeighbours(node, tag, work);
    }
  }

  void QueueNeighbours(size_t node, uint32_t tag, std::vector<size_t>& work) {
    // Wiring rows reach the joints above and below and their own row; joint rows reach the
    // wiring ends on both sides and the joints above and below.
    static constexpr std::array<std::pair<int32_t, int32_t>, 6> kEven{
        {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, 1}, {1, 1}}};
    static constexpr std::array<std::pair<int32_t, int32_t>, 6> kOdd{
        {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-2, 0}, {2, 0}}};
    const int32_t row = int32_t(node / size_t(lattice_.Columns));
    const int32_t column = int32_t(node % size_t(lattice_.Columns));
    for (const auto& [dr, dc] : (row % 2 == 0) ? kEven : kOdd) {
      const int32_t r = row + dr;
      const int32_t c = column + dc;
      if (r < 0 || c < 0 || r >= lattice_.Rows || c >= lattice_.Columns) continue;
      uint32_t& word = lattice_.Nodes[size_t(r) * size_t(lattice_.Columns) + size_t(c)];
      if ((word & NodeLattice::Wire) == 0 || (word & NodeLattice::Labelled) != 0) continue;
      word |= tag;
      work.push_back(size_t(r) * size_t(lattice_.Columns) + size_t(c));
    }
  }

  NodeLattice& lattice_;
};

}  // namespace

void BuildCellGrid(const LadDiagram& diagram, const ManagerFun& library, CellGrid& grid) {
  grid.Cells.clear();
  if (diagram.rows < 0 || diagram.columns < 0) throw ExceptionLogicError();
  // The lattice over the grid needs six nodes per cell; refuse what it could not label.
  if (2 * int64_t(diagram.rows) * (3 * int64_t(diagram.columns) + 1) > kMaxLatticeNodes) {
    throw ExceptionLogicError();
  }
  grid.Create(diagram.rows, diagram.columns);
  if (grid.Cells.empty()) throw ExceptionAnalyzeIgnoreError_Lad_LadEmpty();
  for (const LadElement& element : diagram.elements) {
    LadCell& cell = grid.At(element.row, element.column);
    if (!element.isCell) {
      if (element.kind != LadKindLine) throw ExceptionLogicError();
      cell.IsLink = true;
    } else if (element.kind == LadKindLine) {
      cell.IsLine = true;
    } else {
      PlaceElement(element, library, cell);
    }
  }
}

int32_t NodeLattice::Net(int64_t row, int64_t column) const {
  if (row < 0 || column < 0 || row >= Rows || column >= Columns) throw ExceptionLogicError();
  const uint32_t word = Nodes[size_t(row) * size_t(Columns) + size_t(column)];
  if ((word & Labelled) == 0) return -1;
  return int32_t(word & LabelMask);
}

NodeLattice BuildNodeLattice(const CellGrid& grid) {
  NodeLattice lattice;
  const int64_t nodes = 2 * int64_t(grid.Rows) * (3 * int64_t(grid.Columns) + 1);
  if (grid.Rows < 0 || grid.Columns < 0 || nodes > kMaxLatticeNodes) throw ExceptionLogicError();
  lattice.Rows = 2 * grid.Rows;
  lattice.Columns = 3 * grid.Columns + 1;
  lattice.Nodes.assign(size_t(nodes), 0);
  Lattice marks(lattice);
  for (int32_t i = 0; i < grid.Rows; ++i) {
    marks.Mark(2 * i + 1, 0);
    for (int32_t j = 0; j < grid.Columns; ++j) {
      const LadCell& cell = grid.At(i, j);
      if (cell.IsLine) {
        marks.Mark(2 * i, 3 * j);
        marks.Mark(2 * i, 3 * j + 1);
        marks.Mark(2 * i, 3 * j + 2);
      }
      if (cell.IsLink) marks.Mark(2 * i + 1, 3 * j + 3);
      if (cell.UnitIndex != -1) {
        // The middle stays unmarked: the input and output sides are different nets.
        for (int32_t r : cell.PowerIns) marks.Mark(2 * (int64_t(i) + r), 3 * int64_t(j));
        for (int32_t r : cell.PowerOuts) marks.Mark(2 * (int64_t(i) + r), 3 * (int64_t(j) + cell.Width) - 1);
      }
    }
  }
  marks.LabelNets();
  return lattice;
}

} }  // namespace Tovra::VarnSoft
