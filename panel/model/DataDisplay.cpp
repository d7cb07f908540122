/*
 * Implements the project model's helpers and its selection-driven edits. Unit kinds map to kind
 * codes by variant index, and MakeDefaultUnit turns a code back into a default alternative. Each
 * DataDisplay edit reads UnitSelection (page in the high 16 bits, unit in the low 16) and writes
 * it back with MakeSelection. This way the selection follows the item that was inserted, moved or
 * removed.
 */
#include "model/DataDisplay.h"

#include <utility>

#include "lib/PanelEnvironment.h"

namespace Tovra { inline namespace VarnPanel {

EditFont::EditFont() {
  const PanelEnvironment& environment = GlobalEnvironment();
  FontFamily = environment.FontFamily;
  FontSize = environment.FontSize;
  FontWeight = environment.FontWeight;
  FontItalic = environment.FontItalic != 0;
}

char UnitKindCode(const Unit& unit) { return kUnitKindCodes[unit.index()]; }

namespace {

// std::in_place_index needs a compile-time index, so the runtime index is compared with each I; an
// index past the last leaves the result empty.
template <size_t... I>
std::optional<Unit> DefaultUnitAt(size_t index, std::index_sequence<I...>) {
  std::optional<Unit> unit;
  // The fold stops at the alternative that the index names; its value is not needed.
  static_cast<void>(((index == I ? (unit.emplace(std::in_place_index<I>), true) : false) || ...));
  return unit;
}

}  // namespace

std::optional<Unit> MakeDefaultUnit(char code) {
  for (int i = 0; i < kUnitKindCount; ++i) {
    // 'A' sits at position 9 and yields a default EditDate; the terminator is never searched, so
    // '\0' or a lowercase letter gives none.
    if (kUnitKindCodes[i] == code) return DefaultUnitAt(static_cast<size_t>(i), std::make_index_sequence<kUnitKindCount>());
  }
  return std::nullopt;
}

const EditBase& UnitBase(const Unit& unit) {
  // Every alternative derives from EditBase, so the visitor returns the base part in place.
  return std::visit([](const auto& u) -> const EditBase& { return u; }, unit);
}

EditBase& UnitBase(Unit& unit) {
  return std::visit([](auto& u) -> EditBase& { return u; }, unit);
}

int64_t BitmapByteCount(int32_t width, int32_t height) {
  if (width < 0 || height < 0) return -1;
  // Columns times whole bytes per column: 128 by 64 needs 128 * 8 = 1024 bytes, and 10 by 9 needs
  // 10 * 2 = 20.
  return static_cast<int64_t>(width) * ((static_cast<int64_t>(height) + 7) / 8);
}

DataPage* DataDisplay::CurrentPage() { return const_cast<DataPage*>(std::as_const(*this).CurrentPage()); }

const DataPage* DataDisplay::CurrentPage() const {
  // The page half read as a signed 16-bit number: negative means no page.
  const int32_t page = static_cast<int16_t>(static_cast<uint32_t>(UnitSelection) >> 16);
  if (page < 0 || page >= static_cast<int32_t>(Pages.size())) return nullptr;
  return &Pages[static_cast<size_t>(page)];
}

Unit* DataDisplay::CurrentUnit() { return const_cast<Unit*>(std::as_const(*this).CurrentUnit()); }

const Unit* DataDisplay::CurrentUnit() const {
  const int32_t page = SelectedPageIndex();
  if (page < 0) return nullptr;
  const int32_t unit = SelectedUnitIndex(page);
  if (unit < 0) return nullptr;
  // Selection 0x00020003 names unit 3 of page 2; with the unit half 0xFFFF no unit is returned.
  return &Pages[static_cast<size_t>(page)].Units[static_cast<size_t>(unit)];
}

std::vector<Unit*> DataDisplay::CurrentPageUnits() {
  std::vector<Unit*> units;
  if (DataPage* page = CurrentPage()) {
    units.reserve(page->Units.size());
    for (Unit& unit : page->Units) units.push_back(&unit);
  }
  return units;
}

int32_t DataDisplay::SelectedPageIndex() const {
  if (UnitSelection < 0) return -1;
  const int32_t page = UnitSelection >> 16;
  return page < static_cast<int32_t>(Pages.size()) ? page : -1;
}

// The page must be a valid index, as SelectedPageIndex gives; kPageItself yields -1 on any page
// with fewer than 65536 units.
int32_t DataDisplay::SelectedUnitIndex(int32_t page) const {
  const uint32_t unit = static_cast<uint32_t>(UnitSelection) & 0xFFFFu;
  return unit < Pages[static_cast<size_t>(page)].Units.size() ? static_cast<int32_t>(unit) : -1;
}

bool DataDisplay::InsertUnit(const Unit& unit) {
  const int32_t page = SelectedPageIndex();
  if (page < 0) return false;
  std::vector<Unit>& units = Pages[static_cast<size_t>(page)].Units;
  const int32_t selected = SelectedUnitIndex(page);
  // With unit 2 of page 0 selected, the new unit goes in at 3 and (0, 3) is selected; with the
  // page itself selected, it is appended.
  const size_t at = selected < 0 ? units.size() : static_cast<size_t>(selected) + 1;
  units.insert(units.begin() + static_cast<std::ptrdiff_t>(at), unit);
  UnitSelection = MakeSelection(page, static_cast<int32_t>(at));
  return true;
}

bool DataDisplay::AddPage(const DataPage& page) {
  // Read like CurrentPage, so a negative or stale page index appends at the end instead of
  // failing.
  const int32_t selected = static_cast<int16_t>(static_cast<uint32_t>(UnitSelection) >> 16);
  const bool after = selected >= 0 && selected < static_cast<int32_t>(Pages.size());
  const size_t at = after ? static_cast<size_t>(selected) + 1 : Pages.size();
  Pages.insert(Pages.begin() + static_cast<std::ptrdiff_t>(at), page);
  UnitSelection = MakeSelection(static_cast<int32_t>(at), kPageItself);
  return true;
}

bool DataDisplay::RemoveSelection() {
  const int32_t page = SelectedPageIndex();
  if (page < 0) return false;
  std::vector<Unit>& units = Pages[static_cast<size_t>(page)].Units;
  const int32_t unit = SelectedUnitIndex(page);
  if (unit >= 0) {
    units.erase(units.begin() + unit);
    const int32_t left = static_cast<int32_t>(units.size());
    // Removing unit 2 of three selects unit 1; an emptied page keeps unit 0, which then reads as
    // the page itself.
    UnitSelection = MakeSelection(page, unit < left ? unit : (left > 0 ? unit - 1 : 0));
    return true;
  }
  Pages.erase(Pages.begin() + page);
  const int32_t left = static_cast<int32_t>(Pages.size());
  // Removing the only page leaves (0, page itself) over no pages, which SelectedPageIndex reads as
  // nothing.
  UnitSelection = MakeSelection(page < left ? page : (left > 0 ? page - 1 : 0), kPageItself);
  return true;
}

bool DataDisplay::MoveUp() { return Move(-1); }

bool DataDisplay::MoveDown() { return Move(1); }

// A unit moves only within its page; false at either end.
bool DataDisplay::Move(int32_t step) {
  const int32_t page = SelectedPageIndex();
  if (page < 0) return false;
  std::vector<Unit>& units = Pages[static_cast<size_t>(page)].Units;
  const int32_t unit = SelectedUnitIndex(page);
  if (unit >= 0) {
    const int32_t to = unit + step;
    if (to < 0 || to >= static_cast<int32_t>(units.size())) return false;
    std::swap(units[static_cast<size_t>(unit)], units[static_cast<size_t>(to)]);
    UnitSelection = MakeSelection(page, to);
    return true;
  }
  const int32_t to = page + step;
  if (to < 0 || to >= static_cast<int32_t>(Pages.size())) return false;
  std::swap(Pages[static_cast<size_t>(page)], Pages[static_cast<size_t>(to)]);
  UnitSelection = MakeSelection(to, kPageItself);
  return true;
}

DataDisplay& GlobalDisplay() {
  static DataDisplay display;
  return display;
}

bool NewProject(DataDisplay& display) {
  // The fresh display has UnitSelection 0 and no pages, so AddPage appends at 0 and selects (0,
  // page itself).
  display = DataDisplay();
  display.AddPage(DataPage());
  return true;
}

bool NewProject() { return NewProject(GlobalDisplay()); }

} }  // namespace Tovra::VarnPanel
