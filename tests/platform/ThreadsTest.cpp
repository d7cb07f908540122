/*
 * Tests for the plat thread registry. StartThread runs a named body, and a failure reporter
 * receives what escapes that body. JoinAllThreads waits for registered threads and can call a
 * serving callback while it waits. CountStartedThreads tallies threads started inside its scope.
 * ReporterScope collects the reports of one test, and BlockGuard turns a hang into a prompt
 * program exit that names what was awaited.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/threads/Threads.h"
#include "support/BoundedWait.h"

namespace {

// Reports may arrive from the failing threads at the same time, hence the mutex. The destructor
// installs an empty reporter so that a later report cannot reach this destroyed object.
class ReporterScope {
 public:
  ReporterScope() {
    plat::SetThreadFailureReporter([this](const std::string& text) {
      std::lock_guard lock(mutex_);
      lines_.push_back(text);
    });
  }
  ~ReporterScope() { plat::SetThreadFailureReporter({}); }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

TEST(Threads, WhatEscapesABodyIsReportedAndTheThreadStillJoins) {
  ReporterScope reporter;
  ASSERT_TRUE(plat::StartThread("thrower", [] { throw std::runtime_error("boom"); }));
  ASSERT_TRUE(plat::StartThread("odd", [] { throw 42; }));
  plat::JoinAllThreads();
  EXPECT_EQ(plat::RunningThreadCount(), 0u);
  auto lines = reporter.Lines();
  ASSERT_EQ(lines.size(), 2u);
  // The two threads may report in either order. Sorting makes the checks independent of that
  // order, and the indices below assume the line for "odd" sorts before the one for "thrower".
  std::sort(lines.begin(), lines.end());
  // A thrown int carries no message, so only the thread name is checked in its line.
  EXPECT_NE(lines[0].find("odd"), std::string::npos);
  EXPECT_NE(lines[1].find("thrower"), std::string::npos);
  EXPECT_NE(lines[1].find("boom"), std::string::npos);
}

// A thread that is blocked on the joining thread (as a worker blocks on a call onto the GUI
// thread) finishes, because the joining thread keeps serving while it waits.
TEST(Threads, JoinServesWhileWaitingAndJoinsThreadsStartedMeanwhile) {
  const varn_test::BlockGuard guard("the join to serve the asking thread and return");
  std::promise<void> served;
  std::atomic<bool> request{false};
  std::atomic<bool> secondRan{false};
  ASSERT_TRUE(plat::StartThread("asks", [&] {
    request = true;
    // This blocks until the join's callback answers. Only then is "second" started, and the same
    // JoinAllThreads call must still join it.
    served.get_future().wait();
    plat::StartThread("second", [&] { secondRan = true; });
  }));
  bool answered = false;
  // The callback runs on the joining thread between its looks at the threads. answered keeps
  // set_value from being called twice, which would throw.
  plat::JoinAllThreads([&] {
    if (request && !answered) {
      answered = true;
      served.set_value();
    }
  });
  EXPECT_TRUE(answered);
  EXPECT_TRUE(secondRan);
  EXPECT_EQ(plat::RunningThreadCount(), 0u);
}

TEST(Threads, ARegisteredThreadJoiningDoesNotWaitForItself) {
  const varn_test::BlockGuard guard("both joins to return");
  std::atomic<bool> returned{false};
  ASSERT_TRUE(plat::StartThread("self", [&] {
    // The inner join runs on a registered thread. It would never return if it waited for its own
    // end.
    plat::JoinAllThreads();
    returned = true;
  }));
  plat::JoinAllThreads();
  EXPECT_TRUE(returned);
}

}  // namespace

namespace {

// Threads started inside the scope are counted, and stay running until their body returns;
// those started after it, or by a counted thread, are not.
TEST(Threads, AScopeCountsTheThreadsItsThreadStarts) {
  const varn_test::BlockGuard guard("the counted threads to start and end");
  // Shared so that counted threads can still update it after the scope has ended.
  auto record = std::make_shared<plat::StartedThreads>();
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> innerStarted;
  {
    // Only threads started on this thread while scope lives are counted. "inner" is started by a
    // counted thread and "after" after the scope, so started stays 1.
    plat::CountStartedThreads scope(record);
    ASSERT_TRUE(plat::StartThread("counted", [released, &innerStarted] {
      plat::StartThread("inner", [] {});
      innerStarted.set_value();
      released.wait();
    }));
  }
  // Ensures "inner" has been started before the counts are read, so its absence from them is not a
  // timing accident.
  innerStarted.get_future().wait();
  ASSERT_TRUE(plat::StartThread("after", [] {}));
  EXPECT_EQ(record->started.load(), 1u);
  // "counted" is still blocked on released, so running stays 1 until release is set.
  EXPECT_EQ(record->running.load(), 1u);
  release.set_value();
  plat::JoinAllThreads();
  EXPECT_EQ(record->started.load(), 1u);
  EXPECT_EQ(record->running.load(), 0u);
}

}  // namespace
