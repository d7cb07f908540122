#include <gtest/gtest.h>

#include "views/TabSync.h"

using namespace Tovra;

TEST(TabSync, PlanTable) {
  using Ids = std::vector<uint32_t>;
  struct Case {
    const char* what;
    Ids current;
    std::optional<uint32_t> active;
    Ids listed;
    Ids dropped;
    std::vector<bool> kept;
    int activeTab;
  } cases[] = {
      {"first synchronisation", {}, std::nullopt, {0, 2}, {}, {false, false}, 0},
      {"an inserted table keeps the active tab", {0, 2}, 2u, {0, 1, 2}, {}, {true, false, true}, 2},
      {"deleting the active table activates the first tab", {0, 1, 2}, 1u, {0, 2}, {1}, {true, true}, 0},
      {"nothing active activates the first tab", {0, 1}, std::nullopt, {0, 1}, {}, {true, true}, 0},
      {"every table gone", {3, 4}, 3u, {}, {3, 4}, {}, -1},
  };
  for (const Case& c : cases) {
    const TabSyncPlan plan = PlanTabSync(c.current, c.active, c.listed);
    EXPECT_EQ(plan.tabs, c.listed) << c.what;
    EXPECT_EQ(plan.dropped, c.dropped) << c.what;
    EXPECT_EQ(plan.kept, c.kept) << c.what;
    EXPECT_EQ(plan.activeTab, c.activeTab) << c.what;
  }
}

namespace {

struct Sheet {
  TableHeader header;
};

TableSet<Sheet> sheets;
const TableSet<Sheet>& Sheets() { return sheets; }

}  // namespace

TEST(TabSync, TableSetTabsReadTheSetAtEveryCall) {
  TableSetTabs<Sheet> tabs(&Sheets);
  sheets.current[2] = Sheet{TableHeader{u"Motors", u"VAT2", {}}};
  sheets.current[0] = Sheet{TableHeader{u"Pumps", u"VAT0", {}}};
  EXPECT_EQ(tabs.ListIds(), (std::vector<uint32_t>{0, 2}));
  EXPECT_EQ(tabs.DisplayName(2), u"Motors (VAT2)");
  sheets.current.erase(2);
  EXPECT_EQ(tabs.ListIds(), (std::vector<uint32_t>{0}));
  EXPECT_THROW(tabs.DisplayName(2), ExceptionLogicError);
  sheets.Clear();
}
