// The data block: numbered pages of rows (data type, address, initial value, comment) that a
// download writes into PLC memory. Every change validates all rows of all pages; a row is used by
// the compiler only when fully valid (flags 15).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/RepairNotes.h"
#include "model/TableSet.h"
#include "model/TextCounter.h"

namespace Tovra { inline namespace VarnSoft {

enum : int32_t {
  DataTypeValid = 1,
  DataAddressValid = 2,  // allowed for the type's key and unique in the whole data block
  DataValueValid = 4,
  DataProcessed = 8,
  DataFullyValid = 15,
};

// What the last validation made of a row's type, address and value; reused while they stay as
// the validation left them and nothing it depends on changed.
struct DataBlockRowMemo {
  uint64_t epoch = 0;  // 0: nothing computed
  uint64_t symbolRevision = 0;
  bool symbolic = false;
  int32_t type = 0;
  std::u16string address;
  std::u16string value;
  int32_t flags = 0;  // before the duplicate test
  bool listed = false;  // whether the address went into the list of addresses
};

struct DataBlockRow {
  int32_t flags = 0;
  int32_t type = 0;  // BOOL
  std::u16string address;
  std::u16string value;
  std::u16string comment;
  DataBlockRowMemo memo;  // not part of the row's value

  bool operator==(const DataBlockRow& other) const {
    return flags == other.flags && type == other.type && address == other.address && value == other.value &&
           comment == other.comment;
  }
};

struct DataBlockPage {
  TableHeader header;
  std::vector<DataBlockRow> rows;
  TableIdentity identity;
  uint32_t unreadRows = 0;  // as SymbolTable::unreadRows

  bool operator==(const DataBlockPage&) const = default;
};

class DataBlockTable {
 public:
  TableSet<DataBlockPage> pages;
  uint32_t SizePage = 0;
  uint32_t SizePageInit = 0;
  uint32_t SizeItem = 0;
  uint32_t SizeItemInit = 0;
  std::vector<std::u16string> accessKeys;
  std::vector<std::u16string> typeNames;

  bool operator==(const DataBlockTable& other) const {
    return pages == other.pages && SizePage == other.SizePage && SizePageInit == other.SizePageInit &&
           SizeItem == other.SizeItem && SizeItemInit == other.SizeItemInit && accessKeys == other.accessKeys &&
           typeNames == other.typeNames;
  }

  // Section life cycle, for the current project's PLC type.
  void Init();
  void CreateDefaultPages();
  // ExceptionLogicError, before anything changes, for a row whose data type is outside 0..12;
  // cut rows and replaced pages are noted.
  void RepairAfterLoad(RepairNotes& notes);
  void ValidateRows();

  uint32_t InsertPage();
  uint32_t DeletePage(uint32_t page);

  const DataBlockRow& GetRow(uint32_t page, int32_t index) const;
  int32_t GetRowType(uint32_t page, int32_t index) const { return GetRow(page, index).type; }
  const std::u16string& GetRowAddress(uint32_t page, int32_t index) const { return GetRow(page, index).address; }
  const std::u16string& GetRowValue(uint32_t page, int32_t index) const { return GetRow(page, index).value; }
  const std::u16string& GetRowComment(uint32_t page, int32_t index) const { return GetRow(page, index).comment; }
  bool SetRowType(uint32_t page, int32_t index, int32_t type);
  bool SetRowAddress(uint32_t page, int32_t index, std::u16string_view address);
  bool SetRowValue(uint32_t page, int32_t index, std::u16string_view value);
  bool SetRowComment(uint32_t page, int32_t index, std::u16string_view comment);
  bool CanInsertRow(uint32_t page, int32_t index) const;
  int32_t InsertRow(uint32_t page, int32_t index);
  int32_t InsertRows(uint32_t page, const std::vector<DataBlockRow>& rows, int32_t index);
  bool CanDeleteRow(uint32_t page, int32_t first, int32_t end) const;
  int32_t DeleteRow(uint32_t page, int32_t first, int32_t end);
  int32_t CopyRows(uint32_t page, int32_t first, int32_t end, std::u16string& text) const;
  int32_t CutRows(uint32_t page, int32_t first, int32_t end, std::u16string& text);
  int32_t PasteRows(uint32_t page, std::u16string_view text, int32_t index);

  void ShowSymbols();
  void ShowAddresses();

 private:
  std::vector<DataBlockRow>& Rows(uint32_t page) { return pages.Get(page).rows; }
  const std::vector<DataBlockRow>& Rows(uint32_t page) const { return pages.Get(page).rows; }
  template <class Value>
  bool SetField(uint32_t page, int32_t index, Value DataBlockRow::*field, const Value& value);

  uint64_t epoch_ = 0;  // the library the row memos were computed with
  TextCounter addressCounts_;  // scratch of the validation, kept for the next one
};

uint32_t ResetDataPageFromDefault(DataBlockTable& table, uint32_t page, const std::vector<DataBlockRow>& rows);

} }  // namespace Tovra::VarnSoft
