// The container behind every section of numbered, user-named tables (symbol tables, data-block
// pages, system-block pages, status charts, program blocks): the current tables by id, the
// default tables that the PLC type allows, and names no table may take. An entry type has a
// `header` member (TableHeader) followed by its content.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "env/Exceptions.h"
#include "model/RepairNotes.h"

namespace Tovra { inline namespace VarnSoft {

struct TableHeader {
  std::u16string symbol;   // the name the user sees and edits
  std::u16string address;  // fixed, always the default's
  std::u16string comment;

  bool operator==(const TableHeader&) const = default;
};

// No table: a result, never an id.
inline constexpr uint32_t NoTable = 0xFFFFFFFFu;

// Which table an entry is, for what was noted about it (a cross-reference row). A table made anew
// (inserted, loaded, copied from its default or from another table) is another table than the one
// that had its id before, even with the same content; a moved one stays itself. Not part of the
// content: entries compare equal whatever their identities.
class TableIdentity {
 public:
  TableIdentity() : value_(Next()) {}
  TableIdentity(const TableIdentity&) : value_(Next()) {}
  TableIdentity(TableIdentity&& other) noexcept : value_(other.value_) {}
  TableIdentity& operator=(const TableIdentity&) {
    value_ = Next();
    return *this;
  }
  TableIdentity& operator=(TableIdentity&& other) noexcept {
    value_ = other.value_;
    return *this;
  }

  uint64_t Value() const { return value_; }
  bool operator==(const TableIdentity&) const { return true; }

 private:
  static uint64_t Next();
  uint64_t value_;
};

// The text with its trailing number written without leading zeros (SBR007 -> SBR7); the first
// character always stays in the leading part.
std::u16string NormalizeAddressNumber(std::u16string_view text);

// A default table's name or address: the prefix and the number in decimal (USR_ and 3: USR_3).
std::u16string NumberedTableText(std::u16string_view prefix, uint32_t number);

// The one identifier rule of the program model: not empty, no leading decimal digit, only "_",
// letters and decimal digits (Unicode classes, so CJK ideographs are letters).
bool IsIdentifierText(std::u16string_view name);

template <class Entry>
class TableSet {
 public:
  using Map = std::map<uint32_t, Entry>;

  Map current;
  Map defaults;
  std::vector<std::u16string> reservedNames;

  bool operator==(const TableSet&) const = default;

  void Clear() {
    current.clear();
    defaults.clear();
    reservedNames.clear();
  }

  std::vector<uint32_t> ListIds() const { return Keys(current); }
  std::vector<uint32_t> ListDefaultIds() const { return Keys(defaults); }
  std::vector<uint32_t> ListFreeDefaultIds() const {
    std::vector<uint32_t> ids;
    for (const auto& [id, entry] : defaults)
      if (!current.contains(id)) ids.push_back(id);
    return ids;
  }

  static Entry* FindEntryById(Map& map, uint32_t id) {
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
  }
  static const Entry* FindEntryById(const Map& map, uint32_t id) {
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
  }

  // The current table with the id; ExceptionLogicError when there is none.
  Entry& Get(uint32_t id) {
    Entry* entry = FindEntryById(current, id);
    if (!entry) throw ExceptionLogicError();
    return *entry;
  }
  const Entry& Get(uint32_t id) const {
    const Entry* entry = FindEntryById(current, id);
    if (!entry) throw ExceptionLogicError();
    return *entry;
  }

  // The current table with the id, inserted as an empty table when absent.
  Entry& GetOrAdd(uint32_t id) { return current.try_emplace(id).first->second; }

  // The current table with the id becomes a copy of its default; NoTable when there is none.
  uint32_t CopyDefaultTable(uint32_t id) {
    const Entry* source = FindEntryById(defaults, id);
    if (!source) return NoTable;
    current.insert_or_assign(id, *source);
    return id;
  }

  // The first `count` defaults (lowest ids first, all when there are fewer) become current.
  void CopyFirstDefaults(int64_t count) {
    for (auto it = defaults.begin(); it != defaults.end() && count > 0; ++it, --count)
      current.insert_or_assign(it->first, it->second);
  }

  uint32_t AddFirstFreeDefault() {
    for (const auto& [id, entry] : defaults)
      if (!current.contains(id)) return CopyDefaultTable(id);
    return NoTable;
  }

  // Removes the table and gives the one to select next: the following table, else the last
  // one, else a fresh first free default (so the set never empties while one is allowed).
  uint32_t RemoveTable(uint32_t id) {
    auto it = current.find(id);
    if (it == current.end()) return NoTable;
    it = current.erase(it);
    if (it != current.end()) return it->first;
    if (!current.empty()) return current.rbegin()->first;
    return AddFirstFreeDefault();
  }

  // Removes every current table whose id has no default and gives their ids.
  std::vector<uint32_t> DropTablesWithoutDefault() {
    std::vector<uint32_t> dropped;
    for (auto it = current.begin(); it != current.end();) {
      if (defaults.contains(it->first)) {
        ++it;
      } else {
        dropped.push_back(it->first);
        it = current.erase(it);
      }
    }
    return dropped;
  }

  uint32_t FindDefaultEntryIdByAddress(std::u16string_view text) const {
    const std::u16string normal = NormalizeAddressNumber(text);
    for (const auto& [id, entry] : defaults)
      if (entry.header.address == normal) return id;
    return NoTable;
  }

  // Whether the table with the id may carry the name.
  bool IsEntryNameValid(std::u16string_view name, uint32_t id) const {
    if (FindDefaultEntryIdByAddress(name) != NoTable) return false;
    int carriers = 0;
    for (const auto& [key, entry] : current)
      if (entry.header.symbol == name && ++carriers > 1) return false;
    for (const auto& [key, entry] : defaults) {
      if (entry.header.symbol == name) {
        if (key != id) return false;
        break;
      }
    }
    for (const std::u16string& reserved : reservedNames)
      if (reserved == name) return false;
    return IsIdentifierText(name);
  }

  bool IsEntryConsistent(uint32_t id) const {
    const Entry* entry = FindEntryById(current, id);
    const Entry* standard = FindEntryById(defaults, id);
    if (!entry || !standard) return false;
    if (entry->header.address != standard->header.address) return false;
    if (entry->header.symbol == standard->header.symbol) return true;
    return IsEntryNameValid(entry->header.symbol, id);
  }

  // Restores the default address and, when the name is not acceptable, the default name; each
  // noted, given notes, at the place that `table` names.
  bool RepairHeader(uint32_t id, RepairNotes* notes = nullptr, std::u16string_view table = {}) {
    Entry* entry = FindEntryById(current, id);
    const Entry* standard = FindEntryById(defaults, id);
    if (!entry || !standard) return false;
    if (entry->header.address != standard->header.address) {
      if (notes) notes->AddressReplaced(table, entry->header.address, standard->header.address);
      entry->header.address = standard->header.address;
    }
    if (entry->header.symbol != standard->header.symbol && !IsEntryNameValid(entry->header.symbol, id)) {
      if (notes) notes->NameReplaced(table, entry->header.symbol, standard->header.symbol);
      entry->header.symbol = standard->header.symbol;
    }
    return true;
  }

  // The header texts of a current table (copies); ExceptionLogicError when there is none.
  std::u16string GetSymbol(uint32_t id) const { return Get(id).header.symbol; }
  std::u16string GetAddress(uint32_t id) const { return Get(id).header.address; }
  std::u16string GetComment(uint32_t id) const { return Get(id).header.comment; }
  // The default table's name or address; empty when no default has the id.
  std::u16string DefaultSymbol(uint32_t id) const { return GetEntryNameById(id, false); }
  std::u16string DefaultAddress(uint32_t id) const { return GetEntryAddressById(id, false); }

  // The rule for a name the user gives a table: stricter than IsEntryNameValid, it also refuses
  // every default name and every current name (SetSymbol lets a table take back its own).
  bool IsNewSymbolValid(std::u16string_view text) const {
    if (FindDefaultEntryIdByAddress(text) != NoTable) return false;
    if (FindEntryIdByName(text, false) != NoTable) return false;
    if (FindEntryIdByName(text, true) != NoTable) return false;
    for (const std::u16string& reserved : reservedNames)
      if (reserved == text) return false;
    return IsIdentifierText(text);
  }

  // Renames the current table (ExceptionLogicError when there is none). False when the name is
  // unchanged or refused; a table may always take back its own default name.
  bool SetSymbol(std::u16string_view symbol, uint32_t id) {
    Entry& entry = Get(id);
    if (entry.header.symbol == symbol) return false;
    if (FindEntryIdByName(symbol, false) != id && !IsNewSymbolValid(symbol)) return false;
    entry.header.symbol = symbol;
    return true;
  }

  bool SetComment(uint32_t id, std::u16string_view comment) {
    Entry& entry = Get(id);
    if (entry.header.comment == comment) return false;
    entry.header.comment = comment;
    return true;
  }

  // Moves the current table (ExceptionLogicError when there is none) to the id whose default
  // address the text names (normalised), with its content and comment. A table that still has
  // its default name takes the new id's default name; a name the user gave stays. False and
  // NoTable when the address is unchanged, no default has it or its id is taken.
  bool SetAddress(uint32_t id, std::u16string_view text, uint32_t& newId) {
    const Entry& entry = Get(id);
    newId = NoTable;
    const std::u16string normal = NormalizeAddressNumber(text);
    if (normal == entry.header.address) return false;
    const uint32_t target = FindDefaultEntryIdByAddress(normal);
    if (target == NoTable || current.contains(target)) return false;
    Entry moved = entry;
    moved.header.address = DefaultAddress(target);
    if (moved.header.symbol == DefaultSymbol(id)) moved.header.symbol = DefaultSymbol(target);
    current.erase(id);
    current.emplace(target, std::move(moved));
    newId = target;
    return true;
  }

  // Lookups by linear scan in id order over current (true) or defaults (false).
  std::u16string GetEntryAddressById(uint32_t id, bool inCurrent, bool* found = nullptr) const {
    const Entry* entry = FindEntryById(inCurrent ? current : defaults, id);
    if (found) *found = entry != nullptr;
    return entry ? entry->header.address : std::u16string();
  }
  std::u16string GetEntryNameById(uint32_t id, bool inCurrent, bool* found = nullptr) const {
    const Entry* entry = FindEntryById(inCurrent ? current : defaults, id);
    if (found) *found = entry != nullptr;
    return entry ? entry->header.symbol : std::u16string();
  }
  uint32_t FindEntryIdByAddress(std::u16string_view text, bool inCurrent, bool* found = nullptr) const {
    const std::u16string normal = NormalizeAddressNumber(text);
    for (const auto& [id, entry] : inCurrent ? current : defaults) {
      if (entry.header.address == normal) {
        if (found) *found = true;
        return id;
      }
    }
    if (found) *found = false;
    return NoTable;
  }
  uint32_t FindEntryIdByName(std::u16string_view name, bool inCurrent, bool* found = nullptr) const {
    for (const auto& [id, entry] : inCurrent ? current : defaults) {
      if (entry.header.symbol == name) {
        if (found) *found = true;
        return id;
      }
    }
    if (found) *found = false;
    return NoTable;
  }

  // Replacements in place: true and the text overwritten when both lookups succeed.
  bool EntryAddressToName(std::u16string& text) const {
    return Replace(text, FindEntryIdByAddress(text, true), current, [](const TableHeader& h) { return h.symbol; });
  }
  bool EntryNameToAddress(std::u16string& text) const {
    return Replace(text, FindEntryIdByName(text, true), current, [](const TableHeader& h) { return h.address; });
  }
  bool DefaultEntryNameToName(std::u16string& text) const {
    return Replace(text, FindEntryIdByName(NormalizeAddressNumber(text), false), current,
                   [](const TableHeader& h) { return h.symbol; });
  }
  bool EntryNameToDefaultName(std::u16string& text) const {
    return Replace(text, FindEntryIdByName(text, true), defaults, [](const TableHeader& h) { return h.symbol; });
  }

 private:
  static std::vector<uint32_t> Keys(const Map& map) {
    std::vector<uint32_t> ids;
    ids.reserve(map.size());
    for (const auto& [id, entry] : map) ids.push_back(id);
    return ids;
  }

  template <class Field>
  static bool Replace(std::u16string& text, uint32_t id, const Map& map, Field field) {
    if (id == NoTable) return false;
    const Entry* entry = FindEntryById(map, id);
    if (!entry) return false;
    text = field(entry->header);
    return true;
  }
};

// The entry becomes its default's header followed by the given body (inserted when absent);
// NoTable when no default has the id.
template <class Entry, class Body>
uint32_t ResetTableFromDefault(TableSet<Entry>& set, uint32_t id, Body Entry::*body, const Body& value) {
  const Entry* standard = TableSet<Entry>::FindEntryById(set.defaults, id);
  if (!standard) return NoTable;
  Entry& entry = set.GetOrAdd(id);
  entry.header = standard->header;
  entry.*body = value;
  return id;
}

// The repair after loading shared by the sections: drop the tables the PLC type does not allow,
// check every remaining one (header and content; `check` may cut what is beyond the limits) and
// replace a failing one by its default, then make sure one table exists. Each removal and
// replacement is noted.
template <class Entry, class Check>
void RepairTableSet(TableSet<Entry>& set, RepairNotes& notes, Check check) {
  for (const auto& [id, entry] : set.current)
    if (!set.defaults.contains(id)) notes.TableDropped(NameTable(entry.header.symbol, entry.header.address, id));
  set.DropTablesWithoutDefault();
  for (uint32_t id : set.ListIds()) {
    const TableHeader header = set.current.at(id).header;
    if (!check(id)) {
      set.CopyDefaultTable(id);
      notes.TableReplaced(NameTable(header.symbol, header.address, id));
    }
  }
  if (set.current.empty()) set.AddFirstFreeDefault();
}

} }  // namespace Tovra::VarnSoft
