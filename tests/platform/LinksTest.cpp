// The link layers below the communication port: pipe names, message pipes, serial reads
// ended by the gap, CAN channels on a private virtual bus.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/canbus/CanBus.h"
#include "platform/fdio/FdIo.h"
#include "platform/ipc/PipeSocket.h"
#include "platform/serial/SerialPort.h"
#include "../ladder/comm/LinkTestSupport.h"

namespace {

TEST(PipeNames, MapToLowerCaseSocketNamesAndRefuseOthers) {
  linktest::UsePrivatePipeFolder();
  struct Case {
    const char* pipe;
    const char* socket;  // null: refused
  } cases[] = {
      {"\\\\.\\PIPE\\TovraSim", "tovrasim"},
      {"\\\\.\\pipe\\TovraSim1", "tovrasim1"},
      {"TovraSim_2-x.y", "tovrasim_2-x.y"},
      {"\\\\.\\PIPE\\", nullptr},
      {"\\\\.\\PIPE\\..", nullptr},
      {".", nullptr},
      {"\\\\.\\PIPE\\a/b", nullptr},
      {"\\\\.\\PIPE\\a b", nullptr},
      {"\\\\.\\PIPE\\模拟", nullptr},
  };
  for (const auto& c : cases) {
    const auto path = plat::PipeSocketPath(c.pipe);
    if (c.socket) {
      ASSERT_TRUE(path.has_value()) << c.pipe;
      EXPECT_EQ(std::filesystem::path(*path).filename(), c.socket);
    } else {
      EXPECT_FALSE(path.has_value()) << c.pipe;
    }
  }
}

TEST(MessagePipe, KeepsMessagesWholeAndReportsTimeoutsAndOverlongMessages) {
  linktest::UsePrivatePipeFolder();
  int server = plat::ListenPipe("LinksTestPipe");
  ASSERT_GE(server, 0);
  int client = plat::ConnectPipe("\\\\.\\PIPE\\LinksTestPipe");
  ASSERT_GE(client, 0);
  int peer = accept(server, nullptr, nullptr);
  ASSERT_GE(peer, 0);

  const std::vector<uint8_t> first = {1, 2, 3};
  const std::vector<uint8_t> second = {4, 5};
  ASSERT_TRUE(plat::SendPipeMessage(peer, first));
  ASSERT_TRUE(plat::SendPipeMessage(peer, second));
  std::vector<uint8_t> got;
  ASSERT_EQ(plat::ReceivePipeMessage(client, got, 1000, 8), plat::PipeReceive::Message);
  EXPECT_EQ(got, first);
  ASSERT_EQ(plat::ReceivePipeMessage(client, got, 1000, 8), plat::PipeReceive::Message);
  EXPECT_EQ(got, second);
  EXPECT_EQ(plat::ReceivePipeMessage(client, got, 20, 8), plat::PipeReceive::Timeout);

  ASSERT_TRUE(plat::SendPipeMessage(peer, std::vector<uint8_t>(9)));
  EXPECT_EQ(plat::ReceivePipeMessage(client, got, 1000, 8), plat::PipeReceive::TooLong);
  plat::CloseFd(peer);
  EXPECT_EQ(plat::ReceivePipeMessage(client, got, 1000, 8), plat::PipeReceive::Closed);
  plat::CloseFd(client);
  plat::CloseFd(server);
}

TEST(SerialPort, ReadEndsAtTheGapAfterTheLastCharacter) {
  plat::PseudoTerminal pty;
  ASSERT_TRUE(plat::OpenPseudoTerminal(pty));
  plat::SerialPort port;
  ASSERT_TRUE(port.Open(pty.PortPath));
  plat::SerialTimeouts t;
  t.ReadInterval = 300;  // wide, so a busy machine cannot split the reply
  ASSERT_TRUE(port.SetTimeouts(t));

  // Two bursts 20 ms apart are one reply; the gap after them ends it.
  std::thread plc([&] {
    const uint8_t a[] = {1, 2, 3};
    const uint8_t b[] = {4, 5};
    plat::WriteAll(pty.Master, a, sizeof a, 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    plat::WriteAll(pty.Master, b, sizeof b, 1000);
  });
  ASSERT_EQ(port.WaitForInput(2000), 1);
  uint8_t buffer[1024];
  const long n = port.Read(buffer, sizeof buffer);
  plc.join();
  ASSERT_EQ(n, 5);
  EXPECT_EQ(buffer[4], 5);

  // A read never takes more than it was offered.
  const uint8_t many[16] = {};
  ASSERT_TRUE(plat::WriteAll(pty.Master, many, sizeof many, 1000));
  ASSERT_EQ(port.WaitForInput(2000), 1);
  EXPECT_EQ(port.Read(buffer, 10), 10);
  EXPECT_EQ(port.Read(buffer, 10), 6);
  EXPECT_EQ(port.WaitForInput(10), 0);
  plat::ClosePseudoTerminal(pty);
}

TEST(SerialPortList, HoldsDevicePortsOnly) {
  const auto ports = plat::ListSerialPorts();
  EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end()));
  for (const std::string& port : ports) {
    EXPECT_EQ(port.rfind("/dev/", 0), 0u) << port;
    // Consoles and pseudo-terminals have no device behind them.
    EXPECT_NE(port, "/dev/tty") << port;
    EXPECT_NE(port, "/dev/console") << port;
    EXPECT_NE(port.rfind("/dev/pts", 0), 0u) << port;
  }
}

TEST(CanChannel, CarriesFramesBetweenNodesOfOneBus) {
  linktest::UsePrivateCanBus();
  std::string error;
  auto a = plat::CanChannel::Open(plat::ResolveCanBus(3), 0, &error);
  ASSERT_TRUE(a) << error;
  auto b = plat::CanChannel::Open(plat::ResolveCanBus(3), 0, &error);
  ASSERT_TRUE(b) << error;

  for (uint32_t id : {0x701u, 0x702u, 0x701u}) {
    plat::CanMessage m;
    m.Id = id;
    m.Length = 5;
    m.Data[0] = uint8_t(id);
    ASSERT_TRUE(a->Write(m));
  }
  ASSERT_TRUE(a->WaitWritten(1000));
  // Frames of one identifier are taken in order; others stay queued.
  plat::CanMessage got;
  ASSERT_TRUE(b->ReadId(0x702, got, 2000));
  EXPECT_EQ(got.Length, 5);
  EXPECT_EQ(got.Data[0], 0x02);
  plat::CanMessage rest[4];
  size_t n = 0;
  while (n < 2 && b->WaitId(0x701, 2000)) n += b->Read(rest + n, 4 - n, 0);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(rest[0].Id, 0x701u);
  EXPECT_EQ(rest[1].Id, 0x701u);
  EXPECT_FALSE(b->ReadId(0x701, got, 10));
  // The sender does not hear itself.
  EXPECT_EQ(a->Read(rest, 4, 10), 0u);
}

TEST(CanChannel, FailsForAMissingInterfaceOrPlugin) {
  std::string error;
  EXPECT_FALSE(plat::CanChannel::Open({"socketcan", "varnnone0"}, 0, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(plat::CanChannel::Open({"no-such-plugin", "can0"}, 0, &error));
}

}  // namespace
