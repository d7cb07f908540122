#include "platform/os/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace plat {

int OpenRegularFile(const std::string& path, size_t& size, mode_t* type) {
  // Looked at before it is opened, so that no device is opened at all; opened without waiting
  // (a FIFO without a writer would block the open), and looked at again through the descriptor,
  // which is what is read.
  if (type) *type = 0;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return -1;
  if (type) *type = st.st_mode & S_IFMT;
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int code = S_ISREG(st.st_mode) ? errno : EINVAL;
    if (type) *type = st.st_mode & S_IFMT;
    close(fd);
    errno = code;
    return -1;
  }
  size = size_t(st.st_size);
  return fd;
}

namespace {

// Reads pieces until the room is full or the file ends; readSome(where, how many, got so far)
// reads one piece as read(2) does.
template <class ReadSome>
long Fill(char* data, size_t room, ReadSome&& readSome) {
  size_t got = 0;
  while (got < room) {
    const ssize_t n = readSome(data + got, room - got, got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += size_t(n);
  }
  return long(got);
}

}  // namespace

long ReadUpTo(int fd, char* data, size_t room) {
  return Fill(data, room, [fd](char* at, size_t count, size_t) { return read(fd, at, count); });
}

long ReadUpToAt(int fd, uint64_t offset, char* data, size_t room) {
  return Fill(data, room, [&](char* at, size_t count, size_t got) { return pread(fd, at, count, off_t(offset + got)); });
}

void CloseFile(int fd) { close(fd); }

int64_t FileSizeNow(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 ? int64_t(st.st_size) : -1;
}

FileStamp StampFile(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return {};
  return {int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

void ReadAhead::Read(uint64_t offset, char* out, size_t count) {
  if (count == 0) return;
  if (count > kMost / 2 && !Holds(offset, count)) {
    fill_(offset, out, count);
    return;
  }
  std::memcpy(out, View(offset, count), count);
}

const char* ReadAhead::Fetch(uint64_t offset, size_t count) {
  if (count > kMost) throw std::length_error("a view larger than the read-ahead window");
  // Near the end of the window (a run of records read one after the other): a larger one.
  const bool onward = length_ > 0 && offset >= begin_ && offset - begin_ < 2 * uint64_t(length_) + kFirst;
  next_ = onward ? std::min(next_ * 2, kMost) : kFirst;
  const size_t length = size_t(std::max<uint64_t>(count, std::min<uint64_t>(next_, size_ - offset)));
  window_.resize(std::max(window_.size(), length));
  length_ = 0;  // nothing valid while it is filled, should the fill throw
  fill_(offset, window_.data(), length);
  begin_ = offset;
  length_ = length;
  return window_.data();
}

}  // namespace plat
