// Reading a whole file that the user or a program folder names. Only a regular file is read: a
// FIFO, a device, a socket or a folder is refused at once, before anything waits on it, and the
// buffer is sized once from the file's size, so reading holds the file's bytes and no more.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// Opens the file for reading when it is a regular file: its descriptor and size, or -1 with
// errno (EINVAL for a file that is not a regular file).
int OpenRegularFile(const std::string& path, size_t& size);
// Reads until the room is full or the file ends: the count, or -1 with errno. Closes nothing.
long ReadUpTo(int fd, char* data, size_t room);
// The same from an offset of the file, which the file's own position does not follow.
long ReadUpToAt(int fd, uint64_t offset, char* data, size_t room);
void CloseFile(int fd);

// The whole regular file into `bytes` (a std::string, std::vector<uint8_t> or QByteArray). False
// with the error number in *error (if given) when it cannot be opened, is not a regular file,
// cannot be read, or holds more than maxSize bytes (EFBIG).
template <typename Bytes>
bool ReadRegularFile(const std::string& path, Bytes& bytes, size_t maxSize, int* error = nullptr) {
  auto fail = [&](int code) {
    if (error) *error = code;
    return false;
  };
  size_t size = 0;
  const int fd = OpenRegularFile(path, size);
  if (fd < 0) return fail(errno);
  if (size > maxSize) {
    CloseFile(fd);
    return fail(EFBIG);
  }
  // One byte more than the size shows a file that grew since it was measured; it is then read on
  // in steps, within the same limit.
  size_t length = 0;
  size_t room = size + 1;
  for (;;) {
    bytes.resize(decltype(bytes.size())(room));
    const long got = ReadUpTo(fd, reinterpret_cast<char*>(bytes.data()) + length, room - length);
    if (got < 0) {
      const int code = errno;
      CloseFile(fd);
      bytes.resize(0);
      return fail(code);
    }
    length += size_t(got);
    if (length < room) break;
    if (length > maxSize) {
      CloseFile(fd);
      bytes.resize(0);
      return fail(EFBIG);
    }
    room = length + (length < 65536 ? 65536 : length / 2);
  }
  CloseFile(fd);
  bytes.resize(decltype(bytes.size())(length));
  return true;
}

}  // namespace plat
