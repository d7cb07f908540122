/*
 * Derives the lookup structures of the instruction library and answers queries against them. Load
 * fills the unit lists and rules and then runs the derivations. These add subroutine units and
 * rules, find the five system units, collect group names, and build sorted key indexes. They also
 * resolve and order the conversion rules with per-unit candidate lists, and assemble the keyword
 * and catalogue lists. Key lookups bisect a KeyTable in which an ambiguous key maps to -1. The
 * other searches scan a unit list and return pointers into it, which stay valid only while that
 * list is not resized or replaced.
 */
#include "env/ManagerFun.h"

#include <algorithm>
#include <array>
#include <set>
#include <unordered_map>

#include "env/Exceptions.h"
#include "env/Helpers.h"

namespace Tovra { inline namespace VarnSoft {

// ---- key table ---------------------------------------------------------------------------

namespace {
// Compares a stored entry with a view key so that lower_bound can search without building a string
// from the key.
bool KeyLess(const std::pair<std::u16string, int32_t>& entry, std::u16string_view key) {
  return std::u16string_view(entry.first) < key;
}
}  // namespace

void KeyTable::Add(std::u16string key, int32_t value) {
  // Bisection finds the first entry not less than the key. If that entry is equal, the key exists
  // and its value is replaced. Otherwise inserting at that position keeps entries_ sorted, at the
  // cost of shifting every later entry.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), std::u16string_view(key), KeyLess);
  if (it != entries_.end() && it->first == key) {
    it->second = value;
    return;
  }
  entries_.insert(it, {std::move(key), value});
}

// A present value may itself be -1 when the table came from AssignUniqueOrAmbiguous. Callers using
// value_or(-1) therefore treat "absent" and "ambiguous" the same way.
std::optional<int32_t> KeyTable::Find(std::u16string_view key) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key, KeyLess);
  if (it == entries_.end() || it->first != key) return std::nullopt;
  return it->second;
}

void KeyTable::AssignUniqueOrAmbiguous(std::vector<std::pair<std::u16string, int32_t>> pairs) {
  // Sorting brings equal keys together, so comparing each pair with the last kept entry is enough
  // to find duplicates. For example, pairs ("LD:1",3) and ("LD:1",7) leave one entry, ("LD:1",-1).
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  entries_.clear();
  entries_.reserve(pairs.size());
  for (auto& pair : pairs) {
    if (!entries_.empty() && entries_.back().first == pair.first) {
      entries_.back().second = -1;
    } else {
      entries_.push_back(std::move(pair));
    }
  }
}

// ---- keys and subroutine names --------------------------------------------------------------

std::u16string MakeStlKey(std::u16string_view name, int32_t operandCount) {
  std::u16string key;
  key.reserve(name.size() + 2);
  key.append(name);
  key.push_back(u':');
  // The count becomes one character, 0x30 + count. For example, ("LD",1) gives "LD:1", and counts
  // above 9 give characters after '9'.
  key.push_back(char16_t(0x30 + operandCount));
  return key;
}

std::u16string MakeLadKey(int32_t kind, std::u16string_view keyword, int32_t idCount, int32_t inCount,
                          int32_t outCount) {
  std::u16string key;
  key.reserve(keyword.size() + 6);
  // Kind first, then keyword, then the three pin counts as one character each. For example, kind
  // 4, keyword "ADD_I" and pin counts 1, 2, 1 give "4:ADD_I:121".
  key.push_back(char16_t(0x30 + kind));
  key.push_back(u':');
  key.append(keyword);
  key.push_back(u':');
  key.push_back(char16_t(0x30 + idCount));
  key.push_back(char16_t(0x30 + inCount));
  key.push_back(char16_t(0x30 + outCount));
  return key;
}

namespace {
std::u16string FormatSubroutine(std::u16string_view prefix, int32_t id) {
  const uint32_t value = static_cast<uint32_t>(id);
  // Only ids whose upper 16 bits equal 1 are formatted. For example, 0x10005 gives the prefix
  // followed by "5", while 0x5, 0x20000 or any negative id (whose high bits are set after the
  // cast) gives "#INVALID".
  if ((value >> 16) != 1) return u"#INVALID";
  std::u16string text(prefix);
  // to_string yields ASCII digits, which are widened one character at a time into the UTF-16 text.
  const std::string digits = std::to_string(value & 0xFFFFu);
  text.append(digits.begin(), digits.end());
  return text;
}
}  // namespace

std::u16string FormatSubroutineAddress(int32_t id) { return FormatSubroutine(u"SBR", id); }
std::u16string FormatSubroutineName(int32_t id) { return FormatSubroutine(u"SBR_", id); }

// ---- construction -----------------------------------------------------------------------------

ManagerFun::ManagerFun() {
  // Reserves capacity only; the lists stay empty until Load moves the reader's lists in.
  OrgUnits.reserve(1024);
  StlUnits.reserve(1024);
  LadUnits.reserve(1024);
  ConvertStl.reserve(1024);
  ConvertLad.reserve(1024);
  ConvertOrgStl.reserve(1024);
  ConvertOrgLad.reserve(1024);
}

// ---- derivations ------------------------------------------------------------------------------

void ManagerFun::AddSubroutineUnits() {
  // Name, comment and group shared by the three units of subroutine n.
  auto named = [this](auto unit, int32_t n) {
    // All three units of subroutine n are named "SBR" followed by n, and take their comment and
    // group from the library's root attributes.
    unit.Name = FormatSubroutineAddress(SubroutineIdBase + n);
    unit.Comment = SbrComment;
    unit.Parent = SbrParent;
    return unit;
  };
  for (int32_t n = 0; n < SbrCount; ++n) {
    FunOrgUnit unit = named(FunOrgUnit{}, n);
    // The organisation unit of a subroutine is an output with one node and no operands.
    unit.Type = OrgTypeOutput;
    unit.Node = 1;
    OrgUnits.push_back(std::move(unit));
  }
  for (int32_t n = 0; n < SbrCount; ++n) {
    FunStlUnit unit = named(FunStlUnit{}, n);
    // The slot holds the subroutine id itself, SubroutineIdBase + n.
    unit.Slot = SubroutineIdBase + n;
    StlUnits.push_back(std::move(unit));
  }
  for (int32_t n = 0; n < SbrCount; ++n) {
    FunLadUnit unit = named(FunLadUnit{}, n);
    unit.Look = LookBlock;
    // The box keyword uses the "SBR_" form. The unit gets one power input, "EN", and no operand
    // pins, so its pin count is 0.
    unit.Keyword = FormatSubroutineName(SubroutineIdBase + n);
    unit.PowerIn.push_back(u"EN");
    LadUnits.push_back(std::move(unit));
  }
  // Adds one rule per subroutine to each list, mapping the STL or LAD unit onto the organisation
  // unit of the same name. The key is empty, matching units with zero operands. These rules go
  // after the file's rules, which is the tail that PutInRuleOrder leaves in place.
  for (auto* rules : {&ConvertStl, &ConvertLad}) {
    for (int32_t n = 0; n < SbrCount; ++n) {
      RuleItem item;
      item.Name = FormatSubroutineAddress(SubroutineIdBase + n);
      rules->push_back(ConversionRule{{item}, {item}});
    }
  }
}

namespace {

// Indexes of the units whose name matches and whose count (by the given measure) equals count.
template <typename Unit, typename Count>
std::vector<int32_t> MatchUnits(const std::vector<Unit>& units, std::u16string_view name,
                                std::optional<size_t> count, Count measure) {
  std::vector<int32_t> found;
  for (size_t i = 0; i < units.size(); ++i) {
    // With no count, the name alone decides; otherwise the unit's measure must also equal the
    // count.
    if (units[i].Name == name && (!count || measure(units[i]) == *count)) found.push_back(int32_t(i));
  }
  return found;
}

size_t OperandCount(const FunOrgUnit& unit) { return unit.Operands.size(); }
size_t OperandCountStl(const FunStlUnit& unit) { return unit.Operands.size(); }
// Counts operand pins in the id, in and out lists; power pins are not counted.
size_t PinCount(const FunLadUnit& unit) {
  return unit.OperandId.size() + unit.OperandIn.size() + unit.OperandOut.size();
}

template <typename Unit>
void ToPointers(const std::vector<Unit>& units, const std::vector<int32_t>& indexes,
                std::vector<const Unit*>& result) {
  // The result is emptied first. Its pointers go stale if the unit list reallocates.
  result.clear();
  for (int32_t i : indexes) result.push_back(&units[size_t(i)]);
}

}  // namespace

void ManagerFun::XmlCreateSys() {
  // A pointer-to-member table lets one loop store each found index in its own field.
  const std::array<std::pair<const char16_t*, int32_t ManagerFun::*>, 5> names = {{
      {u"AND", &ManagerFun::SysUnitAnd},
      {u"OR", &ManagerFun::SysUnitOr},
      {u"LPS", &ManagerFun::SysUnitLps},
      {u"LRD", &ManagerFun::SysUnitLrd},
      {u"LPP", &ManagerFun::SysUnitLpp},
  }};
  for (const auto& [name, member] : names) {
    // Each system mnemonic must name exactly one organisation unit, whatever its operand count.
    // Finding none or several throws, and in Load that happens after the read data have already
    // been moved in.
    const auto found = MatchUnits(OrgUnits, name, std::nullopt, OperandCount);
    if (found.size() != 1) {
      throw ExceptionParseXmlError(u"\r\n  ::XmlCreateSys() \"" + std::u16string(name) + u"\"");
    }
    this->*member = found.front();
  }
}

void ManagerFun::BuildGroupLists() {
  // Groups are listed in order of first appearance. The set holds views into the units' Parent
  // strings, which stay valid only because the units are not modified during the call.
  auto build = [](const auto& units, std::vector<std::u16string>& groups) {
    groups.clear();
    std::set<std::u16string_view> seen;
    for (const auto& unit : units) {
      if (seen.insert(unit.Parent).second) groups.push_back(unit.Parent);
    }
  };
  build(OrgUnits, OrgGroups);
  build(StlUnits, StlGroups);
  build(LadUnits, LadGroups);
}

void ManagerFun::BuildKeyIndexes() {
  std::vector<std::pair<std::u16string, int32_t>> pairs;
  pairs.reserve(StlUnits.size());
  // Two STL units with the same mnemonic and operand count share a key, which then maps to -1.
  // FindStlUnit therefore reports the ambiguity instead of choosing one of them.
  for (size_t i = 0; i < StlUnits.size(); ++i) {
    pairs.emplace_back(MakeStlKey(StlUnits[i].Name, int32_t(StlUnits[i].Operands.size())), int32_t(i));
  }
  StlKeyIndex.AssignUniqueOrAmbiguous(std::move(pairs));

  // The moved-from vector is cleared so it is reused from a known empty state.
  pairs.clear();
  pairs.reserve(LadUnits.size());
  for (size_t i = 0; i < LadUnits.size(); ++i) {
    const FunLadUnit& unit = LadUnits[i];
    // The kind is part of the key, so a contact and a coil with the same keyword and pin counts
    // stay distinct.
    pairs.emplace_back(MakeLadKey(unit.Look, unit.Keyword, int32_t(unit.OperandId.size()),
                                  int32_t(unit.OperandIn.size()), int32_t(unit.OperandOut.size())),
                       int32_t(i));
  }
  LadKeyIndex.AssignUniqueOrAmbiguous(std::move(pairs));
}

namespace {

[[noreturn]] void ThrowConvertError(std::u16string_view what) {
  std::u16string detail = u"\r\n  ::XmlCreateConvert() \"";
  detail.append(what);
  detail.push_back(u'"');
  throw ExceptionParseXmlError(detail);
}

// The indexes of a unit list's units by name, in list order. A type of many subroutines has a
// rule and a unit for each: resolving every rule by a walk of the whole list would take the
// square of the subroutine count.
using UnitsByName = std::unordered_map<std::u16string_view, std::vector<int32_t>>;

// The keys are views into the units' Name strings, so the index must not outlive the list or be
// used after the list changes.
template <typename Unit>
UnitsByName IndexByName(const std::vector<Unit>& units) {
  UnitsByName index;
  index.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) index[units[i].Name].push_back(int32_t(i));
  return index;
}

// A unit list and its index by name.
template <typename Unit>
struct IndexedUnits {
  const std::vector<Unit>& units;
  // Members are initialised in declaration order, so units is bound before IndexByName reads it.
  // Reordering these two members would break this.
  UnitsByName byName = IndexByName(units);
};

// Resolves the items of one side of a rule against a unit list; returns the key characters.
template <typename Unit, typename Count>
std::set<char16_t> ResolveSide(std::vector<RuleItem>& items, const IndexedUnits<Unit>& units, Count measure) {
  std::set<char16_t> keys;
  for (RuleItem& item : items) {
    // The one unit of the name with as many operands as the item has key characters.
    int32_t unit = -1;
    int found = 0;
    if (const auto named = units.byName.find(item.Name); named != units.byName.end()) {
      for (int32_t i : named->second) {
        if (measure(units.units[size_t(i)]) == item.Key.size() && found++ == 0) unit = i;
      }
    }
    if (found != 1) ThrowConvertError(item.Name);
    // The converter binds operands in 64 slots numbered by key character minus '0'.
    for (char16_t c : item.Key) {
      // Each key character must lie in '0'..'0'+63. Otherwise the error names the item as
      // name:key.
      if (c < u'0' || c >= u'0' + 64) ThrowConvertError(item.Name + u":" + item.Key);
    }
    item.UnitIndex = unit;
    // The key characters of all items on the side form one set. A character repeated within the
    // side binds the same operand.
    keys.insert(item.Key.begin(), item.Key.end());
  }
  return keys;
}

template <typename Unit, typename Count>
void ResolveRules(std::vector<ConversionRule>& rules, const IndexedUnits<Unit>& leftUnits, Count leftMeasure,
                  const IndexedUnits<FunOrgUnit>& orgUnits) {
  for (ConversionRule& rule : rules) {
    // A rule with an empty side has no first unit in one of the two directions, so the
    // converter could never try it: refuse it while the library is being loaded.
    if (rule.Left.empty() || rule.Right.empty()) ThrowConvertError(u"Empty Left or Right");
    const auto left = ResolveSide(rule.Left, leftUnits, leftMeasure);
    const auto right = ResolveSide(rule.Right, orgUnits, OperandCount);
    // Both sides must use the same set of key characters, so every operand bound on one side has a
    // place on the other. For example, "01" against "10" passes, while "01" against "0" throws.
    if (left != right) ThrowConvertError(u"lcKeyLeft != lcKeyRight");
  }
}

// Swapping Left and Right keeps each item's UnitIndex valid, because an item still refers to the
// list it was resolved against. This is why reversal follows resolution.
std::vector<ConversionRule> Reversed(const std::vector<ConversionRule>& rules) {
  std::vector<ConversionRule> reversed;
  reversed.reserve(std::max<size_t>(rules.size(), 1024));
  for (const ConversionRule& rule : rules) reversed.push_back(ConversionRule{rule.Right, rule.Left});
  return reversed;
}

// Rules of several units first, then the rest, each group in its order; subroutine rules last.
void PutInRuleOrder(std::vector<ConversionRule>& rules, int32_t sbrCount) {
  // tail is the number of subroutine rules at the end, clamped to 0..size. stable_partition moves
  // rules with several Left units ahead of the rest, keeping order within each group. For example,
  // [A(1), B(2), C(1), S0, S1] with sbrCount 2 becomes [B, A, C, S0, S1].
  const size_t tail = std::min(rules.size(), size_t(std::max(sbrCount, 0)));
  std::stable_partition(rules.begin(), rules.end() - std::ptrdiff_t(tail),
                        [](const ConversionRule& rule) { return rule.Left.size() > 1; });
}

std::vector<std::vector<int32_t>> CandidateLists(const std::vector<ConversionRule>& rules, size_t unitCount) {
  // One list per unit of the Left side's unit list. Rule k is filed under the unit of its first
  // Left item. Because the rules are already ordered, each list holds them in the order they are
  // to be tried. Left is never empty here, since ResolveRules refused empty sides.
  std::vector<std::vector<int32_t>> lists(unitCount);
  for (size_t k = 0; k < rules.size(); ++k) {
    const int32_t unit = rules[k].Left.front().UnitIndex;
    lists[size_t(unit)].push_back(int32_t(k));
  }
  return lists;
}

}  // namespace

void ManagerFun::XmlCreateConvert() {
  // Built once and shared by both ResolveRules calls, whose Right sides both name organisation
  // units.
  const IndexedUnits<FunOrgUnit> orgUnits{OrgUnits};
  ResolveRules(ConvertStl, IndexedUnits<FunStlUnit>{StlUnits}, OperandCountStl, orgUnits);
  ResolveRules(ConvertLad, IndexedUnits<FunLadUnit>{LadUnits}, PinCount, orgUnits);
  ConvertOrgStl = Reversed(ConvertStl);
  ConvertOrgLad = Reversed(ConvertLad);
  // Ordering runs after reversal, so each reversed list is partitioned by the size of its own Left
  // side, that is, the former Right.
  for (auto* rules : {&ConvertStl, &ConvertLad, &ConvertOrgStl, &ConvertOrgLad}) PutInRuleOrder(*rules, SbrCount);
  ConvertStlFirst = CandidateLists(ConvertStl, StlUnits.size());
  ConvertLadFirst = CandidateLists(ConvertLad, LadUnits.size());
  ConvertOrgStlFirst = CandidateLists(ConvertOrgStl, OrgUnits.size());
  ConvertOrgLadFirst = CandidateLists(ConvertOrgLad, OrgUnits.size());
}

void ManagerFun::BuildKeywordList() {
  // STL mnemonics come first, then LAD keywords; duplicates are kept.
  InstructionKeywords.clear();
  InstructionKeywords.reserve(StlUnits.size() + LadUnits.size());
  for (const FunStlUnit& unit : StlUnits) InstructionKeywords.push_back(unit.Name);
  for (const FunLadUnit& unit : LadUnits) InstructionKeywords.push_back(unit.Keyword);
}

void ManagerFun::BuildStlNamesText() {
  StlNamesText.clear();
  // Names are separated by a blank, with a line break after every sixth name and nothing after the
  // last. For example, seven names give "a b c d e f\r\ng".
  for (size_t i = 0; i < StlUnits.size(); ++i) {
    StlNamesText.append(StlUnits[i].Name);
    if (i + 1 == StlUnits.size()) break;
    StlNamesText.append((i + 1) % 6 == 0 ? u"\r\n" : u" ");
  }
}

void ManagerFun::BuildLadCatalogue() {
  std::vector<LadCatalogueGroup> catalogue;
  std::vector<std::unordered_map<std::u16string, size_t>> entryAt;  // per group: caption -> entry
  std::vector<std::u16string> parts;
  for (size_t i = 0; i < LadUnits.size(); ++i) {
    const FunLadUnit& unit = LadUnits[i];
    // GroupName supplies caption, flags and tip, split at "|". resize(3) pads any missing parts
    // with empty text and drops extra ones. Without a GroupName, the caption is the unit's name
    // and the tip is its comment.
    if (!unit.GroupName.empty()) {
      SplitString(parts, unit.GroupName, u"|");
      parts.resize(3);
    } else {
      parts = {unit.Name, std::u16string(), unit.Comment};
    }

    // Groups are keyed by Parent in order of first appearance, found by a linear search over the
    // groups.
    auto group = std::find_if(catalogue.begin(), catalogue.end(),
                              [&](const LadCatalogueGroup& g) { return g.Parent == unit.Parent; });
    if (group == catalogue.end()) {
      catalogue.push_back(LadCatalogueGroup{unit.Parent, {}});
      entryAt.emplace_back();
      // entryAt runs parallel to catalogue, one caption map per group.
      group = catalogue.end() - 1;
    }
    // Entries are found through their captions: a group holds an entry for each subroutine.
    auto& entries = entryAt[size_t(group - catalogue.begin())];
    // The map stores indexes rather than pointers because Entries grows. Units that share a
    // caption within a group become one entry with several variants.
    const auto [known, added] = entries.try_emplace(parts[0], group->Entries.size());
    if (added) group->Entries.push_back(LadCatalogueEntry{parts[0], {}, std::u16string(), 0});
    LadCatalogueEntry* const entry = &group->Entries[known->second];

    int32_t markers = 0;
    const std::u16string_view flags = parts[1];
    const std::array<std::pair<const char16_t*, int32_t>, 5> markerTexts = {
        {{u"+T", 1}, {u"+B", 2}, {u"+W", 4}, {u"+D", 8}, {u"+P", 16}}};
    // Flags are found as substrings. For example, "+T+W" gives 1 | 4 = 5.
    for (const auto& [text, bit] : markerTexts) {
      if (flags.find(text) != std::u16string_view::npos) markers |= bit;
    }
    // The first non-empty tip wins, and the entry's markers are the union of those of all its
    // variants.
    if (entry->Tip.empty() && !parts[2].empty()) entry->Tip = parts[2];
    entry->Markers |= markers;
    entry->Variants.push_back(LadCatalogueVariant{markers, int32_t(i)});
  }
  LadCatalogue = std::move(catalogue);
}

// ---- lookups -----------------------------------------------------------------------------------

int32_t ManagerFun::FindStlUnit(std::u16string_view name, int32_t operandCount) const {
  // value_or(-1) merges an absent key with an ambiguous one.
  return StlKeyIndex.Find(MakeStlKey(name, operandCount)).value_or(-1);
}

int32_t ManagerFun::FindLadUnit(std::u16string_view name, int32_t kind, int32_t idCount, int32_t inCount,
                                int32_t outCount) const {
  return LadKeyIndex.Find(MakeLadKey(kind, name, idCount, inCount, outCount)).value_or(-1);
}

void ManagerFun::FindLibraryEntriesByName(const UnitQuery& query, std::vector<const FunStlUnit*>& result) const {
  // A negative count converts to a huge size and matches nothing.
  ToPointers(StlUnits, MatchUnits(StlUnits, query.Name, size_t(query.Count), OperandCountStl), result);
}

void ManagerFun::FindStlUnitsByMnemonic(std::u16string_view name, std::vector<const FunStlUnit*>& result) const {
  ToPointers(StlUnits, MatchUnits(StlUnits, name, std::nullopt, OperandCountStl), result);
}

void ManagerFun::FindLadUnitsByName(std::u16string_view name, std::vector<const FunLadUnit*>& result) const {
  ToPointers(LadUnits, MatchUnits(LadUnits, name, std::nullopt, PinCount), result);
}

void ManagerFun::FindLadUnitsByNameAndPinCount(const UnitQuery& query,
                                               std::vector<const FunLadUnit*>& result) const {
  ToPointers(LadUnits, MatchUnits(LadUnits, query.Name, size_t(query.Count), PinCount), result);
}

void ManagerFun::FindLadUnitsByShape(const LadShapeQuery& query, std::vector<const FunLadUnit*>& result) const {
  // Matches the same fields as the LAD key but returns every match, where FindLadUnit gives -1 for
  // duplicates.
  result.clear();
  for (const FunLadUnit& unit : LadUnits) {
    if (unit.Look == query.Kind && unit.Keyword == query.Keyword &&
        unit.OperandId.size() == size_t(query.IdCount) && unit.OperandIn.size() == size_t(query.InCount) &&
        unit.OperandOut.size() == size_t(query.OutCount)) {
      result.push_back(&unit);
    }
  }
}

std::u16string ManagerFun::LadNameOfTypedName(std::u16string_view typed, int32_t operandCount) const {
  const FunLadUnit* shown = nullptr;
  for (const FunLadUnit& unit : LadUnits) {
    if (unit.Name == typed) return std::u16string(typed);
    if (LadListText(unit) != typed && LadTreeText(unit) != typed) continue;
    // The first unit shown under the text is kept. It is replaced only by a later one whose pin
    // count equals operandCount when the kept one's does not. For example, two "ADD" units with 3
    // and 4 pins and operandCount 4 give the second.
    if (!shown || (PinCount(unit) == size_t(operandCount) && PinCount(*shown) != size_t(operandCount))) shown = &unit;
  }
  return shown ? shown->Name : std::u16string(typed);
}

void ManagerFun::FindOrgUnitsByName(std::u16string_view name, std::vector<const FunOrgUnit*>& result) const {
  ToPointers(OrgUnits, MatchUnits(OrgUnits, name, std::nullopt, OperandCount), result);
}

void ManagerFun::FindOrgUnitsByNameAndOperandCount(const UnitQuery& query,
                                                   std::vector<const FunOrgUnit*>& result) const {
  ToPointers(OrgUnits, MatchUnits(OrgUnits, query.Name, size_t(query.Count), OperandCount), result);
}

std::u16string LadListText(const FunLadUnit& unit) {
  switch (unit.Look) {
    // A blank keyword is shown as the contact or coil symbol itself.
    case LookCont: return unit.Keyword == u" " ? u"-| |-" : unit.Keyword;
    case LookCoil: return unit.Keyword == u" " ? u"-( )" : unit.Keyword;
    case LookBlock: return unit.Keyword;
    default: return unit.Name;
  }
}

std::u16string LadTreeText(const FunLadUnit& unit) {
  switch (unit.Look) {
    // The tree text always wraps the keyword, so a blank contact becomes "-| |-".
    case LookCont: return u"-|" + unit.Keyword + u"|-";
    case LookCoil: return u"-(" + unit.Keyword + u")";
    case LookBlock: return unit.Keyword;
    default: return unit.Name;
  }
}

} }  // namespace Tovra::VarnSoft
