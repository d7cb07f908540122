// The exchange layer over a scripted link: frames and their checks, commands cut into packets
// with skips, retries, reports and cancel, and the attach handshake with its questions.
#include <gtest/gtest.h>

#include <deque>

#include "LinkSupport.h"
#include "lib/ExceptionError.h"
#include "link/ExchInfor.h"
#include "link/LcdExchange.h"
#include "link/MessageSwapper.h"

using namespace Tovra;
using paneltest::Gui;
using paneltest::Key;

namespace {

struct Sent {
  uint16_t Code = 0;
  uint16_t Index = 0;
  QByteArray Data;
  bool Raw = false;
};

// A link whose PLC answers each request by a function of it: the reply packet's code, index
// and data (the frame is built around them), or an error key to raise in place of a reply.
class ScriptedLink : public FrameLink {
 public:
  struct Answer {
    uint16_t Code = 0;
    uint16_t Index = 0;
    QByteArray Data;
    const char* Error = nullptr;
    bool RawFrame = false;  // Data is the whole raw reply's data
  };
  std::function<Answer(const Sent&)> answer = [](const Sent& s) { return Answer{s.Code, s.Index, {}, nullptr, false}; };
  std::vector<Sent> sent;
  int lastTimeout = 0;

  void TransferFrame(QByteArray& frame, int timeoutMs) override {
    lastTimeout = timeoutMs;
    QByteArray body = frame;
    LcdExchange::CheckCrc(body);
    Sent s;
    s.Raw = uint8_t(body[1]) == kFunctionRaw;
    if (s.Raw) {
      s.Data = body.mid(2);
    } else {
      s.Code = uint16_t(uint8_t(body[4]) << 8 | uint8_t(body[5]));
      s.Index = uint16_t(uint8_t(body[6]) << 8 | uint8_t(body[7]));
      s.Data = body.mid(8);
    }
    sent.push_back(s);
    const Answer a = answer(s);
    if (a.Error) throw ExceptionError(a.Error);
    QByteArray reply;
    if (a.RawFrame) {
      reply = a.Data;
      LcdExchange::FrameRawRequest(reply, uint8_t(body[0]));
    } else {
      reply.append(char(a.Code >> 8)).append(char(a.Code & 0xFF)).append(char(a.Index >> 8)).append(char(a.Index & 0xFF));
      reply.append(a.Data);
      LcdExchange::FrameRequest(reply, uint8_t(body[0]));
    }
    LcdExchange::AppendCrc(reply);
    frame = reply;
  }
};

LinkPlcType Type(uint32_t packSize, QList<uint32_t> support = {0x00000000}) {
  LinkPlcType type;
  type.PlcName = QStringLiteral("ZR50-TLMQV81");
  type.PackSize = packSize;
  type.Support = support;
  return type;
}

LinkSettings Settings(int32_t station = 0) {
  LinkSettings settings;
  settings.LinkStation = station;
  settings.LinkTimeWaitReceive = 1234;
  return settings;
}

// An exchange over a scripted link, reporting to the GUI stand-in through a swapper.
struct ExchangeFixture : ::testing::Test {
  ScriptedLink link;
  MessageSwapper swapper;
  ExchInfor infor{swapper};
  std::vector<int> pauses;

  void SetUp() override {
    Gui().Clear();
    swapper.connectTo(&Gui(), Qt::BlockingQueuedConnection);
    infor.setStep(QStringLiteral("Step"), 200, 900);
  }
  std::unique_ptr<LcdExchange> Exchange(uint32_t packSize = 64, int32_t checkLevel = 4, QList<uint32_t> support = {0}) {
    auto exchange = std::make_unique<LcdExchange>(link, Settings(), Type(packSize, support), 3, 200, checkLevel);
    exchange->SetSleep([this](int ms) { pauses.push_back(ms); });
    return exchange;
  }
  QByteArray KeyOf(const std::function<void()>& action, QString* detail = nullptr) {
    try {
      action();
    } catch (const ExceptionError& e) {
      if (detail) *detail = e.Detail();
      return e.Key();
    }
    return "none";
  }
};

}  // namespace

TEST(LcdFrames, RequestsAndTheirChecks) {
  QByteArray frame = QByteArray::fromHex("0a008000");
  LcdExchange::FrameRequest(frame, 7);
  LcdExchange::AppendCrc(frame);
  EXPECT_EQ(frame.left(8), QByteArray::fromHex("070d00040a008000"));
  // CRC-16/MODBUS, low byte first: the frame with its CRC has a CRC of zero.
  EXPECT_EQ(Crc16Modbus(frame, 0xFFFF), 0);
  QByteArray raw;
  LcdExchange::FrameRawRequest(raw, 3);
  EXPECT_EQ(raw, QByteArray::fromHex("0340"));

  auto crcKey = [](QByteArray f) {
    try {
      LcdExchange::CheckCrc(f);
      return f.toHex();
    } catch (const ExceptionError& e) {
      return e.Key();
    }
  };
  EXPECT_EQ(crcKey(frame), QByteArray("070d00040a008000"));
  QByteArray bad = frame;
  bad[2] = 1;
  EXPECT_EQ(crcKey(bad), QByteArray("ExchCrcUnpackError"));
  EXPECT_EQ(crcKey(QByteArray(1, 'x')), QByteArray("ExchCrcUnpackError"));

  struct Case {
    const char* hex;
    bool raw;
    const char* rest;  // nullptr: refused
  } cases[] = {
      {"070d00020102", false, "0102"}, {"070d0000", false, ""},       {"070d000301", false, nullptr},
      {"080d00020102", false, nullptr}, {"07400002", false, nullptr},  {"070d00", false, nullptr},
      {"0740aabb", true, "aabb"},       {"0740", true, ""},           {"070d", true, nullptr},
      {"0840", true, nullptr},          {"07", true, nullptr},
  };
  for (const Case& c : cases) {
    QByteArray f = QByteArray::fromHex(c.hex);
    try {
      c.raw ? LcdExchange::UnframeRawReply(f, 7) : LcdExchange::UnframeReply(f, 7);
      ASSERT_NE(c.rest, nullptr) << c.hex;
      EXPECT_EQ(f.toHex(), QByteArray(c.rest)) << c.hex;
    } catch (const ExceptionError& e) {
      EXPECT_EQ(c.rest, nullptr) << c.hex;
      EXPECT_EQ(e.Key(), QByteArray("ExchModbusUnpackError")) << c.hex;
    }
  }
}

TEST_F(ExchangeFixture, CheckLevelsDecideWhatAReplyMustRepeat) {
  struct Case {
    int level;
    ScriptedLink::Answer reply;
    const char* key;  // nullptr: accepted
    QByteArray data;
  } cases[] = {
      {4, {0xA00, 0x8000, QByteArray(1, '\1')}, nullptr, QByteArray(1, '\1')},
      {4, {0xA00, 0x0000, {}}, "ExchPackReceiveIndexError", {}},
      {3, {0xA00, 0x0000, QByteArray(1, '\2')}, nullptr, QByteArray(1, '\2')},
      {3, {0xA01, 0x8000, {}}, "ExchPackReceiveCodeError", {}},
      {2, {0xA01, 0x1234, QByteArray(1, '\3')}, nullptr, QByteArray(1, '\3')},
      {1, {0xA00, 0x8000, QByteArray(1, '\4')}, nullptr, {}},
  };
  for (const auto& c : cases) {
    link.answer = [&](const Sent&) { return c.reply; };
    auto exchange = Exchange(64, c.level);
    QByteArray data;
    EXPECT_EQ(KeyOf([&] { exchange->Pack(0xA00, 0x8000, data); }), QByteArray(c.key ? c.key : "none")) << c.level;
    if (!c.key) {
      EXPECT_EQ(data, c.data) << c.level;
    }
  }
  // A reply packet shorter than its header: the frame carries only two bytes.
  link.answer = [](const Sent&) { return ScriptedLink::Answer{0, 0, {}, nullptr, false}; };
  class ShortLink : public FrameLink {
   public:
    void TransferFrame(QByteArray& frame, int) override {
      frame = QByteArray::fromHex("000d00020a00");
      LcdExchange::AppendCrc(frame);
    }
  } shortLink;
  for (int level : {1, 2}) {
    LcdExchange exchange(shortLink, Settings(), Type(64), 3, 200, level);
    QByteArray data;
    EXPECT_EQ(KeyOf([&] { exchange.Pack(0xA00, 0x8000, data); }),
              QByteArray(level == 1 ? "none" : "ExchPackReceiveLengthError"));
  }
  EXPECT_EQ(link.lastTimeout, 1234);  // -1 waits the settings' reply time-out
}

TEST_F(ExchangeFixture, CommandsGoInPacketsOfThePacketSize) {
  QByteArray image(200, '\0');
  for (int i = 0; i < image.size(); ++i) image[i] = char(i);
  struct Case {
    const char* label;
    QByteArray data;
    bool skip;
    std::vector<uint16_t> indices;
    std::vector<int> sizes;
  } cases[] = {
      {"200 bytes", image, false, {0, 1, 2, 0x8003}, {64, 64, 64, 8}},
      {"a packet of 0xFF skipped", QByteArray(image).replace(64, 64, QByteArray(64, '\xFF')), true, {0, 2, 0x8003}, {64, 64, 8}},
      {"not skipped without the flag", QByteArray(image).replace(64, 64, QByteArray(64, '\xFF')), false, {0, 1, 2, 0x8003}, {64, 64, 64, 8}},
      {"a last packet of 0xFF goes", QByteArray(128, '\xFF'), true, {0x8001}, {64}},
      {"a multiple of the size", QByteArray(128, 'a'), false, {0, 0x8001}, {64, 64}},
      {"empty data", QByteArray(), true, {0x8000}, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    link.sent.clear();
    QByteArray data = c.data;
    Exchange()->Command(infor, 0xB22, data, c.skip);
    std::vector<uint16_t> indices;
    std::vector<int> sizes;
    QByteArray joined;
    for (const Sent& s : link.sent) {
      EXPECT_EQ(s.Code, 0xB22);
      indices.push_back(s.Index);
      sizes.push_back(int(s.Data.size()));
      joined.append(s.Data);
    }
    EXPECT_EQ(indices, c.indices);
    EXPECT_EQ(sizes, c.sizes);
    EXPECT_TRUE(data.isEmpty());  // the replies carried no data
  }
  // Replies are joined in packet order.
  link.answer = [](const Sent& s) { return ScriptedLink::Answer{s.Code, s.Index, QByteArray(2, char('a' + (s.Index & 0xFF)))}; };
  QByteArray data(130, 'x');
  Exchange()->Command(infor, 0xB22, data, false);
  EXPECT_EQ(data, QByteArray("aabbcc"));
}

TEST_F(ExchangeFixture, EachPacketReportsTheProgressBeforeItAndAfterIt) {
  // Seven packets in the range 200 to 900; packet 1 is skipped.
  QByteArray data(7 * 64, 'a');
  data.replace(64, 64, QByteArray(64, '\xFF'));
  Exchange()->Command(infor, 0xB22, data, true);
  std::vector<std::tuple<bool, QString, int>> events;
  for (const auto& e : Gui().waitEvents) events.emplace_back(e.Modify, e.Text, e.Progress);
  const std::vector<std::tuple<bool, QString, int>> expected = {
      {false, "Step [1/7]", 200}, {true, "Step [1/7]", 300}, {false, "Step [3/7]", 400}, {true, "Step [3/7]", 500},
      {false, "Step [4/7]", 500}, {true, "Step [4/7]", 600}, {false, "Step [5/7]", 600}, {true, "Step [5/7]", 700},
      {false, "Step [6/7]", 700}, {true, "Step [6/7]", 800}, {false, "Step [7/7]", 800}, {true, "Step [7/7]", 900},
  };
  EXPECT_EQ(events, expected);
  EXPECT_EQ(infor.stepText(), QStringLiteral("Step [7/7]"));
  infor.setStep(QStringLiteral("Next"), 900, 950);
  EXPECT_EQ(infor.stepText(), QStringLiteral("Next [7/7]"));  // the numbers stay until a packet of the step
  EXPECT_FALSE(Gui().offGuiThread);
}

TEST_F(ExchangeFixture, FailedPacketsAreRetriedUpToTheCount) {
  // Packet 1 of 2 times out twice, then passes.
  int failures = 2;
  link.answer = [&](const Sent& s) {
    if (s.Index == 0 && failures-- > 0) return ScriptedLink::Answer{0, 0, {}, "ExchTimeoutError"};
    return ScriptedLink::Answer{s.Code, s.Index, {}};
  };
  QByteArray data(100, 'a');
  Exchange()->Command(infor, 0xB22, data, false);
  EXPECT_EQ(link.sent.size(), 4u);
  EXPECT_EQ(pauses, (std::vector<int>{200, 200}));
  const QString failed = QStringLiteral("Step [1/2] : <span style=\"color:red\">%1</span>").arg(Key("ExchTimeoutError"));
  const std::vector<std::tuple<bool, QString, int>> expected = {
      {false, "Step [1/2]", 200}, {true, failed, 200}, {false, "Step [1/2]", 200}, {true, failed, 200},
      {false, "Step [1/2]", 200}, {true, "Step [1/2]", 550}, {false, "Step [2/2]", 550}, {true, "Step [2/2]", 900},
  };
  std::vector<std::tuple<bool, QString, int>> events;
  for (const auto& e : Gui().waitEvents) events.emplace_back(e.Modify, e.Text, e.Progress);
  EXPECT_EQ(events, expected);
  // The record: two failed lines and the one that passed, then the second packet.
  EXPECT_EQ(Gui().record, (std::vector<QString>{failed, failed, "Step [1/2]", "Step [2/2]"}));

  // Three failures end the command with that packet's numbers as the detail; a CRC error is
  // retried the same way, a refusal by another pack code is not.
  for (const char* key : {"ExchTimeoutError", "ExchCrcUnpackError", "ExchPackReceiveIndexError"}) {
    link.sent.clear();
    pauses.clear();
    link.answer = [&](const Sent& s) {
      if (s.Index == 0x8001) return ScriptedLink::Answer{0, 0, {}, key};
      return ScriptedLink::Answer{s.Code, s.Index, {}};
    };
    QString detail;
    data = QByteArray(100, 'a');
    EXPECT_EQ(KeyOf([&] { Exchange()->Command(infor, 0xB22, data, false); }, &detail), QByteArray(key));
    EXPECT_EQ(detail, QStringLiteral("Step [2/2]"));
    EXPECT_EQ(link.sent.size(), 4u) << key;
    EXPECT_EQ(pauses.size(), 2u) << key;
  }
  link.sent.clear();
  link.answer = [](const Sent& s) { return ScriptedLink::Answer{uint16_t(s.Code + 1), s.Index, {}}; };
  QString detail;
  data = QByteArray(100, 'a');
  EXPECT_EQ(KeyOf([&] { Exchange()->Command(infor, 0xB22, data, false); }, &detail), QByteArray("ExchPackReceiveCodeError"));
  EXPECT_EQ(detail, QStringLiteral("Step [1/2]"));
  EXPECT_EQ(link.sent.size(), 1u);
}

TEST_F(ExchangeFixture, CancelStopsBeforeTheNextPacketWithoutDetail) {
  Gui().answerCancel = [&] { return link.sent.size() >= 2; };
  QByteArray data(64 * 5, 'a');
  QString detail = QStringLiteral("unset");
  EXPECT_EQ(KeyOf([&] { Exchange()->Command(infor, 0xB22, data, false); }, &detail), QByteArray("ExchUserCancelError"));
  EXPECT_TRUE(detail.isEmpty());
  EXPECT_EQ(link.sent.size(), 2u);
}

TEST_F(ExchangeFixture, CommandsTheTypeCannotCarryAreRefusedBeforeAnyPacket) {
  QByteArray data(10, 'a');
  QString detail;
  // The shipped type's list: FFF0|0B20 takes 0B22 but not 0C22.
  EXPECT_EQ(KeyOf([&] { Exchange(64, 4, {0xFFF00B20})->Command(infor, 0xC22, data, false); }, &detail),
            QByteArray("ExchUnsupportedPackCodeError"));
  EXPECT_EQ(detail, QStringLiteral("Step"));
  EXPECT_NO_THROW(Exchange(64, 4, {0xFFF00B20})->Command(infor, 0xB22, data, false));
  link.sent.clear();
  EXPECT_EQ(KeyOf([&] { Exchange(0)->Command(infor, 0xB22, data, false); }), QByteArray("ExchPackSizeError"));
  EXPECT_TRUE(link.sent.empty());
}

TEST_F(ExchangeFixture, NameAndStatusRepliesOfTheWrongSizeAreRefused) {
  struct Case {
    QByteArray reply;
    const char* name;  // nullptr: refused
  } names[] = {
      {QByteArray("ZR50-TLMQV81").leftJustified(16, '\0'), "ZR50-TLMQV81"},
      {QByteArray(32, 'N'), "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
      {QByteArray(16, 'N'), "NNNNNNNNNNNNNNN"},
      {QByteArray::fromHex("c4a3c4e2").leftJustified(16, '\0'), "模拟"},  // code page 936
      {QByteArray(20, 'N'), nullptr},
      {QByteArray(), nullptr},
  };
  auto exchange = Exchange();
  for (const auto& c : names) {
    link.answer = [&](const Sent& s) { return ScriptedLink::Answer{s.Code, s.Index, c.reply}; };
    QString name;
    QString detail;
    const QByteArray key = KeyOf([&] { name = exchange->ReadPlcName(infor); }, &detail);
    if (c.name) {
      EXPECT_EQ(name, QString::fromUtf8(c.name));
    } else {
      EXPECT_EQ(key, QByteArray("ExchUnexpectedReceiveError"));
      EXPECT_EQ(detail, QStringLiteral("Step [1/1]"));
    }
  }
  for (int size : {0, 2}) {
    link.answer = [&](const Sent& s) { return ScriptedLink::Answer{s.Code, s.Index, QByteArray(size, '\1')}; };
    EXPECT_EQ(KeyOf([&] { exchange->ReadPlcStatus(infor); }), QByteArray("ExchUnexpectedReceiveError")) << size;
  }
  link.answer = [&](const Sent& s) { return ScriptedLink::Answer{s.Code, s.Index, QByteArray(1, '\5')}; };
  EXPECT_EQ(exchange->ReadPlcStatus(infor), 5);
  // Commands that answer with nothing refuse a reply with data.
  EXPECT_EQ(KeyOf([&] { exchange->ClearImage(infor); }), QByteArray("ExchUnexpectedReceiveError"));
  EXPECT_EQ(KeyOf([&] { exchange->WriteImage(infor, QByteArray(3, 'a')); }), QByteArray("ExchUnexpectedReceiveError"));
}

namespace {

// A PLC of the handshake: its probe mode, the password it holds (empty: none), and what it got.
struct HandshakePlc {
  uint8_t mode = 0xBB;
  QByteArray probeTail = QByteArray::fromHex("0000");
  QByteArray password;  // the 16-byte field that attaches; empty: any
  ScriptedLink::Answer operator()(const Sent& s) const {
    if (s.Raw) {
      QByteArray data = QByteArray::fromHex("00000000") + char(0x55) + char(mode) + probeTail;
      return {0, 0, data, nullptr, true};
    }
    if (s.Code == PanelPackCode::Attach && !password.isEmpty() && s.Data != password) return {0xFFFF, s.Index, {}};
    return {s.Code, s.Index, {}};
  }
};

QByteArray Field(const char* password) {
  QByteArray field;
  EXPECT_TRUE(TextToPasswordBytes(QString::fromUtf8(password), field));
  return field;
}

}  // namespace

TEST_F(ExchangeFixture, TheProbeDecidesBetweenAttachAndTheLadderModeQuestion) {
  paneltest::UseGlobalGui();
  struct Case {
    const char* label;
    uint8_t mode;
    QByteArray tail;
    int answer;
    const char* key;
    std::vector<uint16_t> codes;  // pack codes sent after the probe
  } cases[] = {
      {"ladder mode attaches", 0xBB, QByteArray::fromHex("1234"), 0, "none", {PanelPackCode::Attach}},
      {"not ladder mode, switch", 0xAA, QByteArray::fromHex("0000"), SwapButton::Yes, "ExchUserCancelError", {PanelPackCode::SwitchLadderMode}},
      {"not ladder mode, stay", 0xAA, QByteArray::fromHex("0000"), SwapButton::No, "ExchUserCancelError", {}},
      {"another mode", 0xCC, QByteArray::fromHex("0000"), 0, "ExchUnexpectedReceiveError", {}},
      {"too short a reply", 0x55, QByteArray(), 0, "ExchUnexpectedReceiveError", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Gui().Clear();
    link.sent.clear();
    HandshakePlc plc;
    plc.mode = c.mode;
    plc.probeTail = c.tail;
    link.answer = plc;
    if (QByteArray(c.label) == "too short a reply") {
      link.answer = [](const Sent&) { return ScriptedLink::Answer{0, 0, QByteArray::fromHex("0055bb"), nullptr, true}; };
    }
    Gui().answerQuestion = [&](const QString&) { return c.answer; };
    EXPECT_EQ(KeyOf([&] { Exchange()->AttachPlc(infor); }), QByteArray(c.key));
    ASSERT_FALSE(link.sent.empty());
    EXPECT_TRUE(link.sent[0].Raw);
    EXPECT_TRUE(link.sent[0].Data.isEmpty());
    std::vector<uint16_t> codes;
    for (size_t i = 1; i < link.sent.size(); ++i) codes.push_back(link.sent[i].Code);
    EXPECT_EQ(codes, c.codes);
    if (c.mode == 0xAA) {
      QStringList boxes(QStringLiteral("question: ") + Key("xSwitchToLadderModeAsk"));
      if (c.answer == SwapButton::Yes) {
        boxes.append(QStringLiteral("information: ") + Key("xSwitchingToLadderModePleaseRetryLater"));
        EXPECT_EQ(link.sent[1].Data, QByteArray(1, '\x55'));
      }
      EXPECT_EQ(QStringList(Gui().boxes.begin(), Gui().boxes.end()), boxes);
    }
  }
  // The attach of a PLC without a password sends the empty password's field.
  link.sent.clear();
  link.answer = HandshakePlc{};
  Exchange()->AttachPlc(infor);
  EXPECT_EQ(link.sent.back().Data, QByteArray(16, '\xFF'));
  // A probe error passes through unchanged, without a retry.
  link.sent.clear();
  link.answer = [](const Sent&) { return ScriptedLink::Answer{0, 0, {}, "ExchTimeoutError"}; };
  EXPECT_EQ(KeyOf([&] { Exchange()->AttachPlc(infor); }), QByteArray("ExchTimeoutError"));
  EXPECT_EQ(link.sent.size(), 1u);
}

TEST_F(ExchangeFixture, AProtectedPlcAsksForItsPassword) {
  struct Case {
    const char* label;
    std::optional<QString> typed;
    const char* key;
    int attaches;
  } cases[] = {
      {"the right password", QStringLiteral("密码1"), "none", 2},
      {"a wrong password", QStringLiteral("other"), "ExchPasswordError", 2},
      {"the prompt cancelled", std::nullopt, "ExchUserCancelError", 1},
      {"a password beyond the field", QString(17, u'x'), "ExchPasswordError", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Gui().Clear();
    link.sent.clear();
    HandshakePlc plc;
    plc.password = Field("密码1");
    link.answer = plc;
    Gui().answerPassword = [&] { return c.typed; };
    QString detail;
    EXPECT_EQ(KeyOf([&] { Exchange()->AttachPlc(infor); }, &detail), QByteArray(c.key));
    if (QByteArray(c.key) == "ExchPasswordError") {
      EXPECT_TRUE(detail.startsWith(QStringLiteral("Step")));
    }
    EXPECT_EQ(Gui().passwordPrompts, 1);
    int attaches = 0;
    for (const Sent& s : link.sent) attaches += s.Code == PanelPackCode::Attach;
    EXPECT_EQ(attaches, c.attaches);
    if (c.attaches == 2) {
      EXPECT_EQ(link.sent.back().Data, Field(c.typed->toUtf8().constData()));
    }
    // The password travels to the PLC only, never into the wait box.
    for (const QString& line : Gui().record) {
      EXPECT_FALSE(c.typed && line.contains(*c.typed));
    }
  }
}
