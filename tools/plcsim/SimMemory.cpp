#include "SimMemory.h"

#include <algorithm>

namespace plcsim {

namespace {

size_t WidthBytes(int width) { return width == 3 ? 4 : width == 2 ? 2 : 1; }

}  // namespace

void SimMemory::Layout(const SimPlcType& type) {
  regions_.clear();
  for (const SimRegion& region : type.Regions)
    if (region.Area >= 0 && region.Area < AreaCount && region.AreaBegin >= 0 && region.AreaEnd > region.AreaBegin)
      regions_.push_back(region);
  fxMode_ = type.FxMode;
  bigEndian_ = type.BigEndian;
  std::array<size_t, AreaCount> sizes{};
  for (const SimRegion& region : regions_) sizes[size_t(region.Area)] = std::max(sizes[size_t(region.Area)], size_t(region.AreaEnd));
  for (size_t i = 0; i < AreaCount; ++i) {
    areas_[i].assign(sizes[i], 0);
    forced_[i].assign(sizes[i], 0);
  }
}

std::optional<SimOperand> SimMemory::Decode(uint32_t word) const {
  SimOperand operand;
  if (fxMode_ == 0) {
    const uint32_t kind = word & 0xF;
    if (kind > 2) return std::nullopt;
    operand.Kind = kind == 0 ? SimOperand::AddressOf : kind == 1 ? SimOperand::Direct : SimOperand::Pointer;
    operand.Slot = int((word >> 4) & 0xF);
    operand.Width = int((word >> 8) & 0xF);
    operand.Bit = int((word >> 12) & 0xF);
    operand.Offset = word >> 16;
  } else {
    const uint32_t kind = word & 0x3;
    if (kind > 1) return std::nullopt;
    operand.Kind = kind == 0 ? SimOperand::Direct : SimOperand::Indexed;
    operand.Width = int((word >> 2) & 0x3);
    operand.Slot = int((word >> 7) & 0x1F);
    operand.Bit = int((word >> 16) & 0x7);
    operand.Offset = word >> 19;
  }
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

uint32_t SimMemory::ValueAt(const SimRegion& region, size_t index, size_t bytes) const {
  const std::vector<uint8_t>& area = areas_[size_t(region.Area)];
  uint32_t value = 0;
  for (size_t i = 0; i < bytes; ++i) {
    const uint8_t byte = area[index + (bigEndian_ ? i : bytes - 1 - i)];
    value = (value << 8) | byte;
  }
  return value;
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
      // The pointer holds the operand word of what it points to.
      const auto at = Locate(*operand, 4);
      if (!at) return std::nullopt;
      const auto target = Decode(ValueAt(region, *at, 4));
      if (!target || target->Kind != SimOperand::Direct) {
        littleEndian(0);
        return reply;
      }
      const size_t bytes = WidthBytes(target->Width);
      const auto targetAt = Locate(*target, bytes);
      littleEndian(targetAt ? ValueAt(*RegionOf(target->Slot), *targetAt, bytes) : 0);
      return reply;
    }
    case SimOperand::Indexed: {
      // No program runs here, so index registers are taken as zero.
      const size_t bytes = WidthBytes(operand->Width);
      const auto at = Locate(*operand, bytes);
      if (!at) return std::nullopt;
      littleEndian(operand->Width == 0 ? (areas_[size_t(region.Area)][*at] >> operand->Bit) & 1
                                       : ValueAt(region, *at, bytes));
      return reply;
    }
    case SimOperand::Direct:
      break;
  }
  const size_t bytes = WidthBytes(operand->Width);
  const auto at = Locate(*operand, bytes);
  if (!at) return std::nullopt;
  const std::vector<uint8_t>& area = areas_[size_t(region.Area)];
  if (operand->Width == 0)
    reply[0] = (area[*at] >> operand->Bit) & 1;
  else
    std::copy_n(area.begin() + long(*at), bytes, reply.begin());
  return reply;
}

std::optional<std::array<uint8_t, 4>> SimMemory::ReadForced(uint32_t word) const {
  const auto operand = Decode(word);
  if (!operand || operand->Kind != SimOperand::Direct) return std::nullopt;
  const size_t bytes = WidthBytes(operand->Width);
  const auto at = Locate(*operand, bytes);
  if (!at) return std::nullopt;
  std::array<uint8_t, 4> reply{};
  std::copy_n(forced_[size_t(RegionOf(operand->Slot)->Area)].begin() + long(*at), bytes, reply.begin());
  return reply;
}

bool SimMemory::CanWrite(uint32_t word) const {
  const auto operand = Decode(word);
  return operand && (operand->Kind == SimOperand::Direct || operand->Kind == SimOperand::Indexed) &&
         Locate(*operand, WidthBytes(operand->Width));
}

void SimMemory::Write(uint32_t word, uint32_t value) {
  const auto operand = Decode(word);
  if (!operand) return;
  const size_t bytes = WidthBytes(operand->Width);
  const auto at = Locate(*operand, bytes);
  if (!at) return;
  std::vector<uint8_t>& area = areas_[size_t(RegionOf(operand->Slot)->Area)];
  if (operand->Width == 0) {
    const uint8_t mask = uint8_t(1u << operand->Bit);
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
