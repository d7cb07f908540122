// The project's symbol tables: names for PLC addresses, kept as numbered tables of rows. Every
// change of rows leaves the validity flags of all rows of all tables as a whole validation
// computes them (an edit of one cell recounts that row and touches only the rows sharing its
// texts); only fully valid rows (unique name and unique canonical address, project-wide) take
// part in name resolution. The
// section also holds the limits of the blocks' local-variable tables and the fixed text lists
// (sections, access keys by data type, data-type names) that the local tables share.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/RepairNotes.h"
#include "model/SymbolRow.h"
#include "model/TableSet.h"
#include "model/TextCounter.h"

namespace Tovra { inline namespace VarnSoft {

class Project;

struct SymbolTable {
  TableHeader header;
  std::vector<SymbolRow> rows;
  // Rows a file held past what the PLC type allows, which its reader skipped unread: the repair
  // counts them in its note and clears this.
  uint32_t unreadRows = 0;

  bool operator==(const SymbolTable&) const = default;
};

// Hash of texts that also finds a string_view without building a string.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>()(text); }
};

// Lookups between the names and the addresses of the fully valid symbol rows, built on first
// use after a validation; never copied (a copy builds its own). The first use may come from a
// worker and a window at once (both only read the project), so the build runs under a lock;
// validations, which mark it stale, run only while nothing else reads the project.
class SymbolIndex {
 public:
  SymbolIndex() = default;
  SymbolIndex(const SymbolIndex&) {}
  SymbolIndex& operator=(const SymbolIndex&) {
    Invalidate();
    return *this;
  }

  // Only marks the lookups stale, so that an edit of one row stays as cheap after a build as
  // before it; the next build brings the entries up to date.
  void Invalidate() { built_.store(false, std::memory_order_relaxed); }
  void EnsureBuilt(const TableSet<SymbolTable>& tables);
  const std::u16string* AddressOf(std::u16string_view name) const;
  const std::u16string* NameOf(std::u16string_view address) const;

 private:
  // A text looked up, with the build that last found it in a row.
  struct Entry {
    std::u16string text;
    uint64_t build = 0;
  };
  using Map = std::unordered_map<std::u16string, Entry, TextHash, std::equal_to<>>;
  static void Note(Map& map, const std::u16string& key, const std::u16string& text, uint64_t build);

  std::atomic<bool> built_{false};
  std::mutex mutex_;
  uint64_t builds_ = 0;
  Map byName_;
  Map byAddress_;
};

class SymbolTables {
 public:
  TableSet<SymbolTable> tables;
  int32_t SizeItemInt = 0;
  int32_t SizeItemInitInt = 0;
  int32_t SizeItemSbr = 0;
  int32_t SizeItemInitSbr = 0;
  int32_t SizePageUser = 0;
  int32_t SizePageInitUser = 0;
  int32_t SizeItemUser = 0;
  int32_t SizeItemInitUser = 0;
  std::vector<std::u16string> sectionNames;
  std::vector<std::u16string> localKeys;
  std::vector<std::u16string> inputKeys;
  std::vector<std::u16string> inOutKeys;
  std::vector<std::u16string> globalKeys;
  std::vector<std::u16string> typeNames;

  bool operator==(const SymbolTables& other) const {
    return tables == other.tables && Limits() == other.Limits() && sectionNames == other.sectionNames &&
           localKeys == other.localKeys && inputKeys == other.inputKeys && inOutKeys == other.inOutKeys &&
           globalKeys == other.globalKeys && typeNames == other.typeNames;
  }

  // Section life cycle, for the current project's PLC type.
  void Reset();
  void CreateDefaultTables();
  // Drops tables the type does not allow, repairs headers, cuts rows beyond SizeItemUser (noted)
  // and validates. ExceptionLogicError, before anything changes, for a row whose data type is
  // outside 0..12.
  void RepairAfterLoad(RepairNotes& notes);
  bool RepairTable(uint32_t id, RepairNotes& notes);
  void ValidateRows();
  uint32_t InsertTable();
  // Removes a table and validates; the id to select next.
  uint32_t RemoveTable(uint32_t id);

  bool CanInsertRow(uint32_t id, int32_t position) const;
  int32_t InsertRow(uint32_t id, int32_t position);
  int32_t InsertRows(uint32_t id, const std::vector<SymbolRow>& rows, int32_t position);
  bool CanDeleteRow(uint32_t id, int32_t first, int32_t end) const;
  int32_t DeleteRows(uint32_t id, int32_t first, int32_t end);
  const SymbolRow& GetRow(uint32_t id, int32_t index) const;
  int32_t GetRowType(uint32_t id, int32_t index) const { return GetRow(id, index).type; }
  const std::u16string& GetRowName(uint32_t id, int32_t index) const { return GetRow(id, index).name; }
  const std::u16string& GetRowAddress(uint32_t id, int32_t index) const { return GetRow(id, index).address; }
  const std::u16string& GetRowComment(uint32_t id, int32_t index) const { return GetRow(id, index).comment; }
  bool SetRowType(uint32_t id, int32_t index, int32_t type);
  bool SetRowName(uint32_t id, int32_t index, std::u16string_view name);
  bool SetRowAddress(uint32_t id, int32_t index, std::u16string_view address);
  bool SetRowComment(uint32_t id, int32_t index, std::u16string_view comment);
  int32_t CopyRows(uint32_t id, int32_t first, int32_t end, std::u16string& text) const;
  int32_t CutRows(uint32_t id, int32_t first, int32_t end, std::u16string& text);
  int32_t PasteRows(uint32_t id, std::u16string_view text, int32_t position);

  // The name of a data type as the tables write it ("BOOL" .. "STRING", and "ASCII" for 12).
  std::u16string TypeName(int32_t type) const;

  // Changes with every validation; what was computed from the rows is stale when it differs.
  uint64_t Revision() const { return revision_; }
  // Lookups over the fully valid rows (first match in table and row order).
  const SymbolIndex& Index() const;

 private:
  std::vector<int32_t> Limits() const {
    return {SizeItemInt, SizeItemInitInt, SizeItemSbr, SizeItemInitSbr,
            SizePageUser, SizePageInitUser, SizeItemUser, SizeItemInitUser};
  }
  std::vector<SymbolRow>& Rows(uint32_t id) { return tables.Get(id).rows; }
  const std::vector<SymbolRow>& Rows(uint32_t id) const { return tables.Get(id).rows; }
  template <class Value>
  bool SetField(uint32_t id, int32_t index, Value SymbolRow::*field, const Value& value);
  // The flags of one row but its two uniqueness bits, with its memo brought up to date.
  void CheckRow(const Project& project, SymbolRow& row);
  // The validation after one cell of one row changed: recounts that row only and gives the
  // rows that share its old or new name or address their uniqueness bits. False, with nothing
  // changed, when the counts of the last validation no longer describe the rows.
  bool RevalidateRow(uint32_t id, int32_t index);
  bool CountsDescribeRows() const;
  SymbolRow& RowOfHolder(uint64_t holder);
  void Uncount(TextCounter& counter, std::u16string_view text, uint64_t holder, int32_t bit,
               std::u16string SymbolRowMemo::*field);
  void Count(TextCounter& counter, std::u16string_view text, uint64_t holder, int32_t bit, SymbolRow& row);

  // The names and addresses of the valid rows as the last validation counted them (viewing the
  // rows' memos, each held by its table id and row index), kept for the next validation and for
  // edits of one cell. They describe the rows while every table keeps the row storage and row
  // count it had then; a copy of the tables starts without them.
  struct RowCounts {
    RowCounts() = default;
    RowCounts(const RowCounts&) {}
    RowCounts& operator=(const RowCounts&) {
      current = false;
      return *this;
    }
    TextCounter names;
    TextCounter addresses;
    struct Table {
      uint32_t id;
      const SymbolRow* rows;
      size_t size;
    };
    std::vector<Table> layout;
    size_t rows = 0;
    // Copies of counted texts whose row took another text while other rows still hold it.
    std::deque<std::u16string> kept;
    bool current = false;
  };

  uint64_t revision_ = 0;
  uint64_t libraryEpoch_ = 0;  // the library the row memos were computed with
  mutable SymbolIndex index_;
  RowCounts counts_;
};

// Whether a symbol or local-variable name is acceptable: the identifier rule, and it must not
// read as an operand of the current project's memory-area library.
bool IsSymbolNameValid(std::u16string_view name);

// Text form of rows and of the local tables: the text split into lines at CR LF (a final empty
// piece dropped) and each line into cells at TAB.
std::vector<std::vector<std::u16string>> SplitRowText(std::u16string_view text);

// A fresh number for each reset of a table section, so that results computed with another
// library are recognised as stale.
uint64_t NextModelEpoch();

} }  // namespace Tovra::VarnSoft
