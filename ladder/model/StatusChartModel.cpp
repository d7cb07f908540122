/*
 * Builds and maintains a project's status charts for its PLC type. Reset fills the template set
 * from the type's sizes, and CreateInitialCharts copies the first templates into charts.
 * RepairAfterLoad drops, refits and notes charts read from a file. ParseCellAddress turns an
 * address text into display candidates, and RevalidateChartCells runs it again on every cell,
 * rewriting the address in its canonical or symbolic spelling or emptying the cell. All of these
 * read the current project and PLC configuration at the time of the call.
 */
#include "model/StatusChartModel.h"

#include <algorithm>
#include <utility>

#include "env/Environment.h"
#include "env/Exceptions.h"
#include "env/PlcType.h"
#include "model/Project.h"
#include "model/TextBounds.h"
#include "model/SymbolResolve.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Data type numbers, which are also the display formats.
enum : int32_t { Bool, Byte, Word, Dword, Sint, Int, Dint, Usint, Uint, Udint, Real, String, Ascii };

// An access key paired with the display formats offered when an operand resolves under it; the
// order of formats is the candidate order that a cell's format index refers to.
struct KeyFormats {
  const char16_t* key;
  std::vector<int32_t> formats;
};

// The plain accesses, tried all; the address-of and pointer forms only when none resolved.
const KeyFormats kPlainKeys[] = {
    {u"Tvz:", {Bool}},
    {u"Bvz:", {Sint, Usint, Byte, String, Ascii}},
    {u"Wvz:", {Int, Uint, Word}},
    {u"Dvz:", {Dint, Udint, Dword, Real}},
};
// Tried only when no plain key resolved, so an address gets plain candidates or indirect ones,
// never both.
const KeyFormats kIndirectKeys[] = {
    {u"Da:", {Dword}},
    {u"Dp:", {Sint, Usint, Byte, Int, Uint, Word, Dint, Udint, Dword, Real}},
};

// Negative sizes clamp to zero, so a negative dimension gives zero cells instead of a huge
// unsigned product; rows 16 and columns -1 give 0.
size_t GridSize(int32_t rows, int32_t columns) {
  return static_cast<size_t>(std::max(rows, 0)) * static_cast<size_t>(std::max(columns, 0));
}

// Any nonzero SymbolicAddr value counts as symbolic addressing being on.
bool SymbolicSetting() { return GetEnvironment().PlcConfig.SymbolicAddr != 0; }

}  // namespace

// A default cell has format and forced at -1 and empty address, value, operand and candidates.
void EmptyChartCell(StatusChartCell& cell) { cell = StatusChartCell(); }

// The text is taken by value because FindAddressForSymbol rewrites it, turning a symbol name into
// its address before parsing. Each key that resolves adds one candidate per format, so an operand
// resolving only under Wvz: gets INT, UINT and WORD at indices 0 to 2.
bool ParseCellAddress(std::u16string text, OperandAddress& operand, std::vector<StatusChartCandidate>& candidates) {
  // Cleared first, so a false return never leaves stale candidates behind.
  candidates.clear();
  if (text.empty()) return false;
  const Project& project = CurrentProject();
  FindAddressForSymbol(text, project.symbolTables, NoTable);
  if (!operand.ParseOperand(text)) return false;
  auto collect = [&](const KeyFormats& entry) {
    OperandCode code;
    // A key under which the operand does not resolve adds nothing.
    if (!project.managerVar.OperandToCodeForKey(entry.key, operand, code)) return;
    for (int32_t format : entry.formats) candidates.push_back({code, entry.key, format});
  };
  for (const KeyFormats& entry : kPlainKeys) collect(entry);
  if (candidates.empty())
    for (const KeyFormats& entry : kIndirectKeys) collect(entry);
  return !candidates.empty();
}

void StatusChartModel::Reset() {
  const PlcType& type = CurrentProject().Type();
  charts.Clear();
  SizePage = type.StatusChart.SizePage;
  SizePageInit = type.StatusChart.SizePageInit;
  SizeItemRow = type.StatusChart.SizeItemRow;
  SizeItemColumn = type.StatusChart.SizeItemColumn;
  charts.reservedNames = type.ManagerFun.InstructionKeywords;
  // Same order as the data type numbers.
  formatNames = {u"BOOL", u"BYTE", u"WORD", u"DWORD", u"SINT", u"INT", u"DINT",
                 u"USINT", u"UINT", u"UDINT", u"REAL", u"STRING", u"ASCII"};
  // The index matches the cell's forced value: 0 forced, 1 unforced, 2 unknown.
  forcedNames = {SayInUiLanguage(u"Forced", u"强制", u"Forçado"),
                 SayInUiLanguage(u"Unforced", u"非强制", u"Não forçado"),
                 SayInUiLanguage(u"Unknown", u"未知", u"Desconhecido")};
  const size_t cells = CellCount();
  // One template per page id from 0 to SizePage-1, each with CellCount empty cells; charts.Clear
  // ran first, so no earlier chart survives.
  for (int32_t n = 0; n < SizePage; ++n) {
    const uint32_t id = static_cast<uint32_t>(n);
    StatusChartPage& chart = charts.defaults[id];
    chart.header = {NumberedTableText(u"CHT_", id), NumberedTableText(u"CHT", id), u""};
    chart.cells.assign(cells, StatusChartCell());
  }
}

size_t StatusChartModel::CellCount() const { return GridSize(SizeItemRow, SizeItemColumn); }

void StatusChartModel::CreateInitialCharts() {
  charts.CopyFirstDefaults(SizePageInit);
  RevalidateChartCells();
}

std::vector<uint32_t> StatusChartModel::PruneCharts() { return charts.DropTablesWithoutDefault(); }

bool StatusChartModel::RepairChart(uint32_t id, RepairNotes* notes) {
  // The place text is built only when notes are given, since only the notes use it.
  const std::u16string place = notes ? TablePlaceWords(PlaceKind::Chart, charts, id) : std::u16string();
  if (!charts.RepairHeader(id, notes, place) || !charts.IsEntryConsistent(id)) return false;
  // Runs only after the header checks pass; surplus cells are cut and missing ones appended as
  // empty cells.
  charts.Get(id).cells.resize(CellCount());
  return true;
}

int32_t StatusChartModel::AddChartFromTemplate(uint32_t id) {
  return charts.CopyDefaultTable(id) == NoTable ? -1 : static_cast<int32_t>(id);
}

std::vector<StatusChartCell>& StatusChartModel::GetChartCells(uint32_t id) { return charts.Get(id).cells; }
const std::vector<StatusChartCell>& StatusChartModel::GetChartCells(uint32_t id) const { return charts.Get(id).cells; }

// Templateless charts are noted before PruneCharts removes them, because their names are gone
// afterwards.
void StatusChartModel::RepairAfterLoad(RepairNotes& notes) {
  for (const auto& [id, chart] : charts.current)
    if (!charts.defaults.contains(id)) notes.TableDropped(NameTable(chart.header.symbol, chart.header.address, id));
  PruneCharts();
  const size_t cells = CellCount();
  for (uint32_t id : charts.ListIds()) {
    const StatusChartPage& chart = charts.Get(id);
    const std::u16string name = NameTable(chart.header.symbol, chart.header.address, id);
    const auto used = [](const StatusChartCell& cell) { return !cell.address.empty(); };
    const size_t read = static_cast<size_t>(std::count_if(chart.cells.begin(), chart.cells.end(), used));
    // std::exchange reads the unread count and zeroes it in one step, so a later repair does not
    // count those addresses again.
    const size_t total = read + std::exchange(charts.Get(id).unreadAddresses, 0);
    // Counts used cells among the first CellCount cells. With 40 cells, a 32-cell grid, 28 used in
    // the first 32, 30 used overall and 2 unread, kept is 28 and total 32, so the note says 28 of
    // 32.
    const size_t kept = chart.cells.size() <= cells
                            ? read
                            : static_cast<size_t>(std::count_if(chart.cells.begin(),
                                                                chart.cells.begin() + std::ptrdiff_t(cells), used));
    // A chart whose header cannot be repaired is erased and noted as dropped, not as cut.
    if (!RepairChart(id, &notes)) {
      charts.current.erase(id);
      notes.TableDropped(name);
    } else if (kept < total) {
      notes.CellsCut(name, kept, total);
    }
  }
  // At least one chart remains after the repair.
  if (charts.current.empty()) charts.AddFirstFreeDefault();
  // Runs last, so charts already dropped are not checked.
  RevalidateChartCells(&notes);
}

void StatusChartModel::RevalidateChartCells(RepairNotes* notes) {
  const Project& project = CurrentProject();
  const bool symbolic = SymbolicSetting();
  for (auto& [id, chart] : charts.current) {
    for (size_t index = 0; index < chart.cells.size(); ++index) {
      StatusChartCell& cell = chart.cells[index];
      // An empty address resets the whole cell, clearing any stale format, value or candidates.
      if (cell.address.empty()) {
        EmptyChartCell(cell);
        continue;
      }
      OperandAddress operand;
      std::vector<StatusChartCandidate> candidates;
      OperandAddress shown;
      std::u16string text;
      // The cell is emptied when its address no longer parses, its format index is outside the new
      // candidates, or the first candidate cannot be turned back into text. The displayed text
      // always comes from the first candidate, whatever the format.
      if (!ParseCellAddress(cell.address, operand, candidates) || cell.format < 0 ||
          static_cast<size_t>(cell.format) >= candidates.size() ||
          !project.managerVar.CodeToOperandForKey(candidates[0].key, candidates[0].code, shown) ||
          !FormatOperand(shown, text)) {
        if (notes) notes->AddressEmptied(TablePlaceWords(PlaceKind::Chart, charts, id, index), cell.address);
        EmptyChartCell(cell);
        continue;
      }
      if (symbolic) FindSymbolForAddress(text, project.symbolTables, NoTable);
      // The format index is kept as it was; only the address text, operand and candidates are
      // replaced.
      cell.address = std::move(text);
      cell.operand = std::move(operand);
      cell.candidates = std::move(candidates);
    }
  }
}

} }  // namespace Tovra::VarnSoft
