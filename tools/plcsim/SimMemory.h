// The simulated PLC's memory: one byte array per area, the forced flags of every bit, and the
// operand words of the variable commands resolved against the type's regions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "SimPlcType.h"

namespace plcsim {

// An operand word taken apart (both layouts).
struct SimOperand {
  enum Kind { AddressOf, Direct, Pointer, Indexed } Kind = Direct;
  int Slot = 0;
  int Width = 0;  // 0 bit, 1 byte, 2 word, 3 double word
  int Bit = 0;
  uint32_t Offset = 0;
};

class SimMemory {
 public:
  void Layout(const SimPlcType& type);

  std::optional<SimOperand> Decode(uint32_t word) const;
  // The 4 reply bytes of a variable read: the memory bytes of a direct operand (a bit as 0 or
  // 1), or the little-endian value of an address-of, pointer or indexed operand.
  std::optional<std::array<uint8_t, 4>> Read(uint32_t word) const;
  // The forced flags of the bytes a direct operand covers.
  std::optional<std::array<uint8_t, 4>> ReadForced(uint32_t word) const;
  // Checks first, so that a refused list changes nothing.
  bool CanWrite(uint32_t word) const;
  void Write(uint32_t word, uint32_t value);
  bool CanForce(uint32_t word) const;
  void Force(uint32_t word, bool forced);
  // Power-up with initialisation: the register and local areas are zeroed.
  void ClearVariables();

  std::vector<uint8_t>& Area(int area) { return areas_[size_t(area)]; }
  const std::vector<uint8_t>& Area(int area) const { return areas_[size_t(area)]; }
  const std::vector<uint8_t>& Forced(int area) const { return forced_[size_t(area)]; }

 private:
  const SimRegion* RegionOf(int slot) const;
  // The area byte index of a direct operand covering `bytes` bytes; nothing outside its region.
  std::optional<size_t> Locate(const SimOperand& operand, size_t bytes) const;
  uint32_t ValueAt(const SimRegion& region, size_t index, size_t bytes) const;

  std::vector<SimRegion> regions_;
  int fxMode_ = 0;
  bool bigEndian_ = false;
  std::array<std::vector<uint8_t>, AreaCount> areas_;
  std::array<std::vector<uint8_t>, AreaCount> forced_;
};

}  // namespace plcsim
