// The windows' side of the routed frame actions. The main frame's router hands every code whose
// high byte names a grid view or a tab host to that window through this interface; the low byte
// says what to do.
#pragma once

#include <cstdint>

#include "env/GuiEvents.h"

namespace Tovra { inline namespace VarnSoft {

// Low bytes shared by every receiver: a grid view resynchronises its rows or redraws; a tab host
// resynchronises its tabs with the tables, retitles them, or selects the table whose id is the
// datum.
inline constexpr int32_t kActionResync = 0x00;
inline constexpr int32_t kActionRedraw = 0x01;
inline constexpr int32_t kActionRetitle = 0x01;
inline constexpr int32_t kActionSelect = 0x02;

inline constexpr int32_t ActionGroup(int32_t code) { return code & 0xFF00; }
inline constexpr int32_t ActionOf(int32_t code) { return code & 0xFF; }

class FrameActionTarget {
 public:
  virtual ~FrameActionTarget() = default;
  // Every code is taken (codes a window has no use for are ignored); the answer is always 1.
  virtual int OnFrameAction(int32_t code, GuiDatum datum) = 0;
};

} }  // namespace Tovra::VarnSoft
