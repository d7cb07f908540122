// Replies as the TCP and the UDP link receive them from the PLC, over real loopback sockets.
// The input starts with a choice byte: bit 0 picks UDP, bit 1 (UDP) gives the reply the right
// header of its request. The rest is the reply: on TCP the bytes the peer sends before it
// closes its side, on UDP the datagram (after the header when it is given). A UDP peer always
// sends a right empty reply after it, so that a refused reply never waits for the time limit.
// A reply that passes must be a frame with its CRC.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FuzzSupport.h"
#include "comm/CommPort.h"
#include "env/ExceptionBase.h"
#include "env/PlcFrame.h"
#include "platform/text/Text.h"

namespace {

int BoundLoopbackSocket(int type, uint16_t& port) {
  const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    std::abort();
  }
  if (type == SOCK_STREAM && listen(fd, 4) != 0) std::abort();
  port = ntohs(address.sin_port);
  return fd;
}

int tcpListener = -1;
uint16_t tcpPort = 0;

// The UDP PLC: answers every request with the reply in hand and then with a right empty one.
struct UdpPlc {
  int fd = -1;
  uint16_t port = 0;
  std::mutex mutex;
  std::string reply;
  bool rightHeader = false;

  void Serve() {
    uint8_t buffer[2048];
    for (;;) {
      sockaddr_in from{};
      socklen_t size = sizeof from;
      const ssize_t n = recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
      if (n < 11) continue;
      std::string header(reinterpret_cast<const char*>(buffer), 11);
      header[0] = 0x03;
      std::string first;
      {
        std::lock_guard lock(mutex);
        first = rightHeader ? header + reply : reply;
      }
      const auto* to = reinterpret_cast<const sockaddr*>(&from);
      sendto(fd, first.data(), first.size(), 0, to, sizeof from);
      sendto(fd, header.data(), header.size(), 0, to, sizeof from);
    }
  }
};
UdpPlc* udpPlc = nullptr;

std::vector<uint8_t> Request() {
  return Tovra::BuildPlcFrame(0, 0xA00, 0x8000, {});
}

void TcpTransfer(std::string_view reply) {
  Tovra::CommPort port;
  // Over millions of runs the kernel now and then refuses a connection; that run is left out.
  if (!port.Open(Tovra::PortKindTcp, u"127.0.0.1", plat::Utf8ToUtf16(std::to_string(tcpPort) + ",127.0.0.1"), u"")) {
    return;
  }
  const int peer = accept4(tcpListener, nullptr, nullptr, SOCK_CLOEXEC);
  if (peer < 0) std::abort();
  if (!reply.empty()) send(peer, reply.data(), reply.size(), MSG_NOSIGNAL);
  shutdown(peer, SHUT_WR);
  std::vector<uint8_t> frame = Request();
  try {
    port.TransferFrame(frame);
    // TCP puts the CRC back in place of its header.
    if (!Tovra::FrameCrcMatches(frame)) __builtin_trap();
  } catch (const Tovra::ExceptionError&) {
  }
  // Closing with a reset leaves no connection waiting in the kernel, however many runs there are.
  const linger reset{1, 0};
  setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  close(peer);
}

void UdpTransfer(std::string_view reply, bool rightHeader) {
  {
    std::lock_guard lock(udpPlc->mutex);
    udpPlc->reply.assign(reply);
    udpPlc->rightHeader = rightHeader;
  }
  Tovra::CommPort port;
  port.SetUdpServerPort(udpPlc->port);
  if (!port.Open(Tovra::PortKindUdp, u"127.0.0.1", u"7", u"")) return;
  std::vector<uint8_t> frame = Request();
  try {
    port.TransferFrame(frame);
  } catch (const Tovra::ExceptionError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tcpListener = BoundLoopbackSocket(SOCK_STREAM, tcpPort);
  udpPlc = new UdpPlc;
  udpPlc->fd = BoundLoopbackSocket(SOCK_DGRAM, udpPlc->port);
  std::thread([] { udpPlc->Serve(); }).detach();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varn_fuzz::InputCursor input(data, size);
  const uint8_t choice = input.Byte();
  if (choice & 1) {
    UdpTransfer(input.Rest(), choice & 2);
  } else {
    TcpTransfer(input.Rest());
  }
  return 0;
}
