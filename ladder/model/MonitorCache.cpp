/*
 * Answers the windows' questions about live PLC values from the project's monitor cache, and
 * records each question so the poll loop knows what to read. Layout sizes one bit image and one
 * byte image per region slot. When the mark flag is set, each getter first stamps the request time
 * of what it reads; it then gives a value only if that value's update time is fresh for the
 * repaint's moment. Direct operands are built from their byte items (a bit, byte to double word in
 * the PLC's byte order, bit groups, strings), while other operands go through the indirect table,
 * where an unseen code claims a free or idle entry and shows nothing until polled. The power-flow
 * functions use only their arguments: they map an STL or LAD instruction name and its operand
 * samples to 1, 2 or -1.
 */
#include "model/MonitorCache.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <initializer_list>

#include "env/Constant.h"
#include "env/Exceptions.h"
#include "env/ManagerFun.h"
#include "env/ManagerVar.h"
#include "env/PlcType.h"
#include "model/Project.h"
#include "model/RepairNotes.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Milliseconds of steady_clock cut to 32 bits, so ticks wrap about every 49.7 days, which the
// unsigned differences in MonitorMoment tolerate; MonitorTick turns a 0 into 1 because 0 means
// never.
class SteadyClock : public MonitorClock {
 public:
  uint32_t NowMs() const override {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return MonitorTick(uint32_t(ms.count()));
  }
};

// With mark clear a getter still reads, but it does not ask the poll loop to keep the value
// coming.
template <class Record>
void Mark(const MonitorCache& cache, const MonitorMoment& moment, Record& record) {
  if (cache.mark) record.requestTime = MonitorTick(moment.now);
}

// Checks slot and offset, so a negative or past-the-end offset, or a slot whose image is empty,
// gives nullptr instead of an item.
MonitorItem* ItemOf(std::vector<std::vector<MonitorItem>>& images, int32_t slot, int32_t offset) {
  if (slot < 0 || size_t(slot) >= images.size() || offset < 0) return nullptr;
  std::vector<MonitorItem>& image = images[size_t(slot)];
  return size_t(offset) < image.size() ? &image[size_t(offset)] : nullptr;
}

// state starts at 255, so every false return reports unknown; the request is stamped before the
// freshness test, so a stale value is still asked for again.
bool GetRun(const MonitorCache& cache, const MonitorMoment& moment, RunState& record, uint8_t& state) {
  state = 255;
  if (!moment.online) return false;
  Mark(cache, moment, record);
  if (!moment.Fresh(record.updateTime)) return false;
  state = (record.status & 1) ? 1 : 2;
  return true;
}

// Reads the bytes [offset, offset + count) of a region's byte image, recording the requests;
// false when one lies past the region or is not fresh (all are recorded first).
bool ReadBytes(MonitorCache& cache, const MonitorMoment& moment, int32_t slot, int64_t offset, int64_t count,
               std::vector<uint8_t>& bytes) {
  // RegionBytes is capped by the image size, so padding items are never read: for a 10-byte region
  // the image has 12 items, and offset 8 with count 4 fails because 12 > 10.
  const int64_t region = cache.RegionBytes(slot);
  if (offset < 0 || count < 0 || offset + count > region) return false;
  bytes.resize(size_t(count));
  bool fresh = true;
  // The loop does not stop at a stale byte, so every byte of the value is marked as requested in
  // one pass.
  for (int64_t i = 0; i < count; ++i) {
    // The range check above keeps offset + i below RegionBytes, which is at most the image size,
    // so the item exists.
    MonitorItem& item = *cache.ByteItem(slot, int32_t(offset + i));
    Mark(cache, moment, item);
    fresh = fresh && moment.Fresh(item.updateTime);
    bytes[size_t(i)] = uint8_t(item.value);
  }
  return fresh;
}

// On failure the text is left untouched, so the "Unknown" the caller set stays visible.
bool FormatValue(const Project& project, int32_t format, const ConstantValue& value, std::u16string& text) {
  if (format < 0 || format >= DataTypeCount) return false;
  std::u16string formatted;
  if (!ConstantValue::Format(format, project.managerVar, value, formatted)) return false;
  text = std::move(formatted);
  return true;
}

bool FormatNumber(const Project& project, int32_t format, uint32_t number, std::u16string& text) {
  ConstantValue value;
  value.Value = int32_t(number);
  return FormatValue(project, format, value, text);
}

bool IsBigEndian(const Project& project) { return project.plcType && project.plcType->BigEndian != 0; }

// The value of a direct operand from its bytes; false when it cannot be read whole and fresh.
bool DirectValue(MonitorCache& cache, const MonitorMoment& moment, const Project& project, const OperandCode& operand,
                 bool bitGroup, uint32_t& value) {
  std::vector<uint8_t> bytes;
  if (operand.Width == WidthBit) {
    if (!ReadBytes(cache, moment, operand.Slot, operand.Offset, 1, bytes)) return false;
    // A bit operand reads its single byte and takes bit Bit from it.
    value = (bytes[0] >> (operand.Bit % 32)) & 1u;
    return true;
  }
  if (operand.Width < WidthByte || operand.Width > WidthDword) return false;
  if (bitGroup) {
    // GroupCode g gives 4 x (g + 1) bits starting at Bit; the 32-bit limit allows g up to 7.
    // Example: Bit 3, g 1 gives 8 bits, lastBit 10, so two bytes are read.
    const int64_t bits = 4 * (int64_t(operand.GroupCode) + 1);
    if (operand.Bit < 0 || bits > 32) return false;
    const int64_t lastBit = operand.Bit + bits - 1;
    if (!ReadBytes(cache, moment, operand.Slot, operand.Offset, lastBit / 8 + 1, bytes)) return false;
    value = 0;
    // Bits are packed from the least significant end: value bit j is absolute bit Bit + j, taken
    // as byte (Bit + j) / 8, bit (Bit + j) % 8. The PLC's byte order does not apply here.
    for (int64_t j = 0; j < bits; ++j) {
      const int64_t bit = operand.Bit + j;
      if ((bytes[size_t(bit / 8)] >> (bit % 8)) & 1u) value |= 1u << j;
    }
    return true;
  }
  // Bytes are combined in the project's byte order: bytes 0x12 0x34 of a word give 0x1234 when
  // big-endian and 0x3412 otherwise.
  const int64_t count = AccessWidthBytes(operand.Width);
  if (!ReadBytes(cache, moment, operand.Slot, operand.Offset, count, bytes)) return false;
  value = 0;
  const bool bigEndian = IsBigEndian(project);
  for (int64_t i = 0; i < count; ++i) {
    const uint32_t byte = bytes[size_t(i)];
    value |= bigEndian ? byte << (8 * (count - 1 - i)) : byte << (8 * i);
  }
  return true;
}

// The characters are read even when the length byte is stale, so both are requested in the same
// repaint. length stays empty only when its byte lies outside the region, because ReadBytes
// returns before resizing. The result is the length byte followed by that many characters.
bool StringValue(MonitorCache& cache, const MonitorMoment& moment, const OperandCode& operand,
                 std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> length;
  const bool lengthFresh = ReadBytes(cache, moment, operand.Slot, operand.Offset, 1, length);
  if (length.empty()) return false;
  std::vector<uint8_t> characters;
  const bool charactersFresh =
      ReadBytes(cache, moment, operand.Slot, int64_t(operand.Offset) + 1, length[0], characters);
  if (!lengthFresh || !charactersFresh) return false;
  bytes = length;
  bytes.insert(bytes.end(), characters.begin(), characters.end());
  return true;
}

// Apply gives -1 when the sample count does not suit the rule.
enum class Rule { None, NonZero, Zero, Compare, Low16Equal };

struct CompareKind {
  char16_t type;  // B unsigned 8-bit, W or I signed 16-bit, D signed 32-bit, R float
  std::u16string_view op;
};

// Reinterprets the 32-bit pattern as a float.
float AsFloat(int32_t value) {
  float f;
  std::memcpy(&f, &value, sizeof f);
  return f;
}

int32_t Compare(const CompareKind& kind, int32_t a, int32_t b) {
  auto decide = [&kind](auto x, auto y) {
    bool result = false;
    if (kind.op == u"=" || kind.op == u"==")
      result = x == y;
    else if (kind.op == u"<>")
      result = x != y;
    else if (kind.op == u">")
      result = x > y;
    else if (kind.op == u"<")
      result = x < y;
    else if (kind.op == u">=")
      result = x >= y;
    else if (kind.op == u"<=")
      result = x <= y;
    // 1 and 2 use the power-flow encoding: flows, does not.
    return result ? 1 : 2;
  };
  switch (kind.type) {
    case u'B':
      return decide(uint8_t(a), uint8_t(b));
    case u'W':
    case u'I':
      return decide(int16_t(a), int16_t(b));
    case u'D':
      return decide(a, b);
    default:
      return decide(AsFloat(a), AsFloat(b));
  }
}

// Only equality differs: STL writes "=", LAD writes "==".
bool IsCompareOperator(std::u16string_view op, bool lad) {
  for (std::u16string_view known : {u"<>", u">=", u"<=", u">", u"<"})
    if (op == known) return true;
  return op == (lad ? u"==" : u"=");
}

bool IsCompareType(char16_t type, bool lad) {
  return type == u'B' || type == (lad ? u'I' : u'W') || type == u'D' || type == u'R';
}

// "LDB=", "AW<>", "OR>=": a load, and or or, the value type, the operator.
bool ParseStlCompare(std::u16string_view mnemonic, CompareKind& kind) {
  // The prefix must be followed by at least a type letter and one operator character. "OR>=" fails
  // under "LD" and "A" and matches "O" with type R and operator ">=".
  for (std::u16string_view prefix : {u"LD", u"A", u"O"}) {
    if (mnemonic.size() < prefix.size() + 2 || mnemonic.substr(0, prefix.size()) != prefix) continue;
    const char16_t type = mnemonic[prefix.size()];
    const std::u16string_view op = mnemonic.substr(prefix.size() + 1);
    if (IsCompareType(type, false) && IsCompareOperator(op, false)) {
      kind = {type, op};
      return true;
    }
  }
  return false;
}

// "==B", "<>I", ">=R": the operator, then the value type.
bool ParseLadCompare(std::u16string_view name, CompareKind& kind) {
  if (name.size() < 2) return false;
  const char16_t type = name.back();
  const std::u16string_view op = name.substr(0, name.size() - 1);
  if (!IsCompareType(type, true) || !IsCompareOperator(op, true)) return false;
  kind = {type, op};
  return true;
}

bool OneOf(std::u16string_view name, std::initializer_list<std::u16string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Zero tests take exactly one sample and comparisons exactly two.
int32_t Apply(Rule rule, std::span<const PowerSample> samples, const CompareKind& kind = {}) {
  switch (rule) {
    case Rule::NonZero:
      return samples.size() == 1 ? (samples[0].value != 0 ? 1 : 2) : -1;
    case Rule::Zero:
      return samples.size() == 1 ? (samples[0].value == 0 ? 1 : 2) : -1;
    case Rule::Compare:
      return samples.size() == 2 ? Compare(kind, samples[0].value, samples[1].value) : -1;
    case Rule::Low16Equal:
      // Only the low 16 bits count, unsigned: 0x10005 and 5 are equal and give 1.
      return samples.size() == 2 ? (uint16_t(samples[0].value) == uint16_t(samples[1].value) ? 1 : 2) : -1;
    case Rule::None:
      break;
  }
  return -1;
}

// An empty span counts as valid, and Apply then returns -1 for the count.
bool AllValid(std::span<const PowerSample> samples) {
  return std::all_of(samples.begin(), samples.end(), [](const PowerSample& s) { return s.valid; });
}

}  // namespace

const MonitorClock& SystemMonitorClock() {
  // A function-local static is built once, on first use, and thread-safe initialisation comes from
  // the language.
  static const SteadyClock clock;
  return clock;
}

void BreakPointRecord::Store(const BreakPointState& state) {
  // The order here must match Load and the order documented for BreakPointRecord; the loop runs
  // over the ten values.
  const int32_t fields[10] = {state.BreakBlockId, state.BreakNetwork, state.BreakStep, state.StopBlockId,
                              state.StopNetwork,  state.StopStep,     state.Value1,    state.Value2,
                              state.Byte1,        state.Byte2};
  for (size_t i = 0; i < values.size(); ++i) values[i] = fields[i];
}

BreakPointState BreakPointRecord::Load() const {
  BreakPointState state;
  int32_t* fields[10] = {&state.BreakBlockId, &state.BreakNetwork, &state.BreakStep, &state.StopBlockId,
                         &state.StopNetwork,  &state.StopStep,     &state.Value1,    &state.Value2,
                         &state.Byte1,        &state.Byte2};
  for (size_t i = 0; i < values.size(); ++i) *fields[i] = values[i];
  return state;
}

void MonitorCache::Layout() { Layout(CurrentProject().managerVar); }

// The reset first clears the stop and mark flags, the records and the indirect table. Slots run
// from 0 to the highest region slot, and negative slots are skipped. With no regions there are no
// slots.
void MonitorCache::Layout(const ManagerVar& library) {
  *this = MonitorCache();
  int32_t highestSlot = -1;
  for (const Region& region : library.Regions) highestSlot = std::max(highestSlot, region.Slot);
  const size_t slots = static_cast<size_t>(highestSlot + 1);
  bitImages.assign(slots, {});
  byteImages.assign(slots, {});
  regionBytes.assign(slots, 0);
  for (const Region& region : library.Regions) {
    if (region.Slot < 0) continue;
    // A region with AreaEnd below AreaBegin counts as 0 bytes. A 10-byte region gets (10 + 3) / 4
    // * 4 = 12 items.
    const int64_t bytes = std::max<int64_t>(int64_t(region.AreaEnd) - region.AreaBegin, 0);
    const size_t items = static_cast<size_t>((bytes + 3) / 4 * 4);
    const size_t slot = static_cast<size_t>(region.Slot);
    const bool bits = region.Area == AreaDi || region.Area == AreaDo;
    // Di and Do get both images; Ri, Ro and Local get only bytes. Other areas get empty images and
    // 0 region bytes.
    const bool values = bits || region.Area == AreaRi || region.Area == AreaRo || region.Area == AreaLocal;
    bitImages[slot].assign(bits ? items : 0, {});
    byteImages[slot].assign(values ? items : 0, {});
    regionBytes[slot] = values ? int32_t(bytes) : 0;
  }
  indirect.assign(MonitorIndirectCount, {});
}

MonitorItem* MonitorCache::ByteItem(int32_t slot, int32_t offset) { return ItemOf(byteImages, slot, offset); }

MonitorItem* MonitorCache::BitItem(int32_t slot, int32_t offset) { return ItemOf(bitImages, slot, offset); }

int32_t MonitorCache::RegionBytes(int32_t slot) const {
  if (slot < 0 || size_t(slot) >= regionBytes.size() || size_t(slot) >= byteImages.size()) return 0;
  return std::min<int64_t>(regionBytes[size_t(slot)], int64_t(byteImages[size_t(slot)].size()));
}

bool MonitorCache::GetRunState(const MonitorMoment& moment, uint8_t& state) {
  return GetRun(*this, moment, run, state);
}

bool MonitorCache::GetDebugRunState(const MonitorMoment& moment, uint8_t& state) {
  return GetRun(*this, moment, debugRun, state);
}

bool MonitorCache::GetBreakPoints(const MonitorMoment& moment, BreakPointState& state) {
  if (!moment.online) return false;
  Mark(*this, moment, breakPoints);
  if (!moment.Fresh(breakPoints.updateTime)) return false;
  state = breakPoints.Load();
  return true;
}

uint8_t MonitorCache::GetBit(const MonitorMoment& moment, const OperandCode& operand) {
  // This reads the bit image, which holds forced flags, not the byte image, and serves only direct
  // bit operands.
  if (!moment.online || operand.Kind != KindDirect || operand.Width != WidthBit) return 255;
  MonitorItem* item = BitItem(operand.Slot, operand.Offset);
  if (!item) return 255;
  Mark(*this, moment, *item);
  if (!moment.Fresh(item->updateTime)) return 255;
  return ((item->value >> (operand.Bit % 32)) & 1u) ? 1 : 2;
}

// True only for a slot whose bit image is non-empty, which means a Di or Do region of at least one
// byte.
bool IsMonitoredBit(const OperandCode& operand, const MonitorCache& cache) {
  return operand.Kind == KindDirect && operand.Width == WidthBit && operand.Slot >= 0 &&
         size_t(operand.Slot) < cache.bitImages.size() && !cache.bitImages[size_t(operand.Slot)].empty();
}

const char16_t* UnknownValueText() { return SayInUiLanguage(u"Unknown", u"未知", u"Desconhecido"); }

bool GetMonitorValueText(const MonitorMoment& moment, Project& project, const OperandCode& operand, bool bitGroup,
                         int32_t format, std::u16string& text) {
  // Offline leaves an empty text; once online, "Unknown" is set before any read, so every later
  // false return shows it.
  text.clear();
  if (!moment.online) return false;
  if (operand.Kind != KindDirect) return GetMonitorWordText(moment, project, operand, format, text);
  text = UnknownValueText();
  MonitorCache& cache = project.monitorCache;
  // An operand whose first byte lies outside the image fails here, and nothing is marked.
  if (!cache.ByteItem(operand.Slot, operand.Offset)) return false;
  if (format == DataTypeString) {
    ConstantValue value;
    value.Value = -1;
    return StringValue(cache, moment, operand, value.Bytes) && FormatValue(project, format, value, text);
  }
  uint32_t value = 0;
  return DirectValue(cache, moment, project, operand, bitGroup, value) && FormatNumber(project, format, value, text);
}

bool GetMonitorWordText(const MonitorMoment& moment, Project& project, const OperandCode& operand, int32_t format,
                        std::u16string& text) {
  text.clear();
  if (!moment.online) return false;
  text = UnknownValueText();
  uint32_t word = 0;
  try {
    // The packed word is the operand's key in the indirect table; an operand that cannot be packed
    // shows "Unknown".
    EncodeOperandCode(project.managerVar, operand, word);
  } catch (const ExceptionLogicError&) {
    return false;  // an operand the layout cannot carry has no value
  }
  const int32_t code = int32_t(word);
  MonitorCache& cache = project.monitorCache;
  auto found = std::find_if(cache.indirect.begin(), cache.indirect.end(),
                            [code](const IndirectEntry& entry) { return entry.code == code; });
  // With mark clear, no entry is claimed, and a missing entry simply fails further down.
  if (cache.mark) {
    const uint32_t now = MonitorTick(moment.now);
    if (found != cache.indirect.end()) {
      found->requestTime = now;
    } else {
      // A free entry, or one nobody asked for within four times the request time.
      const uint64_t idle = 4ull * moment.updateMark;
      auto takeable = [&](const IndirectEntry& entry) {
        return entry.code == -1 || entry.requestTime == 0 || uint64_t(uint32_t(now - entry.requestTime)) >= idle;
      };
      auto free = std::find_if(cache.indirect.begin(), cache.indirect.end(), takeable);
      if (free != cache.indirect.end()) {
        // The code first: a poll still under way for the old code sees it changed and does
        // not store its value for the new one.
        free->code = code;
        free->value = 0;
        free->updateTime = 0;
        free->requestTime = now;
      }
      // A newly claimed entry has no value yet, so "Unknown" stays until a poll fills it. When no
      // entry is takeable, the operand is not polled at all.
      return false;
    }
  }
  if (found == cache.indirect.end() || !moment.Fresh(found->updateTime)) return false;
  return FormatNumber(project, format, found->value, text);
}

int32_t GetStlPowerFlow(bool online, int32_t fxMode, std::span<const PowerSample> samples, const FunStlUnit& unit) {
  if (!online || !AllValid(samples)) return -1;
  const std::u16string_view name = unit.Name;
  // In FX mode OUT with two samples is checked before the general OUT rule, so it compares low
  // words instead of testing one value.
  if (fxMode != 0) {
    if (name == u"OUT" && samples.size() == 2) return Apply(Rule::Low16Equal, samples);
    if (OneOf(name, {u"LD", u"AND", u"OR", u"OUT"})) return Apply(Rule::NonZero, samples);
    if (OneOf(name, {u"LDI", u"ANI", u"ORI"})) return Apply(Rule::Zero, samples);
    return -1;
  }
  if (OneOf(name, {u"LD", u"A", u"O", u"LDI", u"AI", u"OI", u"=", u"S", u"=I", u"SI"}))
    return Apply(Rule::NonZero, samples);
  if (OneOf(name, {u"LDN", u"AN", u"ON", u"LDNI", u"ANI", u"ONI", u"R", u"RI"})) return Apply(Rule::Zero, samples);
  CompareKind kind;
  // Comparison mnemonics are tried only after every fixed name has failed to match.
  if (ParseStlCompare(name, kind)) return Apply(Rule::Compare, samples, kind);
  return -1;
}

// The element names of the shipped instruction libraries ("NO", "NC", "OUT" and their
// immediate forms, and FX coils drawn as FX coils) follow the same rules as the plain ones.
int32_t GetLadPowerFlow(bool online, int32_t fxMode, const FunLadUnit& unit, std::span<const PowerSample> samples) {
  if (!online || !AllValid(samples)) return -1;
  const std::u16string_view name = unit.Keyword;
  if (fxMode != 0) {
    // In FX mode the element's look and its keyword must both match.
    if (unit.Look == LookFxCont && name == u"LD") return Apply(Rule::NonZero, samples);
    if (unit.Look == LookFxCont && name == u"LDI") return Apply(Rule::Zero, samples);
    if ((unit.Look == LookCoil || unit.Look == LookFxCoil) && name == u"OUT")
      return Apply(samples.size() == 2 ? Rule::Low16Equal : Rule::NonZero, samples);
    return -1;
  }
  if (unit.Look == LookCont) {
    // The blank and "NO" names, and their immediate forms, are plain normally-open contacts.
    if (OneOf(name, {u" ", u"I", u"NO", u"NOI"})) return Apply(Rule::NonZero, samples);
    if (OneOf(name, {u"/", u"/I", u"NC", u"NCI"})) return Apply(Rule::Zero, samples);
    CompareKind kind;
    if (ParseLadCompare(name, kind)) return Apply(Rule::Compare, samples, kind);
    return -1;
  }
  // A coil whose name matches neither list, and any other look, gives -1.
  if (unit.Look == LookCoil) {
    if (OneOf(name, {u" ", u"S", u"I", u"SI", u"OUT", u"OUTI"})) return Apply(Rule::NonZero, samples);
    if (OneOf(name, {u"R", u"RI"})) return Apply(Rule::Zero, samples);
  }
  return -1;
}

} }  // namespace Tovra::VarnSoft
