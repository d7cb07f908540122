#include "platform/os/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

int OpenRegularFile(const std::string& path, size_t& size) {
  // Looked at before it is opened, so that no device is opened at all; opened without waiting
  // (a FIFO without a writer would block the open), and looked at again through the descriptor,
  // which is what is read.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return -1;
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int code = S_ISREG(st.st_mode) ? errno : EINVAL;
    close(fd);
    errno = code;
    return -1;
  }
  size = size_t(st.st_size);
  return fd;
}

long ReadUpTo(int fd, char* data, size_t room) {
  size_t got = 0;
  while (got < room) {
    const ssize_t n = read(fd, data + got, room - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += size_t(n);
  }
  return long(got);
}

void CloseFile(int fd) { close(fd); }

}  // namespace plat
