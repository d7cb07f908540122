/*
 * Keeps the project's symbol tables and the validity flags of their rows. Reset loads the PLC
 * type's limits and the fixed text lists and builds the default tables. After that, every change
 * of tables or rows ends in ValidateRows, which checks each row (reusing its memo while type,
 * name, address and library epoch match) and counts names and addresses across all tables to set
 * the uniqueness bits. A one-cell edit goes through RevalidateRow instead, which adjusts those
 * counts for that row while their recorded layout still matches the row storage. Each validation
 * bumps the revision and marks the SymbolIndex stale, and the index is rebuilt on the next lookup.
 */
#include "model/SymbolTables.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "env/Environment.h"
#include "env/Exceptions.h"
#include "env/Helpers.h"
#include "model/OperandBridge.h"
#include "model/RowList.h"
#include "model/TextBounds.h"
#include "model/TextCounter.h"
#include "env/PlcType.h"
#include "model/Project.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// One data type's name and its access-key texts. Reset copies these into localKeys, inputKeys,
// inOutKeys, globalKeys and typeNames, so that each list is indexed by type number.
struct TypeKeys {
  const char16_t* name;
  const char16_t* local;
  const char16_t* input;
  const char16_t* inOut;
  const char16_t* global;
};

// Data types 0 to 10 with their access keys; STRING has a name but no keys.
constexpr TypeKeys kTypeKeys[] = {
    {u"BOOL", u"Tv:", u"Tcavp:", u"Tavp:", u"Tv:-:Lv:"},   {u"BYTE", u"Bv:", u"Bcavp:", u"Bavp:", u"Bv:-:Lv:"},
    {u"WORD", u"Wv:", u"Wcavp:", u"Wavp:", u"Wv:-:Lv:"},   {u"DWORD", u"Dv:", u"Dcavp:", u"Davp:", u"Dv:-:Lv:"},
    {u"SINT", u"Bv:", u"Bcavp:", u"Bavp:", u"Bv:-:Lv:"},   {u"INT", u"Wv:", u"Wcavp:", u"Wavp:", u"Wv:-:Lv:"},
    {u"DINT", u"Dv:", u"Dcavp:", u"Davp:", u"Dv:-:Lv:"},   {u"USINT", u"Bv:", u"Bcavp:", u"Bavp:", u"Bv:-:Lv:"},
    {u"UINT", u"Wv:", u"Wcavp:", u"Wavp:", u"Wv:-:Lv:"},   {u"UDINT", u"Dv:", u"Dcavp:", u"Davp:", u"Dv:-:Lv:"},
    {u"REAL", u"Dv:", u"Dcavp:", u"Davp:", u"Dv:-:Lv:"},
};

}  // namespace

// The counter is shared by every section. The first call returns 1, so 0 never comes back and a
// memo with epoch 0 never matches.
uint64_t NextModelEpoch() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}

void SymbolIndex::EnsureBuilt(const TableSet<SymbolTable>& tables) {
  // Double-checked build: the acquire load skips the lock once the index is built, and the relaxed
  // recheck under the lock stops a second thread from redoing a build the first has just finished.
  if (built_.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (built_.load(std::memory_order_relaxed)) return;
  // The entries are brought up to date where they are instead of being made anew: an edit
  // changes one or two of them, and giving the memory of all of them back and taking it again
  // costs several times the walk over the rows in a program's large heap.
  const uint64_t build = ++builds_;
  for (const auto& [id, table] : tables.current) {
    for (const SymbolRow& row : table.rows) {
      // Only rows with all five flag bits take part, so a repeated name or address never reaches
      // the maps.
      if (row.flags != RowFullyValid) continue;
      Note(byName_, row.name, row.address, build);
      Note(byAddress_, row.address, row.name, build);
    }
  }
  // What no row holds any more goes.
  auto gone = [build](const Map::value_type& entry) { return entry.second.build != build; };
  std::erase_if(byName_, gone);
  std::erase_if(byAddress_, gone);
  built_.store(true, std::memory_order_release);
}

// The first row of a build that holds the key decides its text.
void SymbolIndex::Note(Map& map, const std::u16string& key, const std::u16string& text, uint64_t build) {
  Entry& entry = map.try_emplace(key).first->second;
  // A key already noted in this build keeps the first row's text. Comparing before assigning skips
  // the copy when the text is unchanged.
  if (entry.build == build) return;
  if (entry.text != text) entry.text = text;
  entry.build = build;
}

// Stale entries (a validation since the build) find nothing, as if they were gone.
const std::u16string* SymbolIndex::AddressOf(std::u16string_view name) const {
  // Until the next build these return null, so a lookup between a validation and EnsureBuilt
  // misses rather than reading entries of the old rows. SymbolTables::Index builds first.
  if (!built_.load(std::memory_order_acquire)) return nullptr;
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &it->second.text;
}

const std::u16string* SymbolIndex::NameOf(std::u16string_view address) const {
  if (!built_.load(std::memory_order_acquire)) return nullptr;
  auto it = byAddress_.find(address);
  return it == byAddress_.end() ? nullptr : &it->second.text;
}

bool IsSymbolNameValid(std::u16string_view name) {
  return IsIdentifierText(name) && !ReadsAsOperand(CurrentProject(), name);
}

std::vector<std::vector<std::u16string>> SplitRowText(std::u16string_view text) {
  std::vector<std::u16string> lines;
  SplitString(lines, text, u"\r\n");
  // "a\tb\tBOOL\tc\r\n" splits into that line and an empty piece. Dropping the empty piece leaves
  // one line of four cells.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::vector<std::vector<std::u16string>> cells(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) SplitString(cells[i], lines[i], u"\t");
  return cells;
}

void SymbolTables::Reset() {
  const PlcType& type = CurrentProject().Type();
  tables.Clear();
  sectionNames.clear();
  localKeys.clear();
  inputKeys.clear();
  inOutKeys.clear();
  globalKeys.clear();
  typeNames.clear();
  const auto& limits = type.SymbolVar;
  SizeItemInt = limits.SizeItemInt;
  SizeItemInitInt = limits.SizeItemInitInt;
  SizeItemSbr = limits.SizeItemSbr;
  SizeItemInitSbr = limits.SizeItemInitSbr;
  SizePageUser = limits.SizePageUser;
  SizePageInitUser = limits.SizePageInitUser;
  SizeItemUser = limits.SizeItemUser;
  SizeItemInitUser = limits.SizeItemInitUser;
  tables.reservedNames = type.ManagerFun.InstructionKeywords;
  sectionNames = {u"IN", u"IN_OUT", u"OUT", u"TEMP"};
  for (const TypeKeys& keys : kTypeKeys) {
    localKeys.emplace_back(keys.local);
    inputKeys.emplace_back(keys.input);
    inOutKeys.emplace_back(keys.inOut);
    globalKeys.emplace_back(keys.global);
    typeNames.emplace_back(keys.name);
  }
  typeNames.emplace_back(u"STRING");
  // Each default table gets min(SizeItemUser, SizeItemInitUser) blank rows, clamped at zero.
  // Limits 256 and 16 give 16 rows; a negative limit gives none.
  const size_t rows = static_cast<size_t>(std::max(std::min(SizeItemUser, SizeItemInitUser), 0));
  for (int32_t n = 0; n < SizePageUser; ++n) {
    const uint32_t id = static_cast<uint32_t>(n);
    tables.defaults.emplace(id, SymbolTable{TableHeader{NumberedTableText(u"USR_", id), NumberedTableText(u"USR", id), {}},
                                            std::vector<SymbolRow>(rows)});
  }
  // Fresh epochs make every row memo computed with the previous library stale, and change the
  // revision that results computed from the rows are checked against.
  libraryEpoch_ = NextModelEpoch();
  revision_ = NextModelEpoch();
  index_.Invalidate();
  counts_.current = false;
}

void SymbolTables::CreateDefaultTables() {
  tables.CopyFirstDefaults(SizePageInitUser);
  ValidateRows();
}

bool SymbolTables::RepairTable(uint32_t id, RepairNotes& notes) {
  // The header is repaired first. A table whose header repair fails, or whose entry is
  // inconsistent, is reported as failing with its rows untouched.
  if (!tables.RepairHeader(id, &notes, TablePlaceWords(PlaceKind::SymbolTable, tables, id)) || !tables.IsEntryConsistent(id))
    return false;
  SymbolTable& table = tables.Get(id);
  const size_t cap = static_cast<size_t>(std::max(SizeItemUser, 0));
  // Rows the reader skipped count against the cap, and the exchange clears unreadRows so they are
  // not noted twice. With 250 rows, 10 unread and a cap of 256, the total of 260 is noted as cut
  // to 256 while all 250 stored rows stay.
  const size_t total = table.rows.size() + std::exchange(table.unreadRows, 0);
  if (total > cap) {
    notes.RowsCut(NameTable(table.header.symbol, table.header.address, id), cap, total);
    if (table.rows.size() > cap) table.rows.resize(cap);
  }
  return true;
}

void SymbolTables::RepairAfterLoad(RepairNotes& notes) {
  // Row types are checked on every table with a default id before any repair, so a bad type throws
  // while the tables are still as loaded.
  for (const auto& [id, table] : tables.current)
    if (tables.defaults.contains(id))
      for (size_t row = 0; row < table.rows.size(); ++row)
        CheckLoadedRowType(table.rows[row].type, NameTable(table.header.symbol, table.header.address, id), row);
  RepairTableSet(tables, notes, [&](uint32_t id) { return RepairTable(id, notes); });
  ValidateRows();
}

namespace {

// Packs the table id into the high 32 bits and the row index into the low 32: table 2, row 5 gives
// 0x0000000200000005. RowOfHolder unpacks it.
uint64_t HolderOf(uint32_t id, size_t index) { return (uint64_t(id) << 32) | uint64_t(index); }

}  // namespace

void SymbolTables::CheckRow(const Project& project, SymbolRow& row) {
  // The flags restart from RowProcessed, so both uniqueness bits are cleared here. They are set
  // again only by ValidateRows or by Count and Uncount.
  row.flags = RowProcessed;
  if (row.section == 0) row.flags |= RowSectionValid;
  if (row.type >= 0 && row.type <= 13) row.flags |= RowTypeValid;
  SymbolRowMemo& memo = row.memo;
  // With the same library, type, name and address as last time, the memo's name and address
  // verdicts stand and the checks below are skipped.
  if (memo.epoch == libraryEpoch_ && memo.type == row.type && memo.name == row.name && memo.address == row.address)
    return;
  memo.nameValid = IsIdentifierText(row.name) && !ReadsAsOperand(project, row.name);
  memo.addressValid = false;
  if ((row.flags & RowTypeValid) && static_cast<size_t>(row.type) < globalKeys.size()) {
    std::u16string canonical;
    // A valid address is replaced by its canonical form, and the memo records that form. The next
    // check of the unchanged row therefore matches the memo, and the uniqueness counts compare
    // canonical texts.
    if (CanonicalOperandForKey(project, globalKeys[static_cast<size_t>(row.type)], row.address, canonical)) {
      row.address = std::move(canonical);
      memo.addressValid = true;
    }
  }
  memo.epoch = libraryEpoch_;
  memo.type = row.type;
  memo.name = row.name;
  memo.address = row.address;
}

void SymbolTables::ValidateRows() {
  const Project& project = CurrentProject();
  // The first loop records each table's row storage pointer and size. CountsDescribeRows later
  // compares against these to know whether the counts still fit the rows.
  revision_ = NextModelEpoch();
  index_.Invalidate();
  RowCounts& counts = counts_;
  counts.current = false;
  counts.layout.clear();
  counts.kept.clear();
  counts.rows = 0;
  for (const auto& [id, table] : tables.current) {
    counts.layout.push_back({id, table.rows.data(), table.rows.size()});
    counts.rows += table.rows.size();
  }
  counts.names.Reset(counts.rows);
  counts.addresses.Reset(counts.rows);
  for (auto& [id, table] : tables.current) {
    for (size_t i = 0; i < table.rows.size(); ++i) {
      SymbolRow& row = table.rows[i];
      CheckRow(project, row);
      if (row.memo.nameValid) counts.names.Add(row.memo.name, HolderOf(id, i));
      if (row.memo.addressValid) counts.addresses.Add(row.memo.address, HolderOf(id, i));
    }
  }
  // This second pass is needed because a row is unique only once every row of every table has been
  // counted.
  for (auto& [id, table] : tables.current) {
    for (SymbolRow& row : table.rows) {
      if (row.memo.nameValid && !counts.names.Repeated(row.memo.name)) row.flags |= RowNameValid;
      if (row.memo.addressValid && !counts.addresses.Repeated(row.memo.address)) row.flags |= RowAddressValid;
    }
  }
  counts.current = true;
}

bool SymbolTables::CountsDescribeRows() const {
  const RowCounts& counts = counts_;
  // A reallocation, a resize, an added or removed table, or counts left unfinished makes this
  // false, which forces a whole validation.
  if (!counts.current || counts.layout.size() != tables.current.size()) return false;
  auto table = counts.layout.begin();
  for (const auto& [id, current] : tables.current) {
    if (table->id != id || table->rows != current.rows.data() || table->size != current.rows.size()) return false;
    ++table;
  }
  return true;
}

SymbolRow& SymbolTables::RowOfHolder(uint64_t holder) {
  // This is reached only from Count and Uncount, inside RevalidateRow after CountsDescribeRows has
  // confirmed that the holders' tables and rows still exist.
  return tables.current.find(uint32_t(holder >> 32))->second.rows[size_t(holder & 0xFFFFFFFFu)];
}

void SymbolTables::Uncount(TextCounter& counter, std::u16string_view text, uint64_t holder, int32_t bit,
                           std::u16string SymbolRowMemo::*field) {
  const TextCounter::Left left = counter.Remove(text, holder);
  // The one row still holding the text is now unique and regains the bit. If the counter was
  // viewing this row's memo, it is pointed at the other row's memo, since this row's memo is about
  // to change.
  if (left.count == 1) {
    SymbolRow& other = RowOfHolder(left.holders);
    other.flags |= bit;
    if (left.viewsRemoved) counter.Rebind(other.memo.*field);
  } else if (left.viewsRemoved) {
    counts_.kept.emplace_back(text);
    counter.Rebind(counts_.kept.back());
  }
}

void SymbolTables::Count(TextCounter& counter, std::u16string_view text, uint64_t holder, int32_t bit,
                         SymbolRow& row) {
  // The first holder makes the text unique. A second holder takes the bit from the row already
  // holding it, found as the counter's holders XOR this row's holder. With three or more holders
  // the bits are already off.
  const int32_t count = counter.Add(text, holder);
  if (count == 1) row.flags |= bit;
  if (count == 2) RowOfHolder(counter.Holders(text) ^ holder).flags &= ~bit;
}

bool SymbolTables::RevalidateRow(uint32_t id, int32_t index) {
  RowCounts& counts = counts_;
  // Texts kept for rows that moved on are given back by a whole validation now and then.
  if (!CountsDescribeRows() || counts.kept.size() > counts.rows) return false;
  SymbolRow& row = Rows(id)[static_cast<size_t>(index)];
  SymbolRowMemo& memo = row.memo;
  // A memo from another library means the row was never counted under the current rules, so only a
  // whole validation can place it.
  if (memo.epoch != libraryEpoch_) return false;
  revision_ = NextModelEpoch();
  index_.Invalidate();
  // The type, name and address it was validated with: its flags stand (a comment changed).
  if (memo.type == row.type && memo.name == row.name && memo.address == row.address) return true;
  counts.current = false;
  // The old texts are uncounted before CheckRow overwrites the memo, and the new ones are counted
  // after. counts.current stays false in between.
  const uint64_t holder = HolderOf(id, static_cast<size_t>(index));
  if (memo.nameValid) Uncount(counts.names, memo.name, holder, RowNameValid, &SymbolRowMemo::name);
  if (memo.addressValid) Uncount(counts.addresses, memo.address, holder, RowAddressValid, &SymbolRowMemo::address);
  CheckRow(CurrentProject(), row);
  if (memo.nameValid) Count(counts.names, memo.name, holder, RowNameValid, row);
  if (memo.addressValid) Count(counts.addresses, memo.address, holder, RowAddressValid, row);
  counts.current = true;
  return true;
}

const SymbolIndex& SymbolTables::Index() const {
  index_.EnsureBuilt(tables);
  return index_;
}

uint32_t SymbolTables::InsertTable() {
  const uint32_t id = tables.AddFirstFreeDefault();
  // NoTable means no free default id was left. Nothing changed, so no validation runs.
  if (id != NoTable) ValidateRows();
  return id;
}

uint32_t SymbolTables::RemoveTable(uint32_t id) {
  const uint32_t next = tables.RemoveTable(id);
  ValidateRows();
  return next;
}

bool SymbolTables::CanInsertRow(uint32_t id, int32_t position) const {
  const std::vector<SymbolRow>& rows = Rows(id);
  // Insertion is refused once the table already holds SizeItemUser rows, or when the position is
  // not a valid insert position.
  return static_cast<int64_t>(rows.size()) < SizeItemUser && IsInsertPosition(rows, position);
}

int32_t SymbolTables::InsertRow(uint32_t id, int32_t position) {
  if (!CanInsertRow(id, position)) return -1;
  return InsertRows(id, {SymbolRow(0)}, position);
}

int32_t SymbolTables::InsertRows(uint32_t id, const std::vector<SymbolRow>& added, int32_t position) {
  if (!InsertRowsAt(Rows(id), added, position, SizeItemUser)) return -1;
  ValidateRows();
  return position;
}

bool SymbolTables::CanDeleteRow(uint32_t id, int32_t first, int32_t end) const {
  return IsRowRange(Rows(id), first, end);
}

int32_t SymbolTables::DeleteRows(uint32_t id, int32_t first, int32_t end) {
  if (!CanDeleteRow(id, first, end)) return -1;
  // A negative selection from EraseRowRange leads to one blank row at position 0, whose position
  // is returned. If even that insert fails, the validation still runs for the erased rows.
  const int32_t selected = EraseRowRange(Rows(id), first, end);
  if (selected >= 0) {
    ValidateRows();
    return selected;
  }
  const int32_t inserted = InsertRow(id, 0);
  if (inserted < 0) ValidateRows();
  return inserted;
}

const SymbolRow& SymbolTables::GetRow(uint32_t id, int32_t index) const { return RowAt(Rows(id), index); }

template <class Value>
bool SymbolTables::SetField(uint32_t id, int32_t index, Value SymbolRow::*field, const Value& value) {
  // False from SetRowField means nothing was written, so no validation runs and false is returned.
  if (!SetRowField(RowAt(Rows(id), index), field, value)) return false;
  // The one-row recount is tried first. When the counts no longer fit the rows, a whole validation
  // computes the flags instead.
  if (!RevalidateRow(id, index)) ValidateRows();
  return true;
}

bool SymbolTables::SetRowType(uint32_t id, int32_t index, int32_t type) {
  return SetField(id, index, &SymbolRow::type, type);
}
bool SymbolTables::SetRowName(uint32_t id, int32_t index, std::u16string_view name) {
  return SetField(id, index, &SymbolRow::name, std::u16string(name));
}
bool SymbolTables::SetRowAddress(uint32_t id, int32_t index, std::u16string_view address) {
  return SetField(id, index, &SymbolRow::address, std::u16string(address));
}
bool SymbolTables::SetRowComment(uint32_t id, int32_t index, std::u16string_view comment) {
  return SetField(id, index, &SymbolRow::comment, std::u16string(comment));
}

std::u16string SymbolTables::TypeName(int32_t type) const {
  if (type >= 0 && static_cast<size_t>(type) < typeNames.size()) return typeNames[static_cast<size_t>(type)];
  // typeNames holds BOOL to REAL and then STRING at indexes 0 to 11. So 11 gives "STRING", 12
  // falls through to "ASCII", and any other number gives an empty text.
  if (type == 12) return u"ASCII";
  return {};
}

int32_t SymbolTables::CopyRows(uint32_t id, int32_t first, int32_t end, std::u16string& text) const {
  if (!CanDeleteRow(id, first, end)) return -1;
  const std::vector<SymbolRow>& rows = Rows(id);
  std::u16string out;
  // Each row becomes name, address, type name and comment, joined by TAB and ended by CR LF, which
  // is the form SplitRowText and PasteRows read back. A result of 0 means success.
  for (int32_t i = first; i < end; ++i) {
    const SymbolRow& row = rows[static_cast<size_t>(i)];
    out += row.name;
    out += u'\t';
    out += row.address;
    out += u'\t';
    out += TypeName(row.type);
    out += u'\t';
    out += row.comment;
    out += u"\r\n";
  }
  text = std::move(out);
  return 0;
}

int32_t SymbolTables::CutRows(uint32_t id, int32_t first, int32_t end, std::u16string& text) {
  // Copying first means an invalid range fails before anything is deleted, and text is left
  // untouched.
  if (CopyRows(id, first, end, text) < 0) return -1;
  return DeleteRows(id, first, end);
}

int32_t SymbolTables::PasteRows(uint32_t id, std::u16string_view text, int32_t position) {
  if (!IsInsertPosition(Rows(id), position)) return -1;
  const std::vector<std::vector<std::u16string>> lines = SplitRowText(text);
  if (lines.empty()) return -1;
  std::vector<SymbolRow> added;
  added.reserve(lines.size());
  for (const std::vector<std::u16string>& cells : lines) {
    // One bad line rejects the whole paste before any row is inserted. Each line needs exactly
    // four cells and a type name found in typeNames, whose index becomes the row type.
    if (cells.size() != 4) return -1;
    auto type = std::find(typeNames.begin(), typeNames.end(), cells[2]);
    if (type == typeNames.end()) return -1;
    SymbolRow row(0);
    row.name = cells[0];
    row.address = cells[1];
    row.type = static_cast<int32_t>(type - typeNames.begin());
    row.comment = cells[3];
    added.push_back(std::move(row));
  }
  // InsertRows refuses the rows if they would pass SizeItemUser; otherwise it inserts them and
  // validates.
  CheckEnteringRows(added);
  return InsertRows(id, added, position);
}

} }  // namespace Tovra::VarnSoft
