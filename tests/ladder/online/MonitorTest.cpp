// Connect, poll, serve the workers in the monitor's gaps, and Disconnect, against the simulator.
#include <future>

#include "OnlineFixture.h"
#include "comm/OnlineWrites.h"
#include "comm/PlcCommands.h"
#include "comm/PlcWorkers.h"
#include "env/Constant.h"
#include "env/ManagerVar.h"
#include "env/OperandResolve.h"

namespace {

using namespace Tovra;
using onlinetest::OnlineTest;
using onlinetest::PasswordField;
using onlinetest::WaitUntil;

class MonitorTest : public OnlineTest {
 protected:
  OperandCode Code(std::u16string_view text) {
    uint32_t word = 0;
    EXPECT_TRUE(OperandTextToCode(text, TheProject().managerVar, word)) << std::string(text.begin(), text.end());
    OperandCode code;
    DecodeOperandCode(word, TheProject().managerVar, code);
    return code;
  }
  // The value text as a window asks for it while it paints.
  std::u16string Ask(std::u16string_view operand, int32_t format) {
    std::u16string text;
    AskFresh(operand, format, text);
    return text;
  }
  // Whether the text is a value the monitor read (not "Unknown", not offline).
  bool AskFresh(std::u16string_view operand, int32_t format, std::u16string& text) {
    MonitorMarkScope mark(TheProject().monitorCache);
    return GetMonitorValueText(CurrentMonitorMoment(), TheProject(), Code(operand), false, format, text);
  }
  void SetMemory(int area, size_t index, uint8_t value) {
    simulator.Update([&](plcsim::SimState& s) { s.Memory.Area(area)[index] = value; });
  }
  void WaitBackOnline() { WaitUntil("the monitor back online", [] { return CurrentOnlineState() == StateOnline; }); }
};

TEST_F(MonitorTest, ConnectPollsWhatIsAskedForAndDisconnectGoesOffline) {
  SetMemory(plcsim::AreaRo, 10, 0x5A);  // VB10 of the standard type
  GoOnline();
  // The first value read, then the first other one: a wrong value fails at once.
  std::u16string text;
  WaitUntil("a value of VB10", [&] { return AskFresh(u"VB10", DataTypeUsint, text); });
  ASSERT_EQ(text, u"90");
  SetMemory(plcsim::AreaRo, 10, 7);
  WaitUntil("a new value of VB10", [&] { return AskFresh(u"VB10", DataTypeUsint, text) && text != u"90"; });
  ASSERT_EQ(text, u"7");
  // The windows are asked to repaint live values while online.
  WaitUntil("two repaints of the live values", [&] {
    const auto numbers = events.EventNumbers();
    return std::count(numbers.begin(), numbers.end(), GuiEventLiveValues) >= 2;
  });
  GoOffline();
  EXPECT_FALSE(State().Attached);
  EXPECT_EQ(Requests(PackCode::Attach).size(), 1u);
  EXPECT_EQ(Requests(PackCode::Detach).size(), 1u);
  EXPECT_EQ(Ask(u"VB10", DataTypeUsint), u"");  // offline: no value at all
  EXPECT_FALSE(GetEnvironment().CommPort.IsOpen());
  EXPECT_TRUE(prompts.Messages().empty());
}

// One-shot writes and forces run in a gap of the monitor over its attached PLC, and the state
// comes back to online.
TEST_F(MonitorTest, WritesRunInTheMonitorsGapWithoutAttachingAgain) {
  GoOnline();
  Project& project = TheProject();
  const OperandCode q00 = Code(u"Q0.0");
  const OperandCode vw4 = Code(u"VW4");
  struct Row {
    const char* name;
    std::function<bool()> request;
    uint16_t packCode;
    std::function<bool(const plcsim::SimState&)> done;
  } rows[] = {
      {"run", [] { return StartRunPlc(); }, PackCode::WriteStatus, [](const plcsim::SimState& s) { return s.Status == 1; }},
      {"stop", [] { return StartStopPlc(); }, PackCode::WriteStatus,
       [](const plcsim::SimState& s) { return s.Status == 0; }},
      {"debug run", [] { return StartDebugRun(); }, PackCode::WriteDebugStatus,
       [](const plcsim::SimState& s) { return s.DebugStatus == 1; }},
      {"force", [&] { return RequestForceBit(project, q00, 1); }, PackCode::WriteForced,
       [](const plcsim::SimState& s) { return (s.Memory.Forced(plcsim::AreaDo)[0] & 1) == 1; }},
      {"unforce", [&] { return RequestForceBit(project, q00, 2); }, PackCode::WriteForced,
       [](const plcsim::SimState& s) { return (s.Memory.Forced(plcsim::AreaDo)[0] & 1) == 0; }},
      {"write a word", [&] { return RequestWriteValue(project, u"1234", DataTypeInt, vw4); }, PackCode::WriteVariables,
       [](const plcsim::SimState& s) {
         const auto& v = s.Memory.Area(plcsim::AreaRo);
         return v[4] == 0xD2 && v[5] == 0x04;  // 1234 = 0x04D2, least significant byte first
       }},
      {"break point", [] { return RequestWriteBreakPoints({0x10001, 2, 3}); }, PackCode::WriteBreakPoints,
       [](const plcsim::SimState& s) { return s.BreakPoints[0] == 0x81 && s.BreakPoints[2] == 2 && s.BreakPoints[4] == 3; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The simulator applies a request as it logs it: once it is there, its effect must be too.
    const size_t before = Requests(row.packCode).size();
    ASSERT_TRUE(row.request());
    WaitUntil(std::string("the simulator to get the ") + row.name,
              [&] { return Requests(row.packCode).size() > before; });
    EXPECT_TRUE(row.done(State()));
    WaitBackOnline();
  }
  EXPECT_EQ(Requests(PackCode::Attach).size(), 1u);
  EXPECT_TRUE(prompts.Messages().empty());
  GoOffline();
}

// A write that cannot land whole is not sent: a STRING running past its region, text that is no
// constant of the format, a force of anything but a monitored bit; and nothing goes out offline.
TEST_F(MonitorTest, WritesThatCannotLandAreRefused) {
  Project& project = TheProject();
  int32_t v = -1;
  for (const Region& region : project.managerVar.Regions)
    if (region.Name == u"V") v = region.Slot;
  const int32_t end = project.monitorCache.RegionBytes(v);
  const OperandCode nearEnd = onlinetest::Direct(v, WidthByte, end - 4);
  EXPECT_FALSE(RequestWriteValue(project, u"\"abc\"", DataTypeString, nearEnd));  // offline
  EXPECT_FALSE(StartRunPlc());
  GoOnline();
  EXPECT_FALSE(RequestWriteValue(project, u"\"abcd\"", DataTypeString, nearEnd));
  EXPECT_FALSE(RequestWriteValue(project, u"ten", DataTypeInt, Code(u"VW0")));
  EXPECT_FALSE(RequestForceBit(project, Code(u"VB0"), 1));
  EXPECT_FALSE(RequestForceBit(project, Code(u"Q0.0"), 0));
  EXPECT_FALSE(RequestForceBit(project, Code(u"Q0.0"), 3));
  ASSERT_TRUE(RequestWriteValue(project, u"\"abc\"", DataTypeString, nearEnd));
  WaitUntil("the STRING's write", [&] { return !Requests(PackCode::WriteVariables).empty(); });
  const plcsim::SimState state = State();
  const auto& bytes = state.Memory.Area(plcsim::AreaRo);
  EXPECT_EQ(bytes[size_t(end - 4)], 3);
  EXPECT_EQ(bytes[size_t(end - 1)], 'c');
  WaitBackOnline();
  EXPECT_EQ(Requests(PackCode::WriteVariables).size(), 1u);
  // A status chart's force and unforce choices.
  EXPECT_EQ(ForceChoiceOfChart(0), 1);
  EXPECT_EQ(ForceChoiceOfChart(1), 2);
  EXPECT_EQ(ForceChoiceOfChart(2), 0);
  GoOffline();
}

// The PLC commands while online: each waits for the monitor's gap, borrows its attached PLC and
// gives the link back.
TEST_F(MonitorTest, PlcCommandsRunOverTheMonitorsLink) {
  const PlcDateTime frozen{3, 7, 9, 5, 2, 3, 24};
  simulator.Update([&](plcsim::SimState& s) { s.FrozenClock = frozen; });
  GoOnline();
  struct Row {
    const char* name;
    std::function<bool()> start;  // asked again until the cached run states allow it
    std::function<bool()> done;
  } rows[] = {
      {"multiple scans", [] { return StartExecuteScans(255); }, [&] { return State().ScansExecuted == 255; }},
      {"debug step over", [] { return StartDebugScan(2); }, [&] { return State().LastDebugScan == 2; }},
      {"debug reset", [] { return StartDebugReset(); }, [&] { return State().DebugResets == 1; }},
      {"read the clock", [] { return StartReadDateTime(); }, [&] { return prompts.Messages().size() == 1; }},
      {"information", [] { return StartPlcInformation(); }, [&] { return prompts.Information().size() == 1; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WaitUntil(std::string("the run states to allow ") + row.name, row.start);
    WaitUntil(std::string("the simulator to see ") + row.name, row.done);
    WaitBackOnline();
  }
  EXPECT_EQ(prompts.MessageTexts().at(0), u"Date : 24-3-5\r\nWeekday : 2\r\nTime : 9:7:3\r\n");
  EXPECT_EQ(prompts.Messages().at(0).icon, PromptIcon::Information);
  EXPECT_TRUE(PlcInformationReply::Parse(prompts.Information().at(0)).has_value());

  // Commands that need a running PLC wait for the cached run state to say so.
  EXPECT_FALSE(StartPowerUpReset());
  simulator.Update([](plcsim::SimState& s) { s.Status = 1; });
  WaitUntil("the running PLC to allow the power-up reset", [] { return StartPowerUpReset(); });
  WaitUntil("the power-up reset in the simulator", [&] { return State().PowerUpResets == 1; });
  WaitBackOnline();
  EXPECT_FALSE(StartExecuteScans(1));

  EXPECT_EQ(Requests(PackCode::Attach).size(), 1u);
  GoOffline();
}

// The monitor leaves while a worker waits for its gap: the worker gets the lock, sees the
// monitor gone and shows its error; everything ends offline.
TEST_F(MonitorTest, AWorkerWaitingWhenTheMonitorLeavesEndsOffline) {
  simulator.Update([](plcsim::SimState& s) { s.Password = PasswordField(u"pw"); });
  prompts.HoldPassword();
  ASSERT_TRUE(StartMonitor());
  prompts.WaitForPasswordAsked(1);  // the monitor holds the link in its attach
  ASSERT_TRUE(StopMonitor());
  ASSERT_TRUE(StartPlcInformation());
  WaitUntil("the worker waiting for the link", [] { return CurrentOnlineState() == StateWaitingCommand; });
  prompts.SetPassword(u"");  // Cancel: the attach fails and the monitor leaves
  prompts.ReleasePassword();
  WaitUntil("offline with every worker ended",
            [] { return CurrentOnlineState() == StateOffline && plat::RunningThreadCount() == 0; });
  const auto messages = prompts.MessageTexts();
  EXPECT_NE(std::find(messages.begin(), messages.end(), u"Operation Canceled"), messages.end());
  EXPECT_NE(std::find(messages.begin(), messages.end(), u"Enter Command State Error"), messages.end());
  EXPECT_TRUE(prompts.Information().empty());
  EXPECT_FALSE(GetEnvironment().CommPort.IsOpen());
}

// Requests made while the first one still waits for the link are queued and all go out, in
// the order they were made.
TEST_F(MonitorTest, WritesMadeWhileOneWaitsGoOutInOrder) {
  simulator.Update([](plcsim::SimState& s) { s.Password = PasswordField(u"pw"); });
  prompts.SetPassword(u"pw");
  prompts.HoldPassword();
  ASSERT_TRUE(StartMonitor());
  prompts.WaitForPasswordAsked(1);
  Project& project = TheProject();
  ASSERT_TRUE(RequestForceBit(project, Code(u"Q0.0"), 1));
  ASSERT_TRUE(RequestForceBit(project, Code(u"Q0.0"), 2));
  ASSERT_TRUE(RequestForceBit(project, Code(u"Q0.1"), 1));
  ASSERT_TRUE(RequestWriteValue(project, u"7", DataTypeUsint, Code(u"VB0")));
  prompts.ReleasePassword();
  WaitUntil("the queued value write", [&] { return Requests(PackCode::WriteVariables).size() == 1; });
  WaitBackOnline();
  const auto forces = Requests(PackCode::WriteForced);
  ASSERT_EQ(forces.size(), 3u);
  // Each request carries the operand word and then the flag word (least significant byte first).
  auto flagOf = [](const std::string& line) { return line.substr(line.size() - 17, 2); };
  EXPECT_EQ(flagOf(forces[0]), "01");
  EXPECT_EQ(flagOf(forces[1]), "00");
  EXPECT_EQ(flagOf(forces[2]), "01");
  EXPECT_EQ(State().Memory.Forced(plcsim::AreaDo)[0], 0x02);
  EXPECT_EQ(State().Memory.Area(plcsim::AreaRo)[0], 7);
  EXPECT_TRUE(prompts.Messages().empty());
  GoOffline();
}

// Clear attaches first, with the password when the PLC wants one, and detaches before the reset,
// as a download does; a user who cancels the password clears nothing.
TEST_F(MonitorTest, ClearAttachesWithThePasswordAndDetachesBeforeTheReset) {
  struct Row {
    const char16_t* typed;
    uint32_t erases;
    const char16_t* message;  // nullptr: none
  } rows[] = {{u"pw", 1, nullptr}, {u"", 0, u"Operation Canceled"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.typed, row.typed + std::char_traits<char16_t>::length(row.typed)).size());
    simulator.ClearFrameLog();
    simulator.Update([](plcsim::SimState& s) {
      s.Password = PasswordField(u"pw");
      s.Erases = 0;
    });
    prompts.SetPassword(row.typed);
    const size_t messagesBefore = prompts.Messages().size();
    ASSERT_TRUE(StartClearPlc());
    JoinWorkers();
    EXPECT_EQ(State().Erases, row.erases);
    const auto messages = prompts.MessageTexts();
    if (row.message) {
      ASSERT_EQ(messages.size(), messagesBefore + 1);
      EXPECT_EQ(messages.back(), row.message);
      continue;
    }
    EXPECT_EQ(messages.size(), messagesBefore);
    // attach, erase, detach, reset: in this order in the log
    std::vector<std::string> order;
    for (const std::string& line : simulator.FrameLog()) {
      if (line.rfind("<- ", 0) != 0 || line.size() < 20) continue;
      const std::string code = line.substr(15, 5);
      if (code == "01 10" || code == "01 00" || code == "01 11" || code == "0A 03") order.push_back(code);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"01 10", "01 10", "01 00", "01 11", "0A 03"}));
    EXPECT_FALSE(State().Attached);
    EXPECT_EQ(CurrentOnlineState(), StateOffline);
  }
}

}  // namespace
