// Bounded waits. A test waits for what the code under test brings about by itself (a value, a
// reply, a state, a window, the end of a worker) only so long: a fault that keeps it from coming
// fails the test within seconds and names what the test waited for, instead of holding the test
// program until the test runner's own limit. The limit is no speed check: it lies far above what
// the slowest run (a sanitizer build on a busy machine) takes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace varn_test {

inline constexpr std::chrono::milliseconds kWaitLimit = std::chrono::seconds(20);

// "MonitorTest.cpp:44: waited 20 s for <what>".
inline std::string WaitedText(std::string_view what, std::chrono::milliseconds limit, const std::source_location& where) {
  const std::string_view file = where.file_name();
  const size_t slash = file.find_last_of('/');
  return std::string(slash == std::string_view::npos ? file : file.substr(slash + 1)) + ":" +
         std::to_string(where.line()) + ": waited " + std::to_string(limit.count() / 1000) + " s for " +
         std::string(what);
}

// Looks at the condition until it holds or the limit has passed, calling between() from one look
// to the next; whether it held.
template <class Condition, class Between>
[[nodiscard]] bool PollUntil(Condition&& condition, Between&& between, std::chrono::milliseconds limit = kWaitLimit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return condition();
    between();
  }
  return true;
}

template <class Condition>
[[nodiscard]] bool PollUntil(Condition&& condition, std::chrono::milliseconds limit = kWaitLimit) {
  return PollUntil(condition, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }, limit);
}

// What a GoogleTest test's wait throws when it runs out: the test fails with the text, the rest of
// its body is skipped and its fixture's TearDown still runs.
class WaitRanOut : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// For GoogleTest tests: waits until the condition holds, else fails the test naming what it
// waited for. A window test (QtTest) asserts on ProcessEventsUntil instead.
template <class Condition>
void WaitUntil(std::string_view what, Condition&& condition,
               const std::source_location& where = std::source_location::current()) {
  if (!PollUntil(condition)) throw WaitRanOut(WaitedText(what, kWaitLimit, where));
}

// Guards a call that returns only once the code under test lets it (the join of a worker, a
// future that a worker fulfils, a lock that a worker holds). When the guarded scope has not ended
// within the limit, the blocked call cannot be left behind (the thread it waits for still uses
// the test's objects): the test program says what it waited for and ends at once, failing.
class BlockGuard {
 public:
  explicit BlockGuard(std::string what, std::chrono::milliseconds limit = kWaitLimit,
                      const std::source_location& where = std::source_location::current())
      : watchdog_([this, text = WaitedText(what, limit, where), limit] {
          std::unique_lock lock(mutex_);
          if (ended_.wait_for(lock, limit, [this] { return done_; })) return;
          std::fflush(stdout);
          std::fprintf(stderr, "%s; the test program ends here\n", text.c_str());
          std::fflush(stderr);
          std::_Exit(EXIT_FAILURE);
        }) {}
  ~BlockGuard() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    ended_.notify_all();
    watchdog_.join();
  }
  BlockGuard(const BlockGuard&) = delete;
  BlockGuard& operator=(const BlockGuard&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread watchdog_;  // last: it starts once the members it uses stand
};

// Joins a thread of the test whose end depends on the code under test.
inline void JoinWithin(std::thread& thread, std::string what,
                       const std::source_location& where = std::source_location::current()) {
  BlockGuard guard(std::move(what), kWaitLimit, where);
  thread.join();
}

// The value of a future that the code under test fulfils.
template <class T>
T GetWithin(std::future<T>& future, std::string what, const std::source_location& where = std::source_location::current()) {
  BlockGuard guard(std::move(what), kWaitLimit, where);
  return future.get();
}

}  // namespace varn_test
