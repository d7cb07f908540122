// The uses of every operand in the project (data blocks and program blocks) with the bit and
// byte usage maps of the memory regions, and the results of the last search of the find dialog
// with their cursor. Rebuilt from the model whenever the cross-reference window shows it:
// Clear, CollectDataBlockUses, CollectProgramUses, BuildRows. The collectors read the libraries
// and tables of the project they are given (the current one by default).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tovra { inline namespace VarnSoft {

class ManagerVar;
class Project;
Project& CurrentProject();

// A place in the project: the kind first, then its numbers.
//   {0, data block page, row}                      a data-block row
//   {1, block, network}                            a network
//   {2, block, network, line, operand}             an operand of an STL line
//   {3, block, network, column, row, id, in, out}  an operand pin of a ladder element; the index
//                                                  of the list concerned is set, the others -1
struct ProgramLocation : std::vector<int32_t> {
  using std::vector<int32_t>::vector;

  // "BLOCK (ADDR)  NETWORK n  Ln l", "...  Col c  Row r", "PAGE (ADDR)  Ln r"; false, text
  // untouched, for a kind or size outside the table above.
  bool ToText(std::u16string& text, const Project& project = CurrentProject()) const;
};

// The order of search results: by kind, then block, network, line and operand (STL) or column,
// row, operand list (id, input, output) and index (LAD). A strict weak ordering.
bool ProgramLocationLess(const ProgramLocation& a, const ProgramLocation& b);

// The order of operand codes in the use map: region slot, access width, offset, bit, addressing
// kind (bit groups and index registers do not count).
struct OperandKey {
  uint64_t order = 0;
  uint32_t code = 0;

  friend bool operator<(const OperandKey& a, const OperandKey& b) { return a.order < b.order; }
  bool operator==(const OperandKey&) const = default;
};
OperandKey MakeOperandKey(uint32_t code, const ManagerVar& library);
bool OperandCodeLess(uint32_t a, uint32_t b, const ManagerVar& library);

struct UseRecord {
  ProgramLocation location;
  std::u16string context;
  std::u16string key;  // the access key the operand was checked under; empty for a search hit

  bool operator==(const UseRecord&) const = default;
};

// Status texts of search rows that a replace step has dealt with.
inline constexpr std::u16string_view StatusReplaced = u"Replaced";
inline constexpr std::u16string_view StatusFailed = u"Failed";

struct CrossReferenceRow {
  uint32_t code = 0;
  ProgramLocation location;
  std::u16string address;  // a search row: its status ("", "Replaced", "Failed")
  std::u16string symbol;
  std::u16string place;    // the location's text
  std::u16string context;

  bool operator==(const CrossReferenceRow&) const = default;
};

// The identity of every program block and data-block page when rows were made from them, so that
// a row can tell its block from a new one that took its number since. A few entries a table, not
// one a row: the rows of a large program are many.
struct BlockIdentities {
  std::vector<std::pair<uint32_t, uint64_t>> blocks;  // program block number, identity
  std::vector<std::pair<uint32_t, uint64_t>> pages;   // data-block page number, identity

  bool operator==(const BlockIdentities&) const = default;

  void Note(const Project& project);
  // Whether the block or page that the location names (a data-block page for kind 0) had that
  // identity when noted.
  bool Noted(const ProgramLocation& location, uint64_t identity) const;
};

// One row of a usage map: the address of its first bit or byte and one mark per bit (8) or byte
// (10): blank unused, "b" bit, "B" byte, "W" word, "D" double word, "K" bit group.
struct UsageRow {
  std::u16string label;
  std::u16string marks;

  bool operator==(const UsageRow&) const = default;
};

class CrossReferenceTable {
 public:
  std::multimap<OperandKey, UseRecord> uses;  // equal keys keep the order they were added in
  std::vector<CrossReferenceRow> rows;
  std::vector<UsageRow> bitRows;
  std::vector<UsageRow> byteRows;
  std::vector<std::vector<uint8_t>> bitCells;   // which marks of a row belong to its region
  std::vector<std::vector<uint8_t>> byteCells;
  BlockIdentities rowBlocks;  // when the rows were made
  std::vector<UseRecord> searchUses;  // the hits in the order they were found
  std::vector<CrossReferenceRow> searchRows;
  size_t resultCursor = 0;  // a position in searchRows; its size means no current result
  std::u16string searchText;  // what the last Find searched for
  BlockIdentities searchBlocks;  // when the search rows were made
  // The search rows that a replace step dealt with by replacing, with what it put there.
  std::vector<std::pair<size_t, std::u16string>> replacements;

  bool operator==(const CrossReferenceTable&) const = default;

  // Empties everything, the search results included, for a project that is being replaced.
  void Reset() { *this = CrossReferenceTable(); }
  // Empties the uses, rows and maps; the search part stays.
  void Clear();
  void Assign(const CrossReferenceTable& other) { *this = other; }

  // Rows of the data blocks that are fully valid and whose address the row's type accepts.
  void CollectDataBlockUses(const Project& project = CurrentProject());
  // The operands of every network held in the form the program is shown in, main and interrupt
  // blocks first, then subroutines; lines and elements the library does not identify uniquely,
  // and operands it does not accept (constants, "???"), add nothing.
  void CollectProgramUses(const Project& project = CurrentProject());
  // The list of uses in map order and the usage maps of the input, output and memory regions.
  void BuildRows(const Project& project = CurrentProject());

  // Whether row i of the list of uses still finds at its place what it shows: the block the row
  // was made from (not a new one in its number), and there a use of the row's operand (its text
  // taken with the symbols as they are now) with the row's context. A table made before an edit
  // may name a place that has changed or is gone (no such block, network, line, element or
  // operand, or data-block page or row).
  bool RowIsCurrent(size_t index, const Project& project = CurrentProject()) const;
  // The same for search row i: its block, and there its context and the text searched for
  // (compared as the search compares), or what a replace step put there.
  bool SearchRowIsCurrent(size_t index, const Project& project = CurrentProject()) const;

  // The search part. The rows of the hits, sorted, with the cursor at the end.
  void BuildSearchRows(const Project& project = CurrentProject());
  bool HasResult() const { return resultCursor < searchRows.size(); }
  // The cursor on the last row not after the location (the last row when all are after it), or
  // on the first row not before it (the first row when all are before it).
  void SeekBefore(const ProgramLocation& location);
  void SeekAfter(const ProgramLocation& location);
  // Writes a non-empty status into the current row and moves one row back or forward, round the
  // ends, past rows that have a status, stopping at the row it started from.
  void StepBack(std::u16string_view status);
  void StepForward(std::u16string_view status);
};

// Adds a hit for every operand of the program equal to the text as a whole (letters a to z
// compared upper-cased) in the networks held in the form the program is shown in. Symbols are
// not resolved; mnemonics and element names are no hits.
void SearchProgram(std::u16string_view text, CrossReferenceTable& table, const Project& project = CurrentProject());

// The find dialog's steps. Find empties the results, searches (an empty text searches nothing)
// and puts the cursor on the hit before (up) or after (down) the location. A replace step gives
// the current row without status "Failed", or "Replaced" when its block replaced the operand
// (noting the replacement for the row), and steps on; true when it replaced. Replace All repeats
// it while the current row has no status; true when anything was replaced. A row whose block is
// gone fails.
void FindInProgram(CrossReferenceTable& table, std::u16string_view text, const ProgramLocation& from, bool up,
                   Project& project = CurrentProject());
bool ReplaceStep(CrossReferenceTable& table, std::u16string_view text, std::u16string_view replacement, bool up,
                 Project& project = CurrentProject());
bool ReplaceAllInProgram(CrossReferenceTable& table, std::u16string_view text, std::u16string_view replacement,
                         bool up, Project& project = CurrentProject());

} }  // namespace Tovra::VarnSoft
