// Small helpers over POSIX file descriptors shared by the link layers: waiting with a
// deadline, writing everything, and a millisecond clock that never goes backwards.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// Milliseconds of a monotonic clock.
int64_t MonotonicMs();

// A moment timeoutMs from its creation; a negative time-out never passes.
class Deadline {
 public:
  // The clock counts whole milliseconds: the moment of creation is taken as the next one, so a
  // time-out never passes before it has fully run (from the current one it could pass up to a
  // millisecond early). A time-out of 0 has passed at once.
  explicit Deadline(int64_t timeoutMs)
      : at_(timeoutMs < 0 ? -1 : timeoutMs == 0 ? MonotonicMs() : MonotonicMs() + 1 + timeoutMs) {}
  // Milliseconds left (0 once passed), or -1 without a limit: the form poll() takes.
  int Left() const {
    if (at_ < 0) return -1;
    const int64_t now = MonotonicMs();
    return now >= at_ ? 0 : int(at_ - now);
  }
  bool Passed() const { return Left() == 0; }

 private:
  int64_t at_;
};

// Waits until fd is readable. timeoutMs < 0 waits without limit. Returns 1 when readable
// (or at end of file / hang-up, so that the following read reports it), 0 on time-out and
// -1 on error. EINTR is retried with the remaining time.
int WaitReadable(int fd, int timeoutMs);
int WaitWritable(int fd, int timeoutMs);

// Writes all bytes, waiting for room up to timeoutMs in all (< 0: no limit). True when all
// were written.
bool WriteAll(int fd, const uint8_t* data, size_t size, int timeoutMs);

// Closes fd when it is valid and sets it to -1.
void CloseFd(int& fd);

}  // namespace plat
