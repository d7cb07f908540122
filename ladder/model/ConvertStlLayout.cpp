// The power graph laid out on a grid of ladder cells: one rectangular block per expression,
// hung onto the rail and onto each other output pin by output pin.
#include <algorithm>

#include "env/Exceptions.h"
#include "model/ConvertRule.h"
#include "model/StlToLad.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Grid coordinates of a pin or a wire cell; -1 marks a pin that no block has placed yet.
struct GridPos {
  int32_t Column = -1;
  int32_t Row = -1;
};

// A pin list counts as placed only when it is non-empty and its first pin has a column, so an
// element without power pins never passes Place's final check.
bool IsPlaced(const std::vector<GridPos>& pins) { return !pins.empty() && pins.front().Column >= 0; }

// An element of the graph as a ladder cell with the room it needs and its pins once placed.
struct LayoutItem {
  LadCell Cell;
  // Net numbers of the element's pins, power inputs first and the output last; block building
  // reads front and back as the block's entry and exit nets.
  std::vector<int32_t> Nets;
  // Columns the cell takes up; the next element in series starts this far to the right.
  int32_t Width = 0;
  // Rows a box needs below its first one, added to the height that a block reserves for the
  // element.
  int32_t ExtraRows = 0;
  // Pin positions, first relative to the block being built and absolute once Place has moved that
  // block; MoveBlock shifts them along with it.
  std::vector<GridPos> InPins;
  std::vector<GridPos> OutPins;  // inputs only
};

// Net `Net` is available at the left edge of column `Column`; its vertical line reaches from
// row `Top` down to row `Bottom`, where the next attachment goes.
struct LayoutNode {
  int32_t Column = 0;
  int32_t Top = 0;
  int32_t Bottom = 0;
  int32_t Net = 0;
};

struct LayoutBlock {
  // Indices into inputs_ whose pins move whenever the block moves.
  std::vector<int32_t> Elements;
  // Cells drawn as horizontal wire.
  std::vector<GridPos> Lines;
  // Cells whose left edge carries a vertical wire down to the next row; Fill draws each one on the
  // cell to its left.
  std::vector<GridPos> Links;
  std::vector<LayoutNode> Nodes;  // first: where power enters (Bottom = height); last: where it leaves
};

const FunLadUnit& LadUnitOf(const LadCell& cell, const ManagerFun& library) {
  if (cell.UnitIndex < 0 || size_t(cell.UnitIndex) >= library.LadUnits.size()) throw ExceptionLogicError();
  return library.LadUnits[size_t(cell.UnitIndex)];
}

// The instruction must convert to exactly one ladder instruction; a rule that yields none or
// several is refused as a conversion error.
LadCell ConvertOrgElement(const ResolvedInstruction& instruction, const ManagerFun& library) {
  std::vector<ResolvedInstruction> out;
  const ResolvedInstruction* cursor = &instruction;
  if (!MatchConversionRule(OrgToLadRules(library), cursor, cursor + 1, out) || out.size() != 1)
    throw ExceptionAnalyzeError_Lad_ConvertElementError();
  LadCell cell;
  cell.UnitIndex = out[0].UnitIndex;
  cell.Number = out[0].Number;
  cell.Operands = std::move(out[0].Operands);
  cell.Comment = std::move(out[0].Comment);
  return cell;
}

// Width in cells. A contact takes one. A box takes one, plus a column for input operands and a
// column for output operands, so a box with both is 3 wide. An Fx box takes one column per operand
// plus one, so 2 in, 1 id and 1 out give 5.
int32_t LadUnitWidth(const FunLadUnit& unit) {
  switch (unit.Look) {
    case LookCont:
    case LookFxCont:
      return 1;
    case LookBlock:
      return 1 + (unit.OperandOut.empty() ? 0 : 1) + (unit.OperandIn.empty() ? 0 : 1);
    case LookFxBlock:
      return int32_t(unit.OperandIn.size() + unit.OperandId.size() + unit.OperandOut.size()) + 1;
    default:
      throw ExceptionLogicError();
  }
}

// One extra row per three operands on the longer side, rounded up: 4 in and 1 out give (4+2)/3 =
// 2, and a box with no operands gives 0.
int32_t BoxExtraRows(const FunLadUnit& unit) {
  return int32_t((std::max(unit.OperandIn.size(), unit.OperandOut.size()) + 2) / 3);
}

void Shift(std::vector<GridPos>& positions, int32_t dc, int32_t dr) {
  for (GridPos& p : positions) {
    p.Column += dc;
    p.Row += dr;
  }
}

void Append(std::vector<GridPos>& to, const std::vector<GridPos>& from) { to.insert(to.end(), from.begin(), from.end()); }

LayoutItem MakeItem(const PowerElement& element, const ManagerFun& library) {
  LayoutItem item;
  item.Cell = ConvertOrgElement(element.Instruction, library);
  item.Nets = element.Nets;
  return item;
}

class Layout {
 public:
  Layout(const PowerGraph& graph, const ManagerFun& library) : library_(library) {
    inputs_.reserve(graph.Inputs.size());
    for (const PowerElement& element : graph.Inputs) {
      LayoutItem item = MakeItem(element, library);
      const FunLadUnit& unit = LadUnitOf(item.Cell, library);
      // A coil cannot stand inside an expression. Contacts and boxes get one unplaced pin slot per
      // power pin.
      if (unit.Look == LookCoil || unit.Look == LookFxCoil) throw ExceptionLogicError();
      item.Width = LadUnitWidth(unit);
      item.ExtraRows = unit.Look == LookBlock ? BoxExtraRows(unit) : 0;
      item.InPins.resize(unit.PowerIn.size());
      item.OutPins.resize(unit.PowerOut.size());
      inputs_.push_back(std::move(item));
    }
    outputs_.reserve(graph.Outputs.size());
    for (const PowerElement& element : graph.Outputs) {
      LayoutItem item = MakeItem(element, library);
      const FunLadUnit& unit = LadUnitOf(item.Cell, library);
      switch (unit.Look) {
        case LookCoil:
        case LookFxCoil:
        case LookFxBlock:
          item.Width = 1;
          break;
        case LookBlock:
          // An output box with input operands draws them in a column in front of the cell, so it
          // is 2 wide.
          item.Width = unit.OperandIn.empty() ? 1 : 2;
          item.ExtraRows = BoxExtraRows(unit);
          break;
        default:
          throw ExceptionLogicError();
      }
      // An output needs at least one net to feed from.
      if (item.Nets.empty()) throw ExceptionLogicError();
      // One in-pin per input net: an output whose unit has other pins could not be drawn whole.
      if (unit.PowerIn.size() != item.Nets.size()) throw ExceptionAnalyzeError_Lad_ConvertElementError();
      item.InPins.resize(unit.PowerIn.size());
      outputs_.push_back(std::move(item));
    }
    // Paths become blocks only after inputs_ is complete, because block building writes pin
    // positions into inputs_; those positions stay relative to their block until Place moves it.
    blocks_.reserve(graph.Paths.size());
    for (const PowerPath& path : graph.Paths) blocks_.push_back(BuildPathBlock(path));
    // The rail is net 0 at column 0, with nothing hung on it yet.
    placed_.Nodes.push_back(LayoutNode{0, 0, 0, 0});
  }

  // Output pins are placed in graph order. When a pin's net is not among the open nodes, the next
  // path block is hung at its own start net, and this repeats until the net appears. Blocks
  // therefore go down in exactly the order of graph.Paths. A block whose start net is not open
  // means the graph cannot be drawn in that order.
  void Place() {
    size_t nextBlock = 0;
    for (size_t o = 0; o < outputs_.size(); ++o) {
      for (size_t p = 0; p < outputs_[o].Nets.size(); ++p) {
        for (;;) {
          const int32_t node = FindNode(outputs_[o].Nets[p]);
          if (node >= 0) {
            PlaceOutputPin(o, p, node);
            break;
          }
          if (nextBlock >= blocks_.size() || FindNode(blocks_[nextBlock].Nodes.front().Net) < 0)
            throw ExceptionAnalyzeError_Lad_LinkMismatch();
          PlacePathBlock(blocks_[nextBlock++]);
        }
      }
    }
    // Every expression and every element must have found its place: one that did not would be
    // missing from the diagram.
    if (nextBlock != blocks_.size()) throw ExceptionAnalyzeError_Lad_UselessElement();
    for (const LayoutItem& item : inputs_)
      if (!IsPlaced(item.InPins) || !IsPlaced(item.OutPins)) throw ExceptionAnalyzeError_Lad_UselessElement();
  }

  void Fill(CellGrid& grid) const {
    int32_t columns = 0;
    int32_t rows = 0;
    auto widen = [&columns, &rows](const std::vector<GridPos>& positions) {
      for (const GridPos& p : positions) {
        columns = std::max(columns, p.Column);
        rows = std::max(rows, p.Row);
      }
    };
    // Each item's first pin plus its width gives its right edge, and its last pin plus its extra
    // rows gives its bottom; the grid is one larger than the furthest index in each direction.
    for (const LayoutItem& item : inputs_) {
      columns = std::max(columns, item.InPins.front().Column + item.Width);
      rows = std::max(rows, item.InPins.back().Row + item.ExtraRows);
      rows = std::max(rows, item.OutPins.back().Row + item.ExtraRows);
    }
    for (const LayoutItem& item : outputs_) {
      columns = std::max(columns, item.InPins.front().Column + item.Width);
      rows = std::max(rows, item.InPins.back().Row + item.ExtraRows);
    }
    widen(placed_.Lines);
    widen(placed_.Links);
    grid.Create(rows + 1, columns + 1);
    for (const LayoutItem& item : inputs_) PlaceCell(item, true, grid);
    for (const LayoutItem& item : outputs_) PlaceCell(item, false, grid);
    for (const GridPos& p : placed_.Lines) grid.At(p.Row, p.Column).IsLine = true;
    for (const GridPos& p : placed_.Links)
      if (p.Column > 0) grid.At(p.Row, p.Column - 1).IsLink = true;  // links on the rail are not drawn
  }

 private:
  // The leftmost leaf of a path that continues from a branch point is a reference; the path is
  // drawn from what follows it, hung at the branch net.
  LayoutBlock BuildPathBlock(const PowerPath& path) {
    // Works on a copy, so the graph's path stays as it is. The walk follows first children down to
    // the leftmost leaf, keeping that leaf's parent and grandparent.
    ExprTree tree = path.Tree;
    int32_t parent = -1;
    int32_t grand = -1;
    int32_t node = tree.Root;
    while (!tree.Node(node).Children.empty()) {
      grand = parent;
      parent = node;
      node = tree.Node(node).Children.front();
    }
    if (tree.Node(node).Item.Kind == ExprReference) {
      // The reference must be the first operand of a series block, which is then replaced by its
      // second child: Series(Ref, A) leaves A alone, and Series(Series(Ref, A), B) becomes
      // Series(A, B).
      if (parent < 0 || tree.Node(parent).Item != ExprItem{ExprBlock, ExprSeries})
        throw ExceptionAnalyzeError_Lad_UnacceptLrdOrLpp();
      const int32_t rest = tree.Node(parent).Children[1];
      if (grand < 0)
        tree.Root = rest;
      else
        tree.Nodes[size_t(grand)].Children[0] = rest;
    }
    return BuildTreeBlock(tree);
  }

  // Builds blocks bottom-up on a stack in post order. A two-net element pushes its own block. An
  // element with k inputs takes the top k blocks as its inputs. Series and parallel merge the top
  // two into the lower one. A well-formed tree leaves exactly one block.
  LayoutBlock BuildTreeBlock(const ExprTree& tree) {
    std::vector<LayoutBlock> stack;
    WalkPostOrder(tree, [&](int32_t index) {
      const ExprItem item = tree.Node(index).Item;
      if (item.Kind == ExprElement) {
        if (item.Value < 0 || size_t(item.Value) >= inputs_.size()) throw ExceptionLogicError();
        const size_t nets = inputs_[size_t(item.Value)].Nets.size();
        if (nets < 2) throw ExceptionLogicError();
        if (nets == 2) {
          stack.push_back(BuildElementBlock(item.Value));
        } else {
          // k = nets - 1 inputs, taken from the top of the stack with the deepest block as pin 0.
          const size_t k = nets - 1;
          if (stack.size() < k) throw ExceptionLogicError();
          LayoutBlock block = BuildMultiInputBlock(item.Value, stack, stack.size() - k);
          stack.resize(stack.size() - k);
          stack.push_back(std::move(block));
        }
      } else if (item.Kind == ExprBlock && (item.Value == ExprSeries || item.Value == ExprParallel)) {
        if (stack.size() < 2) throw ExceptionLogicError();
        LayoutBlock second = std::move(stack.back());
        stack.pop_back();
        if (item.Value == ExprSeries)
          JoinSeriesBlocks(stack.back(), second);
        else
          JoinParallelBlocks(stack.back(), second);
      } else {
        throw ExceptionLogicError();
      }
    });
    if (stack.size() != 1) throw ExceptionLogicError();
    return std::move(stack.back());
  }

  void ShiftItems(const std::vector<int32_t>& elements, int32_t dc, int32_t dr) {
    for (int32_t e : elements) {
      Shift(inputs_[size_t(e)].InPins, dc, dr);
      Shift(inputs_[size_t(e)].OutPins, dc, dr);
    }
  }

  void MoveBlock(LayoutBlock& block, int32_t dc, int32_t dr) {
    ShiftItems(block.Elements, dc, dr);
    Shift(block.Lines, dc, dr);
    Shift(block.Links, dc, dr);
  }

  // A single element at the block's origin, with its in pin at column 0 and its out pin at its
  // width. The entry node's Bottom holds the block's height, 1 plus the extra rows.
  LayoutBlock BuildElementBlock(int32_t i) {
    LayoutItem& item = inputs_[size_t(i)];
    if (item.InPins.size() != 1 || item.OutPins.size() != 1) throw ExceptionLogicError();
    item.InPins[0] = {0, 0};
    item.OutPins[0] = {item.Width, 0};
    LayoutBlock block;
    block.Elements.push_back(i);
    block.Nodes = {{0, 0, item.ExtraRows + 1, item.Nets.front()}, {item.Width, 0, 0, item.Nets.back()}};
    return block;
  }

  // b hangs to the right of a, starting at a's exit column. b's entry node coincides with a's exit
  // node and is dropped, and b's other nodes move with it. Every node of a must also lie below b's
  // rows, so its Bottom grows to b's height. Example: a 1 wide and 1 high with b 3 wide and 2 high
  // gives a block 4 wide and 2 high.
  void JoinSeriesBlocks(LayoutBlock& a, LayoutBlock& b) {
    if (a.Nodes.back().Net != b.Nodes.front().Net) throw ExceptionLogicError();
    const int32_t wA = a.Nodes.back().Column;
    MoveBlock(b, wA, 0);
    a.Elements.insert(a.Elements.end(), b.Elements.begin(), b.Elements.end());
    Append(a.Lines, b.Lines);
    Append(a.Links, b.Links);
    const int32_t height = b.Nodes.front().Bottom;
    for (LayoutNode& node : a.Nodes) node.Bottom = std::max(node.Bottom, height);
    for (size_t n = 1; n < b.Nodes.size(); ++n) {
      LayoutNode node = b.Nodes[n];
      node.Column += wA;
      a.Nodes.push_back(node);
    }
  }

  // b goes below a, at row hA. The narrower branch is padded with line cells to width w, and links
  // at columns 0 and w join row 0 to b's top row. Inner nodes of both branches are dropped, so
  // nothing can hang from inside a parallel block. Example: a 2x1 and b 1x2 give w = 2, a line at
  // (1, 1), links at (0, 0) and (2, 0), and a height of 3.
  void JoinParallelBlocks(LayoutBlock& a, LayoutBlock& b) {
    if (a.Nodes.front().Net != b.Nodes.front().Net || a.Nodes.back().Net != b.Nodes.back().Net)
      throw ExceptionLogicError();
    const int32_t wA = a.Nodes.back().Column;
    const int32_t wB = b.Nodes.back().Column;
    const int32_t hA = a.Nodes.front().Bottom;
    const int32_t hB = b.Nodes.front().Bottom;
    const int32_t w = std::max(wA, wB);
    for (int32_t c = wA; c < w; ++c) a.Lines.push_back({c, 0});
    MoveBlock(b, 0, hA);
    a.Elements.insert(a.Elements.end(), b.Elements.begin(), b.Elements.end());
    Append(a.Lines, b.Lines);
    Append(a.Links, b.Links);
    for (int32_t c = wB; c < w; ++c) a.Lines.push_back({c, hA});
    for (int32_t r = 0; r < hA; ++r) {
      a.Links.push_back({0, r});
      a.Links.push_back({w, r});
    }
    a.Nodes = {{0, 0, hA + hB, a.Nodes.front().Net}, {w, 0, 0, a.Nodes.back().Net}};
  }

  // The children are the blocks from `first` to the end of the stack, pin 0 first.
  LayoutBlock BuildMultiInputBlock(int32_t i, std::vector<LayoutBlock>& stack, size_t first) {
    const size_t k = stack.size() - first;
    {
      const LayoutItem& item = inputs_[size_t(i)];
      if (item.InPins.size() < 2 || item.OutPins.size() != 1 || item.InPins.size() != k) throw ExceptionLogicError();
    }
    int32_t w = 0;
    for (size_t j = first; j < stack.size(); ++j) w = std::max(w, stack[j].Nodes.back().Column);
    LayoutBlock block;
    int32_t y = 0;
    int32_t lastHeight = 0;
    for (size_t j = first; j < stack.size(); ++j) {
      LayoutBlock& child = stack[j];
      MoveBlock(child, 0, y);
      block.Elements.insert(block.Elements.end(), child.Elements.begin(), child.Elements.end());
      Append(block.Lines, child.Lines);
      Append(block.Links, child.Links);
      for (int32_t c = child.Nodes.back().Column; c < w; ++c) block.Lines.push_back({c, y});
      inputs_[size_t(i)].InPins[j - first] = {w, y};
      lastHeight = child.Nodes.front().Bottom;
      y += lastHeight;
    }
    for (int32_t r = 0; r < y - lastHeight; ++r) block.Links.push_back({0, r});
    LayoutItem& item = inputs_[size_t(i)];
    block.Elements.push_back(i);
    item.OutPins[0] = {w + item.Width, 0};
    block.Nodes = {{0, 0, item.ExtraRows + y, stack[first].Nodes.front().Net}, {w + item.Width, 0, 0, item.Nets.back()}};
    return block;
  }

  // Index of the first open node that carries the net, or -1; nets that an earlier attachment
  // closed cannot be found again.
  int32_t FindNode(int32_t net) const {
    for (size_t n = 0; n < placed_.Nodes.size(); ++n)
      if (placed_.Nodes[n].Net == net) return int32_t(n);
    return -1;
  }

  // The block's origin goes to the node's column and to its current Bottom, below whatever already
  // hangs there.
  void PlacePathBlock(LayoutBlock& block) {
    const int32_t n = FindNode(block.Nodes.front().Net);
    if (n < 0) throw ExceptionLogicError();
    const LayoutNode at = placed_.Nodes[size_t(n)];
    MoveBlock(block, at.Column, at.Bottom);
    Append(placed_.Lines, block.Lines);
    Append(placed_.Links, block.Links);
    AttachAtNode(size_t(n), block.Nodes);
  }

  // A one-pin output sits at the node's next free row. For a multi-pin output, each pin except the
  // last reserves one row at its node and waits in pending_. At the last pin, every pending pin
  // gets a line out to the rightmost of their columns, and the output's rows hang at the last
  // pin's node. This relies on Place visiting one output's pins in order, with no other output in
  // between.
  void PlaceOutputPin(size_t o, size_t p, int32_t n) {
    LayoutItem& item = outputs_[o];
    const LayoutNode at = placed_.Nodes[size_t(n)];
    const GridPos here{at.Column, at.Bottom};
    if (item.Nets.size() == 1) {
      item.InPins[0] = here;
      AttachAtNode(size_t(n), {{0, 0, item.ExtraRows + 1, at.Net}});
      return;
    }
    pending_.push_back(here);
    if (p + 1 < item.Nets.size()) {
      AttachAtNode(size_t(n), {{0, 0, 1, at.Net}});
      return;
    }
    int32_t x = 0;
    for (const GridPos& pin : pending_) x = std::max(x, pin.Column);
    for (size_t j = 0; j < pending_.size() && j < item.InPins.size(); ++j) {
      for (int32_t c = pending_[j].Column; c < x; ++c) placed_.Lines.push_back({c, pending_[j].Row});
      item.InPins[j] = {x, pending_[j].Row};
    }
    pending_.clear();
    AttachAtNode(size_t(n), {{0, 0, item.ExtraRows + 1, at.Net}});
  }

  // Draws the node's vertical wire from its Top down to the attachment row, then pushes every
  // earlier node's Bottom below the new rows so that later attachments do not overlap. Nodes after
  // n are discarded, and node n is replaced by the attached nodes moved to its position. Example:
  // a node at column 2 with Top 0 and Bottom 1, given a block 3 high, adds a link at (2, 0),
  // raises earlier Bottoms to at least 4, and yields an entry node with Top 1 and Bottom 4.
  void AttachAtNode(size_t n, const std::vector<LayoutNode>& nodes) {
    const LayoutNode at = placed_.Nodes[n];
    for (int32_t r = at.Top; r < at.Bottom; ++r) placed_.Links.push_back({at.Column, r});
    const int32_t below = at.Bottom + nodes.front().Bottom;
    for (size_t i = 0; i < n; ++i) placed_.Nodes[i].Bottom = std::max(placed_.Nodes[i].Bottom, below);
    placed_.Nodes.resize(n);
    for (LayoutNode node : nodes) {
      node.Column += at.Column;
      node.Top += at.Bottom;
      node.Bottom += at.Bottom;
      placed_.Nodes.push_back(node);
    }
  }

  // A box stands at its first in-pin row, one column further right when input operands take the
  // pins' column; its PowerIns and PowerOuts are row offsets from its first pin. Contacts and
  // coils take the pin cell itself, with one power pin at offset 0. A look that does not fit its
  // side is a logic error.
  void PlaceCell(const LayoutItem& item, bool input, CellGrid& grid) const {
    const FunLadUnit& unit = LadUnitOf(item.Cell, library_);
    const GridPos first = item.InPins.front();
    const int32_t look = unit.Look;
    if (look == LookBlock) {
      const bool operandIn = !unit.OperandIn.empty();
      LadCell& cell = grid.At(first.Row, first.Column + (operandIn ? 1 : 0));
      cell = item.Cell;
      for (const GridPos& pin : item.InPins) cell.PowerIns.push_back(pin.Row - first.Row);
      if (input)
        for (const GridPos& pin : item.OutPins) cell.PowerOuts.push_back(pin.Row - item.OutPins.front().Row);
      if (operandIn)
        for (const GridPos& pin : item.InPins) grid.At(pin.Row, pin.Column).IsLine = true;
      if (input && !unit.OperandOut.empty())
        for (const GridPos& pin : item.OutPins) grid.At(pin.Row, pin.Column - 1).IsLine = true;
      return;
    }
    const bool fits = input ? (look == LookCont || look == LookFxCont || look == LookFxBlock)
                            : (look == LookCoil || look == LookFxCoil || look == LookFxBlock);
    if (!fits) throw ExceptionLogicError();
    LadCell& cell = grid.At(first.Row, first.Column);
    cell = item.Cell;
    cell.PowerIns = {0};
    if (input) cell.PowerOuts = {0};
  }

  const ManagerFun& library_;
  std::vector<LayoutItem> inputs_;
  std::vector<LayoutItem> outputs_;
  std::vector<LayoutBlock> blocks_;
  LayoutBlock placed_;
  std::vector<GridPos> pending_;
};

}  // namespace

// The grid is emptied first, so it stays empty when any step throws.
void LayoutLadGraph(const PowerGraph& graph, const ManagerFun& library, CellGrid& grid) {
  grid.Cells.clear();
  grid.Rows = 0;
  grid.Columns = 0;
  Layout layout(graph, library);
  layout.Place();
  layout.Fill(grid);
}

} }  // namespace Tovra::VarnSoft
