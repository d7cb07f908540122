// The conversion of all program blocks between the LAD and the STL view, and the addressing form
// of a whole block history.
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "model/NetworkHistory.h"

namespace Tovra { inline namespace VarnSoft {

class OperationReport;
class Pou;
class ProgressSink;
class ProgramBlocks;

// One network's share of a block's change of view, for passes that take the networks one at a
// time (a block's view change, the compiler, Compile's round trip). In a block not yet in the
// target view the network's operands are made absolute, the network is converted unless it is in
// the target form already (a failure is reported under the block's display name, and the network
// keeps its form), and the operands are made symbolic again where `symbolic` asks for it; in a
// block already in the view the operands are only brought to that form. Either way the network's
// progress step is sent. The block's own state (its view) is the caller's to set.
class NetworkViewStep {
 public:
  // For the block's networks as its state has them (its number, its view).
  NetworkViewStep(const Pou& pou, int32_t target, bool symbolic, OperationReport& report);
  // For a block of that number that converts (or only changes addressing, `converts` false).
  NetworkViewStep(uint32_t block, bool converts, int32_t target, bool symbolic, OperationReport& report);
  // False when the conversion failed; the analysis error is then also kept in `failure`.
  bool Convert(Network& network, int32_t index, std::exception_ptr* failure = nullptr) const;

 private:
  uint32_t block_;
  int32_t target_;
  bool converts_;
  bool symbolic_;
  OperationReport& report_;
  std::u16string name_;
};

// Compile's round trip of the LAD view, LAD -> STL -> LAD, without a copy of the program. A worker
// runs it while the windows go on painting the blocks, so the blocks are only read, and a
// network is kept aside only where it comes out other than the block holds it: after the STL
// step where its lines differ from those it holds, after the LAD step where the whole network
// differs. A program compiled before comes back almost unchanged, so little is kept.
//
// The outcome is that of ConvertAllPous to STL and back to LAD on a copy of the blocks (the same
// networks, progress steps and error counts), with one difference of purpose: a network that
// went to STL and does not come back keeps its diagram, and ReportDiagramsKept lists why.
class LadRoundTrip {
 public:
  // Every network to STL, as ConvertAllPous reports it; ExceptionLogicError unless the blocks
  // are in the LAD view.
  void ToStl(const ProgramBlocks& blocks, OperationReport& report);
  // Every network back to LAD, as ConvertAllPous reports it, from what ToStl left (a network it
  // kept nothing of goes back from the STL lines it holds).
  void ToLad(const ProgramBlocks& blocks, OperationReport& report);
  // A report of its own on the sink (messages only): the error line of every network that keeps
  // its diagram, and the total.
  void ReportDiagramsKept(const ProgramBlocks& blocks, ProgressSink* sink) const;
  // The result made the blocks' (on the GUI thread, for blocks the windows show): the networks
  // that came back different replace theirs, and every block is in the LAD view with no undo
  // steps, as after a conversion.
  void MakeCurrent(ProgramBlocks& blocks);
  // How many networks MakeCurrent replaces.
  size_t ReplacementCount() const;

 private:
  struct Kept {
    int32_t index = 0;
    Network network;
  };
  struct StayedStl {
    uint32_t block = 0;
    int32_t index = 0;
    std::exception_ptr failure;
  };
  std::map<uint32_t, std::vector<Kept>> staged_;    // by block, ascending index
  std::map<uint32_t, std::vector<Kept>> replaced_;  // by block, ascending index
  std::vector<StayedStl> stayedStl_;
};

// Converts every block of both tables (MAIN and interrupts, then subroutines, each ascending)
// to the view form, with the heading, a name line per block, network progress and an error line
// per network that fails (which keeps its form). Nothing happens when the view form already is
// the program's view mode. ExceptionLogicError for a form other than 1 and 2.
void ConvertAllPous(OperationReport& report, ProgramBlocks& blocks, int32_t viewForm);

// The live networks and those of every undo step to the symbolic (on) or absolute form.
void ApplyAddressingToPou(bool on, uint32_t block, NetworkHistory& history);
// One network, by its form; ExceptionLogicError for a form other than 1 and 2.
void ApplyAddressingToNetwork(bool on, uint32_t block, Network& network);

} }  // namespace Tovra::VarnSoft
