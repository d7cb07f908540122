// The simulator's transports: the named pipes (Unix SOCK_SEQPACKET sockets, one frame per
// message), TCP with the 6-byte header in place of the CRC, and UDP with the 11-byte header in
// front of the frame. One thread serves them all.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PlcSimulator.h"

namespace plcsim {

struct ServerOptions {
  std::vector<std::string> Pipes;  // pipe names, such as "TovraSim"
  std::optional<uint16_t> TcpPort;  // 0: a free port
  std::string TcpAddress = "127.0.0.1";
  std::optional<uint16_t> UdpPort;
  std::string UdpAddress = "127.0.0.1";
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

 private:
  struct Connection {
    int Fd = -1;
    bool Tcp = false;
    std::vector<uint8_t> Buffer;  // TCP bytes not yet a whole request
  };
  void Run();
  void ServePipe(Connection& connection, bool& closed);
  void ServeTcp(Connection& connection, bool& closed);
  void ServeUdp();
  void CloseAll();

  PlcSimulator& simulator_;
  std::vector<int> pipeListeners_;
  std::vector<std::string> pipePaths_;
  int tcpListener_ = -1;
  int udpSocket_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  uint16_t tcpPort_ = 0;
  uint16_t udpPort_ = 0;
  std::vector<Connection> connections_;
  // The last UDP request: a resend with the same sequence number gets the same reply without
  // being applied again.
  std::vector<uint8_t> lastUdpRequest_;
  std::thread thread_;
  std::atomic<bool> running_{false};
};

}  // namespace plcsim
