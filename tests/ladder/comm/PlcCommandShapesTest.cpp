// Replies of the wrong shape, scripted on a fake link (the simulator never sends them).
#include <gtest/gtest.h>

#include "CommFakes.h"
#include "comm/PlcCommands.h"
#include "env/ExchangeErrors.h"
#include "env/PlcFrame.h"

using namespace Tovra;
using commtest::ScriptedLink;
using Bytes = std::vector<uint8_t>;

namespace {

// Echo returns a responder that parses the request's packet and answers with a frame carrying the
// request's first byte, pack code and index around the given data, so the reply matches its
// request and only the data's shape is under test.
ScriptedLink::Responder Echo(Bytes data) {
  return [data](const Bytes& request) {
    const auto packet = ParsePacket(ParseFrame(request)->Body);
    return BuildPlcFrame(request[0], packet->PackCode, packet->Index, data);
  };
}

struct CommandFixture : ::testing::Test {
  ScriptedLink link;
  PlcType plcType;
  ExchangeOptions options;
  ExchangeContext context;
  // The step's text appears in every exchange error message checked below, as "Get PLC Name
  // (1/1)", whatever command raised it.
  OperationStep step{false};

  CommandFixture() {
    context.Link = &link;
    // 64 is handed to commtest::SetExchange as the type's packet size, as the bench does with its
    // own size.
    commtest::SetExchange(plcType, 64);
    context.Type = &plcType;
    context.Options = &options;
    // A no-op Sleep keeps any waits between retries from slowing the tests.
    context.Sleep = [](int) {};
    step.Text = u"Get PLC Name";
  }
};

}  // namespace

// Each row scripts one or more well-matched replies whose data has the wrong length or content for
// its command, and the command must throw ExceptionExchUnexpectedReceiveError rather than return.
TEST_F(CommandFixture, WrongShapesAreUnexpectedData) {
  struct Row {
    const char* name;
    std::vector<Bytes> replies;
    std::function<void()> run;
  } rows[] = {
      {"name of 20 bytes", {Bytes(20, 'A')}, [&] { ReadPlcName(context, step); }},
      {"status of 2 bytes", {Bytes{1, 1}}, [&] { ReadStatus(context, step); }},
      {"variables answered short", {Bytes(4)},
       [&] {
         std::vector<uint32_t> words{1, 2};
         ReadVariables(context, step, words);
       }},
      {"detach with data", {Bytes{0}}, [&] { DetachPlc(context, step); }},
      {"information of 65 bytes", {Bytes(65)}, [&] { ReadPlcInformation(context, step); }},
      {"length reply of 3 bytes", {Bytes{0, 0, 4}}, [&] { ReadDataBlock(context, step, 1); }},
      {"data shorter than announced", {Bytes{0, 8}, Bytes(4)}, [&] { ReadProgramBlock(context, step, 0); }},
      {"truncated second part", {Bytes{0, 8}, Bytes(4)}, [&] { ReadProgramBlockPart2(context, step, 0x10002); }},
      {"clock of 6 bytes", {Bytes(6)}, [&] { ReadDateTime(context, step); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Clearing the script keeps replies a row did not consume from feeding the next row.
    link.script.clear();
    for (const Bytes& reply : row.replies) link.script.push_back(Echo(reply));
    try {
      row.run();
      ADD_FAILURE() << "accepted";
    } catch (const ExceptionExchUnexpectedReceiveError& e) {
      EXPECT_EQ(e.Message(), u"Receive Unexpected Data\r\n    Get PLC Name (1/1)");
    }
  }
}

// Sixteen 'A' bytes yield fifteen characters, and thirty-two bytes with a NUL at index 4 yield
// "BBBB".
TEST_F(CommandFixture, PlcNameEndsAtItsLastByteOrFirstNul) {
  link.script.push_back(Echo(Bytes(16, 'A')));
  EXPECT_EQ(ReadPlcName(context, step), std::u16string(15, u'A'));
  Bytes withNul(32, 'B');
  withNul[4] = 0;
  link.script.push_back(Echo(withNul));
  EXPECT_EQ(ReadPlcName(context, step), u"BBBB");
}

TEST_F(CommandFixture, EraseRaisesTheReplyTimeoutForItsOwnDuration) {
  link.timeout = 500;
  link.script.push_back(Echo({}));
  EraseProgram(context, step);
  // The fallback answers once the script is empty: first a one-byte reply to an erase that expects
  // no data, then a frame with a foreign pack code.
  link.fallback = Echo(Bytes{1});
  EXPECT_THROW(EraseProgram(context, step), ExceptionExchUnexpectedReceiveError);
  link.fallback = [](const Bytes& request) { return BuildPlcFrame(request[0], 0x999, 0x8000, {}); };
  try {
    EraseProgram(context, step);
    FAIL();
  } catch (const ExceptionExchPackReceiveCodeError&) {
    FAIL() << "raised again as a plain exchange error";
  } catch (const ExceptionExchError& e) {
    EXPECT_EQ(e.Message(), u"Receive Data Code Error\r\n    Get PLC Name (1/1)");
  }
  // Each of the three erases, including the two that throw, raises the timeout to 4000 and puts
  // back 500, giving six entries.
  EXPECT_EQ(link.timeoutHistory, (std::vector<int>{4000, 500, 4000, 500, 4000, 500}));
  EXPECT_EQ(link.timeout, 500);
}

TEST_F(CommandFixture, ProbeRepliesThatDoNotAttach) {
  // The first probe differs from the second at byte 4 and from the third at byte 5, and the third
  // is one byte short; each raw frame is returned whatever was asked, and AttachPlc must reject
  // it.
  for (Bytes probe : {Bytes{1, 2, 3, 4, 0x54, 0xBB, 0, 0}, Bytes{1, 2, 3, 4, 0x55, 0xCC, 0, 0},
                      Bytes{1, 2, 3, 4, 0x55, 0xBB, 0}}) {
    link.script.clear();
    const Bytes frame = BuildRawFrame(0, probe);
    link.script.push_back([frame](const Bytes&) { return frame; });
    EXPECT_THROW(AttachPlc(context, step), ExceptionExchUnexpectedReceiveError);
  }
}
