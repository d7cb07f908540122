// Worker threads in place of the platform's thread start. Every thread body runs inside a
// handler that catches whatever escapes it and reports it, and a registry keeps every thread,
// so that the program can join those still running before it takes down what they use (the
// windows, the port, the projects).
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace plat {

// Where a failure that escaped a thread body goes: a text naming the thread and what escaped.
// Without a reporter it goes to standard error.
void SetThreadFailureReporter(std::function<void(const std::string&)> reporter);

// Runs body on a new registered thread. False when the system could not start a thread (the
// body then never runs); the failure is reported.
bool StartThread(std::string name, std::function<void()> body);

// Joins every registered thread, also those started while it waits. While some are still
// running it calls whileWaiting (when given) between short waits, so that a GUI thread can go
// on serving the blocking calls the threads make to it. A registered thread that calls it does
// not wait for itself.
void JoinAllThreads(const std::function<void()>& whileWaiting = {});

// Registered threads whose body has not returned yet.
size_t RunningThreadCount();

// Counts the threads that one thread starts, so that whoever started them (a command on the GUI
// thread) can tell whether they still run.
struct StartedThreads {
  std::atomic<size_t> started{0};
  std::atomic<size_t> running{0};  // started, and their body has not returned yet
};

// While it lives, every thread that the calling thread starts through StartThread is counted in
// the record. Scopes nest; the inner one counts.
class CountStartedThreads {
 public:
  explicit CountStartedThreads(std::shared_ptr<StartedThreads> record);
  ~CountStartedThreads();
  CountStartedThreads(const CountStartedThreads&) = delete;
  CountStartedThreads& operator=(const CountStartedThreads&) = delete;

 private:
  std::shared_ptr<StartedThreads> previous_;
};

}  // namespace plat
