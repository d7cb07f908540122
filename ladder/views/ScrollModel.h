// Scroll-bar arithmetic of the scrolling window, without a window: a bar that keeps its position
// within its last page, the choice of which bars a document needs in a client area, and what
// line, page, end, thumb and wheel requests do to a bar.
#pragma once

#include <QRect>

namespace Tovra { inline namespace VarnSoft {

// One scroll bar: range [minimum, maximum], page, position. A bar with a page keeps its
// position within [minimum, maximum - page + 1], as a set position is read back clamped.
struct ScrollBarInfo {
  int minimum = 0;
  int maximum = 0;
  int page = 0;
  int position = 0;

  bool Present() const { return minimum != maximum; }
  int HighestPosition() const;
  void SetPosition(int value);
  // Range and page together; the position stays clamped to them.
  void SetRange(int low, int high, int pageSize);
  bool operator==(const ScrollBarInfo&) const = default;
};

// The bars a document needs. `client` is the current client size, measured inside the bars that
// are present now; `barWidth` and `barHeight` are the sizes of a vertical and a horizontal bar.
// Sets both bars' ranges and pages; a bar not needed gets range 0 to 0 and page 0.
void LayoutScrollBars(int clientWidth, int clientHeight, int barWidth, int barHeight, const QRect& document,
                      ScrollBarInfo& vertical, ScrollBarInfo& horizontal);

enum class ScrollRequest { LineBack, LineForward, PageBack, PageForward, ToStart, ToEnd, Thumb, Other };

// Applies a request to a bar. `lineBack` and `lineForward` are the line steps in the two
// directions, `thumb` the position a thumb request carries. True when the window must repaint:
// line and page requests only when the position read back moved, end and thumb requests always
// when they act.
bool ApplyScrollRequest(ScrollBarInfo& bar, ScrollRequest request, int lineBack, int lineForward, int thumb);

// A wheel turn on the vertical bar: `delta` in eighths of a degree, 120 a notch, positive away
// from the user. Whole notches only; the window repaints even for less than a notch.
void ApplyWheel(ScrollBarInfo& bar, int delta, int lineUp, int lineDown);

} }  // namespace Tovra::VarnSoft
