#include <gtest/gtest.h>

#include <algorithm>

#include "ModelTest.h"
#include "env/Exceptions.h"
#include "model/LocalVariables.h"
#include "model/OperationReport.h"
#include "model/PouConversion.h"

using namespace Tovra;

namespace {

class ProgramBlocksTest : public varn_test::ModelTest {
 protected:
  Project& NewProject() { return varn_test::PushNewProject(); }

};


constexpr uint32_t Sbr(uint32_t n) { return SubroutineNumberBase + n; }

}  // namespace

TEST_F(ProgramBlocksTest, NewProjectHasTheInitialBlocks) {
  Project& project = NewProject();
  ProgramBlocks& blocks = project.programBlocks;
  EXPECT_EQ(blocks.viewMode, FormLad);
  EXPECT_EQ(ListPouNumbers(blocks), (std::vector<uint32_t>{0, Sbr(0)}));
  EXPECT_EQ(GetPouSymbol(blocks, 0), u"MAIN");
  EXPECT_EQ(GetPouAddress(blocks, 0), u"INT0");
  EXPECT_EQ(GetPouSymbol(blocks, Sbr(0)), u"SBR_0");
  EXPECT_EQ(GetPouAddress(blocks, Sbr(0)), u"SBR0");
  // MAIN: the smaller of 8 and 16 networks; subroutines: the smaller of 8 and 3.
  EXPECT_EQ(FindPou(0, blocks).NetworkCount(), 8);
  EXPECT_EQ(FindPou(Sbr(0), blocks).NetworkCount(), 3);
  // Stamped with number, view form and the symbolic setting.
  EXPECT_EQ(FindPou(Sbr(0), blocks).state.blockNumber, static_cast<int32_t>(Sbr(0)));
  EXPECT_EQ(FindPou(Sbr(0), blocks).state.viewForm, FormLad);
  // Default blocks stay unstamped.
  EXPECT_EQ(blocks.mainTable.defaults.at(1).pou.state.blockNumber, -1);
  // Local sections: MAIN has TEMP only; a subroutine IN, IN_OUT, OUT, TEMP.
  std::vector<int32_t> sections;
  for (const SymbolRow& row : FindPou(Sbr(0), blocks).locals) sections.push_back(row.section);
  EXPECT_EQ(sections, (std::vector<int32_t>{SectionIn, SectionInOut, SectionOut, SectionTemp}));
  ASSERT_EQ(FindPou(0, blocks).locals.size(), 1u);
  EXPECT_EQ(FindPou(0, blocks).locals[0].section, SectionTemp);

  EXPECT_TRUE(blocks.CanInsertInterrupt());
  EXPECT_EQ(blocks.InsertInterrupt(), 1u);
  EXPECT_EQ(GetPouSymbol(blocks, 1), u"INT_1");
  EXPECT_EQ(GetPouAddress(blocks, 1), u"INT1");
  EXPECT_THROW(FindPou(7, blocks), ExceptionLogicError);
}

TEST_F(ProgramBlocksTest, InsertAndDeleteSubroutines) {
  ProgramBlocks& blocks = NewProject().programBlocks;
  EXPECT_EQ(blocks.InsertSubroutine(), Sbr(1));
  EXPECT_EQ(blocks.InsertSubroutine(), Sbr(2));
  EXPECT_EQ(blocks.InsertSubroutine(), Sbr(3));
  EXPECT_FALSE(blocks.CanInsertSubroutine());
  EXPECT_EQ(blocks.InsertSubroutine(), NoTable);
  EXPECT_EQ(blocks.DeleteSubroutine(Sbr(1)), Sbr(2));  // the next higher
  EXPECT_EQ(blocks.DeleteSubroutine(Sbr(3)), Sbr(2));  // the highest: the one below
  EXPECT_EQ(blocks.DeleteSubroutine(Sbr(0)), Sbr(2));
  // Deleting the only one leaves a fresh SBR_0.
  EXPECT_EQ(blocks.DeleteSubroutine(Sbr(2)), Sbr(0));
  EXPECT_EQ(ListPouNumbers(blocks), (std::vector<uint32_t>{0, Sbr(0)}));
  EXPECT_EQ(blocks.DeleteSubroutine(Sbr(9)), NoTable);

  // In the STL view a new block's networks are empty statement networks, which the view shows
  // (it cannot show ladder networks), also after an undo and a redo; so is a fresh SBR_0.
  OperationReport quiet(0, 0, 100);
  ConvertAllPous(quiet, blocks, FormStl);
  auto emptyStl = [&](uint32_t number) {
    const std::vector<Network>& networks = FindPou(number, blocks).history.networks;
    return !networks.empty() && std::all_of(networks.begin(), networks.end(), [](const Network& n) {
      return n.form == FormStl && n.stlLines.empty();
    });
  };
  ASSERT_EQ(blocks.InsertSubroutine(), Sbr(1));
  EXPECT_TRUE(emptyStl(Sbr(1)));
  Pou& added = FindPou(Sbr(1), blocks);
  ASSERT_TRUE(added.Undo());
  EXPECT_EQ(added.NetworkCount(), 0);
  ASSERT_TRUE(added.history.Redo());
  EXPECT_TRUE(emptyStl(Sbr(1)));
  EXPECT_EQ(blocks.DeleteSubroutine(Sbr(0)), Sbr(1));
  EXPECT_EQ(blocks.DeleteSubroutine(Sbr(1)), Sbr(0));
  EXPECT_TRUE(emptyStl(Sbr(0)));
}

TEST_F(ProgramBlocksTest, BlockNameRule) {
  ProgramBlocks& blocks = NewProject().programBlocks;
  blocks.InsertSubroutine();
  blocks.InsertInterrupt();
  struct Case {
    std::u16string name;
    bool accepted;
  } cases[] = {
      {u"SBR_0", false},  // another block's default name
      {u"SBR0", false},   // a default address
      {u"SBR00", false},  // normalises to one
      {u"MOVW", false},   // an instruction mnemonic
      {u"1A", false},
      {u"A-B", false},
      {u"INT_1", true},   // the other table's names do not count
      {u"PUMP", true},
      {u"SBR_1", true},   // its own default name back
  };
  for (const Case& c : cases)
    EXPECT_EQ(SetPouSymbol(blocks, Sbr(1), c.name), c.accepted) << std::string(c.name.begin(), c.name.end());
  EXPECT_EQ(GetPouSymbol(blocks, Sbr(1)), u"SBR_1");
  EXPECT_FALSE(SetPouSymbol(blocks, Sbr(1), u"SBR_1"));  // unchanged
  EXPECT_FALSE(SetPouSymbol(blocks, 0x30000, u"X"));     // no table allows the number
  EXPECT_THROW(SetPouSymbol(blocks, Sbr(3), u"X"), ExceptionLogicError);  // allowed, not present
  EXPECT_TRUE(SetPouComment(blocks, 0, u"main loop"));
  EXPECT_FALSE(SetPouComment(blocks, 0, u"main loop"));
  EXPECT_EQ(GetPouComment(blocks, 0), u"main loop");
}

TEST_F(ProgramBlocksTest, ChangingTheAddressMovesTheBlock) {
  ProgramBlocks& blocks = NewProject().programBlocks;
  blocks.InsertSubroutine();  // SBR_1
  blocks.InsertSubroutine();  // SBR_2
  FindPou(Sbr(1), blocks).history.Push(NetworkChange(0, {}, {Network()}));
  uint32_t moved = 0;
  EXPECT_FALSE(SetPouAddress(blocks, Sbr(1), u"SBR2", moved));  // taken
  EXPECT_EQ(moved, NoTable);
  EXPECT_FALSE(SetPouAddress(blocks, Sbr(1), u"SBR9", moved));  // not offered
  EXPECT_FALSE(SetPouAddress(blocks, Sbr(1), u"SBR01", moved));  // unchanged after normalising
  EXPECT_TRUE(SetPouAddress(blocks, Sbr(1), u"SBR3", moved));
  EXPECT_EQ(moved, Sbr(3));
  EXPECT_EQ(GetPouSymbol(blocks, Sbr(3)), u"SBR_3");
  EXPECT_EQ(GetPouAddress(blocks, Sbr(3)), u"SBR3");
  EXPECT_EQ(FindPou(Sbr(3), blocks).NetworkCount(), 4);
  EXPECT_THROW(FindPou(Sbr(1), blocks), ExceptionLogicError);

  // A name the user gave stays; the list-index form stamps the moved block.
  EXPECT_TRUE(SetPouSymbol(blocks, Sbr(3), u"PUMP"));
  EXPECT_EQ(GetAddressChoices(blocks, Sbr(3)), (std::vector<std::u16string>{u"SBR0", u"SBR1", u"SBR2", u"SBR3"}));
  EXPECT_EQ(GetPouAddressIndex(blocks, Sbr(3)), 3);
  EXPECT_EQ(GetPouAddressIndex(blocks, 0x30000), -1);
  const int32_t index = 3;  // MAIN, SBR_0, SBR_2, PUMP
  ASSERT_EQ(blocks.PouNumberAt(index), Sbr(3));
  EXPECT_FALSE(blocks.SetPouAddressAt(index, 7, moved));  // no such choice
  EXPECT_TRUE(blocks.SetPouAddressAt(index, 1, moved));
  EXPECT_EQ(moved, Sbr(1));
  EXPECT_EQ(GetPouSymbol(blocks, Sbr(1)), u"PUMP");
  EXPECT_EQ(FindPou(Sbr(1), blocks).state.blockNumber, static_cast<int32_t>(Sbr(1)));

  // The typed form stamps the moved block as well; a refused move changes nothing.
  EXPECT_FALSE(blocks.MovePou(Sbr(1), u"SBR2", moved));
  EXPECT_EQ(moved, NoTable);
  EXPECT_TRUE(blocks.MovePou(Sbr(1), u"SBR03", moved));
  EXPECT_EQ(moved, Sbr(3));
  EXPECT_EQ(FindPou(Sbr(3), blocks).state.blockNumber, static_cast<int32_t>(Sbr(3)));
}

TEST_F(ProgramBlocksTest, ListsAndTextCopy) {
  ProgramBlocks& blocks = NewProject().programBlocks;
  blocks.InsertInterrupt();
  blocks.InsertInterrupt();
  blocks.InsertSubroutine();
  EXPECT_EQ(ListPouNumbers(blocks), (std::vector<uint32_t>{0, 1, 2, Sbr(0), Sbr(1)}));
  EXPECT_EQ(blocks.CountPous(), 5);
  EXPECT_EQ(blocks.PouNumberAt(5), NoTable);
  EXPECT_EQ(blocks.GetPouSymbolAt(3), u"SBR_0");
  EXPECT_THROW(blocks.GetPouAddressAt(5), ExceptionLogicError);
  SetPouComment(blocks, 1, u"timer");
  std::u16string text = u"old";
  EXPECT_FALSE(blocks.CopyRowsAsText(0, 6, text));
  EXPECT_FALSE(blocks.CopyRowsAsText(2, 2, text));
  EXPECT_EQ(text, u"old");
  EXPECT_TRUE(blocks.CopyRowsAsText(0, 5, text));
  EXPECT_EQ(text, u"MAIN\tINT0\t\r\nINT_1\tINT1\ttimer\r\nINT_2\tINT2\t\r\nSBR_0\tSBR0\t\r\nSBR_1\tSBR1\t\r\n");
}

TEST_F(ProgramBlocksTest, RepairKeepsWhatFitsAndReportsTheRest) {
  Project& project = varn_test::PushResetProject();
  ProgramBlocks& blocks = project.programBlocks;
  // MAIN with 10 networks (8 allowed) and a user name; a subroutine with 20 local rows (16
  // allowed); a block number the type does not allow; no interrupt routine.
  PouEntry& main = blocks.mainTable.GetOrAdd(0);
  main.header = TableHeader{u"Conveyor", u"INT0", u"line 1"};
  std::vector<Network> networks(10);
  for (size_t i = 0; i < networks.size(); ++i) networks[i].commentLines = {std::u16string(1, char16_t(u'a' + i))};
  main.pou.history.ReplaceNetworks(networks);
  main.pou.locals = std::vector<SymbolRow>(2, SymbolRow(SectionTemp));
  PouEntry& sbr = blocks.subroutineTable.GetOrAdd(Sbr(1));
  sbr.header = TableHeader{u"SBR_1", u"SBR1", {}};
  sbr.pou.locals = std::vector<SymbolRow>(20, SymbolRow(SectionTemp));
  PouEntry& notAllowed = blocks.subroutineTable.GetOrAdd(Sbr(9));
  notAllowed.header = TableHeader{u"SBR_9", u"SBR9", {}};
  notAllowed.pou.locals = {SymbolRow(SectionIn)};
  notAllowed.pou.locals[0].type = 40;  // dropped with its block, so not refused
  blocks.subroutineTable.GetOrAdd(Sbr(2)).header = TableHeader{u"MOVW", u"SBR2", {}};  // name not allowed
  // SBR_1's history from a type with a larger limit: 3 networks, 9 more (12), 10 cut (2), one
  // inserted (3) and 6 more (9), the last two undone. Undoing the cut and redoing the 6 would
  // pass the limit of 8.
  NetworkHistory& history = sbr.pou.history;
  history.ReplaceNetworks(std::vector<Network>(3));
  for (const NetworkChange& change : {NetworkChange(0, {}, std::vector<Network>(9)),
                                      NetworkChange(0, std::vector<Network>(10), {}), NetworkChange(0, {}, {Network()}),
                                      NetworkChange(0, {}, std::vector<Network>(6))})
    history.Push(change);
  history.Undo();
  history.Undo();
  // SBR2's: 8 networks, 5 cut (3) and 5 pasted (8), the paste undone. Undoing the cut and redoing
  // the paste each reach the limit exactly, so both stay.
  NetworkHistory& full = blocks.subroutineTable.GetOrAdd(Sbr(2)).pou.history;
  full.ReplaceNetworks(std::vector<Network>(8));
  full.Push(NetworkChange(0, std::vector<Network>(5), {}));
  full.Push(NetworkChange(0, {}, std::vector<Network>(5)));
  full.Undo();

  RepairNotes notes;
  blocks.RepairAfterLoad(notes);
  EXPECT_EQ(ListPouNumbers(blocks), (std::vector<uint32_t>{0, Sbr(1), Sbr(2)}));
  EXPECT_EQ(GetPouSymbol(blocks, 0), u"Conveyor");
  EXPECT_EQ(GetPouComment(blocks, 0), u"line 1");
  ASSERT_EQ(FindPou(0, blocks).NetworkCount(), 8);
  EXPECT_EQ(FindPou(0, blocks).history.networks[7].commentLines[0], u"h");
  EXPECT_EQ(FindPou(Sbr(1), blocks).locals.size(), 16u);
  // Only the insertion of one network stays in its history, to redo.
  NetworkHistory& kept = FindPou(Sbr(1), blocks).history;
  EXPECT_EQ(kept.networks.size(), 2u);
  EXPECT_FALSE(kept.CanUndo());
  ASSERT_TRUE(kept.Redo());
  EXPECT_EQ(kept.networks.size(), 3u);
  EXPECT_FALSE(kept.CanRedo());
  EXPECT_TRUE(kept.Undo());
  EXPECT_FALSE(kept.Undo());
  NetworkHistory& atLimit = FindPou(Sbr(2), blocks).history;
  EXPECT_EQ(atLimit.networks.size(), 3u);
  ASSERT_TRUE(atLimit.Undo());
  EXPECT_EQ(atLimit.networks.size(), 8u);
  ASSERT_TRUE(atLimit.Redo());
  ASSERT_TRUE(atLimit.Redo());
  EXPECT_EQ(atLimit.networks.size(), 8u);
  EXPECT_EQ(GetPouSymbol(blocks, Sbr(2)), u"SBR_2");
  EXPECT_EQ(FindPou(Sbr(1), blocks).state.blockNumber, static_cast<int32_t>(Sbr(1)));
  const std::u16string text = notes.Text();
  for (const char16_t* expected : {u"Conveyor (INT0): 2 of 10 networks beyond the limit were removed",
                                   u"SBR_1 (SBR1): 4 of 20 rows beyond the limit were removed",
                                   u"SBR_9 (SBR9): removed, the PLC type does not allow it"})
    EXPECT_NE(text.find(expected), std::u16string::npos) << std::string(text.begin(), text.end());
}

TEST_F(ProgramBlocksTest, RepairRefusesARowTypeOutsideTheTypeList) {
  Project& project = varn_test::PushResetProject();
  PouEntry& main = project.programBlocks.mainTable.GetOrAdd(0);
  main.header = TableHeader{u"MAIN", u"INT0", {}};
  main.pou.locals = {SymbolRow(SectionTemp)};
  main.pou.locals[0].type = 13;
  RepairNotes notes;
  try {
    project.programBlocks.RepairAfterLoad(notes);
    FAIL() << "a type of 13 was accepted";
  } catch (const ExceptionLogicError& error) {
    EXPECT_NE(error.Message().find(u"MAIN (INT0), row 1: data type 13"), std::u16string::npos);
  }
  EXPECT_EQ(main.pou.locals[0].type, 13);  // nothing changed
}

TEST_F(ProgramBlocksTest, ResetFromDefault) {
  ProgramBlocks& blocks = NewProject().programBlocks;
  Pou body(2);
  EXPECT_EQ(ResetPouFromDefault(blocks, Sbr(2), body), Sbr(2));
  EXPECT_EQ(GetPouSymbol(blocks, Sbr(2)), u"SBR_2");
  EXPECT_EQ(FindPou(Sbr(2), blocks).NetworkCount(), 2);
  EXPECT_EQ(ResetPouFromDefault(blocks, 77, body), NoTable);
}
