// The workers that change the program under the command lock: the view conversions and
// Compile work on a copy, and the project's blocks change only when the copy is made current on
// the GUI thread.
#include <gtest/gtest.h>

#include <mutex>

#include "OnlineFixture.h"
#include "comm/PlcWorkers.h"
#include "model/Network.h"
#include "model/Pou.h"

namespace {

using namespace Tovra;
using onlinetest::OnlineTest;

// Stands in for the main window: runs the GUI-thread calls, and checks at every event that the
// blocks it could be painting changed only inside such a call.
class WatchingWindow : public GuiEventReceiver {
 public:
  explicit WatchingWindow(const Project& project) : project_(project), seen_(project.programBlocks) {
    previous_ = CurrentGuiEventReceiver();
    SetGuiEventReceiver(this);
  }
  ~WatchingWindow() override { SetGuiEventReceiver(previous_); }

  void OnGuiEvent(int32_t event, GuiDatum datum) override {
    std::lock_guard lock(mutex_);
    if (!(project_.programBlocks == seen_)) changedOutsideCalls_ = true;
    if (event == GuiEventCallOnGuiThread) {
      reinterpret_cast<GuiThreadCall*>(datum)->Run();
      seen_ = project_.programBlocks;
      ++calls_;
      return;
    }
    events_.push_back(event);
  }
  std::vector<int32_t> Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  bool ChangedOutsideCalls() {
    std::lock_guard lock(mutex_);
    return changedOutsideCalls_;
  }
  int Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  const Project& project_;
  GuiEventReceiver* previous_ = nullptr;
  std::mutex mutex_;
  ProgramBlocks seen_;
  std::vector<int32_t> events_;
  bool changedOutsideCalls_ = false;
  int calls_ = 0;
};

class ModelWorkersTest : public OnlineTest {
 protected:
  // MAIN's first network: "LD I0.0, = Q0.0" as a ladder diagram.
  Network& FirstNetwork() { return TheProject().programBlocks.mainTable.current.at(0).pou.history.networks.at(0); }
  void DrawFirstNetwork() {
    Network& network = FirstNetwork();
    network.form = FormStl;
    network.stlLines = {{u"LD", 0, {u"I0.0"}, {}}, {u"=", 0, {u"Q0.0"}, {}}};
    network.ConvertToLad();
    ASSERT_EQ(network.form, FormLad);
  }
};

TEST_F(ModelWorkersTest, TheViewConversionWorksOnACopyAndMakesItCurrentOnTheGuiThread) {
  DrawFirstNetwork();
  WatchingWindow window(TheProject());
  ASSERT_TRUE(StartConvertView(FormStl));
  JoinWorkers();
  EXPECT_EQ(TheProject().programBlocks.viewMode, FormStl);
  EXPECT_EQ(FirstNetwork().form, FormStl);
  EXPECT_EQ(FirstNetwork().stlLines.size(), 2u);
  EXPECT_FALSE(window.ChangedOutsideCalls());
  EXPECT_GE(window.Calls(), 2);  // the copy, then making it current
  EXPECT_EQ(window.Events(), (std::vector<int32_t>{GuiEventOnlineStateChanged, GuiEventOnlineStateChanged,
                                                   GuiEventConvertedToStl}));
  EXPECT_FALSE(progress.Lines().empty());  // the conversion lists its blocks and its total
  EXPECT_EQ(CurrentOnlineState(), StateOffline);

  ASSERT_TRUE(StartConvertView(FormLad));
  JoinWorkers();
  EXPECT_EQ(FirstNetwork().form, FormLad);
  EXPECT_FALSE(window.ChangedOutsideCalls());
  EXPECT_EQ(window.Events().back(), GuiEventConvertedToLad);
}

TEST_F(ModelWorkersTest, CompileRoundTripsTheLadderViewAndDoesNothingInTheStlView) {
  DrawFirstNetwork();
  const LadDiagram drawn = FirstNetwork().lad;
  {
    WatchingWindow window(TheProject());
    ASSERT_TRUE(StartCompile());
    JoinWorkers();
    EXPECT_FALSE(window.ChangedOutsideCalls());
    EXPECT_EQ(window.Events(), (std::vector<int32_t>{GuiEventOnlineStateChanged, GuiEventOnlineStateChanged,
                                                     GuiEventConvertedToLad}));
  }
  EXPECT_EQ(TheProject().programBlocks.viewMode, FormLad);
  EXPECT_EQ(FirstNetwork().form, FormLad);
  EXPECT_EQ(FirstNetwork().lad, drawn);
  EXPECT_TRUE(progress.Lines().empty());  // both conversions keep quiet

  TheProject().programBlocks.viewMode = FormStl;
  WatchingWindow window(TheProject());
  EXPECT_FALSE(StartCompile());
  EXPECT_TRUE(window.Events().empty());
}

// Compile All lists the compiler's messages and closes with its count; in the LAD view the
// program still comes back as LAD, in the STL view it is not touched.
TEST_F(ModelWorkersTest, CompileAllListsTheImageAndKeepsTheView) {
  DrawFirstNetwork();
  FirstNetwork().lad.elements.at(0).operandsId.at(0).text = u"NOT_AN_OPERAND";
  const LadDiagram drawn = FirstNetwork().lad;
  for (int32_t view : {FormLad, FormStl}) {
    SCOPED_TRACE(view);
    TheProject().programBlocks.viewMode = view;
    const ProgramBlocks before = TheProject().programBlocks;
    progress.lines.clear();
    WatchingWindow window(TheProject());
    ASSERT_TRUE(StartCompileAll());
    JoinWorkers();
    EXPECT_FALSE(window.ChangedOutsideCalls());
    EXPECT_EQ(window.Events().back(), GuiEventConvertedToLad);
    const auto lines = progress.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), u"Total 1 Error(s)");
    EXPECT_EQ(FirstNetwork().form, FormLad);
    EXPECT_EQ(FirstNetwork().lad, drawn);  // the network the compiler refused keeps its diagram
    if (view == FormStl) { EXPECT_EQ(TheProject().programBlocks, before); }
  }
  EXPECT_TRUE(prompts.Messages().empty());
}

// The conversions can be started only where the command lock can be taken: offline and online.
TEST_F(ModelWorkersTest, TheViewCommandsNeedAStateTheCommandLockCanBeTakenIn) {
  Environment& env = GetEnvironment();
  for (int state = 0; state <= 9; ++state) {
    EXPECT_EQ(CanEnterCommandLock(state), state == StateOffline || state == StateOnline) << state;
    if (CanEnterCommandLock(state)) continue;
    env.OnlineState = state;
    EXPECT_FALSE(StartConvertView(FormStl)) << state;
    EXPECT_FALSE(StartCompile()) << state;
  }
  env.OnlineState = StateOffline;
  EXPECT_FALSE(StartConvertView(3));
}

}  // namespace
