#include "platform/threads/Threads.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace plat {

namespace {

struct Entry {
  std::string name;
  std::thread thread;
  bool finished = false;
};

struct Registry {
  std::mutex mutex;
  std::condition_variable changed;
  std::list<Entry> entries;
  std::function<void(const std::string&)> reporter;
};

// The record of the innermost CountStartedThreads scope of this thread.
thread_local std::shared_ptr<StartedThreads> countingRecord;

// Never destroyed: a thread still running at process exit must not meet a destroyed registry,
// and an unjoined std::thread must not be destroyed either.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

void Report(const std::string& text) {
  Registry& registry = TheRegistry();
  std::function<void(const std::string&)> reporter;
  {
    std::lock_guard lock(registry.mutex);
    reporter = registry.reporter;
  }
  if (reporter) {
    try {
      reporter(text);
      return;
    } catch (...) {
      // The reporter failed: fall back to standard error.
    }
  }
  std::fprintf(stderr, "%s\n", text.c_str());
}

void RunBody(const std::string& name, const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& error) {
    Report("thread " + name + " ended by an exception: " + error.what());
  } catch (...) {
    Report("thread " + name + " ended by an unknown exception");
  }
}

// Takes the finished entries out of the list, so that they can be joined without the lock.
std::vector<std::thread> TakeFinished(Registry& registry) {
  std::vector<std::thread> done;
  for (auto it = registry.entries.begin(); it != registry.entries.end();) {
    if (it->finished) {
      done.push_back(std::move(it->thread));
      it = registry.entries.erase(it);
    } else {
      ++it;
    }
  }
  return done;
}

void JoinThreads(std::vector<std::thread>& threads) {
  for (std::thread& thread : threads)
    if (thread.joinable()) thread.join();
}

}  // namespace

void SetThreadFailureReporter(std::function<void(const std::string&)> reporter) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.reporter = std::move(reporter);
}

bool StartThread(std::string name, std::function<void()> body) {
  Registry& registry = TheRegistry();
  std::vector<std::thread> done;
  std::shared_ptr<StartedThreads> record = countingRecord;
  if (record) {
    ++record->started;
    ++record->running;
  }
  {
    std::lock_guard lock(registry.mutex);
    done = TakeFinished(registry);
    Entry& entry = registry.entries.emplace_back();
    entry.name = name;
    Entry* self = &entry;
    try {
      // The thread marks its entry under the lock, so it sees the entry complete.
      entry.thread = std::thread([self, &registry, name, record, body = std::move(body)] {
        RunBody(name, body);
        if (record) --record->running;
        std::lock_guard finishLock(registry.mutex);
        self->finished = true;
        registry.changed.notify_all();
      });
    } catch (const std::system_error& error) {
      registry.entries.pop_back();
      if (record) {
        --record->started;
        --record->running;
      }
      JoinThreads(done);
      Report("thread " + name + " could not be started: " + error.what());
      return false;
    }
  }
  JoinThreads(done);
  return true;
}

void JoinAllThreads(const std::function<void()>& whileWaiting) {
  Registry& registry = TheRegistry();
  const std::thread::id self = std::this_thread::get_id();
  for (;;) {
    std::vector<std::thread> done;
    bool othersRunning = false;
    {
      std::unique_lock lock(registry.mutex);
      done = TakeFinished(registry);
      for (const Entry& entry : registry.entries)
        if (entry.thread.get_id() != self) othersRunning = true;
      if (othersRunning && done.empty()) {
        if (whileWaiting)
          registry.changed.wait_for(lock, std::chrono::milliseconds(10));
        else
          registry.changed.wait(lock);
      }
    }
    JoinThreads(done);
    if (!othersRunning) return;
    if (whileWaiting) whileWaiting();
  }
}

CountStartedThreads::CountStartedThreads(std::shared_ptr<StartedThreads> record)
    : previous_(std::exchange(countingRecord, std::move(record))) {}

CountStartedThreads::~CountStartedThreads() { countingRecord = std::move(previous_); }

size_t RunningThreadCount() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  size_t count = 0;
  for (const Entry& entry : registry.entries) count += entry.finished ? 0 : 1;
  return count;
}

}  // namespace plat
