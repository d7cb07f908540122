// The uses of every operand in the project (data blocks and program blocks) with the bit and
// byte usage maps of the memory regions, and the results of the last search of the find dialog
// with their cursor. Rebuilt from the model whenever the cross-reference window shows it:
// Clear, CollectDataBlockUses, CollectProgramUses, BuildRows. The collectors read the libraries
// and tables of the project they are given (the current one by default).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tovra { inline namespace VarnSoft {

class ManagerVar;
class Project;
Project& CurrentProject();

// What a place holds: the identity of its program block or data-block page, the text there (an
// operand as stored, a data-block row's address) and the text the tables show beside it (the
// line's mnemonic as stored, the element drawn as its symbol, the row's value). A network holds
// no texts.
struct PlaceContent {
  uint64_t block = 0;
  std::u16string text;
  std::u16string context;

  bool operator==(const PlaceContent&) const = default;
};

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
  // What the place holds; none when it is not there: no such data-block page or row, or program
  // block and network, or in the network no such line or element and operand (an STL location in
  // a ladder network, or the other way round, included). A table made before an edit may name a
  // place that is gone.
  std::optional<PlaceContent> Content(const Project& project = CurrentProject()) const;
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
  // What the place held when the row was made (with the context above): its block's identity and
  // its text.
  uint64_t block = 0;
  std::u16string held;

  bool operator==(const CrossReferenceRow&) const = default;

  // Whether the place still holds what the row shows: the same block (not a new one that took its
  // number), and there the same text and context. A row made before an edit may not.
  bool IsCurrent(const Project& project = CurrentProject()) const;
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
  std::vector<UseRecord> searchUses;  // the hits in the order they were found
  std::vector<CrossReferenceRow> searchRows;
  size_t resultCursor = 0;  // a position in searchRows; its size means no current result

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
// (the row then holds the replacement), and steps on; true when it replaced. Replace All repeats it while the current row has no status;
// true when anything was replaced. A row whose block is gone fails.
void FindInProgram(CrossReferenceTable& table, std::u16string_view text, const ProgramLocation& from, bool up,
                   Project& project = CurrentProject());
bool ReplaceStep(CrossReferenceTable& table, std::u16string_view text, std::u16string_view replacement, bool up,
                 Project& project = CurrentProject());
bool ReplaceAllInProgram(CrossReferenceTable& table, std::u16string_view text, std::u16string_view replacement,
                         bool up, Project& project = CurrentProject());

} }  // namespace Tovra::VarnSoft
