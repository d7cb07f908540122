// Small memory-area libraries built in code for the operand and constant tests, and the
// paths of the shared fixture PLC-type folders.
#pragma once

#include <string>

#include "env/ManagerVar.h"
#include "platform/text/Text.h"
#include "support/TestPaths.h"

namespace VarnTest {

inline Tovra::Access MakeAccess(std::u16string name, int32_t width, int32_t step, int32_t offset) {
  Tovra::Access access;
  access.Name = std::move(name);
  access.Width = width;
  access.Step = step;
  access.Offset = offset;
  return access;
}

// A region numbered in decimal from 0 (bits from 0 too) unless the caller changes it.
inline Tovra::Region MakeRegion(int32_t slot, std::u16string name, int32_t use, int32_t size,
                                std::initializer_list<Tovra::Access> accesses, int32_t area = Tovra::AreaRo) {
  Tovra::Region region;
  region.Slot = slot;
  region.Name = std::move(name);
  region.Area = area;
  region.AreaBegin = 0;
  region.AreaEnd = size;
  region.Use = use;
  region.Accesses = accesses;
  return region;
}

inline std::u16string FixturePath(const char* folder, const char* suffix = "_en_US") {
  return plat::Utf8ToUtf16(varn_test::FixturesDir() + "/Kvel/" + folder + "/ManagerVar" + suffix + ".xml");
}

}  // namespace VarnTest
