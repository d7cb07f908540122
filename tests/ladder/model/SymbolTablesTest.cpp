#include <gtest/gtest.h>

#include <iterator>
#include <random>

#include "ModelTest.h"
#include "env/Exceptions.h"

using namespace Tovra;

namespace {

class SymbolTablesTest : public varn_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    symbols_ = &varn_test::PushNewProject().symbolTables;
  }
  // Sets one row's fields through the operations.
  void Row(uint32_t id, int32_t index, std::u16string name, std::u16string address, int32_t type = 0) {
    symbols_->SetRowType(id, index, type);
    symbols_->SetRowName(id, index, name);
    symbols_->SetRowAddress(id, index, address);
  }
  SymbolTables* symbols_ = nullptr;
};

enum : int32_t { BOOL = 0, BYTE = 1, WORD = 2, REAL = 10, STRING = 11 };

}  // namespace

TEST_F(SymbolTablesTest, NewProjectHasOneDefaultTable) {
  EXPECT_EQ(symbols_->tables.ListIds(), std::vector<uint32_t>{0});
  const SymbolTable& table = symbols_->tables.Get(0);
  EXPECT_EQ(table.header, (TableHeader{u"USR_0", u"USR0", u""}));
  ASSERT_EQ(table.rows.size(), 10u);
  EXPECT_EQ(table.rows[0].flags, RowSectionValid | RowTypeValid | RowProcessed);  // 19
  EXPECT_EQ(symbols_->InsertTable(), 1u);
  EXPECT_EQ(symbols_->InsertTable(), 2u);
  EXPECT_EQ(symbols_->InsertTable(), 3u);
  EXPECT_EQ(symbols_->InsertTable(), NoTable);
  EXPECT_EQ(symbols_->sectionNames, (std::vector<std::u16string>{u"IN", u"IN_OUT", u"OUT", u"TEMP"}));
  EXPECT_EQ(symbols_->typeNames.size(), 12u);
  EXPECT_EQ(symbols_->globalKeys[REAL], u"Dv:-:Lv:");
  EXPECT_EQ(symbols_->inputKeys[BOOL], u"Tcavp:");
}

TEST_F(SymbolTablesTest, RowFlagsAndCanonicalAddresses) {
  struct Case {
    const char* what;
    std::u16string name;
    std::u16string address;
    int32_t type;
    int32_t flags;
    std::u16string stored;
  } cases[] = {
      {"valid word, canonical text", u"Pump", u"vw010", WORD, RowFullyValid, u"VW10"},
      {"bit address", u"Start", u"i0.1", BOOL, RowFullyValid, u"I0.1"},
      {"byte address for a BOOL", u"Pump", u"VB0", BOOL, 1 | 2 | 4 | 16, u"VB0"},
      {"local area not allowed", u"Pump", u"L0.0", BOOL, 1 | 2 | 4 | 16, u"L0.0"},
      {"name reads as an address", u"V0.0", u"V1.0", BOOL, 1 | 2 | 8 | 16, u"V1.0"},
      {"name starts with a digit", u"1Pump", u"V1.0", BOOL, 1 | 2 | 8 | 16, u"V1.0"},
      {"STRING has no key", u"Text", u"VB0", STRING, 1 | 2 | 4 | 16, u"VB0"},
      {"type 14", u"Pump", u"V0.0", 14, 1 | 4 | 16, u"V0.0"},
  };
  for (const Case& c : cases) {
    Row(0, 0, c.name, c.address, c.type);
    EXPECT_EQ(symbols_->GetRow(0, 0).flags, c.flags) << c.what;
    EXPECT_EQ(symbols_->GetRowAddress(0, 0), c.stored) << c.what;
  }
}

TEST_F(SymbolTablesTest, NamesAndAddressesAreUniqueProjectWide) {
  symbols_->InsertTable();
  Row(0, 0, u"Pump", u"V0.0");
  Row(1, 3, u"Pump", u"V0.1");
  EXPECT_EQ(symbols_->GetRow(0, 0).flags & RowNameValid, 0);
  EXPECT_EQ(symbols_->GetRow(1, 3).flags & RowNameValid, 0);
  EXPECT_TRUE(symbols_->SetRowName(1, 3, u"Valve"));
  EXPECT_EQ(symbols_->GetRow(0, 0).flags, RowFullyValid);
  EXPECT_EQ(symbols_->GetRow(1, 3).flags, RowFullyValid);
  // The same address in two spellings clashes once both are canonical; overlapping memory
  // in different texts does not.
  Row(1, 4, u"Other", u"v0.0");
  EXPECT_EQ(symbols_->GetRow(0, 0).flags & RowAddressValid, 0);
  EXPECT_EQ(symbols_->GetRow(1, 4).flags & RowAddressValid, 0);
  Row(1, 4, u"Other", u"VB0", BYTE);
  EXPECT_EQ(symbols_->GetRow(0, 0).flags, RowFullyValid);
  EXPECT_EQ(symbols_->GetRow(1, 4).flags, RowFullyValid);
  EXPECT_FALSE(symbols_->SetRowName(1, 4, u"Other"));
  EXPECT_THROW(symbols_->SetRowName(1, 10, u"X"), ExceptionLogicError);
  EXPECT_THROW(symbols_->GetRow(2, 0), ExceptionLogicError);
}

TEST_F(SymbolTablesTest, InsertAndDeleteRows) {
  EXPECT_EQ(symbols_->InsertRow(0, 10), 10);  // at the row count: appends
  EXPECT_EQ(symbols_->InsertRow(0, 12), -1);
  EXPECT_EQ(symbols_->InsertRow(0, -1), -1);
  EXPECT_EQ(symbols_->DeleteRows(0, 3, 3), -1);
  EXPECT_EQ(symbols_->DeleteRows(0, 9, 11), 8);  // the last rows: select the new last
  EXPECT_EQ(symbols_->DeleteRows(0, 2, 4), 2);
  EXPECT_EQ(symbols_->DeleteRows(0, 0, 7), 0);    // all rows: one new row remains
  EXPECT_EQ(symbols_->tables.Get(0).rows.size(), 1u);
  EXPECT_EQ(symbols_->GetRow(0, 0).flags, 19);
  // Full table.
  std::vector<SymbolRow> many(99);
  EXPECT_EQ(symbols_->InsertRows(0, many, 1), 1);
  EXPECT_FALSE(symbols_->CanInsertRow(0, 0));
  EXPECT_EQ(symbols_->InsertRow(0, 0), -1);
  EXPECT_EQ(symbols_->InsertRows(0, {SymbolRow()}, 0), -1);
}

TEST_F(SymbolTablesTest, TextCopyAndAllOrNothingPaste) {
  Row(0, 0, u"Pump", u"VW10", WORD);
  symbols_->SetRowComment(0, 0, u"main pump");
  Row(0, 1, u"Start", u"I0.0");
  std::u16string text;
  EXPECT_EQ(symbols_->CopyRows(0, 0, 2, text), 0);
  EXPECT_EQ(text, u"Pump\tVW10\tWORD\tmain pump\r\nStart\tI0.0\tBOOL\t\r\n");
  EXPECT_EQ(symbols_->CopyRows(0, 1, 11, text), -1);

  std::vector<SymbolRow> before = symbols_->tables.Get(0).rows;
  const std::u16string refused[] = {
      u"A\tV0.0\tBOOL\t\r\nB\tV0.1\tBOOL\r\n",  // second line has three cells
      u"A\tV0.0\tBOOL\t\tx\r\n",                // five cells
      u"A\tV0.0\tbool\t\r\n",                   // type names are exact
      u"A\tV0.0\tBOOL\t\r\n\r\nB\tV0.1\tBOOL\t\r\n",  // an empty line
      u"",
  };
  for (const std::u16string& bad : refused) {
    EXPECT_EQ(symbols_->PasteRows(0, bad, 0), -1);
    EXPECT_EQ(symbols_->tables.Get(0).rows, before);
  }
  EXPECT_EQ(symbols_->PasteRows(0, text, 12), -1);

  // Pasting what was copied reproduces the rows (their names now clash with the originals).
  EXPECT_EQ(symbols_->CutRows(0, 0, 2, text), 0);
  EXPECT_EQ(symbols_->PasteRows(0, text, 3), 3);
  EXPECT_EQ(symbols_->GetRowName(0, 3), u"Pump");
  EXPECT_EQ(symbols_->GetRowType(0, 3), WORD);
  EXPECT_EQ(symbols_->GetRowComment(0, 3), u"main pump");
  EXPECT_EQ(symbols_->GetRow(0, 4).flags, RowFullyValid);
  // A text without the final CR LF pastes as well.
  EXPECT_EQ(symbols_->PasteRows(0, u"Lamp\tQ0.0\tBOOL\tx", 0), 0);
}

TEST_F(SymbolTablesTest, RepairAfterLoad) {
  Project& project = varn_test::PushResetProject();
  SymbolTables& symbols = project.symbolTables;
  SymbolTable& loaded = symbols.tables.GetOrAdd(2);
  loaded.header = TableHeader{u"Motors", u"USR2", {}};
  loaded.rows.resize(120);
  loaded.rows[0].name = u"Pump";
  loaded.rows[0].address = u"vw0";
  loaded.rows[0].type = WORD;
  symbols.tables.GetOrAdd(6).header = TableHeader{u"USR_6", u"USR6", {}};
  RepairNotes notes;
  symbols.RepairAfterLoad(notes);
  EXPECT_EQ(symbols.tables.ListIds(), std::vector<uint32_t>{2});
  EXPECT_EQ(symbols.tables.Get(2).rows.size(), 100u);
  EXPECT_EQ(symbols.GetRowAddress(2, 0), u"VW0");
  EXPECT_EQ(notes.Lines.size(), 2u);
  EXPECT_NE(notes.Text().find(u"Motors (USR2): 20 of 120 rows"), std::u16string::npos);

  symbols.tables.Get(2).rows[5].type = -1;
  EXPECT_THROW(symbols.RepairAfterLoad(notes), ExceptionLogicError);
}

// An edit of one cell recounts that row only: the rows sharing its old or new name or address
// gain or lose their uniqueness as the edit makes them unique or repeated.
TEST_F(SymbolTablesTest, AnEditChangesTheUniquenessOfTheRowsSharingItsTexts) {
  symbols_->InsertTable();
  Row(0, 0, u"Pump", u"V0.0");
  Row(0, 1, u"Pump", u"V0.1");
  Row(1, 2, u"Pump", u"V0.2");
  auto nameValid = [&](uint32_t id, int32_t index) { return (symbols_->GetRow(id, index).flags & RowNameValid) != 0; };
  EXPECT_FALSE(nameValid(0, 0));
  // Three rows hold the name; the first leaves it, then the second: the third becomes unique
  // although the first row, whose text the count started from, holds another name.
  EXPECT_TRUE(symbols_->SetRowName(0, 0, u"Valve"));
  EXPECT_TRUE(nameValid(0, 0));
  EXPECT_FALSE(nameValid(0, 1));
  EXPECT_FALSE(nameValid(1, 2));
  EXPECT_TRUE(symbols_->SetRowName(0, 1, u"Fan"));
  EXPECT_TRUE(nameValid(1, 2));
  EXPECT_EQ(symbols_->GetRow(1, 2).flags, RowFullyValid);
  // Taking the name again repeats it in both rows; a comment changes nothing of that.
  EXPECT_TRUE(symbols_->SetRowName(0, 0, u"Pump"));
  EXPECT_FALSE(nameValid(0, 0));
  EXPECT_FALSE(nameValid(1, 2));
  EXPECT_TRUE(symbols_->SetRowComment(1, 2, u"left pump"));
  EXPECT_FALSE(nameValid(1, 2));
  // An address made canonical clashes with the row holding it; a type that makes it invalid
  // frees the other row.
  EXPECT_TRUE(symbols_->SetRowAddress(0, 1, u"v0.2"));
  EXPECT_EQ(symbols_->GetRow(1, 2).flags & RowAddressValid, 0);
  EXPECT_TRUE(symbols_->SetRowType(0, 1, WORD));
  EXPECT_NE(symbols_->GetRow(1, 2).flags & RowAddressValid, 0);
  EXPECT_EQ(symbols_->GetRow(0, 1).flags & RowAddressValid, 0);
}

// Any sequence of edits leaves every row's flags and address as a whole validation of the same
// rows computes them.
TEST_F(SymbolTablesTest, EditsGiveWhatAWholeValidationGives) {
  symbols_->InsertTable();
  const std::u16string names[] = {u"A", u"B", u"C", u"", u"V0.0", u"1x", u"Long_name_beyond_the_short_form"};
  const std::u16string addresses[] = {u"V0.0", u"v0.0", u"VB0", u"VW0", u"I0.1", u"", u"bad", u"VW00"};
  const int32_t types[] = {BOOL, BYTE, WORD, STRING};
  std::mt19937 random(46);
  auto pick = [&](const auto& list) { return list[random() % std::size(list)]; };
  for (int step = 0; step < 3000; ++step) {
    const uint32_t id = random() % 2;
    const int32_t rows = int32_t(symbols_->tables.Get(id).rows.size());
    const int32_t index = int32_t(random() % uint32_t(rows));
    switch (random() % 20) {
      case 0: symbols_->InsertRow(id, index); break;
      case 1: symbols_->DeleteRows(id, index, index + 1); break;
      case 2: symbols_->SetRowComment(id, index, pick(names)); break;
      case 3:
      case 4: symbols_->SetRowType(id, index, pick(types)); break;
      case 5:
      case 6:
      case 7:
      case 8: symbols_->SetRowAddress(id, index, pick(addresses)); break;
      default: symbols_->SetRowName(id, index, pick(names)); break;
    }
    SymbolTables whole = *symbols_;
    for (auto& [table, rows] : whole.tables.current)
      for (SymbolRow& row : rows.rows) row.memo = SymbolRowMemo{};  // nothing computed is reused
    whole.ValidateRows();
    for (uint32_t table : {0u, 1u}) {
      const std::vector<SymbolRow>& edited = symbols_->tables.Get(table).rows;
      const std::vector<SymbolRow>& expected = whole.tables.Get(table).rows;
      ASSERT_EQ(edited, expected) << "step " << step << ", table " << table;
    }
  }
}
