/*
 * Keeps the project's data-block pages, each a list of rows holding a type, an address, an initial
 * value and a comment, and checks them against the PLC type's limits and the symbol tables. Init
 * sizes the table from the PLC type and builds one default page per page number;
 * CreateDefaultPages or RepairAfterLoad then fill the current set from those defaults. Row edits
 * end in ValidateRows, which rewrites address and value texts into canonical form, sets each row's
 * validity flags and takes the address flag from rows that share an address. A memo in each row
 * lets ValidateRows skip rows whose inputs are unchanged since the last pass. Rows travel to and
 * from the clipboard as tab-separated lines.
 */
#include "model/DataBlocks.h"

#include <algorithm>
#include <utility>

#include "env/Environment.h"
#include "env/Exceptions.h"
#include "model/OperandBridge.h"
#include "model/RowList.h"
#include "model/TextBounds.h"
#include "model/TextCounter.h"
#include "env/PlcType.h"
#include "model/Project.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// A row's type indexes both tables: the name for display and the clipboard, and the access key its
// address is checked under. kDataTypeCount must equal their length.
constexpr const char16_t* kDataTypeNames[] = {u"BOOL", u"BYTE", u"WORD", u"DWORD", u"SINT", u"INT",
                                              u"DINT", u"USINT", u"UINT", u"UDINT", u"REAL"};
constexpr const char16_t* kDataKeys[] = {u"Tv:-:Lv:", u"Bv:-:Lv:", u"Wv:-:Lv:", u"Dv:-:Lv:",
                                         u"Bv:-:Lv:", u"Wv:-:Lv:", u"Dv:-:Lv:", u"Bv:-:Lv:",
                                         u"Wv:-:Lv:", u"Dv:-:Lv:", u"Dv:-:Lv:"};
constexpr int32_t kDataTypeCount = 11;


}  // namespace

// A negative limit from the PLC type becomes 0, so a SizePage of -1 yields no default pages. Each
// default page gets min(SizeItem, SizeItemInit) blank rows; for example, 64 and 16 give 16 rows.
void DataBlockTable::Init() {
  const PlcType& type = CurrentProject().Type();
  pages.Clear();
  accessKeys.clear();
  typeNames.clear();
  const auto& limits = type.DataBlock;
  SizePage = static_cast<uint32_t>(std::max(limits.SizePage, 0));
  SizePageInit = static_cast<uint32_t>(std::max(limits.SizePageInit, 0));
  SizeItem = static_cast<uint32_t>(std::max(limits.SizeItem, 0));
  SizeItemInit = static_cast<uint32_t>(std::max(limits.SizeItemInit, 0));
  pages.reservedNames = type.ManagerFun.InstructionKeywords;
  for (int32_t t = 0; t < kDataTypeCount; ++t) {
    accessKeys.emplace_back(kDataKeys[t]);
    typeNames.emplace_back(kDataTypeNames[t]);
  }
  const size_t rows = std::min(SizeItem, SizeItemInit);
  for (uint32_t n = 0; n < SizePage; ++n)
    pages.defaults.emplace(
        n, DataBlockPage{TableHeader{NumberedTableText(u"DAT_", n), NumberedTableText(u"DAT", n), {}},
                         std::vector<DataBlockRow>(rows), {}});
  // A fresh epoch makes every row memo stale, so the next ValidateRows rechecks all rows under the
  // new PLC type.
  epoch_ = NextModelEpoch();
}

void DataBlockTable::CreateDefaultPages() {
  pages.CopyFirstDefaults(SizePageInit);
  ValidateRows();
}

void DataBlockTable::RepairAfterLoad(RepairNotes& notes) {
  // Row types are checked only on loaded pages whose number has a default, that is, pages within
  // the PLC type's page count.
  for (const auto& [id, page] : pages.current)
    if (pages.defaults.contains(id))
      for (size_t row = 0; row < page.rows.size(); ++row)
        CheckLoadedRowType(page.rows[row].type, NameTable(page.header.symbol, page.header.address, id), row);
  RepairTableSet(pages, notes, [&](uint32_t id) {
    if (!pages.RepairHeader(id, &notes, TablePlaceWords(PlaceKind::DataBlock, pages, id)) || !pages.IsEntryConsistent(id))
      return false;
    DataBlockPage& page = pages.Get(id);
    // The exchange zeroes unreadRows while adding it to the count, so the note reports the file's
    // full total. For example, 100 rows plus 20 unread with SizeItem 64 reports 120 cut to 64.
    const size_t total = page.rows.size() + std::exchange(page.unreadRows, 0);
    if (total > SizeItem) {
      notes.RowsCut(NameTable(page.header.symbol, page.header.address, id), SizeItem, total);
      if (page.rows.size() > SizeItem) page.rows.resize(SizeItem);
    }
    return true;
  });
  ValidateRows();
}

void DataBlockTable::ValidateRows() {
  const Project& project = CurrentProject();
  const SymbolTables& symbols = project.symbolTables;
  const uint64_t symbolRevision = symbols.Revision();
  const bool symbolic = GetEnvironment().PlcConfig.SymbolicAddr != 0;
  // The symbol index is fetched at most once, and only when some row is actually rechecked.
  const SymbolIndex* index = nullptr;  // built only when a row needs it
  auto lookups = [&]() -> const SymbolIndex& {
    if (!index) index = &symbols.Index();
    return *index;
  };
  size_t total = 0;
  for (const auto& [id, page] : pages.current) total += page.rows.size();
  TextCounter& counts = addressCounts_;
  counts.Reset(total);
  for (auto& [id, page] : pages.current) {
    for (DataBlockRow& row : page.rows) {
      DataBlockRowMemo& memo = row.memo;
      // The memo holds the inputs as they were written back after the last check. An untouched row
      // therefore compares equal and keeps its flags, while a change of symbols, symbolic mode or
      // epoch rechecks it.
      if (memo.epoch != epoch_ || memo.symbolRevision != symbolRevision || memo.symbolic != symbolic ||
          memo.type != row.type || memo.address != row.address || memo.value != row.value) {
        int32_t flags = 0;
        bool listed = false;
        // A type outside the table gets no validity flags and is not listed, so its address never
        // counts toward duplicates.
        if (row.type < 0 || row.type >= kDataTypeCount) {
          flags = DataProcessed;
        } else {
          flags = DataTypeValid;
          // A symbol name is first turned into its address so the canonical check sees an address.
          // In symbolic mode a valid address is turned back into its name afterwards.
          if (const std::u16string* address = lookups().AddressOf(row.address)) row.address = *address;
          std::u16string canonical;
          if (CanonicalOperandForKey(project, accessKeys[static_cast<size_t>(row.type)], row.address, canonical)) {
            row.address = std::move(canonical);
            flags |= DataAddressValid;
            if (symbolic && !row.address.empty())
              if (const std::u16string* name = lookups().NameOf(row.address)) row.address = *name;
            listed = true;
          }
          // The canonical text is written back for an indexed value too; only a plain
          // constant is a valid initial value.
          std::u16string value;
          bool indexed = false;
          if (CanonicalConstant(project, row.type, row.value, value, indexed)) {
            row.value = std::move(value);
            if (!indexed) flags |= DataValueValid;
          }
          flags |= DataProcessed;
        }
        memo.epoch = epoch_;
        memo.symbolRevision = symbolRevision;
        memo.symbolic = symbolic;
        memo.type = row.type;
        memo.address = row.address;
        memo.value = row.value;
        memo.flags = flags;
        memo.listed = listed;
      }
      // Counting runs for cached rows too, because duplicates depend on other rows. Restoring the
      // flags from the memo gives the address flag back to a row whose twin has gone.
      row.flags = memo.flags;
      if (memo.listed) counts.Add(row.address);
    }
  }
  // This pass runs only after all rows are counted, so every row of a repeated address loses the
  // flag, the first one included.
  for (auto& [id, page] : pages.current)
    for (DataBlockRow& row : page.rows)
      if ((row.flags & DataAddressValid) && counts.Repeated(row.address)) row.flags &= ~DataAddressValid;
}

uint32_t DataBlockTable::InsertPage() {
  // NoTable means no default page was free; the rows are unchanged, so they are not revalidated.
  const uint32_t id = pages.AddFirstFreeDefault();
  if (id != NoTable) ValidateRows();
  return id;
}

uint32_t DataBlockTable::DeletePage(uint32_t page) { return pages.RemoveTable(page); }

const DataBlockRow& DataBlockTable::GetRow(uint32_t page, int32_t index) const { return RowAt(Rows(page), index); }

template <class Value>
bool DataBlockTable::SetField(uint32_t page, int32_t index, Value DataBlockRow::*field, const Value& value) {
  // When SetRowField reports false, nothing is revalidated and the caller gets false.
  if (!SetRowField(RowAt(Rows(page), index), field, value)) return false;
  ValidateRows();
  return true;
}

bool DataBlockTable::SetRowType(uint32_t page, int32_t index, int32_t type) {
  return SetField(page, index, &DataBlockRow::type, type);
}
bool DataBlockTable::SetRowAddress(uint32_t page, int32_t index, std::u16string_view address) {
  return SetField(page, index, &DataBlockRow::address, std::u16string(address));
}
bool DataBlockTable::SetRowValue(uint32_t page, int32_t index, std::u16string_view value) {
  return SetField(page, index, &DataBlockRow::value, std::u16string(value));
}
bool DataBlockTable::SetRowComment(uint32_t page, int32_t index, std::u16string_view comment) {
  return SetField(page, index, &DataBlockRow::comment, std::u16string(comment));
}

bool DataBlockTable::CanInsertRow(uint32_t page, int32_t index) const {
  const std::vector<DataBlockRow>& rows = Rows(page);
  return rows.size() < SizeItem && IsInsertPosition(rows, index);
}

int32_t DataBlockTable::InsertRow(uint32_t page, int32_t index) {
  if (!CanInsertRow(page, index)) return -1;
  return InsertRows(page, {DataBlockRow()}, index);
}

int32_t DataBlockTable::InsertRows(uint32_t page, const std::vector<DataBlockRow>& added, int32_t index) {
  // InsertRowsAt applies the SizeItem limit to a whole pasted block as well. On success the result
  // is the index of the first added row.
  if (!InsertRowsAt(Rows(page), added, index, SizeItem)) return -1;
  ValidateRows();
  return index;
}

bool DataBlockTable::CanDeleteRow(uint32_t page, int32_t first, int32_t end) const {
  return IsRowRange(Rows(page), first, end);
}

int32_t DataBlockTable::DeleteRow(uint32_t page, int32_t first, int32_t end) {
  if (!CanDeleteRow(page, first, end)) return -1;
  const int32_t selected = EraseRowRange(Rows(page), first, end);
  // When the erase leaves no row to select, a blank row is inserted at 0 and its index returned.
  // If that insert fails, the rows are still revalidated because the erase changed them.
  if (selected >= 0) {
    ValidateRows();
    return selected;
  }
  const int32_t inserted = InsertRow(page, 0);
  if (inserted < 0) ValidateRows();
  return inserted;
}

int32_t DataBlockTable::CopyRows(uint32_t page, int32_t first, int32_t end, std::u16string& text) const {
  if (!CanDeleteRow(page, first, end)) return -1;
  const std::vector<DataBlockRow>& rows = Rows(page);
  // Each row becomes a line of address, type name, value and comment separated by tabs and ended
  // by CR LF. For example, a BYTE row with value 5 and no comment reads address,
  // "\tBYTE\t5\t\r\n".
  std::u16string out;
  for (int32_t i = first; i < end; ++i) {
    const DataBlockRow& row = rows[static_cast<size_t>(i)];
    out += row.address;
    out += u'\t';
    // A type outside the eleven (only from a damaged file) is written as its number, which
    // a paste then refuses.
    if (row.type >= 0 && static_cast<size_t>(row.type) < typeNames.size()) {
      out += typeNames[static_cast<size_t>(row.type)];
    } else {
      const std::string number = std::to_string(row.type);
      out.append(number.begin(), number.end());
    }
    out += u'\t';
    out += row.value;
    out += u'\t';
    out += row.comment;
    out += u"\r\n";
  }
  text = std::move(out);
  return 0;
}

// Cut yields -1 without deleting anything when the copy refuses the range.
int32_t DataBlockTable::CutRows(uint32_t page, int32_t first, int32_t end, std::u16string& text) {
  if (CopyRows(page, first, end, text) < 0) return -1;
  return DeleteRow(page, first, end);
}

int32_t DataBlockTable::PasteRows(uint32_t page, std::u16string_view text, int32_t index) {
  // The position is checked before parsing, so a bad index refuses the paste whatever the text.
  if (!IsInsertPosition(Rows(page), index)) return -1;
  const std::vector<std::vector<std::u16string>> lines = SplitRowText(text);
  std::vector<DataBlockRow> added;
  added.reserve(lines.size());
  for (const std::vector<std::u16string>& cells : lines) {
    // A line without exactly four cells, or with a type name not matching exactly
    // (case-sensitive), refuses the whole paste and inserts nothing.
    if (cells.size() != 4) return -1;
    auto type = std::find(typeNames.begin(), typeNames.end(), cells[1]);
    if (type == typeNames.end()) return -1;
    DataBlockRow row;
    row.address = cells[0];
    row.type = static_cast<int32_t>(type - typeNames.begin());
    row.value = cells[2];
    row.comment = cells[3];
    added.push_back(std::move(row));
  }
  // Text without any lines gives -1 rather than an empty insert.
  if (added.empty()) return -1;
  CheckEnteringRows(added);
  return InsertRows(page, added, index);
}

// No revalidation happens here. A rewritten address no longer equals its memo, so the next
// ValidateRows rechecks those rows.
void DataBlockTable::ShowSymbols() {
  const SymbolIndex& index = CurrentProject().symbolTables.Index();
  for (auto& [id, page] : pages.current)
    for (DataBlockRow& row : page.rows)
      if (!row.address.empty())
        if (const std::u16string* name = index.NameOf(row.address)) row.address = *name;
}

// Unlike ShowSymbols, empty addresses are looked up too; the index decides whether they have a
// match.
void DataBlockTable::ShowAddresses() {
  const SymbolIndex& index = CurrentProject().symbolTables.Index();
  for (auto& [id, page] : pages.current)
    for (DataBlockRow& row : page.rows)
      if (const std::u16string* address = index.AddressOf(row.address)) row.address = *address;
}

// Puts a page back to its default header with the given rows, using the shared table reset.
uint32_t ResetDataPageFromDefault(DataBlockTable& table, uint32_t page, const std::vector<DataBlockRow>& rows) {
  return ResetTableFromDefault(table.pages, page, &DataBlockPage::rows, rows);
}

} }  // namespace Tovra::VarnSoft
