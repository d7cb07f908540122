// Helpers of the link tests: private pipe folders, free loopback ports, private CAN buses.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/canbus/CanBus.h"
#include "platform/fdio/FdIo.h"

namespace linktest {

// A socket bound to a free loopback port (listening when it is a stream socket).
inline int LoopbackSocket(int type, uint16_t& port) {
  const int fd = socket(AF_INET, type, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  if (type == SOCK_STREAM) listen(fd, 4);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return fd;
}

// A loopback TCP port held for a test: bound, so that the system hands it to no one else,
// but not listening, so that a connection to it is refused and a server that binds it with
// address reuse (as the virtual CAN bus does) can still take it.
class HeldPort {
 public:
  HeldPort() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const int yes = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~HeldPort() { close(fd_); }
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;
  uint16_t Port() const { return port_; }

 private:
  int fd_;
  uint16_t port_ = 0;
};

// Whether a thread sleeps now, and how often it has gone to sleep so far (from /proc).
struct ThreadSleeps {
  bool sleeping = false;
  long count = 0;
};
inline ThreadSleeps ReadThreadSleeps(pid_t thread) {
  std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
  ThreadSleeps sleeps;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("State:", 0) == 0) sleeps.sleeping = line.find("(sleeping)") != std::string::npos;
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) sleeps.count = std::stol(line.substr(24));
  }
  return sleeps;
}
// Until the thread sleeps (a peer that must not send its next part before the thread took the
// last one and waits again), after it went to sleep more often than `since` times.
inline ThreadSleeps WaitUntilAsleep(pid_t thread, long since) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    const ThreadSleeps now = ReadThreadSleeps(thread);
    if ((now.sleeping && now.count > since) || std::chrono::steady_clock::now() > giveUp) return now;
    std::this_thread::yield();
  }
}

// Points the pipe folder at a fresh private folder for this test process, removed when the
// process ends.
inline void UsePrivatePipeFolder() {
  static const struct Folder {
    Folder() {
      std::string t = (std::filesystem::temp_directory_path() / "varn-links-XXXXXX").string();
      if (mkdtemp(t.data())) path = t;
    }
    ~Folder() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string path;
  } folder;
  setenv("XDG_RUNTIME_DIR", folder.path.empty() ? "/tmp" : folder.path.c_str(), 1);
}

// Ways the pipe folder can stop being a private folder of this user, each undone again: open to
// others, or reached through a link. The pipe folder is a private one (UsePrivatePipeFolder).
struct LoosePipeFolder {
  const char* label;
  std::function<void()> make, undo;
};
inline std::vector<LoosePipeFolder> LoosePipeFolders() {
  const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string folder = runtime + "/varn";
  const std::string elsewhere = runtime + "-elsewhere";
  return {
      {"a folder open to others", [=] { chmod(folder.c_str(), 0755); }, [=] { chmod(folder.c_str(), 0700); }},
      {"a link to the folder",
       [=] {
         mkdir(elsewhere.c_str(), 0700);
         symlink(folder.c_str(), (elsewhere + "/varn").c_str());
         setenv("XDG_RUNTIME_DIR", elsewhere.c_str(), 1);
       },
       [=] {
         setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
         std::error_code ignored;
         std::filesystem::remove_all(elsewhere, ignored);
       }},
  };
}

// Routes every CAN channel of this process to a virtual bus of its own. The virtual bus
// serves one port per process, so the port is chosen once, and held for the whole run.
inline uint16_t UsePrivateCanBus() {
  static const HeldPort* held = new HeldPort;
  const uint16_t port = held->Port();
  plat::SetCanBusRoute({"virtualcan", "tcp://127.0.0.1:" + std::to_string(port) + "/can{n}"});
  return port;
}

// A TCP peer on a free loopback port that records what it gets and answers each piece it
// receives by a script.
class TcpPeer {
 public:
  using Bytes = std::vector<uint8_t>;
  explicit TcpPeer(std::function<void(int fd, const Bytes& request)> answer) : answer_(std::move(answer)) {
    listener_ = LoopbackSocket(SOCK_STREAM, port_);
    thread_ = std::thread([this] {
      int fd = accept(listener_, nullptr, nullptr);
      uint8_t buffer[2048];
      while (fd >= 0) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        received.assign(buffer, buffer + n);
        answer_(fd, received);
      }
      plat::CloseFd(fd);
    });
  }
  ~TcpPeer() {
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    plat::CloseFd(listener_);
  }
  uint16_t Port() const { return port_; }
  Bytes received;

 private:
  std::function<void(int, const Bytes&)> answer_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
};

inline void SendBytes(int fd, const std::vector<uint8_t>& bytes) { send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

// A peer on CAN bus 0 that keeps the pieces of the requests on its request identifier and
// answers each request's last piece (header byte 0x2B) with the script's messages.
class CanPeer {
 public:
  CanPeer(uint32_t requestId, std::function<std::vector<plat::CanMessage>()> answer)
      : requestId_(requestId), answer_(std::move(answer)) {
    channel_ = plat::CanChannel::Open(plat::ResolveCanBus(0), 0);
    thread_ = std::thread([this] {
      plat::CanMessage m;
      while (running_) {
        if (!channel_ || channel_->Read(&m, 1, 20) == 0 || m.Id != requestId_) continue;
        {
          std::lock_guard lock(mutex_);
          received_.push_back(m);
        }
        if (m.Data[3] != 0x2B) continue;
        for (const plat::CanMessage& out : answer_()) channel_->Write(out);
      }
    });
  }
  ~CanPeer() {
    running_ = false;
    thread_.join();
  }
  std::vector<plat::CanMessage> Received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  uint32_t requestId_;
  std::function<std::vector<plat::CanMessage>()> answer_;
  std::unique_ptr<plat::CanChannel> channel_;
  std::mutex mutex_;
  std::vector<plat::CanMessage> received_;
  std::atomic<bool> running_{true};
  std::thread thread_;
};

// One piece of a CAN reply: the 4-byte header with its code, then fill bytes up to the length.
inline plat::CanMessage CanPiece(uint32_t id, uint8_t code, uint8_t length, uint8_t fill = 0) {
  plat::CanMessage m;
  m.Id = id;
  m.Length = length;
  const uint8_t header[4] = {0x02, 0x24, 0x00, code};
  std::copy_n(header, 4, m.Data);
  std::fill(m.Data + 4, m.Data + 8, fill);
  return m;
}

}  // namespace linktest
