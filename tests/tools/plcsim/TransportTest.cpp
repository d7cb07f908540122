// The simulator's TCP and UDP transports on loopback, and the program around it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SimHarness.h"
#include "comm/PlcCommands.h"
#include "support/TestPaths.h"

using namespace Tovra;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes WithoutCrc(Bytes frame) {
  frame.erase(frame.end() - 2, frame.end());
  return frame;
}

struct TransportFixture : ::testing::Test {
  simtest::PrivateSocketFolder folder;
  plcsim::PlcSimulator simulator;
  plcsim::SimServer server{simulator};

  void SetUp() override {
    plcsim::ServerOptions options;
    options.TcpPort = 0;
    options.UdpPort = 0;
    std::string error;
    ASSERT_TRUE(server.Start(options, &error)) << error;
  }
};

}  // namespace

TEST_F(TransportFixture, TcpHeaderInPlaceOfTheCrcAndSegmentsJoined) {
  const int fd = simtest::ConnectLoopback(SOCK_STREAM, server.TcpPort());
  ASSERT_GE(fd, 0);
  // The read-status request of the wire example, sent in two pieces, then two requests at once.
  const Bytes request{0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x0D, 0x00, 0x04, 0x0A, 0x00, 0x80, 0x00};
  ASSERT_EQ(::send(fd, request.data(), 5, 0), 5);
  ASSERT_EQ(::send(fd, request.data() + 5, request.size() - 5, 0), ssize_t(request.size() - 5));
  Bytes expected{0x00, 0x00, 0x00, 0x00, 0x00, 0x09};
  const Bytes reply = WithoutCrc(BuildPlcFrame(0, 0x0A00, 0x8000, Bytes{0}));
  expected.insert(expected.end(), reply.begin(), reply.end());
  EXPECT_EQ(simtest::ReceiveUpTo(fd, expected.size()), expected);

  Bytes twice = request;
  twice.insert(twice.end(), request.begin(), request.end());
  ASSERT_EQ(::send(fd, twice.data(), twice.size(), 0), ssize_t(twice.size()));
  Bytes both = expected;
  both.insert(both.end(), expected.begin(), expected.end());
  EXPECT_EQ(simtest::ReceiveUpTo(fd, both.size()), both);
  ::close(fd);
}

TEST_F(TransportFixture, UdpHeaderAndResendsOfOneSequenceNumber) {
  const int fd = simtest::ConnectLoopback(SOCK_DGRAM, server.UdpPort());
  ASSERT_GE(fd, 0);
  auto datagram = [](uint32_t sequence, const Bytes& frame) {
    Bytes bytes{0x02, 0x01, 0x07, 0x00, 0x00, 0x00};
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(sequence >> shift));
    bytes.push_back(0x40);
    bytes.insert(bytes.end(), frame.begin(), frame.end());
    return bytes;
  };
  const Bytes scans = BuildPlcFrame(0, 0xA02, 0x8000, Bytes{2});
  auto scansReply = [](uint8_t sequence) {
    Bytes bytes{0x03, 0x01, 0x07, 0x00, 0x00, 0x00, sequence, 0x00, 0x00, 0x00, 0x40};
    const Bytes reply = BuildPlcFrame(0, 0xA02, 0x8000, {});
    bytes.insert(bytes.end(), reply.begin(), reply.end());
    return bytes;
  };
  const Bytes first = datagram(136, scans);
  for (int copy = 0; copy < 2; ++copy) {
    ASSERT_EQ(::send(fd, first.data(), first.size(), 0), ssize_t(first.size()));
    EXPECT_EQ(simtest::ReceiveUpTo(fd, scansReply(136).size()), scansReply(136));
  }
  EXPECT_EQ(simulator.State().ScansExecuted, 2u);  // the resend was answered, not applied
  const Bytes next = datagram(137, scans);
  ASSERT_EQ(::send(fd, next.data(), next.size(), 0), ssize_t(next.size()));
  EXPECT_EQ(simtest::ReceiveUpTo(fd, 11 + 10).size(), 21u);
  EXPECT_EQ(simulator.State().ScansExecuted, 4u);
  // A datagram without the request header is ignored: the first reply to come is the one to the
  // request sent after it.
  const Bytes bad{0x03, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x40};
  ::send(fd, bad.data(), bad.size(), 0);
  const Bytes last = datagram(138, scans);
  ASSERT_EQ(::send(fd, last.data(), last.size(), 0), ssize_t(last.size()));
  EXPECT_EQ(simtest::ReceiveUpTo(fd, 1), scansReply(138));
  ::close(fd);
}

TEST(PipeNames, MappedToSocketsOfTheUsersFolder) {
  simtest::PrivateSocketFolder folder;
  const std::string base = folder.Path() + "/varn/";
  EXPECT_EQ(plat::PipeSocketPath("\\\\.\\PIPE\\TovraSim"), base + "tovrasim");
  EXPECT_EQ(plat::PipeSocketPath("\\\\.\\pipe\\TovraSim1"), base + "tovrasim1");
  EXPECT_EQ(plat::PipeSocketPath("My_Pipe-2.x"), base + "my_pipe-2.x");
  for (const char* refused : {"", "..", "a/b", "\\\\.\\PIPE\\", "sim name", "\\\\.\\PIPE\\..\\x"})
    EXPECT_FALSE(plat::PipeSocketPath(refused)) << refused;
  // A second server on a served name is refused; a stale socket file is replaced.
  std::string error;
  const int first = plat::ListenPipe("Twice", &error);
  ASSERT_GE(first, 0) << error;
  EXPECT_EQ(plat::ListenPipe("Twice", &error), -1);
  ::close(first);
  const int again = plat::ListenPipe("Twice", &error);
  EXPECT_GE(again, 0) << error;
  ::close(again);
}

// The staged program: prints "ready" once it listens, serves its pipe, stops on SIGTERM.
TEST(PlcSimProgram, ServesUntilTerminated) {
  simtest::PrivateSocketFolder folder;
  simtest::SimProgram program({"--pipe", "ProgramSim", "--name", "SIMTYPE", "--run"});
  EXPECT_EQ(program.FirstLine(), "ready\n");

  const auto link = simtest::OpenPipe("ProgramSim");
  ASSERT_TRUE(link);
  PlcType plcType;
  commtest::SetExchange(plcType, 64);
  ExchangeOptions options;
  ExchangeContext context;
  context.Link = link.get();
  context.Type = &plcType;
  context.Options = &options;
  OperationStep step(false);
  EXPECT_EQ(ReadPlcName(context, step), u"SIMTYPE");
  EXPECT_EQ(ReadStatus(context, step), 1);

  const std::optional<int> status = program.Terminate(SIGTERM, 10000);
  ASSERT_TRUE(status) << "the simulator did not stop on SIGTERM";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_FALSE(std::filesystem::exists(*plat::PipeSocketPath("ProgramSim")));
}

TEST(PlcSimProgram, HelpAndBadOptions) {
  const std::string program = varn_test::StageDir() + "/plcsim";
  EXPECT_EQ(std::system((program + " --help > /dev/null").c_str()), 0);
  EXPECT_EQ(WEXITSTATUS(std::system((program + " --station 300 2> /dev/null").c_str())), 2);
  EXPECT_EQ(WEXITSTATUS(std::system((program + " --bogus 2> /dev/null").c_str())), 2);
}
