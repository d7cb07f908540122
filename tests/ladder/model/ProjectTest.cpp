/*
 * Tests the environment's project list, project copies and the library lookup by code.
 * CurrentProject answers the last project in the list and throws a logic error on an empty list. A
 * copy of a project must share only its PLC type pointer with the original.
 * FindLibraryEntriesByCode fills its output vector with the library units of one slot and operand
 * count.
 */
#include <gtest/gtest.h>

#include "ModelTest.h"
#include "env/Exceptions.h"

using namespace Tovra;

namespace {

class ProjectTest : public varn_test::ModelTest {
 protected:
};

}  // namespace

TEST_F(ProjectTest, TheCurrentProjectIsTheLastOfTheList) {
  Environment& env = GetEnvironment();
  env.ProjectList.clear();
  EXPECT_THROW(CurrentProject(), ExceptionLogicError);
  Project& first = varn_test::PushNewProject();
  // A node made from a default Project has a null plcType, so Type() on the current project
  // throws.
  env.ProjectList.splice(env.ProjectList.end(), NewProjectNode(Project()));
  EXPECT_EQ(&CurrentProject(), &env.ProjectList.back());
  EXPECT_NE(&CurrentProject(), &first);
  EXPECT_EQ(CurrentProject().plcType, nullptr);
  EXPECT_THROW(CurrentProject().Type(), ExceptionLogicError);
  env.ProjectList.pop_back();
  EXPECT_EQ(&CurrentProject(), &first);
}

TEST_F(ProjectTest, ACopySharesNothingButThePlcType) {
  Project& original = varn_test::PushNewProject();
  // This push sets the original's history state; editing the copy below must leave that state as
  // the push left it.
  FindPou(0, original.programBlocks).history.Push(NetworkChange(0, {}, {Network()}));
  const std::vector<uint8_t> systemPage = original.systemBlock.pages.current.at(0).bytes;
  Project copy = original;
  EXPECT_EQ(copy.plcType, original.plcType);

  Pou& copied = FindPou(0, copy.programBlocks);
  copied.history.Push(NetworkChange(0, {Network()}, {}));
  copied.history.networks[0].commentLines = {u"changed"};
  copy.managerFun.StlUnits[0].Name = u"CHANGED";
  copy.symbolTables.tables.current.at(0).rows[0].name = u"X";
  copy.dataBlocks.pages.current.at(0).rows[0].address = u"Y";
  // Each edit changes a different part of the copy: program history, library units, symbol table,
  // data block and system bytes. The checks below find each part of the original unchanged.
  copy.systemBlock.pages.current.at(0).bytes.push_back(9);

  const Pou& kept = FindPou(0, original.programBlocks);
  EXPECT_EQ(kept.NetworkCount(), 9);
  EXPECT_EQ(kept.history.steps.size(), 2u);
  EXPECT_TRUE(kept.history.networks[0].commentLines.empty());
  EXPECT_EQ(original.managerFun.StlUnits[0].Name, varn_test::TestPlcType().ManagerFun.StlUnits[0].Name);
  EXPECT_TRUE(original.symbolTables.tables.current.at(0).rows[0].name.empty());
  EXPECT_TRUE(original.dataBlocks.pages.current.at(0).rows[0].address.empty());
  EXPECT_EQ(original.systemBlock.pages.current.at(0).bytes, systemPage);
}

TEST_F(ProjectTest, FindLibraryEntriesByCode) {
  const ManagerFun& library = varn_test::TestPlcType().ManagerFun;
  ASSERT_FALSE(library.StlUnits.empty());
  const FunStlUnit& unit = library.StlUnits.front();
  // The vector starts with stale entries to show that the call discards what the vector held
  // before.
  std::vector<const FunStlUnit*> found = {&unit, &unit, &unit};
  FindLibraryEntriesByCode(found, library, unit.Slot, static_cast<int32_t>(unit.Operands.size()));
  ASSERT_FALSE(found.empty());
  for (const FunStlUnit* entry : found) {
    EXPECT_EQ(entry->Slot, unit.Slot);
    EXPECT_EQ(entry->Operands.size(), unit.Operands.size());
  }
  EXPECT_EQ(found.front(), &unit);
  // An operand count that matches no unit leaves the vector empty, not still holding the earlier
  // matches.
  FindLibraryEntriesByCode(found, library, unit.Slot, 99);
  EXPECT_TRUE(found.empty());
}
