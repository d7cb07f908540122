// The second stage of the conversion to STL: every element with its nets, and for every output
// net the elements behind it reduced to one series-parallel expression.
#include <algorithm>
#include <unordered_map>

#include "env/Exceptions.h"
#include "model/ConvertRule.h"
#include "model/LadToStl.h"

namespace Tovra { inline namespace VarnSoft {

ResolvedInstruction ConvertLadElement(const LadCell& cell, const ManagerFun& library) {
  std::vector<ResolvedInstruction> output;
  const LadCell* cursor = &cell;
  if (!MatchConversionRule(LadToOrgRules(library), cursor, &cell + 1, output) || output.size() != 1) {
    throw ExceptionAnalyzeError_Lad_ConvertElementError();
  }
  return std::move(output.front());
}

namespace {

// ---- reduction ------------------------------------------------------------------------------

enum : int32_t { kNone = -1, kMany = -2 };

void Note(int32_t& slot, int32_t path) {
  if (slot == kNone) {
    slot = path;
  } else if (slot != path) {
    slot = kMany;
  }
}

// Producer and consumer of every net of a sub-graph whose nets are numbered 0 .. count - 1.
class NetTables {
 public:
  explicit NetTables(size_t count) : producer_(count), consumer_(count) {}

  void Compute(const std::vector<PowerPath>& paths) {
    std::fill(producer_.begin(), producer_.end(), kNone);
    std::fill(consumer_.begin(), consumer_.end(), kNone);
    for (size_t k = 0; k < paths.size(); ++k) {
      const std::vector<int32_t>& nets = paths[k].Nets;
      Note(producer_[size_t(nets.back())], int32_t(k));
      for (size_t i = 0; i + 1 < nets.size(); ++i) Note(consumer_[size_t(nets[i])], int32_t(k));
    }
  }
  int32_t Producer(int32_t net) const { return producer_[size_t(net)]; }
  int32_t Consumer(int32_t net) const { return consumer_[size_t(net)]; }
  size_t Count() const { return producer_.size(); }

 private:
  std::vector<int32_t> producer_;
  std::vector<int32_t> consumer_;
};

void ErasePaths(std::vector<PowerPath>& paths, std::vector<int32_t> doomed) {
  std::sort(doomed.begin(), doomed.end());
  doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
  size_t write = 0;
  size_t next = 0;
  for (size_t k = 0; k < paths.size(); ++k) {
    if (next < doomed.size() && size_t(doomed[next]) == k) {
      ++next;
      continue;
    }
    if (write != k) paths[write] = std::move(paths[k]);
    ++write;
  }
  paths.resize(write);
}

// The first path with three or more nets whose input nets each come from one two-net path of
// their own that feeds nothing else, all starting at the same net. Its producers in pin order.
bool FindJoin(const std::vector<PowerPath>& paths, const NetTables& tables, int32_t& found,
              std::vector<int32_t>& producers) {
  for (size_t k = 0; k < paths.size(); ++k) {
    const std::vector<int32_t>& nets = paths[k].Nets;
    if (nets.size() < 3) continue;
    producers.clear();
    bool ok = true;
    for (size_t i = 0; ok && i + 1 < nets.size(); ++i) {
      const int32_t producer = tables.Producer(nets[i]);
      // A producer that is not yet one expression, or the path itself, cannot be joined.
      ok = producer >= 0 && tables.Consumer(nets[i]) == int32_t(k) && producer != int32_t(k) &&
           paths[size_t(producer)].Nets.size() == 2 &&
           (producers.empty() || paths[size_t(producer)].Nets.front() == paths[size_t(producers[0])].Nets.front());
      producers.push_back(producer);
    }
    if (ok) {
      found = int32_t(k);
      return true;
    }
  }
  return false;
}

void MergeJoin(std::vector<PowerPath>& paths, int32_t found, const std::vector<int32_t>& producers) {
  PowerPath& path = paths[size_t(found)];
  const int32_t root = path.Tree.Root;
  for (int32_t producer : producers) {
    const int32_t child = path.Tree.Absorb(paths[size_t(producer)].Tree);
    path.Tree.Nodes[size_t(root)].Children.push_back(child);
  }
  path.Nets = {paths[size_t(producers.front())].Nets.front(), path.Nets.back()};
  ErasePaths(paths, producers);
}

// The first two-net path whose start and end an earlier two-net path already has.
bool FindParallelPair(const std::vector<PowerPath>& paths, const NetTables& tables, int32_t& earlier, int32_t& later) {
  std::unordered_map<int64_t, int32_t> seen;
  seen.reserve(paths.size());
  for (size_t k = 0; k < paths.size(); ++k) {
    const std::vector<int32_t>& nets = paths[k].Nets;
    if (nets.size() != 2) continue;
    const int64_t key = int64_t(nets[0]) * int64_t(tables.Count()) + nets[1];
    const auto [it, inserted] = seen.emplace(key, int32_t(k));
    if (!inserted) {
      earlier = it->second;
      later = int32_t(k);
      return true;
    }
  }
  return false;
}

// The lowest net between a two-net path that alone ends there and one that alone starts there.
bool FindSeriesPair(const std::vector<PowerPath>& paths, const NetTables& tables, int32_t& producer,
                    int32_t& consumer) {
  for (size_t net = 0; net < tables.Count(); ++net) {
    const int32_t p = tables.Producer(int32_t(net));
    const int32_t k = tables.Consumer(int32_t(net));
    if (p < 0 || k < 0 || p == k) continue;
    if (paths[size_t(p)].Nets.size() != 2 || paths[size_t(k)].Nets.size() != 2) continue;
    producer = p;
    consumer = k;
    return true;
  }
  return false;
}

void MergeInto(std::vector<PowerPath>& paths, int32_t target, int32_t source, int32_t blockValue) {
  PowerPath& kept = paths[size_t(target)];
  kept.Tree.MergeAsBlock(blockValue, std::move(paths[size_t(source)].Tree));
  if (blockValue == ExprSeries) kept.Nets.back() = paths[size_t(source)].Nets.back();
  ErasePaths(paths, {source});
}

// The earlier path's tree becomes a parallel block of itself and the later one's.
void MergeParallel(std::vector<PowerPath>& paths, int32_t earlier, int32_t later) {
  MergeInto(paths, earlier, later, ExprParallel);
}

// The producer's tree becomes a series block of itself and the consumer's; it ends where the
// consumer ended.
void MergeSeries(std::vector<PowerPath>& paths, int32_t producer, int32_t consumer) {
  MergeInto(paths, producer, consumer, ExprSeries);
}

// ---- graph ----------------------------------------------------------------------------------

int32_t PinNet(const NodeLattice& lattice, int32_t row, int32_t offset, int64_t latticeColumn) {
  const int32_t net = lattice.Net(2 * (int64_t(row) + offset), latticeColumn);
  if (net < 0) throw ExceptionLogicError();  // an unlabelled pin
  return net;
}

PowerElement MakeElement(const LadCell& cell, const ManagerFun& library) {
  PowerElement element;
  element.Instruction = ConvertLadElement(cell, library);
  element.Nets.reserve(cell.PowerIns.size() + cell.PowerOuts.size());
  return element;
}

int32_t OrgType(const PowerElement& element, const ManagerFun& library) {
  const int32_t unit = element.Instruction.UnitIndex;
  if (unit < 0 || size_t(unit) >= library.OrgUnits.size()) throw ExceptionLogicError();
  return library.OrgUnits[size_t(unit)].Type;
}

// Marks every Input not yet used that feeds the net, directly or through other such Inputs, and
// lists them in ascending order.
void CollectFeeders(const std::vector<std::vector<int32_t>>& feedersOf, const std::vector<PowerElement>& inputs,
                    std::vector<bool>& used, int32_t net, std::vector<int32_t>& members) {
  members.clear();
  std::vector<int32_t> queue;
  auto enqueue = [&](int32_t n) {
    for (int32_t input : feedersOf[size_t(n)]) {
      if (used[size_t(input)]) continue;
      used[size_t(input)] = true;
      queue.push_back(input);
    }
  };
  enqueue(net);
  while (!queue.empty()) {
    const int32_t input = queue.back();
    queue.pop_back();
    members.push_back(input);
    const std::vector<int32_t>& nets = inputs[size_t(input)].Nets;
    for (size_t i = 0; i + 1 < nets.size(); ++i) enqueue(nets[i]);
  }
  std::sort(members.begin(), members.end());
}

// A path that starts where an earlier output's expression passed begins with the power saved
// at that net: the series spine above its leftmost leaf gets a reference to the net in front.
void StartAtSavedNet(PowerPath& path) {
  ExprTree& tree = path.Tree;
  int32_t node = tree.Root;
  int32_t parent = -1;
  for (;;) {
    const ExprNode& current = tree.Node(node);
    if (current.Item.Kind != ExprBlock || current.Item.Value != ExprSeries || current.Children.empty()) break;
    parent = node;
    node = current.Children.front();
  }
  tree.Nodes.push_back(ExprNode{ExprItem{ExprReference, path.Nets.front()}, {}});
  const int32_t reference = int32_t(tree.Nodes.size()) - 1;
  tree.WrapSubtree(node, parent, ExprItem{ExprBlock, ExprSeries}, reference);
  path.Nets.front() = 0;
}

}  // namespace

bool ReduceGraph(std::vector<PowerPath>& paths) {
  // The nets are renumbered densely in their order, so that the tables are as large as this
  // sub-graph and not as the whole network.
  std::vector<int32_t> nets;
  for (const PowerPath& path : paths) nets.insert(nets.end(), path.Nets.begin(), path.Nets.end());
  std::sort(nets.begin(), nets.end());
  nets.erase(std::unique(nets.begin(), nets.end()), nets.end());
  auto local = [&](int32_t net) { return int32_t(std::lower_bound(nets.begin(), nets.end(), net) - nets.begin()); };
  for (PowerPath& path : paths) {
    if (path.Nets.empty()) throw ExceptionLogicError();
    for (int32_t& net : path.Nets) net = local(net);
  }

  NetTables tables(nets.size());
  std::vector<int32_t> producers;
  for (;;) {
    tables.Compute(paths);
    int32_t first = -1;
    int32_t second = -1;
    if (FindJoin(paths, tables, first, producers)) {
      MergeJoin(paths, first, producers);
    } else if (FindParallelPair(paths, tables, first, second)) {
      MergeParallel(paths, first, second);
    } else if (FindSeriesPair(paths, tables, first, second)) {
      MergeSeries(paths, first, second);
    } else {
      break;
    }
  }

  for (PowerPath& path : paths) {
    for (int32_t& net : path.Nets) net = nets[size_t(net)];
  }
  return paths.size() == 1 && paths.front().Nets.size() == 2;
}

void AnalyzePowerFlow(const CellGrid& grid, const ManagerFun& library, PowerGraph& graph) {
  graph.Inputs.clear();
  graph.Outputs.clear();
  graph.Paths.clear();
  graph.Inputs.reserve(grid.Cells.size());
  graph.Outputs.reserve(grid.Cells.size() / 4);
  graph.Paths.reserve(grid.Cells.size() / 8);

  const NodeLattice lattice = BuildNodeLattice(grid);
  int32_t largestNet = 0;
  auto inputNets = [&](const LadCell& cell, int32_t row, int32_t column, PowerElement& element) {
    for (int32_t r : cell.PowerIns) element.Nets.push_back(PinNet(lattice, row, r, 3 * int64_t(column)));
  };

  // Elements that pass power on, column by column.
  for (int32_t j = 0; j < grid.Columns; ++j) {
    for (int32_t i = 0; i < grid.Rows; ++i) {
      const LadCell& cell = grid.At(i, j);
      if (cell.UnitIndex == -1) continue;
      if (cell.PowerIns.empty() || cell.PowerOuts.size() > 1) throw ExceptionAnalyzeError_Lad_PowerFlowError();
      if (cell.PowerOuts.empty()) continue;
      PowerElement element = MakeElement(cell, library);
      inputNets(cell, i, j, element);
      element.Nets.push_back(PinNet(lattice, i, cell.PowerOuts.front(), 3 * (int64_t(j) + cell.Width) - 1));
      graph.Inputs.push_back(std::move(element));
    }
  }
  // Elements that end power flow, row by row.
  for (int32_t i = 0; i < grid.Rows; ++i) {
    for (int32_t j = 0; j < grid.Columns; ++j) {
      const LadCell& cell = grid.At(i, j);
      if (cell.UnitIndex == -1 || !cell.PowerOuts.empty()) continue;
      PowerElement element = MakeElement(cell, library);
      inputNets(cell, i, j, element);
      graph.Outputs.push_back(std::move(element));
    }
  }
  if (graph.Outputs.empty()) throw ExceptionAnalyzeError_Lad_NoOutputElement();

  for (const PowerElement& input : graph.Inputs) {
    const int32_t type = OrgType(input, library);
    if (type != OrgTypeInput && type != OrgTypeMultiInput) throw ExceptionAnalyzeError_Lad_PowerFlowError();
  }
  for (const PowerElement& output : graph.Outputs) {
    switch (OrgType(output, library)) {
      case OrgTypeOutput:
      case OrgTypeMultiOutput:
        if (std::find(output.Nets.begin(), output.Nets.end(), 0) != output.Nets.end()) {
          throw ExceptionAnalyzeError_Lad_NoInputElement();
        }
        break;
      case OrgTypeGeneratrixOutput:
        if (output.Nets.size() != 1 || output.Nets.front() != 0) {
          throw ExceptionAnalyzeError_Lad_GeneratrixOutputPlaceError();
        }
        break;
      default:
        throw ExceptionAnalyzeError_Lad_PowerFlowError();
    }
  }
  for (const auto* elements : {&graph.Inputs, &graph.Outputs}) {
    for (const PowerElement& element : *elements) {
      for (int32_t net : element.Nets) {
        if (net < 0) throw ExceptionLogicError();
        largestNet = std::max(largestNet, net);
      }
    }
  }

  // A net that feeds an output with several inputs feeds nothing else.
  std::vector<int32_t> outputUses(size_t(largestNet) + 1, 0);
  for (const PowerElement& output : graph.Outputs) {
    for (int32_t net : output.Nets) ++outputUses[size_t(net)];
  }
  for (const PowerElement& output : graph.Outputs) {
    if (output.Nets.size() < 2) continue;
    for (int32_t net : output.Nets) {
      if (outputUses[size_t(net)] != 1) throw ExceptionAnalyzeError_Lad_PowerFlowError();
    }
  }

  std::vector<int32_t> outputNets;
  for (const PowerElement& output : graph.Outputs) {
    for (int32_t net : output.Nets) {
      if (outputNets.empty() || outputNets.back() != net) outputNets.push_back(net);
    }
  }

  std::vector<std::vector<int32_t>> feedersOf(size_t(largestNet) + 1);
  for (size_t k = 0; k < graph.Inputs.size(); ++k) feedersOf[size_t(graph.Inputs[k].Nets.back())].push_back(int32_t(k));
  std::vector<bool> used(graph.Inputs.size(), false);
  std::vector<std::vector<PowerPath>> subGraphs;
  std::vector<int32_t> members;
  for (int32_t net : outputNets) {
    CollectFeeders(feedersOf, graph.Inputs, used, net, members);
    if (members.empty()) continue;
    std::vector<PowerPath>& paths = subGraphs.emplace_back();
    paths.reserve(members.size());
    for (int32_t input : members) {
      paths.push_back(PowerPath{ExprTree::Leaf(ExprItem{ExprElement, input}), graph.Inputs[size_t(input)].Nets});
    }
  }
  if (std::find(used.begin(), used.end(), false) != used.end()) throw ExceptionAnalyzeError_Lad_UselessElement();

  for (std::vector<PowerPath>& paths : subGraphs) {
    if (!ReduceGraph(paths)) throw ExceptionAnalyzeError_Lad_SimplifyError();
    graph.Paths.push_back(std::move(paths.front()));
  }
  if (!graph.Paths.empty() && graph.Paths.front().Nets.front() != 0) {
    throw ExceptionAnalyzeError_Lad_PowerNotFromGeneratrix();
  }
  for (PowerPath& path : graph.Paths) {
    if (path.Nets.front() != 0) StartAtSavedNet(path);
  }
}

} }  // namespace Tovra::VarnSoft
