#include <gtest/gtest.h>

#include "ModelTest.h"
#include "env/Exceptions.h"
#include "platform/text/Text.h"
#include "support/TestPaths.h"
#include "support/TestText.h"

using namespace Tovra;

namespace {

enum : int32_t { BOOL = 0, BYTE = 1, WORD = 2, INT = 5 };

class DataBlocksTest : public varn_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    project_ = &varn_test::PushNewProject();
    data_ = &project_->dataBlocks;
  }
  void Row(uint32_t page, int32_t index, int32_t type, std::u16string address, std::u16string value) {
    data_->SetRowType(page, index, type);
    data_->SetRowAddress(page, index, address);
    data_->SetRowValue(page, index, value);
  }
  Project* project_ = nullptr;
  DataBlockTable* data_ = nullptr;
};

}  // namespace

TEST_F(DataBlocksTest, NewProjectHasOnePage) {
  EXPECT_EQ(data_->pages.ListIds(), std::vector<uint32_t>{0});
  EXPECT_EQ(data_->pages.Get(0).header, (TableHeader{u"DAT_0", u"DAT0", u""}));
  ASSERT_EQ(data_->pages.Get(0).rows.size(), 4u);
  EXPECT_EQ(data_->GetRowType(0, 0), BOOL);
  EXPECT_EQ(data_->accessKeys[WORD], u"Wv:-:Lv:");
  EXPECT_EQ(data_->InsertPage(), 1u);
  EXPECT_EQ(data_->DeletePage(1), 0u);
  EXPECT_EQ(data_->DeletePage(0), 0u);  // the only page comes back fresh
  EXPECT_EQ(data_->DeletePage(5), NoTable);
}

TEST_F(DataBlocksTest, RowFlags) {
  struct Case {
    const char* what;
    int32_t type;
    std::u16string address;
    std::u16string value;
    int32_t flags;
    std::u16string storedAddress;
  } cases[] = {
      {"all valid, canonical", WORD, u"vw10", u"16#ff", DataFullyValid, u"VW10"},
      {"value out of range", BYTE, u"VB0", u"300", 1 | 2 | 8, u"VB0"},
      {"address of the wrong width", WORD, u"VB0", u"1", 1 | 4 | 8, u"VB0"},
      {"local area refused", INT, u"LW0", u"-5", 1 | 4 | 8, u"LW0"},
      {"type outside the eleven", 11, u"VB0", u"1", 8, u"VB0"},
  };
  for (const Case& c : cases) {
    Row(0, 0, c.type, c.address, c.value);
    EXPECT_EQ(data_->GetRow(0, 0).flags, c.flags) << c.what;
    EXPECT_EQ(data_->GetRowAddress(0, 0), c.storedAddress) << c.what;
  }
}

// With an FX memory library a value may carry an index register: its text is written back in
// canonical form like any other, but such a value is no valid initial value.
TEST_F(DataBlocksTest, IndexedValuesAreWrittenBackButNotValid) {
  project_->managerVar.Load(varn_test::U(varn_test::FixturesDir() + "/Kvel/FixFx/ManagerVar_en_US.xml"));
  struct Case {
    std::u16string value;
    int32_t flags;
    std::u16string stored;
  } cases[] = {
      {u"10z2", 1 | 2 | 8, u"10Z2"},
      {u"7v", 1 | 2 | 8, u"7V"},
      {u"k12", DataFullyValid, u"12"},
      {u"10z9", 1 | 2 | 8, u"10z9"},
  };
  for (const Case& c : cases) {
    Row(0, 0, INT, u"d10", c.value);
    EXPECT_EQ(data_->GetRow(0, 0).flags, c.flags) << plat::Utf16ToUtf8(c.value);
    EXPECT_EQ(data_->GetRowAddress(0, 0), u"D10");
    EXPECT_EQ(data_->GetRowValue(0, 0), c.stored);
  }
}

TEST_F(DataBlocksTest, DuplicateAddressesAcrossPages) {
  data_->InsertPage();
  Row(0, 0, BYTE, u"VB4", u"1");
  Row(1, 2, BYTE, u"vb4", u"2");
  EXPECT_EQ(data_->GetRow(0, 0).flags & DataAddressValid, 0);
  EXPECT_EQ(data_->GetRow(1, 2).flags & DataAddressValid, 0);
  Row(1, 2, WORD, u"VW4", u"2");  // overlapping memory, other text
  EXPECT_EQ(data_->GetRow(0, 0).flags, DataFullyValid);
  EXPECT_EQ(data_->GetRow(1, 2).flags, DataFullyValid);
  EXPECT_EQ(data_->GetRowValue(1, 2), u"16#0002");  // canonical: words in hexadecimal
  EXPECT_FALSE(data_->SetRowValue(1, 2, u"16#0002"));
  EXPECT_THROW(data_->SetRowValue(1, 9, u"2"), ExceptionLogicError);
  EXPECT_THROW(data_->GetRow(3, 0), ExceptionLogicError);
}

TEST_F(DataBlocksTest, RowsInsertDeleteCopyPaste) {
  EXPECT_EQ(data_->DeleteRow(0, 0, 4), 0);
  EXPECT_EQ(data_->pages.Get(0).rows.size(), 1u);
  EXPECT_EQ(data_->InsertRow(0, 1), 1);
  EXPECT_EQ(data_->InsertRow(0, 3), -1);
  Row(0, 0, INT, u"VW0", u"7");
  data_->SetRowComment(0, 0, u"speed");
  std::u16string text;
  EXPECT_EQ(data_->CopyRows(0, 0, 1, text), 0);
  EXPECT_EQ(text, u"VW0\tINT\t7\tspeed\r\n");
  EXPECT_EQ(data_->CopyRows(0, 0, 3, text), -1);

  const std::vector<DataBlockRow> before = data_->pages.Get(0).rows;
  for (const std::u16string bad : {u"VB0\tBYTE\t1\t\r\nVB1\tBYTE\t1\r\n", u"VB0\tbool\t1\t\r\n", u"\r\n", u""}) {
    EXPECT_EQ(data_->PasteRows(0, bad, 0), -1);
    EXPECT_EQ(data_->pages.Get(0).rows, before);
  }
  EXPECT_EQ(data_->PasteRows(0, u"VB0\tBYTE\t1\t\r\nVB1\tBOOL\t0\tx\r\n", 2), 2);
  EXPECT_EQ(data_->pages.Get(0).rows.size(), 4u);
  EXPECT_EQ(data_->GetRowType(0, 3), BOOL);
  EXPECT_THROW(data_->PasteRows(7, u"", 0), ExceptionLogicError);
  EXPECT_EQ(data_->CutRows(0, 2, 4, text), 1);
  EXPECT_EQ(text, u"VB0\tBYTE\t16#01\t\r\nVB1\tBOOL\t0\tx\r\n");
}

TEST_F(DataBlocksTest, SymbolicView) {
  SymbolTables& symbols = project_->symbolTables;
  symbols.SetRowType(0, 0, WORD);
  symbols.SetRowName(0, 0, u"Speed");
  symbols.SetRowAddress(0, 0, u"VW2");
  GetEnvironment().PlcConfig.SymbolicAddr = 1;
  Row(0, 0, WORD, u"vw2", u"5");
  EXPECT_EQ(data_->GetRowAddress(0, 0), u"Speed");
  EXPECT_EQ(data_->GetRow(0, 0).flags, DataFullyValid);
  Row(0, 1, WORD, u"Speed", u"6");  // typed by name: the same address twice
  EXPECT_EQ(data_->GetRow(0, 1).flags & DataAddressValid, 0);
  data_->ShowAddresses();
  EXPECT_EQ(data_->GetRowAddress(0, 0), u"VW2");
  GetEnvironment().PlcConfig.SymbolicAddr = 0;
  data_->ShowSymbols();
  EXPECT_EQ(data_->GetRowAddress(0, 0), u"Speed");
  data_->ShowAddresses();
  data_->ValidateRows();
  EXPECT_EQ(data_->GetRowAddress(0, 0), u"VW2");
}

TEST_F(DataBlocksTest, RepairAfterLoad) {
  Project& project = varn_test::PushResetProject();
  DataBlockTable& data = project.dataBlocks;
  DataBlockPage& page = data.pages.GetOrAdd(1);
  page.header = TableHeader{u"Recipes", u"DAT1", {}};
  page.rows.resize(130);
  data.pages.GetOrAdd(9);
  RepairNotes notes;
  data.RepairAfterLoad(notes);
  EXPECT_EQ(data.pages.ListIds(), std::vector<uint32_t>{1});
  EXPECT_EQ(data.pages.Get(1).rows.size(), 100u);
  EXPECT_NE(notes.Text().find(u"Recipes (DAT1): 30 of 130 rows beyond the limit were removed"), std::u16string::npos);
  EXPECT_EQ(notes.Lines.size(), 2u);
  data.pages.Get(1).rows[0].type = 13;
  EXPECT_THROW(data.RepairAfterLoad(notes), ExceptionLogicError);
  EXPECT_EQ(ResetDataPageFromDefault(data, 2, {DataBlockRow()}), 2u);
  EXPECT_EQ(data.pages.Get(2).header.symbol, u"DAT_2");
  EXPECT_EQ(ResetDataPageFromDefault(data, 4, {}), NoTable);
}

TEST_F(DataBlocksTest, DuplicateTestMatchesAPairwiseCount) {
  data_->InsertPage();
  data_->InsertPage();
  // 3 pages of rows whose addresses repeat in a pattern, some of them invalid.
  for (uint32_t page = 0; page < 3; ++page) {
    std::vector<DataBlockRow>& rows = data_->pages.Get(page).rows;
    rows.resize(60);
    for (size_t i = 0; i < rows.size(); ++i) {
      const size_t n = (page * 60 + i) * 7 % 97;
      const std::string address = n % 11 == 0 ? "XB" + std::to_string(n) : "VB" + std::to_string(n);
      rows[i].type = BYTE;
      rows[i].address.assign(address.begin(), address.end());
      rows[i].value = u"1";
    }
  }
  data_->ValidateRows();
  std::vector<const DataBlockRow*> listed;
  for (const auto& [id, page] : data_->pages.current)
    for (const DataBlockRow& row : page.rows)
      if (row.address[0] == u'V') listed.push_back(&row);
  for (const DataBlockRow* row : listed) {
    int same = 0;
    for (const DataBlockRow* other : listed) same += other->address == row->address;
    EXPECT_EQ((row->flags & DataAddressValid) != 0, same == 1) << std::string(row->address.begin(), row->address.end());
  }
}

TEST_F(DataBlocksTest, ANameTypedBeforeItsSymbolResolvesOnceTheSymbolExists) {
  Row(0, 0, WORD, u"Speed", u"16#0001");
  EXPECT_EQ(data_->GetRow(0, 0).flags & DataAddressValid, 0);
  SymbolTables& symbols = project_->symbolTables;
  symbols.SetRowType(0, 0, WORD);
  symbols.SetRowName(0, 0, u"Speed");
  symbols.SetRowAddress(0, 0, u"VW8");
  data_->SetRowComment(0, 1, u"any edit validates");
  EXPECT_EQ(data_->GetRowAddress(0, 0), u"VW8");
  EXPECT_EQ(data_->GetRow(0, 0).flags, DataFullyValid);
}
