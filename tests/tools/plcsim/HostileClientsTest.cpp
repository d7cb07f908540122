// The simulator among clients that misbehave and in a process that runs short: a client that
// never reads its replies, connections that end or send an empty message, no descriptor or no
// thread left for a new connection. Through all of it the well-behaved clients on every
// transport keep getting their answers, and the program still stops on SIGTERM.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <atomic>
#include <fstream>

#include "SimHarness.h"
#include "comm/PlcCommands.h"
#include "platform/fdio/FdIo.h"

using namespace Tovra;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr const char* kPipe = "HostileSim";

// Entries of a folder of /proc: the process's descriptors or threads.
size_t CountEntries(const char* folder) {
  size_t count = 0;
  if (DIR* dir = ::opendir(folder)) {
    while (const dirent* entry = ::readdir(dir)) count += entry->d_name[0] != '.';
    ::closedir(dir);
  }
  return count;
}
size_t OpenDescriptors() { return CountEntries("/proc/self/fd") - 1; }  // not the one reading it
size_t Threads() { return CountEntries("/proc/self/task"); }

// Processor time the whole process used so far, in milliseconds.
int64_t ProcessorMs() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// Processor time used while the test rests for a second: a thread that spins uses all of it.
int64_t ProcessorMsOfAnIdleSecond() {
  const int64_t before = ProcessorMs();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  return ProcessorMs() - before;
}

// Whether the peer has closed the connection (with or without a reset).
bool HungUp(int fd) {
  pollfd waiting{fd, POLLRDHUP, 0};
  return ::poll(&waiting, 1, 0) == 1 && (waiting.revents & (POLLHUP | POLLERR | POLLRDHUP)) != 0;
}

// A frame as TCP carries it: the 6-byte header in place of its CRC.
Bytes TcpRequest(Bytes frame) {
  frame.erase(frame.end() - 2, frame.end());
  const size_t length = frame.size();
  const uint8_t header[6] = {0, 0, 0, 0, uint8_t(length >> 8), uint8_t(length)};
  frame.insert(frame.begin(), header, header + 6);
  return frame;
}

// A connection asked one question: whether the simulator answered it or closed the connection
// (refused it), found when sending or when waiting for the reply.
enum class Asked { Answered, Closed, Other };
bool EndedByPeer(int error) { return error == EPIPE || error == ECONNRESET; }

Asked AskOnce(int fd) {
  if (fd < 0) return Asked::Other;
  if (!plat::SendPipeMessage(fd, BuildPlcFrame(0, PackCode::ReadStatus, 0x8000, {})))
    return EndedByPeer(errno) ? Asked::Closed : Asked::Other;
  Bytes reply;
  switch (plat::ReceivePipeMessage(fd, reply, 5000, 1024)) {
    case plat::PipeReceive::Message: return Asked::Answered;
    case plat::PipeReceive::Closed: return Asked::Closed;
    case plat::PipeReceive::Failed: return EndedByPeer(errno) ? Asked::Closed : Asked::Other;
    default: return Asked::Other;
  }
}

// The same on TCP: the reply's header, or the end of the connection.
Asked AskOnceOverTcp(int fd) {
  if (fd < 0) return Asked::Other;
  const Bytes request = TcpRequest(BuildPlcFrame(0, PackCode::ReadStatus, 0x8000, {}));
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size()))
    return EndedByPeer(errno) ? Asked::Closed : Asked::Other;
  if (plat::WaitReadable(fd, 5000) != 1) return Asked::Other;
  uint8_t header[6];
  const ssize_t n = ::recv(fd, header, sizeof header, 0);
  if (n > 0) return Asked::Answered;
  return n == 0 || EndedByPeer(errno) ? Asked::Closed : Asked::Other;
}

// A simulator on every transport with a well-behaved client on each.
struct HostileClients : ::testing::Test {
  simtest::PrivateSocketFolder folder;
  plcsim::PlcSimulator simulator;
  plcsim::SimServer server{simulator};
  struct Client {
    const char* label;
    std::unique_ptr<CommPort> port;
  };
  std::vector<Client> clients;

  void SetUp() override {
    plcsim::ServerOptions options;
    options.Pipes = {kPipe};
    options.TcpPort = 0;
    options.UdpPort = 0;
    options.Serial = true;
    std::string error;
    ASSERT_TRUE(server.Start(options, &error)) << error;
    clients.push_back({"pipe", simtest::OpenPipe(kPipe)});
    clients.push_back({"tcp", OpenLink(PortKindTcp, u"127.0.0.1", plat::Utf8ToUtf16(std::to_string(server.TcpPort())) + u",127.0.0.1")});
    clients.push_back({"udp", OpenLink(PortKindUdp, u"127.0.0.1", u"7")});
    clients.push_back({"serial", OpenLink(PortKindSerial, plat::Utf8ToUtf16(server.SerialPath()), u"115200,8,N,1", u"80,0,0,0,2000")});
    for (const Client& client : clients) ASSERT_TRUE(client.port) << client.label;
    ExpectAnswers();
  }
  void TearDown() override { server.Stop(); }

  std::unique_ptr<CommPort> OpenLink(int32_t kind, std::u16string name, std::u16string parameter,
                                     std::u16string advanced = u"") {
    auto port = std::make_unique<CommPort>();
    port->SetUdpServerPort(server.UdpPort());
    if (!port->Open(kind, name, parameter, advanced)) return nullptr;
    return port;
  }

  // Every well-behaved client asks for the status and gets it within the usual time-out.
  void ExpectAnswers() {
    for (const Client& client : clients) {
      Bytes frame = BuildPlcFrame(0, PackCode::ReadStatus, 0x8000, {});
      try {
        client.port->TransferFrame(frame);
        EXPECT_EQ(frame, BuildPlcFrame(0, PackCode::ReadStatus, 0x8000, Bytes{0})) << client.label;
      } catch (const std::exception& failure) {
        ADD_FAILURE() << client.label << ": " << failure.what();
      }
    }
  }
};

// A client on the pipe and one on TCP ask for long replies as fast as they can and read none: the
// simulator waits a bounded time for each to take its replies, then drops it; meanwhile every
// other client keeps its answers.
TEST_F(HostileClients, AClientThatNeverReadsIsDroppedAndTheOthersKeepTheirAnswers) {
  simulator.Update([](plcsim::SimState& s) {
    s.Type.PackSize = 1000;
    s.DataPages[0] = Bytes(1000, 0x5A);
  });
  const Bytes request = BuildPlcFrame(0, PackCode::ReadDataBlockData, 0x8000, {});
  const Bytes tcpRequest = TcpRequest(request);
  const int pipe = plat::ConnectPipe(kPipe);
  const int tcp = simtest::ConnectLoopback(SOCK_STREAM, server.TcpPort());
  ASSERT_GE(pipe, 0);
  ASSERT_GE(tcp, 0);
  std::atomic<bool> flooding{true};
  std::thread flood([&] {
    while (flooding) {
      const bool pipeTook = ::send(pipe, request.data(), request.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0;
      const bool tcpTook = ::send(tcp, tcpRequest.data(), tcpRequest.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0;
      if (!pipeTook && !tcpTook) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < until && !HasFailure()) ExpectAnswers();
  EXPECT_TRUE(simtest::Eventually([&] { return HungUp(pipe) && HungUp(tcp); },
                                  "the simulator to drop the pipe and TCP clients that never read"));
  flooding = false;
  flood.join();
  ExpectAnswers();
  ::close(pipe);
  ::close(tcp);
}

// Connections that end give back their descriptor and their thread; an empty message on the pipe
// ends its connection as well.
TEST_F(HostileClients, EndedConnectionsGiveBackTheirDescriptorsAndThreads) {
  const size_t descriptors = OpenDescriptors();
  const size_t threads = Threads();
  {
    std::vector<std::unique_ptr<CommPort>> ports;
    for (int i = 0; i < 8; ++i) {
      ports.push_back(simtest::OpenPipe(kPipe));
      ports.push_back(OpenLink(PortKindTcp, u"127.0.0.1", plat::Utf8ToUtf16(std::to_string(server.TcpPort())) + u",127.0.0.1"));
    }
    for (const auto& port : ports) {
      ASSERT_TRUE(port);
      Bytes frame = BuildPlcFrame(0, PackCode::ReadStatus, 0x8000, {});
      port->TransferFrame(frame);
    }
    EXPECT_GE(OpenDescriptors(), descriptors + 32);  // both ends of each connection
    EXPECT_GE(Threads(), threads + 8);               // a thread for each pipe connection
  }
  EXPECT_TRUE(simtest::Eventually([&] { return OpenDescriptors() == descriptors && Threads() == threads; },
                                  "the descriptors and threads of the ended connections to be given back"));

  const int fd = plat::ConnectPipe(kPipe);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(plat::SendPipeMessage(fd, {}));
  Bytes reply;
  EXPECT_EQ(plat::ReceivePipeMessage(fd, reply, 5000, 1024), plat::PipeReceive::Closed);
  ::close(fd);
  EXPECT_TRUE(simtest::Eventually([&] { return OpenDescriptors() == descriptors && Threads() == threads; },
                                  "the connection ended by an empty message to give back its descriptor and thread"));
  ExpectAnswers();
}

// The process's descriptors run out: a new connection on the pipe and on TCP is refused (closed
// at once), the simulator does not spin, the clients it has keep their answers, and once
// descriptors are free again new connections are served.
TEST_F(HostileClients, OutOfDescriptorsANewConnectionIsRefusedAndTheOthersServed) {
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  int highest = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    highest = std::max(highest, std::stoi(entry.path().filename().string()));
  rlimit lowered = saved;
  lowered.rlim_cur = rlim_t(highest + 16);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  std::vector<int> filler;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filler.push_back(fd);
  ASSERT_FALSE(filler.empty());

  struct Row {
    const char* label;
    std::function<int()> connect;
    std::function<Asked(int)> ask;
  } rows[] = {
      {"pipe", [] { return plat::ConnectPipe(kPipe); }, AskOnce},
      {"tcp", [&] { return simtest::ConnectLoopback(SOCK_STREAM, server.TcpPort()); }, AskOnceOverTcp},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    ::close(filler.back());  // the client's own end takes the one descriptor left
    filler.pop_back();
    const int fd = row.connect();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(row.ask(fd), Asked::Closed);
    EXPECT_LT(ProcessorMsOfAnIdleSecond(), 400) << "the simulator spins";
    ExpectAnswers();
    ::close(fd);
    filler.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  }

  for (int fd : filler) ::close(fd);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const int fd = row.connect();
    EXPECT_EQ(row.ask(fd), Asked::Answered);
    ::close(fd);
  }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

size_t AddressSpaceBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmSize:", 0) == 0) return size_t(std::stoull(line.substr(7))) * 1024;
  }
  return 0;
}

// No thread can be started any more (the address space holds no further stack): new pipe
// connections are refused, the simulator does not spin, the clients it has keep their answers,
// and a connection that ends gives its thread back for the next one.
TEST_F(HostileClients, OutOfThreadsANewConnectionIsRefusedAndTheOthersServed) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' own mappings do not live under an address-space limit";
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &saved), 0);
  std::vector<int> held;
  held.reserve(256);
  rlimit lowered = saved;
  lowered.rlim_cur = rlim_t(AddressSpaceBytes() + (4 << 20));  // room for small things, not for a stack
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &lowered), 0);
  Asked last = Asked::Answered;
  while (held.size() < 200 && last == Asked::Answered) {
    held.push_back(plat::ConnectPipe(kPipe));
    last = AskOnce(held.back());
  }
  EXPECT_EQ(last, Asked::Closed) << "every thread started under the limit";
  ::close(held.back());
  held.pop_back();
  EXPECT_LT(ProcessorMsOfAnIdleSecond(), 400) << "the simulator spins";
  ExpectAnswers();
  if (!held.empty()) {
    EXPECT_EQ(AskOnce(held.front()), Asked::Answered);
    ::close(held.back());
    held.pop_back();
    EXPECT_TRUE(simtest::Eventually(
        [&] {
          const int fd = plat::ConnectPipe(kPipe);
          const bool answered = AskOnce(fd) == Asked::Answered;
          ::close(fd);
          return answered;
        },
        "a new connection to get the thread of the one that ended"));
  }
  ::setrlimit(RLIMIT_AS, &saved);
  for (int fd : held) ::close(fd);
}

// A loopback port that nobody holds just now.
uint16_t FreeTcpPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// The program stops on SIGTERM while a client that never reads has filled its queues on the
// pipe and on TCP.
TEST(HostileClientsOfTheProgram, SigtermStopsItWhileClientsNeverRead) {
  simtest::PrivateSocketFolder folder;
  const uint16_t port = FreeTcpPort();
  simtest::SimProgram program({"--pipe", kPipe, "--tcp", std::to_string(port)});
  ASSERT_EQ(program.FirstLine(), "ready\n");
  const int pipe = plat::ConnectPipe(kPipe);
  const int tcp = simtest::ConnectLoopback(SOCK_STREAM, port);
  ASSERT_GE(pipe, 0);
  ASSERT_GE(tcp, 0);
  const Bytes request = BuildPlcFrame(0, PackCode::ReadStatus, 0x8000, {});
  const Bytes tcpRequest = TcpRequest(request);
  // Requests go until neither connection has taken one for a while: the simulator reads no more.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  auto lastTaken = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - lastTaken < std::chrono::milliseconds(300) &&
         std::chrono::steady_clock::now() < giveUp) {
    const bool pipeTook = ::send(pipe, request.data(), request.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0;
    const bool tcpTook = ::send(tcp, tcpRequest.data(), tcpRequest.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0;
    if (pipeTook || tcpTook) lastTaken = std::chrono::steady_clock::now();
  }
  const std::optional<int> status = program.Terminate(SIGTERM, 10000);
  ASSERT_TRUE(status) << "the simulator did not stop on SIGTERM within 10 s";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  ::close(pipe);
  ::close(tcp);
}

}  // namespace
