// The one rule-matching algorithm of the network converter: it translates items of one unit
// family of the instruction library into instructions of another through a rule table.
#pragma once

#include <cstdint>
#include <vector>

#include "env/ManagerFun.h"
#include "model/ConvertRecords.h"

namespace Tovra { inline namespace VarnSoft {

// A rule table with its candidate lists (per unit of the first Left item, the rules to try).
struct RuleTable {
  const std::vector<ConversionRule>& Rules;
  const std::vector<std::vector<int32_t>>& First;
};

// The four tables of a library, by direction.
RuleTable LadToOrgRules(const ManagerFun& library);  // ConvertLad
RuleTable OrgToStlRules(const ManagerFun& library);  // ConvertOrgStl
RuleTable StlToOrgRules(const ManagerFun& library);  // ConvertStl
RuleTable OrgToLadRules(const ManagerFun& library);  // ConvertOrgLad

// Tries the rules listed for the unit of the item at the cursor, in their order; the first rule
// whose Left items match the items from the cursor on (same units, equal key characters bound to
// equal operand texts) appends its Right items to the output, and the cursor moves past the
// matched items. False, with cursor and output unchanged, when no rule matches.
// ExceptionLogicError for an item unit outside the candidate lists, a key character outside
// '0'..'o', or a Right key character that no Left operand bound.
bool MatchConversionRule(const RuleTable& table, const LadCell*& cursor, const LadCell* end,
                         std::vector<ResolvedInstruction>& output);
bool MatchConversionRule(const RuleTable& table, const ResolvedInstruction*& cursor, const ResolvedInstruction* end,
                         std::vector<ResolvedInstruction>& output);

} }  // namespace Tovra::VarnSoft
