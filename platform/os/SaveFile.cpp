#include "platform/os/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace plat {

namespace {

// The process's umask, read without changing it (umask() would race with other threads).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) return mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
  return 022;
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= size_t(n);
  }
  return true;
}

}  // namespace

bool SaveFileReplacing(const std::string& path, std::string_view bytes, std::string* error) {
  std::string pattern = path + ".tmp-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    if (error) *error = std::string("cannot create a temporary file: ") + std::strerror(errno);
    return false;
  }
  const std::string temp(name.data());

  struct stat old {};
  mode_t mode = stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0644 & ~CurrentUmask());

  const char* failed = nullptr;
  if (fchmod(fd, mode) != 0) failed = "cannot set permissions";
  else if (!WriteAll(fd, bytes)) failed = "cannot write";
  else if (fsync(fd) != 0) failed = "cannot flush";
  int saved = errno;
  if (close(fd) != 0 && !failed) {
    failed = "cannot close";
    saved = errno;
  }
  if (!failed && rename(temp.c_str(), path.c_str()) != 0) {
    failed = "cannot replace the file";
    saved = errno;
  }
  if (!failed) return true;
  unlink(temp.c_str());
  if (error) *error = std::string(failed) + ": " + std::strerror(saved);
  return false;
}

}  // namespace plat
