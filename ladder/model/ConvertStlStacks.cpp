// Statement-list lines to the power graph: resolution and the replay of the PLC's stacks.
#include <numeric>

#include "env/Exceptions.h"
#include "model/ConvertRule.h"
#include "model/StlToLad.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Link numbers are packed in pairs into a reference's 32-bit value.
constexpr int32_t kLinkLimit = 0x8000;

// 0 is kept free to mean a system unit with no stack meaning.
enum StackUnit : int32_t { UnitAnd = 1, UnitOr = 2, UnitLps = 3, UnitLrd = 4, UnitLpp = 5 };

struct StackEntry {
  PowerPath Path;       // Nets: start and end link numbers
  bool Taken = false;   // an output or a later combination has used it
};

// Two link numbers that lie on one wire.
struct LinkPair {
  int32_t First;
  int32_t Second;
};

// Replays the PLC's data stack and logic stack over expression trees. Every pin gets a fresh link
// number, and Joins records which links are one wire; nets are numbered only at the end.
class StackMachine {
 public:
  std::vector<StackEntry> DataStack;
  // Branch points pushed by LPS, each a reference to an expression's start and end links.
  std::vector<PowerPath> LogicStack;
  std::vector<bool> LogicUsed;  // whether LRD or LPP has read the logic entry
  // Expressions handed to outputs, in the order the outputs appear.
  std::vector<PowerPath> Paths;
  std::vector<LinkPair> Joins;
  int32_t Links = 0;

  // Link numbers from kLinkLimit upward could not be packed into a reference.
  int32_t NewLink() {
    if (Links >= kLinkLimit) throw ExceptionAnalyzeError_Stl_LinkMismatch();
    return Links++;
  }
  void Join(int32_t a, int32_t b) {
    if (a != b) Joins.push_back({a, b});
  }
  // Depth 0 is the top entry; callers check the stack size first.
  StackEntry& FromTop(size_t depth) { return DataStack[DataStack.size() - 1 - depth]; }
};

// start goes in the high 16 bits and end in the low 16. start stays below 0x8000, so 0x7FFF *
// 65536 + 0xFFFF still fits in int32.
int32_t PackReference(int32_t start, int32_t end) { return start * 65536 + end; }

ExprTree ReferenceTree(const std::vector<int32_t>& nets) {
  return ExprTree::Leaf(ExprItem{ExprReference, PackReference(nets[0], nets[1])});
}

bool RootIsReference(const PowerPath& path) { return path.Tree.Node(path.Tree.Root).Item.Kind == ExprReference; }

// AND puts the top entry in series after the one below it: the lower entry's end is wired to the
// top's start, and the pair ends where the top ended. OR wires both starts and both ends together
// in parallel. Either way the top tree merges into the lower entry and the top is popped. The
// result is a new expression that nothing has used, hence Taken resets.
void ApplyStackUnit(StackMachine& machine, int32_t unit) {
  switch (unit) {
    case UnitAnd:
    case UnitOr: {
      if (machine.DataStack.size() < 2) throw ExceptionAnalyzeError_Stl_DataStackError();
      StackEntry& a = machine.FromTop(1);
      StackEntry& b = machine.FromTop(0);
      if (unit == UnitAnd) {
        machine.Join(a.Path.Nets[1], b.Path.Nets[0]);
        a.Path.Nets[1] = b.Path.Nets[1];
      } else {
        machine.Join(a.Path.Nets[0], b.Path.Nets[0]);
        machine.Join(a.Path.Nets[1], b.Path.Nets[1]);
      }
      a.Path.Tree.MergeAsBlock(unit == UnitAnd ? ExprSeries : ExprParallel, std::move(b.Path.Tree));
      a.Taken = false;
      machine.DataStack.pop_back();
      return;
    }
    // LPS saves a reference to the top expression's links and leaves the data stack untouched; LRD
    // and LPP push a copy of that reference, and LPP also drops it.
    case UnitLps: {
      if (machine.DataStack.empty()) throw ExceptionAnalyzeError_Stl_DataStackError();
      const std::vector<int32_t>& nets = machine.DataStack.back().Path.Nets;
      machine.LogicStack.push_back(PowerPath{ReferenceTree(nets), nets});
      machine.LogicUsed.push_back(false);
      return;
    }
    case UnitLrd:
    case UnitLpp: {
      if (machine.LogicStack.empty()) throw ExceptionAnalyzeError_Stl_LogicStackError();
      const std::vector<int32_t> nets = machine.LogicStack.back().Nets;
      machine.DataStack.push_back(StackEntry{PowerPath{ReferenceTree(nets), nets}, false});
      machine.LogicUsed.back() = true;
      if (unit == UnitLpp) {
        machine.LogicStack.pop_back();
        machine.LogicUsed.pop_back();
      }
      return;
    }
    default:
      throw ExceptionLogicError();
  }
}

// An element with two links is a plain input leaf running from its in-link to its out-link. An
// element with more links takes the top count - 1 entries as inputs, the deepest on pin 0. Each
// entry's end is wired to its pin, and every start is wired to the top entry's start, so all
// inputs branch from one net. Example: links {a, b, c} take two entries; the lower is wired to a
// and the top to b, and the result runs from the top's start to c.
void PushInputElement(StackMachine& machine, const std::vector<int32_t>& links, int32_t index) {
  const size_t count = links.size();
  if (count < 2) throw ExceptionLogicError();
  if (count == 2) {
    machine.DataStack.push_back(StackEntry{PowerPath{ExprTree::Leaf(ExprItem{ExprElement, index}), links}, false});
    return;
  }
  const size_t inputs = count - 1;
  if (machine.DataStack.size() < inputs) throw ExceptionAnalyzeError_Stl_DataStackError();
  const int32_t start = machine.FromTop(0).Path.Nets[0];
  ExprTree tree = ExprTree::Leaf(ExprItem{ExprElement, index});
  for (size_t d = inputs; d-- > 0;) {
    const StackEntry& entry = machine.FromTop(d);
    machine.Join(entry.Path.Nets[1], links[inputs - 1 - d]);
    if (d > 0) machine.Join(entry.Path.Nets[0], start);
    const int32_t child = tree.Absorb(entry.Path.Tree);
    tree.Nodes[size_t(tree.Root)].Children.push_back(child);
  }
  machine.DataStack.resize(machine.DataStack.size() - inputs);
  machine.DataStack.push_back(StackEntry{PowerPath{std::move(tree), {start, links.back()}}, false});
}

// The top count entries feed the output's pins, deepest first. Each is marked taken. A real
// expression moves to Paths and leaves a reference to its links behind, so contacts that follow
// the output continue from the same point.
void ConnectOutputElement(StackMachine& machine, const std::vector<int32_t>& links) {
  const size_t count = links.size();
  if (machine.DataStack.size() < count) throw ExceptionAnalyzeError_Stl_DataStackError();
  for (size_t i = count; i-- > 0;) {
    StackEntry& entry = machine.FromTop(i);
    machine.Join(entry.Path.Nets[1], links[count - 1 - i]);
    entry.Taken = true;
    if (!RootIsReference(entry.Path)) {
      ExprTree reference = ReferenceTree(entry.Path.Nets);
      machine.Paths.push_back(PowerPath{std::move(entry.Path.Tree), entry.Path.Nets});
      entry.Path.Tree = std::move(reference);
    }
  }
}

// A rail output only wires its pin to the rail. An expression on top of the data stack that no
// output has taken would be lost, so it is refused.
void ConnectRailOutput(StackMachine& machine, int32_t link) {
  machine.Join(link, 0);
  if (!machine.DataStack.empty() && !RootIsReference(machine.DataStack.back().Path))
    throw ExceptionAnalyzeError_Stl_GeneratrixOutputPlaceError();
}

// Connected components of the joins, numbered in the order of their smallest link number.
std::vector<int32_t> NumberNets(const std::vector<LinkPair>& joins, int32_t links) {
  // Union-find with path halving.
  std::vector<int32_t> parent(static_cast<size_t>(links));
  std::iota(parent.begin(), parent.end(), 0);
  auto find = [&parent](int32_t x) {
    while (parent[size_t(x)] != x) {
      parent[size_t(x)] = parent[size_t(parent[size_t(x)])];
      x = parent[size_t(x)];
    }
    return x;
  };
  for (const LinkPair& join : joins) {
    const int32_t a = find(join.First);
    const int32_t b = find(join.Second);
    // The smaller number stays the root, so a component's root is its smallest link number.
    if (a < b)
      parent[size_t(b)] = a;
    else if (b < a)
      parent[size_t(a)] = b;
  }
  // Link 0 is visited first, so the rail's component is always net 0. Example: 5 links with joins
  // (3,1) and (4,0) give nets 0, 1, 2, 1, 0.
  std::vector<int32_t> net(static_cast<size_t>(links), -1);
  int32_t next = 0;
  for (int32_t link = 0; link < links; ++link) {
    const int32_t root = find(link);
    if (net[size_t(root)] < 0) net[size_t(root)] = next++;
    net[size_t(link)] = net[size_t(root)];
  }
  return net;
}

}  // namespace

// Lines without a mnemonic are skipped, and every other line must name an STL unit with that many
// operands. A network with no instruction at all raises the ignorable empty error rather than a
// hard one.
void ResolveStlLines(const std::vector<StlLine>& lines, const ManagerFun& library,
                     std::vector<ResolvedInstruction>& output) {
  output.clear();
  output.reserve(lines.size());
  for (const StlLine& line : lines) {
    if (line.mnemonic.empty()) continue;
    const int32_t unit = library.FindStlUnit(line.mnemonic, int32_t(line.operands.size()));
    if (unit < 0) throw ExceptionAnalyzeError_Stl_StlElementError();
    output.push_back(ResolvedInstruction{unit, line.number, line.operands, line.comment});
  }
  if (output.empty()) throw ExceptionAnalyzeIgnoreError_Stl_StlEmpty();
}

void SimulateStlStacks(const std::vector<ResolvedInstruction>& instructions, const ManagerFun& library,
                       PowerGraph& graph) {
  graph.Inputs.clear();
  graph.Outputs.clear();
  graph.Paths.clear();

  std::vector<ResolvedInstruction> org;
  org.reserve(instructions.size() * 2);
  const RuleTable rules = StlToOrgRules(library);
  const ResolvedInstruction* cursor = instructions.data();
  const ResolvedInstruction* end = cursor + instructions.size();
  // Each successful match must move cursor past what it consumed, or this loop would not end.
  while (cursor != end)
    if (!MatchConversionRule(rules, cursor, end, org)) throw ExceptionAnalyzeError_Stl_ConvertElementError();

  // The first link handed out is 0, the rail: the first element always begins there.
  StackMachine machine;
  for (ResolvedInstruction& instruction : org) {
    if (instruction.UnitIndex < 0 || size_t(instruction.UnitIndex) >= library.OrgUnits.size())
      throw ExceptionLogicError();
    const FunOrgUnit& unit = library.OrgUnits[size_t(instruction.UnitIndex)];
    switch (unit.Type) {
      case OrgTypeSys: {
        const int32_t u = instruction.UnitIndex;
        const int32_t stackUnit = u == library.SysUnitAnd   ? UnitAnd
                                  : u == library.SysUnitOr  ? UnitOr
                                  : u == library.SysUnitLps ? UnitLps
                                  : u == library.SysUnitLrd ? UnitLrd
                                  : u == library.SysUnitLpp ? UnitLpp
                                                            : 0;
        // A system unit without a stack meaning has no ladder form: refuse the network
        // rather than let its line vanish.
        if (stackUnit == 0) throw ExceptionAnalyzeError_Stl_ConvertElementError();
        ApplyStackUnit(machine, stackUnit);
        break;
      }
      case OrgTypeInput:
      case OrgTypeMultiInput: {
        std::vector<int32_t> links;
        // An input unit with Node n gets n + 1 links; the last is its out pin and the rest are its
        // power inputs.
        for (int32_t i = 0; i <= unit.Node; ++i) links.push_back(machine.NewLink());
        const int32_t index = int32_t(graph.Inputs.size());
        graph.Inputs.push_back(PowerElement{std::move(instruction), links});
        PushInputElement(machine, links, index);
        break;
      }
      case OrgTypeOutput:
      case OrgTypeMultiOutput:
      case OrgTypeGeneratrixOutput: {
        std::vector<int32_t> links;
        // An output unit with Node n gets n links, all of them in pins.
        for (int32_t i = 0; i < unit.Node; ++i) links.push_back(machine.NewLink());
        graph.Outputs.push_back(PowerElement{std::move(instruction), links});
        if (unit.Type == OrgTypeGeneratrixOutput) {
          if (links.size() != 1) throw ExceptionAnalyzeError_Stl_StlElementError();
          ConnectRailOutput(machine, links[0]);
        } else {
          ConnectOutputElement(machine, links);
        }
        break;
      }
      default:
        throw ExceptionLogicError();
    }
  }
  if (graph.Outputs.empty()) throw ExceptionAnalyzeError_Stl_NoOutputElement();
  // What is left on the stacks must have been used: an expression no output took, or a branch
  // point that nothing read, would vanish from the ladder without a trace.
  for (const StackEntry& entry : machine.DataStack)
    if (!entry.Taken) throw ExceptionAnalyzeError_Stl_DataStackError();
  for (bool used : machine.LogicUsed)
    if (!used) throw ExceptionAnalyzeError_Stl_LogicStackError();

  // Only the leftmost leaf of a path may be a reference, naming the point it branches from; a path
  // that starts with an element starts at the rail.
  for (const PowerPath& path : machine.Paths) {
    const int32_t first = path.Tree.LeftmostLeaf();
    WalkPostOrder(path.Tree, [&](int32_t node) {
      if (node != first && path.Tree.Node(node).Item.Kind == ExprReference)
        throw ExceptionAnalyzeError_Stl_UnacceptLrdOrLpp();
    });
    if (path.Tree.Node(first).Item.Kind != ExprReference && path.Nets[0] != 0) machine.Join(path.Nets[0], 0);
  }

  const std::vector<int32_t> net = NumberNets(machine.Joins, machine.Links);
  auto renumber = [&net](std::vector<PowerElement>& elements) {
    for (PowerElement& element : elements) {
      std::vector<int32_t>& nets = element.Nets;
      for (size_t i = 0; i < nets.size(); ++i) {
        nets[i] = net[size_t(nets[i])];
        // Two pins of one element on the same net would short it.
        for (size_t j = 0; j < i; ++j)
          if (nets[j] == nets[i]) throw ExceptionAnalyzeError_Stl_LinkMismatch();
      }
    }
  };
  renumber(graph.Inputs);
  renumber(graph.Outputs);
  for (PowerPath& path : machine.Paths) {
    ExprNode& first = path.Tree.Nodes[size_t(path.Tree.LeftmostLeaf())];
    // References hold link numbers. They are unpacked, mapped to nets and packed again, and a
    // reference or path whose start and end fall into one net is refused.
    if (first.Item.Kind == ExprReference) {
      const int32_t start = net[size_t(first.Item.Value / 65536)];
      const int32_t end = net[size_t(first.Item.Value % 65536)];
      if (start == end) throw ExceptionAnalyzeError_Stl_LinkMismatch();
      first.Item.Value = PackReference(start, end);
    }
    for (int32_t& link : path.Nets) link = net[size_t(link)];
    if (path.Nets[0] == path.Nets[1]) throw ExceptionAnalyzeError_Stl_LinkMismatch();
  }
  graph.Paths = std::move(machine.Paths);
}

} }  // namespace Tovra::VarnSoft
