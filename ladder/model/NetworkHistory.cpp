#include "model/NetworkHistory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "env/Exceptions.h"

namespace Tovra { inline namespace VarnSoft {

bool NetworkHistory::Fits(const NetworkChange& change, bool reverting) const {
  const size_t removed = reverting ? change.putIn.size() : change.takenOut.size();
  return change.index >= 0 && static_cast<size_t>(change.index) <= networks.size() &&
         removed <= networks.size() - static_cast<size_t>(change.index);
}

void NetworkHistory::TakeOut(int32_t index, Network& slot) {
  slot = std::move(networks[static_cast<size_t>(index)]);
  networks.erase(networks.begin() + index);
}

// Moves the networks at the index into the slots and puts copies of the incoming ones in their
// place. As many as both lists have are exchanged where they stand, so that an edit inside one
// network of a long block moves none of the others; only the difference is erased or inserted.
void NetworkHistory::Exchange(int32_t index, std::vector<Network>& slots, const std::vector<Network>& incoming) {
  const size_t common = std::min(slots.size(), incoming.size());
  const auto at = networks.begin() + index;
  for (size_t i = 0; i < common; ++i) {
    slots[i] = std::move(at[std::ptrdiff_t(i)]);
    at[std::ptrdiff_t(i)] = incoming[i];
  }
  for (size_t i = common; i < slots.size(); ++i) slots[i] = std::move(at[std::ptrdiff_t(i)]);
  networks.erase(at + std::ptrdiff_t(common), at + std::ptrdiff_t(slots.size()));
  networks.insert(networks.begin() + index + std::ptrdiff_t(common), incoming.begin() + std::ptrdiff_t(common), incoming.end());
}

void NetworkHistory::Apply(NetworkChange& change) {
  if (!Fits(change, false)) throw ExceptionLogicError();
  Exchange(change.index, change.takenOut, change.putIn);
}

void NetworkHistory::Revert(NetworkChange& change) {
  if (!Fits(change, true)) throw ExceptionLogicError();
  Exchange(change.index, change.putIn, change.takenOut);
}

bool NetworkHistory::Push(const NetworkChange& change) { return Push(NetworkStep{change}); }

bool NetworkHistory::Push(NetworkStep step) {
  // Indices name positions before the step: a change that lands behind one applied earlier in
  // the step moves by what that one inserted minus what it removed. A change whose position lay
  // inside the networks that the earlier one removed lands where they were, never in front of
  // the earlier change. A later change at a lower position leaves the earlier ones where they
  // are, since they are already applied.
  for (size_t s = 0; s < step.size(); ++s) {
    const int32_t index = step[s].index;
    const int32_t removed = static_cast<int32_t>(step[s].takenOut.size());
    const int32_t inserted = static_cast<int32_t>(step[s].putIn.size());
    for (size_t later = s + 1; later < step.size(); ++later) {
      int32_t& at = step[later].index;
      if (at <= index) continue;
      at = at < index + removed ? index + std::min(at - index, inserted) : at + inserted - removed;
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

namespace {

// How many networks a step adds when it is applied (less than 0 when it removes).
int64_t Growth(const NetworkStep& step) {
  int64_t growth = 0;
  for (const NetworkChange& change : step) growth += int64_t(change.putIn.size()) - int64_t(change.takenOut.size());
  return growth;
}

}  // namespace

void NetworkHistory::KeepWithin(size_t limit) {
  const int64_t cap = int64_t(std::min<size_t>(limit, size_t(INT64_MAX)));
  const size_t applied = static_cast<size_t>(position);
  size_t firstKept = 0;
  int64_t count = int64_t(networks.size());
  for (size_t i = applied; i-- > 0;) {
    count -= Growth(steps[i]);
    if (count > cap) {
      firstKept = i + 1;
      break;
    }
  }
  size_t endKept = steps.size();
  count = int64_t(networks.size());
  for (size_t i = applied; i < steps.size(); ++i) {
    count += Growth(steps[i]);
    if (count > cap) {
      endKept = i;
      break;
    }
  }
  steps.erase(steps.begin() + std::ptrdiff_t(endKept), steps.end());
  steps.erase(steps.begin(), steps.begin() + std::ptrdiff_t(firstKept));
  position -= static_cast<int32_t>(firstKept);
}

} }  // namespace Tovra::VarnSoft
