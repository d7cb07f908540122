// The online value cache of a project: what the monitor last read from the PLC, with the times
// each value was last asked for and last read, and the questions the windows ask it while they
// paint. Asking is what makes the monitor poll: a value that nobody asks for within
// LinkTimeUpdateMark is not read any more.
//
// The monitor thread writes values and update times while it holds the link lock; the windows
// write request times and read values without any lock and never wait for the link. Every field
// is therefore read and written whole (SharedValue), so a reader sees the old or the new value of
// a field, and a value made of several items may mix old and new items for one repaint.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "env/Operand.h"
#include "env/PlcReplies.h"

namespace Tovra { inline namespace VarnSoft {

class ManagerVar;
class Project;
struct FunLadUnit;
struct FunStlUnit;

// A field that one thread writes while another reads it: each load and store is whole, and the
// record that holds it still copies and compares as a plain value.
template <class T>
class SharedValue {
 public:
  SharedValue(T value = T()) noexcept : value_(value) {}
  SharedValue(const SharedValue& other) noexcept : value_(other.Load()) {}
  SharedValue& operator=(const SharedValue& other) noexcept {
    Store(other.Load());
    return *this;
  }
  SharedValue& operator=(T value) noexcept {
    Store(value);
    return *this;
  }
  operator T() const noexcept { return Load(); }
  T Load() const noexcept { return value_.load(std::memory_order_acquire); }
  void Store(T value) noexcept { value_.store(value, std::memory_order_release); }

 private:
  std::atomic<T> value_;
};

// Millisecond ticks of the live values, compared by unsigned difference. A time of 0 stands for
// never, so a clock never gives 0 (MonitorTick).
class MonitorClock {
 public:
  virtual ~MonitorClock() = default;
  virtual uint32_t NowMs() const = 0;
};
// The system's monotonic clock.
const MonitorClock& SystemMonitorClock();
// A tick as stored: 0 (never) becomes 1.
inline uint32_t MonitorTick(uint32_t now) { return now == 0 ? 1 : now; }

// One repaint's view of the link: whether the program is online, the tick of the repaint and the
// configured times. The windows take one per repaint (CurrentMonitorMoment) and ask with it.
struct MonitorMoment {
  bool online = false;
  uint32_t now = 1;
  uint32_t updateMark = 2000;   // how long a request keeps a value polled
  uint32_t updateError = 4000;  // how old a value may be and still be shown

  bool Fresh(uint32_t updateTime) const { return updateTime != 0 && now - updateTime < updateError; }
  bool Requested(uint32_t requestTime) const { return requestTime != 0 && now - requestTime < updateMark; }
};

// One byte address of a region: its byte value, or for a bit image the forced flags of its bits.
struct MonitorItem {
  SharedValue<uint32_t> value;
  SharedValue<uint32_t> requestTime;
  SharedValue<uint32_t> updateTime;

  bool operator==(const MonitorItem&) const = default;
};

// The value of an operand that is no plain direct address (pointer, address-of, indexed), which
// the PLC resolves itself.
struct IndirectEntry {
  SharedValue<int32_t> code{-1};  // -1: free
  SharedValue<uint32_t> value;
  SharedValue<uint32_t> requestTime;
  SharedValue<uint32_t> updateTime;

  bool operator==(const IndirectEntry&) const = default;
};

struct RunState {
  SharedValue<uint8_t> status;  // bit 0 set while running
  SharedValue<uint32_t> requestTime;
  SharedValue<uint32_t> updateTime;

  bool operator==(const RunState&) const = default;
};

// The last break-point reply (the ten integers of BreakPointState, in its order) with its times.
struct BreakPointRecord {
  std::array<SharedValue<int32_t>, 10> values;
  SharedValue<uint32_t> requestTime;
  SharedValue<uint32_t> updateTime;

  void Store(const BreakPointState& state);
  BreakPointState Load() const;
  bool operator==(const BreakPointRecord&) const = default;
};

inline constexpr size_t MonitorIndirectCount = 512;

struct MonitorCache {
  SharedValue<uint8_t> stop;  // asks the poll loop to end
  SharedValue<uint8_t> mark;  // while set, every getter records its request
  RunState run;
  RunState debugRun;
  BreakPointRecord breakPoints;
  std::vector<std::vector<MonitorItem>> bitImages;   // by region slot: forced flags of Di and Do
  std::vector<std::vector<MonitorItem>> byteImages;  // by region slot: bytes of Di, Do, Ri, Ro, Local
  // By region slot: the bytes of the region. An image is rounded up to whole groups of 4, and
  // the items past the region belong to no operand.
  std::vector<int32_t> regionBytes;
  std::vector<IndirectEntry> indirect;

  bool operator==(const MonitorCache&) const = default;

  // Rebuilds the cache for the current project's memory areas: flags cleared, run, debug and
  // break-point records zeroed, one bit image per Di and Do region and one byte image per Di,
  // Do, Ri, Ro and Local region (indexed by slot, one item per byte of the region rounded up
  // to a multiple of 4, empty for other slots), and 512 free indirect entries.
  void Layout();
  void Layout(const ManagerVar& library);

  // The getters give no value unless the moment is online; while the mark flag is set each one
  // first records the request of what it reads. Run states: 1 running, 2 stopped, 255 unknown;
  // true when fresh.
  bool GetRunState(const MonitorMoment& moment, uint8_t& state);
  bool GetDebugRunState(const MonitorMoment& moment, uint8_t& state);
  bool GetBreakPoints(const MonitorMoment& moment, BreakPointState& state);
  // The forced flag of a direct bit inside a bit image: 1 forced, 2 not, 255 unknown.
  uint8_t GetBit(const MonitorMoment& moment, const OperandCode& operand);

  // The item of a direct operand's byte, or nullptr outside the image.
  MonitorItem* ByteItem(int32_t slot, int32_t offset);
  MonitorItem* BitItem(int32_t slot, int32_t offset);
  // Bytes of the region of a slot; 0 for a slot without an image.
  int32_t RegionBytes(int32_t slot) const;
};

// Sets the mark flag for the lifetime of the scope and puts the previous one back.
class MonitorMarkScope {
 public:
  explicit MonitorMarkScope(MonitorCache& cache) : cache_(cache), previous_(cache.mark) { cache_.mark = 1; }
  ~MonitorMarkScope() { cache_.mark = previous_; }
  MonitorMarkScope(const MonitorMarkScope&) = delete;
  MonitorMarkScope& operator=(const MonitorMarkScope&) = delete;

 private:
  MonitorCache& cache_;
  uint8_t previous_;
};

// A direct bit operand (kind direct, width bit) of a slot that has forced flags.
bool IsMonitoredBit(const OperandCode& operand, const MonitorCache& cache);

// The live value of an operand as the text of a display format (a data type 0..12). Offline:
// false with an empty text. Otherwise "Unknown" (in the UI language) until every byte the value
// is made of is fresh, and for operands outside the region's bytes. A bit group (K count) is
// 4 x K bits from the operand's bit; a STRING is the length byte and that many characters.
// Operands that are no plain direct address are served by GetMonitorWordText.
bool GetMonitorValueText(const MonitorMoment& moment, Project& project, const OperandCode& operand, bool bitGroup,
                         int32_t format, std::u16string& text);
// The value of any operand from the indirect table, which the PLC resolves. When the operand has
// no entry, the first entry not asked for within 4 x LinkTimeUpdateMark is taken for it.
bool GetMonitorWordText(const MonitorMoment& moment, Project& project, const OperandCode& operand, int32_t format,
                        std::u16string& text);
// "Unknown" in the UI language.
const char16_t* UnknownValueText();

// One operand value of an STL line or a LAD element, in operand order.
struct PowerSample {
  bool valid = false;
  int32_t value = 0;
};
// Power flow of an STL line or a LAD element from its operand values: 1 power flows, 2 it does
// not, -1 unknown (offline, an invalid sample, or an instruction without a rule).
int32_t GetStlPowerFlow(bool online, int32_t fxMode, std::span<const PowerSample> samples, const FunStlUnit& unit);
int32_t GetLadPowerFlow(bool online, int32_t fxMode, const FunLadUnit& unit, std::span<const PowerSample> samples);

} }  // namespace Tovra::VarnSoft
