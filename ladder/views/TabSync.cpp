/*
 * Works out, without any widget, how a tab host's views become the set's listed tables: which
 * views drop, the new tab order with a kept flag for each, and the active tab.
 */
#include "views/TabSync.h"

#include <algorithm>

namespace Tovra { inline namespace VarnSoft {

TabSyncPlan PlanTabSync(const std::vector<uint32_t>& current, std::optional<uint32_t> active,
                        const std::vector<uint32_t>& listed) {
  TabSyncPlan plan;
  for (uint32_t id : current)
    if (std::find(listed.begin(), listed.end(), id) == listed.end()) plan.dropped.push_back(id);
  for (uint32_t id : listed) {
    if (active && id == *active) plan.activeTab = static_cast<int>(plan.tabs.size());
    plan.tabs.push_back(id);
    plan.kept.push_back(std::find(current.begin(), current.end(), id) != current.end());
  }
  // An active id that is no longer listed leaves -1, so the first tab takes over.
  if (plan.activeTab < 0 && !plan.tabs.empty()) plan.activeTab = 0;
  return plan;
}

} }  // namespace Tovra::VarnSoft
