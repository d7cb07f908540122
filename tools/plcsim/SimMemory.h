// The simulated PLC's memory: one byte array per area, the forced flags of every bit, and the
// operand words of the variable commands resolved against the type's regions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "SimPlcType.h"

namespace plcsim {

// An operand word taken apart by the type's word layout.
struct SimOperand {
  enum Addressing { AddressOf, Direct, Pointer, Indexed };
  Addressing Kind = Direct;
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
  // 1), or the little-endian value of an address-of, pointer or indexed operand. A direct double
  // word at an offset that is a multiple of 4 may run past the end of its region, as the groups
  // of a region whose size is not a multiple of 4 do: the bytes that exist, then zeros.
  std::optional<std::array<uint8_t, 4>> Read(uint32_t word) const;
  // The forced flags of the bytes a direct operand covers (none past the end of the region).
  std::optional<std::array<uint8_t, 4>> ReadForced(uint32_t word) const;
  // Checks first, so that a refused list changes nothing. A pointer operand writes where the
  // pointer points; a pointer that points at no memory is refused.
  bool CanWrite(uint32_t word) const;
  void Write(uint32_t word, uint32_t value);
  bool CanForce(uint32_t word) const;
  void Force(uint32_t word, bool forced);
  // Power-up with initialisation: the register and local areas are zeroed.
  void ClearVariables();

  std::vector<uint8_t>& Area(int area) { return areas_[size_t(area)]; }
  const std::vector<uint8_t>& Area(int area) const { return areas_[size_t(area)]; }
  std::vector<uint8_t>& Forced(int area) { return forced_[size_t(area)]; }
  const std::vector<uint8_t>& Forced(int area) const { return forced_[size_t(area)]; }

 private:
  const SimRegion* RegionOf(int slot) const;
  // The area byte index of a direct operand covering `bytes` bytes; nothing outside its region.
  std::optional<size_t> Locate(const SimOperand& operand, size_t bytes) const;
  // The bytes of an aligned double-word group of a direct operand that lie inside its region
  // (1 to 4); nothing for any other operand or a group that starts outside.
  std::optional<size_t> GroupBytes(const SimOperand& operand) const;
  // The direct operand a pointer operand points at, when the pointer holds one inside memory.
  std::optional<SimOperand> Target(const SimOperand& pointer) const;
  void Store(const SimOperand& operand, uint32_t value);
  uint32_t ValueAt(const SimRegion& region, size_t index, size_t bytes) const;
  // The value of an operand that lies inside its region: a bit as 0 or 1.
  uint32_t ValueOf(const SimOperand& operand) const;

  std::vector<SimRegion> regions_;
  int fxMode_ = 0;
  SimPackLayout layout_;
  bool bigEndian_ = false;
  std::array<std::vector<uint8_t>, AreaCount> areas_;
  std::array<std::vector<uint8_t>, AreaCount> forced_;
};

}  // namespace plcsim
