/*
 * Maps a pipe name to a Unix sequenced-packet socket in a private per-user folder, then connects,
 * listens, sends and receives whole messages. PipeSocketName cleans the name, and PipeSocketPath
 * joins it to PipeDirectory, which checks the folder again on each call. FillAddress packs that
 * path for PipeConnect and PipeListen. PipeSend and PipeReceive use non-blocking calls, waiting
 * between tries against one Deadline per call.
 */
#include "platform/pipe/MessagePipe.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/fdio/FdIo.h"

namespace plat {

namespace {

// An existing folder passes only if lstat, which does not follow links, shows a real folder owned
// by the real user with no group or other bits.
bool EnsurePrivateDir(const std::string& dir) {
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) return false;
  // Someone else's folder, or one others can write into, could be used to intercept the link.
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0077) == 0;
}

bool FillAddress(std::u16string_view pipeName, sockaddr_un& addr) {
  const auto path = PipeSocketPath(pipeName);
  // sun_path must hold the path and its NUL, so with Linux's 108-byte field a path of at most 107
  // characters fits.
  if (!path || path->size() >= sizeof(addr.sun_path)) return false;
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path->c_str(), path->size() + 1);
  return true;
}

}  // namespace

// For example, with XDG_RUNTIME_DIR unset and uid 1000 this gives "/tmp/varn-1000". An empty
// result means the folder could not be made or failed the checks.
std::string PipeDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string dir;
  if (runtime && *runtime) {
    dir = std::string(runtime) + "/varn";
  } else {
    dir = "/tmp/varn-" + std::to_string(getuid());
  }
  return EnsurePrivateDir(dir) ? dir : std::string();
}

// For example, "\\.\PIPE\Foo-1" becomes "foo-1". Letters are lowercased, and any character outside
// a-z, 0-9, '_', '-' and '.' is refused, including '/' and non-ASCII, so the name cannot leave the
// folder.
std::optional<std::string> PipeSocketName(std::u16string_view pipeName) {
  constexpr std::u16string_view prefix = u"\\\\.\\pipe\\";
  if (pipeName.size() >= prefix.size()) {
    bool same = true;
    for (size_t i = 0; i < prefix.size() && same; ++i) {
      char16_t c = pipeName[i];
      if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
      same = c == prefix[i];
    }
    if (same) pipeName.remove_prefix(prefix.size());
  }
  // The checks run after the prefix is removed, so a bare prefix, ".", or ".." yields no name.
  if (pipeName.empty() || pipeName == u"." || pipeName == u"..") return std::nullopt;
  std::string name;
  for (char16_t c : pipeName) {
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
                    c == u'-' || c == u'.';
    if (!ok) return std::nullopt;
    name.push_back(char(c));
  }
  return name;
}

std::optional<std::string> PipeSocketPath(std::u16string_view pipeName) {
  auto name = PipeSocketName(pipeName);
  if (!name) return std::nullopt;
  const std::string dir = PipeDirectory();
  if (dir.empty()) return std::nullopt;
  return dir + "/" + *name;
}

int PipeConnect(std::u16string_view pipeName) {
  sockaddr_un addr;
  if (!FillAddress(pipeName, addr)) return -1;
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    CloseFd(fd);
  }
  return fd;
}

int PipeListen(std::u16string_view pipeName) {
  sockaddr_un addr;
  if (!FillAddress(pipeName, addr)) return -1;
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // A socket file left by a server that died is replaced; a live server keeps its name.
  int probe = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (probe >= 0 && connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 &&
      errno == ECONNREFUSED) {
    unlink(addr.sun_path);
  }
  CloseFd(probe);
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) {
    CloseFd(fd);
  }
  return fd;
}

// Returns true only when a single send takes the whole message. MSG_NOSIGNAL turns a closed peer
// into a false return instead of SIGPIPE.
bool PipeSend(int fd, const uint8_t* data, size_t size, int timeoutMs) {
  const Deadline deadline(timeoutMs);
  for (;;) {
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) return size_t(n) == size;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    if (deadline.Passed() || WaitWritable(fd, deadline.Left()) != 1) return false;
  }
}

// received stays 0 unless Ok is returned. An EAGAIN after readiness loops back to wait again.
PipeRead PipeReceive(int fd, uint8_t* buffer, size_t capacity, int timeoutMs, size_t& received) {
  received = 0;
  const Deadline deadline(timeoutMs);
  for (;;) {
    const int w = WaitReadable(fd, deadline.Left());
    if (w == 0) return PipeRead::Timeout;
    if (w < 0) return PipeRead::Error;
    iovec io{buffer, capacity};
    msghdr msg{};
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    const ssize_t n = recvmsg(fd, &msg, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n < 0) return PipeRead::Error;
    if (n == 0) return PipeRead::Closed;
    // A message longer than capacity sets MSG_TRUNC, and its remaining bytes are discarded, so the
    // caller gets Truncated and not the partial data.
    if (msg.msg_flags & MSG_TRUNC) return PipeRead::Truncated;
    received = size_t(n);
    return PipeRead::Ok;
  }
}

}  // namespace plat
