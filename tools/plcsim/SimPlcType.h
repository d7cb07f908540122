// What the simulator needs of a PLC type: its name and information, packet size and supported
// pack codes, operand-word layout and byte order, memory regions, the system pages it accepts
// with their contents after a reset, and the panel image size. Filled from a loaded PLC type and
// from the command line, with defaults.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "env/PlcType.h"

namespace plcsim {

// Memory areas of the regions, in the memory-area library's numbering.
enum SimArea : int { AreaDi = 0, AreaDo = 1, AreaRi = 2, AreaRo = 3, AreaConst = 4, AreaLocal = 5, AreaCount = 6 };

// One memory region: its slot in operand words and its byte range [AreaBegin, AreaEnd) in its area.
struct SimRegion {
  int Slot = 0;
  int Area = AreaDi;
  int AreaBegin = 0;
  int AreaEnd = 0;
};

// Where one field of an operand word lies: its lowest bit and its bit count; -1 in either
// means the field is not in the word (it reads as 0).
struct SimPackField {
  int Pos = -1;
  int Length = -1;
  bool operator==(const SimPackField&) const = default;
};

// The operand-word layout of a memory-area library: addressing kind (its code depends on the
// library's FxMode), slot, width, bit, offset, bit-group count and index register.
struct SimPackLayout {
  SimPackField Use, Slot, Width, Bit, Offset, K, Z;
  bool operator==(const SimPackLayout&) const = default;
};

// The two layouts the programming tool packs words in: FxMode 0 and FxMode 1.
SimPackLayout StandardPackLayout();
SimPackLayout FxPackLayout();

struct SimPlcType {
  std::string Name = "ZR50-TLMQV81";
  std::string Version = "PLCSIM 1.0";
  int32_t PackSize = 64;  // data bytes per packet
  std::vector<Tovra::ExchSupportEntry> Support{{0x0000, 0x0000}};  // every pack code

  int FxMode = 0;            // kind codes of operand words: 0 standard, 1 FX
  // The library's own word layout; nothing: the fixed layout of FxMode.
  std::optional<SimPackLayout> PackVar;
  bool BigEndian = false;    // byte order of multi-byte values in memory
  bool LongInformation = false;  // the 80-byte information reply (32-byte version field)
  std::vector<SimRegion> Regions{
      {0, AreaDi, 0, 32}, {1, AreaDo, 0, 32}, {2, AreaRi, 0, 256}, {3, AreaRo, 0, 4096}, {4, AreaConst, 0, 256},
      {5, AreaLocal, 0, 64}};
  // The system pages the PLC lists and accepts, and what each holds after a reset (by page
  // number; a page without an entry starts empty).
  std::vector<int> SystemPages{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::map<int, std::vector<uint8_t>> SystemPageSamples = DefaultSystemPageSamples();
  size_t PanelSize = 65536;
  // The panel area is held whole in memory: no type or option makes it larger than this.
  static constexpr int64_t MaxPanelSize = 1 << 24;

  // Zero-filled pages of the sizes of the usual system block.
  static std::map<int, std::vector<uint8_t>> DefaultSystemPageSamples();
  // The layout operand words are decoded with.
  SimPackLayout WordLayout() const { return PackVar ? *PackVar : FxMode == 1 ? FxPackLayout() : StandardPackLayout(); }
};

// What the simulator takes of an installed PLC type: name, packet size and supported codes,
// operand-word layout, byte order, memory regions, the system pages of its system block with
// the plug-in's sample contents, and the size of the panel image area. Reads the two values the
// programming tool passes over (the layout and the panel area size) from the type's files;
// throws the XML readers' errors.
SimPlcType SimPlcTypeFrom(const Tovra::PlcType& type);

}  // namespace plcsim
