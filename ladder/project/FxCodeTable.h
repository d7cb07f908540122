// The instruction codes of the FX program format: every code the FXGP/WIN import derives from a
// program word, with the STL mnemonic written into the imported program and the instruction's
// kind, the role it plays when the import cuts the program into networks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tovra { inline namespace VarnSoft {

// Kinds of an FX instruction.
enum : int32_t {
  FxKindSeriesBlocks = 1,    // ANB
  FxKindParallelBlocks = 2,  // ORB
  FxKindPush = 3,            // MPS
  FxKindRead = 4,            // MRD: starts a new block
  FxKindPop = 5,             // MPP: starts a new block
  FxKindLoad = 6,            // starts a new logic block
  FxKindSeries = 7,
  FxKindParallel = 8,
  FxKindInvert = 9,
  FxKindOutput = 10,         // needs a current block, changes none
  FxKindNetwork = 11,        // always begins a network of its own
  FxKindUnsupported = 65535,
};

struct FxInstructionCode {
  int32_t code = 0;
  int32_t kind = 0;
  std::u16string mnemonic;
};

// The fixed table, built once: basic and special instructions, applied instructions in their
// forms, comparison contacts. No two records share a code.
const std::vector<FxInstructionCode>& FxInstructionCodeTable();
// Position of the record with exactly this code; ExceptionParseBinaryPmwDictateError when none.
int32_t FindPmwOpcode(int32_t code);

} }  // namespace Tovra::VarnSoft
