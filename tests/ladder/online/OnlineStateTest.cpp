// The state word and the link lock: who may enter which state, what a failure leaves behind,
// and the waiter that finds the monitor leaving.
#include <future>
#include <thread>

#include "OnlineFixture.h"
#include "comm/ExchangeErrors.h"
#include "support/ErrorText.h"

namespace {

using namespace Tovra;
using onlinetest::OnlineTest;
using onlinetest::WaitUntil;

// The text of the switch error an operation throws; empty when it throws none.
std::u16string SwitchErrorOf(const std::function<void()>& operation) {
  return varn_test::ErrorText<ExceptionSwitchError>(operation, u"");
}

bool LockIsFreeForAnotherThread() {
  return std::async(std::launch::async, [] {
           std::recursive_mutex& lock = GetEnvironment().LinkLock;
           if (!lock.try_lock()) return false;
           lock.unlock();
           return true;
         }).get();
}

TEST_F(OnlineTest, OperationsRefuseTheStatesTheyDoNotStartFrom) {
  Environment& env = GetEnvironment();
  struct Row {
    const char* name;
    std::function<void()> operation;
    std::vector<int> allowed;
    const char16_t* error;
  } rows[] = {
      {"EnterOnline", [] { EnterOnline(); }, {0}, u"Enter Online State Error"},
      {"EnterCommandMode", [] { EnterCommandMode(); }, {0, 3}, u"Enter Command State Error"},
      {"EnterCommandLock", [] { EnterCommandLock(); }, {0, 3}, u"Enter Command State Error"},
      {"LeaveCommandMode", [] { LeaveCommandMode(); }, {6, 8}, u"Leave Command State Error"},
      {"LeaveCommandLock", [] { LeaveCommandLock(); }, {6, 8}, u"Leave Command State Error"},
  };
  for (const Row& row : rows) {
    for (int state = 0; state <= 9; ++state) {
      if (std::find(row.allowed.begin(), row.allowed.end(), state) != row.allowed.end()) continue;
      SCOPED_TRACE(std::string(row.name) + " in state " + std::to_string(state));
      env.OnlineState = state;
      EXPECT_EQ(SwitchErrorOf(row.operation), row.error);
      EXPECT_EQ(env.OnlineState.load(), state);
    }
  }
  env.OnlineState = StateOffline;
  EXPECT_TRUE(LockIsFreeForAnotherThread());
}

TEST_F(OnlineTest, APortThatDoesNotOpenLeavesOfflineWithTheLockFree) {
  Environment& env = GetEnvironment();
  struct Link {
    int kind;
    const char16_t* name;
    const char16_t* parameter;
    const char16_t* error;
  } links[] = {
      {PortKindPipe, u"\\\\.\\PIPE\\NobodyServesThis", u"", u"Open COM Port Error"},
      {PortKindTcp, u"127.0.0.1", u"1", u"Open TCP/IP Port Error"},
  };
  const PlcConfig working = env.PlcConfig;
  for (const Link& link : links) {
    for (auto enter : {+[] { EnterOnline(); }, +[] { EnterCommandMode(); }}) {
      env.PlcConfig.LinkType = link.kind;
      env.PlcConfig.LinkName = link.name;
      env.PlcConfig.LinkParameter = link.parameter;
      EXPECT_EQ(SwitchErrorOf(enter), link.error);
      EXPECT_EQ(env.OnlineState.load(), StateOffline);
      EXPECT_TRUE(LockIsFreeForAnotherThread());
    }
  }
  // The next attempt starts cleanly.
  env.PlcConfig = working;
  EnterCommandMode();
  EXPECT_EQ(env.OnlineState.load(), StateCommandFromOffline);
  LeaveCommandMode();
}

TEST_F(OnlineTest, CommandModeOpensThePortWithTheConfiguredReplyTimeAndTheLockFormDoesNot) {
  Environment& env = GetEnvironment();
  env.PlcConfig.LinkTimeWaitReceive = 1234;
  EnterCommandMode();
  EXPECT_EQ(env.OnlineState.load(), StateCommandFromOffline);
  EXPECT_TRUE(env.CommPort.IsOpen());
  EXPECT_EQ(env.CommPort.ReplyTimeout(), 1234);
  EXPECT_FALSE(LockIsFreeForAnotherThread());
  LeaveCommandMode();
  EXPECT_EQ(env.OnlineState.load(), StateOffline);
  EXPECT_FALSE(env.CommPort.IsOpen());
  EXPECT_TRUE(LockIsFreeForAnotherThread());

  EnterCommandLock();
  EXPECT_EQ(env.OnlineState.load(), StateCommandFromOffline);
  EXPECT_FALSE(env.CommPort.IsOpen());
  LeaveCommandLock();
  EXPECT_EQ(env.OnlineState.load(), StateOffline);
  EXPECT_TRUE(LockIsFreeForAnotherThread());
}

// Left in a state it did not expect, the monitor still closes the port and frees the lock, so
// the link can be taken again and the program can close.
TEST_F(OnlineTest, LeavingOnlineFromAnUnexpectedStateStillFreesTheLink) {
  Environment& env = GetEnvironment();
  EnterOnline();
  EXPECT_EQ(env.OnlineState.load(), StateOnline);
  env.OnlineState = StateCommandWhileOnline;
  EXPECT_EQ(SwitchErrorOf([] { LeaveOnline(); }), u"Leave Online State Error");
  EXPECT_EQ(env.OnlineState.load(), StateOffline);
  EXPECT_FALSE(env.CommPort.IsOpen());
  EXPECT_TRUE(LockIsFreeForAnotherThread());
}

// A worker that waits for the monitor's gap while the monitor leaves gets the lock, finds the
// state changed and gives up; the command lock looks again just as command mode does.
TEST_F(OnlineTest, AWaitingWorkerGivesUpWhenTheMonitorLeaves) {
  Environment& env = GetEnvironment();
  for (auto enter : {+[] { EnterCommandMode(); }, +[] { EnterCommandLock(); }}) {
    EnterOnline();
    auto waiter = std::async(std::launch::async, [enter] { return SwitchErrorOf(enter); });
    WaitUntil("the worker waiting for the link", [&] { return env.OnlineState.load() == StateWaitingCommand; });
    LeaveOnline();
    EXPECT_EQ(varn_test::GetWithin(waiter, "the waiting worker to give up"), u"Enter Command State Error");
    EXPECT_EQ(env.OnlineState.load(), StateOffline);
    EXPECT_FALSE(env.CommPort.IsOpen());
    EXPECT_TRUE(LockIsFreeForAnotherThread());
  }
}

// The GUI thread only tries the lock: a thread holding it may be waiting for the GUI.
TEST_F(OnlineTest, TheGuiThreadNeverWaitsForTheLink) {
  Environment& env = GetEnvironment();
  std::promise<void> release;
  std::promise<void> holding;
  std::thread monitor([&] {
    EnterOnline();
    holding.set_value();
    release.get_future().wait();
    LeaveOnline();
  });
  {
    // A try that waited for the lock would wait for ever: the holder waits for the test.
    varn_test::BlockGuard guard("the tries of the held link to return");
    holding.get_future().wait();
    EXPECT_EQ(SwitchErrorOf([] { EnterCommandLock(LockWait::Try); }), u"Enter Command State Error");
    EXPECT_EQ(env.OnlineState.load(), StateOnline);
    EXPECT_EQ(SwitchErrorOf([] { EnterCommandMode(LockWait::Try); }), u"Enter Command State Error");
    EXPECT_EQ(env.OnlineState.load(), StateOnline);
  }
  release.set_value();
  varn_test::JoinWithin(monitor, "the holder of the link to leave online");
  EXPECT_EQ(env.OnlineState.load(), StateOffline);

  // Offline it takes the free lock at once.
  EnterCommandLock(LockWait::Try);
  EXPECT_EQ(env.OnlineState.load(), StateCommandFromOffline);
  LeaveCommandLock();
}

}  // namespace
