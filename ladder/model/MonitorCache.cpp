#include "model/MonitorCache.h"

#include <algorithm>

#include "env/ManagerVar.h"
#include "model/Project.h"

namespace Tovra {

void MonitorCache::Layout() {
  const ManagerVar& library = CurrentProject().managerVar;
  *this = MonitorCache();
  int32_t highestSlot = -1;
  for (const Region& region : library.Regions) highestSlot = std::max(highestSlot, region.Slot);
  const size_t slots = static_cast<size_t>(highestSlot + 1);
  bitImages.assign(slots, {});
  byteImages.assign(slots, {});
  for (const Region& region : library.Regions) {
    if (region.Slot < 0) continue;
    const int64_t bytes = std::max<int64_t>(int64_t(region.AreaEnd) - region.AreaBegin, 0);
    const size_t items = static_cast<size_t>((bytes + 3) / 4 * 4);
    const size_t slot = static_cast<size_t>(region.Slot);
    if (region.Area == AreaDi || region.Area == AreaDo) bitImages[slot].assign(items, {});
    if (region.Area == AreaDi || region.Area == AreaDo || region.Area == AreaRi || region.Area == AreaRo ||
        region.Area == AreaLocal)
      byteImages[slot].assign(items, {});
  }
  indirect.assign(MonitorIndirectCount, {});
}

}  // namespace Tovra
