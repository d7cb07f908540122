// The uses of every operand in the program and the results of the last search. Here the record
// with its construction and copy; collecting and searching come with the cross-reference window.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tovra {

// A place in the project: the kind first, then its numbers (data row, network, STL operand,
// LAD operand pin).
using ProgramLocation = std::vector<int32_t>;

struct UseRecord {
  ProgramLocation location;
  std::u16string context;
  std::u16string key;

  bool operator==(const UseRecord&) const = default;
};

struct CrossReferenceRow {
  uint32_t code = 0;
  ProgramLocation location;
  std::u16string address;
  std::u16string symbol;
  std::u16string place;
  std::u16string context;

  bool operator==(const CrossReferenceRow&) const = default;
};

struct UsageRow {
  std::u16string label;
  std::u16string marks;

  bool operator==(const UsageRow&) const = default;
};

struct CrossReferenceTable {
  std::multimap<uint32_t, UseRecord> uses;
  std::vector<CrossReferenceRow> rows;
  std::vector<UsageRow> bitRows;
  std::vector<UsageRow> byteRows;
  std::vector<std::vector<uint8_t>> bitCells;
  std::vector<std::vector<uint8_t>> byteCells;
  std::multimap<uint32_t, UseRecord> searchUses;
  std::vector<CrossReferenceRow> searchRows;
  size_t resultCursor = 0;  // a position in searchRows; its size means no current result

  bool operator==(const CrossReferenceTable&) const = default;

  // Empties everything, the search results included, for a project that is being replaced.
  void Reset() { *this = CrossReferenceTable(); }
};

}  // namespace Tovra
