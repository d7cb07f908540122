// The status charts of a project: numbered charts of cells whose PLC values the user watches,
// forces and writes while online. Here the record with its construction and copy; the chart
// operations come with the monitor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/TableSet.h"

namespace Tovra {

struct StatusChartCell {
  int32_t format = -1;  // index into the cell's display candidates; -1 for an empty cell
  std::u16string address;
  int32_t forced = -1;  // 0 forced, 1 unforced, 2 unknown, -1 not applicable
  std::u16string value;

  bool operator==(const StatusChartCell&) const = default;
};

struct StatusChartPage {
  TableHeader header;
  std::vector<StatusChartCell> cells;  // row r of column group g is r + g x SizeItemRow

  bool operator==(const StatusChartPage&) const = default;
};

struct StatusChartModel {
  TableSet<StatusChartPage> charts;  // current charts and templates, and the names none may take
  int32_t SizePage = 0;
  int32_t SizePageInit = 0;
  int32_t SizeItemRow = 0;
  int32_t SizeItemColumn = 0;
  std::vector<std::u16string> formatNames;
  std::vector<std::u16string> forcedNames;

  bool operator==(const StatusChartModel&) const = default;
};

}  // namespace Tovra
