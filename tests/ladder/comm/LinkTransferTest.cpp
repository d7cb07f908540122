// One frame and its reply over every link kind: against the simulator over the real
// transports (pipe, pseudo-terminal, loopback TCP and UDP, virtual CAN, Tarnlink with its
// simulated adapter), and against small peers where a test needs a misbehaving PLC.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "CommFakes.h"
#include "LinkTestSupport.h"
#include "PlcSimulator.h"
#include "SimServer.h"
#include "comm/CanFragment.h"
#include "comm/CommPort.h"
#include "comm/Exchange.h"
#include "comm/PlcCommands.h"
#include "env/ExchangeErrors.h"
#include "env/PlcFrame.h"
#include "platform/canbus/CanBus.h"
#include "platform/ch375/SimulatedAdapter.h"
#include "platform/ch375bus/AdapterBus.h"
#include "platform/fdio/FdIo.h"
#include "platform/ipc/PipeSocket.h"
#include "platform/text/Text.h"
#include "support/TestPaths.h"

using namespace Tovra;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr uint32_t kRequestId = 0x7E0;
constexpr uint32_t kReplyId = 0x7E8;
// The test peers use identifiers of their own: every node of the virtual bus hears every frame.
constexpr uint32_t kPeerRequestId = 0x100;
constexpr uint32_t kPeerReplyId = 0x108;
constexpr uint16_t kReadStatus = PackCode::ReadStatus;

std::u16string W(const std::string& s) { return plat::Utf8ToUtf16(s); }

int64_t ElapsedMs(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

struct LinkTexts {
  const char* label;
  int32_t kind;
  std::u16string name, parameter, advanced;
};

// One simulator for the whole test program, on every transport at once. The CAN node sits
// on bus 0, which Kvaser channel 0, ControlCAN device 0 channel 0 and Tarnlink adapter 0
// channel 0 all reach.
class Simulator : public ::testing::Environment {
 public:
  static Simulator* instance;
  plcsim::PlcSimulator simulator;
  plcsim::SimServer server{simulator};
  std::unique_ptr<plat::ch375::AdapterBusBridge> bridge;

  void SetUp() override {
    linktest::UsePrivatePipeFolder();
    linktest::UsePrivateCanBus();
    setenv("VARN_CH375_BACKEND", "sim", 1);
    plcsim::ServerOptions options;
    options.Pipes = {"LinkSim"};
    options.TcpPort = 0;
    options.UdpPort = 0;
    options.Serial = true;
    const plat::CanBusRoute bus = plat::ResolveCanBus(0);
    options.Can = plcsim::ServerOptions::CanNode{bus.Plugin, bus.Device, kRequestId, kReplyId};
    std::string error;
    ASSERT_TRUE(server.Start(options, &error)) << error;
    bridge = plat::ch375::AdapterBusBridge::Attach(0, &error);
    ASSERT_TRUE(bridge) << error;
  }
  void TearDown() override {
    bridge.reset();
    server.Stop();
  }

  std::vector<LinkTexts> Links() const {
    const std::u16string ids = u"," + W(std::to_string(kReplyId)) + u"," + W(std::to_string(kRequestId));
    return {
        {"pipe", PortKindPipe, u"\\\\.\\PIPE\\LinkSim", u"", u""},
        {"serial", PortKindSerial, W(server.SerialPath()), u"14400,8,N,1", u"80,0,0,0,2000"},
        {"tcp", PortKindTcp, u"127.0.0.1", W(std::to_string(server.TcpPort())) + u",127.0.0.1", u""},
        {"udp", PortKindUdp, u"127.0.0.1", u"7", u""},
        {"kvaser", PortKindKvaser, u"0,0,0", u"500000,0,0" + ids, u""},
        {"usbcan", PortKindUsbCan, u"0,0,0", u"3" + ids, u""},
        {"controlcan", PortKindControlCan, u"0,0,0", u"3" + ids, u""},
    };
  }
  bool Open(CommPort& port, const LinkTexts& link) const {
    port.SetUdpServerPort(server.UdpPort());
    return port.Open(link.kind, link.name, link.parameter, link.advanced);
  }
};
Simulator* Simulator::instance = nullptr;

[[maybe_unused]] const auto* registered = [] {
  Simulator::instance = new Simulator;
  ::testing::AddGlobalTestEnvironment(Simulator::instance);
  return Simulator::instance;
}();

Simulator& Sim() { return *Simulator::instance; }

void UsePackSize(PlcType& type, int32_t size) {
  commtest::SetExchange(type, size);
  Sim().simulator.Update([size](plcsim::SimState& s) { s.Type.PackSize = size; });
}

template <typename Error>
bool Raises(const std::function<void()>& call) {
  try {
    call();
  } catch (const Error&) {
    return true;
  } catch (...) {
    return false;
  }
  return false;
}

// Every reply is waited for as long as a busy machine may take to give it: a request sent again
// after its time-out is answered twice, and on the shared virtual bus the second answer reaches
// the adapter of the next row.
TEST(LinkTransfer, EveryKindCarriesFramesAndLongCommandsToTheSimulator) {
  for (const LinkTexts& link : Sim().Links()) {
    SCOPED_TRACE(link.label);
    CommPort port;
    ASSERT_TRUE(Sim().Open(port, link));
    port.SetReplyTimeout(20000);
    Bytes frame = BuildPlcFrame(0, kReadStatus, 0x8000, {});
    port.TransferFrame(frame);
    EXPECT_EQ(frame, BuildPlcFrame(0, kReadStatus, 0x8000, Bytes{0}));

    // A command of several packets whose frames are as long as the reply buffer allows.
    PlcType type;
    UsePackSize(type, 1000);
    ExchangeOptions options;
    ExchangeContext context;
    context.Link = &port;
    context.Type = &type;
    context.Options = &options;
    context.Sleep = [](int) {};
    OperationStep step(false);
    std::vector<uint32_t> words(700);
    for (size_t i = 0; i < words.size(); ++i) words[i] = uint32_t(i * 2654435761u);
    WriteProgramConstant(context, step, words);
    EXPECT_EQ(ReadProgramConstant(context, step), words);
    UsePackSize(type, 64);
    port.Close();
  }
}

// A simulator whose serial line is paced at a rate answers once the request and the reply could
// have travelled: an exchange takes at least the time of all its bytes on such a line, and its
// reply is whole.
TEST(LinkTransfer, APacedSerialLineTakesTheTimeOfItsBytes) {
  constexpr int kBaud = 4800;
  plcsim::PlcSimulator simulator;
  plcsim::SimServer server(simulator);
  plcsim::ServerOptions options;
  options.Serial = true;
  options.SerialBaud = kBaud;
  std::string error;
  ASSERT_TRUE(server.Start(options, &error)) << error;
  CommPort port;
  ASSERT_TRUE(port.Open(PortKindSerial, W(server.SerialPath()), u"4800,8,N,1", u"80,0,0,0,2000"));
  const Bytes data(40, 0x5A);
  Bytes frame = BuildPlcFrame(0, PackCode::WriteProgramConstant, 0x8000, data);
  const size_t bytes = frame.size() + BuildPlcFrame(0, PackCode::WriteProgramConstant, 0x8000, {}).size();
  const auto start = std::chrono::steady_clock::now();
  port.TransferFrame(frame);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(frame, BuildPlcFrame(0, PackCode::WriteProgramConstant, 0x8000, {}));
  EXPECT_EQ(simulator.State().ConstantPool, data);
  EXPECT_GE(elapsed, std::chrono::microseconds(int64_t(bytes) * 10'000'000 / kBaud));
  port.Close();
  server.Stop();
}

TEST(LinkTransfer, ClosedPortsAndEmptyFramesAreRefused) {
  for (const LinkTexts& link : Sim().Links()) {
    SCOPED_TRACE(link.label);
    CommPort port;
    Bytes frame = BuildPlcFrame(0, kReadStatus, 0x8000, {});
    EXPECT_TRUE(Raises<ExceptionExchOpenPortError>([&] { port.TransferFrame(frame); }));
    ASSERT_TRUE(Sim().Open(port, link));
    Bytes empty;
    EXPECT_TRUE(Raises<ExceptionExchSendDataLengthError>([&] { port.TransferFrame(empty); }));
    port.Close();
    EXPECT_TRUE(Raises<ExceptionExchOpenPortError>([&] { port.TransferFrame(frame); }));
  }
}

// A silent PLC: the pipe and the serial port report the time-out of the serial port, the
// others a receive error; UDP has its own fixed limit (tested below).
TEST(LinkTransfer, ASilentPlcEndsInTheKindsTimeoutError) {
  for (const LinkTexts& link : Sim().Links()) {
    if (link.kind == PortKindUdp) continue;
    SCOPED_TRACE(link.label);
    CommPort port;
    ASSERT_TRUE(Sim().Open(port, link));
    // TCP waits in whole seconds.
    const int timeout = link.kind == PortKindTcp ? 1000 : 300;
    port.SetReplyTimeout(timeout);
    Sim().simulator.InjectFault(plcsim::Fault{plcsim::FaultKind::DropReply, kReadStatus, 1, 0});
    Bytes frame = BuildPlcFrame(0, kReadStatus, 0x8000, {});
    const auto start = std::chrono::steady_clock::now();
    if (link.kind == PortKindPipe || link.kind == PortKindSerial) {
      EXPECT_TRUE(Raises<ExceptionExchTimeoutError>([&] { port.TransferFrame(frame); }));
    } else {
      EXPECT_TRUE(Raises<ExceptionExchReceiveDataError>([&] { port.TransferFrame(frame); }));
    }
    EXPECT_GE(ElapsedMs(start), timeout - 50);
  }
}

// The pipe waits in its receive, which the socket's own time-out ends: a reply time-out changed
// on an open connection, up or down, is the one the next exchange keeps. Each lies further from
// the one before than the margin a busy machine may add to a wait.
TEST(LinkTransfer, ThePipeKeepsTheReplyTimeoutSetLast) {
  constexpr int kMargin = 2000;
  for (const LinkTexts& link : Sim().Links()) {
    if (link.kind != PortKindPipe) continue;
    CommPort port;
    ASSERT_TRUE(Sim().Open(port, link));
    for (const int timeout : {100, 100 + kMargin + 400, 150}) {
      SCOPED_TRACE(timeout);
      port.SetReplyTimeout(timeout);
      Sim().simulator.InjectFault(plcsim::Fault{plcsim::FaultKind::DropReply, kReadStatus, 1, 0});
      Bytes frame = BuildPlcFrame(0, kReadStatus, 0x8000, {});
      const auto start = std::chrono::steady_clock::now();
      EXPECT_TRUE(Raises<ExceptionExchTimeoutError>([&] { port.TransferFrame(frame); }));
      EXPECT_GE(ElapsedMs(start), timeout - 20);
      EXPECT_LT(ElapsedMs(start), timeout + kMargin);
    }
    // And a reply that comes is taken, however long the machine makes it wait.
    port.SetReplyTimeout(20000);
    Bytes frame = BuildPlcFrame(0, kReadStatus, 0x8000, {});
    EXPECT_NO_THROW(port.TransferFrame(frame));
    EXPECT_EQ(frame, BuildPlcFrame(0, kReadStatus, 0x8000, Bytes{0}));
  }
}

// The pipe reaches the simulator only through a private folder of this user: opened through a
// folder that others may enter, or through a link to the simulator's own folder, the link does
// not open, a transfer fails with the port error, and the simulator hears no frame.
TEST(LinkTransfer, ThePipeOpensOnlyInAPrivateFolderOfItsUser) {
  const LinkTexts pipe = Sim().Links()[0];
  ASSERT_EQ(pipe.kind, PortKindPipe);
  for (const linktest::LoosePipeFolder& row : linktest::LoosePipeFolders()) {
    SCOPED_TRACE(row.label);
    Sim().simulator.ClearFrameLog();
    row.make();
    CommPort port;
    EXPECT_FALSE(Sim().Open(port, pipe));
    Bytes frame = BuildPlcFrame(0, kReadStatus, 0x8000, {});
    EXPECT_TRUE(Raises<ExceptionExchOpenPortError>([&] { port.TransferFrame(frame); }));
    row.undo();
    EXPECT_TRUE(Sim().simulator.FrameLog().empty());
    // Once the folder is private again, the same texts reach the simulator.
    ASSERT_TRUE(Sim().Open(port, pipe));
    port.TransferFrame(frame);
    EXPECT_EQ(frame, BuildPlcFrame(0, kReadStatus, 0x8000, Bytes{0}));
  }
}

// A simulator of a test's own on the pipe, the serial line and TCP, for faults that would
// disturb the shared one (a reply still trickling in when the test is over).
struct OwnSimulator {
  plcsim::PlcSimulator simulator;
  plcsim::SimServer server{simulator};
  OwnSimulator() {
    plcsim::ServerOptions options;
    options.Pipes = {"OwnSim"};
    options.TcpPort = 0;
    options.Serial = true;
    std::string error;
    EXPECT_TRUE(server.Start(options, &error)) << error;
  }
  std::vector<LinkTexts> Links() const {
    return {
        {"pipe", PortKindPipe, u"OwnSim", u"", u""},
        {"serial", PortKindSerial, W(server.SerialPath()), u"14400,8,N,1", u"80,0,0,0,2000"},
        {"tcp", PortKindTcp, u"127.0.0.1", W(std::to_string(server.TcpPort())) + u",127.0.0.1", u""},
    };
  }
};

// A reply that trickles in a byte at a time holds the transfer no longer than its time-out (TCP:
// in whole seconds; the serial line: and the time the longest reply takes on the line), which
// then fails with the kind's error. The simulator only ever writes the bytes later than asked,
// which makes the reply longer still; on the serial line the pause that ends a reply is set
// beyond the bound, so that no late byte can end the reply before the bound does.
TEST(LinkTransfer, ATricklingReplyIsBoundedAsAWhole) {
  OwnSimulator own;
  own.simulator.Update([](plcsim::SimState& s) { s.ConstantPool = Bytes(64, 0x33); });
  for (const LinkTexts& link : own.Links()) {
    if (link.kind == PortKindPipe) continue;  // a message comes whole
    SCOPED_TRACE(link.label);
    CommPort port;
    const std::u16string advanced = link.kind == PortKindSerial ? u"5000,0,0,0,2000" : link.advanced;
    ASSERT_TRUE(port.Open(link.kind, link.name, link.parameter, advanced));
    port.SetReplyTimeout(1000);
    // 74 bytes, 40 ms apart: at least 2.9 s for the whole reply, longer than either bound.
    own.simulator.InjectFault({plcsim::FaultKind::Trickle, PackCode::ReadProgramConstantData, 1, 40});
    Bytes frame = BuildPlcFrame(0, PackCode::ReadProgramConstantData, 0x8000, {});
    const auto start = std::chrono::steady_clock::now();
    if (link.kind == PortKindSerial) {
      EXPECT_TRUE(Raises<ExceptionExchTimeoutError>([&] { port.TransferFrame(frame); }));
      EXPECT_LT(ElapsedMs(start), 1000 + port.Serial().LineTimeMs(kLinkReplyCapacity) + 1000);
    } else {
      EXPECT_TRUE(Raises<ExceptionExchReceiveDataError>([&] { port.TransferFrame(frame); }));
      EXPECT_LT(ElapsedMs(start), 1000 + 1000);
    }
    EXPECT_GE(ElapsedMs(start), 1000);
  }
}

// Replies that come after their request is done, late (the request timed out) or a second
// time: the next command is answered by its own reply, on every link that carries them. The late
// reply comes 2 s after its request timed out, and every reply that is to be taken is waited for
// far longer than a busy machine may delay it.
TEST(LinkTransfer, LateAndDoubledRepliesNeverAnswerTheNextCommand) {
  OwnSimulator own;
  own.simulator.Update([](plcsim::SimState& s) { s.Type.Name = "OWNSIM"; });
  struct Row {
    const char* label;
    plcsim::Fault fault;
    bool answered;  // whether the status request itself gets its reply in time
  } rows[] = {
      {"late", {plcsim::FaultKind::Delay, kReadStatus, 1, 3000}, false},
      {"twice", {plcsim::FaultKind::Twice, kReadStatus, 1, 100}, true},
  };
  for (const LinkTexts& link : own.Links()) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(link.label) + ": " + row.label);
      CommPort port;
      ASSERT_TRUE(port.Open(link.kind, link.name, link.parameter, link.advanced));
      port.SetReplyTimeout(row.answered ? 10000 : 1000);
      own.simulator.InjectFault(row.fault);
      Bytes frame = BuildPlcFrame(0, kReadStatus, 0x8000, {});
      if (row.answered) {
        EXPECT_NO_THROW(port.TransferFrame(frame));
      } else {
        EXPECT_ANY_THROW(port.TransferFrame(frame));
      }
      port.SetReplyTimeout(10000);
      PlcType type;
      commtest::SetExchange(type, 64);
      ExchangeOptions options;
      options.RetryCount = 1;
      ExchangeContext context;
      context.Link = &port;
      context.Type = &type;
      context.Options = &options;
      OperationStep step(false);
      try {
        EXPECT_EQ(ReadPlcName(context, step), u"OWNSIM");
        EXPECT_EQ(ReadStatus(context, step), 0);
      } catch (const ExceptionExchError& error) {
        ADD_FAILURE() << plat::Utf16ToUtf8(error.Message());
      }
    }
  }
}

TEST(CanPieces, CutIntoFourByteBodiesBehindTheirHeaders) {
  struct Case {
    size_t size;
    std::vector<uint8_t> lengths;
  } cases[] = {{9, {8, 8, 5}}, {8, {8, 8}}, {1, {5}}, {4, {8}}, {0, {}}};
  for (const auto& c : cases) {
    Bytes frame(c.size);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(0x10 + i);
    const auto pieces = CutIntoCanPieces(frame, CanDirection::ToPlc);
    ASSERT_EQ(pieces.size(), c.lengths.size()) << c.size;
    for (size_t p = 0; p < pieces.size(); ++p) {
      const bool last = p + 1 == pieces.size();
      EXPECT_EQ(pieces[p].Length, c.lengths[p]);
      EXPECT_EQ(Bytes(pieces[p].Data, pieces[p].Data + 4), (Bytes{0x02, 0x24, 0x00, uint8_t(last ? 0x2B : 0x2A)}));
      EXPECT_EQ(Bytes(pieces[p].Data + 4, pieces[p].Data + pieces[p].Length),
                Bytes(frame.begin() + long(4 * p), frame.begin() + long(std::min(frame.size(), 4 * p + 4))));
    }
  }
}

using linktest::CanPeer;

plat::CanMessage Piece(uint32_t id, uint8_t code, uint8_t length) { return linktest::CanPiece(id, code, length); }

TEST(LinkTransfer, CanRepliesAreJoinedAndBrokenOnesFail) {
  const std::u16string ids = u"," + W(std::to_string(kPeerReplyId)) + u"," + W(std::to_string(kPeerRequestId));
  const LinkTexts links[] = {{"kvaser", PortKindKvaser, u"0,0,0", u"500000,0,0" + ids, u""},
                             {"controlcan", PortKindControlCan, u"0,0,0", u"3" + ids, u""}};
  // Remote and extended frames on the reply identifier (with a header that would fail the
  // transfer) are passed over by ControlCAN only: the channel-handle library reads no flags.
  auto flagged = [](bool remote, bool extended) {
    plat::CanMessage m = Piece(kPeerReplyId, 0x2B, 8);
    m.Remote = remote;
    m.Extended = extended;
    return m;
  };
  struct Case {
    const char* label;
    std::vector<plat::CanMessage> reply;
    size_t expected;  // bytes of the joined reply; 0: the transfer fails
    bool controlCanOnly = false;
  } cases[] = {
      {"pieces of other frames skipped", {Piece(0x123, 0x2D, 8), Piece(kPeerReplyId, 0x2C, 8), Piece(kPeerReplyId, 0x2D, 6)}, 6},
      {"piece of three bytes", {Piece(kPeerReplyId, 0x2C, 3)}, 0},
      {"foreign header", {Piece(kPeerReplyId, 0x2B, 8)}, 0},
      {"1024 bytes fit", std::vector<plat::CanMessage>(256, Piece(kPeerReplyId, 0x2C, 8)), 1024},
      {"1028 bytes do not", std::vector<plat::CanMessage>(257, Piece(kPeerReplyId, 0x2C, 8)), 0},
      {"remote piece skipped", {flagged(true, false), Piece(kPeerReplyId, 0x2D, 6)}, 2, true},
      {"extended piece skipped", {flagged(false, true), Piece(kPeerReplyId, 0x2D, 6)}, 2, true},
  };
  cases[3].reply.back() = Piece(kPeerReplyId, 0x2D, 8);
  cases[4].reply.back() = Piece(kPeerReplyId, 0x2D, 8);
  for (const auto& link : links) {
    for (const auto& c : cases) {
      if (c.controlCanOnly && link.kind != PortKindControlCan) continue;
      SCOPED_TRACE(std::string(link.label) + ": " + c.label);
      CanPeer peer(kPeerRequestId, [&] { return c.reply; });
      CommPort port;
      ASSERT_TRUE(port.Open(link.kind, link.name, link.parameter, link.advanced));
      // No case fails by the time-out: it only has to let 257 frames through a loaded machine.
      port.SetReplyTimeout(5000);
      Bytes frame = BuildPlcFrame(0, kReadStatus, 0x8000, {});
      if (c.expected == 0) {
        EXPECT_TRUE(Raises<ExceptionExchReceiveDataError>([&] { port.TransferFrame(frame); }));
      } else {
        ASSERT_NO_THROW(port.TransferFrame(frame));
        EXPECT_EQ(frame.size(), c.expected);
      }
    }
  }
}

// Foreign frames keep coming for as long as the transfer runs: it still ends at its limit.
TEST(LinkTransfer, CanTimeLimitHoldsWhileForeignFramesKeepComing) {
  const std::u16string ids = u"," + W(std::to_string(kPeerReplyId)) + u"," + W(std::to_string(kPeerRequestId));
  std::atomic<bool> transferring{true};
  std::thread stranger([&] {
    auto channel = plat::CanChannel::Open(plat::ResolveCanBus(0), 0);
    while (transferring) {
      channel->Write(Piece(0x123, 0x2C, 8));
      channel->WaitWritten(1000);
    }
  });
  CommPort port;
  ASSERT_TRUE(port.Open(PortKindControlCan, u"0,0,0", u"3" + ids, u""));
  port.SetReplyTimeout(500);
  Bytes frame = BuildPlcFrame(0, kReadStatus, 0x8000, {});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(Raises<ExceptionExchReceiveDataError>([&] { port.TransferFrame(frame); }));
  EXPECT_GE(ElapsedMs(start), 500);
  transferring = false;
  stranger.join();
}

TEST(LinkTransfer, UsbCanRefusesOtherAdaptersAndMissingDevices) {
  CommPort port;
  EXPECT_FALSE(port.Open(PortKindUsbCan, u"2,0,0", u"3,1,2", u""));
  EXPECT_FALSE(plat::ch375::SimAdapter(0).IsOpen());  // the library was not called
  EXPECT_FALSE(port.Open(PortKindUsbCan, u"0,0", u"3,1,2", u""));
  EXPECT_FALSE(port.Open(PortKindUsbCan, u"0,0,0", u"3,1", u""));
  EXPECT_FALSE(plat::ch375::SimAdapter(0).IsOpen());  // closed again
  plat::ch375::SimFaults faults;
  faults.failOpen = true;
  plat::ch375::SimAdapter(0).SetFaults(faults);
  EXPECT_FALSE(port.Open(PortKindUsbCan, u"0,0,0", u"3,1,2", u""));
  plat::ch375::SimAdapter(0).SetFaults({});
  EXPECT_FALSE(port.IsOpen());
  ASSERT_TRUE(port.Open(PortKindUsbCan, u"1,0,1", u"9,1,2", u""));
  EXPECT_EQ(port.DeviceType(), 2);
  EXPECT_EQ(port.CanChannel(), 1);
  // The bit-rate index reaches the adapter as it stands; no acceptance filter is set.
  const plat::ch375::SimChannelState channel = plat::ch375::SimAdapter(0).Channel(1);
  EXPECT_TRUE(channel.bitRateSet);
  EXPECT_EQ(channel.bitRateIndex, 9);
  EXPECT_FALSE(channel.filterOn);
  port.Close();
  EXPECT_FALSE(port.IsOpen());
  EXPECT_FALSE(plat::ch375::SimAdapter(0).IsOpen());
}

using linktest::SendBytes;
using linktest::TcpPeer;

// The link parameter that reaches the peer: its port, then the address.
std::u16string TcpParameter(const TcpPeer& peer) { return W(std::to_string(peer.Port())) + u",127.0.0.1"; }

Bytes TcpReply(size_t bodySize, uint16_t claimed) {
  Bytes out{0x12, 0x34, 0x56, 0x78, uint8_t(claimed >> 8), uint8_t(claimed)};  // bytes 0-3 not looked at
  for (size_t i = 0; i < bodySize; ++i) out.push_back(uint8_t(i));
  return out;
}

// The reply comes in two segments: the second is sent only once the link has taken the first
// and waits again, so the link must join them.
TEST(LinkTransfer, TcpHeaderTakesThePlaceOfTheCrcAndSegmentsAreJoined) {
  const pid_t client = gettid();
  TcpPeer peer([client](int fd, const Bytes&) {
    const Bytes reply = TcpReply(300, 300);
    const linktest::ThreadSleeps waiting = linktest::WaitUntilAsleep(client, -1);
    SendBytes(fd, Bytes(reply.begin(), reply.begin() + 100));
    linktest::WaitUntilAsleep(client, waiting.count);
    SendBytes(fd, Bytes(reply.begin() + 100, reply.end()));
  });
  CommPort port;
  ASSERT_TRUE(port.Open(PortKindTcp, u"127.0.0.1", TcpParameter(peer), u""));
  Bytes frame = {0x00, 0x0D, 0x00, 0x04, 0x0A, 0x00, 0x80, 0x00};
  AppendFrameCrc(frame);
  port.TransferFrame(frame);
  EXPECT_EQ(peer.received, (Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x0D, 0x00, 0x04, 0x0A, 0x00, 0x80, 0x00}));
  ASSERT_EQ(frame.size(), 302u);  // the 300 bytes and their CRC again
  EXPECT_TRUE(FrameCrcMatches(frame));
  EXPECT_EQ(frame[299], uint8_t(299));
}

TEST(LinkTransfer, TcpRefusesRepliesBeyondTheBufferOrTheHeader) {
  struct Case {
    const char* label;
    Bytes reply;
    int timeout;
    bool ok;
  } cases[] = {
      {"1018 bytes fill the buffer", TcpReply(1018, 1018), 2000, true},
      {"a header beyond the buffer", TcpReply(1019, 1019), 2000, false},
      {"more bytes than the header counts", TcpReply(20, 10), 2000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TcpPeer peer([&](int fd, const Bytes&) { SendBytes(fd, c.reply); });
    CommPort port;
    ASSERT_TRUE(port.Open(PortKindTcp, u"127.0.0.1", TcpParameter(peer), u""));
    port.SetReplyTimeout(c.timeout);
    Bytes frame = BuildPlcFrame(0, kReadStatus, 0x8000, {});
    if (c.ok) {
      ASSERT_NO_THROW(port.TransferFrame(frame));
      EXPECT_EQ(frame.size(), c.reply.size() - 6 + 2);
    } else {
      EXPECT_TRUE(Raises<ExceptionExchReceiveDataError>([&] { port.TransferFrame(frame); }));
    }
  }
}

// Each wait for a TCP reply lasts the reply time-out in whole seconds: below one second there
// is no wait, and a reply that is not there yet fails the transfer.
TEST(LinkTransfer, TcpWaitsWholeSeconds) {
  const std::pair<int, int> waits[] = {{500, 0}, {999, 0}, {1000, 1000}, {2000, 2000}, {2999, 2000}};
  for (const auto& [timeout, wait] : waits) EXPECT_EQ(TcpReplyWaitMs(timeout), wait) << timeout;

  std::promise<void> failed;
  TcpPeer peer([&](int fd, const Bytes&) {
    failed.get_future().wait();
    SendBytes(fd, TcpReply(8, 8));
  });
  CommPort port;
  ASSERT_TRUE(port.Open(PortKindTcp, u"127.0.0.1", TcpParameter(peer), u""));
  port.SetReplyTimeout(500);
  Bytes frame = BuildPlcFrame(0, kReadStatus, 0x8000, {});
  EXPECT_TRUE(Raises<ExceptionExchReceiveDataError>([&] { port.TransferFrame(frame); }));
  failed.set_value();
}

// A UDP peer in place of the PLC: it sees every datagram and answers by a script from its
// own socket (or from another one, to play a stranger).
class UdpPeer {
 public:
  using Answer = std::function<void(UdpPeer& peer, const Bytes& request, const sockaddr_in& from)>;
  explicit UdpPeer(Answer answer) : answer_(std::move(answer)) {
    fd_ = linktest::LoopbackSocket(SOCK_DGRAM, port_);
    uint16_t other = 0;
    stranger_ = linktest::LoopbackSocket(SOCK_DGRAM, other);
    thread_ = std::thread([this] {
      uint8_t buffer[2048];
      while (running_) {
        if (plat::WaitReadable(fd_, 20) != 1) continue;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n <= 0) continue;
        const Bytes request(buffer, buffer + n);
        {
          std::lock_guard lock(mutex_);
          requests_.push_back(request);
        }
        answer_(*this, request, from);
      }
    });
  }
  ~UdpPeer() {
    running_ = false;
    thread_.join();
    plat::CloseFd(fd_);
    plat::CloseFd(stranger_);
  }
  uint16_t Port() const { return port_; }
  void Send(const Bytes& bytes, const sockaddr_in& to, bool fromStranger = false) {
    sendto(fromStranger ? stranger_ : fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }
  // The reply header for a request, with the sequence number replaced when given.
  static Bytes ReplyTo(const Bytes& request, const Bytes& frame, std::optional<uint32_t> sequence = {}) {
    Bytes out(request.begin(), request.begin() + 11);
    out[0] = 0x03;
    if (sequence) {
      for (int i = 0; i < 4; ++i) out[6 + size_t(i)] = uint8_t(*sequence >> (8 * i));
    }
    out.insert(out.end(), frame.begin(), frame.end());
    return out;
  }
  std::vector<Bytes> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  Answer answer_;
  mutable std::mutex mutex_;
  std::vector<Bytes> requests_;
  uint16_t port_ = 0;
  int fd_ = -1;
  int stranger_ = -1;
  std::atomic<bool> running_{true};
  std::thread thread_;
};

struct UdpLink {
  CommPort port;
  explicit UdpLink(const UdpPeer& peer) {
    port.SetUdpServerPort(peer.Port());
    EXPECT_TRUE(port.Open(PortKindUdp, u"127.0.0.1", u"305419896", u""));  // 0x12345678
  }
};

TEST(LinkTransfer, UdpSequenceNumbersStartAt136AndSkipTheLastValue) {
  EXPECT_EQ(NextUdpSequenceNumber(135), 136u);
  EXPECT_EQ(NextUdpSequenceNumber(0xFFFFFFFD), 0xFFFFFFFEu);
  EXPECT_EQ(NextUdpSequenceNumber(0xFFFFFFFE), 0u);

  const Bytes answer = BuildPlcFrame(0, kReadStatus, 0x8000, Bytes{0});
  UdpPeer peer([&](UdpPeer& p, const Bytes& request, const sockaddr_in& from) {
    // A reply of the previous transfer, then the right one.
    const uint32_t sequence = request[6] | request[7] << 8 | request[8] << 16 | uint32_t(request[9]) << 24;
    p.Send(UdpPeer::ReplyTo(request, Bytes{1, 2, 3}, sequence - 1), from);
    p.Send(UdpPeer::ReplyTo(request, answer), from);
  });
  UdpLink link(peer);
  SetUdpSequenceNumber(135);  // as at the start of a run
  const Bytes request = BuildPlcFrame(0, kReadStatus, 0x8000, {});
  Bytes frame = request;
  link.port.TransferFrame(frame);
  EXPECT_EQ(frame, answer);
  Bytes expected{0x02, 0x01, 0x78, 0x56, 0x34, 0x12, 0x88, 0x00, 0x00, 0x00, 0x40};
  expected.insert(expected.end(), request.begin(), request.end());
  ASSERT_EQ(peer.Requests().size(), 1u);
  EXPECT_EQ(peer.Requests()[0], expected);

  SetUdpSequenceNumber(0xFFFFFFFD);
  for (uint32_t sequence : {0xFFFFFFFEu, 0u}) {
    frame = request;
    link.port.TransferFrame(frame);
    const Bytes sent = peer.Requests().back();
    EXPECT_EQ(uint32_t(sent[6] | sent[7] << 8 | sent[8] << 16 | uint32_t(sent[9]) << 24), sequence);
  }
}

TEST(LinkTransfer, UdpResendsEvery400MsWithTheSameNumber) {
  const Bytes answer = BuildPlcFrame(0, kReadStatus, 0x8000, Bytes{0});
  UdpPeer peer([&](UdpPeer& p, const Bytes& request, const sockaddr_in& from) {
    if (p.Requests().size() == 2) p.Send(UdpPeer::ReplyTo(request, answer), from);  // the first is lost
  });
  UdpLink link(peer);
  Bytes frame = BuildPlcFrame(0, kReadStatus, 0x8000, {});
  const auto start = std::chrono::steady_clock::now();
  link.port.TransferFrame(frame);
  EXPECT_GE(ElapsedMs(start), 400);
  EXPECT_EQ(frame, answer);
  const auto requests = peer.Requests();
  ASSERT_GE(requests.size(), 2u);  // more when the machine stalls past another 400 ms
  for (const Bytes& again : requests) EXPECT_EQ(again, requests[0]);
}

TEST(LinkTransfer, UdpTakesRepliesOnlyFromThePlcAndGivesUpAfter4Seconds) {
  // Every request gets a well-formed reply, but from another port, and a reply of the
  // wrong device: neither counts, and the transfer fails after 4000 ms.
  UdpPeer peer([](UdpPeer& p, const Bytes& request, const sockaddr_in& from) {
    p.Send(UdpPeer::ReplyTo(request, Bytes{9}), from, true);
    Bytes other = UdpPeer::ReplyTo(request, Bytes{9});
    other[2] ^= 1;
    p.Send(other, from);
  });
  UdpLink link(peer);
  Bytes frame = BuildPlcFrame(0, kReadStatus, 0x8000, {});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(Raises<ExceptionExchReceiveDataError>([&] { link.port.TransferFrame(frame); }));
  EXPECT_GE(ElapsedMs(start), 4000);
  EXPECT_GE(peer.Requests().size(), 2u);  // resent all along
}

// A reply datagram that does not fit the 1024-byte buffer fails the transfer; it is not cut.
TEST(LinkTransfer, UdpRepliesBeyondTheBufferFail) {
  for (const size_t frameBytes : {size_t(1024 - 11), size_t(1024 - 10)}) {
    SCOPED_TRACE(frameBytes);
    UdpPeer peer([&](UdpPeer& p, const Bytes& request, const sockaddr_in& from) {
      p.Send(UdpPeer::ReplyTo(request, Bytes(frameBytes, 0x11)), from);
    });
    UdpLink link(peer);
    Bytes frame = BuildPlcFrame(0, kReadStatus, 0x8000, {});
    if (11 + frameBytes <= 1024) {
      ASSERT_NO_THROW(link.port.TransferFrame(frame));
      EXPECT_EQ(frame, Bytes(frameBytes, 0x11));
    } else {
      EXPECT_TRUE(Raises<ExceptionExchReceiveDataError>([&] { link.port.TransferFrame(frame); }));
    }
  }
}

TEST(LinkTransfer, UdpUnreadableTextsAreSendErrors) {
  for (const auto& texts : {std::pair<std::u16string, std::u16string>{u"localhost", u"7"},
                            {u"127.0.0.1", u"x7"},
                            {u"127.0.0.1", u"4294967296"}}) {
    CommPort port;
    ASSERT_TRUE(port.Open(PortKindUdp, texts.first, texts.second, u""));
    Bytes frame = BuildPlcFrame(0, kReadStatus, 0x8000, {});
    EXPECT_TRUE(Raises<ExceptionExchSendDataError>([&] { port.TransferFrame(frame); }));
  }
}

TEST(LinkTransfer, PipeRepliesBeyondTheBufferFail) {
  std::string error;
  const int server = plat::ListenPipe("LongReplySim", &error);
  ASSERT_GE(server, 0) << error;
  CommPort port;
  ASSERT_TRUE(port.Open(PortKindPipe, u"LongReplySim", u"", u""));
  const int peer = accept(server, nullptr, nullptr);
  std::thread plc([&] {
    Bytes request;
    plat::ReceivePipeMessage(peer, request, 2000, 2048);
    plat::SendPipeMessage(peer, Bytes(1025, 0x55));
  });
  Bytes frame = BuildPlcFrame(0, kReadStatus, 0x8000, {});
  EXPECT_TRUE(Raises<ExceptionExchReceiveDataError>([&] { port.TransferFrame(frame); }));
  plc.join();
  int fd = peer;
  plat::CloseFd(fd);
  fd = server;
  plat::CloseFd(fd);
}

// Replies on the pipe that come after their request timed out: one that waits in the pipe
// when the next request goes out is dropped (even when that request has the same code), one
// that comes while the next request waits is known by the code and index of its own request
// and dropped; a reply with another code that belongs to no timed-out request (a refusal)
// still answers.
TEST(LinkTransfer, LatePipeRepliesNeverAnswerALaterRequest) {
  std::string error;
  const int server = plat::ListenPipe("LateReplySim", &error);
  ASSERT_GE(server, 0) << error;
  CommPort port;
  ASSERT_TRUE(port.Open(PortKindPipe, u"LateReplySim", u"", u""));
  int peer = accept(server, nullptr, nullptr);
  auto reply = [](uint16_t code, uint8_t value) { return BuildPlcFrame(0, code, 0x8000, Bytes{value}); };
  struct Step {
    uint16_t code;
    std::vector<Bytes> sent;      // what the PLC sends once the request is in
    std::optional<Bytes> answer;  // nothing: the time-out
    std::optional<Bytes> late;    // sent after the client gave up, before its next request
  } steps[] = {
      {0xA02, {}, std::nullopt, std::nullopt},
      {0xA00, {reply(0xA02, 1), reply(0xA00, 2)}, reply(0xA00, 2), std::nullopt},
      {0xA10, {}, std::nullopt, reply(0xA10, 3)},
      {0xA30, {reply(0xA30, 4)}, reply(0xA30, 4), std::nullopt},
      {0xA40, {}, std::nullopt, reply(0xA40, 5)},
      {0xA40, {reply(0xA40, 6)}, reply(0xA40, 6), std::nullopt},
      {0xA20, {}, std::nullopt, std::nullopt},
      {0xA34, {reply(0xFFFF, 7)}, reply(0xFFFF, 7), std::nullopt},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.code);
    // A step that times out does so soon: nothing comes for it. One that is answered waits for
    // as long as a busy machine may take to answer.
    port.SetReplyTimeout(step.answer ? 10000 : 100);
    Bytes frame = BuildPlcFrame(0, step.code, 0x8000, {});
    // The PLC's side of this step runs while the client waits.
    std::thread plc([&] {
      Bytes got;
      if (plat::ReceivePipeMessage(peer, got, 5000, 2048) != plat::PipeReceive::Message) return;
      for (const Bytes& out : step.sent) plat::SendPipeMessage(peer, out);
    });
    if (step.answer) {
      EXPECT_NO_THROW(port.TransferFrame(frame));
      EXPECT_EQ(frame, *step.answer);
    } else {
      EXPECT_TRUE(Raises<ExceptionExchTimeoutError>([&] { port.TransferFrame(frame); }));
    }
    plc.join();
    if (step.late) plat::SendPipeMessage(peer, *step.late);
  }
  plat::CloseFd(peer);
  int fd = server;
  plat::CloseFd(fd);
}

}  // namespace

namespace {

// The simulator program in a process of its own: its serial side behind a symbolic link,
// its CAN node on this process's virtual bus (with identifiers of its own).
TEST(LinkTransfer, TheSimulatorProgramServesSerialAndCanLinks) {
  const std::string link = std::filesystem::temp_directory_path() / ("varn-plcsim-" + std::to_string(getpid()));
  const std::string bus = plat::ResolveCanBus(0).Plugin + ":" + plat::ResolveCanBus(0).Device;
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const std::string program = varn_test::StageDir() + "/plcsim";
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    close(out[0]);
    execl(program.c_str(), program.c_str(), "--serial-link", link.c_str(), "--can", bus.c_str(), "--can-request",
          "0x200", "--can-reply", "0x208", "--run", nullptr);
    _exit(127);
  }
  close(out[1]);
  // Whatever ends the test, the simulator does not outlive it.
  struct Reaper {
    pid_t child;
    int fd;
    ~Reaper() {
      if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
      }
      close(fd);
    }
  } reaper{child, out[0]};
  // A busy machine may take long to start a program built with the sanitizers.
  char ready[6] = {};
  ASSERT_EQ(plat::WaitReadable(out[0], 120000), 1);
  ASSERT_EQ(read(out[0], ready, sizeof ready), 6);
  EXPECT_EQ(std::string(ready, 6), "ready\n");

  const LinkTexts links[] = {{"serial", PortKindSerial, W(link), u"187500,8,N,1", u"80,0,0,0,2000"},
                             {"kvaser", PortKindKvaser, u"0,0,0", u"500000,0,0,520,512", u""}};
  for (const auto& texts : links) {
    SCOPED_TRACE(texts.label);
    CommPort port;
    ASSERT_TRUE(port.Open(texts.kind, texts.name, texts.parameter, texts.advanced));
    port.SetReplyTimeout(20000);
    Bytes frame = BuildPlcFrame(0, kReadStatus, 0x8000, {});
    port.TransferFrame(frame);
    EXPECT_EQ(frame, BuildPlcFrame(0, kReadStatus, 0x8000, Bytes{1}));  // it runs
  }
  kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  reaper.child = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

}  // namespace
