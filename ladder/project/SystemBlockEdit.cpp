/*
 * Lets the PLC type's plug-in edit the project's system-block pages. All pages are loaded into the
 * plug-in, its modal sheet runs, and on acceptance every page is read back. Pages are written back
 * only after the sheet has been accepted, so a cancel leaves the table unchanged.
 */
#include "project/SystemBlockEdit.h"

#include <climits>

#include "env/PluginLibraries.h"
#include "model/SystemBlock.h"

namespace Tovra { inline namespace VarnSoft {

bool EditSystemBlock(SystemBlockTable& table, const SystemBlockLibrary& plugin, void* hostWindow) {
  const SysBlockSetPageDataFn setPage = plugin.SetPageData();
  const SysBlockGetPageDataFn getPage = plugin.GetPageData();
  const SysBlockExcuteUserConfigFn configure = plugin.ExcuteUserConfig();
  // All three entries are checked before any page is handed over, so a partial plug-in sees
  // nothing.
  if (!setPage || !getPage || !configure) return false;
  const std::vector<uint32_t> numbers = table.pages.ListIds();
  for (uint32_t number : numbers) {
    const std::vector<uint8_t>& bytes = table.pages.Get(number).bytes;
    // A page whose number or size does not fit the plug-in's int parameters is not handed over.
    if (number > INT_MAX || bytes.size() > static_cast<size_t>(INT_MAX)) continue;
    setPage(static_cast<int>(number), bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size()));
  }
  // On cancel, return before anything is read back.
  if (!configure(hostWindow)) return false;
  for (uint32_t number : numbers) {
    if (number > INT_MAX) continue;
    const unsigned char* data = nullptr;
    int size = 0;
    getPage(static_cast<int>(number), &data, &size);
    // The bytes live in the plug-in's memory: copied before the next call into it.
    std::vector<uint8_t>& bytes = table.pages.Get(number).bytes;
    // A null pointer or a size of zero or less empties the page.
    if (data && size > 0) {
      bytes.assign(data, data + size);
    } else {
      bytes.clear();
    }
  }
  return true;
}

} }  // namespace Tovra::VarnSoft
