// How a tab host follows its table set, without a window: which views go, the tabs' new order
// (ascending table ids, a kept view where one exists) and which tab ends up active.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "env/Exceptions.h"
#include "model/SymbolicForms.h"
#include "model/TableSet.h"

namespace Tovra { inline namespace VarnSoft {

struct TabSyncPlan {
  std::vector<uint32_t> dropped;  // ids of the views to destroy, in the order they had
  std::vector<uint32_t> tabs;     // every listed id, in order
  std::vector<bool> kept;         // per tab: its view existed and is kept
  int activeTab = -1;             // the tab to activate; -1 only when there is no tab
};

// `current` are the tables of the host's views, in tab order; `active` the one shown now;
// `listed` the set's ids in ascending order. The active table stays active while it is listed;
// otherwise the first tab becomes active.
TabSyncPlan PlanTabSync(const std::vector<uint32_t>& current, std::optional<uint32_t> active,
                        const std::vector<uint32_t>& listed);

// The tables a host shows: their ids in ascending order and each one's tab label.
class TabTables {
 public:
  virtual ~TabTables() = default;
  virtual std::vector<uint32_t> ListIds() const = 0;
  // The label of a listed table; ExceptionLogicError when the set has no table with the id.
  virtual std::u16string DisplayName(uint32_t id) const = 0;
};

// The tables of one table set of the current project, read anew at every call (a project can be
// replaced between two calls).
template <class Entry>
class TableSetTabs final : public TabTables {
 public:
  using Getter = const TableSet<Entry>& (*)();
  explicit TableSetTabs(Getter getter) : getter_(getter) {}

  std::vector<uint32_t> ListIds() const override { return getter_().ListIds(); }
  std::u16string DisplayName(uint32_t id) const override {
    std::u16string name;
    if (!FindEntryDisplayName(getter_(), id, name)) throw ExceptionLogicError();
    return name;
  }

 private:
  Getter getter_;
};

} }  // namespace Tovra::VarnSoft
