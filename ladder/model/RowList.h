// The row-list rules shared by the symbol tables, the local-variable tables and the data blocks:
// ranges, positions, limits and the row to select after a deletion.
#pragma once

#include <cstdint>
#include <vector>

#include "env/Exceptions.h"

namespace Tovra { inline namespace VarnSoft {

// 0 <= first < end <= row count.
template <class Row>
bool IsRowRange(const std::vector<Row>& rows, int32_t first, int32_t end) {
  return first >= 0 && first < end && static_cast<size_t>(end) <= rows.size();
}

// 0 <= position <= row count.
template <class Row>
bool IsInsertPosition(const std::vector<Row>& rows, int32_t position) {
  return position >= 0 && static_cast<size_t>(position) <= rows.size();
}

// The row at the index; ExceptionLogicError outside the rows.
template <class Row>
Row& RowAt(std::vector<Row>& rows, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= rows.size()) throw ExceptionLogicError();
  return rows[static_cast<size_t>(index)];
}
template <class Row>
const Row& RowAt(const std::vector<Row>& rows, int32_t index) {
  return RowAt(const_cast<std::vector<Row>&>(rows), index);
}

// Inserts the rows before the position; false, and nothing inserted, when the position is not
// one or the list would then hold more than `limit` rows.
template <class Row>
bool InsertRowsAt(std::vector<Row>& rows, const std::vector<Row>& added, int32_t position, int64_t limit) {
  if (!IsInsertPosition(rows, position) || static_cast<int64_t>(rows.size() + added.size()) > limit) return false;
  rows.insert(rows.begin() + position, added.begin(), added.end());
  return true;
}

// Removes a valid range and gives the row to select: the first, when rows follow the range;
// else the last row; -1 when the list is empty.
template <class Row>
int32_t EraseRowRange(std::vector<Row>& rows, int32_t first, int32_t end) {
  rows.erase(rows.begin() + first, rows.begin() + end);
  if (static_cast<size_t>(first) < rows.size()) return first;
  return static_cast<int32_t>(rows.size()) - 1;
}

// Sets the field; false, and nothing changed, when it already holds the value.
template <class Row, class Value>
bool SetRowField(Row& row, Value Row::*field, const Value& value) {
  if (row.*field == value) return false;
  row.*field = value;
  return true;
}

} }  // namespace Tovra::VarnSoft
