// The online value cache of a project: what the monitor last read from the PLC, with the times
// each value was asked for and read. Here the record with its construction and copy; the layout
// and the getters come with the monitor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tovra {

struct MonitorItem {
  uint32_t value = 0;
  uint32_t requestTime = 0;
  uint32_t updateTime = 0;

  bool operator==(const MonitorItem&) const = default;
};

struct IndirectEntry {
  int32_t code = -1;  // -1: free
  uint32_t value = 0;
  uint32_t requestTime = 0;
  uint32_t updateTime = 0;

  bool operator==(const IndirectEntry&) const = default;
};

struct RunState {
  uint8_t status = 0;
  uint32_t requestTime = 0;
  uint32_t updateTime = 0;

  bool operator==(const RunState&) const = default;
};

struct BreakPointState {
  int32_t values[10] = {};  // block, network, step of the break point; then where the PLC stopped
  uint32_t requestTime = 0;
  uint32_t updateTime = 0;

  bool operator==(const BreakPointState&) const = default;
};

inline constexpr size_t MonitorIndirectCount = 512;

struct MonitorCache {
  uint8_t stop = 0;
  uint8_t mark = 0;
  RunState run;
  RunState debugRun;
  BreakPointState breakPoints;
  std::vector<std::vector<MonitorItem>> bitImages;   // by region slot
  std::vector<std::vector<MonitorItem>> byteImages;  // by region slot
  std::vector<IndirectEntry> indirect;

  bool operator==(const MonitorCache&) const = default;

  // Rebuilds the cache for the current project's memory areas: flags cleared, run, debug and
  // break-point records zeroed, one bit image per Di and Do region and one byte image per Di,
  // Do, Ri, Ro and Local region (indexed by slot, one item per byte of the region rounded up
  // to a multiple of 4, empty for other slots), and 512 free indirect entries.
  void Layout();
};

}  // namespace Tovra
