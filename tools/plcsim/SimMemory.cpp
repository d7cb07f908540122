#include "SimMemory.h"

#include <algorithm>

namespace plcsim {

namespace {

size_t WidthBytes(int width) { return width == 3 ? 4 : width == 2 ? 2 : 1; }

// One field of a word by the layout; a field the layout leaves out reads as 0.
uint32_t Field(uint32_t word, const SimPackField& field) {
  if (field.Pos < 0 || field.Length < 0 || field.Pos >= 32) return 0;
  const uint32_t shifted = word >> field.Pos;
  return field.Length >= 32 ? shifted : shifted & ((1u << field.Length) - 1u);
}

// The addressing kind of a kind code, by the library's FxMode as the packers write it.
std::optional<SimOperand::Addressing> KindOf(uint32_t code, int fxMode) {
  if (fxMode == 0) {
    static constexpr SimOperand::Addressing Kinds[] = {SimOperand::AddressOf, SimOperand::Direct, SimOperand::Pointer};
    if (code < std::size(Kinds)) return Kinds[code];
    return std::nullopt;
  }
  if (fxMode == 1) {
    if (code == 0) return SimOperand::Direct;
    if (code == 1) return SimOperand::Indexed;
    return std::nullopt;
  }
  // Any other library keeps the kind flags themselves.
  switch (code) {
    case 1: return SimOperand::AddressOf;
    case 2: return SimOperand::Direct;
    case 4: return SimOperand::Pointer;
    case 8: return SimOperand::Indexed;
    default: return std::nullopt;
  }
}

}  // namespace

void SimMemory::Layout(const SimPlcType& type) {
  regions_.clear();
  for (const SimRegion& region : type.Regions)
    if (region.Area >= 0 && region.Area < AreaCount && region.AreaBegin >= 0 && region.AreaEnd > region.AreaBegin)
      regions_.push_back(region);
  fxMode_ = type.FxMode;
  layout_ = type.WordLayout();
  bigEndian_ = type.BigEndian;
  std::array<size_t, AreaCount> sizes{};
  for (const SimRegion& region : regions_) sizes[size_t(region.Area)] = std::max(sizes[size_t(region.Area)], size_t(region.AreaEnd));
  for (size_t i = 0; i < AreaCount; ++i) {
    areas_[i].assign(sizes[i], 0);
    forced_[i].assign(sizes[i], 0);
  }
}

std::optional<SimOperand> SimMemory::Decode(uint32_t word) const {
  const auto kind = KindOf(Field(word, layout_.Use), fxMode_);
  if (!kind) return std::nullopt;
  SimOperand operand;
  operand.Kind = *kind;
  operand.Slot = int(Field(word, layout_.Slot));
  operand.Width = int(Field(word, layout_.Width));
  operand.Bit = int(Field(word, layout_.Bit));
  operand.Offset = Field(word, layout_.Offset);
  if (operand.Width > 3 || operand.Bit > 7 || !RegionOf(operand.Slot)) return std::nullopt;
  return operand;
}

const SimRegion* SimMemory::RegionOf(int slot) const {
  for (const SimRegion& region : regions_)
    if (region.Slot == slot) return &region;
  return nullptr;
}

std::optional<size_t> SimMemory::Locate(const SimOperand& operand, size_t bytes) const {
  const SimRegion* region = RegionOf(operand.Slot);
  if (!region) return std::nullopt;
  const uint64_t size = uint64_t(region->AreaEnd - region->AreaBegin);
  if (uint64_t(operand.Offset) + bytes > size) return std::nullopt;
  return size_t(region->AreaBegin) + operand.Offset;
}

std::optional<size_t> SimMemory::GroupBytes(const SimOperand& operand) const {
  const SimRegion* region = RegionOf(operand.Slot);
  if (!region || operand.Kind != SimOperand::Direct || operand.Width != 3 || operand.Offset % 4 != 0) return std::nullopt;
  const uint64_t size = uint64_t(region->AreaEnd - region->AreaBegin);
  if (operand.Offset >= size) return std::nullopt;
  return size_t(std::min<uint64_t>(4, size - operand.Offset));
}

std::optional<SimOperand> SimMemory::Target(const SimOperand& pointer) const {
  // The pointer holds the operand word of what it points to.
  const auto at = Locate(pointer, 4);
  if (!at) return std::nullopt;
  const auto target = Decode(ValueAt(*RegionOf(pointer.Slot), *at, 4));
  if (!target || target->Kind != SimOperand::Direct || !Locate(*target, WidthBytes(target->Width))) return std::nullopt;
  return target;
}

uint32_t SimMemory::ValueAt(const SimRegion& region, size_t index, size_t bytes) const {
  const std::vector<uint8_t>& area = areas_[size_t(region.Area)];
  uint32_t value = 0;
  for (size_t i = 0; i < bytes; ++i) {
    const uint8_t byte = area[index + (bigEndian_ ? i : bytes - 1 - i)];
    value = (value << 8) | byte;
  }
  return value;
}

uint32_t SimMemory::ValueOf(const SimOperand& operand) const {
  const size_t bytes = WidthBytes(operand.Width);
  const SimRegion& region = *RegionOf(operand.Slot);
  const size_t at = *Locate(operand, bytes);
  return operand.Width == 0 ? (areas_[size_t(region.Area)][at] >> operand.Bit) & 1 : ValueAt(region, at, bytes);
}

std::optional<std::array<uint8_t, 4>> SimMemory::Read(uint32_t word) const {
  auto operand = Decode(word);
  if (!operand) return std::nullopt;
  const SimRegion& region = *RegionOf(operand->Slot);
  std::array<uint8_t, 4> reply{};
  auto littleEndian = [&reply](uint32_t value) {
    for (size_t i = 0; i < 4; ++i) reply[i] = uint8_t(value >> (8 * i));
  };
  switch (operand->Kind) {
    case SimOperand::AddressOf:
      littleEndian(uint32_t(region.AreaBegin) + operand->Offset);
      return reply;
    case SimOperand::Pointer: {
      if (!Locate(*operand, 4)) return std::nullopt;
      const auto target = Target(*operand);
      littleEndian(target ? ValueOf(*target) : 0);
      return reply;
    }
    case SimOperand::Indexed:
      // No program runs here, so index registers are taken as zero.
      if (!Locate(*operand, WidthBytes(operand->Width))) return std::nullopt;
      littleEndian(ValueOf(*operand));
      return reply;
    case SimOperand::Direct:
      break;
  }
  const std::vector<uint8_t>& area = areas_[size_t(region.Area)];
  const size_t bytes = WidthBytes(operand->Width);
  if (const auto at = Locate(*operand, bytes)) {
    if (operand->Width == 0)
      reply[0] = (area[*at] >> operand->Bit) & 1;
    else
      std::copy_n(area.begin() + long(*at), bytes, reply.begin());
    return reply;
  }
  const auto inside = GroupBytes(*operand);
  if (!inside) return std::nullopt;
  std::copy_n(area.begin() + long(size_t(region.AreaBegin) + operand->Offset), *inside, reply.begin());
  return reply;
}

std::optional<std::array<uint8_t, 4>> SimMemory::ReadForced(uint32_t word) const {
  const auto operand = Decode(word);
  if (!operand || operand->Kind != SimOperand::Direct) return std::nullopt;
  const auto inside = Locate(*operand, WidthBytes(operand->Width)) ? WidthBytes(operand->Width) : GroupBytes(*operand);
  if (!inside) return std::nullopt;
  const SimRegion& region = *RegionOf(operand->Slot);
  std::array<uint8_t, 4> reply{};
  std::copy_n(forced_[size_t(region.Area)].begin() + long(size_t(region.AreaBegin) + operand->Offset), *inside,
              reply.begin());
  return reply;
}

bool SimMemory::CanWrite(uint32_t word) const {
  const auto operand = Decode(word);
  if (!operand) return false;
  switch (operand->Kind) {
    case SimOperand::Direct:
    case SimOperand::Indexed:
      return Locate(*operand, WidthBytes(operand->Width)).has_value();
    case SimOperand::Pointer:
      return Target(*operand).has_value();
    case SimOperand::AddressOf:
      return false;
  }
  return false;
}

void SimMemory::Write(uint32_t word, uint32_t value) {
  const auto operand = Decode(word);
  if (!operand) return;
  if (operand->Kind == SimOperand::Pointer) {
    if (const auto target = Target(*operand)) Store(*target, value);
    return;
  }
  if (operand->Kind != SimOperand::AddressOf) Store(*operand, value);
}

void SimMemory::Store(const SimOperand& operand, uint32_t value) {
  const size_t bytes = WidthBytes(operand.Width);
  const auto at = Locate(operand, bytes);
  if (!at) return;
  std::vector<uint8_t>& area = areas_[size_t(RegionOf(operand.Slot)->Area)];
  if (operand.Width == 0) {
    const uint8_t mask = uint8_t(1u << operand.Bit);
    area[*at] = (value & 1) ? uint8_t(area[*at] | mask) : uint8_t(area[*at] & ~mask);
    return;
  }
  for (size_t i = 0; i < bytes; ++i) area[*at + (bigEndian_ ? bytes - 1 - i : i)] = uint8_t(value >> (8 * i));
}

bool SimMemory::CanForce(uint32_t word) const {
  const auto operand = Decode(word);
  return operand && operand->Kind == SimOperand::Direct && operand->Width == 0 && Locate(*operand, 1);
}

void SimMemory::Force(uint32_t word, bool forced) {
  const auto operand = Decode(word);
  if (!operand) return;
  const auto at = Locate(*operand, 1);
  if (!at) return;
  uint8_t& flags = forced_[size_t(RegionOf(operand->Slot)->Area)][*at];
  const uint8_t mask = uint8_t(1u << operand->Bit);
  flags = forced ? uint8_t(flags | mask) : uint8_t(flags & ~mask);
}

void SimMemory::ClearVariables() {
  for (int area : {AreaRi, AreaRo, AreaLocal}) std::fill(areas_[size_t(area)].begin(), areas_[size_t(area)].end(), 0);
}

}  // namespace plcsim
