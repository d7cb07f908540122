/*
 * Builds a sample project that has content in every stored section, and provides helpers that
 * compare what a project file keeps and locate records in a record stream. PushSampleProject fills
 * the current project in turn: symbols, data blocks, system bytes, program blocks with networks
 * and locals, then status charts. SampleLadNetwork supplies its LAD networks. FxPlcType loads a
 * second PLC type into the shared environment once. RecordAtPath walks nested stream records by
 * key, and DamagedRecordText builds the English damaged-record message that tests compare against.
 */
#include "ProjectSample.h"

#include <gtest/gtest.h>

#include <optional>

#include "env/Environment.h"
#include "env/PlcType.h"
#include "ladder/model/ModelFixture.h"
#include "model/LocalVariables.h"
#include "platform/text/Text.h"
#include "support/FixtureTypes.h"
#include "support/TempDir.h"

namespace varn_test {

using namespace Tovra;

namespace {

// Packs one STL line; the comment defaults to empty, so most calls pass only the mnemonic, number
// and operands.
StlLine Line(const char16_t* mnemonic, int32_t number, std::vector<std::u16string> operands,
             std::vector<std::u16string> comment = {}) {
  StlLine line;
  line.mnemonic = mnemonic;
  line.number = number;
  line.operands = std::move(operands);
  line.comment = std::move(comment);
  return line;
}

// Every element built here starts as a cell (isCell = 1); callers that want a non-cell, such as
// the vertical link, clear the flag afterwards.
LadElement Element(int32_t kind, int32_t column, int32_t row, const char16_t* name, int32_t number = 0) {
  LadElement element;
  element.kind = kind;
  element.column = column;
  element.row = row;
  element.isCell = 1;
  element.name = name;
  element.number = number;
  return element;
}

}  // namespace

Network SampleLadNetwork(int n) {
  // Only the last decimal digit of n is used, so n = 12 gives the tag "#2". The contact address
  // below uses n % 8, so n = 9 gives "I0.1".
  const std::u16string tag = u"#" + std::u16string(1, char16_t(u'0' + n % 10));
  LadElement contact = Element(LadKindContact, 0, 0, u"NO");
  contact.powerIn = {{0, u"IN"}};
  contact.powerOut = {{0, u"OUT"}};
  contact.operandsId = {PinText(0, u"bit", u"I0." + std::u16string(1, char16_t(u'0' + n % 8)))};
  LadElement box = Element(LadKindBox, 1, 0, u"TON", 5);
  box.powerIn = {{0, u"IN"}, {1, u"R"}};
  box.powerOut = {{0, u"Q"}};
  box.operandsId = {PinText(0, u"T", u"T37")};
  box.operandsIn = {PinText(0, u"PT", u"100"), PinText(1, u"预设", u"VW2")};
  box.comment = {u"延时" + tag};
  LadElement line = Element(LadKindLine, 3, 0, u"");
  LadElement coil = Element(LadKindCoil, 4, 0, u"OUT");
  coil.operandsId = {PinText(0, u"bit", u"V0.0")};
  LadElement link = Element(LadKindLine, 0, 0, u"");
  // The only non-cell element in the network; it shares column 0 and row 0 with the contact.
  link.isCell = 0;
  Network network;
  network.form = FormLad;
  network.lad = LadDiagram({contact, box, line, coil, link});
  network.commentLines = {u"Rede " + tag, u"ação"};
  return network;
}

PlcType& FxPlcType() {
  // The function-local static runs the lambda once, on the first call; later calls return the same
  // entry in the environment's PlcTypes.
  static PlcType& type = [&]() -> PlcType& {
    TempDir dir;
    const std::filesystem::path folder = InstallFixtureType(dir.Path(), "FixFx");
    PlcType& loaded = GetEnvironment().PlcTypes.emplace_back();
    loaded.Load(plat::Utf8ToUtf16(folder.string()), u"_en_US");
    return loaded;
  }();
  return type;
}

Project& PushSampleProject(int extraNetworks) {
  Project& project = PushNewProject();
  SymbolTables& symbols = project.symbolTables;
  symbols.SetRowName(0, 0, u"Motor");
  symbols.SetRowAddress(0, 0, u"V0.0");
  symbols.SetRowComment(0, 0, u"主电机");
  symbols.SetRowType(0, 1, 2);
  symbols.SetRowAddress(0, 1, u"VW8");
  symbols.SetRowName(0, 1, u"Configuração");
  const uint32_t second = symbols.InsertTable();
  symbols.tables.Get(second).header.comment = u"第二张表";
  symbols.SetRowName(second, 0, u"Lamp");
  symbols.SetRowAddress(second, 0, u"V0.1");

  DataBlockTable& data = project.dataBlocks;
  data.SetRowType(0, 0, 1);
  data.SetRowAddress(0, 0, u"VB100");
  data.SetRowValue(0, 0, u"16");
  data.SetRowComment(0, 0, u"初值");
  data.pages.Get(0).header.comment = u"page comment";

  // at(1) throws if the system block has fewer than two pages. Each byte is set to 0xF0 plus its
  // index, truncated to 8 bits, so byte 0 is 0xF0 and byte 16 wraps to 0x00.
  std::vector<uint8_t>& page = project.systemBlock.pages.current.at(1).bytes;
  for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(0xF0 + i);

  ProgramBlocks& blocks = project.programBlocks;
  blocks.InsertInterrupt();
  PouEntry& main = blocks.mainTable.Get(0);
  main.header.comment = u"主程序";
  Network stl;
  stl.form = FormStl;
  stl.stlLines = {Line(u"LD", 0, {u"I0.0"}), Line(u"CALL", 3, {u"V0.0", u"VW2"}, {u"调用"}),
                  Line(u"A#B", 7, {}, {})};
  stl.commentLines = {u"Network comment", u"第二行"};
  // MAIN ends up with, in order, the STL network, LAD network 1, an empty network, and then the
  // extra LAD networks numbered from 0.
  std::vector<Network> networks = {stl, SampleLadNetwork(1), Network()};
  for (int i = 0; i < extraNetworks; ++i) networks.push_back(SampleLadNetwork(i));
  main.pou.history.ReplaceNetworks(std::move(networks));
  blocks.subroutineTable.Get(SubroutineNumberBase).header.comment = u"sub";
  SetLocalRowName(SubroutineNumberBase, 0, u"speed");
  SetLocalRowType(SubroutineNumberBase, 0, 5);
  SetLocalRowComment(SubroutineNumberBase, 0, u"velocidade");

  project.statusCharts.CreateInitialCharts();
  std::vector<StatusChartCell>& cells = project.statusCharts.GetChartCells(0);
  cells[0].address = u"I0.0";
  cells[0].format = 0;
  cells[1].address = u"VW0";
  cells[1].format = 2;
  // operator[] is unchecked, so the first chart must have at least 71 cells; this address is the
  // symbol name defined above rather than a direct address.
  cells[70].address = u"Motor";
  cells[70].format = 0;
  project.statusCharts.RevalidateChartCells();
  return project;
}

void ExpectSameStoredProject(const Project& saved, const Project& loaded) {
  EXPECT_EQ(loaded.plcType, saved.plcType);
  EXPECT_EQ(loaded.symbolTables.tables.current, saved.symbolTables.tables.current);
  EXPECT_EQ(loaded.dataBlocks.pages.current, saved.dataBlocks.pages.current);
  EXPECT_EQ(loaded.systemBlock.pages.current, saved.systemBlock.pages.current);
  EXPECT_EQ(loaded.statusCharts.charts.current, saved.statusCharts.charts.current);
  EXPECT_EQ(loaded.programBlocks.viewMode, saved.programBlocks.viewMode);
  // The pointers to members let one loop compare both the main table and the subroutine table.
  for (auto table : {&ProgramBlocks::mainTable, &ProgramBlocks::subroutineTable}) {
    const PouTable& a = saved.programBlocks.*table;
    const PouTable& b = loaded.programBlocks.*table;
    // ASSERT stops the function on an id mismatch, so the Get calls below only see ids that both
    // tables list.
    ASSERT_EQ(a.ListIds(), b.ListIds());
    for (uint32_t number : a.ListIds()) {
      const PouEntry& x = a.Get(number);
      const PouEntry& y = b.Get(number);
      EXPECT_EQ(x.header, y.header) << number;
      EXPECT_EQ(x.pou.history.networks, y.pou.history.networks) << number;
      EXPECT_EQ(x.pou.locals, y.pou.locals) << number;
      EXPECT_TRUE(y.pou.history.steps.empty()) << number;
      EXPECT_EQ(y.pou.history.position, 0) << number;
    }
  }
}

std::vector<Tovra::StreamRecordRef> RecordsOf(const Tovra::StreamRange& range) {
  std::vector<Tovra::StreamRecordRef> records;
  for (const Tovra::StreamRecordRef& record : Tovra::StreamRecords(range)) records.push_back(record);
  return records;
}

int64_t RecordAt(const Tovra::StreamBytes& bytes, std::initializer_list<std::string_view> keys) {
  return RecordAtPath(bytes, std::vector<std::string_view>(keys));
}

// Each key narrows the range to the value of the first record with that key. The result is where
// the last matched record begins. For example, {"a", "b"} finds "a" at the top, then "b" inside
// a's value. No keys, or any key not found, gives -1.
int64_t RecordAtPath(const Tovra::StreamBytes& bytes, const std::vector<std::string_view>& keys) {
  Tovra::StreamRange range = Tovra::WholeStream(bytes);
  int64_t at = -1;
  for (std::string_view key : keys) {
    const std::optional<Tovra::StreamRecordRef> record = Tovra::FirstStreamRecord(Tovra::StreamRecords(range), key);
    if (!record) return -1;
    at = record->key;
    range = Tovra::RecordValue(bytes, *record);
  }
  return at;
}

// Name characters are widened one byte at a time, so only ASCII names come out as written. For
// example, name "Main" at 12 gives "Parse Stream Error\r\n  The record \"Main\" at byte 12 is
// damaged".
std::u16string DamagedRecordText(std::string_view name, int64_t at) {
  const std::string digits = std::to_string(at);
  std::u16string text = u"Parse Stream Error\r\n  The record";
  if (!name.empty()) text += u" \"" + std::u16string(name.begin(), name.end()) + u"\"";
  return text + u" at byte " + std::u16string(digits.begin(), digits.end()) + u" is damaged";
}

}  // namespace varn_test
