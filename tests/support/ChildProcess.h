// Running part of a test in a child process: for what would end or change the whole process (a
// file-size limit, a process killed half-way through an operation); and limits on the memory a
// test may take.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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
// The body must not return into the test framework: anything it checks goes into its result. An
// exception that leaves the body ends the child with 125.
inline ChildEnd RunInChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    try {
      _exit(body());
    } catch (...) {
      _exit(125);
    }
  }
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

// Lets the calling (child) process take at most `more` bytes of address space beyond what it
// holds now, so that memory runs out there. Not for a sanitizer's build, whose allocator
// reserves far more address space than it uses.
inline void LimitAddressSpace(size_t more) {
  size_t pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%zu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = rlim_t(pages * size_t(sysconf(_SC_PAGESIZE)) + more);
  setrlimit(RLIMIT_AS, &limit);
}

// While it lives, the process may take at most `more` bytes of address space beyond what it
// holds, so that code that takes memory for what it reads before checking it fails at once
// instead of filling gigabytes. Not under a sanitizer, whose allocator reserves far more address
// space than it uses.
class MemoryBudget {
 public:
  explicit MemoryBudget(size_t more) {
    getrlimit(RLIMIT_AS, &saved_);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    LimitAddressSpace(more);
#else
    (void)more;
#endif
  }
  ~MemoryBudget() { setrlimit(RLIMIT_AS, &saved_); }
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

 private:
  rlimit saved_{};
};

}  // namespace varn_test
