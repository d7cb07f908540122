/*
 * Builds and repairs the system-block pages through the PLC type's plug-in. SystemBlockPluginCalls
 * wraps the plug-in's two function pointers. It narrows page numbers and sizes to int and copies
 * sample bytes out. The parameterless ResetDefaults and CheckAfterLoad read the current project's
 * type and delegate to overloads that take any SystemBlockSamples. After loading, every default id
 * ends with a current page, and pages without a default are dropped.
 */
#include "model/SystemBlock.h"

#include <algorithm>
#include <climits>

#include "env/PlcType.h"
#include "model/Project.h"
#include "model/TextBounds.h"

namespace Tovra { inline namespace VarnSoft {

std::vector<uint8_t> SystemBlockPluginCalls::GetPageSample(uint32_t page) const {
  // A page number beyond int range cannot reach the plug-in, so it yields an empty sample, as a
  // missing entry does.
  if (!sample_ || page > INT_MAX) return {};
  const unsigned char* data = nullptr;
  int size = 0;
  sample_(static_cast<int>(page), &data, &size);
  if (!data || size <= 0) return {};
  return std::vector<uint8_t>(data, data + size);
}

bool SystemBlockPluginCalls::CheckPageCompatible(uint32_t page, const std::vector<uint8_t>& bytes) const {
  if (!check_) return true;
  // Sizes that do not fit in int are refused rather than truncated; an empty page is passed as a
  // null pointer with size 0.
  if (page > INT_MAX || bytes.size() > static_cast<size_t>(INT_MAX)) return false;
  return check_(static_cast<int>(page), bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size())) != 0;
}

void SystemBlockTable::ResetDefaults(uint32_t count, const SystemBlockSamples& plugin) {
  // Clear empties current pages and reserved names too, so no page is current until
  // CopyDefaultsToPages or CheckAfterLoad runs.
  pages.Clear();
  pageCount = count;
  // For example, n = 2 gives the name SYS_2 and the address SYS2.
  for (uint32_t n = 0; n < count; ++n)
    pages.defaults.emplace(n, SystemBlockPageEntry{TableHeader{NumberedTableText(u"SYS_", n), NumberedTableText(u"SYS", n), {}},
                                                   plugin.GetPageSample(n)});
}

namespace {

SystemBlockPluginCalls PluginOf(const PlcType& type) {
  return SystemBlockPluginCalls(type.SystemBlockLibrary.GetPageSample(), type.SystemBlockLibrary.CheckPageCompatible());
}

}  // namespace

void SystemBlockTable::ResetDefaults() {
  const PlcType& type = CurrentProject().Type();
  // A negative SizePage is clamped to 0, which leaves no defaults.
  ResetDefaults(static_cast<uint32_t>(std::max(type.SystemBlock.SizePage, 0)), PluginOf(type));
}

void SystemBlockTable::CheckAfterLoad(RepairNotes& notes) { CheckAfterLoad(PluginOf(CurrentProject().Type()), notes); }

void SystemBlockTable::CopyDefaultsToPages() {
  for (uint32_t id : pages.ListDefaultIds()) pages.CopyDefaultTable(id);
}

void SystemBlockTable::CheckAfterLoad(const SystemBlockSamples& plugin, RepairNotes& notes) {
  // Dropped pages are noted before DropTablesWithoutDefault erases them, while their names can
  // still be read.
  for (const auto& [id, page] : pages.current)
    if (!pages.defaults.contains(id)) notes.TableDropped(NameTable(page.header.symbol, page.header.address, id));
  pages.DropTablesWithoutDefault();
  for (uint32_t id : pages.ListDefaultIds()) {
    const SystemBlockPageEntry* page = TableSet<SystemBlockPageEntry>::FindEntryById(pages.current, id);
    // The note names the page as the file or the image held it, before its address is repaired.
    const std::u16string stored = page ? NameTable(page->header.symbol, page->header.address, id) : std::u16string();
    // The order matters: the header is repaired first (noting address or name changes), so the
    // consistency test sees the repaired header. Only then does the plug-in judge the bytes. A
    // default id with no page skips all of this and gets a silent copy.
    if (page && pages.RepairHeader(id, &notes, TablePlaceWords(PlaceKind::SystemPage, pages, id)) && pages.IsEntryConsistent(id) &&
        plugin.CheckPageCompatible(id, page->bytes))
      continue;
    if (page) notes.TableReplaced(stored);
    pages.CopyDefaultTable(id);
  }
}

// Returns NoTable when the page has no default; otherwise the page takes its default's header and
// the given bytes.
uint32_t ResetSystemPageFromDefault(SystemBlockTable& table, uint32_t page, const std::vector<uint8_t>& bytes) {
  return ResetTableFromDefault(table.pages, page, &SystemBlockPageEntry::bytes, bytes);
}

} }  // namespace Tovra::VarnSoft
