#include "SimPlcType.h"

#include <algorithm>

#include "platform/text/Text.h"

namespace plcsim {

SimPlcType SimPlcTypeFrom(const Tovra::PlcType& type) {
  SimPlcType sim;
  sim.Name = plat::Utf16ToUtf8(type.Name);
  if (type.Communication.ExchPackSize > 0) sim.PackSize = type.Communication.ExchPackSize;
  sim.Support = type.ExchSupportEntries;
  sim.FxMode = type.FxMode;
  sim.BigEndian = type.BigEndian != 0;
  sim.Regions.clear();
  for (const Tovra::Region& region : type.ManagerVar.Regions)
    sim.Regions.push_back({region.Slot, region.Area, region.AreaBegin, region.AreaEnd});
  // The system block's pages 0 .. SizePage - 1, with the default sizes where they are known.
  sim.SystemPages.clear();
  for (int page = 0; page < std::clamp(type.SystemBlock.SizePage, 0, 32); ++page) sim.SystemPages.push_back(page);
  return sim;
}

}  // namespace plcsim
