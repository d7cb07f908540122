#include "comm/CommPort.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "LinkTestSupport.h"
#include "env/ExchangeErrors.h"
#include "env/PlcFrame.h"
#include "platform/fdio/FdIo.h"
#include "platform/kvcan/KvCan.h"
#include "platform/ipc/PipeSocket.h"
#include "platform/serial/SerialPort.h"
#include "platform/text/Text.h"
#include "platform/vci/Vci.h"

using namespace Tovra;

namespace {

std::u16string W(const std::string& s) { return plat::Utf8ToUtf16(s); }

TEST(LinkNumbers, ScansLikeTheCScanner) {
  struct Case {
    const char16_t* text;
    bool ok;
    int32_t a, b, c;
  } cases[] = {
      {u"1,2,3", true, 1, 2, 3},
      {u" 1, -2,+3", true, 1, -2, 3},     // blanks before a number are skipped
      {u"1,2,3trailing", true, 1, 2, 3},  // text after the last number is ignored
      {u"1,2", false, 0, 0, 0},
      {u"1 ,2,3", false, 0, 0, 0},  // the comma must follow the number
      {u"1;2;3", false, 0, 0, 0},
      {u"a,1,2", false, 0, 0, 0},
      {u"", false, 0, 0, 0},
      {u"99999999999,1,2", false, 0, 0, 0},  // out of range
  };
  for (const auto& c : cases) {
    int32_t n[3] = {};
    EXPECT_EQ(ScanLinkNumbers(c.text, n, 3), c.ok) << plat::Utf16ToUtf8(c.text);
    if (c.ok) {
      EXPECT_EQ(n[0], c.a);
      EXPECT_EQ(n[1], c.b);
      EXPECT_EQ(n[2], c.c);
    }
  }
}

TEST(CommPort, StartsClosedAndRefusesUnknownKinds) {
  CommPort port;
  EXPECT_EQ(port.Kind(), PortKindNone);
  EXPECT_FALSE(port.IsOpen());
  port.Close();  // nothing to close: nothing happens
  EXPECT_FALSE(port.Open(7, u"", u"", u""));
  EXPECT_FALSE(port.Open(-1, u"", u"", u""));
  EXPECT_EQ(port.Kind(), PortKindNone);
}

TEST(CommPort, PipeOpensTheSimulatorSocketAndCloses) {
  linktest::UsePrivatePipeFolder();
  int server = plat::ListenPipe("\\\\.\\PIPE\\PortTestSim");
  ASSERT_GE(server, 0);
  CommPort port;
  // The pipe name is matched without regard to case.
  ASSERT_TRUE(port.Open(PortKindPipe, u"\\\\.\\pipe\\porttestsim", u"", u""));
  EXPECT_EQ(port.Kind(), PortKindPipe);
  EXPECT_TRUE(port.IsOpen());
  port.Close();
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.Kind(), PortKindPipe);

  EXPECT_FALSE(port.Open(PortKindPipe, u"\\\\.\\PIPE\\NobodyListens", u"", u""));
  EXPECT_FALSE(port.Open(PortKindPipe, u"\\\\.\\PIPE\\..", u"", u""));
  EXPECT_FALSE(port.Open(PortKindPipe, u"\\\\.\\PIPE\\a/../PortTestSim", u"", u""));
  EXPECT_FALSE(port.IsOpen());
  plat::CloseFd(server);
}

struct SerialCase {
  const char16_t* parameter;
  int baud;
  int dataBits;
  plat::SerialParity parity;
  int stopBits;
};

TEST(CommPort, SerialOpensWithTheLineAndTimeoutsOfItsTexts) {
  const SerialCase cases[] = {
      {u"9600,8,N,1", 9600, 8, plat::SerialParity::None, 1},
      {u"19200,7,O,2", 19200, 7, plat::SerialParity::Odd, 2},
      {u"115200,8,E,1", 115200, 8, plat::SerialParity::Even, 1},
      {u"9600,8,X,0", 9600, 8, plat::SerialParity::Even, 1},  // any other letter: even
      {u"9600,8,M,3", 9600, 8, plat::SerialParity::Mark, 1},  // stop bits other than 2: one
      {u"9600,8,S,1", 9600, 8, plat::SerialParity::Space, 1},
      {u"14400,8,N,1", 14400, 8, plat::SerialParity::None, 1},  // rates beyond the standard table
      {u"187500,8,E,2", 187500, 8, plat::SerialParity::Even, 2},
  };
  plat::PseudoTerminal pty;
  ASSERT_TRUE(plat::OpenPseudoTerminal(pty));
  for (const auto& c : cases) {
    CommPort port;
    ASSERT_TRUE(port.Open(PortKindSerial, W(pty.PortPath), c.parameter, u"80,0,0,0,2000"))
        << plat::Utf16ToUtf8(c.parameter);
    EXPECT_TRUE(port.IsOpen());
    const plat::SerialLineSettings& asked = port.Serial().Line();
    EXPECT_EQ(asked.BaudRate, c.baud);
    EXPECT_EQ(asked.DataBits, c.dataBits);
    EXPECT_EQ(asked.Parity, c.parity) << plat::Utf16ToUtf8(c.parameter);
    EXPECT_EQ(asked.StopBits, c.stopBits);
    // What the device took (a pseudo-terminal holds the rate and the stop bits).
    plat::SerialLineSettings line;
    ASSERT_TRUE(port.Serial().GetLine(line));
    EXPECT_EQ(line.BaudRate, c.baud);
    EXPECT_EQ(line.StopBits, c.stopBits);
    EXPECT_EQ(port.Serial().Timeouts().ReadInterval, 80u);
    EXPECT_EQ(port.Serial().Timeouts().ReadTotalConstant, 0u);
    EXPECT_EQ(port.Serial().Timeouts().WriteTotalConstant, 2000u);
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Kind(), PortKindSerial);
  }
  plat::ClosePseudoTerminal(pty);
}

TEST(CommPort, SerialRefusesBadTextsAndMissingPorts) {
  plat::PseudoTerminal pty;
  ASSERT_TRUE(plat::OpenPseudoTerminal(pty));
  const std::u16string path = W(pty.PortPath);
  struct Case {
    std::u16string name, parameter, advanced;
  } cases[] = {
      {path, u"9600,8,N", u"80,0,0,0,2000"},
      {path, u"9600,8,N,1", u"80,0,0,0"},
      {path, u"9600,x,N,1", u"80,0,0,0,2000"},
      {path, u"0,8,N,1", u"80,0,0,0,2000"},  // no rate
      {path, u"-9600,8,N,1", u"80,0,0,0,2000"},
      {path, u"9600,9,N,1", u"80,0,0,0,2000"},
      {u"/dev/varn-no-such-port", u"9600,8,N,1", u"80,0,0,0,2000"},
      {u"varn-no-such-port", u"9600,8,N,1", u"80,0,0,0,2000"},
      {u"/dev/null", u"9600,8,N,1", u"80,0,0,0,2000"},  // not a serial port
  };
  CommPort port;
  for (const auto& c : cases) {
    EXPECT_FALSE(port.Open(PortKindSerial, c.name, c.parameter, c.advanced))
        << plat::Utf16ToUtf8(c.parameter);
    EXPECT_FALSE(port.IsOpen());
  }
  // A failed open left the port free for the next one.
  EXPECT_TRUE(port.Open(PortKindSerial, path, u"9600,8,N,1", u"80,0,0,0,2000"));
  plat::ClosePseudoTerminal(pty);
}

// Line errors reported after the request went out purge the port's input, so that what the
// failed line brought in before the reply is not taken for it.
TEST(CommPort, SerialLineErrorsPurgeTheInputAsTheLinkDoes) {
  plat::PseudoTerminal pty;
  ASSERT_TRUE(plat::OpenPseudoTerminal(pty));
  CommPort port;
  ASSERT_TRUE(port.Open(PortKindSerial, W(pty.PortPath), u"9600,8,N,1", u"80,0,0,0,2000"));
  port.SetReplyTimeout(300);
  uint64_t errors = 0;
  int asked = 0;
  port.Serial().SetLineErrorCounter([&](int fd, uint64_t& count) {
    if (++asked == 2) {  // after the write: garbage in the input, and an error with it
      const uint8_t garbage[] = {0xEE, 0xEE, 0xEE};
      EXPECT_TRUE(plat::WriteAll(pty.Master, garbage, sizeof garbage, 1000));
      EXPECT_EQ(plat::WaitReadable(fd, 5000), 1);
      ++errors;
    }
    count = errors;
    return true;
  });
  std::vector<uint8_t> frame = {0x00, 0x0D, 0x00, 0x04, 0x0A, 0x00, 0x80, 0x00, 0xCE, 0xDF};
  EXPECT_THROW(port.TransferFrame(frame), ExceptionExchTimeoutError);  // no reply but the garbage
  EXPECT_EQ(asked, 2);
  port.Close();
  plat::ClosePseudoTerminal(pty);
}

// Bytes that wait in the input before the request goes out (the rest of a late reply), the request
// answered by the reply in two pieces, the first alone no whole frame.
void ExpectSerialReplyEndsWithItsFrame(const std::vector<uint8_t>& request, const std::vector<uint8_t>& reply) {
  plat::PseudoTerminal pty;
  ASSERT_TRUE(plat::OpenPseudoTerminal(pty));
  CommPort port;
  ASSERT_TRUE(port.Open(PortKindSerial, W(pty.PortPath), u"115200,8,N,1", u"3600000,0,0,0,2000"));
  const std::vector<uint8_t> late = {0x00, 0x0D, 0x00, 0x04, 0x01, 0x11, 0x80, 0x00, 0x5D, 0x32};
  ASSERT_TRUE(plat::WriteAll(pty.Master, late.data(), late.size(), 1000));
  ASSERT_EQ(plat::WaitReadable(port.Serial().Fd(), 5000), 1);
  std::thread plc([&] {
    std::vector<uint8_t> got(request.size());
    size_t have = 0;
    while (have < got.size()) {
      ASSERT_EQ(plat::WaitReadable(pty.Master, 5000), 1);
      const ssize_t n = ::read(pty.Master, got.data() + have, got.size() - have);
      ASSERT_GT(n, 0);
      have += size_t(n);
    }
    EXPECT_EQ(got, request);
    // In two pieces: the first alone is no whole frame.
    ASSERT_TRUE(plat::WriteAll(pty.Master, reply.data(), 5, 1000));
    ASSERT_TRUE(plat::WriteAll(pty.Master, reply.data() + 5, reply.size() - 5, 1000));
  });
  std::vector<uint8_t> frame = request;
  port.TransferFrame(frame);
  plc.join();
  EXPECT_EQ(frame, reply);
  port.Close();
  plat::ClosePseudoTerminal(pty);
}

// A serial reply ends with its frame, a packet frame or the probe's reply, not at the pause after
// it (the interval here is far longer than any test runs), and bytes that waited in the input
// before the request went out are no part of the reply.
TEST(CommPort, SerialReplyEndsWithItsFrameAndEarlierBytesAreDropped) {
  const struct {
    const char* label;
    std::vector<uint8_t> request;
    std::vector<uint8_t> reply;
  } rows[] = {
      {"packet", {0x00, 0x0D, 0x00, 0x04, 0x0A, 0x00, 0x80, 0x00, 0xCE, 0xDF},
       {0x00, 0x0D, 0x00, 0x05, 0x0A, 0x00, 0x80, 0x00, 0x01, 0x11, 0x22}},
      {"probe", BuildRawFrame(0, {}),
       BuildRawFrame(0, std::vector<uint8_t>{0x00, 0x00, 0x00, 0x00, 0x55, 0xBB, 0x00, 0x00})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    ExpectSerialReplyEndsWithItsFrame(row.request, row.reply);
  }
}

class TcpListener {
 public:
  TcpListener() : fd_(linktest::LoopbackSocket(SOCK_STREAM, port_)) {}
  ~TcpListener() { plat::CloseFd(fd_); }
  uint16_t Port() const { return port_; }

 private:
  uint16_t port_ = 0;
  int fd_ = -1;
};

TEST(CommPort, TcpConnectsFromItsTexts) {
  TcpListener plc;
  const std::u16string port = W(std::to_string(plc.Port()));
  CommPort link;
  ASSERT_TRUE(link.Open(PortKindTcp, u"127.0.0.1", port + u",127.0.0.1", u""));
  EXPECT_TRUE(link.IsOpen());
  link.Close();
  EXPECT_FALSE(link.IsOpen());
  ASSERT_TRUE(link.Open(PortKindTcp, u"localhost", port + u",0.0.0.0", u""));
  link.Close();
  // No local address (the link settings without adapters): any address of the machine.
  ASSERT_TRUE(link.Open(PortKindTcp, u"127.0.0.1", port + u",", u""));
  link.Close();

  const linktest::HeldPort nobodyListens;
  const std::u16string closedPort = W(std::to_string(nobodyListens.Port()));
  struct Case {
    std::u16string host, parameter;
  } failures[] = {
      {u"127.0.0.1", port},                           // no comma
      {u"127.0.0.1", port + u",127.0.0.1,1"},        // two commas
      {u"127.0.0.1", u"0,127.0.0.1"},                 // port 0
      {u"127.0.0.1", u"70000,127.0.0.1"},
      {u"", port + u",127.0.0.1"},                    // no host
      {u"127.0.0.1", port + u",not-an-address"},      // local address unreadable
      {u"127.0.0.1", closedPort + u",127.0.0.1"},    // nobody listens
  };
  for (const auto& c : failures) {
    EXPECT_FALSE(link.Open(PortKindTcp, c.host, c.parameter, u"")) << plat::Utf16ToUtf8(c.parameter);
    EXPECT_FALSE(link.IsOpen());
  }
}

TEST(CommPort, OpeningAnotherLinkClosesTheOneOpen) {
  linktest::UsePrivateCanBus();
  CommPort port;
  ASSERT_TRUE(port.Open(PortKindKvaser, u"0,1,0", u"500000,0,0,1,2", u""));
  const int handle = port.KvaserHandle();
  ASSERT_TRUE(port.Open(PortKindUdp, u"127.0.0.1", u"7", u""));
  plat::kv::HandleInfo info;
  EXPECT_FALSE(plat::kv::GetHandleInfo(handle, info));  // the channel was given back
  EXPECT_FALSE(port.Open(99, u"", u"", u""));            // an unknown kind touches nothing
  EXPECT_TRUE(port.IsOpen());
  EXPECT_EQ(port.Kind(), PortKindUdp);
}

TEST(CommPort, UdpOpensWithoutAPeer) {
  CommPort link;
  ASSERT_TRUE(link.Open(PortKindUdp, u"127.0.0.1", u"7", u""));
  EXPECT_TRUE(link.IsOpen());
  EXPECT_EQ(link.UdpServerPort(), kDefaultUdpServerPort);
  link.Close();
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(link.Kind(), PortKindUdp);
}

TEST(CommPort, KvaserOpensTheChannelWithItsBitRateAndIdentifiers) {
  linktest::UsePrivateCanBus();
  struct Case {
    const char16_t* name;
    const char16_t* parameter;
    long bitRate;
    int flags;
  } cases[] = {
      {u"0,0,0", u"250000,0,0,1793,1794", 250000, plat::kv::canOPEN_ACCEPT_VIRTUAL},
      {u"1,1,0", u"33333,0,0,1793,1794", 500000,  // an unknown rate is 500 kbit/s
       plat::kv::canOPEN_ACCEPT_VIRTUAL | plat::kv::canOPEN_EXCLUSIVE},
      {u"0,0,1", u"83333,0,0,1793,1794", 0,  // without init access the rate is not set
       plat::kv::canOPEN_ACCEPT_VIRTUAL | plat::kv::canOPEN_NO_INIT_ACCESS},
  };
  for (const auto& c : cases) {
    CommPort port;
    ASSERT_TRUE(port.Open(PortKindKvaser, c.name, c.parameter, u"")) << plat::Utf16ToUtf8(c.name);
    EXPECT_TRUE(port.IsOpen());
    plat::kv::HandleInfo info;
    ASSERT_TRUE(plat::kv::GetHandleInfo(port.KvaserHandle(), info));
    EXPECT_EQ(info.BitRate, c.bitRate);
    EXPECT_EQ(info.Flags, c.flags);
    EXPECT_TRUE(info.BusOn);
    EXPECT_EQ(info.DriverType, plat::kv::canDRIVER_NORMAL);
    EXPECT_EQ(port.ReplyIdentifier(), 1793);
    EXPECT_EQ(port.RequestIdentifier(), 1794);
    const int handle = port.KvaserHandle();
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(plat::kv::GetHandleInfo(handle, info));  // the channel was closed
  }
}

TEST(CommPort, KvaserRefusesBadTextsAndMissingBuses) {
  linktest::UsePrivateCanBus();
  CommPort port;
  EXPECT_FALSE(port.Open(PortKindKvaser, u"0,0", u"500000,0,0,1,2", u""));
  EXPECT_FALSE(port.Open(PortKindKvaser, u"0,0,0", u"500000,0,0,1", u""));
  EXPECT_FALSE(port.Open(PortKindKvaser, u"-1,0,0", u"500000,0,0,1,2", u""));
  EXPECT_FALSE(port.IsOpen());
  // A failed open leaves no handle behind: an exclusive open of the channel still works.
  ASSERT_TRUE(port.Open(PortKindKvaser, u"0,1,0", u"500000,0,0,1,2", u""));
  CommPort second;
  EXPECT_FALSE(second.Open(PortKindKvaser, u"0,0,0", u"500000,0,0,1,2", u""));
  port.Close();

  plat::SetCanBusRoute({"socketcan", "varnnone{n}"});  // no such interface
  EXPECT_FALSE(port.Open(PortKindKvaser, u"0,0,0", u"500000,0,0,1,2", u""));
  plat::SetCanBusRoute({"no-such-plugin", "can{n}"});
  EXPECT_FALSE(port.Open(PortKindKvaser, u"0,0,0", u"500000,0,0,1,2", u""));
  EXPECT_FALSE(port.IsOpen());
}

TEST(CommPort, ControlCanProgramsTheTimingOfItsIndex) {
  linktest::UsePrivateCanBus();
  struct Case {
    int index;
    uint8_t t0, t1;
  } cases[] = {{0, 0x00, 0x14}, {2, 0x80, 0xB6}, {3, 0x00, 0x1C}, {7, 0x03, 0x1C},
               {13, 0x9F, 0xFF}, {14, 0x9F, 0xFF}, {15, 0x00, 0x1C}, {-1, 0x00, 0x1C}};
  for (const auto& c : cases) {
    CommPort port;
    const std::u16string parameter = W(std::to_string(c.index)) + u",1793,1794";
    ASSERT_TRUE(port.Open(PortKindControlCan, u"0,1,1", parameter, u"")) << c.index;
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.DeviceType(), 4);
    EXPECT_EQ(port.DeviceIndex(), 1);
    EXPECT_EQ(port.CanChannel(), 1);
    EXPECT_EQ(port.ReplyIdentifier(), 1793);
    EXPECT_EQ(port.RequestIdentifier(), 1794);
    plat::vci::VciInitConfig config;
    ASSERT_TRUE(plat::vci::GetChannelConfig(1, 1, config));
    EXPECT_EQ(config.Timing0, c.t0) << c.index;
    EXPECT_EQ(config.Timing1, c.t1) << c.index;
    EXPECT_EQ(config.AccCode, 0x80000008u);
    EXPECT_EQ(config.AccMask, 0xFFFFFFFFu);
    EXPECT_EQ(config.Filter, 1);
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(plat::vci::GetChannelConfig(1, 1, config));  // the device was closed
  }
}

TEST(CommPort, ControlCanRefusesOtherAdaptersBadTextsAndMissingBuses) {
  linktest::UsePrivateCanBus();
  CommPort port;
  plat::vci::VciInitConfig config;
  EXPECT_FALSE(port.Open(PortKindControlCan, u"1,0,0", u"3,1,2", u""));
  EXPECT_FALSE(plat::vci::GetChannelConfig(0, 0, config));  // the library was not asked
  EXPECT_FALSE(port.Open(PortKindControlCan, u"0,0", u"3,1,2", u""));
  EXPECT_FALSE(port.Open(PortKindControlCan, u"0,0,0", u"3,1", u""));
  EXPECT_FALSE(port.Open(PortKindControlCan, u"0,0,2", u"3,1,2", u""));  // no third channel
  plat::SetCanBusRoute({"socketcan", "varnnone{n}"});
  EXPECT_FALSE(port.Open(PortKindControlCan, u"0,0,0", u"3,1,2", u""));
  EXPECT_FALSE(port.IsOpen());
  EXPECT_FALSE(plat::vci::GetChannelConfig(0, 0, config));  // closed again after the failure
}

}  // namespace
