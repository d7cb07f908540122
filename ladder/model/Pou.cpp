/*
 * Builds and keeps a project's program blocks in two tables: main and interrupt blocks in one,
 * subroutines in the other. Reset fills each table's defaults, one per number the PLC type allows,
 * and CreateDefaultPous or RepairAfterLoad then fill current from them, so Reset must run first.
 * Changes that add, remove or move blocks are followed by StampPouSettings, which writes number,
 * view form and the symbolic setting into each block's state, and by a relayout of locals;
 * subroutine changes also update interfaces. Indexed access counts main entries first, then
 * subroutine entries, each in map order.
 */
#include "model/Pou.h"

#include <algorithm>
#include <utility>

#include "env/Environment.h"
#include "env/Exceptions.h"
#include "model/LocalVariables.h"
#include "env/PlcType.h"
#include "model/Project.h"
#include "model/TextBounds.h"

namespace Tovra { inline namespace VarnSoft {

// A block built without a count has 8 networks.
Pou::Pou() : Pou(8) {}

Pou::Pou(int32_t networkCount) {
  // A negative count gives no networks; the initial networks are carried by the history's first
  // change rather than set on their own.
  history.Push(NetworkChange(0, {}, std::vector<Network>(static_cast<size_t>(std::max(networkCount, 0)))));
}

// Addresses follow the iteration order of defaults; GetAddressIndex and SetAddressByChoice count
// in the same order, so an index from one fits the others.
std::vector<std::u16string> PouTable::ListDefaultAddresses() const {
  std::vector<std::u16string> addresses;
  addresses.reserve(defaults.size());
  for (const auto& [id, entry] : defaults) addresses.push_back(entry.header.address);
  return addresses;
}

// Returns the position of the first default that shares the block's address, or the number of
// defaults when none does.
int32_t PouTable::GetAddressIndex(uint32_t number) const {
  const std::u16string& address = Get(number).header.address;
  int32_t index = 0;
  for (const auto& [id, entry] : defaults) {
    if (entry.header.address == address) return index;
    ++index;
  }
  return index;
}

// Get(number) runs before the choice is checked, whatever the choice; a choice outside the list
// gives false with newNumber left at NoTable.
bool PouTable::SetAddressByChoice(int32_t choice, uint32_t number, uint32_t& newNumber) {
  newNumber = NoTable;
  Get(number);
  const std::vector<std::u16string> choices = ListDefaultAddresses();
  if (choice < 0 || static_cast<size_t>(choice) >= choices.size()) return false;
  return SetAddress(number, choices[static_cast<size_t>(choice)], newNumber);
}

// try_emplace default-constructs the entry only when the number is absent; an existing entry comes
// back unchanged.
PouEntry& FindOrInsertPou(PouTable::Map& map, uint32_t number) { return map.try_emplace(number).first->second; }

std::vector<uint32_t> ListFreePouNumbers(const PouTable& table) { return table.ListFreeDefaultIds(); }

namespace {

// A block made from its default holds empty ladder networks. In the STL view, which cannot show a
// ladder network, they are empty statement networks, in its history as well (so that undo and redo
// bring back what the view shows).
void DefaultNetworksToStl(NetworkHistory& history) {
  // The conversion happens only when every network of the block equals a default Network, an empty
  // list included; a block with any edited network keeps all its networks as they are.
  const Network empty;
  if (!std::all_of(history.networks.begin(), history.networks.end(), [&](const Network& n) { return n == empty; }))
    return;
  auto toStl = [&](Network& n) {
    if (n == empty) n.form = FormStl;
  };
  std::for_each(history.networks.begin(), history.networks.end(), toStl);
  // toStl changes only networks equal to the default, so history changes that hold edited networks
  // keep their form.
  for (NetworkStep& step : history.steps)
    for (NetworkChange& change : step) {
      std::for_each(change.takenOut.begin(), change.takenOut.end(), toStl);
      std::for_each(change.putIn.begin(), change.putIn.end(), toStl);
    }
}

void Stamp(PouEntry& entry, bool symbolic, uint32_t number, int32_t viewForm) {
  entry.pou.state.blockNumber = static_cast<int32_t>(number);
  entry.pou.state.viewForm = viewForm;
  entry.pou.state.symbolic = symbolic ? 1 : 0;
  // Only the STL view converts; stamping with the LAD view converts nothing back.
  if (viewForm == FormStl) DefaultNetworksToStl(entry.pou.history);
}

bool SymbolicSetting() { return GetEnvironment().PlcConfig.SymbolicAddr != 0; }

// The smaller of two limits, never below 0: Smaller(64, 8) is 8 and Smaller(-1, 5) is 0.
int32_t Smaller(int32_t a, int32_t b) { return std::max(std::min(a, b), 0); }

// A default block: its networks and its empty local rows, section by section.
PouEntry DefaultBlock(std::u16string symbol, std::u16string address, int32_t networks,
                      const std::vector<int32_t>& sections, int32_t rowsPerSection) {
  // Rows are grouped by section in the order given: with sections IN, IN_OUT, OUT and TEMP and 2
  // rows each, the block gets 8 rows, the two IN rows first.
  PouEntry entry(TableHeader{std::move(symbol), std::move(address), {}}, Pou(networks));
  for (int32_t section : sections)
    for (int32_t i = 0; i < rowsPerSection; ++i) entry.pou.locals.emplace_back(section);
  return entry;
}


// Every default number of both tables, MAIN/interrupt first, each ascending.
std::vector<uint32_t> AllDefaultNumbers(const ProgramBlocks& blocks) {
  std::vector<uint32_t> numbers = blocks.mainTable.ListDefaultIds();
  const std::vector<uint32_t> subroutines = blocks.subroutineTable.ListDefaultIds();
  numbers.insert(numbers.end(), subroutines.begin(), subroutines.end());
  return numbers;
}

// Lays out the locals of every default number of both tables, whether or not current holds that
// block, then updates subroutine interfaces for the same list.
void LayOutAndUpdate(const ProgramBlocks& blocks) {
  const std::vector<uint32_t> numbers = AllDefaultNumbers(blocks);
  for (uint32_t number : numbers) LayOutLocals(number);
  UpdateSubroutineInterfaces(numbers);
}

// A number absent from the map still gets a name, built from an empty symbol and address.
std::u16string EntryName(const PouTable::Map& map, uint32_t number) {
  auto it = map.find(number);
  return it == map.end() ? NameTable({}, {}, number) : NameTable(it->second.header.symbol, it->second.header.address, number);
}

}  // namespace

void StampPouSettings(bool symbolic, int32_t viewForm, PouTable& table) {
  for (auto& [number, entry] : table.current) Stamp(entry, symbolic, number, viewForm);
}

void StampPou(bool symbolic, uint32_t number, int32_t viewForm, PouTable& table) {
  if (PouEntry* entry = PouTable::FindEntryById(table.current, number)) Stamp(*entry, symbolic, number, viewForm);
}

// Both tables are cleared and refilled with defaults only; blocks come into current later through
// CreateDefaultPous or RepairAfterLoad. The view mode goes back to LAD, and all page and item
// limits come from the PLC type.
void ProgramBlocks::Reset() {
  const Project& project = CurrentProject();
  const PlcType& type = project.Type();
  const SymbolTables& symbols = project.symbolTables;
  mainTable.Clear();
  subroutineTable.Clear();
  viewMode = FormLad;
  const auto& limits = type.ProgramBlock;
  SizePageInt = limits.SizePageInt;
  SizePageInitInt = limits.SizePageInitInt;
  SizeItemInt = limits.SizeItemInt;
  SizeItemInitInt = limits.SizeItemInitInt;
  SizePageSbr = limits.SizePageSbr;
  SizePageInitSbr = limits.SizePageInitSbr;
  SizeItemSbr = limits.SizeItemSbr;
  SizeItemInitSbr = limits.SizeItemInitSbr;
  mainTable.reservedNames = type.ManagerFun.InstructionKeywords;
  subroutineTable.reservedNames = type.ManagerFun.InstructionKeywords;
  // Main and interrupt defaults use numbers 0 to SizePageInt - 1. Number 0 is MAIN; every other
  // number gets a symbol and an address from NumberedTableText with INT_ and INT. Each has the
  // smaller of the two network limits and one TEMP section of rows.
  for (int32_t n = 0; n < SizePageInt; ++n) {
    const uint32_t number = static_cast<uint32_t>(n);
    mainTable.defaults.emplace(number, DefaultBlock(n == 0 ? u"MAIN" : NumberedTableText(u"INT_", number),
                                                    NumberedTableText(u"INT", number), Smaller(SizeItemInt, SizeItemInitInt),
                                                    {SectionTemp}, symbols.SizeItemInitInt));
  }
  // Subroutine numbers start at SubroutineNumberBase, while the index in their names starts at 0;
  // each default has rows in all four sections.
  for (int32_t n = 0; n < SizePageSbr; ++n) {
    const uint32_t index = static_cast<uint32_t>(n);
    subroutineTable.defaults.emplace(
        SubroutineNumberBase + index,
        DefaultBlock(NumberedTableText(u"SBR_", index), NumberedTableText(u"SBR", index), Smaller(SizeItemSbr, SizeItemInitSbr),
                     {SectionIn, SectionInOut, SectionOut, SectionTemp}, symbols.SizeItemInitSbr));
  }
}

// Copies the first SizePageInitInt main defaults and the first SizePageInitSbr subroutine defaults
// into current, so Reset must have run. They are stamped with the present symbolic setting and
// view mode before the locals are laid out.
void ProgramBlocks::CreateDefaultPous() {
  const bool symbolic = SymbolicSetting();
  auto create = [&](PouTable& table, int32_t initial) {
    table.CopyFirstDefaults(initial);
    StampPouSettings(symbolic, viewMode, table);
  };
  create(mainTable, SizePageInitInt);
  create(subroutineTable, SizePageInitSbr);
  LayOutAndUpdate(*this);
}

namespace {

// A local variable of a section the block does not have (a main or interrupt block has only
// TEMP, a subroutine the four sections) is made a TEMP variable after the block's others, so that
// the sections stay in their order: a variable that no caller can give or take a value through
// stays one of the block's own, its name, type and comment as they were, and is noted.
void MakeForeignLocalsTemp(PouEntry& entry, uint32_t number, bool main, RepairNotes& notes) {
  std::vector<SymbolRow>& locals = entry.pou.locals;
  auto foreign = [main](const SymbolRow& row) {
    // For a main or interrupt block, every non-TEMP row is foreign. For a subroutine, a row is
    // foreign when it lies outside SectionIn to SectionTemp, which relies on those section values
    // running in that order.
    return main ? row.section != SectionTemp : row.section < SectionIn || row.section > SectionTemp;
  };
  // When nothing is foreign, the rows and their order stay untouched and no note is written.
  if (std::none_of(locals.begin(), locals.end(), foreign)) return;
  const Project& project = CurrentProject();
  const std::vector<std::u16string>& sections = project.symbolTables.sectionNames;
  std::vector<SymbolRow> kept, moved;
  for (size_t i = 0; i < locals.size(); ++i) {
    SymbolRow& row = locals[i];
    if (!foreign(row)) {
      kept.push_back(std::move(row));
      continue;
    }
    // The note names the section from sectionNames when the value indexes it, otherwise by its
    // value in decimal digits.
    const std::string digits = std::to_string(row.section);
    const std::u16string section = row.section >= 0 && size_t(row.section) < sections.size()
                                       ? sections[size_t(row.section)]
                                       : std::u16string(digits.begin(), digits.end());
    // The row index i in the note is the row's position before the move.
    notes.LocalMadeTemp(ProjectPlaceWords(project, {{PlaceKind::Block, 0, true, static_cast<int32_t>(number)},
                                                    {PlaceKind::LocalRow, static_cast<uint32_t>(i)}}),
                        row.name, section);
    row.section = SectionTemp;
    moved.push_back(std::move(row));
  }
  // Moved rows follow the kept ones in their own order: [TEMP a, IN b, TEMP c] in a main block
  // becomes [TEMP a, TEMP c, TEMP b].
  for (SymbolRow& row : moved) kept.push_back(std::move(row));
  locals = std::move(kept);
}

}  // namespace

// False means the block cannot be kept, and RepairAfterLoad then replaces it with its default.
// True means it stays, cut down to the limits, with notes for what was removed.
bool ProgramBlocks::CheckBlock(PouTable& table, uint32_t number, int32_t networkLimit, int32_t localLimit,
                               RepairNotes& notes) {
  PouEntry& entry = table.Get(number);
  // Consistency is checked only after the header repair has succeeded.
  if (!table.RepairHeader(number, &notes, TablePlaceWords(PlaceKind::Block, table, number)) || !table.IsEntryConsistent(number))
    return false;
  const std::u16string name = NameTable(entry.header.symbol, entry.header.address, number);
  // More networks than the type allows: the networks that fit stay and the rest is reported,
  // rather than the user's program giving way to an empty default.
  const size_t networkCap = static_cast<size_t>(std::max(networkLimit, 0));
  std::vector<Network>& networks = entry.pou.history.networks;
  // Networks that were not read count toward the total, and exchange zeroes that counter, so the
  // cut is noted once. With a cap of 64: 70 read and 5 unread keep the first 64 and note 64 of 75;
  // 60 read and 10 unread keep all 60 but still note 64 of 70.
  const size_t total = networks.size() + std::exchange(entry.pou.unreadNetworks, 0);
  if (total > networkCap) {
    if (networks.size() > networkCap) {
      std::vector<Network> kept(std::make_move_iterator(networks.begin()),
                                std::make_move_iterator(networks.begin() + static_cast<std::ptrdiff_t>(networkCap)));
      entry.pou.history.ReplaceNetworks(std::move(kept));
    }
    notes.NetworksCut(name, networkCap, total);
  }
  // Nor may undo or redo take the block past it later (the history came along with the block
  // from a type with a larger limit).
  entry.pou.history.KeepWithin(networkCap);
  // The reference stays valid because MakeForeignLocalsTemp move-assigns into the same vector.
  std::vector<SymbolRow>& locals = entry.pou.locals;
  // Membership in the main table is told by address identity with mainTable. Since moved rows go
  // to the end, they are the first to be cut below.
  MakeForeignLocalsTemp(entry, number, &table == &mainTable, notes);
  const size_t localCap = static_cast<size_t>(std::max(localLimit, 0));
  const size_t localTotal = locals.size() + std::exchange(entry.pou.unreadLocals, 0);
  if (localTotal > localCap) {
    notes.RowsCut(name, localCap, localTotal);
    if (locals.size() > localCap) locals.resize(localCap);
  }
  return true;
}

// Networks are limited by the PLC type's item size, locals by the symbol tables' item size.
bool ProgramBlocks::CheckMainBlock(uint32_t number, RepairNotes& notes) {
  return CheckBlock(mainTable, number, SizeItemInt, CurrentProject().symbolTables.SizeItemInt, notes);
}

bool ProgramBlocks::CheckSubroutine(uint32_t number, RepairNotes& notes) {
  return CheckBlock(subroutineTable, number, SizeItemSbr, CurrentProject().symbolTables.SizeItemSbr, notes);
}

// Runs in a fixed order. Row types are checked for blocks with a default, blocks without one are
// dropped, and all are stamped. Each remaining block is then checked and replaced by its default
// when the check fails, an empty table gets its first free default, and locals and interfaces are
// laid out last.
void ProgramBlocks::RepairAfterLoad(RepairNotes& notes) {
  // Blocks without a default are skipped, since the next step drops them.
  for (const PouTable* table : {&mainTable, &subroutineTable})
    for (const auto& [number, entry] : table->current)
      if (table->defaults.contains(number))
        for (size_t row = 0; row < entry.pou.locals.size(); ++row)
          CheckLoadedRowType(entry.pou.locals[row].type,
                             NameTable(entry.header.symbol, entry.header.address, number), row);
  for (PouTable* table : {&mainTable, &subroutineTable}) {
    std::vector<std::u16string> names;
    // Names are collected before the drop, which removes the entries.
    for (const auto& [number, entry] : table->current)
      if (!table->defaults.contains(number)) names.push_back(EntryName(table->current, number));
    table->DropTablesWithoutDefault();
    for (const std::u16string& name : names) notes.TableDropped(name);
  }
  const bool symbolic = SymbolicSetting();
  StampPouSettings(symbolic, viewMode, mainTable);
  StampPouSettings(symbolic, viewMode, subroutineTable);
  auto repair = [&](PouTable& table, bool main) {
    // ListIds returns a copy, so replacing an entry inside the loop does not disturb the
    // iteration. The name is taken before the check, which may repair the header.
    for (uint32_t number : table.ListIds()) {
      const std::u16string name = EntryName(table.current, number);
      if (!(main ? CheckMainBlock(number, notes) : CheckSubroutine(number, notes))) {
        table.CopyDefaultTable(number);
        StampPou(symbolic, number, viewMode, table);
        notes.TableReplaced(name);
      }
    }
    // A table left empty gets its first free default, stamped like the rest.
    if (table.current.empty()) StampPou(symbolic, table.AddFirstFreeDefault(), viewMode, table);
  };
  repair(mainTable, true);
  repair(subroutineTable, false);
  LayOutAndUpdate(*this);
}

// The first main or interrupt entry in map order, else the first subroutine; nullopt when both
// tables are empty.
std::optional<uint32_t> ProgramBlocks::FirstBlockNumber() const {
  for (const PouTable* table : {&mainTable, &subroutineTable})
    if (!table->current.empty()) return table->current.begin()->first;
  return std::nullopt;
}

bool ProgramBlocks::CanInsertInterrupt() const { return !mainTable.ListFreeDefaultIds().empty(); }
bool ProgramBlocks::CanInsertSubroutine() const { return !subroutineTable.ListFreeDefaultIds().empty(); }

// NoTable means no free default was left. Only a real insertion restamps the whole table and lays
// out every block's locals again.
uint32_t ProgramBlocks::InsertInterrupt() {
  const uint32_t number = mainTable.AddFirstFreeDefault();
  if (number != NoTable) {
    StampPouSettings(SymbolicSetting(), viewMode, mainTable);
    LayOutAllLocals();
  }
  return number;
}

// Unlike main and interrupt changes, subroutine changes also rerun UpdateAllSubroutineInterfaces.
uint32_t ProgramBlocks::InsertSubroutine() {
  const uint32_t number = subroutineTable.AddFirstFreeDefault();
  if (number != NoTable) {
    StampPouSettings(SymbolicSetting(), viewMode, subroutineTable);
    LayOutAllLocals();
    UpdateAllSubroutineInterfaces();
  }
  return number;
}

// RemoveTable hands back the next number; on NoTable nothing is restamped.
uint32_t ProgramBlocks::DeleteMainOrInterrupt(uint32_t number) {
  const uint32_t next = mainTable.RemoveTable(number);
  if (next != NoTable) {
    StampPouSettings(SymbolicSetting(), viewMode, mainTable);
    LayOutAllLocals();
  }
  return next;
}

uint32_t ProgramBlocks::DeleteSubroutine(uint32_t number) {
  const uint32_t next = subroutineTable.RemoveTable(number);
  if (next != NoTable) {
    StampPouSettings(SymbolicSetting(), viewMode, subroutineTable);
    LayOutAllLocals();
    UpdateAllSubroutineInterfaces();
  }
  return next;
}

int32_t ProgramBlocks::CountPous() const {
  return static_cast<int32_t>(mainTable.current.size() + subroutineTable.current.size());
}

// The flat index runs over the main table, then the subroutine table, each in map order: with 2
// main entries, index 3 is the second subroutine. std::next walks the map, so the lookup is linear
// in the index.
bool ProgramBlocks::Locate(int32_t index, uint32_t& number, const PouEntry*& entry) const {
  if (index < 0) return false;
  size_t position = static_cast<size_t>(index);
  for (const PouTable* table : {&mainTable, &subroutineTable}) {
    if (position < table->current.size()) {
      auto it = std::next(table->current.begin(), static_cast<std::ptrdiff_t>(position));
      number = it->first;
      entry = &it->second;
      return true;
    }
    position -= table->current.size();
  }
  return false;
}

// Returns NoTable for an index out of range, where EntryAt and NumberAt throw ExceptionLogicError.
uint32_t ProgramBlocks::PouNumberAt(int32_t index) const {
  uint32_t number = NoTable;
  const PouEntry* entry = nullptr;
  return Locate(index, number, entry) ? number : NoTable;
}

const PouEntry& ProgramBlocks::EntryAt(int32_t index) const {
  uint32_t number = NoTable;
  const PouEntry* entry = nullptr;
  if (!Locate(index, number, entry)) throw ExceptionLogicError();
  return *entry;
}

uint32_t ProgramBlocks::NumberAt(int32_t index) const {
  uint32_t number = NoTable;
  const PouEntry* entry = nullptr;
  if (!Locate(index, number, entry)) throw ExceptionLogicError();
  return number;
}

const std::u16string& ProgramBlocks::GetPouSymbolAt(int32_t index) const { return EntryAt(index).header.symbol; }
const std::u16string& ProgramBlocks::GetPouAddressAt(int32_t index) const { return EntryAt(index).header.address; }
const std::u16string& ProgramBlocks::GetPouCommentAt(int32_t index) const { return EntryAt(index).header.comment; }

// Copies the half-open index range [first, end) as rows of symbol, address and comment, split by
// tabs and ended by CR LF. Example: first 1 and end 3 give two rows. An empty or out-of-range
// request returns false and leaves text unchanged.
bool ProgramBlocks::CopyRowsAsText(int32_t first, int32_t end, std::u16string& text) const {
  if (first < 0 || first >= end || end > CountPous()) return false;
  std::u16string out;
  int32_t index = 0;
  for (const PouTable* table : {&mainTable, &subroutineTable}) {
    for (const auto& [number, entry] : table->current) {
      if (index >= first && index < end) {
        out += entry.header.symbol;
        out += u'\t';
        out += entry.header.address;
        out += u'\t';
        out += entry.header.comment;
        out += u"\r\n";
      }
      ++index;
    }
  }
  text = std::move(out);
  return true;
}

std::vector<std::u16string> ProgramBlocks::GetAddressChoicesAt(int32_t index) const {
  return GetAddressChoices(*this, NumberAt(index));
}

// newNumber stays NoTable on failure. On success, all blocks are restamped, since a block now sits
// under a new number.
bool ProgramBlocks::SetPouAddressAt(int32_t index, int32_t choice, uint32_t& newNumber) {
  const uint32_t number = NumberAt(index);
  uint32_t moved = NoTable;
  newNumber = NoTable;
  if (!SetPouAddressByChoice(*this, number, choice, moved)) return false;
  RestampAfterMove();
  newNumber = moved;
  return true;
}

// newNumber comes from SetPouAddress and is NoTable on failure.
bool ProgramBlocks::MovePou(uint32_t number, std::u16string_view address, uint32_t& newNumber) {
  if (!SetPouAddress(*this, number, address, newNumber)) return false;
  RestampAfterMove();
  return true;
}

void ProgramBlocks::RestampAfterMove() {
  const bool symbolic = SymbolicSetting();
  StampPouSettings(symbolic, viewMode, mainTable);
  StampPouSettings(symbolic, viewMode, subroutineTable);
  UpdateAllSubroutineInterfaces();
}

// The table is found through defaults, not current, so a number the type allows maps to its table
// even when no such block exists.
PouTable* ProgramBlocks::TableForNumber(uint32_t number) {
  if (mainTable.defaults.contains(number)) return &mainTable;
  if (subroutineTable.defaults.contains(number)) return &subroutineTable;
  return nullptr;
}

const PouTable* ProgramBlocks::TableForNumber(uint32_t number) const {
  return const_cast<ProgramBlocks*>(this)->TableForNumber(number);
}

// Returns -1 for a number that neither table's defaults contain.
int32_t ProgramBlocks::NetworkLimit(uint32_t number) const {
  if (mainTable.defaults.contains(number)) return SizeItemInt;
  if (subroutineTable.defaults.contains(number)) return SizeItemSbr;
  return -1;
}

// The main table is searched first; the result is null when neither table holds the number.
PouEntry* ProgramBlocks::FindEntry(uint32_t number) {
  if (PouEntry* entry = PouTable::FindEntryById(mainTable.current, number)) return entry;
  return PouTable::FindEntryById(subroutineTable.current, number);
}

const PouEntry* ProgramBlocks::FindEntry(uint32_t number) const {
  return const_cast<ProgramBlocks*>(this)->FindEntry(number);
}

namespace {

// Throws ExceptionLogicError for a number with no block, and every getter below passes that on.
const PouEntry& EntryByNumber(const ProgramBlocks& blocks, uint32_t number) {
  const PouEntry* entry = blocks.FindEntry(number);
  if (!entry) throw ExceptionLogicError();
  return *entry;
}

}  // namespace

const std::u16string& GetPouSymbol(const ProgramBlocks& blocks, uint32_t number) {
  return EntryByNumber(blocks, number).header.symbol;
}
const std::u16string& GetPouAddress(const ProgramBlocks& blocks, uint32_t number) {
  return EntryByNumber(blocks, number).header.address;
}
const std::u16string& GetPouComment(const ProgramBlocks& blocks, uint32_t number) {
  return EntryByNumber(blocks, number).header.comment;
}

bool SetPouSymbol(ProgramBlocks& blocks, uint32_t number, std::u16string_view name) {
  PouTable* table = blocks.TableForNumber(number);
  return table && table->SetSymbol(name, number);
}

bool SetPouAddress(ProgramBlocks& blocks, uint32_t number, std::u16string_view text, uint32_t& newNumber) {
  newNumber = NoTable;
  PouTable* table = blocks.TableForNumber(number);
  return table && table->SetAddress(number, text, newNumber);
}

bool SetPouComment(ProgramBlocks& blocks, uint32_t number, std::u16string_view comment) {
  PouTable* table = blocks.TableForNumber(number);
  return table && table->SetComment(number, comment);
}

int32_t GetPouAddressIndex(const ProgramBlocks& blocks, uint32_t number) {
  const PouTable* table = blocks.TableForNumber(number);
  return table ? table->GetAddressIndex(number) : -1;
}

std::vector<std::u16string> GetAddressChoices(const ProgramBlocks& blocks, uint32_t number) {
  const PouTable* table = blocks.TableForNumber(number);
  return table ? table->ListDefaultAddresses() : std::vector<std::u16string>();
}

bool SetPouAddressByChoice(ProgramBlocks& blocks, uint32_t number, int32_t choice, uint32_t& newNumber) {
  newNumber = NoTable;
  PouTable* table = blocks.TableForNumber(number);
  return table && table->SetAddressByChoice(choice, number, newNumber);
}

// ResetTableFromDefault is given the member pointer to pou and the body; the result is NoTable for
// a number that belongs to no table.
uint32_t ResetPouFromDefault(ProgramBlocks& blocks, uint32_t number, const Pou& body) {
  PouTable* table = blocks.TableForNumber(number);
  return table ? ResetTableFromDefault(*table, number, &PouEntry::pou, body) : NoTable;
}

Pou& FindPou(uint32_t number, ProgramBlocks& blocks) {
  PouEntry* entry = blocks.FindEntry(number);
  if (!entry) throw ExceptionLogicError();
  return entry->pou;
}

const Pou& FindPou(uint32_t number, const ProgramBlocks& blocks) { return EntryByNumber(blocks, number).pou; }

// Main ids come first, then subroutine ids.
std::vector<uint32_t> ListPouNumbers(const ProgramBlocks& blocks) {
  std::vector<uint32_t> numbers = blocks.mainTable.ListIds();
  const std::vector<uint32_t> subroutines = blocks.subroutineTable.ListIds();
  numbers.insert(numbers.end(), subroutines.begin(), subroutines.end());
  return numbers;
}

// Only the two tables are copied; the target's limits and viewMode keep their values.
void CopyPouTables(ProgramBlocks& target, const ProgramBlocks& source) {
  target.mainTable = source.mainTable;
  target.subroutineTable = source.subroutineTable;
}

void DestroyPouTables(ProgramBlocks& blocks) {
  blocks.mainTable.Clear();
  blocks.subroutineTable.Clear();
}

} }  // namespace Tovra::VarnSoft
