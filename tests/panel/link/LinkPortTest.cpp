// The link port: its texts, opening and closing each kind, and one frame with its reply over
// every kind against the simulator, with small peers where a test needs a misbehaving PLC.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "LinkSupport.h"
#include "ladder/comm/LinkTestSupport.h"
#include "lib/ExceptionError.h"
#include "link/LcdExchange.h"
#include "link/LinkPort.h"
#include "platform/canbus/CanBus.h"
#include "platform/fdio/FdIo.h"
#include "platform/kvcan/KvCan.h"
#include "support/BoundedWait.h"

using namespace Tovra;
using paneltest::Peer;

namespace {

// A request frame with its CRC, as the exchange builds it.
QByteArray Request(uint16_t code, uint16_t index, const QByteArray& data = {}, uint8_t station = 0) {
  QByteArray frame;
  frame.append(char(code >> 8)).append(char(code & 0xFF)).append(char(index >> 8)).append(char(index & 0xFF));
  frame.append(data);
  LcdExchange::FrameRequest(frame, station);
  LcdExchange::AppendCrc(frame);
  return frame;
}

QByteArray ReadStatusRequest() { return Request(PanelPackCode::ReadStatus, kLastPacketFlag); }

// The reply's packet: code, index and data.
QByteArray ReplyPacket(QByteArray reply) {
  LcdExchange::CheckCrc(reply);
  LcdExchange::UnframeReply(reply, 0);
  return reply;
}

QByteArray KeyOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ExceptionError& e) {
    return e.Key();
  }
  return "none";
}

bool Opens(LinkPort& port, const LinkSettings& s) {
  return port.Open(s.LinkType, s.LinkName, s.LinkParameter, s.LinkParameterAdvanced);
}

}  // namespace

TEST(LinkTexts, FieldsReadAsTheirFormatGivesThem) {
  struct Case {
    const char* text;
    const char* format;
    int read;
    std::vector<int64_t> fields;
  } cases[] = {
      {"9600,8,N,1", "d,d,c,d", 4, {9600, 8, 'N', 1}},
      {" 9600, 8,e,2 trailing", "d,d,c,d", 4, {9600, 8, 'e', 2}},
      {"9600,8,N", "d,d,c,d", 3, {9600, 8, 'N'}},
      {"9600;8,N,1", "d,d,c,d", 1, {9600}},
      {"-1,+2,3", "d,d,d", 3, {-1, 2, 3}},
      {"4294967295,4294967296", "d,d", 1, {4294967295}},
      {"", "d", 0, {}},
      {"x", "d", 0, {}},
      {"5,", "d,d", 1, {5}},
  };
  for (const Case& c : cases) {
    std::vector<int64_t> fields;
    EXPECT_EQ(ScanLinkFields(QString::fromLatin1(c.text), c.format, fields), c.read) << c.text;
    EXPECT_EQ(fields, c.fields) << c.text;
  }
}

TEST(LinkTexts, KvaserRunsItsListedSpeedsAndOneFallback) {
  EXPECT_EQ(KvaserBusSpeeds(), (std::vector<int32_t>{1000000, 500000, 250000, 125000, 100000, 83333, 62500, 50000, 10000}));
  const std::pair<int32_t, long> rates[] = {
      {10000, -9}, {50000, -7}, {62500, -6}, {83333, -8}, {100000, -5}, {125000, -4}, {250000, -3},
      {500000, -2}, {1000000, -1}, {20000, -2}, {33333, -2}, {0, -2}, {-1, -2},
  };
  for (const auto& [rate, constant] : rates) EXPECT_EQ(KvaserRateConstant(rate), constant) << rate;
  // Every offered speed is one the bus runs as it stands; any other shows as the fall-back.
  for (int32_t speed : KvaserBusSpeeds()) EXPECT_EQ(plat::kv::BitRateOf(KvaserRateConstant(speed)), speed) << speed;
  EXPECT_EQ(KvaserBusSpeedOrFallback(33333), KvaserFallbackBusSpeed);
  EXPECT_EQ(plat::kv::BitRateOf(KvaserRateConstant(33333)), KvaserFallbackBusSpeed);
}

TEST(LinkPortSerial, LineAndTimeoutsComeFromTheTexts) {
  struct Case {
    const char* parameter;
    int baud;
    plat::SerialParity parity;
    int stopBits;
  } cases[] = {
      {"9600,8,N,1", 9600, plat::SerialParity::None, 1},
      {"19200,8,O,2", 19200, plat::SerialParity::Odd, 2},
      {"4800,8,E,3", 4800, plat::SerialParity::Even, 1},
      {"2400,8,e,1", 2400, plat::SerialParity::Even, 1},
      {"1200,8,X,1", 1200, plat::SerialParity::Even, 1},
      {"600,8,M,1", 600, plat::SerialParity::Mark, 1},
      {"300,8,S,1", 300, plat::SerialParity::Space, 1},
  };
  // Every case changes the rate: a pseudo-terminal keeps no parity, and a change of the parity
  // alone would change nothing on it, which the system reports as a failure.
  for (const Case& c : cases) {
    LinkPort port;
    ASSERT_TRUE(port.Open(LinkKindSerial, QString::fromStdString(Peer().SerialPath), QString::fromLatin1(c.parameter),
                          QStringLiteral("80,0,0,0,2000")))
        << c.parameter;
    EXPECT_EQ(port.Serial().Line().BaudRate, c.baud) << c.parameter;
    EXPECT_EQ(port.Serial().Line().DataBits, 8) << c.parameter;
    EXPECT_EQ(port.Serial().Line().Parity, c.parity) << c.parameter;
    EXPECT_EQ(port.Serial().Line().StopBits, c.stopBits) << c.parameter;
    EXPECT_EQ(port.Serial().Timeouts().ReadInterval, 80u);
    EXPECT_EQ(port.Serial().Timeouts().ReadTotalConstant, 0u);
    EXPECT_EQ(port.Serial().Timeouts().WriteTotalConstant, 2000u);
  }
}

TEST(LinkPort, TextsMissingAFieldOpenNothing) {
  const QString serial = QString::fromStdString(Peer().SerialPath);
  const QString ids = QStringLiteral(",%1,%2").arg(paneltest::kSimCanReplyId).arg(paneltest::kSimCanRequestId);
  const LinkSettings cases[] = {
      {LinkKindSerial, 0, serial, QStringLiteral("9600,8,N"), QStringLiteral("80,0,0,0,2000"), 2000},
      {LinkKindSerial, 0, serial, QStringLiteral("9600,8,N,1"), QStringLiteral("80,0,0,0"), 2000},
      {LinkKindKvaser, 0, QStringLiteral("0,0"), QStringLiteral("500000,6,2,1") + ids, {}, 2000},
      {LinkKindKvaser, 0, QStringLiteral("0,1,0"), QStringLiteral("500000,6,2,1,2024"), {}, 2000},
      {LinkKindTcp, 0, QStringLiteral("127.0.0.1"), QStringLiteral("0"), {}, 2000},
      {LinkKindTcp, 0, QStringLiteral("127.0.0.1"), QStringLiteral("no-such-service"), {}, 2000},
      {LinkKindPipe, 0, QStringLiteral("\\\\.\\PIPE\\NobodyServesThis"), {}, {}, 2000},
      {4, 0, QStringLiteral("x"), {}, {}, 2000},
  };
  for (const LinkSettings& s : cases) {
    LinkPort port;
    EXPECT_FALSE(Opens(port, s)) << s.LinkType << " " << s.LinkName.toStdString() << " " << s.LinkParameter.toStdString();
    EXPECT_FALSE(port.IsOpen());
  }
  // Nothing of the failed exclusive open stayed: the channel opens exclusively again.
  const int handle = plat::kv::canOpenChannel(0, plat::kv::canOPEN_EXCLUSIVE);
  EXPECT_GE(handle, 0);
  plat::kv::canClose(handle);
}

TEST(LinkPortKvaser, ChannelFlagsRateAndIdentifiersFromTheTexts) {
  struct Case {
    const char* name;
    const char* parameter;
    int flags;
    long bitRate;
  } cases[] = {
      {"0,0,0", "500000,6,2,1,33,44", plat::kv::canOPEN_ACCEPT_VIRTUAL, 500000},
      {"0,1,0", "20000,6,2,1,33,44", plat::kv::canOPEN_ACCEPT_VIRTUAL | plat::kv::canOPEN_EXCLUSIVE, 500000},
      {"0,0,1", "10000,6,2,1,33,44", plat::kv::canOPEN_ACCEPT_VIRTUAL | plat::kv::canOPEN_NO_INIT_ACCESS, 0},
      {"0,0,0", "83333,0,0,0,33,44", plat::kv::canOPEN_ACCEPT_VIRTUAL, 83333},
  };
  for (const Case& c : cases) {
    LinkPort port;
    ASSERT_TRUE(port.Open(LinkKindKvaser, QString::fromLatin1(c.name), QString::fromLatin1(c.parameter), {})) << c.name;
    plat::kv::HandleInfo info;
    ASSERT_TRUE(plat::kv::GetHandleInfo(port.KvaserHandle(), info));
    EXPECT_EQ(info.Channel, 0);
    EXPECT_EQ(info.Flags, c.flags) << c.name;
    EXPECT_EQ(info.BitRate, c.bitRate) << c.parameter;  // a handle without init access leaves the rate
    EXPECT_EQ(info.DriverType, plat::kv::canDRIVER_NORMAL);
    EXPECT_TRUE(info.BusOn);
    EXPECT_EQ(port.CanReplyIdentifier(), 33u);
    EXPECT_EQ(port.CanSendIdentifier(), 44u);
    const int handle = port.KvaserHandle();
    port.Close();
    EXPECT_FALSE(plat::kv::GetHandleInfo(handle, info));
  }
}

TEST(LinkPort, EveryKindCarriesAFrameToTheSimulator) {
  Peer().Do("reset");
  for (const paneltest::NamedLink& link : paneltest::SimulatorLinks()) {
    SCOPED_TRACE(link.Label);
    LinkPort port;
    ASSERT_TRUE(Opens(port, link.Settings));
    EXPECT_EQ(port.Kind(), link.Settings.LinkType);
    QByteArray frame = ReadStatusRequest();
    port.TransferFrame(frame, 5000);
    EXPECT_EQ(ReplyPacket(frame), QByteArray::fromHex("0a0080" "0000"));

    // The longest frame the reply buffer takes back: a name reply of 32 bytes is short, so a
    // write of a whole packet of the type's size goes out and comes back acknowledged.
    frame = Request(PanelPackCode::WriteImage, 0, QByteArray(128, '\x5A'));
    port.TransferFrame(frame, 5000);
    EXPECT_EQ(ReplyPacket(frame), QByteArray::fromHex("0b220000"));

    port.Close();
    EXPECT_FALSE(port.IsOpen());
    port.Close();  // a second close does nothing
    EXPECT_FALSE(port.IsOpen());
    frame = ReadStatusRequest();
    EXPECT_EQ(KeyOf([&] { port.TransferFrame(frame, 1000); }), "ExchOpenPortError");
  }
  EXPECT_EQ(Peer().State().Image.left(128), QByteArray(128, '\x5A'));
}

TEST(LinkPort, EmptyFramesAreRefusedBeforeAnythingIsSent) {
  for (const paneltest::NamedLink& link : paneltest::SimulatorLinks()) {
    SCOPED_TRACE(link.Label);
    LinkPort port;
    ASSERT_TRUE(Opens(port, link.Settings));
    Peer().Do("clearlog");
    QByteArray empty;
    if (link.Settings.LinkType == LinkKindTcp) {
      // TCP takes the CRC off first: a frame that is only a CRC leaves nothing to send.
      EXPECT_EQ(KeyOf([&] { port.TransferFrame(empty, 1000); }), "ExchCrcUnpackError");
      QByteArray crcOnly;
      LcdExchange::AppendCrc(crcOnly);
      EXPECT_EQ(KeyOf([&] { port.TransferFrame(crcOnly, 1000); }), "ExchSendDataLengthError");
    } else {
      EXPECT_EQ(KeyOf([&] { port.TransferFrame(empty, 1000); }), "ExchSendDataLengthError");
    }
    EXPECT_TRUE(Peer().Log().empty());
  }
}

// The pipe reaches the simulator only through a private folder of this user: through a folder
// that others may enter, or through a link to the simulator's own folder, the port does not
// open, a transfer fails with the port error, and the simulator hears no frame.
TEST(LinkPortPipe, OpensOnlyInAPrivateFolderOfItsUser) {
  Peer().Do("reset");
  for (const linktest::LoosePipeFolder& row : linktest::LoosePipeFolders()) {
    SCOPED_TRACE(row.label);
    row.make();
    LinkPort port;
    EXPECT_FALSE(Opens(port, paneltest::PipeLink()));
    QByteArray frame = ReadStatusRequest();
    EXPECT_EQ(KeyOf([&] { port.TransferFrame(frame, 1000); }), "ExchOpenPortError");
    row.undo();
    EXPECT_TRUE(Peer().Log().empty());
    ASSERT_TRUE(Opens(port, paneltest::PipeLink()));
    port.TransferFrame(frame, 5000);
    EXPECT_EQ(ReplyPacket(frame), QByteArray::fromHex("0a0080" "0000"));
    Peer().Do("clearlog");
  }
}

TEST(LinkPortPipe, ALateReplyNeverAnswersALaterRequest) {
  Peer().Do("reset");
  LinkPort port;
  ASSERT_TRUE(Opens(port, paneltest::PipeLink()));
  // A silent PLC: the wait ends with the reply time-out.
  Peer().Do("fault drop a00 1 0");
  QByteArray frame = ReadStatusRequest();
  EXPECT_EQ(KeyOf([&] { port.TransferFrame(frame, 300); }), "ExchTimeoutError");

  // The status reply is held back until the next request has gone out; that request must get
  // its own reply, not the late one.
  Peer().Do("status 1");
  Peer().Do("fault delay a00 1 60000");
  frame = ReadStatusRequest();
  EXPECT_EQ(KeyOf([&] { port.TransferFrame(frame, 300); }), "ExchTimeoutError");
  frame = Request(PanelPackCode::ReadPlcName, kLastPacketFlag);
  port.TransferFrame(frame, 5000);
  EXPECT_EQ(ReplyPacket(frame).mid(4, 12), QByteArray("ZR50-TLMQV81"));
  frame = ReadStatusRequest();
  port.TransferFrame(frame, 5000);
  EXPECT_EQ(ReplyPacket(frame), QByteArray::fromHex("0a008000" "01"));
}

// A link of the simulator's by its label.
LinkSettings SimulatorLink(const char* label) {
  for (const paneltest::NamedLink& link : paneltest::SimulatorLinks()) {
    if (std::string(link.Label) == label) return link.Settings;
  }
  ADD_FAILURE() << "no simulator link " << label;
  return {};
}

// Waits until the link answers a status request with its own reply again (a reply that was still
// trickling in may spoil one more request, with a byte that came after the request went out).
::testing::AssertionResult AnswersAgain(LinkPort& port) {
  const auto answers = [&] {
    QByteArray frame = ReadStatusRequest();
    return KeyOf([&] {
             port.TransferFrame(frame, 2000);
             frame = ReplyPacket(frame);
           }) == "none" &&
           frame.left(2) == QByteArray::fromHex("0a00");
  };
  // Each look is itself a transfer that waits for its reply, so nothing waits between looks.
  if (varn_test::PollUntil(answers, [] {}, std::chrono::seconds(10))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "waited 10 s for the link to answer a status request again";
}

// A reply that trickles in a byte at a time holds the transfer no longer than its whole-reply
// bound (TCP: its fixed wait; the serial line: the time-out and the time the longest reply takes
// on the line), and fails it. The simulator only ever writes the bytes later than asked, which
// makes the reply longer still; on the serial line the pause that ends a reply is set beyond the
// bound, so that no late byte can end the reply before the bound does.
TEST(LinkPort, ATricklingReplyIsBoundedAsAWhole) {
  Peer().Do("reset");
  struct Row {
    const char* link;
    const char* advanced;  // nothing: the link's own
    int timeoutMs;
    int gapMs;
    const char* error;
  } rows[] = {
      // The name reply's 26 bytes trickle in for at least 2.5 s; the bound is 1 s and 0.5 s on the
      // line.
      {"serial", "5000,0,0,0,2000", 1000, 100, "ExchTimeoutError"},
      // Its 30 bytes on TCP, for at least 5.8 s against TCP's own 4 s.
      {"tcp", nullptr, 200, 200, "ExchReceiveDataError"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.link);
    LinkSettings link = SimulatorLink(row.link);
    if (row.advanced) link.LinkParameterAdvanced = QString::fromLatin1(row.advanced);
    LinkPort port;
    ASSERT_TRUE(Opens(port, link));
    Peer().Do("fault trickle 120 1 " + std::to_string(row.gapMs));
    QByteArray frame = Request(PanelPackCode::ReadPlcName, kLastPacketFlag);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(KeyOf([&] { port.TransferFrame(frame, row.timeoutMs); }), QByteArray(row.error));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const int bound = link.LinkType == LinkKindTcp ? 4000 : row.timeoutMs + port.Serial().LineTimeMs(1024);
    EXPECT_LT(elapsed, std::chrono::milliseconds(bound + 1000));
    // The rest of the reply stops with the connection on TCP, and at the next request on the line.
    port.Close();
    ASSERT_TRUE(Opens(port, SimulatorLink(row.link)));
    EXPECT_TRUE(AnswersAgain(port));
  }
}

// Replies that come after their request is done, late (the request timed out) or a second
// time: the next request is answered by its own reply. A late reply comes 2 s after its request
// timed out, and every reply that is to be taken is waited for far longer than a busy machine may
// delay it.
TEST(LinkPort, LateAndDoubledRepliesNeverAnswerTheNextRequest) {
  Peer().Do("reset");
  struct Row {
    const char* link;
    const char* fault;
    int timeoutMs;
    bool answered;  // whether the status request itself gets its reply in time
  } rows[] = {
      {"pipe", "twice a00 1 100", 10000, true},
      {"serial", "delay a00 1 3000", 1000, false},
      {"serial", "twice a00 1 100", 10000, true},
      {"tcp", "delay a00 1 6000", 1000, false},  // TCP waits its own 4 s
      {"tcp", "twice a00 1 100", 10000, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.link) + ": " + row.fault);
    LinkPort port;
    ASSERT_TRUE(Opens(port, SimulatorLink(row.link)));
    Peer().Do(std::string("fault ") + row.fault);
    QByteArray frame = ReadStatusRequest();
    EXPECT_EQ(KeyOf([&] { port.TransferFrame(frame, row.timeoutMs); }) == "none", row.answered);
    frame = Request(PanelPackCode::ReadPlcName, kLastPacketFlag);
    EXPECT_EQ(KeyOf([&] { port.TransferFrame(frame, 5000); }), "none");
    EXPECT_EQ(KeyOf([&] { frame = ReplyPacket(frame); }), "none") << frame.toHex().toStdString();
    EXPECT_EQ(frame.mid(4, 12), QByteArray("ZR50-TLMQV81"));
  }
}

namespace {

constexpr uint32_t kPeerRequestId = 0x100;
constexpr uint32_t kPeerReplyId = 0x108;

// A peer with identifiers of its own: every node of the virtual bus hears every frame.
struct CanPeer : linktest::CanPeer {
  explicit CanPeer(std::function<std::vector<plat::CanMessage>()> answer) : linktest::CanPeer(kPeerRequestId, std::move(answer)) {}
  static constexpr uint32_t kReplyId = kPeerReplyId;
  static QString Parameter() { return QStringLiteral("500000,6,2,1,%1,%2").arg(kPeerReplyId).arg(kPeerRequestId); }
};

using linktest::CanPiece;

}  // namespace

TEST(LinkPortKvaser, FramesGoInFourBytePiecesAndRepliesAreJoined) {
  CanPeer peer([] { return std::vector<plat::CanMessage>{CanPiece(CanPeer::kReplyId, 0x2C, 8, 1), CanPiece(CanPeer::kReplyId, 0x2D, 6, 2)}; });
  LinkPort port;
  ASSERT_TRUE(port.Open(LinkKindKvaser, QStringLiteral("0,0,0"), CanPeer::Parameter(), {}));
  QByteArray frame = QByteArray::fromHex("010203040506070809");
  port.TransferFrame(frame, 5000);
  EXPECT_EQ(frame, QByteArray::fromHex("010101010202"));
  const std::vector<plat::CanMessage> sent = peer.Received();
  ASSERT_EQ(sent.size(), 3u);
  const uint8_t codes[] = {0x2A, 0x2A, 0x2B};
  const uint8_t lengths[] = {8, 8, 5};
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].Length, lengths[i]) << i;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(sent[i].Data), 4), QByteArray::fromHex("022400") + char(codes[i])) << i;
    EXPECT_FALSE(sent[i].Extended);
  }
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(sent[2].Data + 4), 1), QByteArray::fromHex("09"));
}

TEST(LinkPortKvaser, BrokenRepliesFail) {
  struct Case {
    const char* label;
    std::vector<plat::CanMessage> reply;
  } cases[] = {
      {"a piece of four bytes", {CanPiece(CanPeer::kReplyId, 0x2D, 4)}},
      {"a header towards the PLC", {CanPiece(CanPeer::kReplyId, 0x2B, 8)}},
      {"a foreign header", {[] {
         plat::CanMessage m = CanPiece(CanPeer::kReplyId, 0x2D, 8);
         m.Data[1] = 0x25;
         return m;
       }()}},
      {"beyond 1024 bytes", std::vector<plat::CanMessage>(257, CanPiece(CanPeer::kReplyId, 0x2C, 8))},
      {"nothing", {}},
  };
  cases[3].reply.back() = CanPiece(CanPeer::kReplyId, 0x2D, 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CanPeer peer([&] { return c.reply; });
    LinkPort port;
    ASSERT_TRUE(port.Open(LinkKindKvaser, QStringLiteral("0,0,0"), CanPeer::Parameter(), {}));
    QByteArray frame = ReadStatusRequest();
    EXPECT_EQ(KeyOf([&] { port.TransferFrame(frame, 1000); }), "ExchReceiveDataError");
  }
  // Exactly 1024 bytes fit.
  std::vector<plat::CanMessage> full(256, CanPiece(CanPeer::kReplyId, 0x2C, 8));
  full.back() = CanPiece(CanPeer::kReplyId, 0x2D, 8);
  CanPeer peer([&] { return full; });
  LinkPort port;
  ASSERT_TRUE(port.Open(LinkKindKvaser, QStringLiteral("0,0,0"), CanPeer::Parameter(), {}));
  QByteArray frame = ReadStatusRequest();
  port.TransferFrame(frame, 5000);
  EXPECT_EQ(frame.size(), 1024);
}

namespace {

using linktest::TcpPeer;

QString PortOf(const TcpPeer& peer) { return QString::number(peer.Port()); }

QByteArray Received(const TcpPeer& peer) {
  return QByteArray(reinterpret_cast<const char*>(peer.received.data()), qsizetype(peer.received.size()));
}

void SendBytes(int fd, const QByteArray& bytes) { send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL); }

// A reply header (its first four bytes are not looked at) claiming a length, then the body.
QByteArray TcpReply(int bodySize, uint16_t claimed) {
  QByteArray out = QByteArray::fromHex("12345678");
  out.append(char(claimed >> 8)).append(char(claimed & 0xFF));
  for (int i = 0; i < bodySize; ++i) out.append(char(i));
  return out;
}

}  // namespace

// The reply comes in pieces, each sent only once the link has taken the one before and waits
// again, so the link must join them.
TEST(LinkPortTcp, TheHeaderTakesThePlaceOfTheCrcAndPiecesAreJoined) {
  const pid_t client = gettid();
  TcpPeer peer([client](int fd, const std::vector<uint8_t>&) {
    const QByteArray reply = TcpReply(0x105, 0x105);
    long sleeps = -1;
    for (qsizetype at = 0; at < reply.size(); at += 100) {
      sleeps = linktest::WaitUntilAsleep(client, sleeps).count;
      SendBytes(fd, reply.mid(at, 100));
    }
  });
  LinkPort port;
  ASSERT_TRUE(port.Open(LinkKindTcp, QStringLiteral("127.0.0.1"), PortOf(peer), {}));
  QByteArray frame = ReadStatusRequest();
  port.TransferFrame(frame, 5000);
  EXPECT_EQ(Received(peer), QByteArray::fromHex("000000000008" "000d0004" "0a008000"));
  ASSERT_EQ(frame.size(), 0x105 + 2);  // the body and its CRC again
  QByteArray body = frame;
  LcdExchange::CheckCrc(body);
  EXPECT_EQ(body, TcpReply(0x105, 0x105).mid(6));
}

TEST(LinkPortTcp, BrokenRepliesFail) {
  struct Case {
    const char* label;
    QByteArray reply;
  } cases[] = {
      {"a header counting nothing", TcpReply(0, 0)},
      {"a header counting nothing, more bytes behind it", TcpReply(8, 0)},
      {"more bytes than the header counts", TcpReply(20, 10)},
      {"a header beyond the buffer", TcpReply(1019, 1019)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TcpPeer peer([&](int fd, const std::vector<uint8_t>&) { SendBytes(fd, c.reply); });
    LinkPort port;
    ASSERT_TRUE(port.Open(LinkKindTcp, QStringLiteral("127.0.0.1"), PortOf(peer), {}));
    QByteArray frame = ReadStatusRequest();
    EXPECT_EQ(KeyOf([&] { port.TransferFrame(frame, 1000); }), "ExchReceiveDataError");
  }
  TcpPeer peer([](int fd, const std::vector<uint8_t>&) { SendBytes(fd, TcpReply(1018, 1018)); });
  LinkPort port;
  ASSERT_TRUE(port.Open(LinkKindTcp, QStringLiteral("localhost"), PortOf(peer), {}));
  QByteArray frame = ReadStatusRequest();
  port.TransferFrame(frame, 5000);
  EXPECT_EQ(frame.size(), 1018 + 2);
}

TEST(LinkPortTcp, AClosedConnectionFailsTheReply) {
  TcpPeer peer([](int fd, const std::vector<uint8_t>&) { shutdown(fd, SHUT_RDWR); });
  LinkPort port;
  ASSERT_TRUE(port.Open(LinkKindTcp, QStringLiteral("127.0.0.1"), PortOf(peer), {}));
  QByteArray frame = ReadStatusRequest();
  EXPECT_EQ(KeyOf([&] { port.TransferFrame(frame, 1000); }), "ExchReceiveDataError");
}

TEST(LinkPortKvaser, ChannelsAreListedWithTheirNumbers) {
  // This program's channels reach the virtual bus, which has two channels.
  int count = -1;
  ASSERT_EQ(plat::kv::canGetNumberOfChannels(&count), plat::kv::canOK);
  EXPECT_EQ(count, 2);
  const std::vector<KvaserChannel> channels = ListKvaserChannels();
  ASSERT_EQ(channels.size(), 2u);
  for (int32_t c : {0, 1}) {
    EXPECT_EQ(channels[size_t(c)].Channel, c);
    EXPECT_TRUE(channels[size_t(c)].Name.endsWith(QStringLiteral(" (Channel %1)").arg(c + 1))) << channels[size_t(c)].Name.toStdString();
    EXPECT_GT(channels[size_t(c)].Name.size(), QStringLiteral(" (Channel 1)").size());
  }
  char16_t text[4];
  EXPECT_EQ(plat::kv::canGetChannelData(2, plat::kv::canCHANNELDATA_DEVDESCR_UNICODE, text, sizeof text), plat::kv::canERR_NOTFOUND);
  EXPECT_EQ(plat::kv::canGetChannelData(0, plat::kv::canCHANNELDATA_DEVDESCR_UNICODE, text, sizeof text), plat::kv::canERR_PARAM);
  EXPECT_EQ(plat::kv::canGetChannelData(0, 24, text, sizeof text), plat::kv::canERR_PARAM);

  // A route that reaches none of the plugin's buses lists no channel.
  const plat::CanBusRoute saved = plat::GetCanBusRoute();
  plat::SetCanBusRoute({"virtualcan", "tcp://127.0.0.1:" + std::to_string(paneltest::CanBusPort()) + "/can{n}x"});
  EXPECT_TRUE(ListKvaserChannels().empty());
  plat::SetCanBusRoute(saved);
}
