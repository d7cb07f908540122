// The records that the stages of the network converter hand to one another, in both directions:
// the grid of ladder cells, instructions resolved against the instruction library, and the graph
// of numbered power nets whose connections are held in expression trees.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tovra { inline namespace VarnSoft {

// One cell of the converter's grid.
struct LadCell {
  int32_t UnitIndex = -1;  // LAD unit of the element that starts here, -1 for none
  int32_t Number = -1;
  std::vector<std::u16string> Operands;  // identifier, input and output operand texts, in that order
  std::vector<std::u16string> Comment;
  std::vector<int32_t> PowerIns;   // row offsets of the power input pins below the element's row
  std::vector<int32_t> PowerOuts;  // the same for the power outputs
  int32_t Width = -1;              // columns over which the element carries power
  bool IsLine = false;             // a horizontal wire crosses the cell
  bool IsLink = false;             // a vertical link leaves the right edge downwards
};

class CellGrid {
 public:
  std::vector<LadCell> Cells;  // row by row
  int32_t Rows = 0;
  int32_t Columns = 0;

  // Makes the list rows * columns long: new cells are copies of the fill cell, surplus cells
  // are cut from the end; no cell moves. ExceptionLogicError for a negative size.
  void Resize(int32_t rows, int32_t columns, const LadCell& fill);
  void Create(int32_t rows, int32_t columns) { Resize(rows, columns, LadCell()); }
  // ExceptionLogicError outside the grid.
  LadCell& At(int32_t row, int32_t column);
  const LadCell& At(int32_t row, int32_t column) const;
};

// An instruction resolved against the library; the unit family depends on the stage.
struct ResolvedInstruction {
  int32_t UnitIndex = -1;
  int32_t Number = 0;
  std::vector<std::u16string> Operands;
  std::vector<std::u16string> Comment;

  bool operator==(const ResolvedInstruction&) const = default;
};

// Kinds of an expression node.
enum : int32_t {
  ExprReference = -1,  // the power at a net computed by another expression; Value is the net
  ExprBlock = 0,       // Value ExprSeries or ExprParallel
  ExprElement = 1,     // Value indexes the graph's Inputs; one child per power input, if any
};
enum : int32_t { ExprSeries = 1, ExprParallel = 2 };

struct ExprItem {
  int32_t Kind = ExprReference;
  int32_t Value = -1;

  bool operator==(const ExprItem&) const = default;
};

struct ExprNode {
  ExprItem Item;
  std::vector<int32_t> Children;  // node indexes, in order
};

// An ordered tree of ExprItem nodes kept in one array, so that copies are deep and merging two
// trees never walks a chain of pointers.
class ExprTree {
 public:
  std::vector<ExprNode> Nodes;
  int32_t Root = -1;

  static ExprTree Leaf(ExprItem item);
  bool Empty() const { return Root < 0; }
  const ExprNode& Node(int32_t index) const { return Nodes[size_t(index)]; }

  // Appends a copy of the other tree's nodes and returns the index its root now has here.
  int32_t Absorb(const ExprTree& other);
  // The tree becomes a block (ExprSeries or ExprParallel) whose first child is the old tree and
  // whose second child is the other tree. The larger of the two arrays is kept and the smaller
  // one copied into it, so a chain of merges costs no more than n log n copies.
  void MergeAsBlock(int32_t blockValue, ExprTree&& second);
  // Replaces the subtree at the node by a new node with the item whose only children are the
  // given first node and that subtree; the parent of the node is given (-1 for the root).
  void WrapSubtree(int32_t node, int32_t parent, ExprItem item, int32_t firstChild);
  // The node reached from the root through first children only.
  int32_t LeftmostLeaf() const;
  // Items in tree order (preorder), with the child counts, for comparing trees in tests.
  std::u16string Describe() const;
};

// An element of the power graph: for an element that passes power on, its input nets in pin
// order followed by its one output net; for an element that ends power flow, its input nets.
struct PowerElement {
  ResolvedInstruction Instruction;  // organisation unit
  std::vector<int32_t> Nets;
};

// An expression with the nets it connects; after the reduction, (start net, end net).
struct PowerPath {
  ExprTree Tree;
  std::vector<int32_t> Nets;
};

struct PowerGraph {
  std::vector<PowerElement> Inputs;   // the elements that pass power on
  std::vector<PowerElement> Outputs;  // the elements that end power flow
  std::vector<PowerPath> Paths;
};

} }  // namespace Tovra::VarnSoft
