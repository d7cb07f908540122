// The link layers below the communication port: pipe names, message pipes, serial reads
// ended by the gap, CAN channels on a private virtual bus.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/canbus/CanBus.h"
#include "platform/fdio/FdIo.h"
#include "platform/pipe/MessagePipe.h"
#include "platform/serial/SerialPort.h"
#include "../ladder/comm/LinkTestSupport.h"

namespace {

TEST(PipeNames, MapToLowerCaseSocketNamesAndRefuseOthers) {
  struct Case {
    const char16_t* pipe;
    const char* socket;  // null: refused
  } cases[] = {
      {u"\\\\.\\PIPE\\TovraSim", "tovrasim"},
      {u"\\\\.\\pipe\\TovraSim1", "tovrasim1"},
      {u"TovraSim_2-x.y", "tovrasim_2-x.y"},
      {u"\\\\.\\PIPE\\", nullptr},
      {u"\\\\.\\PIPE\\..", nullptr},
      {u".", nullptr},
      {u"\\\\.\\PIPE\\a/b", nullptr},
      {u"\\\\.\\PIPE\\a b", nullptr},
      {u"\\\\.\\PIPE\\模拟", nullptr},
  };
  for (const auto& c : cases) {
    const auto name = plat::PipeSocketName(c.pipe);
    if (c.socket) {
      ASSERT_TRUE(name.has_value());
      EXPECT_EQ(*name, c.socket);
    } else {
      EXPECT_FALSE(name.has_value()) << *name;
    }
  }
}

TEST(PipeFolder, IsPrivateToTheUser) {
  linktest::UsePrivatePipeFolder();
  const std::string dir = plat::PipeDirectory();
  ASSERT_FALSE(dir.empty());
  struct stat st {};
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A folder that others may write into is not used.
  chmod(dir.c_str(), 0777);
  EXPECT_TRUE(plat::PipeDirectory().empty());
  chmod(dir.c_str(), 0700);
}

TEST(MessagePipe, KeepsMessagesWholeAndReportsTimeoutsAndOverlongMessages) {
  linktest::UsePrivatePipeFolder();
  int server = plat::PipeListen(u"LinksTestPipe");
  ASSERT_GE(server, 0);
  int client = plat::PipeConnect(u"\\\\.\\PIPE\\LinksTestPipe");
  ASSERT_GE(client, 0);
  int peer = accept(server, nullptr, nullptr);
  ASSERT_GE(peer, 0);

  const uint8_t first[] = {1, 2, 3};
  const uint8_t second[] = {4, 5};
  ASSERT_TRUE(plat::PipeSend(peer, first, sizeof first, 1000));
  ASSERT_TRUE(plat::PipeSend(peer, second, sizeof second, 1000));
  uint8_t buffer[8];
  size_t got = 0;
  ASSERT_EQ(plat::PipeReceive(client, buffer, sizeof buffer, 1000, got), plat::PipeRead::Ok);
  EXPECT_EQ(got, 3u);
  ASSERT_EQ(plat::PipeReceive(client, buffer, sizeof buffer, 1000, got), plat::PipeRead::Ok);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(plat::PipeReceive(client, buffer, sizeof buffer, 20, got), plat::PipeRead::Timeout);

  const uint8_t big[9] = {};
  ASSERT_TRUE(plat::PipeSend(peer, big, sizeof big, 1000));
  EXPECT_EQ(plat::PipeReceive(client, buffer, sizeof buffer, 1000, got), plat::PipeRead::Truncated);
  plat::CloseFd(peer);
  EXPECT_EQ(plat::PipeReceive(client, buffer, sizeof buffer, 1000, got), plat::PipeRead::Closed);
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
  plat::CloseFd(pty.Master);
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
