// Projects of the fixture PLC type FIX-STD, built as the program builds them, as the current
// project of the environment's list. Shared by the model tests and the benchmark.
#pragma once

#include <vector>

#include "env/Environment.h"
#include "env/PlcType.h"
#include "model/Project.h"

namespace varn_test {

// FIX-STD loaded once from a copy of its folder (with the test plug-ins) into the environment's
// installed types, with these limits: MAIN/interrupt numbers 4 (1 initial, at most 8 networks, 16
// initial), subroutines 4 (1 initial, at most 8 networks, 3 initial); locals at most 8 in MAIN
// and 16 in a subroutine, 1 initial per section; symbol tables 4 (1 initial, 100 rows, 10 initial);
// data blocks 4 (1 initial, 100 rows, 4 initial); status charts 4 (1 initial, 64 rows in 4 column
// groups). Tests may change the limits before pushing.
Tovra::PlcType& TestPlcType();
// Puts back the limits above.
void RestoreTestLimits();

// Replaces the environment's projects by a new one, selects FIX-STD for it and resets every
// section as a new project is reset, without creating tables.
Tovra::Project& PushResetProject();
// The same, then the default tables of a new project.
Tovra::Project& PushNewProject();

// A system-block plug-in in the tests' hands: sample "SYS" + page number, accepts every page
// unless told otherwise, and remembers what it was asked.
class FakeSystemBlockPlugin : public Tovra::SystemBlockSamples {
 public:
  std::vector<uint8_t> GetPageSample(uint32_t page) const override;
  bool CheckPageCompatible(uint32_t page, const std::vector<uint8_t>& bytes) const override;
  std::vector<uint32_t> rejected;
  mutable std::vector<uint32_t> checked;
};

}  // namespace varn_test
