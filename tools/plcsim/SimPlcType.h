// What the simulator needs of a PLC type: its name and information, packet size and supported
// pack codes, operand-word layout and byte order, memory regions, the system pages it accepts
// and the panel image size. Filled from a loaded PLC type and from the command line, with
// defaults.
#pragma once

#include <cstdint>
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

struct SimPlcType {
  std::string Name = "ZR50-TLMQV81";
  std::string Version = "PLCSIM 1.0";
  int32_t PackSize = 64;  // data bytes per packet
  std::vector<Tovra::ExchSupportEntry> Support{{0x0000, 0x0000}};  // every pack code

  int FxMode = 0;            // operand-word layout: 0 standard, 1 FX
  bool BigEndian = false;    // byte order of multi-byte values in memory
  bool LongInformation = false;  // the 80-byte information reply (32-byte version field)
  std::vector<SimRegion> Regions{
      {0, AreaDi, 0, 32}, {1, AreaDo, 0, 32}, {2, AreaRi, 0, 256}, {3, AreaRo, 0, 4096}, {4, AreaConst, 0, 256},
      {5, AreaLocal, 0, 64}};
  // The system pages the PLC lists and accepts, with the size each starts with (zero bytes).
  std::vector<int> SystemPages{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::vector<int> SystemPageSizes{16, 16, 16, 24, 17, 32, 4, 7, 2, 16};
  size_t PanelSize = 65536;
};

// What the simulator takes of an installed PLC type: name, packet size and supported codes,
// operand-word layout, byte order, memory regions and the system pages of its system block.
SimPlcType SimPlcTypeFrom(const Tovra::PlcType& type);

}  // namespace plcsim
