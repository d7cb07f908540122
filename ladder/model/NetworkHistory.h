// The networks of a block with their undo history. Every change of a block's networks is a
// NetworkChange (at an index, take networks out, put networks in) pushed through the history,
// which applies and records it; undo and redo replay the recorded steps.
#pragma once

#include <cstdint>
#include <vector>

#include "model/Network.h"

namespace Tovra { inline namespace VarnSoft {

struct NetworkChange {
  NetworkChange() = default;
  NetworkChange(int32_t index_, std::vector<Network> takenOut_, std::vector<Network> putIn_)
      : index(index_), takenOut(std::move(takenOut_)), putIn(std::move(putIn_)) {}

  int32_t index = 0;
  // As many slots as networks the change removes; applying it moves the removed networks in.
  std::vector<Network> takenOut;
  // Copies of these are inserted at the index, in this order.
  std::vector<Network> putIn;

  bool operator==(const NetworkChange&) const = default;
};

using NetworkStep = std::vector<NetworkChange>;

class NetworkHistory {
 public:
  std::vector<Network> networks;
  std::vector<NetworkStep> steps;
  int32_t position = 0;  // steps [0, position) can be undone, [position, size) redone

  bool operator==(const NetworkHistory&) const = default;

  // Applies the change, drops every redoable step and records the change as a new step.
  // ExceptionLogicError, with nothing changed, when the change does not fit the networks.
  bool Push(const NetworkChange& change);
  // The same for a step of several changes, undone and redone as one. Every index names a
  // position in the networks as they are before the step; each change is moved by the changes
  // applied before it at lower positions, so the changes may come in any order; a change at the
  // same position as an earlier one works on the networks as that one left them (delete, then
  // insert, replaces), and one inside networks that an earlier one removed works where they
  // were. ExceptionLogicError, with nothing changed, when a change does not fit.
  bool Push(NetworkStep step);
  // Steps back one step; false when there is nothing to undo.
  bool Undo();
  // Applies the next step; false when there is nothing to redo.
  bool Redo();
  bool CanUndo() const { return position > 0; }
  bool CanRedo() const { return position < static_cast<int32_t>(steps.size()); }

  // Replaces the networks wholesale (loading, conversion, STL text import): no steps remain.
  void ReplaceNetworks(std::vector<Network> replacement);
  // Keeps undo and redo within `limit` networks (a smaller limit after a change of PLC type): the
  // first undo step whose undoing would leave more networks goes with every step before it, the
  // first redo step that would goes with every step after it. The networks stay as they are.
  void KeepWithin(size_t limit);

  void Apply(NetworkChange& change);
  void Revert(NetworkChange& change);
  void TakeOut(int32_t index, Network& slot);

 private:
  void Exchange(int32_t index, std::vector<Network>& slots, const std::vector<Network>& incoming);
  // Whether applying (or reverting) the change keeps inside the networks.
  bool Fits(const NetworkChange& change, bool reverting) const;
};

} }  // namespace Tovra::VarnSoft
