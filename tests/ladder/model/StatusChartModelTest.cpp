// Status charts and the monitor cache set up for a project's PLC type: templates, initial
// charts, the candidates of an address, the repair of charts that came from elsewhere, and the
// layout of the value cache over the memory areas.
#include <gtest/gtest.h>

#include "ModelTest.h"
#include "env/Exceptions.h"
#include "model/StatusChartModel.h"

using namespace Tovra;

namespace {

class StatusCharts : public varn_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    project_ = &varn_test::PushNewProject();
    charts_ = &project_->statusCharts;
  }
  Project* project_ = nullptr;
  StatusChartModel* charts_ = nullptr;
};

std::vector<int32_t> Formats(const std::vector<StatusChartCandidate>& candidates) {
  std::vector<int32_t> formats;
  for (const StatusChartCandidate& c : candidates) formats.push_back(c.format);
  return formats;
}

// A cell as the file holds it: its format and address; the rest is worked out from them.
StatusChartCell StoredCell(int32_t format, std::u16string address) {
  StatusChartCell cell;
  cell.format = format;
  cell.address = std::move(address);
  return cell;
}

}  // namespace

TEST_F(StatusCharts, ResetBuildsTemplatesAndANewProjectGetsItsInitialCharts) {
  ASSERT_EQ(charts_->charts.ListDefaultIds(), (std::vector<uint32_t>{0, 1, 2, 3}));
  const StatusChartPage& third = charts_->charts.defaults.at(2);
  EXPECT_EQ(third.header, (TableHeader{u"CHT_2", u"CHT2", u""}));
  EXPECT_EQ(third.cells.size(), 64u * 4u);
  EXPECT_EQ(charts_->formatNames.size(), 13u);
  EXPECT_EQ(charts_->formatNames[7], u"USINT");
  EXPECT_EQ(charts_->forcedNames, (std::vector<std::u16string>{u"Forced", u"Unforced", u"Unknown"}));
  EXPECT_EQ(charts_->charts.ListIds(), std::vector<uint32_t>{0});
  EXPECT_THROW(charts_->GetChartCells(3), ExceptionLogicError);

  SetUiLanguage(LangChinese);
  charts_->Reset();
  EXPECT_EQ(charts_->forcedNames[2], u"未知");
  EXPECT_TRUE(charts_->charts.current.empty());
  SetUiLanguage(LangEnglish);
}

TEST_F(StatusCharts, AnAddressGetsTheFormatsOfEveryAccessThatResolves) {
  project_->symbolTables.SetRowName(0, 0, u"Motor");
  project_->symbolTables.SetRowAddress(0, 0, u"V0.0");
  struct Case {
    const char16_t* text;
    std::vector<int32_t> formats;
  };
  const Case cases[] = {
      {u"I0.0", {0}},
      {u"VB0", {4, 7, 1, 11, 12}},
      {u"VW0", {5, 8, 2}},
      {u"VD0", {6, 9, 3, 10}},
      {u"&VB0", {3}},
      {u"*VD0", {4, 7, 1, 5, 8, 2, 6, 9, 3, 10}},
      {u"Motor", {0}},
      {u"", {}},
      {u"nonsense!", {}},
      {u"I99.0", {}},
  };
  for (const Case& c : cases) {
    OperandAddress operand;
    std::vector<StatusChartCandidate> candidates;
    EXPECT_EQ(ParseCellAddress(c.text, operand, candidates), !c.formats.empty());
    EXPECT_EQ(Formats(candidates), c.formats) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
  }
}

TEST_F(StatusCharts, RepairAfterLoadFitsChartsToTheType) {
  project_->symbolTables.SetRowName(0, 0, u"Motor");
  project_->symbolTables.SetRowAddress(0, 0, u"V0.0");
  auto& current = charts_->charts.current;
  current.clear();
  StatusChartPage big = charts_->charts.defaults.at(1);
  big.header.address = u"WRONG";
  big.header.symbol = u"Mine";
  big.cells.resize(300);
  big.cells[0] = StoredCell(0, u"v0.0");
  big.cells[1] = StoredCell(2, u"VW0");
  big.cells[2] = StoredCell(9, u"VW2");  // format outside the candidates
  big.cells[3] = StoredCell(0, u"Q9.9");  // no such area
  big.cells[290] = StoredCell(0, u"I0.1");  // beyond the chart's cells
  current[1] = big;
  StatusChartPage small = charts_->charts.defaults.at(2);
  small.cells = {StoredCell(1, u"VB3")};
  current[2] = small;
  current[7] = charts_->charts.defaults.at(0);

  GetEnvironment().PlcConfig.SymbolicAddr = 1;
  RepairNotes notes;
  charts_->RepairAfterLoad(notes);
  EXPECT_EQ(charts_->charts.ListIds(), (std::vector<uint32_t>{1, 2}));
  const StatusChartPage& one = current.at(1);
  EXPECT_EQ(one.header, (TableHeader{u"Mine", u"CHT1", u""}));
  ASSERT_EQ(one.cells.size(), 256u);
  EXPECT_EQ(one.cells[0].address, u"Motor");  // canonical, then in symbolic form
  EXPECT_EQ(one.cells[1].address, u"VW0");
  EXPECT_EQ(one.cells[1].format, 2);
  EXPECT_EQ(Formats(one.cells[1].candidates), (std::vector<int32_t>{5, 8, 2}));
  EXPECT_EQ(one.cells[2], StatusChartCell());
  EXPECT_EQ(one.cells[3], StatusChartCell());
  EXPECT_EQ(current.at(2).cells.size(), 256u);
  EXPECT_EQ(current.at(2).cells[0].address, u"VB3");
  // What the repair put in place of the header's address, and the addresses it emptied, named too.
  EXPECT_EQ(notes.Lines, (std::vector<std::u16string>{
                             u"CHT_0 (CHT0): removed, the PLC type does not allow it",
                             u"status chart \"CHT_1 (CHT1)\": the address \"WRONG\" is not its own and was replaced by \"CHT1\"",
                             u"Mine (WRONG): 1 of 5 addresses beyond the chart's cells were removed",
                             u"status chart \"CHT_1 (CHT1)\", row 3: the address \"VW2\" is not one the chart can show and was emptied",
                             u"status chart \"CHT_1 (CHT1)\", row 4: the address \"Q9.9\" is not one the chart can show and was emptied"}));

  // Nothing left: the first free template becomes a chart.
  current.clear();
  current[9] = charts_->charts.defaults.at(0);
  charts_->RepairAfterLoad(notes);
  EXPECT_EQ(charts_->charts.ListIds(), std::vector<uint32_t>{0});
}

TEST_F(StatusCharts, TheMonitorCacheIsLaidOutOverTheMemoryAreas) {
  MonitorCache& cache = project_->monitorCache;
  cache.stop = 1;
  cache.mark = 1;
  cache.run.status = 1;
  cache.breakPoints.values[3] = 7;
  cache.indirect.assign(3, IndirectEntry{5, {}, {}, {}});
  cache.Layout();
  // FIX-STD: I (Di, 16 bytes) slot 0, V (Ro, 1024) slot 1, L (Local, 64) slot 2, C (Const) slot
  // 3, SM (Ri, 200) slot 4.
  EXPECT_EQ(cache.stop, 0);
  EXPECT_EQ(cache.mark, 0);
  EXPECT_EQ(cache.run, RunState());
  EXPECT_EQ(cache.breakPoints, BreakPointRecord());
  std::vector<size_t> bits, bytes;
  for (const auto& image : cache.bitImages) bits.push_back(image.size());
  for (const auto& image : cache.byteImages) bytes.push_back(image.size());
  EXPECT_EQ(bits, (std::vector<size_t>{16, 0, 0, 0, 0}));
  EXPECT_EQ(bytes, (std::vector<size_t>{16, 1024, 64, 0, 200}));
  ASSERT_EQ(cache.indirect.size(), MonitorIndirectCount);
  EXPECT_EQ(cache.indirect[511].code, -1);
}
