#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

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

// Edits after a lookup built the index: the next lookup finds the rows as they are now, not what
// the last build found.
TEST_F(SymbolResolveTest, EditsAfterTheIndexWasBuilt) {
  struct Case {
    const char* what;
    std::function<void(SymbolTables&)> edit;
    std::vector<std::pair<std::u16string, std::u16string>> names;  // name -> address ("" none)
    std::vector<std::pair<std::u16string, std::u16string>> addresses;  // address -> name ("" none)
  };
  const Case cases[] = {
      {"Pump renamed Motor", [](SymbolTables& s) { s.SetRowName(0, 0, u"Motor"); },
       {{u"Pump", u""}, {u"Motor", u"V0.0"}, {u"Twin", u"V0.2"}}, {{u"V0.0", u"Motor"}, {u"V0.2", u"Twin"}}},
      {"Pump given another address", [](SymbolTables& s) { s.SetRowAddress(0, 0, u"V0.1"); },
       {{u"Pump", u"V0.1"}}, {{u"V0.0", u""}, {u"V0.1", u"Pump"}}},
      {"Pump's row deleted", [](SymbolTables& s) { s.DeleteRows(0, 0, 1); },
       {{u"Pump", u""}, {u"Twin", u"V0.2"}}, {{u"V0.0", u""}, {u"V0.2", u"Twin"}}},
      {"Pump and Twin swap names", [](SymbolTables& s) {
         s.SetRowName(0, 0, u"Swap");
         s.SetRowName(0, 1, u"Pump");
         s.SetRowName(0, 0, u"Twin");
       },
       {{u"Pump", u"V0.2"}, {u"Twin", u"V0.0"}, {u"Swap", u""}}, {{u"V0.0", u"Twin"}, {u"V0.2", u"Pump"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    SymbolTables& symbols = project_->symbolTables;
    std::u16string built = u"Pump";
    ASSERT_TRUE(SymbolToAddress(built, symbols, NoTable));
    c.edit(symbols);
    for (const auto& [name, address] : c.names) {
      std::u16string text = name;
      EXPECT_EQ(SymbolToAddress(text, symbols, NoTable), !address.empty()) << std::string(name.begin(), name.end());
      EXPECT_EQ(text, address.empty() ? name : address);
    }
    for (const auto& [address, name] : c.addresses) {
      std::u16string text = address;
      EXPECT_EQ(AddressToSymbol(text, symbols, NoTable), !name.empty()) << std::string(address.begin(), address.end());
      EXPECT_EQ(text, name.empty() ? address : name);
    }
  }
}
