#include <gtest/gtest.h>

#include "model/SymbolTables.h"
#include "model/TableSet.h"

using namespace Tovra;

namespace {

// A symbol-table set with defaults USR_0 .. USR_3 and the given current ids.
TableSet<SymbolTable> UserTables(std::vector<uint32_t> current) {
  TableSet<SymbolTable> set;
  for (uint32_t n = 0; n < 4; ++n) {
    const std::u16string digit(1, char16_t(u'0' + n));
    set.defaults[n] = SymbolTable{TableHeader{u"USR_" + digit, u"USR" + digit, {}}, std::vector<SymbolRow>(n + 1)};
  }
  set.reservedNames = {u"MOVW", u"LD"};
  for (uint32_t id : current) set.CopyDefaultTable(id);
  return set;
}

}  // namespace

TEST(TableSet, NormalizeAddressNumber) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"SBR007", u"SBR7"}, {u"SBR0", u"SBR0"}, {u"007", u"07"}, {u"ABC", u"ABC"},
      {u"", u""},           {u"7", u"7"},       {u"INT99999999999", u"INT"},
  };
  for (const auto& [text, normal] : cases) EXPECT_EQ(NormalizeAddressNumber(text), normal) << std::string(text.begin(), text.end());
}

TEST(TableSet, NameRule) {
  TableSet<SymbolTable> set = UserTables({0, 1});
  struct Case {
    std::u16string name;
    uint32_t id;
    bool valid;
  } cases[] = {
      {u"USR0", 0, false},    // a default address, its own included
      {u"USR00", 0, false},   // normalises to one
      {u"USR_1", 0, false},   // another table's default name
      {u"USR_1", 1, true},    // its own default name
      {u"USR_0", 0, true},
      {u"MOVW", 0, false},    // reserved
      {u"movw", 0, true},     // reserved names compare case-sensitively
      {u"", 0, false},
      {u"1A", 0, false},
      {u"A-B", 0, false},
      {u"_1", 0, true},
      {u"泵站", 0, true},      // CJK ideographs are letters
      {u"Pump_2", 0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(set.IsEntryNameValid(c.name, c.id), c.valid) << std::string(c.name.begin(), c.name.end()) << " " << c.id;
  // A name carried by two current tables fails for both.
  set.current[0].header.symbol = u"PUMP";
  set.current[1].header.symbol = u"PUMP";
  EXPECT_FALSE(set.IsEntryNameValid(u"PUMP", 0));
  EXPECT_FALSE(set.IsEntryConsistent(1));
}

TEST(TableSet, RemoveSelectsTheNextTable) {
  TableSet<SymbolTable> set = UserTables({0, 1, 2});
  EXPECT_EQ(set.RemoveTable(1), 2u);   // the next higher
  EXPECT_EQ(set.RemoveTable(2), 0u);   // the highest: the one below
  EXPECT_EQ(set.RemoveTable(7), NoTable);
  set.current[0].rows.clear();
  EXPECT_EQ(set.RemoveTable(0), 0u);   // the only one: the lowest free default, fresh
  EXPECT_EQ(set.current.at(0).rows.size(), 1u);
  EXPECT_EQ(set.ListIds(), std::vector<uint32_t>{0});

  TableSet<SymbolTable> none;
  none.current[5];
  EXPECT_EQ(none.RemoveTable(5), NoTable);  // the type allows no table
}

TEST(TableSet, AddAndCopyDefaults) {
  TableSet<SymbolTable> set = UserTables({1});
  EXPECT_EQ(set.ListFreeDefaultIds(), (std::vector<uint32_t>{0, 2, 3}));
  EXPECT_EQ(set.AddFirstFreeDefault(), 0u);
  EXPECT_EQ(set.CopyDefaultTable(9), NoTable);
  EXPECT_EQ(set.GetOrAdd(9).rows.size(), 0u);
  EXPECT_EQ(set.DropTablesWithoutDefault(), std::vector<uint32_t>{9});
  EXPECT_THROW(set.Get(9), ExceptionLogicError);
  set.AddFirstFreeDefault();
  set.AddFirstFreeDefault();
  EXPECT_EQ(set.AddFirstFreeDefault(), NoTable);
}

TEST(TableSet, RepairHeader) {
  TableSet<SymbolTable> set = UserTables({0, 1});
  set.current[0].header = TableHeader{u"Valid_Name", u"XX9", u"kept"};
  set.current[1].header = TableHeader{u"USR_0", u"USR1", u"also kept"};
  EXPECT_TRUE(set.RepairHeader(0));
  EXPECT_EQ(set.current[0].header, (TableHeader{u"Valid_Name", u"USR0", u"kept"}));
  EXPECT_TRUE(set.RepairHeader(1));
  EXPECT_EQ(set.current[1].header, (TableHeader{u"USR_1", u"USR1", u"also kept"}));
  EXPECT_FALSE(set.RepairHeader(3));
  EXPECT_TRUE(set.IsEntryConsistent(0));
}

TEST(TableSet, LookupsAndReplacements) {
  TableSet<SymbolTable> set = UserTables({0, 1});
  set.current[1].header.symbol = u"PUMP";
  bool found = false;
  EXPECT_EQ(set.FindEntryIdByAddress(u"USR001", true, &found), 1u);
  EXPECT_TRUE(found);
  EXPECT_EQ(set.FindEntryIdByName(u"USR_3", true, &found), NoTable);
  EXPECT_FALSE(found);
  EXPECT_EQ(set.FindEntryIdByName(u"USR_3", false), 3u);
  EXPECT_EQ(set.GetEntryNameById(1, true), u"PUMP");
  EXPECT_EQ(set.GetEntryNameById(1, false), u"USR_1");
  EXPECT_EQ(set.GetEntryAddressById(5, true, &found), u"");
  EXPECT_FALSE(found);

  struct Case {
    bool (TableSet<SymbolTable>::*op)(std::u16string&) const;
    std::u16string in;
    bool ok;
    std::u16string out;
  } cases[] = {
      {&TableSet<SymbolTable>::EntryAddressToName, u"USR01", true, u"PUMP"},
      {&TableSet<SymbolTable>::EntryAddressToName, u"USR3", false, u"USR3"},
      {&TableSet<SymbolTable>::EntryNameToAddress, u"PUMP", true, u"USR1"},
      {&TableSet<SymbolTable>::DefaultEntryNameToName, u"USR_1", true, u"PUMP"},
      {&TableSet<SymbolTable>::DefaultEntryNameToName, u"USR_2", false, u"USR_2"},
      {&TableSet<SymbolTable>::EntryNameToDefaultName, u"PUMP", true, u"USR_1"},
  };
  for (const Case& c : cases) {
    std::u16string text = c.in;
    EXPECT_EQ((set.*c.op)(text), c.ok);
    EXPECT_EQ(text, c.out);
  }
}

TEST(TableSet, RepairAfterLoadNotesWhatItChanges) {
  TableSet<SymbolTable> set = UserTables({});
  set.GetOrAdd(9).header = TableHeader{u"X", u"USR9", {}};
  RepairNotes notes;
  RepairTableSet(set, notes, [](uint32_t) { return true; });
  EXPECT_EQ(set.ListIds(), std::vector<uint32_t>{0});  // nothing left: the first free default
  ASSERT_EQ(notes.Lines.size(), 1u);
  EXPECT_NE(notes.Lines[0].find(u"X (USR9)"), std::u16string::npos);

  set.current[0].header.symbol = u"MINE";
  set.current[0].rows.resize(3);
  RepairTableSet(set, notes, [](uint32_t) { return false; });
  EXPECT_EQ(set.current[0].header.symbol, u"USR_0");
  EXPECT_EQ(set.current[0].rows.size(), 1u);
  EXPECT_EQ(notes.Lines.size(), 2u);
}

TEST(TableSet, RenameRefusesTakenAndMalformedNames) {
  TableSet<SymbolTable> set = UserTables({0, 1});
  set.current[1].header.symbol = u"PUMP";
  struct Case {
    std::u16string symbol;
    bool accepted;
  } cases[] = {
      {u"USR_0", false},   // unchanged
      {u"USR_1", false},   // another table's default name, though that table is renamed
      {u"USR_2", false},   // the default name of a table that does not exist
      {u"PUMP", false},    // another table's current name
      {u"USR3", false},    // a default address
      {u"USR0003", false}, // the same with leading zeros
      {u"MOVW", false},    // reserved
      {u"", false},
      {u"2ND", false},
      {u"A B", false},
      {u"A-B", false},
      {u"A.B", false},
      {u"泵站2", true},
      {u"movw", true},
  };
  for (const Case& c : cases) {
    TableSet<SymbolTable> copy = set;
    EXPECT_EQ(copy.SetSymbol(c.symbol, 0), c.accepted) << std::string(c.symbol.begin(), c.symbol.end());
    EXPECT_EQ(copy.GetSymbol(0), c.accepted ? c.symbol : u"USR_0");
  }
  // Back to its own default name, refused as a new name for any table.
  ASSERT_TRUE(set.SetSymbol(u"TANK", 0));
  EXPECT_FALSE(set.IsNewSymbolValid(u"USR_0"));
  EXPECT_TRUE(set.SetSymbol(u"USR_0", 0));
  EXPECT_TRUE(set.SetSymbol(u"USR_1", 1));
  EXPECT_THROW(set.SetSymbol(u"X", 3), ExceptionLogicError);
  EXPECT_THROW(set.GetComment(3), ExceptionLogicError);
}

TEST(TableSet, CommentChangesOnlyWhenDifferent) {
  TableSet<SymbolTable> set = UserTables({0});
  EXPECT_TRUE(set.SetComment(0, u"pumps"));
  EXPECT_FALSE(set.SetComment(0, u"pumps"));
  EXPECT_EQ(set.GetComment(0), u"pumps");
  EXPECT_THROW(set.SetComment(2, u"x"), ExceptionLogicError);
}

TEST(TableSet, AddressMovesTheTable) {
  TableSet<SymbolTable> set = UserTables({0, 1});
  set.current[0].header.comment = u"kept";
  set.current[0].rows.resize(5);
  uint32_t moved = 0;
  for (const char16_t* refused : {u"USR0", u"USR000", u"USR9", u"USR1", u"XYZ", u""}) {
    EXPECT_FALSE(set.SetAddress(0, refused, moved)) << std::u16string(refused).size();
    EXPECT_EQ(moved, NoTable);
  }
  EXPECT_EQ(set.ListIds(), (std::vector<uint32_t>{0, 1}));

  // Still with its default name: it takes the new id's default name; comment and rows stay.
  ASSERT_TRUE(set.SetAddress(0, u"USR03", moved));
  EXPECT_EQ(moved, 3u);
  EXPECT_EQ(set.ListIds(), (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(set.current.at(3).header, (TableHeader{u"USR_3", u"USR3", u"kept"}));
  EXPECT_EQ(set.current.at(3).rows.size(), 5u);

  // A name the user gave stays.
  ASSERT_TRUE(set.SetSymbol(u"TANK", 1));
  ASSERT_TRUE(set.SetAddress(1, u"USR0", moved));
  EXPECT_EQ(moved, 0u);
  EXPECT_EQ(set.current.at(0).header, (TableHeader{u"TANK", u"USR0", {}}));
  EXPECT_THROW(set.SetAddress(1, u"USR2", moved), ExceptionLogicError);
}
