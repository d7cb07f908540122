// The row of the symbol tables and of the blocks' local-variable tables. The tables store what
// the user typed; validity lives in the flag bits, recomputed after every change.
#pragma once

#include <cstdint>
#include <string>

namespace Tovra { inline namespace VarnSoft {

enum : int32_t {
  RowSectionValid = 1,
  RowTypeValid = 2,
  RowNameValid = 4,     // valid and unique
  RowAddressValid = 8,  // valid and unique
  RowProcessed = 16,
  RowFullyValid = 31,
};

// Sections of a local-variable table (a symbol table's rows are all section 0).
enum : int32_t { SectionIn = 0, SectionInOut = 1, SectionOut = 2, SectionTemp = 3 };

// Data types 0 to 12 (BOOL .. ASCII) are all a row may hold.
inline constexpr int32_t RowTypeCount = 13;

// What the last validation computed from a row's type, name and address with the library of
// `epoch`; reused while those stay the same, so that an edit revalidates only what changed.
struct SymbolRowMemo {
  uint64_t epoch = 0;  // 0: nothing computed
  int32_t type = 0;
  std::u16string name;
  std::u16string address;
  bool nameValid = false;
  bool addressValid = false;
};

struct SymbolRow {
  SymbolRow() = default;
  explicit SymbolRow(int32_t section_) : section(section_) {}

  int32_t flags = 0;
  int32_t section = 0;
  int32_t type = 0;  // BOOL
  std::u16string name;
  std::u16string address;
  std::u16string comment;
  SymbolRowMemo memo;  // not part of the row's value

  bool operator==(const SymbolRow& other) const {
    return flags == other.flags && section == other.section && type == other.type && name == other.name &&
           address == other.address && comment == other.comment;
  }
};

} }  // namespace Tovra::VarnSoft
