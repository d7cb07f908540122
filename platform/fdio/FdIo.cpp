/*
 * Wraps poll and write for the descriptor helpers. Each helper runs under one Deadline, so retries
 * after EINTR or a would-block write spend only what is left of the original time-out.
 */
#include "platform/fdio/FdIo.h"

#include <cerrno>
#include <ctime>
#include <poll.h>
#include <unistd.h>

namespace plat {

int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // For example, 3 s plus 250,000,000 ns gives 3250 ms.
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

static int WaitFor(int fd, short events, int timeoutMs) {
  const Deadline deadline(timeoutMs);
  for (;;) {
    pollfd p{fd, events, 0};
    const int r = poll(&p, 1, deadline.Left());
    if (r > 0) {
      // POLLNVAL means fd is not open, so it counts as an error.
      if (p.revents & POLLNVAL) return -1;
      return 1;  // ready, or error/hang-up that the next call reports
    }
    if (r == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

int WaitReadable(int fd, int timeoutMs) { return WaitFor(fd, POLLIN, timeoutMs); }
int WaitWritable(int fd, int timeoutMs) { return WaitFor(fd, POLLOUT, timeoutMs); }

bool WriteAll(int fd, const uint8_t* data, size_t size, int timeoutMs) {
  const Deadline deadline(timeoutMs);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Waits only after a would-block. The shared deadline bounds the total wait across all
      // retries.
      if (deadline.Passed() || WaitWritable(fd, deadline.Left()) != 1) return false;
      continue;
    }
    // A write that returns 0, or any other error, fails at once.
    return false;
  }
  return true;
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace plat
