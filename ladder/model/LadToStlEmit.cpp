// The last stages of the conversion to STL: the outputs in order, each behind its expression in
// post-order, with LPS, LRD and LPP where a net's power is needed again; then the STL lines.
#include <algorithm>

#include "env/Exceptions.h"
#include "model/ConvertRule.h"
#include "model/LadToStl.h"
#include "model/Project.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

enum : int32_t { kAnd = 1, kOr = 2, kLps = 3, kLrd = 4, kLpp = 5 };
enum : int32_t { kItemStack = 0, kItemInput = 1, kItemOutput = 2 };

struct NetPair {
  int32_t From = 0;
  int32_t To = 0;
};

struct EmitItem {
  int32_t Kind = 0;
  int32_t Value = 0;
};

// The simulated logic stack in terms of nets, the entries LPS saved, and the items emitted.
struct EmitState {
  std::vector<NetPair> LogicStack;
  std::vector<NetPair> SavedStack;
  std::vector<EmitItem> Sequence;
};

// One input pin of an output, in the order the outputs are walked.
struct OutputPin {
  int32_t Output = 0;
  bool Last = false;  // the output's last pin
  int32_t Net = 0;
};

class Emitter {
 public:
  explicit Emitter(const PowerGraph& graph) : graph_(graph) {
    int32_t largest = 0;
    for (size_t o = 0; o < graph.Outputs.size(); ++o) {
      const std::vector<int32_t>& nets = graph.Outputs[o].Nets;
      for (size_t i = 0; i < nets.size(); ++i) {
        if (nets[i] < 0) throw ExceptionLogicError();
        pins_.push_back(OutputPin{int32_t(o), i + 1 == nets.size(), nets[i]});
        largest = std::max(largest, nets[i]);
      }
    }
    // Saved nets are nets between elements, which need not be below the nets of the outputs.
    for (const PowerElement& input : graph.Inputs) {
      for (int32_t net : input.Nets) largest = std::max(largest, net);
    }
    for (const PowerPath& path : graph.Paths) {
      for (int32_t net : path.Nets) largest = std::max(largest, net);
      if (path.Tree.Empty()) throw ExceptionLogicError();
      const ExprItem& leaf = path.Tree.Node(path.Tree.LeftmostLeaf()).Item;
      if (leaf.Kind == ExprReference) largest = std::max(largest, leaf.Value);
    }
    // Where each run of pins on one net ends, and the last pin and the last path that need a
    // net, so that every "needed later" question is answered in constant time.
    runEnd_.resize(pins_.size());
    for (size_t p = pins_.size(); p-- > 0;) {
      runEnd_[p] = (p + 1 < pins_.size() && pins_[p + 1].Net == pins_[p].Net) ? runEnd_[p + 1] : p + 1;
    }
    lastPin_.assign(size_t(largest) + 1, -1);
    for (size_t p = 0; p < pins_.size(); ++p) lastPin_[size_t(pins_[p].Net)] = int64_t(p);
    lastPath_.assign(size_t(largest) + 1, -1);
    for (size_t k = 0; k < graph.Paths.size(); ++k) {
      const ExprTree& tree = graph.Paths[k].Tree;
      if (tree.Empty()) throw ExceptionLogicError();
      const ExprItem& leaf = tree.Node(tree.LeftmostLeaf()).Item;
      if (leaf.Kind == ExprReference && leaf.Value >= 0 && leaf.Value <= largest) {
        lastPath_[size_t(leaf.Value)] = int64_t(k);
      }
    }
  }

  std::vector<EmitItem> Run() {
    size_t k = 0;
    while (p_ < pins_.size()) {
      const int32_t saved = SavedNet();
      const int32_t net = pins_[p_].Net;
      if (net == 0) {
        // An output that hangs on the rail.
        state_.Sequence.push_back({kItemOutput, pins_[p_].Output});
        ++p_;
      } else if (net == saved) {
        // The output hangs where a saved branch starts.
        const bool later = IsNetNeededByLaterOutput(net) || IsNetNeededByLaterPath(int64_t(k) - 1, net);
        EmitStackUnit(later ? kLrd : kLpp);
        EmitOutputsAtTop();
      } else {
        if (k >= graph_.Paths.size()) throw ExceptionAnalyzeError_Stl_LinkMismatch();
        const PowerPath& path = graph_.Paths[k];
        const ExprItem& leaf = path.Tree.Node(path.Tree.LeftmostLeaf()).Item;
        const bool leafOk = leaf.Kind == ExprElement || (leaf.Kind == ExprReference && leaf.Value == saved);
        if (path.Nets.size() != 2 || path.Nets.front() != 0 || path.Nets.back() != net || !leafOk) {
          throw ExceptionAnalyzeError_Stl_LinkMismatch();
        }
        EmitPath(path.Tree, int64_t(k));
        ++k;
      }
    }
    return std::move(state_.Sequence);
  }

 private:
  // Post-order, children left to right; a node on the series spine may be followed by LPS and
  // by the outputs that hang on its net.
  void EmitPath(const ExprTree& tree, int64_t k) {
    struct Step {
      int32_t Node;
      size_t Next;
      bool Spine;
    };
    std::vector<Step> stack{{tree.Root, 0, true}};
    while (!stack.empty()) {
      Step& top = stack.back();
      const ExprNode& node = tree.Node(top.Node);
      if (top.Next < node.Children.size()) {
        const bool spine = top.Spine && top.Next == 0 && node.Item.Kind == ExprBlock && node.Item.Value == ExprSeries;
        const int32_t child = node.Children[top.Next++];
        if (child < 0 || size_t(child) >= tree.Nodes.size()) throw ExceptionLogicError();
        stack.push_back({child, 0, spine});
        continue;
      }
      const bool spine = top.Spine;
      stack.pop_back();
      switch (node.Item.Kind) {
        case ExprReference: {
          const int32_t saved = SavedNet();
          const bool later = IsNetNeededByLaterOutput(saved) || IsNetNeededByLaterPath(k, saved);
          EmitStackUnit(later ? kLrd : kLpp);
          continue;
        }
        case ExprBlock:
          EmitStackUnit(node.Item.Value);
          break;
        case ExprElement:
          EmitInputElement(node.Item.Value);
          break;
        default:
          throw ExceptionLogicError();
      }
      if (!spine) continue;
      const int32_t net = TopNet();
      if (IsNetNeededByLaterOutput(net) || IsNetNeededByLaterPath(k, net)) EmitStackUnit(kLps);
      EmitOutputsAtTop();
    }
  }

  void EmitStackUnit(int32_t unit) {
    state_.Sequence.push_back({kItemStack, unit});
    switch (unit) {
      case kAnd: {
        if (state_.LogicStack.size() < 2) throw ExceptionLogicError();
        const NetPair top = state_.LogicStack.back();
        NetPair& below = state_.LogicStack[state_.LogicStack.size() - 2];
        if (top.From != below.To) throw ExceptionLogicError();
        below.To = top.To;
        state_.LogicStack.pop_back();
        break;
      }
      case kOr: {
        if (state_.LogicStack.size() < 2) throw ExceptionLogicError();
        const NetPair top = state_.LogicStack.back();
        const NetPair& below = state_.LogicStack[state_.LogicStack.size() - 2];
        if (top.From != below.From || top.To != below.To) throw ExceptionLogicError();
        state_.LogicStack.pop_back();
        break;
      }
      case kLps:
        if (state_.LogicStack.empty()) throw ExceptionLogicError();
        state_.SavedStack.push_back(state_.LogicStack.back());
        break;
      case kLrd:
        if (state_.SavedStack.empty()) throw ExceptionLogicError();
        state_.LogicStack.push_back(state_.SavedStack.back());
        break;
      case kLpp:
        if (state_.SavedStack.empty()) throw ExceptionLogicError();
        state_.LogicStack.push_back(state_.SavedStack.back());
        state_.SavedStack.pop_back();
        break;
      default:
        throw ExceptionLogicError();
    }
  }

  void EmitInputElement(int32_t input) {
    if (input < 0 || size_t(input) >= graph_.Inputs.size()) throw ExceptionLogicError();
    const std::vector<int32_t>& nets = graph_.Inputs[size_t(input)].Nets;
    state_.Sequence.push_back({kItemInput, input});
    if (nets.size() < 2) throw ExceptionLogicError();
    if (nets.size() == 2) {
      state_.LogicStack.push_back({nets[0], nets[1]});
      return;
    }
    // Each power input takes the entry computed for it, the last input's on top.
    const size_t inputs = nets.size() - 1;
    if (state_.LogicStack.size() < inputs) throw ExceptionLogicError();
    const int32_t from = state_.LogicStack.back().From;
    for (size_t i = 0; i < inputs; ++i) {
      const NetPair& entry = state_.LogicStack[state_.LogicStack.size() - 1 - i];
      if (entry.To != nets[inputs - 1 - i] || entry.From != from) throw ExceptionLogicError();
    }
    state_.LogicStack.resize(state_.LogicStack.size() - inputs);
    state_.LogicStack.push_back({from, nets.back()});
  }

  // Emits the outputs whose pins from the current position on hang on the top net; an output
  // with several pins follows once its last pin is reached and all its inputs are on the stack.
  void EmitOutputsAtTop() {
    const int32_t net = TopNet();
    while (p_ < pins_.size() && pins_[p_].Net == net) {
      if (pins_[p_].Last && HasOutputInputsOnStack(graph_.Outputs[size_t(pins_[p_].Output)])) {
        state_.Sequence.push_back({kItemOutput, pins_[p_].Output});
      }
      ++p_;
    }
  }

  bool HasOutputInputsOnStack(const PowerElement& output) const {
    const std::vector<int32_t>& nets = output.Nets;
    if (nets.empty() || state_.LogicStack.size() < nets.size()) return false;
    for (size_t i = 0; i < nets.size(); ++i) {
      const NetPair& entry = state_.LogicStack[state_.LogicStack.size() - 1 - i];
      if (entry.From != 0 || entry.To != nets[nets.size() - 1 - i]) return false;
    }
    return true;
  }

  // A pin after the run of pins on the current pin's net needs the net.
  bool IsNetNeededByLaterOutput(int32_t net) const {
    if (p_ >= pins_.size() || net < 0 || size_t(net) >= lastPin_.size()) return false;
    return lastPin_[size_t(net)] >= int64_t(runEnd_[p_]);
  }

  // A path after path k starts with the power saved at the net.
  bool IsNetNeededByLaterPath(int64_t k, int32_t net) const {
    if (net < 0 || size_t(net) >= lastPath_.size()) return false;
    return lastPath_[size_t(net)] > k;
  }

  static int32_t RailNet(const std::vector<NetPair>& stack) {
    return (!stack.empty() && stack.back().From == 0) ? stack.back().To : -1;
  }
  int32_t SavedNet() const { return RailNet(state_.SavedStack); }
  int32_t TopNet() const { return RailNet(state_.LogicStack); }

  const PowerGraph& graph_;
  std::vector<OutputPin> pins_;
  std::vector<size_t> runEnd_;
  std::vector<int64_t> lastPin_;
  std::vector<int64_t> lastPath_;
  size_t p_ = 0;
  EmitState state_;
};

}  // namespace

void EmitInstructions(const PowerGraph& graph, const ManagerFun& library, std::vector<ResolvedInstruction>& result) {
  result.clear();
  const std::vector<EmitItem> sequence = Emitter(graph).Run();

  const int32_t stackUnits[] = {library.SysUnitAnd, library.SysUnitOr, library.SysUnitLps, library.SysUnitLrd,
                                library.SysUnitLpp};
  std::vector<ResolvedInstruction> organised;
  organised.reserve(sequence.size());
  for (const EmitItem& item : sequence) {
    switch (item.Kind) {
      case kItemStack:
        if (item.Value < kAnd || item.Value > kLpp) throw ExceptionLogicError();
        organised.push_back(ResolvedInstruction{stackUnits[item.Value - 1], 0, {}, {}});
        break;
      case kItemInput:
        organised.push_back(graph.Inputs[size_t(item.Value)].Instruction);
        break;
      case kItemOutput:
        organised.push_back(graph.Outputs[size_t(item.Value)].Instruction);
        break;
      default:
        throw ExceptionLogicError();
    }
  }

  const RuleTable rules = OrgToStlRules(library);
  const ResolvedInstruction* cursor = organised.data();
  const ResolvedInstruction* end = cursor + organised.size();
  while (cursor != end) {
    if (!MatchConversionRule(rules, cursor, end, result)) throw ExceptionAnalyzeError_Stl_ConvertElementError();
  }
}

void FormatStlLines(const std::vector<ResolvedInstruction>& instructions, const ManagerFun& library,
                    std::vector<StlLine>& lines) {
  lines.clear();
  lines.reserve(instructions.size());
  for (const ResolvedInstruction& instruction : instructions) {
    if (instruction.UnitIndex < 0 || size_t(instruction.UnitIndex) >= library.StlUnits.size()) {
      throw ExceptionLogicError();
    }
    const FunStlUnit& unit = library.StlUnits[size_t(instruction.UnitIndex)];
    if (instruction.Operands.size() != unit.Operands.size()) throw ExceptionLogicError();
    lines.push_back(StlLine{unit.Name, instruction.Number, instruction.Operands, instruction.Comment});
  }
}

void ConvertNetworkToStl(Network& network, const ManagerFun& library) {
  try {
    CellGrid grid;
    BuildCellGrid(network.lad, library, grid);
    PowerGraph graph;
    AnalyzePowerFlow(grid, library, graph);
    std::vector<ResolvedInstruction> instructions;
    EmitInstructions(graph, library, instructions);
    // Written aside first, so that a failing line leaves the network's old lines in place.
    std::vector<StlLine> lines;
    FormatStlLines(instructions, library, lines);
    network.stlLines = std::move(lines);
    network.form = FormStl;
  } catch (const ExceptionAnalyzeIgnoreError&) {
    network.stlLines.clear();
    network.lad = LadDiagram();
    network.form = FormStl;
  }
}

void Network::ConvertToStl() { ConvertNetworkToStl(*this, CurrentProject().managerFun); }

} }  // namespace Tovra::VarnSoft
