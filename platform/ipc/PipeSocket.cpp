#include "platform/ipc/PipeSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

bool SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

int FailListen(std::string* error, const std::string& text) {
  SetError(error, text);
  return -1;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

int ConnectPath(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(path, address)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string PipeSocketFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/varn";
  return "/tmp/varn-" + std::to_string(::getuid());
}

std::optional<std::string> PipeSocketPath(std::string_view pipeName) {
  constexpr std::string_view prefix = "\\\\.\\pipe\\";
  if (pipeName.size() >= prefix.size()) {
    bool same = true;
    for (size_t i = 0; i < prefix.size(); ++i) {
      char c = pipeName[i];
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
      same = same && c == prefix[i];
    }
    if (same) pipeName.remove_prefix(prefix.size());
  }
  if (pipeName.empty() || pipeName == "." || pipeName == "..") return std::nullopt;
  std::string name;
  for (char c : pipeName) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                         c == '-' || c == '.';
    if (!allowed) return std::nullopt;
    name.push_back((c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c);
  }
  return PipeSocketFolder() + "/" + name;
}

bool PreparePipeSocketFolder(std::string* error) { return PrepareSocketFolder(PipeSocketFolder(), ::getuid(), error); }

namespace {

// A real folder of the owner (not a symbolic link, not a file); its mode when it is one.
bool FolderOfOwner(const std::string& folder, unsigned owner, mode_t& mode, std::string* error) {
  struct stat info;
  if (::lstat(folder.c_str(), &info) != 0) return SetError(error, "cannot examine " + folder + ": " + std::strerror(errno));
  // Another user's folder, or a link planted in a shared /tmp, must not receive our sockets.
  if (!S_ISDIR(info.st_mode) || info.st_uid != owner) return SetError(error, folder + " is not a folder of this user");
  mode = info.st_mode & 0777;
  return true;
}

}  // namespace

bool PrepareSocketFolder(const std::string& folder, unsigned owner, std::string* error) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return SetError(error, "cannot create " + folder + ": " + std::strerror(errno));
  mode_t mode = 0;
  if (!FolderOfOwner(folder, owner, mode, error)) return false;
  if (mode != 0700 && ::chmod(folder.c_str(), 0700) != 0)
    return SetError(error, "cannot restrict " + folder + ": " + std::strerror(errno));
  return true;
}

bool SocketFolderIsPrivate(const std::string& folder, unsigned owner, std::string* error) {
  mode_t mode = 0;
  if (!FolderOfOwner(folder, owner, mode, error)) return false;
  // A folder others could write to may hold a socket one of them put there.
  if ((mode & 0077) != 0) return SetError(error, folder + " is open to other users");
  return true;
}

int ListenPipe(std::string_view pipeName, std::string* error) {
  const auto path = PipeSocketPath(pipeName);
  if (!path) return FailListen(error, "refused pipe name: " + std::string(pipeName));
  if (!PreparePipeSocketFolder(error)) return -1;
  sockaddr_un address;
  if (!FillAddress(*path, address)) return FailListen(error, "pipe path too long: " + *path);
  const int live = ConnectPath(*path);
  if (live >= 0) {
    ::close(live);
    return FailListen(error, "pipe already served: " + *path);
  }
  ::unlink(path->c_str());
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return FailListen(error, std::string("socket: ") + std::strerror(errno));
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
    SetError(error, "cannot listen on " + *path + ": " + std::strerror(errno));
    ::close(fd);
    return -1;
  }
  return fd;
}

bool PeerIsUser(int fd, unsigned user) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer && peer.uid == user;
}

int ConnectPipe(std::string_view pipeName) { return ConnectPipeServedBy(pipeName, ::geteuid()); }

int ConnectPipeServedBy(std::string_view pipeName, unsigned serverUser) {
  const auto path = PipeSocketPath(pipeName);
  if (!path) return -1;
  // The password and the program go through this socket: only a server of our own, in our own
  // private folder, may get them. Once the folder is ours and closed to others, nobody else can
  // change what lies in it.
  const uid_t me = ::getuid();
  if (!SocketFolderIsPrivate(PipeSocketFolder(), me)) return -1;
  struct stat info;
  if (::lstat(path->c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != me) return -1;
  const int fd = ConnectPath(*path);
  // The folder may still have been swapped between its check and the connect (where it lies in
  // a folder others may write): what counts is who serves the connection.
  if (fd >= 0 && !PeerIsUser(fd, serverUser)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool SetPipeReceiveTimeout(int fd, int timeoutMs) {
  const timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  return timeoutMs >= 0 && ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0;
}

bool SendPipeMessage(int fd, std::span<const uint8_t> message) {
  for (;;) {
    const ssize_t sent = ::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
    if (sent >= 0) return size_t(sent) == message.size();
    if (errno != EINTR) return false;
  }
}

PipeReceive ReceivePipeMessage(int fd, std::vector<uint8_t>& message, int timeoutMs, size_t maxSize) {
  // Only a limited wait polls first. Without a wait (a server that knows the socket is readable)
  // the receive alone answers, and otherwise the receive itself waits, for as long as the
  // socket's own receive time-out lets it: either way one system call a message instead of two.
  if (timeoutMs > 0) {
    pollfd waiting{fd, POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&waiting, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) return PipeReceive::Failed;
    if (ready == 0) return PipeReceive::Timeout;
  }
  // The message lands in a buffer of the thread's that keeps its size, and only its own bytes
  // are copied out: sizing the caller's vector to the limit would clear the whole limit on every
  // message, many times the bytes of a frame.
  thread_local std::vector<uint8_t> landing;
  if (landing.size() < maxSize) landing.resize(maxSize);
  const int flags = timeoutMs < 0 ? MSG_TRUNC : MSG_TRUNC | MSG_DONTWAIT;
  ssize_t received;
  do {
    received = ::recv(fd, landing.data(), maxSize, flags);
  } while (received < 0 && errno == EINTR);
  if (received < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? PipeReceive::Timeout : PipeReceive::Failed;
  if (received == 0) return PipeReceive::Closed;
  message.assign(landing.begin(), landing.begin() + long(std::min(size_t(received), maxSize)));
  return size_t(received) > maxSize ? PipeReceive::TooLong : PipeReceive::Message;
}

}  // namespace plat
