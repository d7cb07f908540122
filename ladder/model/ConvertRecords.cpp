/*
 * Implements the converter's cell grid and expression tree. CellGrid keeps its cells row by row in
 * one vector, and every access is checked against Rows and Columns. ExprTree keeps its nodes in a
 * flat array whose children are indexes into that array. Leaf, Absorb, MergeAsBlock and
 * WrapSubtree only ever append nodes, so an index obtained earlier stays valid. Describe walks the
 * tree in preorder with an explicit stack rather than by recursion.
 */
#include "model/ConvertRecords.h"

#include <string>
#include <utility>

#include "env/Exceptions.h"

namespace Tovra { inline namespace VarnSoft {

void CellGrid::Resize(int32_t rows, int32_t columns, const LadCell& fill) {
  if (rows < 0 || columns < 0) throw ExceptionLogicError();
  // Because the layout is row by row and only the tail changes, a new column count moves cells to
  // other positions. For example, going from 2x3 to 3x2 turns the old cell (1,0), at index 3, into
  // (1,1).
  Cells.resize(size_t(rows) * size_t(columns), fill);
  Rows = rows;
  Columns = columns;
}

LadCell& CellGrid::At(int32_t row, int32_t column) {
  // Delegates to the const overload so that the bounds checks exist in one place.
  return const_cast<LadCell&>(static_cast<const CellGrid&>(*this).At(row, column));
}

const LadCell& CellGrid::At(int32_t row, int32_t column) const {
  if (row < 0 || column < 0 || row >= Rows || column >= Columns) throw ExceptionLogicError();
  // For example, with 4 columns the cell at row 2, column 1 is at index 9.
  const size_t index = size_t(row) * size_t(Columns) + size_t(column);
  // Catches a Cells vector that was changed directly without keeping Rows and Columns in step.
  if (index >= Cells.size()) throw ExceptionLogicError();
  return Cells[index];
}

ExprTree ExprTree::Leaf(ExprItem item) {
  ExprTree tree;
  tree.Nodes.push_back(ExprNode{item, {}});
  tree.Root = 0;
  return tree;
}

int32_t ExprTree::Absorb(const ExprTree& other) {
  if (other.Empty()) throw ExceptionLogicError();
  // Shifts every copied child index by the current node count. For example, with 5 nodes here,
  // another tree whose root 2 has children {0,1} is copied as children {5,6}, and the call returns
  // 7.
  const int32_t offset = int32_t(Nodes.size());
  Nodes.reserve(Nodes.size() + other.Nodes.size());
  for (const ExprNode& node : other.Nodes) {
    ExprNode copy{node.Item, node.Children};
    for (int32_t& child : copy.Children) child += offset;
    Nodes.push_back(std::move(copy));
  }
  return other.Root + offset;
}

void ExprTree::MergeAsBlock(int32_t blockValue, ExprTree&& second) {
  if (Empty() || second.Empty()) throw ExceptionLogicError();
  int32_t first = Root;
  int32_t next = -1;
  // When the second tree's array is larger, the two are swapped so that the smaller array is the
  // one copied. first is then recomputed so that the old tree stays the first child.
  if (Nodes.size() >= second.Nodes.size()) {
    next = Absorb(second);
  } else {
    ExprTree mine = std::move(*this);
    *this = std::move(second);
    next = Root;
    first = Absorb(mine);
  }
  // The block node is appended last and becomes the root.
  Nodes.push_back(ExprNode{ExprItem{ExprBlock, blockValue}, {first, next}});
  Root = int32_t(Nodes.size()) - 1;
}

void ExprTree::WrapSubtree(int32_t node, int32_t parent, ExprItem item, int32_t firstChild) {
  // The wrapped subtree's nodes stay where they are; only the parent's link is redirected.
  // firstChild must already be a node of this tree.
  Nodes.push_back(ExprNode{item, {firstChild, node}});
  const int32_t wrapper = int32_t(Nodes.size()) - 1;
  if (parent < 0) {
    Root = wrapper;
    return;
  }
  // Only the first child entry equal to node is replaced. A parent that does not list node is a
  // logic error.
  for (int32_t& child : Nodes[size_t(parent)].Children) {
    if (child == node) {
      child = wrapper;
      return;
    }
  }
  throw ExceptionLogicError();
}

int32_t ExprTree::LeftmostLeaf() const {
  int32_t node = Root;
  while (node >= 0 && !Nodes[size_t(node)].Children.empty()) node = Nodes[size_t(node)].Children.front();
  return node;
}

std::u16string ExprTree::Describe() const {
  // Series "S(..)", parallel "P(..)", element "e<index>" with its inputs in brackets, reference
  // "r<net>".
  std::u16string text;
  // next is the index of the next child to visit; when it is 0, the node's own item has not yet
  // been written.
  struct Step {
    int32_t node;
    size_t next;
  };
  if (Empty()) return text;
  std::vector<Step> stack{{Root, 0}};
  auto number = [](int32_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
  };
  while (!stack.empty()) {
    Step& top = stack.back();
    const ExprNode& node = Nodes[size_t(top.node)];
    if (top.next == 0) {
      switch (node.Item.Kind) {
        case ExprBlock:
          // Any block value other than ExprSeries is written as P. For example, a series of
          // element 0 and reference 3 gives "S(e0,r3)".
          text += node.Item.Value == ExprSeries ? u"S" : u"P";
          break;
        case ExprElement:
          text += u"e" + number(node.Item.Value);
          break;
        default:
          text += u"r" + number(node.Item.Value);
          break;
      }
      if (!node.Children.empty()) text += u"(";
    }
    if (top.next < node.Children.size()) {
      if (top.next > 0) text += u",";
      // The increment happens before push_back, because push_back can reallocate the stack and
      // invalidate top.
      const int32_t child = node.Children[top.next++];
      stack.push_back({child, 0});
      continue;
    }
    if (!node.Children.empty()) text += u")";
    stack.pop_back();
  }
  return text;
}

} }  // namespace Tovra::VarnSoft
