// A simulator served on a pipe of a private socket folder, and a client context talking to it
// through that pipe.
#pragma once

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CommFakes.h"
#include "PlcSimulator.h"
#include "SimOptions.h"
#include "SimServer.h"
#include "comm/CommPort.h"
#include "env/ExchangeErrors.h"
#include "platform/ipc/PipeSocket.h"
#include "platform/text/Text.h"
#include "support/TestPaths.h"

namespace simtest {

// Each test process gets a socket folder of its own, so parallel tests never meet.
class PrivateSocketFolder {
 public:
  PrivateSocketFolder() {
    char pattern[] = "/tmp/varn-simtest-XXXXXX";
    if (::mkdtemp(pattern)) path_ = pattern;
    ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~PrivateSocketFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The client side of a pipe: the programs' own communication port on the simulator's pipe.
inline std::unique_ptr<Tovra::CommPort> OpenPipe(const std::string& name) {
  auto port = std::make_unique<Tovra::CommPort>();
  if (!port->Open(Tovra::PortKindPipe, plat::Utf8ToUtf16(name), u"", u"")) return nullptr;
  return port;
}

// A running simulator and a client context with scripted prompts and a recording sink.
struct SimFixture : ::testing::Test {
  PrivateSocketFolder folder;
  plcsim::PlcSimulator simulator;
  plcsim::SimServer server{simulator};
  std::unique_ptr<Tovra::CommPort> link;
  Tovra::PlcType plcType;
  Tovra::ExchangeOptions options;
  commtest::RecordingSink sink;
  commtest::ScriptedPrompts prompts;
  Tovra::ExchangeContext context;
  Tovra::OperationStep step{true, &sink};

  void SetUp() override {
    std::string error;
    plcsim::ServerOptions serverOptions;
    serverOptions.Pipes = {"TestSim"};
    ASSERT_TRUE(server.Start(serverOptions, &error)) << error;
    link = OpenPipe("\\\\.\\PIPE\\TestSim");
    ASSERT_TRUE(link);
    context.Link = link.get();
    commtest::SetExchange(plcType, 64);
    context.Type = &plcType;
    context.Options = &options;
    context.Prompts = &prompts;
    context.Sleep = [](int) {};
    step.Text = u"Step";
    step.PercentFrom = 0;
    step.PercentTo = 100;
  }
  void TearDown() override { server.Stop(); }

  plcsim::SimState State() const { return simulator.State(); }
  // Tests that lose replies on purpose wait this long for each; a reply that is sent arrives
  // within it even on a busy machine.
  void ExpectLostReplies() { link->SetReplyTimeout(1000); }
  // The client's PLC type and the simulator's agree on the packet size.
  void UsePackSize(int32_t size) {
    plcType.Communication.ExchPackSize = size;
    simulator.Update([size](plcsim::SimState& s) { s.Type.PackSize = size; });
  }
  // The simulator as the program starts it on a PLC-type folder, fresh.
  void UseTypeFolder(const std::string& folder) {
    plcsim::SimConfig config;
    std::string error;
    ASSERT_TRUE(plcsim::ParseSimOptions({"--type-folder", folder}, config, error)) << error;
    ASSERT_TRUE(plcsim::ApplySimConfig(config, simulator, error)) << error;
    UsePackSize(config.Type.PackSize);
  }
};

// A socket connected to a loopback port, or -1.
inline int ConnectLoopback(int type, uint16_t port) {
  const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Everything that arrives within the time, up to `expected` bytes.
inline std::vector<uint8_t> ReceiveUpTo(int fd, size_t expected, int timeoutMs = 2000) {
  std::vector<uint8_t> received;
  while (received.size() < expected) {
    pollfd waiting{fd, POLLIN, 0};
    if (::poll(&waiting, 1, timeoutMs) <= 0) break;
    uint8_t chunk[2048];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    received.insert(received.end(), chunk, chunk + n);
  }
  return received;
}

// Whether the condition comes true within the time; a failure says what was waited for.
inline ::testing::AssertionResult Eventually(const std::function<bool()>& condition, const std::string& what,
                                             int seconds = 10) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp)
      return ::testing::AssertionFailure() << "waited " << seconds << " s for " << what;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ::testing::AssertionSuccess();
}

// The staged simulator program in a process of its own, its standard output on a pipe.
class SimProgram {
 public:
  explicit SimProgram(const std::vector<std::string>& arguments) {
    int out[2];
    if (::pipe(out) != 0) return;
    const std::string program = varn_test::StageDir() + "/plcsim";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    out_ = out[0];
  }
  ~SimProgram() {
    if (pid_ > 0) Terminate(SIGKILL, 10000);
    if (out_ >= 0) ::close(out_);
  }
  SimProgram(const SimProgram&) = delete;
  SimProgram& operator=(const SimProgram&) = delete;

  // Its first line: "ready" once it serves.
  std::string FirstLine(int timeoutMs = 10000) {
    const std::vector<uint8_t> line = ReceiveUpTo(out_, 6, timeoutMs);
    return std::string(line.begin(), line.end());
  }
  // Sends the signal and waits for the end; the wait status, or nothing when the program was
  // still running after the time (it is then killed).
  std::optional<int> Terminate(int signal, int timeoutMs) {
    ::kill(pid_, signal);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > giveUp) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return std::nullopt;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

// The folder of a shipped PLC type in the runnable tree.
inline std::string ShippedTypeFolder(const std::string& type) { return varn_test::StageDir() + "/Kvel/" + type; }
inline const char* const ShippedTypes[] = {"ZR50-TLMQV81", "ZR32-KPTN40"};

}  // namespace simtest
