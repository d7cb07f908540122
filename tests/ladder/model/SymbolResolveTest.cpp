#include <gtest/gtest.h>

#include "ModelTest.h"
#include "model/LocalVariables.h"
#include "model/SymbolResolve.h"

using namespace Tovra;

namespace {

constexpr uint32_t kSbr0 = SubroutineNumberBase;

// Globals Pump = V0.0 and Twin = V0.2; subroutine 0 has locals Twin (L0.0) and Own (L0.1).
class SymbolResolveTest : public varn_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    project_ = &varn_test::PushNewProject();
    SymbolTables& symbols = project_->symbolTables;
    symbols.SetRowName(0, 0, u"Pump");
    symbols.SetRowAddress(0, 0, u"V0.0");
    symbols.SetRowName(0, 1, u"Twin");
    symbols.SetRowAddress(0, 1, u"V0.2");
    SetLocalRowName(kSbr0, 0, u"Twin");
    InsertLocalRowBelow(kSbr0, 0);
    SetLocalRowName(kSbr0, 1, u"Own");
  }
  Project* project_ = nullptr;
};

}  // namespace

TEST_F(SymbolResolveTest, BothWays) {
  ASSERT_EQ(GetLocalRowAddress(kSbr0, 1), u"L0.1");
  struct Case {
    bool toSymbol;
    std::u16string text;
    uint32_t block;
    bool found;
    std::u16string result;
  } cases[] = {
      {true, u"&V0.0", kSbr0, true, u"&Pump"},
      {true, u"*L0.1", kSbr0, true, u"*#Own"},
      {true, u"L0.0", kSbr0, true, u"#Twin"},
      {true, u"L0.0", NoTable, false, u"L0.0"},   // no block: symbol tables only
      {true, u"v0.0", kSbr0, false, u"v0.0"},     // by text: the canonical form only
      {true, u"&", kSbr0, false, u"&"},
      {true, u"", kSbr0, false, u""},
      {false, u"Twin", kSbr0, true, u"V0.2"},     // global before local
      {false, u"#Twin", kSbr0, true, u"L0.0"},
      {false, u"Own", kSbr0, true, u"L0.1"},
      {false, u"#Nobody", kSbr0, false, u"#Nobody"},
      {false, u"*#Own", kSbr0, true, u"*L0.1"},
      {false, u"Own", 0, false, u"Own"},          // another block's local
  };
  for (const Case& c : cases) {
    std::u16string text = c.text;
    const bool found = c.toSymbol ? AddressToSymbol(text, project_->symbolTables, c.block)
                                  : SymbolToAddress(text, project_->symbolTables, c.block);
    EXPECT_EQ(found, c.found) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(text, c.result) << std::string(c.text.begin(), c.text.end());
  }
}

TEST_F(SymbolResolveTest, OnlyFullyValidRowsTakePart) {
  SymbolTables& symbols = project_->symbolTables;
  symbols.SetRowName(0, 2, u"Pump");  // a duplicate: both lose their name
  std::u16string text = u"V0.0";
  EXPECT_FALSE(AddressToSymbol(text, symbols, NoTable));
  text = u"Pump";
  EXPECT_FALSE(SymbolToAddress(text, symbols, NoTable));
  symbols.SetRowName(0, 2, u"Valve");
  EXPECT_TRUE(SymbolToAddress(text, symbols, NoTable));
  EXPECT_EQ(text, u"V0.0");
}
