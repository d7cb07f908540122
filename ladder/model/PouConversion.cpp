/*
 * Converts program blocks between the LAD and STL views and between symbolic and absolute
 * operands. NetworkViewStep does one network's share. ConvertPouView and ConvertAllPous drive it
 * block by block, and WalkAllPous sets the report's item range so progress counts across all
 * blocks. LadRoundTrip only reads the blocks: ToStl keeps aside what comes out different, ToLad
 * consumes that, and MakeCurrent then writes the result, so they must be called in that order.
 * ApplyAddressingToBlocks checks every converted history before it writes any of them back.
 */
#include "model/PouConversion.h"

#include "model/SymbolicForms.h"
#include "env/Environment.h"
#include "env/Exceptions.h"
#include "model/Pou.h"
#include "model/Project.h"
#include "model/OperationReport.h"
#include "model/TextBounds.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

void ConvertPouView(Pou& pou, OperationReport& report, bool symbolic, int32_t target) {
  // The step must be built before viewForm is set. Its constructor compares the state's view with
  // the target to decide between a full conversion and a change of addressing only.
  const NetworkViewStep step(pou, target, symbolic, report);
  std::vector<Network> networks = pou.history.networks;
  pou.state.viewForm = target;
  // A failing network does not stop the loop; it keeps its form in the copy that replaces the
  // block's networks.
  for (size_t i = 0; i < networks.size(); ++i) step.Convert(networks[i], int32_t(i));
  pou.history.ReplaceNetworks(std::move(networks));
}

int32_t CountNetworks(const PouTable& table) {
  int32_t count = 0;
  for (const auto& [number, entry] : table.current) count += entry.pou.NetworkCount();
  return count;
}

bool SymbolicSetting() { return GetEnvironment().PlcConfig.SymbolicAddr != 0; }

// The walk of a conversion of all blocks: the report's items are all networks, the heading, and
// for each block (MAIN and interrupts, then subroutines, each ascending) its name line and the
// networks done before it, then `each(number, pou)`.
template <class Blocks, class Each>
void WalkAllPous(OperationReport& report, Blocks& blocks, Each&& each) {
  report.itemFirst = 0;
  // The item range is the total over both tables; for example, MAIN with 3 networks and one
  // subroutine with 2 gives 5.
  report.itemLast = CountNetworks(blocks.mainTable) + CountNetworks(blocks.subroutineTable);
  report.itemBase = 0;
  ReportCompilingProgramBlock(report);
  int32_t done = 0;
  for (auto* table : {&blocks.mainTable, &blocks.subroutineTable}) {
    for (auto& [number, entry] : table->current) {
      if (report.WritesMessages()) ReportNameLine(report, FunctionDisplayName(number, blocks));
      // The networks walked so far become the block's base, so the subroutine in the example
      // starts at 3.
      report.itemBase = done;
      each(number, entry.pou);
      done += entry.pou.NetworkCount();
    }
  }
}

// Every block to the form, its history as a whole; each converted on a copy and checked against
// what a project keeps (a symbol shown as "&" or "#" and its name is longer than the name), so
// that a refusal leaves every block as it was.
void ApplyAddressingToBlocks(bool on, ProgramBlocks& blocks) {
  const Project& project = CurrentProject();
  // First pass: each history is converted and checked on a copy. CheckBlockHistory may throw here,
  // before any block has changed.
  std::vector<std::pair<Pou*, NetworkHistory>> converted;
  for (PouTable* table : {&blocks.mainTable, &blocks.subroutineTable}) {
    for (auto& [number, entry] : table->current) {
      NetworkHistory history = entry.pou.history;
      ApplyAddressingToPou(on, number, history);
      CheckBlockHistory(history, number, project);
      converted.emplace_back(&entry.pou, std::move(history));
    }
  }
  // Second pass: runs only once every block has passed, so a refusal leaves all blocks as they
  // were.
  for (auto& [pou, history] : converted) {
    pou->state.symbolic = on ? 1 : 0;
    pou->history = std::move(history);
  }
}

}  // namespace

// Converts only when the block's view differs from the target; otherwise only the addressing
// changes.
NetworkViewStep::NetworkViewStep(const Pou& pou, int32_t target, bool symbolic, OperationReport& report)
    : NetworkViewStep(uint32_t(pou.state.blockNumber), pou.state.viewForm != target, target, symbolic, report) {}

NetworkViewStep::NetworkViewStep(uint32_t block, bool converts, int32_t target, bool symbolic, OperationReport& report)
    : block_(block), target_(target), converts_(converts), symbolic_(symbolic), report_(report) {
  // The display name is looked up only when the report shows it; otherwise it stays empty.
  if (report.WritesMessages() || report.SendsProgress())
    name_ = FunctionDisplayName(block_, CurrentProject().programBlocks);
}

bool NetworkViewStep::Convert(Network& network, int32_t index, std::exception_ptr* failure) const {
  bool converted = true;
  if (!converts_) {
    ApplyAddressingToNetwork(symbolic_, block_, network);
  } else {
    // Operands go absolute before the conversion and become symbolic again only when asked, so
    // with symbolic false a converted network ends up absolute.
    ApplyAddressingToNetwork(false, block_, network);
    // A network already in the target form skips conversion but still has its addressing
    // normalised.
    if (network.form != target_) {
      try {
        if (target_ == FormStl)
          network.ConvertToStl();
        else
          network.ConvertToLad();
      } catch (const ExceptionAnalyzeError& error) {
        ReportNetworkError(name_, error, report_, index);
        if (failure) *failure = std::current_exception();
        converted = false;
      }
    }
    if (symbolic_) ApplyAddressingToNetwork(true, block_, network);
  }
  // Progress is sent for every network, failed or not.
  ReportNetworkProgress(report_, name_, index, index + 1);
  return converted;
}

void Pou::ConvertToStl(OperationReport& report, bool symbolic) { ConvertPouView(*this, report, symbolic, FormStl); }

void Pou::ConvertToLad(OperationReport& report, bool symbolic) { ConvertPouView(*this, report, symbolic, FormLad); }

void Pou::ConvertTo(int32_t viewForm, OperationReport& report, bool symbolic) {
  if (viewForm == FormStl)
    ConvertToStl(report, symbolic);
  else if (viewForm == FormLad)
    ConvertToLad(report, symbolic);
  else
    throw ExceptionLogicError();
}

void ConvertAllPous(OperationReport& report, ProgramBlocks& blocks, int32_t viewForm) {
  // No heading or progress is reported when the view is unchanged. The mode is set before the
  // walk.
  if (viewForm == blocks.viewMode) return;
  blocks.viewMode = viewForm;
  const bool symbolic = SymbolicSetting();
  WalkAllPous(report, blocks, [&](uint32_t, Pou& pou) { pou.ConvertTo(viewForm, report, symbolic); });
}

void LadRoundTrip::ToStl(const ProgramBlocks& blocks, OperationReport& report) {
  if (blocks.viewMode != FormLad) throw ExceptionLogicError();
  staged_.clear();
  const bool symbolic = SymbolicSetting();
  WalkAllPous(report, blocks, [&](uint32_t number, const Pou& pou) {
    const NetworkViewStep step(pou, FormStl, symbolic, report);
    std::vector<Kept>& staged = staged_[number];
    const std::vector<Network>& networks = pou.history.networks;
    for (size_t i = 0; i < networks.size(); ++i) {
      Network network = networks[i];
      step.Convert(network, int32_t(i));
      // A network whose conversion failed is still LAD, and it is kept whole.
      if (network.form != FormStl) {
        staged.push_back({int32_t(i), std::move(network)});
      } else if (network.stlLines != networks[i].stlLines) {
        // Only the lines go on: back to LAD, the diagram is made anew or the network's own
        // comes back.
        Network lines;
        lines.form = FormStl;
        lines.stlLines = std::move(network.stlLines);
        staged.push_back({int32_t(i), std::move(lines)});
      }
    }
  });
}

void LadRoundTrip::ToLad(const ProgramBlocks& blocks, OperationReport& report) {
  replaced_.clear();
  stayedStl_.clear();
  const bool symbolic = SymbolicSetting();
  WalkAllPous(report, blocks, [&](uint32_t number, const Pou& pou) {
    // After the STL step every block is in the STL view, so every block converts.
    const NetworkViewStep step(uint32_t(pou.state.blockNumber), true, FormLad, symbolic, report);
    const auto staged = staged_.find(number);
    // A block with nothing staged gets two equal default iterators, so no index ever matches.
    auto next = staged != staged_.end() ? staged->second.begin() : std::vector<Kept>::iterator();
    const auto end = staged != staged_.end() ? staged->second.end() : next;
    std::vector<Kept>& replaced = replaced_[number];
    const std::vector<Network>& networks = pou.history.networks;
    for (size_t i = 0; i < networks.size(); ++i) {
      const Network& original = networks[i];
      Network network = original;
      // Staged entries are in ascending index order, so a single forward iterator pairs them with
      // the loop.
      if (next != end && next->index == int32_t(i)) {
        // Only the new lines are put on the copy, so the original's diagram stays in it.
        if (next->network.form == FormStl) {
          network.form = FormStl;
          network.stlLines = std::move(next->network.stlLines);
        } else {
          // A network that stayed LAD comes back whole; being in the target form, Convert only
          // changes its addressing.
          network = std::move(next->network);
        }
        ++next;
      } else {
        network.form = FormStl;
      }
      std::exception_ptr failure;
      step.Convert(network, int32_t(i), &failure);
      // Here the LAD conversion failed on an originally LAD network. It is recorded with its error
      // and not replaced, so it keeps its diagram.
      if (network.form != FormLad && original.form == FormLad) {
        // It went to STL and does not come back: it keeps its diagram.
        stayedStl_.push_back({number, int32_t(i), failure});
        continue;
      }
      // Only networks that differ from the held one are kept, in ascending index order.
      if (network != original) replaced.push_back({int32_t(i), std::move(network)});
    }
    // A block with no replacement is dropped, so MakeCurrent and ReplacementCount skip it.
    if (replaced.empty()) replaced_.erase(number);
  });
  // The staged networks were moved from, so they are discarded.
  staged_.clear();
}

void LadRoundTrip::ReportDiagramsKept(const ProgramBlocks& blocks, ProgressSink* sink) const {
  if (stayedStl_.empty()) return;
  OperationReport report(ReportMessages, 0, 100, sink);
  for (const StayedStl& stayed : stayedStl_) {
    try {
      // Rethrowing gives back the typed analysis error; an empty failure throws nothing and
      // reports nothing.
      if (stayed.failure) std::rethrow_exception(stayed.failure);
    } catch (const ExceptionAnalyzeError& error) {
      ReportNetworkError(FunctionDisplayName(stayed.block, blocks), error, report, stayed.index);
    }
  }
  report.End();
}

void LadRoundTrip::MakeCurrent(ProgramBlocks& blocks) {
  blocks.viewMode = FormLad;
  for (PouTable* table : {&blocks.mainTable, &blocks.subroutineTable}) {
    for (auto& [number, entry] : table->current) {
      Pou& pou = entry.pou;
      // Every block goes to the LAD view with cleared undo steps, including blocks with no
      // replacement.
      pou.state.viewForm = FormLad;
      pou.history.steps.clear();
      pou.history.position = 0;
      const auto replaced = replaced_.find(number);
      if (replaced == replaced_.end()) continue;
      // Kept entries whose index is at or past the block's current network count are skipped.
      for (Kept& kept : replaced->second)
        if (size_t(kept.index) < pou.history.networks.size())
          pou.history.networks[size_t(kept.index)] = std::move(kept.network);
    }
  }
  // Cleared so that a second call changes only the views and the undo steps.
  replaced_.clear();
}

size_t LadRoundTrip::ReplacementCount() const {
  size_t count = 0;
  for (const auto& [number, replaced] : replaced_) count += replaced.size();
  return count;
}

void ProgramBlocks::ShowSymbols() { ApplyAddressingToBlocks(true, *this); }

void ProgramBlocks::ShowAddresses() { ApplyAddressingToBlocks(false, *this); }

void ApplyAddressingToPou(bool on, uint32_t block, NetworkHistory& history) {
  // The networks on both sides of every undo step are converted too, so undo and redo restore
  // networks in the same addressing form.
  for (Network& network : history.networks) ApplyAddressingToNetwork(on, block, network);
  for (NetworkStep& step : history.steps)
    for (NetworkChange& change : step) {
      for (Network& network : change.takenOut) ApplyAddressingToNetwork(on, block, network);
      for (Network& network : change.putIn) ApplyAddressingToNetwork(on, block, network);
    }
}

void ApplyAddressingToNetwork(bool on, uint32_t block, Network& network) {
  // The form picks the converter; a form other than STL or LAD throws.
  if (network.form == FormStl) {
    if (on)
      ToSymbolicStlNetwork(network.stlLines, block);
    else
      ToAbsoluteStlNetwork(network.stlLines, block);
  } else if (network.form == FormLad) {
    if (on)
      ToSymbolicLadNetwork(network.lad, block);
    else
      ToAbsoluteLadNetwork(network.lad, block);
  } else {
    throw ExceptionLogicError();
  }
}

} }  // namespace Tovra::VarnSoft
