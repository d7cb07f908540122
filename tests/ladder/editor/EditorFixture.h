// Projects for the editing engine's tests: the fixture type FIX-STD (see ModelFixture.h) or one
// of the shipped PLC types as the build stages them, as the environment's current project.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/Project.h"
#include "platform/text/Text.h"

namespace Tovra {
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline void PrintTo(const LadCellRef& c, std::ostream* os) {
  *os << "{" << c.column << ", " << c.row << ", " << int(c.body) << int(c.upper) << int(c.lower) << "}";
}
}  // namespace Tovra

namespace varn_test {

// A new project of a shipped PLC type ("ZR50-TLMQV81", "ZR32-KPTN40") with its default tables.
Tovra::Project& PushShippedProject(const std::string& type);

// The editor state of a block in the LAD (2) or STL (1) view, absolute or symbolic.
Tovra::EditorState BlockState(int32_t viewForm, bool symbolic = false, int32_t block = 0);

// The rows of a diagram in the notation of LadNotation.h: one token per column, "." for an
// empty cell, "|" behind a cell where a vertical link starts; trailing empty cells and rows are
// left out.
std::vector<std::string> FormatLad(const Tovra::LadDiagram& diagram);

inline std::u16string W(std::string_view text) { return plat::Utf8ToUtf16(text); }
inline std::string N(std::u16string_view text) { return plat::Utf16ToUtf8(text); }

}  // namespace varn_test
