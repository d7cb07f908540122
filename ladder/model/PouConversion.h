// The conversion of all program blocks between the LAD and the STL view, and the addressing form
// of a whole block history.
#pragma once

#include <cstdint>

#include "model/NetworkHistory.h"

namespace Tovra { inline namespace VarnSoft {

class OperationReport;
class ProgramBlocks;

// Converts every block of both tables (MAIN and interrupts, then subroutines, each ascending)
// to the view form, with the heading, a name line per block, network progress and an error line
// per network that fails (which keeps its form). Nothing happens when the view form already is
// the program's view mode. ExceptionLogicError for a form other than 1 and 2.
void ConvertAllPous(OperationReport& report, ProgramBlocks& blocks, int32_t viewForm);

// The live networks and those of every undo step to the symbolic (on) or absolute form.
void ApplyAddressingToPou(bool on, uint32_t block, NetworkHistory& history);
// One network, by its form; ExceptionLogicError for a form other than 1 and 2.
void ApplyAddressingToNetwork(bool on, uint32_t block, Network& network);

} }  // namespace Tovra::VarnSoft
