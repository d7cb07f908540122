// The status charts of a project: numbered charts of cells whose PLC values the user watches,
// forces and writes while online. Here the records, the set-up of a project's charts for its
// PLC type (reset, the initial charts of a new project, the repair of charts that came from a
// file or another PLC type), the address parsing, the chart list and the cell operations of the
// status-chart window (addresses, display formats, the text clipboard).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "env/ExceptionBase.h"
#include "env/Operand.h"
#include "model/MonitorCache.h"
#include "model/RepairNotes.h"
#include "model/TableSet.h"

namespace Tovra { inline namespace VarnSoft {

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
  // Cells with an address that a file held past the chart's cells, which its reader skipped
  // unread: the repair counts them in its note and clears this.
  uint32_t unreadAddresses = 0;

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
  // The header repaired against its template (what it put in place of the header's texts noted,
  // given notes) and the cells fitted to the grid; false when the header cannot be made
  // consistent.
  bool RepairChart(uint32_t id, RepairNotes* notes = nullptr);
  // The chart becomes a copy of its template; -1 when there is no such template.
  int32_t AddChartFromTemplate(uint32_t id);
  // ExceptionLogicError for an unknown chart.
  std::vector<StatusChartCell>& GetChartCells(uint32_t id);
  const std::vector<StatusChartCell>& GetChartCells(uint32_t id) const;
  // Every address parsed again with the current libraries and symbols; a cell whose address or
  // format no longer fits is emptied (and noted with its address, given notes).
  void RevalidateChartCells(RepairNotes* notes = nullptr);

  size_t CellCount() const;

  // The chart list: a new chart from the first template without a chart (NoTable when every one
  // is in use); a deleted chart gives the one to show next (the following chart, else the last,
  // else a fresh one), NoTable for an unknown id.
  bool CanInsertChart() const;
  uint32_t InsertChart();
  uint32_t DeleteChart(uint32_t id);

  // Cells by chart id, row and column group; ExceptionLogicError for a chart or cell that does
  // not exist.
  StatusChartCell& Cell(uint32_t id, int32_t row, int32_t group);
  const StatusChartCell& Cell(uint32_t id, int32_t row, int32_t group) const;
  const std::u16string& GetCellAddress(uint32_t id, int32_t row, int32_t group) const;
  // The index of the cell's display format among its candidates; -1 for an empty cell.
  int32_t GetCellFormat(uint32_t id, int32_t row, int32_t group) const;
  // The names of the cell's display formats, in candidate order (none for an empty cell).
  std::vector<std::u16string> ListCellFormatChoices(uint32_t id, int32_t row, int32_t group) const;
  // False (nothing changed) for the current choice, an empty cell or a choice outside them.
  bool SetCellFormat(uint32_t id, int32_t row, int32_t group, int32_t choice);
  // An address (a global symbol stands for its address), an empty text (the cell is emptied) or
  // a range "first-last" that fills the cells from this one on, in storage order, with the
  // addresses from the first to the last. False when the text is the cell's already or does not
  // resolve; nothing changes then.
  bool SetCellAddress(uint32_t id, int32_t row, int32_t group, std::u16string_view text);

  // Live values, from the project's monitor cache at a moment of the link. The value text of a
  // cell in its display format: empty offline and for an empty cell, "Unknown" until read.
  const std::u16string& GetCellValueText(const MonitorMoment& moment, uint32_t id, int32_t row, int32_t group);
  // 0 forced, 1 not forced, 2 not known (yet); -1 for a cell that is no bit with forced flags.
  int32_t GetCellForcedState(const MonitorMoment& moment, uint32_t id, int32_t row, int32_t group);
  // The forced-state names for a bit with forced flags, else none.
  std::vector<std::u16string> ListCellForceChoices(uint32_t id, int32_t row, int32_t group) const;
  // What a write or a force of a cell goes to (the online writes send them): the address and
  // display format the cell shows, or nullptr for an empty cell; the force target only for a bit
  // with forced flags.
  const StatusChartCandidate* CellWriteTarget(uint32_t id, int32_t row, int32_t group) const;
  const StatusChartCandidate* CellForceTarget(uint32_t id, int32_t row, int32_t group) const;

  // The cells of rows [firstRow, endRow) and groups [firstGroup, endGroup) as text: per cell its
  // address, format name, value text and forced-state name, TAB between cells and CR LF after
  // each row. -1 for a block outside the chart, else 0. Cut then empties the cells.
  int32_t CopyCells(const MonitorMoment& moment, uint32_t id, int32_t firstRow, int32_t endRow, int32_t firstGroup,
                    int32_t endGroup, std::u16string& text);
  int32_t CutCells(const MonitorMoment& moment, uint32_t id, int32_t firstRow, int32_t endRow, int32_t firstGroup,
                   int32_t endGroup, std::u16string& text);
  // Lines of such text into the rows from `row` on, four fields per cell into the groups from
  // `group` on (rows and groups past the chart are left out): the address, then the format when
  // the cell has one of that name. An address that does not resolve leaves its cell as it was.
  // A line whose field count is not a multiple of four ends the paste with -1, the lines before
  // it pasted; -1 too, with nothing changed, when the start cell does not exist; else 0.
  int32_t PasteCells(uint32_t id, std::u16string_view text, int32_t row, int32_t group);

  // Every address that is a global symbol's address written as the symbol, or every symbol
  // written as its address (the Symbolic Addressing setting switched on or off).
  void UseSymbolicChartAddresses();
  void UseAbsoluteChartAddresses();
};

// The candidates of an address text (a global symbol name stands for its address): every
// plain access that resolves with its formats, or else the address-of and pointer forms. False
// when the text does not parse or nothing resolves.
bool ParseCellAddress(std::u16string text, OperandAddress& operand, std::vector<StatusChartCandidate>& candidates);

// The cell without an address.
void EmptyChartCell(StatusChartCell& cell);

// An address typed into a chart's cell that the chart cannot take (SetCellAddress refused it):
// the refusal of that edit, saying that nothing changed and which address.
TOVRA_EXCEPTION_CLASS_DETAIL(ExceptionChartAddress, ExceptionError, u"Invalid Address", u"无效地址", u"Endereço inválido")
[[noreturn]] void RefuseChartAddress(std::u16string_view address);

} }  // namespace Tovra::VarnSoft
