// Every command of the set against the simulator over its pipe, with the reply records.
#include <functional>

#include "SimHarness.h"
#include "comm/PlcCommands.h"
#include "env/Helpers.h"
#include "support/TempDir.h"

using namespace Tovra;
using simtest::SimFixture;
using Bytes = std::vector<uint8_t>;

namespace {

// Operand words of the standard layout: direct kind, slot, width, offset, bit.
uint32_t Direct(uint32_t slot, uint32_t width, uint32_t offset, uint32_t bit = 0) {
  return offset << 16 | bit << 12 | width << 8 | slot << 4 | 1;
}

std::vector<uint32_t> CountingWords(size_t count, uint32_t seed) {
  std::vector<uint32_t> words(count);
  for (size_t i = 0; i < count; ++i) words[i] = seed + uint32_t(i) * 0x01010101u;
  return words;
}

}  // namespace

TEST_F(SimFixture, IdentityAndInformation) {
  simulator.Update([](plcsim::SimState& s) {
    s.Type.Name = "ZR50-TLMQV81";
    s.Type.Version = "SIM 2.5";
    s.Status = 1;
  });
  EXPECT_EQ(ReadPlcName(context, step), u"ZR50-TLMQV81");
  const auto info = PlcInformationReply::Parse(ReadPlcInformation(context, step));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->VersionText, u"SIM 2.5");
  EXPECT_TRUE(info->Running);
  EXPECT_EQ(info->ScanTimeMax, 3);
  simulator.Update([](plcsim::SimState& s) {
    s.Type.LongInformation = true;
    s.Type.Name = "A-NAME-LONGER-THAN-15";
    s.Status = 0;
  });
  const Bytes longForm = ReadPlcInformation(context, step);
  EXPECT_EQ(longForm.size(), 80u);
  EXPECT_FALSE(PlcInformationReply::Parse(longForm)->Running);
  EXPECT_EQ(ReadPlcName(context, step), u"A-NAME-LONGER-THAN-15");
}

TEST_F(SimFixture, RunStateScansResetsAndDebug) {
  WriteStatus(context, step, 1);
  EXPECT_EQ(ReadStatus(context, step), 1);
  WriteStatus(context, step, 0);
  EXPECT_EQ(ReadStatus(context, step), 0);
  ExecuteScans(context, step, 3);
  ExecuteScans(context, step, 255);
  EXPECT_EQ(State().ScansExecuted, 258u);

  struct Row {
    std::optional<uint8_t> mode;
    uint8_t status;
  } rows[] = {{std::nullopt, 1}, {uint8_t(0), 0}, {uint8_t(1), 1}};
  for (const Row& row : rows) {
    PowerUpReset(context, step, row.mode);
    EXPECT_EQ(ReadStatus(context, step), row.status);
    EXPECT_EQ(State().LastPowerUpMode, row.mode);
  }

  WriteDebugStatus(context, step, 1);
  EXPECT_EQ(ReadDebugStatus(context, step), 1);
  DebugScan(context, step, 2);
  EXPECT_EQ(State().LastDebugScan, 2);
  DebugReset(context, step);
  EXPECT_EQ(ReadDebugStatus(context, step), 0);

  WriteBreakPoints(context, step, 0x10001, 2, 5);
  const BreakPointState breakPoints = ReadBreakPoints(context, step);
  EXPECT_EQ(breakPoints.BreakBlockId, 0x10001);
  EXPECT_EQ(breakPoints.BreakNetwork, 2);
  EXPECT_EQ(breakPoints.BreakStep, 5);
  const Bytes stored = State().BreakPoints;
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 5), (Bytes{0x81, 0, 2, 0, 5}));
}

TEST_F(SimFixture, Clock) {
  simulator.Update([](plcsim::SimState& s) { s.FrozenClock = PlcDateTime{0, 0, 0, 1, 0, 1, 24}; });
  const PlcDateTime written{30, 5, 14, 9, 6, 3, 24};
  WriteDateTime(context, step, written);
  EXPECT_EQ(ReadDateTime(context, step), written);
  // A running clock goes on from the time written to it.
  simulator.Update([](plcsim::SimState& s) { s.FrozenClock.reset(); });
  WriteDateTime(context, step, written);
  const PlcDateTime read = ReadDateTime(context, step);
  EXPECT_EQ(read.Year, 24);
  EXPECT_EQ(read.Month, 3);
  EXPECT_EQ(read.Day, 9);
  EXPECT_EQ(read.WeekDay, 6);
  // An impossible date is refused.
  EXPECT_THROW(WriteDateTime(context, step, PlcDateTime{0, 0, 0, 1, 0, 13, 24}), ExceptionExchPackReceiveCodeError);
}

TEST_F(SimFixture, VariablesAndForcedBits) {
  // A byte, a word and a bit of the register area, then a double word read of the same bytes.
  WriteVariables(context, step, {Direct(3, 1, 10), 0xAB, Direct(3, 2, 12), 0x1234, Direct(3, 0, 14, 3), 1});
  std::vector<uint32_t> words{Direct(3, 1, 10), Direct(3, 2, 12), Direct(3, 0, 14, 3), Direct(3, 3, 12)};
  ReadVariables(context, step, words);
  EXPECT_EQ(words, (std::vector<uint32_t>{0xAB, 0x1234, 1, 0x00081234}));
  EXPECT_EQ(State().Memory.Area(plcsim::AreaRo)[14], 0x08);

  WriteForced(context, step, {Direct(0, 0, 1, 5), 1, Direct(0, 0, 2, 0), 1});
  std::vector<uint32_t> forced{Direct(0, 3, 0)};
  ReadForced(context, step, forced);
  EXPECT_EQ(forced, (std::vector<uint32_t>{0x00012000}));
  WriteForced(context, step, {Direct(0, 0, 1, 5), 0});
  forced = {Direct(0, 3, 0)};
  ReadForced(context, step, forced);
  EXPECT_EQ(forced, (std::vector<uint32_t>{0x00010000}));

  // Addresses outside their region are refused as a whole; nothing is written.
  EXPECT_THROW(WriteVariables(context, step, {Direct(3, 1, 11), 7, Direct(0, 3, 30), 1}),
               ExceptionExchPackReceiveCodeError);
  EXPECT_EQ(State().Memory.Area(plcsim::AreaRo)[11], 0);
  std::vector<uint32_t> outside{Direct(1, 3, 29)};
  EXPECT_THROW(ReadVariables(context, step, outside), ExceptionExchPackReceiveCodeError);
}

TEST_F(SimFixture, ProgramImageRoundTrip) {
  UsePackSize(64);
  EraseProgram(context, step);
  const auto data3 = CountingWords(70, 0x10203040);  // 280 bytes: 5 packets
  WriteDataBlock(context, step, 3, data3);
  WriteDataBlock(context, step, 0x15, CountingWords(2, 7));  // the page id is the number AND 0xF
  std::vector<int32_t> dataIds{99};
  ListDataBlocks(context, step, dataIds);
  EXPECT_EQ(dataIds, (std::vector<int32_t>{99, 3, 5}));
  EXPECT_EQ(ReadDataBlock(context, step, 3), data3);
  EXPECT_TRUE(ReadDataBlock(context, step, 9).empty());  // a length of 0: no data packets

  std::vector<int32_t> systemIds;
  ListSystemBlocks(context, step, systemIds);
  EXPECT_EQ(systemIds, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  const Bytes page9{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  WriteSystemBlock(context, step, 9, page9);
  EXPECT_EQ(ReadSystemBlock(context, step, 9), page9);
  EXPECT_THROW(WriteSystemBlock(context, step, 18, page9), ExceptionExchPackReceiveCodeError);
  simulator.Update([](plcsim::SimState& s) { s.Type.SystemPages.push_back(18); });
  WriteSystemBlock(context, step, 18, Bytes{42});
  EXPECT_EQ(ReadSystemBlock(context, step, 18), Bytes{42});
  EXPECT_EQ(State().SystemPages.at(18), Bytes{42});

  const auto pool = CountingWords(40, 0x01000000);
  WriteProgramConstant(context, step, pool);
  EXPECT_EQ(ReadProgramConstant(context, step), pool);

  const auto arguments = CountingWords(16, 0xA0000000);
  const auto instructions = CountingWords(33, 0xB0000000);
  WriteProgramBlock(context, step, 0, arguments);
  WriteProgramBlockPart2(context, step, 0, instructions);
  WriteProgramBlock(context, step, 0x10005, arguments);
  WriteProgramBlockPart2(context, step, 0x10005, {});
  WriteProgramBlock(context, step, 1, {});
  std::vector<int32_t> blocks;
  ListProgramBlocks(context, step, blocks);
  EXPECT_EQ(blocks, (std::vector<int32_t>{0, 1, 0x10005}));
  EXPECT_EQ(ReadProgramBlock(context, step, 0), arguments);
  EXPECT_EQ(ReadProgramBlockPart2(context, step, 0), instructions);
  EXPECT_EQ(ReadProgramBlock(context, step, 0x10005), arguments);
  EXPECT_TRUE(ReadProgramBlockPart2(context, step, 0x10005).empty());
  EXPECT_EQ(State().Blocks.at(0x85).Part1, WordsToBytes(arguments));

  EraseProgram(context, step);
  blocks.clear();
  ListProgramBlocks(context, step, blocks);
  EXPECT_TRUE(blocks.empty());
  EXPECT_TRUE(ReadProgramConstant(context, step).empty());
  EXPECT_EQ(State().Erases, 2u);
}

TEST_F(SimFixture, MultiPacketTransfersUseTheTypesPacketSize) {
  UsePackSize(64);
  Bytes page(200);
  for (size_t i = 0; i < page.size(); ++i) page[i] = uint8_t(i * 7);
  simulator.Update([](plcsim::SimState& s) { s.Type.SystemPages = {2}; });
  simulator.ClearFrameLog();
  WriteSystemBlock(context, step, 2, page);
  EXPECT_EQ(ReadSystemBlock(context, step, 2), page);
  // Requests as logged: 4 write packets (0x0000, 0x0001, 0x0002, 0x8003), the length command,
  // then 4 data packets with the same indexes.
  std::vector<std::string> requests;
  for (const std::string& line : simulator.FrameLog())
    if (line.rfind("<- ", 0) == 0) requests.push_back(line.substr(3, 23));
  const std::vector<std::string> expected{
      "00 0D 00 44 02 92 00 00", "00 0D 00 44 02 92 00 01", "00 0D 00 44 02 92 00 02", "00 0D 00 0C 02 92 80 03",
      "00 0D 00 04 02 72 80 00", "00 0D 00 04 02 82 00 00", "00 0D 00 04 02 82 00 01", "00 0D 00 04 02 82 00 02",
      "00 0D 00 04 02 82 80 03"};
  EXPECT_EQ(requests, expected);
  EXPECT_EQ(State().AppliedWritePackets, 4u);
  // Progress of the read: one line per packet.
  EXPECT_EQ(sink.progress.back().text, u"Step (4/4)");
}

TEST_F(SimFixture, PanelImageCommands) {
  UsePackSize(64);
  simulator.Update([](plcsim::SimState& s) { s.PanelImage.assign(256, 0x00); });
  OperationStep panelStep(false);
  Bytes none;
  ExchangeCommand(context, panelStep, none, options, 0xB23);
  EXPECT_EQ(State().PanelImage, Bytes(256, 0xFF));
  // Packet 1 of the image is skipped by the panel editor (all 0xFF); the others land in place.
  for (uint16_t index : {uint16_t(0x0000), uint16_t(0x8002)}) {
    Bytes data(index == 0 ? 64 : 8, uint8_t(index == 0 ? 0x11 : 0x33));
    ExchangePack(context, data, options, 0xB22, index);
  }
  const Bytes image = State().PanelImage;
  EXPECT_EQ(Bytes(image.begin(), image.begin() + 64), Bytes(64, 0x11));
  EXPECT_EQ(Bytes(image.begin() + 64, image.begin() + 128), Bytes(64, 0xFF));
  EXPECT_EQ(Bytes(image.begin() + 128, image.begin() + 136), Bytes(8, 0x33));
  EXPECT_EQ(image[136], 0xFF);
  ExchangeCommand(context, panelStep, none, options, 0xB24);
  EXPECT_EQ(State().PanelResets, 1u);
  // Beyond the panel area: refused.
  Bytes beyond(8, 1);
  EXPECT_THROW(ExchangePack(context, beyond, options, 0xB22, 0x8004), ExceptionExchPackReceiveCodeError);
}

TEST_F(SimFixture, RefusalsAndStations) {
  // A code the type does not support is refused with another code.
  simulator.Update([](plcsim::SimState& s) { s.Type.Support = {{0xFF00, 0x0A00}}; });
  EXPECT_EQ(ReadStatus(context, step), 0);
  EXPECT_THROW(ReadPlcName(context, step), ExceptionExchPackReceiveCodeError);
  // An unknown command likewise.
  simulator.Update([](plcsim::SimState& s) { s.Type.Support = {{0, 0}}; });
  Bytes data;
  EXPECT_THROW(ExchangeCommand(context, step, data, options, 0xA7F), ExceptionExchPackReceiveCodeError);
  // Another station gets no reply at all.
  ExpectLostReplies();
  simulator.Update([](plcsim::SimState& s) { s.Station = 5; });
  try {
    ReadStatus(context, step);
    FAIL();
  } catch (const ExceptionExchError& e) {
    EXPECT_EQ(e.Message(), u"Timeout Waiting COM Port\r\n    Step (1/1)");
  }
  context.LinkStation = 5;
  EXPECT_EQ(ReadStatus(context, step), 0);
}

// The download and the panel download against a PLC with and without a password: attach,
// writes, detach, then the reset each of them sends after its detach. Once detached, a protected
// PLC answers nothing of its program and data; an unprotected one answers everything.
TEST_F(SimFixture, DownloadAndPanelOrderWithAndWithoutPassword) {
  UsePackSize(64);
  struct Row {
    const char* name;
    const char16_t* password;
  } rows[] = {{"no password", nullptr}, {"password", u"secret"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    simulator.Update([&](plcsim::SimState& s) {
      ResetForType(s);
      s.Password.reset();
      if (row.password) MakePasswordField(s.Password.emplace(), row.password);
      s.Attached = false;
      s.PowerUpResets = 0;
      s.PanelResets = 0;
      s.DataPages.clear();
    });
    prompts.password = row.password;

    AttachPlc(context, step);
    EraseProgram(context, step);
    WriteDataBlock(context, step, 3, CountingWords(20, 0x01020304));
    WriteSystemBlock(context, step, 9, Bytes(16, 0x5A));
    WriteProgramConstant(context, step, CountingWords(4, 9));
    WriteProgramBlock(context, step, 0, CountingWords(8, 0xA0000000));
    WriteProgramBlockPart2(context, step, 0, CountingWords(8, 0xB0000000));
    DetachPlc(context, step);
    for (std::optional<uint8_t> mode : {std::optional<uint8_t>(), std::optional<uint8_t>(0), std::optional<uint8_t>(1)})
      PowerUpReset(context, step, mode);
    EXPECT_EQ(State().PowerUpResets, 3u);
    EXPECT_EQ(State().Status, 1);

    AttachPlc(context, step);
    Bytes none;
    OperationStep panelStep(false);
    ExchangeCommand(context, panelStep, none, options, 0xB23);
    Bytes image(100, 0x42);
    ExchangeCommand(context, panelStep, image, options, 0xB22);
    DetachPlc(context, step);
    ExchangeCommand(context, panelStep, none, options, 0xB24);
    EXPECT_EQ(State().PanelResets, 1u);
    EXPECT_EQ(State().PanelImage[99], 0x42);
    DetachPlc(context, step);  // a detach sent again is answered

    const std::function<void()> programAndData[] = {
        [&] { ReadStatus(context, step); },
        [&] { ReadDataBlock(context, step, 3); },
        [&] { ReadSystemBlock(context, step, 9); },
        [&] {
          std::vector<int32_t> ids;
          ListProgramBlocks(context, step, ids);
        },
        [&] {
          std::vector<uint32_t> words{Direct(3, 1, 10)};
          ReadVariables(context, step, words);
        },
        [&] { WriteVariables(context, step, {Direct(3, 1, 10), 1}); },
        [&] { WriteStatus(context, step, 0); },
        [&] { EraseProgram(context, step); },
    };
    for (size_t i = 0; i < std::size(programAndData); ++i) {
      SCOPED_TRACE(i);
      if (row.password) {
        try {
          programAndData[i]();
          ADD_FAILURE() << "answered";
        } catch (const ExceptionExchError& e) {
          EXPECT_EQ(e.Message().substr(0, 23), u"Receive Data Code Error");  // refused
        }
      } else {
        EXPECT_NO_THROW(programAndData[i]());
      }
    }
    if (row.password) {
      EXPECT_EQ(State().DataPages.at(3), WordsToBytes(CountingWords(20, 0x01020304)));
      EXPECT_EQ(State().Status, 1);
    }
  }
}

TEST_F(SimFixture, RunDoesNotExecuteTheProgramAndTheReadmeSaysSo) {
  // A bit and a word written while stopped stay as they were through RUN and scans: the
  // simulator holds the memory but runs no program.
  WriteVariables(context, step, {Direct(3, 0, 16, 2), 1, Direct(3, 2, 20), 0x5A5A});
  WriteStatus(context, step, 1);
  ExecuteScans(context, step, 10);
  std::vector<uint32_t> words{Direct(3, 0, 16, 2), Direct(3, 2, 20)};
  ReadVariables(context, step, words);
  EXPECT_EQ(words, (std::vector<uint32_t>{1, 0x5A5A}));

  // A newcomer who sees that online reads it in the README's list of what the suite does not do.
  const std::string readme = varn_test::ReadBytes(varn_test::SourceDir() + "/README.md");
  const size_t section = readme.find("## What it does not do");
  ASSERT_NE(section, std::string::npos);
  std::string notDone;  // the section with its line breaks and indents as single blanks
  for (char c : readme.substr(section, readme.find("\n## ", section + 1) - section)) {
    if (c == '\n' || c == ' ') {
      if (!notDone.empty() && notDone.back() != ' ') notDone += ' ';
    } else {
      notDone += c;
    }
  }
  EXPECT_NE(notDone.find("holds its memory, but does not run the downloaded program"), std::string::npos);
}
