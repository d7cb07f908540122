#include <gtest/gtest.h>

#include "ModelTest.h"
#include "env/Exceptions.h"
#include "model/LocalVariables.h"
#include "model/SymbolResolve.h"

using namespace Tovra;

namespace {

enum : int32_t { BOOL = 0, WORD = 2, INT = 5, REAL = 10, STRING = 11 };
constexpr uint32_t kSbr0 = SubroutineNumberBase;

class LocalVariablesTest : public varn_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    project_ = &varn_test::PushNewProject();
  }
  // Gives the block exactly these rows (section, type, name) and lays them out.
  void SetRows(uint32_t number, const std::vector<std::tuple<int32_t, int32_t, std::u16string>>& rows) {
    std::vector<SymbolRow>& locals = FindPou(number, project_->programBlocks).locals;
    locals.clear();
    for (const auto& [section, type, name] : rows) {
      SymbolRow row(section);
      row.type = type;
      row.name = name;
      locals.push_back(row);
    }
    LayOutLocals(number);
    UpdateSubroutineInterface(number);
  }
  std::vector<std::u16string> Addresses(uint32_t number) {
    std::vector<std::u16string> out;
    for (const SymbolRow& row : FindPou(number, project_->programBlocks).locals) out.push_back(row.address);
    return out;
  }
  Project* project_ = nullptr;
};

}  // namespace

TEST_F(LocalVariablesTest, SectionsAreCompletedAfterEveryChange) {
  EXPECT_EQ(GetLocalRowSection(kSbr0, 0), SectionIn);
  EXPECT_EQ(DeleteLocalRow(kSbr0, 0, 1), 0);
  std::vector<int32_t> sections;
  for (const SymbolRow& row : FindPou(kSbr0, project_->programBlocks).locals) sections.push_back(row.section);
  EXPECT_EQ(sections, (std::vector<int32_t>{SectionIn, SectionInOut, SectionOut, SectionTemp}));
  EXPECT_EQ(InsertLocalRow(kSbr0, 4), -1);  // needs a row to take the section from
  EXPECT_EQ(InsertLocalRowBelow(kSbr0, 3), 4);
  EXPECT_EQ(GetLocalRowSection(kSbr0, 4), SectionTemp);
  EXPECT_EQ(InsertLocalRow(kSbr0, 1), 1);
  EXPECT_EQ(GetLocalRowSection(kSbr0, 1), SectionInOut);
  EXPECT_THROW(GetLocalRow(0x10003, 0), ExceptionLogicError);
  EXPECT_THROW(GetLocalRow(kSbr0, 9), ExceptionLogicError);

  // A block of the main table allows TEMP only.
  FindPou(0, project_->programBlocks).locals[0].section = SectionIn;
  EXPECT_THROW(LayOutLocals(0), ExceptionLogicError);
}

TEST_F(LocalVariablesTest, AddressLayoutInLocalMemory) {
  SetRows(0, {{SectionTemp, BOOL, u"a"}, {SectionTemp, BOOL, u"b"}, {SectionTemp, INT, u"c"},
              {SectionTemp, BOOL, u"d"}, {SectionTemp, REAL, u"e"}});
  EXPECT_EQ(Addresses(0), (std::vector<std::u16string>{u"L0.0", u"L0.1", u"LW1", u"L3.0", u"LD4"}));
  // A duplicate name gets no address and shifts nothing; STRING has no local key.
  SetRows(0, {{SectionTemp, BOOL, u"a"}, {SectionTemp, WORD, u"a"}, {SectionTemp, STRING, u"s"},
              {SectionTemp, WORD, u"w"}});
  EXPECT_EQ(Addresses(0), (std::vector<std::u16string>{u"", u"", u"", u"LW0"}));
  EXPECT_EQ(GetLocalRow(0, 3).flags, RowFullyValid);
  EXPECT_EQ(GetLocalRow(0, 2).flags, 1 | 2 | 4 | 16);
  // The same name in another block is fine.
  SetRows(kSbr0, {{SectionIn, BOOL, u"a"}});
  EXPECT_EQ(GetLocalRowAddress(kSbr0, 0), u"L0.0");
  // Local addresses are found by name in their own block only.
  std::u16string text = u"#a";
  EXPECT_TRUE(SymbolToAddress(text, project_->symbolTables, kSbr0));
  EXPECT_EQ(text, u"L0.0");
}

TEST_F(LocalVariablesTest, SubroutineParametersRewriteTheProjectsLibrary) {
  SetRows(kSbr0, {{SectionIn, INT, u"x"}, {SectionInOut, BOOL, u"y"}, {SectionOut, REAL, u"z"},
                  {SectionTemp, BOOL, u"t"}});
  const ManagerFun& library = project_->managerFun;
  const size_t n = static_cast<size_t>(library.SbrCount);
  const FunOrgUnit& org = library.OrgUnits[library.OrgUnits.size() - n];
  const FunStlUnit& stl = library.StlUnits[library.StlUnits.size() - n];
  const FunLadUnit& lad = library.LadUnits[library.LadUnits.size() - n];
  auto names = [](const std::vector<FunOperand>& operands) {
    std::vector<std::u16string> out;
    for (const FunOperand& operand : operands) out.push_back(operand.Name + u"/" + operand.Capacity);
    return out;
  };
  const std::vector<std::u16string> all = {u"x/Wcavp:", u"y/Tavp:", u"z/Davp:"};
  EXPECT_EQ(names(org.Operands), all);
  EXPECT_EQ(names(stl.Operands), all);
  EXPECT_EQ(stl.Operands[0].Const, INT);
  EXPECT_TRUE(lad.OperandId.empty());
  EXPECT_EQ(names(lad.OperandIn), (std::vector<std::u16string>{u"x/Wcavp:", u"y/Tavp:"}));
  EXPECT_EQ(names(lad.OperandOut), (std::vector<std::u16string>{u"z/Davp:"}));
  for (const std::vector<ConversionRule>* rules :
       {&library.ConvertStl, &library.ConvertOrgStl, &library.ConvertLad, &library.ConvertOrgLad}) {
    const ConversionRule& rule = (*rules)[rules->size() - n];
    EXPECT_EQ(rule.Left.back().Key, u"123");
    EXPECT_EQ(rule.Right.back().Key, u"123");
  }
  EXPECT_EQ(library.FindStlUnit(stl.Name, 3), static_cast<int32_t>(library.StlUnits.size() - n));
  // The installed type's library never changes.
  const ManagerFun& installed = varn_test::TestPlcType().ManagerFun;
  EXPECT_TRUE(installed.StlUnits[installed.StlUnits.size() - n].Operands.empty());

  // Changing only a comment still rewrites the interface from the rows.
  FindPou(kSbr0, project_->programBlocks).locals[0].name = u"renamed";
  EXPECT_TRUE(SetLocalRowComment(kSbr0, 3, u"scratch"));
  EXPECT_EQ(stl.Operands[0].Name, u"renamed");

  // Ten parameters: the key runs on past "9".
  std::vector<std::tuple<int32_t, int32_t, std::u16string>> ten;
  for (int i = 0; i < 10; ++i) ten.emplace_back(SectionIn, BOOL, u"p" + std::u16string(1, char16_t(u'0' + i)));
  SetRows(kSbr0, ten);
  EXPECT_EQ(library.ConvertStl[library.ConvertStl.size() - n].Left.back().Key, u"123456789:");

  // A deleted subroutine leaves its entries empty.
  project_->programBlocks.InsertSubroutine();
  project_->programBlocks.DeleteSubroutine(kSbr0);
  EXPECT_TRUE(stl.Operands.empty());
  EXPECT_EQ(library.ConvertStl[library.ConvertStl.size() - n].Left.back().Key, u"");
}

TEST_F(LocalVariablesTest, RowLimitCutsTheLayout) {
  varn_test::TestPlcType().SymbolVar.SizeItemSbr = 3;
  project_ = &varn_test::PushNewProject();
  std::vector<int32_t> sections;
  for (const SymbolRow& row : FindPou(kSbr0, project_->programBlocks).locals) sections.push_back(row.section);
  EXPECT_EQ(sections, (std::vector<int32_t>{SectionIn, SectionInOut, SectionOut}));
  EXPECT_FALSE(CanInsertLocalRow(kSbr0, 0));
  EXPECT_EQ(LocalRowLimit(0x30000), 0);
}

TEST_F(LocalVariablesTest, TextCopy) {
  SetRows(kSbr0, {{SectionIn, WORD, u"speed"}, {SectionTemp, BOOL, u"t"}});
  SetLocalRowComment(kSbr0, 0, u"rpm");
  std::u16string text = u"untouched";
  EXPECT_FALSE(CopyLocalRowsAsText(kSbr0, 1, 1, text));
  EXPECT_EQ(text, u"untouched");
  EXPECT_TRUE(CopyLocalRowsAsText(kSbr0, 0, 1, text));
  EXPECT_EQ(text, u"LW0\tspeed\tIN\tWORD\trpm\r\n");
}
