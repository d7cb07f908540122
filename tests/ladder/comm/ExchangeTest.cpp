#include "comm/Exchange.h"

#include <gtest/gtest.h>

#include "CommFakes.h"
#include "env/Exceptions.h"
#include "env/ExchangeErrors.h"
#include "env/PlcFrame.h"

using namespace Tovra;
using commtest::ScriptedLink;
using Bytes = std::vector<uint8_t>;

namespace {

// Answers a packet request with the same code and index and the given data.
ScriptedLink::Responder Echo(Bytes data = {}) {
  return [data](const Bytes& request) {
    const auto packet = ParsePacket(ParseFrame(request)->Body);
    return BuildPlcFrame(request[0], packet->PackCode, packet->Index, data);
  };
}

ScriptedLink::Responder Fixed(Bytes reply) {
  return [reply](const Bytes&) { return reply; };
}

ScriptedLink::Responder Throws() {
  return [](const Bytes&) -> Bytes { throw ExceptionExchTimeoutError(); };
}

struct ExchangeFixture : ::testing::Test {
  ScriptedLink link;
  PlcType plcType;
  ExchangeOptions options;
  commtest::RecordingSink sink;
  std::vector<int> sleeps;
  ExchangeContext context;

  ExchangeFixture() {
    context.Link = &link;
    commtest::SetExchange(plcType, 64);
    context.Type = &plcType;
    context.Options = &options;
    context.Sleep = [this](int ms) { sleeps.push_back(ms); };
    link.fallback = Echo();
  }
};

Bytes WithCrc(Bytes frame) {
  AppendFrameCrc(frame);
  return frame;
}

}  // namespace

TEST(PlcFrame, WireVectors) {
  struct Row {
    Bytes frame;
    Bytes expected;
  } rows[] = {
      {BuildPlcFrame(0, 0x111, 0x8000, {}), {0x00, 0x0D, 0x00, 0x04, 0x01, 0x11, 0x80, 0x00, 0x5D, 0x32}},
      {BuildPlcFrame(1, 0x0A00, 0x8000, {}), {0x01, 0x0D, 0x00, 0x04, 0x0A, 0x00, 0x80, 0x00, 0xCE, 0xDF}},
      {BuildRawFrame(0, {}), {0x00, 0x40, 0x00, 0x40}},
  };
  for (const Row& row : rows) EXPECT_EQ(row.frame, row.expected);
}

TEST(PlcFrame, ParseRefusesBadFrames) {
  const Bytes good = BuildPlcFrame(3, 0xA10, 0x8001, Bytes{1, 2, 3});
  const auto parsed = ParseFrame(good);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->Station, 3);
  const auto packet = ParsePacket(parsed->Body);
  ASSERT_TRUE(packet);
  EXPECT_EQ(packet->PackCode, 0xA10);
  EXPECT_EQ(packet->Index, 0x8001);
  EXPECT_EQ(packet->Data, (Bytes{1, 2, 3}));

  Bytes swapped = good;
  std::swap(swapped[swapped.size() - 1], swapped[swapped.size() - 2]);
  Bytes longLength = good;
  longLength.erase(longLength.end() - 2, longLength.end());
  longLength[3] += 1;
  AppendFrameCrc(longLength);
  for (const Bytes& bad : {swapped, longLength, Bytes{0x01}, WithCrc({0x00, 0x0E, 0x00, 0x00})})
    EXPECT_FALSE(ParseFrame(bad));
  EXPECT_FALSE(ParsePacket(Bytes{1, 2, 3}));
}

// Where a frame read from the serial line ends: every prefix of a whole frame is incomplete, the
// whole frame complete; a raw frame of another length or with a wrong CRC ends only at the pause.
TEST(PlcFrame, SerialFrameEnds) {
  const Bytes probeReply = BuildRawFrame(0, Bytes{0x00, 0x00, 0x00, 0x00, 0x55, 0xBB, 0x00, 0x00});
  Bytes badCrc = probeReply;
  badCrc.back() ^= 1;
  struct Row {
    const char* label;
    Bytes frame;
    size_t rawDataSize;
    bool complete;
  } rows[] = {
      {"packet", BuildPlcFrame(0, 0xA10, 0x8001, Bytes{1, 2, 3}), 8, true},
      {"probe", BuildRawFrame(0, {}), 0, true},
      {"probe reply", probeReply, 8, true},
      {"longer raw reply", BuildRawFrame(0, Bytes(9, 0x55)), 8, false},
      {"raw reply with a wrong CRC", badCrc, 8, false},
      {"neither", WithCrc({0x00, 0x0E, 0x00, 0x00}), 8, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    for (size_t n = 0; n < row.frame.size(); ++n)
      EXPECT_FALSE(SerialFrameComplete(std::span(row.frame).first(n), row.rawDataSize)) << n;
    EXPECT_EQ(SerialFrameComplete(row.frame, row.rawDataSize), row.complete);
    // Followed by the bytes of another frame, the first is still found whole.
    Bytes followed = row.frame;
    followed.insert(followed.end(), {0x00, 0x0D, 0x00});
    EXPECT_EQ(SerialFrameLength(followed, row.rawDataSize), row.complete ? row.frame.size() : 0);
  }
}

// One reply per row, checked at a check level: the error text seen, or the data handed back.
TEST_F(ExchangeFixture, ReplyChecksByLevel) {
  const Bytes request = BuildPlcFrame(0, 0x1A2, 0x8001, {});
  Bytes swappedCrc = BuildPlcFrame(0, 0x1A2, 0x8001, Bytes{9});
  std::swap(swappedCrc[swappedCrc.size() - 1], swappedCrc[swappedCrc.size() - 2]);
  Bytes lengthOneTooMany = {0x00, 0x0D, 0x00, 0x06, 0x01, 0xA2, 0x80, 0x01, 0x09};
  struct Row {
    const char* name;
    int level;
    Bytes reply;
    const char16_t* error;  // nullptr: success
    Bytes data;
  } rows[] = {
      {"swapped crc", 4, swappedCrc, u"CRC Unpack Error", {}},
      {"too short for a crc", 4, {0x00}, u"CRC Unpack Error", {}},
      {"length counts one too many", 4, WithCrc(lengthOneTooMany), u"MODBUS Unpack Error", {}},
      {"other station", 4, BuildPlcFrame(1, 0x1A2, 0x8001, Bytes{9}), u"MODBUS Unpack Error", {}},
      {"other function", 4, WithCrc({0x00, 0x0E, 0x00, 0x04, 0x01, 0xA2, 0x80, 0x01}), u"MODBUS Unpack Error", {}},
      {"index without last flag", 4, BuildPlcFrame(0, 0x1A2, 0x0001, Bytes{9}), u"Receive Data Index Error", {}},
      {"index not checked at level 3", 3, BuildPlcFrame(0, 0x1A2, 0x0001, Bytes{9}), nullptr, {9}},
      {"other code", 4, BuildPlcFrame(0, 0x1A3, 0x8001, Bytes{9}), u"Receive Data Code Error", {}},
      {"code not checked at level 2", 2, BuildPlcFrame(0, 0x1A3, 0x0001, Bytes{9}), nullptr, {9}},
      {"packet shorter than its header", 2, WithCrc({0x00, 0x0D, 0x00, 0x03, 0x01, 0xA2, 0x80}),
       u"Receive Data Length Error", {}},
      {"bare packet header", 4, BuildPlcFrame(0, 0x1A2, 0x8001, {}), nullptr, {}},
      {"level 1 drops the data", 1, BuildPlcFrame(0, 0x1A2, 0x8001, Bytes{9}), nullptr, {}},
      {"level 0 ignores a bad crc", 0, swappedCrc, nullptr, {7, 7}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    link.script.push_back(Fixed(row.reply));
    options.CheckLevel = row.level;
    Bytes data{7, 7};
    if (row.error) {
      try {
        ExchangePack(context, data, options, 0x1A2, 0x8001);
        ADD_FAILURE() << "no error";
      } catch (const ExceptionExchError& e) {
        EXPECT_EQ(e.Message(), row.error);
      }
    } else {
      ExchangePack(context, data, options, 0x1A2, 0x8001);
      EXPECT_EQ(data, row.data);
    }
  }
  EXPECT_EQ(link.requests.back(), BuildPlcFrame(0, 0x1A2, 0x8001, Bytes{7, 7}));
}

TEST_F(ExchangeFixture, ReplyCheckErrorsKeepOnlyTheirOwnClasses) {
  link.script.push_back(Fixed(BuildPlcFrame(0, 0x100, 0x8000, {})));
  Bytes data;
  EXPECT_THROW(ExchangePack(context, data, options, 0x101, 0x8000), ExceptionExchPackReceiveCodeError);
  // A link failure arrives as a plain exchange error with the link's text.
  link.script.push_back(Throws());
  try {
    ExchangePack(context, data, options, 0x101, 0x8000);
    FAIL();
  } catch (const ExceptionExchTimeoutError&) {
    FAIL() << "the class of a link failure must not pass";
  } catch (const ExceptionExchError& e) {
    EXPECT_EQ(e.Message(), u"Timeout Waiting COM Port");
  }
}

TEST_F(ExchangeFixture, ElementWidthReversesAndChecksLength) {
  link.script.push_back(Echo(Bytes{1, 2, 3, 4}));
  Bytes data{0xA, 0xB, 0xC, 0xD};
  ExchangePack(context, data, options, 0x4005, 0x8000);
  EXPECT_EQ(ParsePacket(ParseFrame(link.requests.back())->Body)->Data, (Bytes{0xD, 0xC, 0xB, 0xA}));
  EXPECT_EQ(data, (Bytes{4, 3, 2, 1}));
  Bytes odd{1, 2, 3};
  EXPECT_THROW(ExchangePack(context, odd, options, 0x2005, 0x8000), ExceptionLogicError);
}

TEST_F(ExchangeFixture, RawProbeSkipsFourBytesWithoutReadingPastTheReply) {
  link.script.push_back(Fixed(WithCrc({0x00, 0x40, 1, 2, 3, 4, 0x55, 0xBB, 0, 0})));
  link.script.push_back(Fixed(WithCrc({0x00, 0x40, 1, 2})));
  link.script.push_back(Fixed(WithCrc({0x00, 0x0D, 1, 2})));
  Bytes data;
  ExchangeRaw(context, data, options);
  EXPECT_EQ(link.requests[0], (Bytes{0x00, 0x40, 0x00, 0x40}));
  EXPECT_EQ(data, (Bytes{0x55, 0xBB, 0, 0}));
  ExchangeRaw(context, data, options);
  EXPECT_TRUE(data.empty());
  try {
    ExchangeRaw(context, data, options);
    FAIL();
  } catch (const ExceptionExchError& e) {
    EXPECT_EQ(e.Message(), u"MODBUS Unpack Error");
  }
}

TEST_F(ExchangeFixture, CommandCutsPacketsOfTheTypeSize) {
  struct Row {
    int32_t packSize;
    size_t length;
    std::vector<size_t> sizes;
    std::vector<uint16_t> indexes;
  } rows[] = {
      {128, 300, {128, 128, 44}, {0x0000, 0x0001, 0x8002}},
      {128, 256, {128, 128}, {0x0000, 0x8001}},
      {64, 0, {0}, {0x8000}},
  };
  for (const Row& row : rows) {
    link.requests.clear();
    plcType.Communication.ExchPackSize = row.packSize;
    Bytes data(row.length);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
    OperationStep step(false);
    link.fallback = [](const Bytes& request) {
      const auto packet = ParsePacket(ParseFrame(request)->Body);
      return BuildPlcFrame(0, packet->PackCode, packet->Index, Bytes(packet->Data.rbegin(), packet->Data.rend()));
    };
    ExchangeCommand(context, step, data, options, 0x240);
    ASSERT_EQ(link.requests.size(), row.sizes.size());
    Bytes joined;
    for (size_t i = 0; i < row.sizes.size(); ++i) {
      const auto packet = ParsePacket(ParseFrame(link.requests[i])->Body);
      EXPECT_EQ(packet->Data.size(), row.sizes[i]);
      EXPECT_EQ(packet->Index, row.indexes[i]);
      joined.insert(joined.end(), packet->Data.rbegin(), packet->Data.rend());
    }
    EXPECT_EQ(data, joined);  // replies joined in packet order
  }
}

TEST_F(ExchangeFixture, UnsupportedCodeNamesTheStep) {
  plcType.ExchSupportEntries = {{0xFF00, 0x0A00}};
  OperationStep step(true, &sink);
  step.Text = u"Read Status";
  EXPECT_TRUE(IsPackCodeSupported(plcType, 0xA01));
  EXPECT_FALSE(IsPackCodeSupported(plcType, 0x100));
  Bytes data;
  try {
    ExchangeCommand(context, step, data, options, 0x100);
    FAIL();
  } catch (const ExceptionExchUnsupportedPackCodeError& e) {
    EXPECT_EQ(e.Message(), u"Unsupported Pack Code\r\n    Read Status");
  }
  EXPECT_TRUE(link.requests.empty());
  EXPECT_THROW(ExchangeCommandRead(context, options, step, data, 0x100, 1), ExceptionExchUnsupportedPackCodeError);
}

TEST_F(ExchangeFixture, ProgressAndClosingStep) {
  plcType.Communication.ExchPackSize = 1;
  OperationStep step(true, &sink);
  step.Text = u"Write";
  step.PercentFrom = 20;
  step.PercentTo = 60;
  Bytes data{1, 2, 3, 4};
  ExchangeCommand(context, step, data, options, 0x240);
  CloseStep(step);
  ASSERT_EQ(sink.progress.size(), 5u);
  const int expected[] = {20, 30, 40, 50};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(sink.progress[i].percent, expected[i]);
    EXPECT_EQ(sink.progress[i].second, 100);
  }
  EXPECT_EQ(sink.progress[1].text, u"Write (2/4)");
  EXPECT_EQ(sink.progress[4].text, u"");
  EXPECT_EQ(sink.progress[4].percent, 100);
  EXPECT_TRUE(step.Text.empty());
}

TEST_F(ExchangeFixture, ReadOfKnownPacketCount) {
  OperationStep step(false);
  Bytes data;
  link.fallback = Echo(Bytes{5});
  ExchangeCommandRead(context, options, step, data, 0x230, 0);
  EXPECT_TRUE(link.requests.empty());
  ExchangeCommandRead(context, options, step, data, 0x230, 3);
  EXPECT_EQ(data, (Bytes{5, 5, 5}));
  ASSERT_EQ(link.requests.size(), 3u);
  EXPECT_EQ(ParsePacket(ParseFrame(link.requests[2])->Body)->Index, 0x8002);
  EXPECT_THROW(ExchangeCommandRead(context, options, step, data, 0x230, 1), ExceptionLogicError);
}

TEST_F(ExchangeFixture, NoProgressStepStillCarriesContext) {
  OperationStep step(false, &sink);
  step.Text = u"Poll";
  link.fallback = Throws();
  Bytes data;
  try {
    ExchangeCommand(context, step, data, options, 0xA10);
    FAIL();
  } catch (const ExceptionExchError& e) {
    EXPECT_EQ(e.Message(), u"Timeout Waiting COM Port\r\n    Poll (1/1)");
  }
  EXPECT_TRUE(sink.lines.empty());
  EXPECT_TRUE(sink.progress.empty());
  EXPECT_EQ(sleeps, (std::vector<int>{100, 100}));
}

// Each failed attempt writes a retry line; a time-out or a wrong index is tried again after
// the pause, a reply with another pack code (the PLC refusing) is not.
TEST_F(ExchangeFixture, RetriesByKindOfFailure) {
  auto replyWith = [](int codeDelta, uint16_t indexFlip) -> ScriptedLink::Responder {
    return [=](const Bytes& request) {
      const auto packet = ParsePacket(ParseFrame(request)->Body);
      return BuildPlcFrame(request[0], uint16_t(packet->PackCode + codeDelta), uint16_t(packet->Index ^ indexFlip), {});
    };
  };
  struct Row {
    const char* name;
    std::vector<ScriptedLink::Responder> script;
    size_t attempts;
    std::vector<int> pauses;
    const char16_t* error;  // nullptr: the command succeeds
  } rows[] = {
      {"two time-outs, then the reply", {Throws(), Throws(), Echo()}, 3, {100, 100}, nullptr},
      {"three time-outs", {Throws(), Throws(), Throws()}, 3, {100, 100}, u"Timeout Waiting COM Port\r\n    Write (1/1)"},
      {"another index, then the reply", {replyWith(0, 0x8000), Echo()}, 2, {100}, nullptr},
      {"another pack code", {replyWith(1, 0), Echo()}, 1, {}, u"Receive Data Code Error\r\n    Write (1/1)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    link.requests.clear();
    link.script.assign(row.script.begin(), row.script.end());
    sink.lines.clear();
    sleeps.clear();
    OperationStep step(true, &sink);
    step.Text = u"Write";
    Bytes data{1, 2, 3};
    try {
      ExchangeCommand(context, step, data, options, 0x240);
      EXPECT_EQ(row.error, nullptr) << "succeeded";
    } catch (const ExceptionExchError& e) {
      ASSERT_NE(row.error, nullptr) << "failed";
      EXPECT_EQ(e.Message(), row.error);
    }
    EXPECT_EQ(link.requests.size(), row.attempts);
    EXPECT_EQ(sink.lines.size(), row.attempts - (row.error ? 0 : 1));
    EXPECT_EQ(sleeps, row.pauses);
  }
}

TEST_F(ExchangeFixture, RetryLinesInTheUiLanguage) {
  struct Guard {
    ~Guard() { SetUiLanguage(LangEnglish); }
  } guard;
  OperationStep step(true, &sink);
  step.Text = u"读取";
  link.script.push_back(Throws());
  SetUiLanguage(LangChinese);
  Bytes data;
  ExchangeCommand(context, step, data, options, 0xA00);
  SetUiLanguage(LangPortuguese);
  link.script.push_back(Throws());
  ExchangeCommand(context, step, data, options, 0xA00);
  ASSERT_EQ(sink.lines.size(), 2u);
  EXPECT_EQ(sink.lines[0], u"读取 (1/1) : 通讯重试 (等待通讯端口超时)");
  EXPECT_EQ(sink.lines[1], u"读取 (1/1) : comunicação tentar novamente (Tempo limite de espera para portas de comunicação)");
}

TEST(ExchangeErrors, TextsAndCopies) {
  struct Guard {
    ~Guard() { SetUiLanguage(LangEnglish); }
  } guard;
  SetUiLanguage(LangChinese);
  ExceptionExchTimeoutError timeout;
  timeout.AppendContext(u"\r\n    Read");
  EXPECT_EQ(timeout.Message(), u"等待通讯端口超时\r\n    Read");
  EXPECT_EQ(ExceptionExchUnexpectedReceiveError(u"!").Message(), u"接收到非预期的数据!");
  SetUiLanguage(LangPortuguese);
  EXPECT_EQ(ExceptionInitDownloadDataError().Message(), u"Erro de dados baixar");
  EXPECT_EQ(ExceptionSwitchOpenTCPIPPortError().Message(), u"Abra o erro Porta TCP/IP");
  SetUiLanguage(LangEnglish);
  EXPECT_EQ(ExceptionExchReceiveDataError().Message(), u"Recevie Data Error");
  EXPECT_EQ(ExceptionExchPackReceiveLengthError().Message(), ExceptionExchReceiveDataLengthError().Message());
  try {
    try {
      throw ExceptionExchPackReceiveCodeError();
    } catch (const ExceptionExchPackReceiveCodeError& e) {
      throw ExceptionExchPackReceiveCodeError(e);
    }
  } catch (const ExceptionExchPackReceiveCodeError& e) {
    EXPECT_EQ(e.Message(), u"Receive Data Code Error");
  }
  EXPECT_EQ(ExceptionExchError::WithText(u"any text").Message(), u"any text");
}
