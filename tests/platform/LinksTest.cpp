// The link layers below the communication port: pipe names, message pipes, serial reads
// ended by the gap, CAN channels on a private virtual bus.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "platform/canbus/CanBus.h"
#include "platform/fdio/FdIo.h"
#include "platform/ipc/PipeSocket.h"
#include "platform/serial/SerialPort.h"
#include "../ladder/comm/LinkTestSupport.h"
#include "support/NormalUser.h"

namespace {

// A deadline never passes before its whole time-out has run, wherever in a millisecond of the
// clock it was set; one of 0 has passed at once.
TEST(Deadline, NeverPassesEarly) {
  using Clock = std::chrono::steady_clock;
  for (int i = 0; i < 40; ++i) {
    const auto start = Clock::now();
    const plat::Deadline deadline(2);
    while (!deadline.Passed()) {
    }
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(plat::Deadline(0).Passed());
  EXPECT_EQ(plat::Deadline(-1).Left(), -1);
}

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

// The folder of the pipe sockets: made private when missing, a loose one of ours closed to
// 0700; a symbolic link (as one planted in a shared /tmp), a file or another user's folder
// receives no socket and is left as it is.
TEST(PipeFolder, IsAPrivateFolderOfItsOwnUser) {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/varn-folder-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  const std::string base = pattern;
  const unsigned me = getuid();
  auto folderOf = [](const std::string& path, mode_t mode) {
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);  // past the umask
  };
  struct Row {
    const char* name;
    std::function<void(const std::string&)> make;
    unsigned owner;
    bool accepted;
    mode_t modeAfter;  // of the folder, or of a link's target
  } rows[] = {
      {"missing", [](const std::string&) {}, me, true, 0700},
      {"ours, open to others", [&](const std::string& f) { folderOf(f, 0755); }, me, true, 0700},
      {"ours, private", [&](const std::string& f) { folderOf(f, 0700); }, me, true, 0700},
      {"a link to a folder of ours",
       [&](const std::string& f) {
         folderOf(f + "-target", 0755);
         ASSERT_EQ(symlink((f + "-target").c_str(), f.c_str()), 0);
       },
       me, false, 0755},
      {"a file", [](const std::string& f) { std::ofstream(f) << "x"; }, me, false, 0644},
      {"another user's", [&](const std::string& f) { folderOf(f, 0755); }, me + 1, false, 0755},
  };
  int i = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string folder = base + "/f" + std::to_string(i++);
    row.make(folder);
    std::string error;
    EXPECT_EQ(plat::PrepareSocketFolder(folder, row.owner, &error), row.accepted) << error;
    EXPECT_EQ(error.empty(), row.accepted);
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, row.modeAfter);
  }

  // The server refuses to listen in a planted link; as root, in a folder it gave another user.
  setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
  ASSERT_EQ(symlink((base + "/f0").c_str(), (base + "/varn").c_str()), 0);
  std::string error;
  EXPECT_EQ(plat::ListenPipe("Planted", &error), -1);
  EXPECT_NE(error.find("not a folder of this user"), std::string::npos) << error;
  if (getuid() == 0) {
    fs::remove(base + "/varn");
    folderOf(base + "/varn", 0700);
    ASSERT_EQ(chown((base + "/varn").c_str(), 65534, 65534), 0);
    EXPECT_EQ(plat::ListenPipe("Given", &error), -1);
  }
  linktest::UsePrivatePipeFolder();
  std::error_code ignored;
  fs::remove_all(base, ignored);
}

// A listening pipe socket at a path of the test's choosing; `asOtherUser`: the socket file is
// ours, but the listening is done as another user, who then serves what connects.
int ListenAt(const std::string& path, bool asOtherUser = false) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::copy(path.begin(), path.end(), address.sun_path);
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  bool listening = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (listening) {
    std::optional<varn_test::AsNormalUser> other;
    if (asOtherUser) other.emplace();
    listening = (!asOtherUser || other->Normal()) && listen(fd, 4) == 0;
  }
  if (!listening) {
    close(fd);
    return -1;
  }
  return fd;
}

// The client connects only to a socket of its own user in a private folder of that user: a
// folder open to others, another user's folder or socket, a folder or socket given as a link
// (as one planted in a shared /tmp) gets no connection, so the server there hears nothing.
TEST(PipeClient, ConnectsOnlyToItsOwnSocketInItsOwnPrivateFolder) {
  namespace fs = std::filesystem;
  const bool root = getuid() == 0;
  // base/varn/planted is the socket the client asks for; the server listens at base/<served>.
  struct Row {
    const char* name;
    const char* served;
    mode_t folderMode;
    bool folderLinked;  // base/varn a link to base/real
    bool socketLinked;  // base/varn/planted a link to base/other/socket
    const char* givenAway;  // given to another user (only root can)
    bool connects;
    bool listenedByOther = false;  // the server listens as another user (only root can)
    bool askedForOther = false;    // the client asks for a server of another user (any user can)
  } rows[] = {
      {"our socket in our private folder", "varn/planted", 0700, false, false, nullptr, true},
      {"a folder open to others", "varn/planted", 0777, false, false, nullptr, false},
      {"a folder readable by its group", "varn/planted", 0750, false, false, nullptr, false},
      {"a link to a private folder", "real/planted", 0700, true, false, nullptr, false},
      {"a link to a socket of ours", "other/socket", 0700, false, true, nullptr, false},
      {"another user's folder", "varn/planted", 0700, false, false, "varn", false},
      {"another user's socket", "varn/planted", 0700, false, false, "varn/planted", false},
      // Our socket in our folder, as after a swap of the folder between its check and the
      // connect: the server is another user's.
      {"a server of another user", "varn/planted", 0700, false, false, nullptr, false, true},
      // The same decision where no server of another user can be made: ours is not the one
      // asked for.
      {"a server of another user than asked for", "varn/planted", 0700, false, false, nullptr, false, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if ((row.givenAway || row.listenedByOther) && !root) {
      std::printf("[  SKIPPED ] %s: needs root to act as another user\n", row.name);
      continue;
    }
    char pattern[] = "/tmp/varn-client-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    const std::string base = pattern;
    setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
    for (const char* folder : {"varn", "real", "other"}) mkdir((base + "/" + folder).c_str(), 0700);
    if (row.folderLinked) {
      rmdir((base + "/varn").c_str());
      symlink((base + "/real").c_str(), (base + "/varn").c_str());
    }
    if (row.socketLinked) symlink((base + "/other/socket").c_str(), (base + "/varn/planted").c_str());
    int server = ListenAt(base + "/" + row.served, row.listenedByOther);
    ASSERT_GE(server, 0);
    chmod((base + "/varn").c_str(), row.folderMode);
    if (row.givenAway) {
      ASSERT_EQ(lchown((base + "/" + row.givenAway).c_str(), 65534, 65534), 0);
    }
    int client = row.askedForOther ? plat::ConnectPipeServedBy("\\\\.\\PIPE\\Planted", geteuid() + 1)
                                   : plat::ConnectPipe("\\\\.\\PIPE\\Planted");
    EXPECT_EQ(client >= 0, row.connects);
    plat::CloseFd(client);
    // A client refused before the connect never reached the server: no connection waits there
    // to be taken. One refused after it closed the connection before a byte went through.
    const bool refusedServer = row.listenedByOther || row.askedForOther;
    const bool reached = row.connects || refusedServer;
    EXPECT_EQ(plat::WaitReadable(server, reached ? 5000 : 100), reached ? 1 : 0);
    if (refusedServer) {
      int taken = accept(server, nullptr, nullptr);
      uint8_t byte = 0;
      EXPECT_EQ(recv(taken, &byte, 1, MSG_DONTWAIT), 0);
      plat::CloseFd(taken);
    }
    plat::CloseFd(server);
    std::error_code ignored;
    fs::remove_all(base, ignored);
  }
  std::string error;
  EXPECT_FALSE(plat::SocketFolderIsPrivate("/tmp", getuid(), &error));
  EXPECT_FALSE(error.empty());
  linktest::UsePrivatePipeFolder();

  // The check of the server's user on its own, as any user can try it: the two ends of a pair
  // belong to this user and to no other.
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair), 0);
  EXPECT_TRUE(plat::PeerIsUser(pair[0], geteuid()));
  EXPECT_FALSE(plat::PeerIsUser(pair[0], geteuid() + 1));
  EXPECT_FALSE(plat::PeerIsUser(-1, geteuid()));
  for (int& fd : pair) plat::CloseFd(fd);
}

// A client connected to a private pipe, and the server's end of that connection.
struct PipeConnection {
  PipeConnection() {
    linktest::UsePrivatePipeFolder();
    server = plat::ListenPipe("LinksTestPipe");
    client = plat::ConnectPipe("\\\\.\\PIPE\\LinksTestPipe");
    peer = server < 0 ? -1 : accept(server, nullptr, nullptr);
  }
  ~PipeConnection() {
    for (int fd : {peer, client, server}) plat::CloseFd(fd);
  }
  bool Open() const { return server >= 0 && client >= 0 && peer >= 0; }
  int server = -1;
  int client = -1;
  int peer = -1;
};

TEST(MessagePipe, KeepsMessagesWholeAndReportsTimeoutsAndOverlongMessages) {
  const PipeConnection pipe;
  ASSERT_TRUE(pipe.Open());
  const int client = pipe.client;
  const int peer = pipe.peer;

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

  ASSERT_TRUE(plat::SendPipeMessage(peer, std::vector<uint8_t>(9, 0xEE)));
  EXPECT_EQ(plat::ReceivePipeMessage(client, got, 1000, 8), plat::PipeReceive::TooLong);
  // A short message after longer ones holds its own bytes only, under any limit.
  ASSERT_TRUE(plat::SendPipeMessage(peer, second));
  ASSERT_EQ(plat::ReceivePipeMessage(client, got, 1000, 4096), plat::PipeReceive::Message);
  EXPECT_EQ(got, second);
  shutdown(peer, SHUT_RDWR);
  EXPECT_EQ(plat::ReceivePipeMessage(client, got, 1000, 8), plat::PipeReceive::Closed);
}

// A receive that waits in itself: for the message, for the end of the peer, or for as long as the
// socket's receive time-out says.
TEST(MessagePipe, WaitsInTheReceiveUntilAMessageTheEndOrTheSocketsTimeOut) {
  const PipeConnection pipe;
  ASSERT_TRUE(pipe.Open());
  const int client = pipe.client;
  const int peer = pipe.peer;
  std::thread sender([peer] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    plat::SendPipeMessage(peer, std::vector<uint8_t>{7, 8, 9});
  });
  std::vector<uint8_t> got;
  EXPECT_EQ(plat::ReceivePipeMessage(client, got, -1, 8), plat::PipeReceive::Message);
  EXPECT_EQ(got, (std::vector<uint8_t>{7, 8, 9}));
  sender.join();

  EXPECT_FALSE(plat::SetPipeReceiveTimeout(client, -1));
  ASSERT_TRUE(plat::SetPipeReceiveTimeout(client, 40));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(plat::ReceivePipeMessage(client, got, -1, 8), plat::PipeReceive::Timeout);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(35));

  shutdown(peer, SHUT_RDWR);
  EXPECT_EQ(plat::ReceivePipeMessage(client, got, -1, 8), plat::PipeReceive::Closed);
}

// Bursts with a pause between them are one reply while the pause is shorter than the gap; the
// gap after the last character ends the read; a read never takes more than it was offered.
TEST(SerialPort, ReadEndsAtTheGapAfterTheLastCharacter) {
  plat::PseudoTerminal pty;
  ASSERT_TRUE(plat::OpenPseudoTerminal(pty));
  plat::SerialPort port;
  ASSERT_TRUE(port.Open(pty.PortPath));
  plat::SerialTimeouts t;
  t.ReadInterval = 60000;  // longer than any pause below, however busy the machine
  ASSERT_TRUE(port.SetTimeouts(t));

  // The second burst goes only once the reader took the first and waits for more.
  const pid_t reader = gettid();
  std::thread plc([&] {
    const uint8_t a[] = {1, 2, 3};
    const uint8_t b[] = {4, 5};
    const linktest::ThreadSleeps waiting = linktest::WaitUntilAsleep(reader, -1);
    plat::WriteAll(pty.Master, a, sizeof a, 1000);
    linktest::WaitUntilAsleep(reader, waiting.count);
    plat::WriteAll(pty.Master, b, sizeof b, 1000);
  });
  uint8_t buffer[1024];
  const long n = port.Read(buffer, 5);
  plc.join();
  ASSERT_EQ(n, 5);
  EXPECT_EQ(buffer[4], 5);

  t.ReadInterval = 50;
  ASSERT_TRUE(port.SetTimeouts(t));
  const uint8_t many[16] = {};
  ASSERT_TRUE(plat::WriteAll(pty.Master, many, sizeof many, 1000));
  ASSERT_EQ(port.WaitForInput(5000), 1);
  EXPECT_EQ(port.Read(buffer, 10), 10);
  EXPECT_EQ(port.Read(buffer, sizeof buffer), 6);  // the gap ended it
  EXPECT_EQ(port.WaitForInput(10), 0);
  plat::ClosePseudoTerminal(pty);
}

// Ports with a driver behind them, from a tty class folder laid out as sysfs lays it out (a
// port's device is a link there, as is its driver), and from the machine's own.
TEST(SerialPortList, HoldsDevicePortsOnly) {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/varn-sysfs-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  const fs::path root = pattern;
  const fs::path devices = root / "devices";
  fs::create_directories(devices / "uart" / "driver");
  fs::create_directories(devices / "usb" / "driver");
  fs::create_directories(devices / "nodriver");
  fs::create_directories(root / "class");
  fs::create_directories(devices / "uart" / "tty" / "ttyS0");
  fs::create_directory_symlink(devices / "uart", devices / "uart" / "tty" / "ttyS0" / "device");
  fs::create_directory_symlink(devices / "uart" / "tty" / "ttyS0", root / "class" / "ttyS0");  // the port a link
  for (const char* name : {"ttyUSB0", "ttyS1", "tty1", "console", "ptmx"}) fs::create_directories(root / "class" / name);
  fs::create_directory_symlink(devices / "usb", root / "class" / "ttyUSB0" / "device");
  fs::create_directory_symlink(devices / "nodriver", root / "class" / "ttyS1" / "device");
  std::ofstream(root / "class" / ".hidden") << "";
  EXPECT_EQ(plat::ListSerialPorts((root / "class").string()), (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB0"}));
  EXPECT_TRUE(plat::ListSerialPorts((root / "none").string()).empty());
  std::error_code ignored;
  fs::remove_all(root, ignored);

  const auto ports = plat::ListSerialPorts();
  EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end()));
  for (const std::string& port : ports) {
    EXPECT_EQ(port.rfind("/dev/", 0), 0u) << port;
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
  // The sender does not hear itself: the first frame it hears is the one the other node sent after
  // it had taken all of the sender's.
  plat::CanMessage answer;
  answer.Id = 0x703;
  answer.Length = 1;
  ASSERT_TRUE(b->Write(answer));
  ASSERT_EQ(a->Read(rest, 1, 2000), 1u);
  EXPECT_EQ(rest[0].Id, 0x703u);
}

TEST(CanChannel, FailsForAMissingInterfaceOrPlugin) {
  std::string error;
  EXPECT_FALSE(plat::CanChannel::Open({"socketcan", "varnnone0"}, 0, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(plat::CanChannel::Open({"no-such-plugin", "can0"}, 0, &error));
}

}  // namespace
