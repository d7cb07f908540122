// The attach handshake, retries and fault injection against the simulator, and what its frame
// log keeps of the passwords that frames carry.
#include <sys/stat.h>

#include <fstream>

#include "SimHarness.h"
#include "comm/PlcCommands.h"
#include "env/Helpers.h"
#include "platform/text/Text.h"

using namespace Tovra;
using simtest::SimFixture;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes PasswordField(const char16_t* password) {
  Bytes field;
  MakePasswordField(field, password);
  return field;
}

}  // namespace

TEST_F(SimFixture, AttachCases) {
  struct Row {
    const char* name;
    const char16_t* plcPassword;  // nullptr: none
    bool ladderMode;
    bool answerYes;
    const char16_t* typed;  // nullptr: the user cancels
    const char16_t* error;  // nullptr: attached
    int passwordAsked;
    int questions;
  } rows[] = {
      {"no password", nullptr, true, false, nullptr, nullptr, 0, 0},
      {"password asked and right", u"secret", true, false, u"secret", nullptr, 1, 0},
      {"password asked and wrong", u"secret", true, false, u"guess", u"Receive Data Code Error\r\n    Step (1/1)", 1, 0},
      {"password asked and cancelled", u"secret", true, false, nullptr, u"Operation Canceled", 1, 0},
      {"ladder mode answered No", nullptr, false, false, nullptr, u"Operation Canceled", 0, 1},
      {"ladder mode answered Yes", nullptr, false, true, nullptr, u"Operation Canceled", 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    simulator.Update([&](plcsim::SimState& s) {
      s.Password = row.plcPassword ? std::optional<Bytes>(PasswordField(row.plcPassword)) : std::nullopt;
      s.LadderMode = row.ladderMode;
      s.Attached = false;
    });
    prompts = commtest::ScriptedPrompts();
    prompts.yes = row.answerYes;
    prompts.password = row.typed;
    try {
      AttachPlc(context, step);
      EXPECT_EQ(row.error, nullptr);
      EXPECT_TRUE(State().Attached);
    } catch (const ExceptionExchError& e) {
      ASSERT_NE(row.error, nullptr) << "unexpected error: " << plat::Utf16ToUtf8(e.Message());
      EXPECT_EQ(e.Message(), row.error);
      EXPECT_FALSE(State().Attached);
    }
    EXPECT_EQ(prompts.passwordAsked, row.passwordAsked);
    ASSERT_EQ(prompts.questions.size(), size_t(row.questions));
    if (row.questions) {
      EXPECT_EQ(prompts.questions[0], u"Switch to Ladder Mode?");
    }
    // Only Yes switches the PLC, and says so.
    EXPECT_EQ(State().LadderMode, row.ladderMode || row.answerYes);
    EXPECT_EQ(prompts.messages.size(), row.answerYes ? 1u : 0u);
  }
  EXPECT_EQ(prompts.messages.at(0), u"Switching to Ladder Mode, Please Retry Later.");
}

TEST_F(SimFixture, PasswordNeverReachesTheFrameLog) {
  simulator.Update([](plcsim::SimState& s) { s.Password = PasswordField(u"hunter2"); });
  prompts.password = u"hunter2";
  simulator.ClearFrameLog();
  AttachPlc(context, step);
  ReadStatus(context, step);  // attached: other commands are answered now
  DetachPlc(context, step);
  EXPECT_THROW(ReadStatus(context, step), ExceptionExchPackReceiveCodeError);  // detached again
  // The password bytes in hex: 68 75 6E 74 65 72 32.
  int attachRequests = 0;
  for (const std::string& line : simulator.FrameLog()) {
    EXPECT_EQ(line.find("68 75 6E"), std::string::npos) << line;
    if (line.rfind("<- 00 0D 00 14 01 10", 0) == 0) {
      ++attachRequests;
      // 16 password bytes and 2 CRC bytes masked.
      EXPECT_EQ(line, "<- 00 0D 00 14 01 10 80 00 ** ** ** ** ** ** ** ** ** ** ** ** ** ** ** ** ** **");
    }
  }
  EXPECT_EQ(attachRequests, 2);  // the empty password, then the typed one
}

// The system block's password page, written by a download and read back by an upload, and the
// panel password in a written panel image: the log keeps no byte of them nor of what follows in
// their frames (the CRC included), whatever packets they are cut into, and the rest of the
// frames as they are.
TEST_F(SimFixture, PasswordPagesNeverReachTheFrameLog) {
  // Page 4: the level, then "hunter2" (68 75 6E 74 65 72 32) and 0xFF up to 16 bytes.
  Bytes page{0x02};
  const Bytes field = PasswordField(u"hunter2");
  page.insert(page.end(), field.begin(), field.end());
  // A panel image whose password 123456 (40 E2 01 00) lies at bytes 12 to 15.
  Bytes image(100, 0x42);
  const uint8_t panelPassword[] = {0x40, 0xE2, 0x01, 0x00};
  std::copy(std::begin(panelPassword), std::end(panelPassword), image.begin() + 12);
  for (int32_t packSize : {4, 64}) {
    SCOPED_TRACE(packSize);
    UsePackSize(packSize);
    simulator.ClearFrameLog();
    WriteSystemBlock(context, step, 4, page);
    EXPECT_EQ(ReadSystemBlock(context, step, 4), page);
    Bytes sent = image;  // the command hands back the reply in it
    ExchangeCommand(context, step, sent, options, 0xB22);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), State().PanelImage.begin()));
    int pageLines = 0;
    bool panelHeadShown = false;
    for (const std::string& line : simulator.FrameLog()) {
      for (const char* secret : {"68 75 6E", "74 65 72", "40 E2 01"}) EXPECT_EQ(line.find(secret), std::string::npos) << line;
      // The page written and read back: its frames end masked.
      const bool pageLine = (line.rfind("<- ", 0) == 0 && line.substr(15, 5) == "02 94") ||
                            (line.rfind("-> ", 0) == 0 && line.substr(15, 5) == "02 84");
      if (pageLine) {
        ++pageLines;
        EXPECT_EQ(line.substr(line.size() - 2), "**") << line;
      }
      // The panel image's first bytes before the password are still shown.
      if (line.rfind("<- ", 0) == 0 && line.substr(15, 11) == "0B 22 00 00") panelHeadShown = line.find("42 42 42 42") != std::string::npos;
    }
    EXPECT_EQ(pageLines, 2 * ((17 + packSize - 1) / packSize));
    EXPECT_TRUE(panelHeadShown);
  }
}

// Retries against the simulator's fault injection: the retry lines, the pauses and the error
// text of the last failure with the step and the packet.
TEST_F(SimFixture, RetriesTable) {
  UsePackSize(4);
  ExpectLostReplies();
  std::vector<int> pauses;
  context.Sleep = [&](int ms) { pauses.push_back(ms); };
  struct Row {
    const char* name;
    std::vector<plcsim::Fault> faults;
    size_t retryLines;
    size_t pauses;
    const char16_t* error;  // nullptr: success
  } rows[] = {
      {"two lost replies then success", {{plcsim::FaultKind::DropReply, 0x240, 2}}, 2, 2, nullptr},
      {"three lost replies", {{plcsim::FaultKind::DropReply, 0x240, 3}}, 3, 2,
       u"Timeout Waiting COM Port\r\n    Write (1/3)"},
      {"a corrupted crc then success", {{plcsim::FaultKind::CorruptCrc, 0x240, 1}}, 1, 1, nullptr},
      {"three wrong indexes", {{plcsim::FaultKind::WrongIndex, 0x240, 3}}, 3, 2,
       u"Receive Data Index Error\r\n    Write (1/3)"},
      {"a wrong code is not retried", {{plcsim::FaultKind::WrongCode, 0x240, 3}}, 1, 0,
       u"Receive Data Code Error\r\n    Write (1/3)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sink.lines.clear();
    pauses.clear();
    simulator.ClearFaults();
    for (const plcsim::Fault& fault : row.faults) simulator.InjectFault(fault);
    step.Text = u"Write";
    Bytes data{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    try {
      ExchangeCommand(context, step, data, options, 0x240);
      EXPECT_EQ(row.error, nullptr);
      EXPECT_EQ(State().DataPages.at(0), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    } catch (const ExceptionExchError& e) {
      ASSERT_NE(row.error, nullptr) << "unexpected error";
      EXPECT_EQ(e.Message(), row.error);
    }
    ASSERT_EQ(sink.lines.size(), row.retryLines);
    EXPECT_EQ(pauses, std::vector<int>(row.pauses, 100));
    if (!sink.lines.empty()) {
      EXPECT_EQ(sink.lines[0].substr(0, 35), u"Write (1/3) : Communication Retry (");
    }
  }
}

TEST_F(SimFixture, ResentWritePacketIsAppliedOnce) {
  UsePackSize(4);
  ExpectLostReplies();
  simulator.InjectFault({plcsim::FaultKind::DropReply, 0x241, 1});
  WriteDataBlock(context, step, 1, {0x11111111, 0x22222222});
  const plcsim::SimState state = simulator.State();
  EXPECT_EQ(state.DataPages.at(1), (Bytes{0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22}));
  EXPECT_EQ(state.AppliedWritePackets, 2u);
  EXPECT_EQ(state.ReplayedPackets, 1u);
  EXPECT_EQ(sink.lines.size(), 1u);
}

TEST_F(SimFixture, DelayedReplyWithinTheTimeOut) {
  link->SetReplyTimeout(60000);  // far beyond the delay, however busy the machine
  simulator.InjectFault({plcsim::FaultKind::Delay, std::nullopt, 1, 50});
  EXPECT_EQ(ReadStatus(context, step), 0);
  EXPECT_TRUE(sink.lines.empty());
}

// A reply that comes after the client gave up on it: the retry is answered and the single scan
// is run once, and neither reply of the scan answers the commands that follow.
TEST_F(SimFixture, ALateReplyAnswersNoLaterRequest) {
  ExpectLostReplies();
  simulator.Update([](plcsim::SimState& s) { s.Status = 1; });
  // Held back until the client's retry comes in.
  simulator.InjectFault({plcsim::FaultKind::Delay, PackCode::ExecuteScans, 1, 600000});
  ExecuteScans(context, step, 1);
  link->SetReplyTimeout(2000);
  EXPECT_EQ(sink.lines.size(), 1u);  // the one time-out
  EXPECT_EQ(ReadStatus(context, step), 1);
  WriteVariables(context, step, {0x000A0131, 0x5A});  // VB10 of the register area
  std::vector<uint32_t> words{0x000A0131};
  ReadVariables(context, step, words);
  EXPECT_EQ(words, std::vector<uint32_t>{0x5A});
  const plcsim::SimState state = State();
  EXPECT_EQ(state.ScansExecuted, 1u);
  EXPECT_EQ(state.ReplayedPackets, 1u);
  EXPECT_EQ(sink.lines.size(), 1u);
}

// The program's log file is made readable by its user alone, and holds the frames with their
// passwords masked.
TEST(SimProgramLog, IsTheUsersAloneAndMasksPasswords) {
  simtest::PrivateSocketFolder folder;
  const std::string log = folder.Path() + "/frames.log";
  const std::string passwordFile = folder.Path() + "/password";
  std::ofstream(passwordFile) << "hunter2\n";
  simtest::SimProgram program({"--pipe", "LogSim", "--log", log, "--password-file", passwordFile});
  ASSERT_EQ(program.FirstLine(), "ready\n");
  const int pipe = plat::ConnectPipe("LogSim");
  ASSERT_GE(pipe, 0);
  Bytes reply;
  const Bytes attach = BuildPlcFrame(0, PackCode::Attach, 0x8000, PasswordField(u"hunter2"));
  ASSERT_TRUE(plat::SendPipeMessage(pipe, attach));
  ASSERT_EQ(plat::ReceivePipeMessage(pipe, reply, 5000, 1024), plat::PipeReceive::Message);
  Bytes page{0x02};
  const Bytes field = PasswordField(u"hunter2");
  page.insert(page.end(), field.begin(), field.end());
  ASSERT_TRUE(plat::SendPipeMessage(pipe, BuildPlcFrame(0, PackCode::WriteSystemBlock + 4, 0x8000, page)));
  ASSERT_EQ(plat::ReceivePipeMessage(pipe, reply, 5000, 1024), plat::PipeReceive::Message);
  ::close(pipe);
  ASSERT_TRUE(program.Terminate(SIGTERM, 10000));
  struct stat info {};
  ASSERT_EQ(::stat(log.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::ifstream in(log);
  int lines = 0;
  for (std::string line; std::getline(in, line); ++lines) EXPECT_EQ(line.find("68 75 6E"), std::string::npos) << line;
  EXPECT_EQ(lines, 4);
}
