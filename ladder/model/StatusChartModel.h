// The status charts of a project: numbered charts of cells whose PLC values the user watches,
// forces and writes while online. Here the records, the set-up of a project's charts for its
// PLC type (reset, the initial charts of a new project, the repair of charts that came from a
// file or another PLC type) and the address parsing that set-up needs; the cell operations come
// with the monitor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "env/Operand.h"
#include "model/RepairNotes.h"
#include "model/TableSet.h"

namespace Tovra {

// One way of showing a cell's address: the resolved operand, the access key that resolved it
// and a display format (a data type number, 0 BOOL .. 12 ASCII).
struct StatusChartCandidate {
  OperandCode code;
  std::u16string key;
  int32_t format = 0;

  bool operator==(const StatusChartCandidate&) const = default;
};

struct StatusChartCell {
  int32_t format = -1;  // index into the cell's display candidates; -1 for an empty cell
  std::u16string address;
  int32_t forced = -1;  // 0 forced, 1 unforced, 2 unknown, -1 not applicable
  std::u16string value;
  OperandAddress operand;
  std::vector<StatusChartCandidate> candidates;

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

  // Section life cycle, for the current project's PLC type. Reset drops every chart and builds
  // the templates CHT_0 (CHT0) .. of empty cells; CreateInitialCharts copies the first
  // SizePageInit templates; RepairAfterLoad drops charts without a template (noted), fits each
  // to the type's grid (cells cut with an address are noted), keeps at least one chart and
  // revalidates every cell.
  void Reset();
  void CreateInitialCharts();
  void RepairAfterLoad(RepairNotes& notes);

  // Removes the charts whose id has no template; their ids.
  std::vector<uint32_t> PruneCharts();
  // The header repaired against its template and the cells fitted to the grid; false when the
  // header cannot be made consistent.
  bool RepairChart(uint32_t id);
  // The chart becomes a copy of its template; -1 when there is no such template.
  int32_t AddChartFromTemplate(uint32_t id);
  // ExceptionLogicError for an unknown chart.
  std::vector<StatusChartCell>& GetChartCells(uint32_t id);
  const std::vector<StatusChartCell>& GetChartCells(uint32_t id) const;
  // Every address parsed again with the current libraries and symbols; a cell whose address or
  // format no longer fits is emptied.
  void RevalidateChartCells();

  size_t CellCount() const;
};

// The candidates of an address text (a global symbol name stands for its address): every
// plain access that resolves with its formats, or else the address-of and pointer forms. False
// when the text does not parse or nothing resolves.
bool ParseCellAddress(std::u16string text, OperandAddress& operand, std::vector<StatusChartCandidate>& candidates);

// The cell without an address.
void EmptyChartCell(StatusChartCell& cell);

}  // namespace Tovra
