// What the program editor's input side decides without a window: which typed characters open the
// instruction edit, where an in-place editor goes inside the client area, and which entries the
// instruction list offers for an element look, each with the LAD unit it inserts.
#pragma once

#include <QRect>
#include <QSize>
#include <cstdint>
#include <string>
#include <vector>

namespace Tovra { inline namespace VarnSoft {

class Project;

// "=", "<", ">", "+", "-", "*", "/" and the letters a to z, A to Z except h, v, H and V (those
// draw lines).
bool OpensInstructionEdit(char16_t character);

// The rectangle moved into the client area: up or left by what sticks out at the bottom or
// right, then a top or left above the client's is set to the client's.
QRect KeepInsideClient(QRect rect, const QSize& client);

// One choice of the instruction list: its text and the index of the LAD unit it inserts.
struct InstructionChoice {
  std::u16string text;
  int32_t unit = -1;

  bool operator==(const InstructionChoice&) const = default;
};

// The choices for an element look (2 Cont, 3 Coil, 4 Block, 5 to 7 their FX forms) over the
// project's LAD units, sorted by their texts without regard to case; choices with equal texts
// keep their library order. A subroutine call whose block is gone has no choice.
std::vector<InstructionChoice> InstructionChoices(const Project& project, int32_t look);

} }  // namespace Tovra::VarnSoft
