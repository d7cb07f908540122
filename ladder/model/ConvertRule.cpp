/*
 * Translates items of one unit family into resolved instructions by rule tables. A RuleTable pairs
 * the rules with lists of candidate rule indexes per unit of the first Left item. Match tries the
 * candidates in order. MatchLeft checks the units first and then binds operand texts into key
 * slots indexed by key character. ApplyRight builds the Right instructions from those slots. The
 * code is written once as a template and serves both LadCell and ResolvedInstruction.
 */
#include "model/ConvertRule.h"

#include <array>
#include <optional>
#include <string>

#include "env/Exceptions.h"

namespace Tovra { inline namespace VarnSoft {

// The table holds references into the library, so the library must outlive it.
RuleTable LadToOrgRules(const ManagerFun& library) { return {library.ConvertLad, library.ConvertLadFirst}; }
RuleTable OrgToStlRules(const ManagerFun& library) { return {library.ConvertOrgStl, library.ConvertOrgStlFirst}; }
RuleTable StlToOrgRules(const ManagerFun& library) { return {library.ConvertStl, library.ConvertStlFirst}; }
RuleTable OrgToLadRules(const ManagerFun& library) { return {library.ConvertOrgLad, library.ConvertOrgLadFirst}; }

namespace {

constexpr size_t kKeySlots = 64;
using KeySlots = std::array<std::optional<std::u16string>, kKeySlots>;

size_t SlotOf(char16_t key) {
  // The slots cover '0' through '0'+63. For example, 'A' maps to slot 17, while '/' or anything
  // past the last slot throws.
  if (key < u'0' || size_t(key - u'0') >= kKeySlots) throw ExceptionLogicError();
  return size_t(key - u'0');
}

// Steps 3 to 5: the rule's Left items against the items from the cursor; binds the key slots.
template <class Item>
bool MatchLeft(const ConversionRule& rule, const Item* cursor, const Item* end, KeySlots& slots) {
  // A rule that needs more items than remain cannot match.
  if (size_t(end - cursor) < rule.Left.size()) return false;
  for (size_t i = 0; i < rule.Left.size(); ++i) {
    // All units are compared before any operand is bound, which is the cheaper test.
    if (cursor[i].UnitIndex != rule.Left[i].UnitIndex) return false;
  }
  for (size_t i = 0; i < rule.Left.size(); ++i) {
    const std::u16string& key = rule.Left[i].Key;
    const std::vector<std::u16string>& operands = cursor[i].Operands;
    // Each operand needs exactly one key character.
    if (operands.size() != key.size()) return false;
    for (size_t j = 0; j < key.size(); ++j) {
      std::optional<std::u16string>& slot = slots[SlotOf(key[j])];
      // A key character that repeats must meet the same text each time. For example, keys "01" and
      // "1" over operands A,B and B match, but A,B and C does not.
      if (!slot) {
        slot = operands[j];
      } else if (*slot != operands[j]) {
        return false;
      }
    }
  }
  return true;
}

// Step 6: the Right items, with the matched items' comments handed out from the last item's on.
template <class Item>
void ApplyRight(const ConversionRule& rule, const Item* cursor, const KeySlots& slots,
                std::vector<ResolvedInstruction>& output) {
  std::vector<std::u16string> comments;
  // Each item's comments are inserted at the front, so for comments {a} then {b,c} the list
  // becomes {b,c,a}.
  for (size_t i = 0; i < rule.Left.size(); ++i) {
    const std::vector<std::u16string>& comment = cursor[i].Comment;
    comments.insert(comments.begin(), comment.begin(), comment.end());
  }
  const size_t rightCount = rule.Right.size();
  // The Number is carried over only on one-for-one rules; all other rules produce 0.
  const bool carryNumber = rule.Left.size() == 1 && rightCount == 1;
  std::vector<ResolvedInstruction> built;
  built.reserve(rightCount);
  for (size_t e = 0; e < rightCount; ++e) {
    const RuleItem& right = rule.Right[e];
    ResolvedInstruction instruction;
    instruction.UnitIndex = right.UnitIndex;
    instruction.Number = carryNumber ? cursor[0].Number : 0;
    instruction.Operands.reserve(right.Key.size());
    for (char16_t key : right.Key) {
      const std::optional<std::u16string>& slot = slots[SlotOf(key)];
      if (!slot) throw ExceptionLogicError();
      instruction.Operands.push_back(*slot);
    }
    // Every Right item except the last takes one comment, and the last takes all that remain. For
    // example, {b,c,a} over two items gives {b} and {c,a}. Items beyond the number of comments get
    // none.
    if (e < comments.size()) {
      if (e + 1 < rightCount) {
        instruction.Comment.push_back(comments[e]);
      } else {
        instruction.Comment.assign(comments.begin() + std::ptrdiff_t(e), comments.end());
      }
    }
    built.push_back(std::move(instruction));
  }
  // Appended only once every item is built, so that a throw leaves the output as it was.
  for (ResolvedInstruction& instruction : built) output.push_back(std::move(instruction));
}

template <class Item>
bool Match(const RuleTable& table, const Item*& cursor, const Item* end, std::vector<ResolvedInstruction>& output) {
  // There must be at least one item left at the cursor.
  if (cursor >= end) throw ExceptionLogicError();
  const int32_t unit = cursor->UnitIndex;
  if (unit < 0 || size_t(unit) >= table.First.size()) throw ExceptionLogicError();
  for (int32_t index : table.First[size_t(unit)]) {
    if (index < 0 || size_t(index) >= table.Rules.size()) throw ExceptionLogicError();
    const ConversionRule& rule = table.Rules[size_t(index)];
    if (rule.Left.empty()) throw ExceptionLogicError();  // would match without consuming anything
    // The slots are fresh for each rule, so a rule that fails to match leaves no bindings behind
    // for the next one.
    KeySlots slots;
    if (!MatchLeft(rule, cursor, end, slots)) continue;
    ApplyRight(rule, cursor, slots, output);
    // The cursor moves only after the output has been appended successfully.
    cursor += rule.Left.size();
    return true;
  }
  return false;
}

}  // namespace

bool MatchConversionRule(const RuleTable& table, const LadCell*& cursor, const LadCell* end,
                         std::vector<ResolvedInstruction>& output) {
  return Match(table, cursor, end, output);
}

bool MatchConversionRule(const RuleTable& table, const ResolvedInstruction*& cursor, const ResolvedInstruction* end,
                         std::vector<ResolvedInstruction>& output) {
  return Match(table, cursor, end, output);
}

} }  // namespace Tovra::VarnSoft
