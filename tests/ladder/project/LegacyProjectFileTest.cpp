// Version 1.0 project files, built by hand: tables, pages and charts take their default's
// header, blocks take theirs from "SymbolFun", ids without a default are dropped, and both ways
// of numbering a subroutine read.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "ProjectSample.h"
#include "env/Environment.h"
#include "ladder/model/ModelTest.h"
#include "platform/text/Text.h"
#include "project/ProjectCommands.h"
#include "project/ProjectFile.h"
#include "project/ProjectStream.h"
#include "support/TempDir.h"

using namespace Tovra;
using varn_test::RecordingPrompts;

namespace {

template <class T>
using ById = std::map<int32_t, T>;

void Text(StreamBytes& out, std::string_view key, std::u16string_view text) {
  SaveStreamMember(out, key, std::u16string(text), SaveTextValue);
}
void Int(StreamBytes& out, std::string_view key, int32_t value) { SaveStreamMember(out, key, value, SaveIntLeaf); }

SymbolRow Row(const char16_t* name, const char16_t* address, int32_t section = 0) {
  SymbolRow row(section);
  row.name = name;
  row.address = address;
  return row;
}

TableHeader Header(const char16_t* symbol, const char16_t* address, const char16_t* comment = u"") {
  return {symbol, address, comment};
}

Network StlNetwork(const char16_t* operand) {
  Network network;
  network.form = FormStl;
  StlLine line;
  line.mnemonic = u"LD";
  line.operands = {operand};
  network.stlLines = {line};
  return network;
}

// The parts of a version-1.0 file; each test changes what it needs.
struct LegacyFile {
  std::u16string version = u"QUARTZ-MERIDIAN 1.0";
  ById<std::vector<SymbolRow>> symbolTables = {{0, {Row(u"Start", u"I0.0")}}, {7, {Row(u"Lost", u"I0.1")}}};
  ById<std::vector<SymbolRow>> mainLocals = {{0, {Row(u"t", u"", SectionTemp)}}, {1, {}}};
  ById<std::vector<SymbolRow>> subroutineLocals = {{2, {Row(u"speed", u"", SectionIn)}}, {0x10001, {}}};
  ById<std::vector<DataBlockRow>> dataPages = {{0, {DataBlockRow{0, 1, u"VB4", u"7", u"seven", {}}}}, {9, {}}};
  ById<std::vector<uint8_t>> systemPages = {{2, {}}};
  ById<TableHeader> mainHeaders = {{0, Header(u"Haupt", u"INT0", u"main block")},
                                   {1, Header(u"INT_1", u"INT1")},
                                   {3, Header(u"Unused", u"INT3")}};
  ById<TableHeader> subroutineHeaders = {{2, Header(u"Pump", u"SBR2", u"numbered n")},
                                         {0x10001, Header(u"Fan", u"SBR1", u"numbered 0x10000 + n")}};
  int32_t viewMode = FormStl;
  ById<std::vector<Network>> mainBlocks = {{0, {StlNetwork(u"I0.0"), StlNetwork(u"I0.1")}}, {1, {}}};
  ById<std::vector<Network>> subroutines = {{2, {StlNetwork(u"I0.2")}}, {0x10001, {StlNetwork(u"I0.3")}}};
  ById<std::vector<StatusChartCell>> charts = {{1, {StatusChartCell{0, u"I0.5", -1, {}, {}, {}}}}, {9, {}}};
  bool withSymbolFun = true;

  StreamBytes Bytes() const {
    StreamBytes out;
    Text(out, "FileVer", version);
    Text(out, "PlcType", u"FIX-STD");
    SaveStreamMember(out, "SymbolVar", *this, [](const LegacyFile& f, StreamBytes& o) {
      SaveStreamMapOfVectors(o, "#1", f.symbolTables, SaveSymbolRow);
      SaveStreamMapOfVectors(o, "#2", f.mainLocals, SaveSymbolRow);
      SaveStreamMapOfVectors(o, "#3", f.subroutineLocals, SaveSymbolRow);
    });
    SaveStreamMember(out, "DataBlock", dataPages,
                     [](const auto& pages, StreamBytes& o) { SaveStreamMapOfVectors(o, "#1", pages, SaveDataBlockRow); });
    SaveStreamMember(out, "SystemBlock", systemPages, [](const auto& pages, StreamBytes& o) {
      SaveStreamMapOfVectors(o, "#1", pages, [](uint8_t b, StreamBytes& x) { SaveByteLeaf(b, x); });
    });
    if (withSymbolFun) {
      SaveStreamMember(out, "SymbolFun", *this, [](const LegacyFile& f, StreamBytes& o) {
        SaveStreamMap(o, "#1", f.mainHeaders, SaveTableHeader);
        SaveStreamMap(o, "#2", f.subroutineHeaders, SaveTableHeader);
      });
    }
    SaveStreamMember(out, "ProgramBlock", *this, [](const LegacyFile& f, StreamBytes& o) {
      Int(o, "#1", f.viewMode);
      SaveStreamMember(o, "#2", true, SaveFlagLeaf);
      auto block = [](const std::vector<Network>& networks, StreamBytes& x) {
        Int(x, "#1", 0);
        Int(x, "#2", 0);
        SaveStreamMember(x, "#3", false, SaveFlagLeaf);
        SaveStreamVector(x, "#4", networks, SaveNetwork);
      };
      SaveStreamMap(o, "#3", f.mainBlocks, block);
      SaveStreamMap(o, "#4", f.subroutines, block);
    });
    SaveStreamMember(out, "StatusChart", charts, [](const auto& cells, StreamBytes& o) {
      SaveStreamMapOfVectors(o, "#1", cells, SaveStatusChartCell);
    });
    return out;
  }
};

class LegacyProjectFile : public varn_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    GetEnvironment().PlcConfig.ViewZoom = 100;
    varn_test::PushSampleProject();
  }
  // Opens the file; the messages shown.
  std::vector<RecordingPrompts::Message> Open(const LegacyFile& file, bool expectOpened) {
    const std::u16string path = plat::Utf8ToUtf16((dir / "old.qmw").string());
    WriteProjectFileBytes(file.Bytes(), path);
    RecordingPrompts prompts;
    EXPECT_EQ(OpenProjectFile(path, prompts), expectOpened);
    return prompts.messages;
  }
  varn_test::TempDir dir;
};

}  // namespace

TEST_F(LegacyProjectFile, OpensWithDefaultHeadersAndTheBlocksOwnHeaders) {
  const std::vector<RecordingPrompts::Message> messages = Open(LegacyFile(), true);
  const Project& project = CurrentProject();

  // Tables, pages and charts: the default's header, the file's content; id 7, 9 dropped.
  const SymbolTable& table = project.symbolTables.tables.current.at(0);
  EXPECT_EQ(table.header, project.symbolTables.tables.defaults.at(0).header);
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_EQ(table.rows[0].name, u"Start");
  EXPECT_EQ(project.symbolTables.tables.ListIds(), std::vector<uint32_t>{0});
  const DataBlockPage& page = project.dataBlocks.pages.current.at(0);
  EXPECT_EQ(page.header, project.dataBlocks.pages.defaults.at(0).header);
  EXPECT_EQ(page.rows.at(0).address, u"VB4");
  EXPECT_EQ(project.dataBlocks.pages.ListIds(), std::vector<uint32_t>{0});
  EXPECT_EQ(project.statusCharts.charts.ListIds(), std::vector<uint32_t>{1});
  EXPECT_EQ(project.statusCharts.charts.current.at(1).header, project.statusCharts.charts.defaults.at(1).header);
  EXPECT_EQ(project.statusCharts.GetChartCells(1)[0].address, u"I0.5");
  EXPECT_EQ(project.systemBlock.pages.current.size(), project.systemBlock.pages.defaults.size());

  // Blocks: their headers from the file, their networks and locals, no undo history; a
  // subroutine reads under either number.
  const ProgramBlocks& blocks = project.programBlocks;
  EXPECT_EQ(blocks.viewMode, FormStl);
  EXPECT_EQ(blocks.mainTable.ListIds(), (std::vector<uint32_t>{0, 1}));
  const PouEntry& main = blocks.mainTable.current.at(0);
  EXPECT_EQ(main.header, Header(u"Haupt", u"INT0", u"main block"));
  EXPECT_EQ(main.pou.history.networks, (std::vector<Network>{StlNetwork(u"I0.0"), StlNetwork(u"I0.1")}));
  EXPECT_TRUE(main.pou.history.steps.empty());
  EXPECT_EQ(main.pou.history.position, 0);
  EXPECT_EQ(main.pou.locals.at(0).name, u"t");
  EXPECT_EQ(blocks.subroutineTable.ListIds(), (std::vector<uint32_t>{0x10001, 0x10002}));
  const PouEntry& pump = blocks.subroutineTable.current.at(0x10002);
  EXPECT_EQ(pump.header.symbol, u"Pump");
  EXPECT_EQ(pump.header.comment, u"numbered n");
  EXPECT_EQ(pump.pou.history.networks, std::vector<Network>{StlNetwork(u"I0.2")});
  EXPECT_EQ(pump.pou.locals.at(0).name, u"speed");
  EXPECT_EQ(blocks.subroutineTable.current.at(0x10001).header.symbol, u"Fan");
  EXPECT_TRUE(blocks.subroutineTable.current.at(0x10001).pou.history.steps.empty());

  // What had no place is named to the user.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, PromptIcon::Exclamation);
  EXPECT_NE(messages[0].text.find(u"7: removed"), std::u16string::npos) << plat::Utf16ToUtf8(messages[0].text);
}

TEST_F(LegacyProjectFile, ABlockWithoutHeaderOrLocalsFailsTheRead) {
  // The message: where the file fails, and for a block without its parts which block and what
  // it lacks.
  using Message = std::function<std::u16string(const StreamBytes&)>;
  struct Case {
    const char* name;
    void (*edit)(LegacyFile&);
    Message message;
  };
  auto lacks = [](std::u16string block, std::u16string what) {
    return [block, what](const StreamBytes& b) {
      const std::string at = std::to_string(varn_test::RecordAt(b, {"ProgramBlock"}));
      return u"Parse Stream Error\r\n  The program block " + block + u" in the record \"ProgramBlock\" at byte " +
             plat::Utf8ToUtf16(at) + what;
    };
  };
  const std::u16string noHeader = u" has no header in the record \"SymbolFun\"";
  const Case cases[] = {
      // Number 5 has no default block: it would be dropped, and still fails without a header.
      {"no header", [](LegacyFile& f) { f.mainBlocks[5] = {}; }, lacks(u"5", noHeader)},
      {"no locals", [](LegacyFile& f) { f.mainLocals.erase(1); }, lacks(u"1", u" has no local variables in the record \"SymbolVar\"")},
      {"subroutine without header", [](LegacyFile& f) { f.subroutineHeaders.erase(0x10001); }, lacks(u"65537", noHeader)},
      {"no SymbolFun section", [](LegacyFile& f) { f.withSymbolFun = false; },
       [](const StreamBytes&) -> std::u16string { return u"Parse Stream Error\r\n  The file holds no record \"SymbolFun\""; }},
      {"view mode 3", [](LegacyFile& f) { f.viewMode = 3; },
       [](const StreamBytes& b) { return varn_test::DamagedRecordText("ProgramBlock", varn_test::RecordAt(b, {"ProgramBlock"})); }},
  };
  for (const Case& c : cases) {
    LegacyFile file;
    c.edit(file);
    Project& previous = CurrentProject();
    const auto messages = Open(file, false);
    ASSERT_EQ(messages.size(), 1u) << c.name;
    EXPECT_EQ(messages[0].text, c.message(file.Bytes())) << c.name;
    EXPECT_EQ(&CurrentProject(), &previous) << c.name;
  }
}

TEST_F(LegacyProjectFile, BlocksOfBothNumberingsForOneSubroutineKeepTheFirst) {
  LegacyFile file;
  file.subroutines[0x10002] = {StlNetwork(u"I0.7")};
  file.subroutineLocals[0x10002] = {};
  file.subroutineHeaders[0x10002] = Header(u"Twin", u"SBR2");
  Open(file, true);
  const PouEntry& pump = CurrentProject().programBlocks.subroutineTable.current.at(0x10002);
  EXPECT_EQ(pump.header.symbol, u"Pump");
  EXPECT_EQ(pump.pou.history.networks, std::vector<Network>{StlNetwork(u"I0.2")});
}

// Rows, networks and chart cells past the PLC type's limits are skipped unread, and the repair
// counts them all in its notes, as for a file of today's version.
TEST_F(LegacyProjectFile, ElementsPastTheTypesLimitsAreCountedInTheNotes) {
  const Project& type = CurrentProject();
  const size_t symbolRows = size_t(type.symbolTables.SizeItemUser), dataRows = type.dataBlocks.SizeItem;
  const size_t mainNetworks = size_t(type.programBlocks.SizeItemInt), subroutineLocals = size_t(type.symbolTables.SizeItemSbr);
  const size_t cells = type.statusCharts.CellCount();
  LegacyFile file;
  file.symbolTables[0].resize(symbolRows + 2, Row(u"More", u"I0.2"));
  file.dataPages[0].resize(dataRows + 1, DataBlockRow{0, 1, u"VB4", u"7", u"", {}});
  file.mainBlocks[0].resize(mainNetworks + 3, StlNetwork(u"I0.4"));
  file.subroutineLocals[2].resize(subroutineLocals + 1, Row(u"v", u"", SectionIn));
  file.charts[1].resize(cells + 2);
  file.charts[1][cells + 1].address = u"I0.6";
  const auto messages = Open(file, true);
  ASSERT_EQ(messages.size(), 1u);
  const std::u16string& text = messages[0].text;
  for (const std::u16string& expected : std::vector<std::u16string>{
           u": 2 of " + plat::Utf8ToUtf16(std::to_string(symbolRows + 2)) + u" rows beyond the limit were removed",
           u": 1 of " + plat::Utf8ToUtf16(std::to_string(dataRows + 1)) + u" rows beyond the limit were removed",
           u"Haupt (INT0): 3 of " + plat::Utf8ToUtf16(std::to_string(mainNetworks + 3)) + u" networks beyond the limit were removed",
           u"Pump (SBR2): 1 of " + plat::Utf8ToUtf16(std::to_string(subroutineLocals + 1)) + u" rows beyond the limit were removed",
           u": 1 of 2 addresses beyond the chart's cells were removed"})
    EXPECT_NE(text.find(expected), std::u16string::npos) << plat::Utf16ToUtf8(expected) << "\n" << plat::Utf16ToUtf8(text);
  const Project& loaded = CurrentProject();
  EXPECT_EQ(loaded.symbolTables.tables.current.at(0).rows.size(), symbolRows);
  EXPECT_EQ(loaded.programBlocks.mainTable.current.at(0).pou.history.networks.size(), mainNetworks);
  EXPECT_EQ(loaded.programBlocks.subroutineTable.current.at(0x10002).pou.locals.size(), subroutineLocals);
}

// A text whose bytes are not all text comes in as far as it converts, whichever part of the file
// holds it, and the note names it: each a "@" of the file's texts written as the byte FF.
TEST_F(LegacyProjectFile, TextsOfBytesThatAreNoTextComeInNamed) {
  struct Case {
    const char* name;
    std::function<void(LegacyFile&)> edit;
    std::u16string note;
  };
  const std::u16string held = u" held a sequence of bytes that is no text in code page 936 (FF), which was replaced by \"\uFFFD\"";
  const Case cases[] = {
      {"a symbol", [](LegacyFile& f) { f.symbolTables[0][0].comment = u"x@"; },
       u"symbol table \"USR_0 (USR0)\", row 1: the comment \"x\uFFFD\"" + held},
      {"a data block's row", [](LegacyFile& f) { f.dataPages[0][0].comment = u"x@"; },
       u"data block \"DAT_0 (DAT0)\", row 1: the comment \"x\uFFFD\"" + held},
      {"a block's header", [](LegacyFile& f) { f.mainHeaders[0].comment = u"x@"; },
       u"block \"Haupt (INT0)\": the comment \"x\uFFFD\"" + held},
      {"a block's local variable", [](LegacyFile& f) { f.subroutineLocals[2][0].comment = u"x@"; },
       u"block \"Pump (SBR2)\", local variables, row 1: the comment \"x\uFFFD\"" + held},
      {"a network", [](LegacyFile& f) { f.mainBlocks[0][1] = StlNetwork(u"I0.@"); },
       u"block \"Haupt (INT0)\", network 1, line 1: the operand \"I0.\uFFFD\"" + held},
      {"a chart's cell", [](LegacyFile& f) { f.charts[1][0].address = u"x@"; },
       u"status chart \"CHT_1 (CHT1)\", row 1: the address \"x\uFFFD\"" + held},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LegacyFile file;
    c.edit(file);
    StreamBytes bytes = file.Bytes();
    std::replace(bytes.begin(), bytes.end(), uint8_t('@'), uint8_t(0xFF));
    const std::u16string path = plat::Utf8ToUtf16((dir / "old.qmw").string());
    WriteProjectFileBytes(bytes, path);
    RecordingPrompts prompts;
    EXPECT_TRUE(OpenProjectFile(path, prompts));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].text.find(u"\r\n" + c.note + u"\r\n"), std::u16string::npos)
        << plat::Utf16ToUtf8(prompts.messages[0].text);
  }
}
