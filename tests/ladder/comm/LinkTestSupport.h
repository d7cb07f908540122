// Helpers of the link tests: private pipe folders, free loopback ports, private CAN buses.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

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

// A loopback TCP port that was free a moment ago.
inline uint16_t FreePort() {
  uint16_t port = 0;
  close(LoopbackSocket(SOCK_STREAM, port));
  return port;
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
// serves one port per process, so the port is chosen once.
inline uint16_t UsePrivateCanBus() {
  static const uint16_t port = FreePort();
  plat::SetCanBusRoute({"virtualcan", "tcp://127.0.0.1:" + std::to_string(port) + "/can{n}"});
  return port;
}

}  // namespace linktest
