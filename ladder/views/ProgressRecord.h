// The datum of the progress code 0x800E: what a long operation shows in the progress dialog.
// It lives on the sender's stack during the call.
#pragma once

#include <cstdint>

#include "env/GuiEvents.h"

namespace Tovra { inline namespace VarnSoft {

struct ProgressRecord {
  const char16_t* text = u"";    // empty: the previous text stays
  uint32_t percent = 0;          // 100 or more hides the progress
  uint32_t secondPercent = 100;  // 100 or more hides the second bar
};

inline GuiDatum ProgressDatum(const ProgressRecord* record) { return reinterpret_cast<GuiDatum>(record); }

} }  // namespace Tovra::VarnSoft
