/*
 * Turns model event numbers into lists of window codes, then routes each code to its window. Each
 * event row lists codes and where each datum comes from: zero, the caller's datum, or a first id
 * that FirstIdsOf computed from the project beforehand. Location events skip the table and read a
 * ProgramLocation through the datum. FrameRouter keys its receivers by the high byte of a code and
 * hands each routed code to OnFrameAction.
 */
#include "app/GuiEventRouting.h"

#include <algorithm>
#include <initializer_list>

#include "model/CrossReferenceTable.h"
#include "model/Project.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Where the datum of a code comes from.
enum class From { Zero, Caller, FirstDataBlock, FirstBlock, FirstTable };

// One window code to send, and the source of its datum.
struct Step {
  int32_t code;
  From from;
};

// Several event numbers may share one row; modifies is copied into EventExpansion::setsModified.
struct EventRow {
  std::initializer_list<int32_t> events;
  bool modifies;
  std::initializer_list<Step> steps;
};

// Short names keep the rows readable: Z sends 0, and D sends the caller's datum.
constexpr From Z = From::Zero;
constexpr From D = From::Caller;

// The codes of the block events of the local-variable grid and the program editor.
#define BLOCK_LIST_CHANGED {0x8000, Z}, {0x8303, D}, {0x8307, Z}, {0x8C00, Z}, {0x8902, D}, {0x8B00, Z}, {0x8B02, D}
// After a conversion of all blocks or a Compile All.
#define PROGRAM_REWRITTEN {0x8000, Z}, {0x8307, Z}, {0x8001, Z}, {0x8A02, Z}, {0x8A00, Z}

// The first row that lists the event wins. An event in no row gives no codes and setsModified
// false, and rows with empty steps (0x101 and others) match but send nothing. For example, event
// 0x301 with datum 7 gives setsModified true and the codes (0x8000,0), (0x8701,0), (0x8702,7).
const EventRow kEventTable[] = {
    {{0x000}, false, {{0x8000, Z}}},
    {{0x001},
     false,
     {{0x8000, Z},
      {0x8001, Z},
      {0x8200, Z},
      {0x8300, Z},
      {0x8400, Z},
      {0x8700, Z},
      {0x8702, From::FirstDataBlock},
      {0x8902, From::FirstBlock},
      {0x8B00, Z},
      {0x8B02, From::FirstBlock},
      {0x8A02, Z},
      {0x8A00, Z},
      {0x8C00, Z},
      {0x8E00, Z},
      {0x8E02, From::FirstTable}}},
    {{0x002}, false, {{0x8201, Z}, {0x8601, Z}, {0x8901, Z}, {0x8A00, Z}, {0x8C01, Z}, {0x8D01, Z}}},
    {{0x003, 0x004}, true, {PROGRAM_REWRITTEN}},
    {{0x005}, false, {{0x8101, Z}, {0x8601, Z}, {0x8A00, Z}}},
    {{0x006}, false, {{0x8400, D}}},
    {{0x007}, false, {{0x8401, D}}},
    {{0x008}, false, {{0x8402, D}}},
    {{0x009}, false, {{0x8403, D}}},
    {{0x00B}, false, {{0x8102, Z}, {0x8501, Z}, {0x8A01, Z}}},
    {{0x100}, true, {{0x8000, Z}}},
    {{0x101, 0x200, 0x700, 0xE00}, false, {}},
    {{0x102, 0x103}, true, {{0x8000, Z}, {0x8306, D}, {0x8200, Z}, {0x8202, D}}},
    {{0x300}, false, {{0x8004, Z}, {0x8702, D}}},
    {{0x301, 0x303}, true, {{0x8000, Z}, {0x8701, Z}, {0x8702, D}}},
    {{0x302, 0x304, 0x305}, true, {{0x8000, Z}, {0x8700, Z}, {0x8702, D}}},
    {{0x306}, false, {{0x8005, Z}}},
    {{0x307}, false, {{0x8001, Z}, {0x8902, D}, {0x8B02, D}}},
    {{0x308, 0x30A}, true, {{0x8000, Z}, {0x8C01, Z}, {0x8902, D}, {0x8B01, Z}, {0x8B02, D}}},
    {{0x309, 0x30B, 0x30C}, true, {{0x8000, Z}, {0x8C00, Z}, {0x8902, D}, {0x8B00, Z}, {0x8B02, D}}},
    {{0x30D}, false, {{0x8002, Z}}},
    {{0x30E}, false, {{0x8003, Z}, {0x8E02, D}}},
    {{0x30F, 0x311}, true, {{0x8000, Z}, {0x8E01, Z}, {0x8E02, D}}},
    {{0x310, 0x312, 0x313}, true, {{0x8000, Z}, {0x8E00, Z}, {0x8E02, D}}},
    {{0x314}, false, {{0x8008, Z}, {0x8202, D}}},
    {{0x315, 0x317}, true, {{0x8000, Z}, {0x8201, Z}, {0x8202, D}}},
    {{0x316, 0x318, 0x319}, true, {{0x8000, Z}, {0x8200, Z}, {0x8202, D}}},
    {{0x31A}, false, {{0x8006, D}}},
    {{0x31B}, false, {{0x8007, D}}},
    {{0x31C}, false, {{0x8A04, D}}},
    {{0x600}, true, {{0x8000, Z}}},
    {{0x601, 0x602}, true, {{0x8000, Z}, {0x8301, D}, {0x8700, Z}, {0x8702, D}}},
    {{0x800}, true, {{0x8000, Z}}},
    {{0x900}, true, {{0x8000, Z}}},
    {{0x901, 0x902, 0xA01, 0xA02}, true, {BLOCK_LIST_CHANGED}},
    {{0xA00}, true, {{0x8000, Z}}},
    {{0xA04}, false, {{0x800C, D}}},
    {{0xA05}, false, {{0x800D, Z}}},
    {{0xB00}, false, {{0x8902, D}}},
    {{0xC00}, false, {{0x8001, Z}, {0x8902, D}, {0x8B02, D}}},
    {{0xC01}, true, {{0x8000, Z}, {0x8303, D}, {0x8307, Z}, {0x8B01, Z}, {0x8B02, D}}},
    {{0xC02, 0xC03, 0xC04}, true, {{0x8000, Z}, {0x8303, D}, {0x8307, Z}, {0x8902, D}, {0x8B00, Z}, {0x8B02, D}}},
    {{0xD00}, true, {{0x8000, Z}, {0x8A00, Z}}},
    {{0xD01, 0xD02}, true, {{0x8000, Z}, {0x8305, D}, {0x8E00, Z}, {0x8E02, D}, {0x8A00, Z}}},
    {{0xF00}, false, {{0x8F00, Z}}},
};

#undef BLOCK_LIST_CHANGED
#undef PROGRAM_REWRITTEN

// The events that go to a place in the project: the find dialog's and the cross reference's.
bool IsLocationEvent(int32_t event) { return event == 0xA03 || event == 0xF01; }

// A data-block row opens the data blocks on its block and row; a network or an operand opens the
// program editor on its block and goes there. Any other kind, or no location, goes nowhere.
std::vector<FrameCode> LocationCodes(GuiDatum datum) {
  // The datum is read as a pointer to a ProgramLocation, so callers of 0xA03 and 0xF01 must pass
  // one. A null pointer, or fewer than two entries, sends nothing.
  const auto* location = reinterpret_cast<const ProgramLocation*>(datum);
  if (!location || location->size() < 2) return {};
  // Entry 0 is the kind and entry 1 the id, and the last code carries the whole location pointer.
  // For example, {2, 5, …} gives (0x8001,0), (0x8902,5), (0x8B02,5), (0x8A03,datum).
  const int32_t kind = (*location)[0];
  const GuiDatum id = (*location)[1];
  if (kind == 0) return {{0x8004, 0}, {0x8702, id}, {0x8602, datum}};
  if (kind >= 1 && kind <= 3) return {{0x8001, 0}, {0x8902, id}, {0x8B02, id}, {0x8A03, datum}};
  return {};
}

// The key of the map's first entry, cast to int32_t, or -1 for an empty map.
template <class Map>
GuiDatum FirstId(const Map& map) {
  return map.empty() ? GuiDatum(-1) : GuiDatum(static_cast<int32_t>(map.begin()->first));
}

}  // namespace

// A null project leaves all three ids at -1.
ProjectFirstIds FirstIdsOf(const Project* project) {
  ProjectFirstIds ids;
  if (!project) return ids;
  ids.firstDataBlock = FirstId(project->dataBlocks.pages.current);
  const std::optional<uint32_t> firstBlock = project->programBlocks.FirstBlockNumber();
  ids.firstBlock = firstBlock ? GuiDatum(*firstBlock) : GuiDatum(-1);
  ids.firstTable = FirstId(project->symbolTables.tables.current);
  return ids;
}

// Location events are tested before the table, so they never reach the table rows.
EventExpansion ExpandGuiEvent(int32_t event, GuiDatum datum, const ProjectFirstIds& firsts) {
  EventExpansion expansion;
  if (IsLocationEvent(event)) {
    expansion.codes = LocationCodes(datum);
    return expansion;
  }
  for (const EventRow& row : kEventTable) {
    if (std::find(row.events.begin(), row.events.end(), event) == row.events.end()) continue;
    expansion.setsModified = row.modifies;
    for (const Step& step : row.steps) {
      // Every From value has a case, and Zero sends 0.
      GuiDatum value = 0;
      switch (step.from) {
        case From::Zero: value = 0; break;
        case From::Caller: value = datum; break;
        case From::FirstDataBlock: value = firsts.firstDataBlock; break;
        case From::FirstBlock: value = firsts.firstBlock; break;
        case From::FirstTable: value = firsts.firstTable; break;
      }
      expansion.codes.push_back({step.code, value});
    }
    // Only the first matching row is used, so an event listed in two rows would take only the
    // first.
    break;
  }
  return expansion;
}

// Only bits 8–15 are kept, so 0x8402 and 0x8400 register under the same key 0x8400. Registering
// again replaces the earlier receiver.
void FrameRouter::Register(int32_t group, QWidget* window, FrameActionTarget* target) {
  receivers_[group & 0xFF00] = {window, target};
}

void FrameRouter::Unregister(int32_t group) { receivers_.erase(group & 0xFF00); }

// QPointer becomes null once the widget is destroyed, so that receiver yields nullptr. Its entry
// stays in the map until Unregister.
FrameActionTarget* FrameRouter::Receiver(int32_t group) const {
  auto it = receivers_.find(group & 0xFF00);
  if (it == receivers_.end() || !it->second.window) return nullptr;
  return it->second.target;
}

// The code itself names its group, so no separate group is passed.
bool FrameRouter::Route(int32_t code, GuiDatum datum) const {
  FrameActionTarget* target = Receiver(code);
  if (!target) return false;
  target->OnFrameAction(code, datum);
  return true;
}

} }  // namespace Tovra::VarnSoft
