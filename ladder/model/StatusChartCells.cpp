// The chart list and the cell operations of the status charts: addresses (single and ranges),
// display formats and the text clipboard of the status-chart window.
#include <algorithm>

#include "env/Environment.h"
#include "env/Exceptions.h"
#include "model/Project.h"
#include "model/StatusChartModel.h"
#include "model/SymbolResolve.h"
#include "model/SymbolTables.h"
#include "model/TextBounds.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Read on every call, so a change to the setting applies to the next address edit.
bool SymbolicSetting() { return GetEnvironment().PlcConfig.SymbolicAddr != 0; }

// What an address edit did to a cell.
enum class EditResult { Changed, Unchanged, Refused };

// The text of a resolved operand as a chart writes it: the first candidate's operand printed, as
// a symbol when Symbolic Addressing is on. False when it cannot be printed.
bool ShownAddress(const Project& project, const StatusChartCandidate& candidate, OperandAddress& shown,
                  std::u16string& text) {
  // The operand is rebuilt from the candidate's key and code through the project's variable
  // library and then printed; either step failing refuses the edit.
  if (!project.managerVar.CodeToOperandForKey(candidate.key, candidate.code, shown) || !FormatOperand(shown, text))
    return false;
  // With Symbolic Addressing on, the printed text is passed to FindSymbolForAddress with NoTable
  // before the cell stores it.
  if (SymbolicSetting()) FindSymbolForAddress(text, project.symbolTables, NoTable);
  return true;
}

// Bits from the start of the region to an operand's bit.
int64_t BitPosition(const OperandCode& code) { return int64_t(code.Offset) * 8 + code.Bit; }

// The bits one range step covers: the access width, or 4 bits per digit of a bit group.
int64_t RangeStep(const OperandCode& code, const OperandAddress& operand) {
  // A bit group steps 4 bits per digit, so a group count of 2 moves 8 bits per cell. Otherwise
  // width 0 is one bit, 1 a byte, 2 a word, and any other width 32 bits.
  if (operand.GroupCount > 0) return 4 * int64_t(operand.GroupCount);
  switch (code.Width) {
    case 0: return 1;
    case 1: return 8;
    case 2: return 16;
    default: return 32;
  }
}

// A cell takes a new address with the first of its formats.
void StoreAddress(StatusChartCell& cell, std::u16string address, OperandAddress operand,
                  std::vector<StatusChartCandidate> candidates) {
  // Format 0 selects the first candidate. The forced state and value text are cleared so nothing
  // from the old address is shown before the next monitor read.
  cell.format = 0;
  cell.forced = 0;
  cell.value.clear();
  cell.address = std::move(address);
  cell.operand = std::move(operand);
  cell.candidates = std::move(candidates);
}

EditResult SetSingleAddress(std::vector<StatusChartCell>& cells, size_t index, std::u16string_view text) {
  OperandAddress operand;
  std::vector<StatusChartCandidate> candidates;
  // The cell stores the text ShownAddress prints for the first candidate, not the typed text,
  // together with the parsed operand and all candidates.
  if (!ParseCellAddress(std::u16string(text), operand, candidates)) return EditResult::Refused;
  OperandAddress shown;
  std::u16string address;
  if (!ShownAddress(CurrentProject(), candidates[0], shown, address)) return EditResult::Refused;
  StoreAddress(cells[index], std::move(address), std::move(operand), std::move(candidates));
  return EditResult::Changed;
}

// "first-last": the cells from `index` on get the addresses from the first to the last, one
// access (or bit group) apart.
EditResult SetRange(std::vector<StatusChartCell>& cells, size_t index, std::u16string_view text) {
  const size_t dash = text.find(u'-');
  // SetAddress sends text here only when it holds a dash; a second dash refuses the range.
  if (text.find(u'-', dash + 1) != std::u16string_view::npos) return EditResult::Refused;
  OperandAddress first, last;
  std::vector<StatusChartCandidate> firstCandidates, lastCandidates;
  if (!ParseCellAddress(std::u16string(text.substr(0, dash)), first, firstCandidates) ||
      !ParseCellAddress(std::u16string(text.substr(dash + 1)), last, lastCandidates))
    return EditResult::Refused;
  const OperandCode& a = firstCandidates[0].code;
  const OperandCode& b = lastCandidates[0].code;
  // Both ends must agree in kind, slot, width and group count, so a single step size walks from
  // one end to the other.
  if (a.Kind != b.Kind || a.Slot != b.Slot || a.Width != b.Width || first.GroupCount != last.GroupCount)
    return EditResult::Refused;
  const int64_t step = RangeStep(a, first);
  // The ends are ordered by bit position, so a reversed range fills the same cells. For width 1,
  // ends at offsets 0 and 3 give positions 0 and 24; stepping by 8 fills four cells at 0, 8, 16
  // and 24.
  int64_t position = std::min(BitPosition(a), BitPosition(b));
  const int64_t end = std::max(BitPosition(a), BitPosition(b));
  const Project& project = CurrentProject();
  // The fill stops at the chart's last cell or past the upper end, whichever comes first;
  // addresses beyond the chart are dropped.
  for (size_t i = index; i < cells.size() && position <= end; ++i, position += step) {
    // Every candidate of the first end is moved, so all of its formats follow the range. Position
    // 29, for example, becomes offset 3, bit 5.
    std::vector<StatusChartCandidate> moved = firstCandidates;
    for (StatusChartCandidate& candidate : moved) {
      candidate.code.Offset = int32_t(position / 8);
      candidate.code.Bit = int32_t(position % 8);
    }
    OperandAddress shown;
    std::u16string address;
    // A position the library cannot print leaves its cell as it was.
    if (!ShownAddress(project, moved[0], shown, address)) continue;
    // Range cells store the operand rebuilt by ShownAddress, whereas a single address stores the
    // parsed one.
    StoreAddress(cells[i], std::move(address), std::move(shown), std::move(moved));
  }
  // Reports Changed even if every position was skipped, as long as both ends parsed and matched.
  return EditResult::Changed;
}

EditResult SetAddress(std::vector<StatusChartCell>& cells, size_t index, std::u16string_view text) {
  StatusChartCell& cell = cells[index];
  // Typing the cell's current text is no edit, so SetCellAddress returns false and PasteCells
  // keeps the cell's candidates for its format match.
  if (text == cell.address) return EditResult::Unchanged;
  if (text.empty()) {
    // Empty text clears the cell and counts as a change.
    EmptyChartCell(cell);
    return EditResult::Changed;
  }
  // Any dash makes the text a range.
  return text.find(u'-') == std::u16string_view::npos ? SetSingleAddress(cells, index, text)
                                                      : SetRange(cells, index, text);
}

std::u16string_view FormatNameOf(const StatusChartModel& model, const StatusChartCell& cell) {
  // Both indices are checked; an out-of-range one gives an empty name, so a copied cell gets an
  // empty format field.
  if (cell.format < 0 || size_t(cell.format) >= cell.candidates.size()) return {};
  const int32_t format = cell.candidates[size_t(cell.format)].format;
  if (format < 0 || size_t(format) >= model.formatNames.size()) return {};
  return model.formatNames[size_t(format)];
}

// Fields of a text line split at TAB (an empty line has one empty field).
std::vector<std::u16string_view> SplitFields(std::u16string_view line) {
  // Consecutive tabs give empty fields: "a", TAB, TAB, "b" splits into "a", "", "b".
  std::vector<std::u16string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find(u'\t', start);
    fields.push_back(line.substr(start, tab == std::u16string_view::npos ? std::u16string_view::npos : tab - start));
    if (tab == std::u16string_view::npos) return fields;
    start = tab + 1;
  }
}

// A trailing CR LF adds no empty last line, and empty text gives no lines: "x" CR LF "y" CR LF
// splits into "x" and "y".
std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find(u"\r\n", start);
    if (end == std::u16string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace

// Insertion depends only on the table set still offering a free default id.
bool StatusChartModel::CanInsertChart() const { return !charts.ListFreeDefaultIds().empty(); }

uint32_t StatusChartModel::InsertChart() { return charts.AddFirstFreeDefault(); }

uint32_t StatusChartModel::DeleteChart(uint32_t id) { return charts.RemoveTable(id); }

StatusChartCell& StatusChartModel::Cell(uint32_t id, int32_t row, int32_t group) {
  std::vector<StatusChartCell>& cells = GetChartCells(id);
  if (row < 0 || row >= SizeItemRow || group < 0 || group >= SizeItemColumn) throw ExceptionLogicError();
  // Cells are stored group by group: row 2 of group 1 is at index SizeItemRow + 2.
  const size_t index = size_t(row) + size_t(group) * size_t(SizeItemRow);
  if (index >= cells.size()) throw ExceptionLogicError();
  return cells[index];
}

const StatusChartCell& StatusChartModel::Cell(uint32_t id, int32_t row, int32_t group) const {
  return const_cast<StatusChartModel*>(this)->Cell(id, row, group);
}

const std::u16string& StatusChartModel::GetCellAddress(uint32_t id, int32_t row, int32_t group) const {
  return Cell(id, row, group).address;
}

int32_t StatusChartModel::GetCellFormat(uint32_t id, int32_t row, int32_t group) const {
  const StatusChartCell& cell = Cell(id, row, group);
  // An empty cell reports -1, whatever its stored format.
  return cell.address.empty() ? -1 : cell.format;
}

std::vector<std::u16string> StatusChartModel::ListCellFormatChoices(uint32_t id, int32_t row, int32_t group) const {
  std::vector<std::u16string> names;
  const StatusChartCell& cell = Cell(id, row, group);
  if (cell.address.empty()) return names;
  // One name per candidate, in candidate order, with an empty name for an unknown format. A
  // choice's index in this list is therefore the value SetCellFormat takes.
  for (const StatusChartCandidate& candidate : cell.candidates)
    names.push_back(candidate.format >= 0 && size_t(candidate.format) < formatNames.size()
                        ? formatNames[size_t(candidate.format)]
                        : std::u16string());
  return names;
}

bool StatusChartModel::SetCellFormat(uint32_t id, int32_t row, int32_t group, int32_t choice) {
  StatusChartCell& cell = Cell(id, row, group);
  // Returns false for an empty cell, for the current choice, or for a choice outside the
  // candidates.
  if (cell.address.empty() || choice == cell.format || choice < 0 || size_t(choice) >= cell.candidates.size())
    return false;
  cell.format = choice;
  return true;
}

void RefuseChartAddress(std::u16string_view address) {
  // Throws ExceptionChartAddress whose text is two indented lines: that the change was not made,
  // and the quoted address.
  throw ExceptionChartAddress(u"\r\n  " + std::u16string(SayInUiLanguage(u"The change was not made", u"未做更改", u"A alteração não foi feita")) +
                              u"\r\n  " + SayInUiLanguage(u"the address ", u"地址 ", u"o endereço ") + QuotedBeginning(address) +
                              SayInUiLanguage(u" is not one the chart can show", u" 不是状态表能显示的地址",
                                              u" não é um endereço que a tabela possa mostrar"));
}

bool StatusChartModel::SetCellAddress(uint32_t id, int32_t row, int32_t group, std::u16string_view text) {
  // Cell throws ExceptionLogicError for an unknown chart or a row or group outside the chart
  // before anything is copied.
  Cell(id, row, group);  // the cell must exist
  std::vector<StatusChartCell>& cells = GetChartCells(id);
  const size_t index = size_t(row) + size_t(group) * size_t(SizeItemRow);
  // A range is made on a copy, so that a refusal changes nothing.
  std::vector<StatusChartCell> edited = cells;
  // Both Unchanged and Refused leave the chart's cells as they were and return false.
  if (SetAddress(edited, index, text) != EditResult::Changed) return false;
  cells = std::move(edited);
  return true;
}

namespace {

// The candidate a cell shows, or nullptr for an empty cell.
const StatusChartCandidate* Selected(const StatusChartCell& cell) {
  // A cell with an address but a format outside its candidates also counts as showing nothing.
  if (cell.address.empty() || cell.format < 0 || size_t(cell.format) >= cell.candidates.size()) return nullptr;
  return &cell.candidates[size_t(cell.format)];
}

bool IsForcedBitCell(const StatusChartCell& cell) {
  const StatusChartCandidate* selected = Selected(cell);
  // Only a cell whose shown candidate is a bit the monitor cache tracks has a force state.
  return selected && IsMonitoredBit(selected->code, CurrentProject().monitorCache);
}

}  // namespace

const std::u16string& StatusChartModel::GetCellValueText(const MonitorMoment& moment, uint32_t id, int32_t row,
                                                         int32_t group) {
  StatusChartCell& cell = Cell(id, row, group);
  // Clearing first means an empty cell returns empty text; the reference points into the cell and
  // is replaced by the next refresh.
  cell.value.clear();
  if (const StatusChartCandidate* selected = Selected(cell))
    GetMonitorValueText(moment, CurrentProject(), selected->code, cell.operand.GroupCount > 0, selected->format,
                        cell.value);
  return cell.value;
}

int32_t StatusChartModel::GetCellForcedState(const MonitorMoment& moment, uint32_t id, int32_t row, int32_t group) {
  StatusChartCell& cell = Cell(id, row, group);
  if (!IsForcedBitCell(cell)) {
    cell.forced = -1;
    return cell.forced;
  }
  // GetBit result 1 maps to 0, 2 to 1, and any other result to 2; the result indexes forcedNames
  // when a cell is copied.
  switch (CurrentProject().monitorCache.GetBit(moment, Selected(cell)->code)) {
    case 1: cell.forced = 0; break;
    case 2: cell.forced = 1; break;
    default: cell.forced = 2; break;
  }
  return cell.forced;
}

std::vector<std::u16string> StatusChartModel::ListCellForceChoices(uint32_t id, int32_t row, int32_t group) const {
  // Any cell that is not a monitored bit gets no choices.
  return IsForcedBitCell(Cell(id, row, group)) ? forcedNames : std::vector<std::u16string>();
}

const StatusChartCandidate* StatusChartModel::CellWriteTarget(uint32_t id, int32_t row, int32_t group) const {
  return Selected(Cell(id, row, group));
}

const StatusChartCandidate* StatusChartModel::CellForceTarget(uint32_t id, int32_t row, int32_t group) const {
  const StatusChartCell& cell = Cell(id, row, group);
  return IsForcedBitCell(cell) ? Selected(cell) : nullptr;
}

int32_t StatusChartModel::CopyCells(const MonitorMoment& moment, uint32_t id, int32_t firstRow, int32_t endRow,
                                    int32_t firstGroup, int32_t endGroup, std::u16string& text) {
  // Rows and groups are half-open ranges; bad bounds return -1 and leave the text untouched.
  if (firstRow < 0 || firstRow >= endRow || endRow > SizeItemRow || firstGroup < 0 || firstGroup >= endGroup ||
      endGroup > SizeItemColumn)
    return -1;
  std::u16string out;
  for (int32_t row = firstRow; row < endRow; ++row) {
    for (int32_t group = firstGroup; group < endGroup; ++group) {
      StatusChartCell& cell = Cell(id, row, group);
      // Each cell gives four fields: address, format name, value and force name. Fields are joined
      // by TAB, with CR LF after a row's last group, which is the shape PasteCells reads back. The
      // value and force fields are refreshed from the moment as a side effect.
      out += cell.address;
      out += u'\t';
      out += FormatNameOf(*this, cell);
      out += u'\t';
      out += GetCellValueText(moment, id, row, group);
      out += u'\t';
      const int32_t forced = GetCellForcedState(moment, id, row, group);
      if (forced >= 0 && size_t(forced) < forcedNames.size()) out += forcedNames[size_t(forced)];
      out += group + 1 < endGroup ? u"\t" : u"\r\n";
    }
  }
  text = std::move(out);
  return 0;
}

int32_t StatusChartModel::CutCells(const MonitorMoment& moment, uint32_t id, int32_t firstRow, int32_t endRow,
                                   int32_t firstGroup, int32_t endGroup, std::u16string& text) {
  // Cells are emptied only after a successful copy, so bad bounds change nothing.
  if (CopyCells(moment, id, firstRow, endRow, firstGroup, endGroup, text) < 0) return -1;
  for (int32_t row = firstRow; row < endRow; ++row)
    for (int32_t group = firstGroup; group < endGroup; ++group) EmptyChartCell(Cell(id, row, group));
  return 0;
}

int32_t StatusChartModel::PasteCells(uint32_t id, std::u16string_view text, int32_t row, int32_t group) {
  // Unlike Cell, an unknown chart or a start outside the chart returns -1 instead of throwing.
  StatusChartPage* chart = TableSet<StatusChartPage>::FindEntryById(charts.current, id);
  if (!chart || row < 0 || row >= SizeItemRow || group < 0 || group >= SizeItemColumn) return -1;
  std::vector<StatusChartCell>& cells = chart->cells;
  const std::vector<std::u16string_view> lines = SplitLines(text);
  std::vector<std::vector<std::u16string_view>> rows;
  rows.reserve(lines.size());
  // An address no chart keeps refuses the whole paste, before any cell changes.
  for (size_t k = 0; k < lines.size(); ++k) {
    rows.push_back(SplitFields(lines[k]));
    // Only the address field of each complete group of four is checked, with the line's index, and
    // this happens before any cell changes.
    for (size_t j = 0; j + 3 < rows[k].size(); j += 4) CheckPastedText(rows[k][j], TextKind::Address, k);
  }
  for (size_t k = 0; k < rows.size(); ++k) {
    const std::vector<std::u16string_view>& fields = rows[k];
    // A line of another shape ends the paste; the lines before it stay pasted.
    if (fields.size() % 4 != 0) return -1;
    const int64_t targetRow = int64_t(row) + int64_t(k);
    // Lines below the chart's last row are skipped, and groups past the chart's last column end
    // the line.
    if (targetRow >= SizeItemRow) continue;
    for (size_t j = 0; j < fields.size() / 4; ++j) {
      const int64_t targetGroup = int64_t(group) + int64_t(j);
      if (targetGroup >= SizeItemColumn) break;
      const size_t index = size_t(targetRow) + size_t(targetGroup) * size_t(SizeItemRow);
      if (index >= cells.size()) break;
      // An address that does not resolve leaves its cell as it was; the next cell follows.
      if (SetAddress(cells, index, fields[4 * j]) == EditResult::Refused) continue;
      StatusChartCell& cell = cells[index];
      // The format field is matched by name against the cell's candidates. With no match the cell
      // keeps format 0 from StoreAddress, or its old format when the address was unchanged. The
      // pasted value and force fields are never read.
      for (size_t c = 0; c < cell.candidates.size(); ++c) {
        const int32_t format = cell.candidates[c].format;
        if (format >= 0 && size_t(format) < formatNames.size() && formatNames[size_t(format)] == fields[4 * j + 1]) {
          cell.format = int32_t(c);
          break;
        }
      }
    }
  }
  return 0;
}

void StatusChartModel::UseSymbolicChartAddresses() {
  const SymbolTables& symbols = CurrentProject().symbolTables;
  // Each non-empty address of every chart in the current set is passed to
  // FindGlobalSymbolForAddress with the global symbol tables; empty cells are skipped.
  for (auto& [id, chart] : charts.current)
    for (StatusChartCell& cell : chart.cells)
      if (!cell.address.empty()) FindGlobalSymbolForAddress(symbols, cell.address);
}

void StatusChartModel::UseAbsoluteChartAddresses() {
  // The reverse pass: each non-empty address goes to FindGlobalAddressForSymbol.
  const SymbolTables& symbols = CurrentProject().symbolTables;
  for (auto& [id, chart] : charts.current)
    for (StatusChartCell& cell : chart.cells)
      if (!cell.address.empty()) FindGlobalAddressForSymbol(symbols, cell.address);
}

} }  // namespace Tovra::VarnSoft
