// A text that the ladder layout gives a fixed place, in a face that may be wider than the one the
// layout was made for: drawn narrowed to fit its rectangle rather than cut.
#pragma once

#include "editor/GdiTables.h"

namespace Tovra::inline VarnSoft {

// An alignment flag of DrawTextInRect and DrawTextRuns: the text is narrowed to fit the
// rectangle's width, down to half the font's width, before an ellipsis cuts it.
inline constexpr unsigned TextFit = 16;

}  // namespace Tovra::VarnSoft
