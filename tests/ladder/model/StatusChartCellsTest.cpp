// The cell operations of the status charts on a project of the fixture type (64 rows, 4 column
// groups): addresses and ranges, display formats, live values and forced flags from the cache,
// the text clipboard, the chart list and the symbolic form of addresses.
#include <gtest/gtest.h>

#include "ModelTest.h"
#include "comm/OnlineWrites.h"
#include "env/Exceptions.h"
#include "model/StatusChartModel.h"
#include "support/TestText.h"

using namespace Tovra;

namespace {

enum : int32_t { BOOL = 0, BYTE = 1, WORD = 2, SINT = 4, INT = 5 };

class StatusChartCells : public varn_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    project_ = &varn_test::PushNewProject();
    charts_ = &project_->statusCharts;
    project_->monitorCache.Layout();
  }
  std::vector<std::u16string> Addresses(int32_t group, int32_t firstRow, int32_t endRow) const {
    std::vector<std::u16string> out;
    for (int32_t row = firstRow; row < endRow; ++row) out.push_back(charts_->GetCellAddress(0, row, group));
    return out;
  }
  // A moment of the link at tick 10000, online or not.
  static MonitorMoment Moment(bool online) {
    MonitorMoment moment;
    moment.online = online;
    moment.now = 10000;
    return moment;
  }
  Project* project_ = nullptr;
  StatusChartModel* charts_ = nullptr;
};

}  // namespace

TEST_F(StatusChartCells, AddressesFormatsAndRefusals) {
  project_->symbolTables.SetRowName(0, 0, u"Motor");
  project_->symbolTables.SetRowAddress(0, 0, u"V0.0");
  struct Case {
    const char16_t* typed;
    const char16_t* stored;
    std::vector<std::u16string> formats;
  } cases[] = {
      {u"vb0", u"VB0", {u"SINT", u"USINT", u"BYTE", u"STRING", u"ASCII"}},
      {u"I0.1", u"I0.1", {u"BOOL"}},
      {u"VD4", u"VD4", {u"DINT", u"UDINT", u"DWORD", u"REAL"}},
      {u"*VD0", u"*VD0", {u"SINT", u"USINT", u"BYTE", u"INT", u"UINT", u"WORD", u"DINT", u"UDINT", u"DWORD", u"REAL"}},
      {u"Motor", u"V0.0", {u"BOOL"}},  // a symbol stands for its address
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(charts_->SetCellAddress(0, 5, 1, c.typed)) << plat::Utf16ToUtf8(c.typed);
    EXPECT_EQ(charts_->GetCellAddress(0, 5, 1), c.stored);
    EXPECT_EQ(charts_->ListCellFormatChoices(0, 5, 1), c.formats);
    EXPECT_EQ(charts_->GetCellFormat(0, 5, 1), 0);  // the first format is shown
  }
  // The same text again, a text that does not resolve: refused, the cell as it was.
  EXPECT_FALSE(charts_->SetCellAddress(0, 5, 1, u"V0.0"));
  EXPECT_FALSE(charts_->SetCellAddress(0, 5, 1, u"I99.0"));
  EXPECT_FALSE(charts_->SetCellAddress(0, 5, 1, u"VB0-VW2"));  // a range of two widths
  EXPECT_EQ(charts_->GetCellAddress(0, 5, 1), u"V0.0");

  // Another format of the same address; not the current one, not one it does not have.
  ASSERT_TRUE(charts_->SetCellAddress(0, 5, 1, u"VW2"));
  EXPECT_TRUE(charts_->SetCellFormat(0, 5, 1, 2));
  EXPECT_EQ(charts_->GetCellFormat(0, 5, 1), 2);
  EXPECT_FALSE(charts_->SetCellFormat(0, 5, 1, 2));
  EXPECT_FALSE(charts_->SetCellFormat(0, 5, 1, 3));
  EXPECT_FALSE(charts_->SetCellFormat(0, 5, 1, -1));

  // An empty text empties the cell; an empty cell has no format to choose.
  EXPECT_TRUE(charts_->SetCellAddress(0, 5, 1, u""));
  EXPECT_EQ(charts_->GetCellFormat(0, 5, 1), -1);
  EXPECT_TRUE(charts_->ListCellFormatChoices(0, 5, 1).empty());
  EXPECT_FALSE(charts_->SetCellFormat(0, 5, 1, 0));

  // Symbolic Addressing writes the symbol.
  GetEnvironment().PlcConfig.SymbolicAddr = 1;
  ASSERT_TRUE(charts_->SetCellAddress(0, 0, 0, u"V0.0"));
  EXPECT_EQ(charts_->GetCellAddress(0, 0, 0), u"Motor");

  EXPECT_THROW(charts_->GetCellAddress(0, 64, 0), ExceptionLogicError);
  EXPECT_THROW(charts_->GetCellAddress(0, 0, 4), ExceptionLogicError);
  EXPECT_THROW(charts_->SetCellAddress(2, 0, 0, u"V0.0"), ExceptionLogicError);
}

TEST_F(StatusChartCells, RangesFillTheCellsInStorageOrder) {
  ASSERT_TRUE(charts_->SetCellAddress(0, 3, 0, u"V0.0-V0.7"));
  EXPECT_EQ(Addresses(0, 3, 12),
            (std::vector<std::u16string>{u"V0.0", u"V0.1", u"V0.2", u"V0.3", u"V0.4", u"V0.5", u"V0.6", u"V0.7", u""}));
  ASSERT_TRUE(charts_->SetCellAddress(0, 0, 2, u"VW6-VW0"));  // either way round
  EXPECT_EQ(Addresses(2, 0, 5), (std::vector<std::u16string>{u"VW0", u"VW2", u"VW4", u"VW6", u""}));
  EXPECT_EQ(charts_->ListCellFormatChoices(0, 3, 2), (std::vector<std::u16string>{u"INT", u"UINT", u"WORD"}));
  // Past the last row of a group the range goes on in the next group.
  ASSERT_TRUE(charts_->SetCellAddress(0, 62, 0, u"VB0-VB3"));
  EXPECT_EQ(Addresses(0, 62, 64), (std::vector<std::u16string>{u"VB0", u"VB1"}));
  EXPECT_EQ(Addresses(1, 0, 3), (std::vector<std::u16string>{u"VB2", u"VB3", u""}));
  // The last cells of the chart end a range early.
  ASSERT_TRUE(charts_->SetCellAddress(0, 63, 3, u"V1.0-V1.7"));
  EXPECT_EQ(charts_->GetCellAddress(0, 63, 3), u"V1.0");
}

TEST_F(StatusChartCells, LiveValuesAndForcedFlagsComeFromTheCache) {
  ASSERT_TRUE(charts_->SetCellAddress(0, 0, 0, u"VW0"));
  ASSERT_TRUE(charts_->SetCellAddress(0, 1, 0, u"I0.1"));
  MonitorCache& cache = project_->monitorCache;
  const MonitorMoment online = Moment(true);
  EXPECT_EQ(charts_->GetCellValueText(Moment(false), 0, 0, 0), u"");
  EXPECT_EQ(charts_->GetCellValueText(online, 0, 0, 0), u"Unknown");  // never read
  // VW0 is made of V bytes 0 and 1 (the fixture type is little-endian).
  for (int32_t offset : {0, 1}) {
    MonitorItem* item = cache.ByteItem(1, offset);
    ASSERT_NE(item, nullptr);
    item->value = offset == 0 ? 0x34 : 0x12;
    item->updateTime = 9000;
  }
  EXPECT_EQ(charts_->GetCellValueText(online, 0, 0, 0), u"4660");
  ASSERT_TRUE(charts_->SetCellFormat(0, 0, 0, 2));  // WORD
  EXPECT_EQ(charts_->GetCellValueText(online, 0, 0, 0), u"16#1234");
  EXPECT_EQ(charts_->GetCellValueText(online, 0, 2, 0), u"");  // an empty cell

  // Forced flags exist for the input bits only.
  EXPECT_EQ(charts_->GetCellForcedState(online, 0, 0, 0), -1);
  EXPECT_TRUE(charts_->ListCellForceChoices(0, 0, 0).empty());
  EXPECT_EQ(charts_->ListCellForceChoices(0, 1, 0), charts_->forcedNames);
  EXPECT_EQ(charts_->GetCellForcedState(online, 0, 1, 0), 2);  // not read yet
  MonitorItem* flags = cache.BitItem(0, 0);
  ASSERT_NE(flags, nullptr);
  flags->value = 0x02;
  flags->updateTime = 9000;
  EXPECT_EQ(charts_->GetCellForcedState(online, 0, 1, 0), 0);
  flags->value = 0x01;
  EXPECT_EQ(charts_->GetCellForcedState(online, 0, 1, 0), 1);

  // Writes and forces need a cell that can take them (and the link, which is offline here).
  EXPECT_FALSE(ForceChartCell(*project_, 0, 0, 0, 0));    // no forced flags
  EXPECT_FALSE(ForceChartCell(*project_, 0, 1, 0, 2));    // no such choice
  EXPECT_FALSE(WriteChartCell(*project_, 0, 2, 0, u"5"));  // an empty cell
  EXPECT_FALSE(WriteChartCell(*project_, 0, 0, 0, u"5"));  // offline
}

TEST_F(StatusChartCells, TextClipboardOfABlockOfCells) {
  ASSERT_TRUE(charts_->SetCellAddress(0, 0, 0, u"VW0"));
  ASSERT_TRUE(charts_->SetCellFormat(0, 0, 0, 2));
  ASSERT_TRUE(charts_->SetCellAddress(0, 0, 1, u"I0.0"));
  ASSERT_TRUE(charts_->SetCellAddress(0, 1, 1, u"VB3"));
  std::u16string text;
  EXPECT_EQ(charts_->CopyCells(Moment(false), 0, 0, 2, 0, 2, text), 0);
  EXPECT_EQ(text, u"VW0\tWORD\t\t\tI0.0\tBOOL\t\tUnknown\r\n\t\t\t\tVB3\tSINT\t\t\r\n");
  for (auto [firstRow, endRow, firstGroup, endGroup] :
       {std::tuple{1, 1, 0, 1}, std::tuple{0, 65, 0, 1}, std::tuple{-1, 1, 0, 1}, std::tuple{0, 1, 2, 5}}) {
    std::u16string untouched = u"x";
    EXPECT_EQ(charts_->CopyCells(Moment(false), 0, firstRow, endRow, firstGroup, endGroup, untouched), -1);
    EXPECT_EQ(untouched, u"x");
  }

  // Pasting what was copied makes the addresses and formats again, values and forces aside.
  EXPECT_EQ(charts_->PasteCells(0, text, 10, 2), 0);
  EXPECT_EQ(charts_->GetCellAddress(0, 10, 2), u"VW0");
  EXPECT_EQ(charts_->GetCellFormat(0, 10, 2), 2);
  EXPECT_EQ(charts_->GetCellAddress(0, 10, 3), u"I0.0");
  EXPECT_EQ(charts_->GetCellAddress(0, 11, 3), u"VB3");
  EXPECT_EQ(charts_->GetCellAddress(0, 11, 2), u"");

  // A line of the wrong field count ends the paste with -1; the lines before it stay pasted. An
  // address that does not resolve leaves its cell as it was and the paste goes on. A cell whose
  // address stays takes the pasted format all the same.
  ASSERT_TRUE(charts_->SetCellAddress(0, 31, 0, u"VB31"));
  const struct {
    const char* what;
    std::u16string text;
    int32_t row;
    int32_t result;
    std::vector<std::tuple<int32_t, std::u16string, int32_t>> cells;  // row of group 0, address, format
  } pastes[] = {
      {"a bad line after a good one", u"VB7\tUSINT\t\t\r\nVB8\tSINT\t\t\t\r\nVB9\t\t\t\r\n", 20, -1,
       {{20, u"VB7", 1}, {21, u"", -1}, {22, u"", -1}}},
      {"an address that does not resolve", u"VB7\tBYTE\t\t\r\nnonsense\tINT\t\t\r\nVB9\t\t\t\r\n", 30, 0,
       {{30, u"VB7", 2}, {31, u"VB31", 0}, {32, u"VB9", 0}}},
      {"the same address in another format", u"VB31\tUSINT\t\t\r\n", 31, 0, {{31, u"VB31", 1}}},
  };
  for (const auto& paste : pastes) {
    SCOPED_TRACE(paste.what);
    EXPECT_EQ(charts_->PasteCells(0, paste.text, paste.row, 0), paste.result);
    for (const auto& [row, address, format] : paste.cells) {
      EXPECT_EQ(charts_->GetCellAddress(0, row, 0), address) << row;
      EXPECT_EQ(charts_->GetCellFormat(0, row, 0), format) << row;
    }
  }
  // A start cell that does not exist answers -1 and changes nothing.
  const std::vector<StatusChartCell> before = charts_->GetChartCells(0);
  for (auto [id, row, group] : {std::tuple{0u, 64, 0}, std::tuple{0u, -1, 0}, std::tuple{0u, 0, 4},
                                std::tuple{0u, 0, -1}, std::tuple{9u, 0, 0}})
    EXPECT_EQ(charts_->PasteCells(id, u"VB1\t\t\t\r\n", row, group), -1);
  EXPECT_EQ(charts_->GetChartCells(0), before);
  // Rows and groups past the chart are left out.
  EXPECT_EQ(charts_->PasteCells(0, u"VB9\t\t\t\tVB10\t\t\t\r\nVB11\t\t\t\r\n", 63, 3), 0);
  EXPECT_EQ(charts_->GetCellAddress(0, 63, 3), u"VB9");

  // Cut gives the text and empties the block.
  std::u16string cut;
  EXPECT_EQ(charts_->CutCells(Moment(false), 0, 10, 12, 2, 4, cut), 0);
  EXPECT_EQ(cut, u"VW0\tWORD\t\t\tI0.0\tBOOL\t\tUnknown\r\n\t\t\t\tVB3\tSINT\t\t\r\n");
  EXPECT_EQ(charts_->GetCellAddress(0, 10, 2), u"");
  EXPECT_EQ(charts_->GetCellFormat(0, 11, 3), -1);
}

TEST_F(StatusChartCells, ChartListAndSymbolicAddresses) {
  EXPECT_TRUE(charts_->CanInsertChart());
  EXPECT_EQ(charts_->InsertChart(), 1u);
  EXPECT_EQ(charts_->InsertChart(), 2u);
  EXPECT_EQ(charts_->InsertChart(), 3u);
  EXPECT_FALSE(charts_->CanInsertChart());
  EXPECT_EQ(charts_->InsertChart(), NoTable);
  EXPECT_EQ(charts_->DeleteChart(1), 2u);
  EXPECT_EQ(charts_->DeleteChart(3), 2u);
  EXPECT_EQ(charts_->DeleteChart(7), NoTable);
  EXPECT_EQ(charts_->DeleteChart(0), 2u);
  EXPECT_EQ(charts_->DeleteChart(2), 0u);  // the last one: a fresh chart
  EXPECT_EQ(charts_->charts.ListIds(), std::vector<uint32_t>{0});

  project_->symbolTables.SetRowName(0, 0, u"Motor");
  project_->symbolTables.SetRowAddress(0, 0, u"V0.0");
  ASSERT_TRUE(charts_->SetCellAddress(0, 0, 0, u"V0.0"));
  ASSERT_TRUE(charts_->SetCellAddress(0, 1, 0, u"V0.1"));
  charts_->UseSymbolicChartAddresses();
  EXPECT_EQ(Addresses(0, 0, 2), (std::vector<std::u16string>{u"Motor", u"V0.1"}));
  charts_->UseAbsoluteChartAddresses();
  EXPECT_EQ(Addresses(0, 0, 2), (std::vector<std::u16string>{u"V0.0", u"V0.1"}));
}
