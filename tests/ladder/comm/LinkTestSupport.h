// Helpers of the link tests: private pipe folders, free loopback ports, private CAN buses.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/canbus/CanBus.h"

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

// Points the pipe folder at a fresh private folder for this test process.
inline void UsePrivatePipeFolder() {
  static const std::string dir = [] {
    std::string t = (std::filesystem::temp_directory_path() / "varn-links-XXXXXX").string();
    const char* made = mkdtemp(t.data());
    return std::string(made ? made : "/tmp");
  }();
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
}

// Routes every CAN channel of this process to a virtual bus of its own. The virtual bus
// serves one port per process, so the port is chosen once, and held for the whole run.
inline uint16_t UsePrivateCanBus() {
  static const HeldPort* held = new HeldPort;
  const uint16_t port = held->Port();
  plat::SetCanBusRoute({"virtualcan", "tcp://127.0.0.1:" + std::to_string(port) + "/can{n}"});
  return port;
}

}  // namespace linktest
