// The editor's live values while online: the power flow of the monitor's rules from the samples
// the painters gather, and the break point read from the cache, at the moment of each question.
#include "editor/MonitorLiveValues.h"

#include <gtest/gtest.h>

#include "EditorTest.h"
#include "comm/OnlineServices.h"

using namespace Tovra;

namespace {

constexpr uint32_t kNow = 50000;

class TestClock : public MonitorClock {
 public:
  uint32_t NowMs() const override { return now; }
  uint32_t now = kNow;
};

class MonitorLiveValuesTest : public varn_test::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    InstallOnlineServices({nullptr, nullptr, &clock_});
  }
  void TearDown() override {
    InstallOnlineServices({});
    GetEnvironment().OnlineState = 0;
    EditorTest::TearDown();
  }
  static void SetOnline(bool online) { GetEnvironment().OnlineState = online ? 3 : 0; }

  TestClock clock_;
  const MonitorLiveValues values_;
};

TEST_F(MonitorLiveValuesTest, PowerFlowFollowsTheKnownSamples) {
  FunLadUnit contact;
  contact.Look = LookCont;
  contact.Keyword = u"NC";
  FunStlUnit load;
  load.Name = u"LD";
  struct Row {
    const char* what;
    bool online;
    std::vector<ValueSample> samples;
    int32_t lad;
    int32_t stl;
  } rows[] = {
      {"a set bit blocks a closed contact and loads power", true, {{1, 1}}, PowerBlocked, PowerFlows},
      {"a cleared bit", true, {{1, 0}}, PowerFlows, PowerBlocked},
      {"a value not read yet", true, {{0, 1}}, PowerUnknown, PowerUnknown},
      {"offline", false, {{1, 1}}, PowerUnknown, PowerUnknown},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SetOnline(row.online);
    EXPECT_EQ(values_.LadPowerFlow(contact, row.samples), row.lad);
    EXPECT_EQ(values_.StlPowerFlow(row.samples, load), row.stl);
  }
}

TEST_F(MonitorLiveValuesTest, BreakPointsOnlyWhileFresh) {
  MonitorCache& cache = project_->monitorCache;
  cache.Layout(project_->managerVar);
  BreakPointState stored;
  stored.BreakBlockId = 1;
  stored.BreakNetwork = 3;
  stored.StopNetwork = 2;
  cache.breakPoints.Store(stored);
  cache.breakPoints.updateTime = kNow - 100;
  BreakPointState read;
  SetOnline(true);
  EXPECT_TRUE(values_.BreakPoints(read));
  EXPECT_EQ(read, stored);
  clock_.now = kNow + 5000;
  EXPECT_FALSE(values_.BreakPoints(read));
  clock_.now = kNow;
  SetOnline(false);
  EXPECT_FALSE(values_.BreakPoints(read));
}

}  // namespace
