// What the repair after loading had to change in a user's project: tables it removed or reset
// to their defaults, rows and networks beyond the PLC type's limits. The repair keeps what fits
// and lists the rest here, one line per change in the user-interface language; the caller shows
// the lines, so nothing the user wrote disappears without a word. A note may name every text of
// a large project: its lines are kept one after another (TextLines), not one allocation each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "env/TextLines.h"

namespace Tovra { inline namespace VarnSoft {

struct RepairNotes {
  TextLines Lines;

  bool Empty() const { return Lines.empty(); }
  // "<table>: removed, the PLC type does not allow it"
  void TableDropped(std::u16string_view table);
  // "<table>: replaced by its default"
  void TableReplaced(std::u16string_view table);
  // "<table>: <cut> of <total> rows beyond the limit were removed"
  void RowsCut(std::u16string_view table, size_t kept, size_t total);
  // "<table>: <cut> of <total> networks beyond the limit were removed"
  void NetworksCut(std::u16string_view table, size_t kept, size_t total);
  // "<table>: <cut> of <total> addresses beyond the chart's cells were removed"
  void CellsCut(std::u16string_view table, size_t kept, size_t total);
  // Texts of a table's header that the repair put a default in place of, and a chart's address
  // that it emptied, each at its place (words naming it, as ProjectPlaceWords gives them):
  // "<table>: the name "<name>" is not valid and was replaced by its default "<standard>"",
  // "<table>: the address "<address>" is not its own and was replaced by "<standard>"",
  // "<place>: the address "<address>" is not one the chart can show and was emptied".
  void NameReplaced(std::u16string_view table, std::u16string_view name, std::u16string_view standard);
  void AddressReplaced(std::u16string_view table, std::u16string_view address, std::u16string_view standard);
  void AddressEmptied(std::u16string_view place, std::u16string_view address);
  // A block's local variable of a section the block does not have (a main or interrupt block has
  // only TEMP), made a TEMP variable at the end of the block's variables: "<place>: the variable
  // "<name>" of the section <section>, which the block does not have, was made a TEMP variable"
  // (`section` the section's name, or its number when it has none).
  void LocalMadeTemp(std::u16string_view place, std::u16string_view name, std::u16string_view section);
  // All lines joined by CR LF.
  std::u16string Text() const;

 private:
  void Cut(std::u16string_view table, size_t kept, size_t total, const char16_t* english, const char16_t* chinese,
           const char16_t* portuguese);
};

// The current user-interface language's text of a triple; English outside 1..3.
const char16_t* SayInUiLanguage(const char16_t* english, const char16_t* chinese, const char16_t* portuguese);

// Refuses a loaded row whose data type is outside 0..12 (ExceptionLogicError naming the table,
// the row and the type), before the text lists are indexed with it.
void CheckLoadedRowType(int32_t type, std::u16string_view table, size_t row);

// The name by which a table is named in the notes: its symbol and, in parentheses, its address
// (or its number when both are empty).
std::u16string NameTable(std::u16string_view symbol, std::u16string_view address, uint32_t id);

} }  // namespace Tovra::VarnSoft
