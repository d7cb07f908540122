#include "model/NetworkHistory.h"

#include "env/Exceptions.h"

namespace Tovra {

bool NetworkHistory::Fits(const NetworkChange& change, bool reverting) const {
  const size_t removed = reverting ? change.putIn.size() : change.takenOut.size();
  return change.index >= 0 && static_cast<size_t>(change.index) <= networks.size() &&
         removed <= networks.size() - static_cast<size_t>(change.index);
}

void NetworkHistory::TakeOut(int32_t index, Network& slot) {
  slot = std::move(networks[static_cast<size_t>(index)]);
  networks.erase(networks.begin() + index);
}

void NetworkHistory::Apply(NetworkChange& change) {
  if (!Fits(change, false)) throw ExceptionLogicError();
  for (Network& slot : change.takenOut) TakeOut(change.index, slot);
  networks.insert(networks.begin() + change.index, change.putIn.begin(), change.putIn.end());
}

void NetworkHistory::Revert(NetworkChange& change) {
  if (!Fits(change, true)) throw ExceptionLogicError();
  for (Network& slot : change.putIn) TakeOut(change.index, slot);
  networks.insert(networks.begin() + change.index, change.takenOut.begin(), change.takenOut.end());
}

bool NetworkHistory::Push(const NetworkChange& change) { return Push(NetworkStep{change}); }

bool NetworkHistory::Push(NetworkStep step) {
  // Indices name positions before the step: a change that lands behind one applied earlier in
  // the step moves by what that one inserted minus what it removed. A later change at a lower
  // position leaves the earlier ones where they are, since they are already applied.
  for (size_t s = 0; s < step.size(); ++s) {
    const int32_t shift = static_cast<int32_t>(step[s].putIn.size()) - static_cast<int32_t>(step[s].takenOut.size());
    for (size_t later = s + 1; later < step.size(); ++later) {
      if (step[later].index > step[s].index) step[later].index += shift;
    }
  }
  size_t applied = 0;
  try {
    for (; applied < step.size(); ++applied) Apply(step[applied]);
  } catch (...) {
    // A change that does not fit leaves the networks as they were before the step.
    while (applied > 0) Revert(step[--applied]);
    throw;
  }
  steps.erase(steps.begin() + position, steps.end());
  steps.push_back(std::move(step));
  ++position;
  return true;
}

bool NetworkHistory::Undo() {
  if (position <= 0) return false;
  NetworkStep& step = steps[static_cast<size_t>(position - 1)];
  for (auto change = step.rbegin(); change != step.rend(); ++change) Revert(*change);
  --position;
  return true;
}

bool NetworkHistory::Redo() {
  if (position >= static_cast<int32_t>(steps.size())) return false;
  for (NetworkChange& change : steps[static_cast<size_t>(position)]) Apply(change);
  ++position;
  return true;
}

void NetworkHistory::ReplaceNetworks(std::vector<Network> replacement) {
  networks = std::move(replacement);
  steps.clear();
  position = 0;
}

}  // namespace Tovra
