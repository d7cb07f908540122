#include "SimServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <algorithm>
#include <system_error>

#include "comm/CanFragment.h"
#include "env/PlcFrame.h"
#include "platform/fdio/FdIo.h"
#include "platform/ipc/PipeSocket.h"

namespace plcsim {

namespace {

constexpr size_t TcpHeaderSize = 6;
constexpr size_t UdpHeaderSize = 11;
constexpr size_t MaxFrame = 4096;  // far beyond any frame of the protocol
// A client that takes none of its replies for this long is dropped: it must not hold a thread,
// nor the serving of the others, nor the stop.
constexpr int SendWaitMs = 1000;
// How long listeners rest when a waiting connection could not even be refused.
constexpr int ListenPauseMs = 100;

bool SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

int BindInet(int type, const std::string& address, uint16_t port, uint16_t& bound, std::string* error) {
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(port);
  if (::inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) {
    SetError(error, "not an IPv4 address: " + address);
    return -1;
  }
  const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    SetError(error, std::string("socket: ") + std::strerror(errno));
    return -1;
  }
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  socklen_t length = sizeof where;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
      (type == SOCK_STREAM && ::listen(fd, 8) != 0) ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length) != 0) {
    SetError(error, "cannot bind " + address + ":" + std::to_string(port) + ": " + std::strerror(errno));
    ::close(fd);
    return -1;
  }
  bound = ntohs(where.sin_port);
  return fd;
}

void Pause(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace

SimServer::SimServer(PlcSimulator& simulator) : simulator_(simulator) {}

SimServer::~SimServer() { Stop(); }

bool SimServer::Start(const ServerOptions& options, std::string* error) {
  Stop();
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return SetError(error, std::string("pipe: ") + std::strerror(errno));
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
  spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  listenAgainAt_ = 0;
  for (const std::string& name : options.Pipes) {
    const int fd = plat::ListenPipe(name, error);
    if (fd < 0) {
      CloseAll();
      return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    pipeListeners_.push_back(fd);
    pipePaths_.push_back(*plat::PipeSocketPath(name));
  }
  if (options.TcpPort && (tcpListener_ = BindInet(SOCK_STREAM, options.TcpAddress, *options.TcpPort, tcpPort_, error)) < 0) {
    CloseAll();
    return false;
  }
  if (options.UdpPort && (udpSocket_ = BindInet(SOCK_DGRAM, options.UdpAddress, *options.UdpPort, udpPort_, error)) < 0) {
    CloseAll();
    return false;
  }
  if (options.Serial || !options.SerialLink.empty()) {
    if (!plat::OpenPseudoTerminal(pty_)) {
      CloseAll();
      return SetError(error, std::string("pseudo-terminal: ") + std::strerror(errno));
    }
    serialBaud_ = std::max(options.SerialBaud, 0);
    if (!options.SerialLink.empty()) {
      struct stat st {};
      if (::lstat(options.SerialLink.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(options.SerialLink.c_str());
      if (::symlink(pty_.PortPath.c_str(), options.SerialLink.c_str()) != 0) {
        CloseAll();
        return SetError(error, "cannot link " + options.SerialLink + ": " + std::strerror(errno));
      }
      serialLink_ = options.SerialLink;
    }
  }
  if (options.Can) {
    std::string why;
    can_ = plat::CanChannel::Open({options.Can->Plugin, options.Can->Device}, 0, &why);
    if (!can_) {
      CloseAll();
      return SetError(error, "CAN bus " + options.Can->Device + ": " + why);
    }
  }
  running_ = true;
  try {
    thread_ = std::thread([this] { Run(); });
    if (pty_.Master >= 0) serialThread_ = std::thread([this] { ServeSerial(); });
    if (can_) canThread_ = std::thread([this, node = *options.Can] { ServeCan(node); });
  } catch (const std::system_error& failure) {
    Stop();
    return SetError(error, std::string("cannot start a thread: ") + failure.what());
  }
  return true;
}

void SimServer::Stop() {
  if (thread_.joinable()) {
    running_ = false;
    Wake();
    thread_.join();
  }
  running_ = false;
  EndPipeSessions(true);
  if (serialThread_.joinable()) serialThread_.join();
  if (canThread_.joinable()) canThread_.join();
  CloseAll();
}

void SimServer::CloseAll() {
  for (Connection& connection : connections_) ::close(connection.Fd);
  connections_.clear();
  for (int fd : pipeListeners_) ::close(fd);
  pipeListeners_.clear();
  for (const std::string& path : pipePaths_) ::unlink(path.c_str());
  pipePaths_.clear();
  for (int* fd : {&tcpListener_, &udpSocket_, &wakeRead_, &wakeWrite_, &spareFd_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  if (!serialLink_.empty()) ::unlink(serialLink_.c_str());
  serialLink_.clear();
  plat::ClosePseudoTerminal(pty_);
  pty_.PortPath.clear();
  can_.reset();
}

void SimServer::Wake() {
  const char byte = 0;
  [[maybe_unused]] ssize_t ignored = ::write(wakeWrite_, &byte, 1);  // a full pipe has woken it already
}

void SimServer::Run() {
  // Listeners, sockets and connections of each round, with what each one is; the lists keep
  // their room from round to round, as every frame served is one round.
  enum Role { WakeUp, PipeListener, TcpListener, Udp, Client };
  std::vector<pollfd> waiting;
  std::vector<Role> roles;
  while (running_) {
    waiting.clear();
    roles.clear();
    auto add = [&](int fd, Role role, short events) {
      waiting.push_back({fd, events, 0});
      roles.push_back(role);
    };
    const int64_t now = plat::MonotonicMs();
    int timeout = -1;
    auto until = [&](int64_t at) {
      const int left = int(std::clamp<int64_t>(at - now, 0, SendWaitMs));
      timeout = timeout < 0 ? left : std::min(timeout, left);
    };
    add(wakeRead_, WakeUp, POLLIN);
    if (now >= listenAgainAt_) {
      for (int fd : pipeListeners_) add(fd, PipeListener, POLLIN);
      if (tcpListener_ >= 0) add(tcpListener_, TcpListener, POLLIN);
    } else {
      until(listenAgainAt_);
    }
    if (udpSocket_ >= 0) add(udpSocket_, Udp, POLLIN);
    for (const Connection& connection : connections_) {
      const bool trickleWaits = connection.ByteGapMs > 0 && now < connection.NextByteAt;
      add(connection.Fd, Client, connection.Out.empty() ? POLLIN : trickleWaits ? 0 : POLLOUT);
      if (trickleWaits) until(connection.NextByteAt);
      else if (!connection.Out.empty()) until(connection.WaitingSince + SendWaitMs);
    }
    if (::poll(waiting.data(), waiting.size(), timeout) < 0) {
      // Never a reason to stop serving, nor to spin: a short rest, and the next round.
      if (errno != EINTR) Pause(10);
      continue;
    }
    std::vector<Connection> accepted;
    std::vector<int> closedFds;
    size_t client = 0;
    for (size_t i = 0; i < waiting.size(); ++i) {
      const bool ready = waiting[i].revents != 0;
      switch (roles[i]) {
        case WakeUp:
          if (ready) {
            char bytes[64];
            while (::read(wakeRead_, bytes, sizeof bytes) > 0) {
            }
            if (!running_) return;
            EndPipeSessions(false);
          }
          break;
        case PipeListener:
          if (ready) {
            const int fd = Accept(waiting[i].fd, 0);
            if (fd >= 0) StartPipeSession(fd);
          }
          break;
        case TcpListener:
          if (ready) {
            const int fd = Accept(waiting[i].fd, SOCK_NONBLOCK);
            if (fd >= 0) {
              accepted.emplace_back();
              accepted.back().Fd = fd;
            }
          }
          break;
        case Udp:
          if (ready) ServeUdp();
          break;
        case Client: {
          Connection& connection = connections_[client++];
          bool closed = false;
          if (ready && connection.Out.empty()) ServeTcp(connection, closed);
          if (!closed && !connection.Out.empty()) closed = !FlushTcp(connection);
          if (closed) closedFds.push_back(connection.Fd);
          break;
        }
      }
    }
    std::erase_if(connections_, [&](const Connection& connection) {
      const bool closed = std::find(closedFds.begin(), closedFds.end(), connection.Fd) != closedFds.end();
      if (closed) ::close(connection.Fd);
      return closed;
    });
    for (Connection& connection : accepted) connections_.push_back(std::move(connection));
  }
}

int SimServer::Accept(int listener, int flags) {
  const int fd = ::accept4(listener, nullptr, nullptr, flags | SOCK_CLOEXEC);
  if (fd >= 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED) return fd;
  if (errno == EMFILE || errno == ENFILE) {
    plat::CloseFd(spareFd_);
    const int refused = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (refused >= 0) ::close(refused);
    spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (refused >= 0 && spareFd_ >= 0) return -1;
  }
  // Nothing taken, so the listener stays readable: it rests a little instead of being polled
  // again at once.
  listenAgainAt_ = plat::MonotonicMs() + ListenPauseMs;
  return -1;
}

// A pipe connection gets a thread of its own; when no thread can be started, or no room made
// for it, the connection is refused and the others are served on.
void SimServer::StartPipeSession(int fd) {
  const timeval limit{SendWaitMs / 1000, (SendWaitMs % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  try {
    pipeSessions_.reserve(pipeSessions_.size() + 1);
    auto session = std::make_unique<PipeSession>();
    session->Fd = fd;
    session->Thread = std::thread([this, at = session.get()] { ServePipe(*at); });
    pipeSessions_.push_back(std::move(session));
  } catch (const std::exception&) {
    ::close(fd);
  }
}

void SimServer::ServePipe(PipeSession& session) {
  bool replyOverdue = false;
  std::vector<uint8_t> request;
  for (;;) {
    // An empty message reads as the end of the connection, and ends it.
    const plat::PipeReceive result = plat::ReceivePipeMessage(session.Fd, request, -1, MaxFrame);
    if (result == plat::PipeReceive::TooLong) continue;
    if (result != plat::PipeReceive::Message) break;
    // A request that came in before the reply to the one before it went out was sent again by
    // a client that gave up waiting: the same request then gets the same reply without being
    // applied a second time.
    const SimReply reply = simulator_.HandleFrame(request, replyOverdue);
    replyOverdue = false;
    if (!reply.Frame) continue;
    // A delayed reply goes out after its delay, or as soon as the client's next request is there.
    if (reply.DelayMs > 0 && plat::WaitReadable(session.Fd, reply.DelayMs) == 1) replyOverdue = true;
    // A client that takes no reply for the socket's send time-out is dropped.
    if (!plat::SendPipeMessage(session.Fd, *reply.Frame)) break;
    if (reply.AgainAfterMs) {
      Pause(*reply.AgainAfterMs);
      if (!plat::SendPipeMessage(session.Fd, *reply.Frame)) break;
    }
  }
  session.Ended = true;
  Wake();
}

// Joins and closes the sessions whose client went away, or all of them: the server's own end is
// shut down first, which ends a session's wait for its next request.
void SimServer::EndPipeSessions(bool all) {
  std::erase_if(pipeSessions_, [all](const std::unique_ptr<PipeSession>& session) {
    if (!all && !session->Ended) return false;
    if (all) ::shutdown(session->Fd, SHUT_RDWR);
    session->Thread.join();
    ::close(session->Fd);
    return true;
  });
}

// TCP: each request is the 6-byte header (bytes 4-5 the big-endian length) and the frame
// without its CRC; the reply goes back the same way.
void SimServer::ServeTcp(Connection& connection, bool& closed) {
  uint8_t chunk[2048];
  const ssize_t received = ::recv(connection.Fd, chunk, sizeof chunk, 0);
  if (received <= 0) {
    closed = received == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK);
    return;
  }
  connection.Buffer.insert(connection.Buffer.end(), chunk, chunk + received);
  while (connection.Buffer.size() >= TcpHeaderSize) {
    const size_t length = Tovra::ReadBe16(connection.Buffer.data() + 4);
    if (length > MaxFrame) {
      closed = true;
      return;
    }
    if (connection.Buffer.size() < TcpHeaderSize + length) return;
    std::vector<uint8_t> request(connection.Buffer.begin() + TcpHeaderSize,
                                 connection.Buffer.begin() + long(TcpHeaderSize + length));
    connection.Buffer.erase(connection.Buffer.begin(), connection.Buffer.begin() + long(TcpHeaderSize + length));
    Tovra::AppendFrameCrc(request);
    const SimReply reply = simulator_.HandleFrame(request);
    if (!reply.Frame || reply.Frame->size() < 2) continue;
    Pause(reply.DelayMs);
    std::vector<uint8_t>& out = connection.Out;
    const size_t start = out.size();
    out.insert(out.end(), {0, 0, 0, 0});
    Tovra::AppendBe16(out, uint16_t(reply.Frame->size() - 2));
    out.insert(out.end(), reply.Frame->begin(), reply.Frame->end() - 2);
    if (reply.ByteGapMs > 0) {
      connection.ByteGapMs = reply.ByteGapMs;
      connection.NextByteAt = plat::MonotonicMs();
    }
    if (reply.AgainAfterMs) {
      // The first goes out before the pause, so that the two arrive apart.
      const std::vector<uint8_t> again(out.begin() + long(start), out.end());
      if (!FlushTcp(connection)) {
        closed = true;
        return;
      }
      Pause(*reply.AgainAfterMs);
      out.insert(out.end(), again.begin(), again.end());
    }
  }
}

bool SimServer::FlushTcp(Connection& connection) {
  std::vector<uint8_t>& out = connection.Out;
  const int64_t now = plat::MonotonicMs();
  if (connection.ByteGapMs > 0 && now < connection.NextByteAt) return true;
  // A trickled reply goes a byte a round, when its time has come.
  const size_t most = connection.ByteGapMs > 0 ? std::min<size_t>(out.size(), 1) : out.size();
  size_t sent = 0;
  while (sent < most) {
    const ssize_t n = ::send(connection.Fd, out.data() + sent, most - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += size_t(n);
      connection.WaitingSince = now;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      return false;
    }
  }
  out.erase(out.begin(), out.begin() + long(sent));
  if (sent > 0 && connection.ByteGapMs > 0) connection.NextByteAt = now + connection.ByteGapMs;
  if (out.empty()) {
    connection.WaitingSince = -1;
    connection.ByteGapMs = 0;
    return true;
  }
  if (connection.WaitingSince < 0) connection.WaitingSince = now;
  return now - connection.WaitingSince < SendWaitMs;
}

// UDP: 02 01, the device id and the sequence number (4 bytes each, little-endian), 40, then the
// frame with its CRC; the reply starts 03 01 and repeats id and sequence number.
void SimServer::ServeUdp() {
  std::vector<uint8_t> datagram(MaxFrame + UdpHeaderSize);
  sockaddr_in sender{};
  socklen_t senderLength = sizeof sender;
  const ssize_t received = ::recvfrom(udpSocket_, datagram.data(), datagram.size(), MSG_DONTWAIT,
                                      reinterpret_cast<sockaddr*>(&sender), &senderLength);
  if (received < ssize_t(UdpHeaderSize)) return;
  datagram.resize(size_t(received));
  if (datagram[0] != 0x02 || datagram[1] != 0x01 || datagram[10] != 0x40) return;
  const bool resend = datagram == lastUdpRequest_;
  lastUdpRequest_ = datagram;
  const SimReply reply =
      simulator_.HandleFrame(std::vector<uint8_t>(datagram.begin() + UdpHeaderSize, datagram.end()), resend);
  if (!reply.Frame) return;
  const std::vector<uint8_t>& frame = *reply.Frame;
  Pause(reply.DelayMs);
  std::vector<uint8_t> out(datagram.begin(), datagram.begin() + UdpHeaderSize);
  out[0] = 0x03;
  out.insert(out.end(), frame.begin(), frame.end());
  // A datagram that finds no room is lost, as on any network, instead of holding the others up.
  ::sendto(udpSocket_, out.data(), out.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&sender), senderLength);
  if (reply.AgainAfterMs) {
    Pause(*reply.AgainAfterMs);
    ::sendto(udpSocket_, out.data(), out.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&sender), senderLength);
  }
}

}  // namespace plcsim

namespace plcsim {

namespace {

// A request on the serial line ends where its length field says (the mode probe has no data),
// or, for a broken one, after a pause of this many milliseconds.
constexpr int SerialGapMs = 30;

bool SerialRequestComplete(const std::vector<uint8_t>& bytes) { return Tovra::SerialFrameComplete(bytes, 0); }

// Byte times of a paced line: the moment the first of n bytes began to travel, and the time
// one character takes.
struct LinePace {
  std::chrono::steady_clock::time_point start;
  std::chrono::nanoseconds character;
  std::chrono::steady_clock::time_point After(size_t bytes) const {
    return start + character * int64_t(bytes);
  }
};

std::chrono::nanoseconds CharacterTime(int baud) { return std::chrono::nanoseconds(10'000'000'000LL / baud); }

}  // namespace

void SimServer::ServeSerial() {
  std::vector<uint8_t> request;
  std::chrono::steady_clock::time_point requestStart;
  while (running_) {
    const int ready = plat::WaitReadable(pty_.Master, request.empty() ? 50 : SerialGapMs);
    bool complete = false;
    if (ready == 1) {
      uint8_t chunk[512];
      const ssize_t received = ::read(pty_.Master, chunk, sizeof chunk);
      if (received <= 0) {
        Pause(5);  // nobody on the line just now
        continue;
      }
      if (request.empty()) requestStart = std::chrono::steady_clock::now();
      request.insert(request.end(), chunk, chunk + received);
      complete = SerialRequestComplete(request);
    } else {
      complete = !request.empty();  // the pause ended it
    }
    if (request.size() > MaxFrame) {
      request.clear();
      continue;
    }
    if (!complete) continue;
    const SimReply reply = simulator_.HandleFrame(request);
    const size_t requestBytes = request.size();
    request.clear();
    if (!reply.Frame) continue;
    // On a paced line the reply is whole at the client once the request and then the reply could
    // have travelled, the PLC answering at once: one wake-up for the exchange, so that the
    // simulator's own scheduling delays count once, not once a byte.
    if (serialBaud_ > 0)
      std::this_thread::sleep_until(
          LinePace{requestStart, CharacterTime(serialBaud_)}.After(requestBytes + reply.Frame->size()));
    Pause(reply.DelayMs);
    const std::vector<uint8_t>& frame = *reply.Frame;
    if (reply.ByteGapMs > 0) {
      // A byte at a time, until the client's next request shows it has given up on this reply.
      for (size_t i = 0; i < frame.size() && running_; ++i) {
        if (i > 0 && plat::WaitReadable(pty_.Master, reply.ByteGapMs) == 1) break;
        plat::WriteAll(pty_.Master, &frame[i], 1, 2000);
      }
      continue;
    }
    plat::WriteAll(pty_.Master, frame.data(), frame.size(), 2000);
    if (reply.AgainAfterMs) {
      Pause(*reply.AgainAfterMs);
      plat::WriteAll(pty_.Master, frame.data(), frame.size(), 2000);
    }
  }
}

void SimServer::ServeCan(ServerOptions::CanNode node) {
  Tovra::CanReassembly request(Tovra::CanDirection::ToPlc, MaxFrame);
  while (running_) {
    plat::CanMessage piece;
    if (can_->Read(&piece, 1, 50) == 0) continue;
    if (piece.Id != node.RequestId || piece.Extended || piece.Remote) continue;
    const auto result = request.Add(piece.Data, piece.Length);
    if (result == Tovra::CanReassembly::Result::Bad) request.Clear();
    if (result != Tovra::CanReassembly::Result::Done) continue;
    const SimReply reply = simulator_.HandleFrame(request.Frame());
    request.Clear();
    if (!reply.Frame) continue;
    Pause(reply.DelayMs);
    for (int copy = reply.AgainAfterMs ? 2 : 1; copy > 0; --copy) {
      for (const Tovra::CanPiece& out : Tovra::CutIntoCanPieces(*reply.Frame, Tovra::CanDirection::FromPlc)) {
        plat::CanMessage message;
        message.Id = node.ReplyId;
        message.Length = out.Length;
        std::memcpy(message.Data, out.Data, sizeof message.Data);
        if (!can_->Write(message)) break;
      }
      if (copy > 1) Pause(*reply.AgainAfterMs);
    }
  }
}

}  // namespace plcsim
