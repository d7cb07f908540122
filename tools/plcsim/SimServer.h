// The simulator's transports: TCP with the 6-byte header in place of the CRC and UDP with the
// 11-byte header in front of the frame, served by one thread that also takes the connections to
// the named pipes (Unix SOCK_SEQPACKET sockets, one frame per message); each pipe connection, a
// serial line on a pseudo-terminal and a node on a CAN bus are served by a thread of their own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PlcSimulator.h"
#include "platform/canbus/CanBus.h"
#include "platform/serial/SerialPort.h"

namespace plcsim {

struct ServerOptions {
  std::vector<std::string> Pipes;  // pipe names, such as "TovraSim"
  std::optional<uint16_t> TcpPort;  // 0: a free port
  std::string TcpAddress = "127.0.0.1";
  std::optional<uint16_t> UdpPort;
  std::string UdpAddress = "127.0.0.1";
  // A pseudo-terminal whose port side the programs open as a serial port; optionally a
  // symbolic link to it (an existing symbolic link there is replaced, nothing else).
  bool Serial = false;
  std::string SerialLink;
  // The rate at which the serial line is paced, in baud, 10 bits a character (start, 8 data
  // bits, stop): the reply reaches the client once the request and then the reply would have
  // travelled over such a line, counted from the request's first byte. 0: no pacing (a
  // pseudo-terminal has no rate).
  int SerialBaud = 0;
  // A node on a CAN bus: requests come in pieces on the request identifier, replies go out
  // on the reply identifier.
  struct CanNode {
    std::string Plugin = "virtualcan";
    std::string Device;
    uint32_t RequestId = 0x7E0;
    uint32_t ReplyId = 0x7E8;
  };
  std::optional<CanNode> Can;
};

class SimServer {
 public:
  explicit SimServer(PlcSimulator& simulator);
  ~SimServer();
  SimServer(const SimServer&) = delete;
  SimServer& operator=(const SimServer&) = delete;

  // Binds every transport and starts serving; false with a message when one cannot be bound
  // (then nothing is served).
  bool Start(const ServerOptions& options, std::string* error);
  void Stop();

  // The ports actually bound (useful with port 0).
  uint16_t TcpPort() const { return tcpPort_; }
  uint16_t UdpPort() const { return udpPort_; }
  // The port side of the pseudo-terminal (empty without one).
  const std::string& SerialPath() const { return pty_.PortPath; }

 private:
  // A TCP connection, served without blocking: a reply its client does not take at once waits
  // here, and no further request is read meanwhile.
  struct Connection {
    int Fd = -1;
    std::vector<uint8_t> Buffer;  // TCP bytes not yet a whole request
    std::vector<uint8_t> Out;     // reply bytes the client has not taken yet
    int64_t WaitingSince = -1;    // since when the client took none of them (monotonic ms)
    int ByteGapMs = 0;            // a trickled reply: a byte at a time, this far apart
    int64_t NextByteAt = 0;
  };
  // A pipe connection waits in its own blocking receive, as a client waits for its reply: one
  // system call a request fewer than a wait on all sockets at once, on every frame.
  struct PipeSession {
    int Fd = -1;
    std::thread Thread;
    std::atomic<bool> Ended{false};
  };
  void Run();
  // The connection that waits on a listener, or -1. Out of descriptors, it is refused (taken on
  // the descriptor held in reserve and closed at once), so the listener does not stay readable.
  int Accept(int listener, int flags);
  void StartPipeSession(int fd);
  void ServePipe(PipeSession& session);
  void EndPipeSessions(bool all);
  // Wakes the serving thread: to stop, or to end the pipe sessions whose client went away.
  void Wake();
  void ServeTcp(Connection& connection, bool& closed);
  // Sends what waits for the client; false once the client has taken nothing for too long.
  bool FlushTcp(Connection& connection);
  void ServeUdp();
  void ServeSerial();
  void ServeCan(ServerOptions::CanNode node);
  void CloseAll();

  PlcSimulator& simulator_;
  std::vector<int> pipeListeners_;
  std::vector<std::string> pipePaths_;
  int tcpListener_ = -1;
  int udpSocket_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  int spareFd_ = -1;  // held in reserve to refuse a connection when no descriptor is left
  // Listeners that could not even refuse are left alone until then (monotonic ms), not polled
  // again at once.
  int64_t listenAgainAt_ = 0;
  uint16_t tcpPort_ = 0;
  uint16_t udpPort_ = 0;
  std::vector<Connection> connections_;
  std::vector<std::unique_ptr<PipeSession>> pipeSessions_;
  // The last UDP request: a resend with the same sequence number gets the same reply without
  // being applied again.
  std::vector<uint8_t> lastUdpRequest_;
  plat::PseudoTerminal pty_;
  std::string serialLink_;
  int serialBaud_ = 0;
  std::unique_ptr<plat::CanChannel> can_;
  std::thread thread_;
  std::thread serialThread_;
  std::thread canThread_;
  std::atomic<bool> running_{false};
};

}  // namespace plcsim
