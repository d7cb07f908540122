// Running part of a test in a child process: for what would end or change the whole process (a
// file-size limit, a process killed half-way through an operation).
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace varn_test {

// How a child ended: its exit code, or the signal that ended it.
struct ChildEnd {
  bool exited = false;
  int code = -1;    // the exit code when it exited
  int signal = 0;   // the signal that ended it otherwise

  std::string Describe() const {
    return exited ? "exited with " + std::to_string(code) : "ended by signal " + std::to_string(signal);
  }
};

// Runs the body in a forked child, which exits with the body's result; returns how it ended.
// The body must not return into the test framework: anything it checks goes into its result.
inline ChildEnd RunInChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  ChildEnd end;
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return end;
  end.exited = WIFEXITED(status);
  end.code = end.exited ? WEXITSTATUS(status) : -1;
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return end;
}

// Lowers the file-size limit of the calling (child) process to the bytes given.
inline void LimitFileSize(rlim_t bytes) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace varn_test
