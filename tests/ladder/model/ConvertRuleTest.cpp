#include <gtest/gtest.h>

#include "env/Exceptions.h"
#include "model/ConvertRule.h"

using namespace Tovra;

namespace {

RuleItem Item(int32_t unit, const char16_t* key) { return RuleItem{unit, u"", key}; }

// Unit 1 followed by unit 2 sharing the operand bound to '1' becomes units 7 and 8; unit 1 alone
// becomes unit 9 with its operands swapped.
struct Rules {
  std::vector<ConversionRule> rules{
      {{Item(1, u"01"), Item(2, u"1")}, {Item(7, u"0"), Item(8, u"1")}},
      {{Item(1, u"01")}, {Item(9, u"10")}},
      {{Item(3, u"0")}, {Item(9, u"01")}},  // '1' is bound by no Left item
  };
  std::vector<std::vector<int32_t>> first{{}, {0, 1}, {}, {2}};
  RuleTable Table() const { return {rules, first}; }
};

ResolvedInstruction Instr(int32_t unit, int32_t number, std::vector<std::u16string> operands,
                          std::vector<std::u16string> comment = {}) {
  return ResolvedInstruction{unit, number, std::move(operands), std::move(comment)};
}

bool Match(const Rules& rules, const std::vector<ResolvedInstruction>& items, size_t& consumed,
           std::vector<ResolvedInstruction>& output) {
  const ResolvedInstruction* cursor = items.data();
  const bool matched = MatchConversionRule(rules.Table(), cursor, items.data() + items.size(), output);
  consumed = size_t(cursor - items.data());
  return matched;
}

}  // namespace

TEST(MatchConversionRule, TwoItemRuleBindsSharedKeyOnceAndHandsOutCommentsFromTheLastItem) {
  Rules rules;
  std::vector<ResolvedInstruction> output{Instr(0, 0, {})};
  size_t consumed = 0;
  ASSERT_TRUE(
      Match(rules, {Instr(1, 5, {u"A", u"B"}, {u"c1"}), Instr(2, 6, {u"B"}, {u"c2", u"c3"})}, consumed, output));
  EXPECT_EQ(consumed, 2u);
  // The output is appended to; two Right items get number 0, the first the first collected entry,
  // the last all the rest (collected: the last item's comment first).
  ASSERT_EQ(output.size(), 3u);
  EXPECT_EQ(output[1], Instr(7, 0, {u"A"}, {u"c2"}));
  EXPECT_EQ(output[2], Instr(8, 0, {u"B"}, {u"c3", u"c1"}));
}

TEST(MatchConversionRule, SharedKeyMustMatchExactlyElseTheNextRuleIsTried) {
  Rules rules;
  for (const char16_t* second : {u"b", u"B ", u"C"}) {
    std::vector<ResolvedInstruction> output;
    size_t consumed = 0;
    ASSERT_TRUE(Match(rules, {Instr(1, 5, {u"A", u"B"}, {u"c1"}), Instr(2, 6, {second})}, consumed, output));
    EXPECT_EQ(consumed, 1u);
    // One Left and one Right item: the number is carried over.
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0], Instr(9, 5, {u"B", u"A"}, {u"c1"}));
  }
}

TEST(MatchConversionRule, LadCellsMatchTheSameWay) {
  Rules rules;
  LadCell cell;
  cell.UnitIndex = 1;
  cell.Number = 3;
  cell.Operands = {u"X", u"Y"};
  const LadCell* cursor = &cell;
  std::vector<ResolvedInstruction> output;
  ASSERT_TRUE(MatchConversionRule(rules.Table(), cursor, &cell + 1, output));
  EXPECT_EQ(cursor, &cell + 1);
  ASSERT_EQ(output.size(), 1u);
  EXPECT_EQ(output[0], Instr(9, 3, {u"Y", u"X"}));
}

TEST(MatchConversionRule, NoRuleOrAWrongOperandCountLeavesCursorAndOutput) {
  Rules rules;
  for (const auto& item : {Instr(2, 0, {u"A"}), Instr(1, 0, {u"A"}), Instr(1, 0, {u"A", u"B", u"C"})}) {
    std::vector<ResolvedInstruction> output{Instr(4, 4, {})};
    size_t consumed = 0;
    EXPECT_FALSE(Match(rules, {item}, consumed, output));
    EXPECT_EQ(consumed, 0u);
    EXPECT_EQ(output.size(), 1u);
  }
}

TEST(MatchConversionRule, UnitOutsideTheCandidateListsOrUnboundRightKeyIsALogicError) {
  Rules rules;
  for (int32_t unit : {-1, 4, 100}) {
    std::vector<ResolvedInstruction> output;
    size_t consumed = 0;
    EXPECT_THROW(Match(rules, {Instr(unit, 0, {})}, consumed, output), ExceptionLogicError) << unit;
  }
  std::vector<ResolvedInstruction> output;
  size_t consumed = 0;
  EXPECT_THROW(Match(rules, {Instr(3, 0, {u"A"})}, consumed, output), ExceptionLogicError);
  EXPECT_TRUE(output.empty());
}
