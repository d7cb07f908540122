#include "app/TestPipe.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/ipc/PipeSocket.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

bool IsOwnFifo(const struct stat& st) { return S_ISFIFO(st.st_mode) && st.st_uid == geteuid(); }

}  // namespace

std::string TestPipe::DefaultPath() { return plat::PipeSocketFolder() + "/tamsktest"; }

void TestPipe::Connect(const std::string& path, std::chrono::milliseconds wait) {
  Close();
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || !plat::SocketFolderIsPrivate(path.substr(0, slash == 0 ? 1 : slash), geteuid())) return;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    struct stat before {};
    if (lstat(path.c_str(), &before) != 0 || !IsOwnFifo(before)) return;
    // Non-blocking: the open fails at once while no one reads, instead of waiting for a reader.
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      struct stat opened {};
      if (fstat(fd, &opened) == 0 && IsOwnFifo(opened) && opened.st_dev == before.st_dev &&
          opened.st_ino == before.st_ino) {
        fd_ = fd;
      } else {
        close(fd);
      }
      return;
    }
    if (errno != ENXIO && errno != EINTR) return;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(50), deadline - now));
  }
}

void TestPipe::Write(std::string_view bytes) {
  if (fd_ < 0) return;
  // A reader that has gone would raise SIGPIPE, which ends a process by default: hold it back
  // on this thread and take it off again when it came.
  sigset_t pipeOnly, previous;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
  ssize_t written;
  do {
    written = write(fd_, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0 && errno == EPIPE) {
    const timespec none{0, 0};
    sigtimedwait(&pipeOnly, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void TestPipe::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

} }  // namespace Tovra::VarnSoft
