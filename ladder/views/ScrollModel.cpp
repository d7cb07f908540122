/*
 * Scroll-bar arithmetic for the scrolling window, with no widget involved. Every change of
 * position goes through SetPosition, which clamps it to the start of the last page, so a bar's
 * range, page and position always stay consistent. LayoutScrollBars picks the bars from the
 * document size and the area without bars, then gives each bar its range and page. The request and
 * wheel functions then move a bar within that range.
 */
#include "views/ScrollModel.h"

#include <algorithm>

namespace Tovra { inline namespace VarnSoft {

int ScrollBarInfo::HighestPosition() const {
  // For example, a range of 0 to 199 with a page of 50 gives 199 - 50 + 1 = 150, and never less
  // than minimum.
  if (page <= 0) return maximum;
  return std::max(minimum, maximum - page + 1);
}

void ScrollBarInfo::SetPosition(int value) { position = std::clamp(value, minimum, std::max(minimum, HighestPosition())); }

void ScrollBarInfo::SetRange(int low, int high, int pageSize) {
  minimum = low;
  maximum = std::max(low, high);
  // A page larger than the whole range is the whole range.
  page = std::clamp(pageSize, 0, maximum - minimum + 1);
  // Re-clamping the old position means that shrinking the range pulls the position back only as
  // far as needed.
  SetPosition(position);
}

void LayoutScrollBars(int clientWidth, int clientHeight, int barWidth, int barHeight, const QRect& document,
                      ScrollBarInfo& vertical, ScrollBarInfo& horizontal) {
  // The area without any bar.
  if (vertical.Present()) clientWidth += barWidth;
  if (horizontal.Present()) clientHeight += barHeight;
  const int docWidth = document.width();
  const int docHeight = document.height();

  bool needVertical = false;
  bool needHorizontal = false;
  // A negative size gives neither bar.
  const bool invalid = clientWidth < 0 || clientHeight < 0 || docWidth < 0 || docHeight < 0;
  const bool fits = docHeight <= clientHeight && docWidth <= clientWidth;
  if (!invalid && !fits) {
    // With a 300 by 200 area, 16-pixel bars and a 310 by 190 document: 190 > 184 and 310 > 284, so
    // both bars are needed. The horizontal bar would leave too little height for the document.
    if (docHeight > clientHeight - barHeight && docWidth > clientWidth - barWidth) {
      needVertical = needHorizontal = true;
    } else if (docHeight <= clientHeight) {
      needHorizontal = true;
    } else {
      needVertical = true;
    }
  }
  if (needVertical) clientWidth -= barWidth;
  if (needHorizontal) clientHeight -= barHeight;

  auto set = [](ScrollBarInfo& bar, bool needed, int extent, int client) {
    if (!needed) {
      bar.SetRange(0, 0, 0);
      return;
    }
    // A document one unit long or shorter gets page 0.
    const int high = extent - 1;
    bar.SetRange(0, high, high <= 0 ? 0 : client);
  };
  set(vertical, needVertical, docHeight, clientHeight);
  set(horizontal, needHorizontal, docWidth, clientWidth);
}

bool ApplyScrollRequest(ScrollBarInfo& bar, ScrollRequest request, int lineBack, int lineForward, int thumb) {
  // Request steps count from 0 to maximum - minimum. A request that is already at its end returns
  // false at once.
  const int max = bar.maximum - bar.minimum;
  const int pos = bar.position;
  int wanted = pos;
  switch (request) {
    case ScrollRequest::LineBack:
      if (pos <= 0) return false;
      wanted = std::max(0, pos - lineBack);
      break;
    case ScrollRequest::LineForward:
      if (pos >= max) return false;
      wanted = std::min(max, pos + lineForward);
      break;
    case ScrollRequest::PageBack:
      if (pos <= 0) return false;
      wanted = std::max(0, pos - bar.page);
      break;
    case ScrollRequest::PageForward:
      if (pos >= max) return false;
      wanted = std::min(max, pos + bar.page);
      break;
    case ScrollRequest::ToStart:
      if (pos <= 0) return false;
      bar.SetPosition(0);
      return true;
    case ScrollRequest::ToEnd:
      if (pos >= max) return false;
      bar.SetPosition(max);
      return true;
    case ScrollRequest::Thumb:
      bar.SetPosition(thumb);
      return true;
    case ScrollRequest::Other:
      return false;
  }
  bar.SetPosition(wanted);
  // A step can clamp back to the position it started from, for example a page forward at the last
  // page's start, so this is not always true.
  return bar.position != pos;
}

void ApplyWheel(ScrollBarInfo& bar, int delta, int lineUp, int lineDown) {
  const int step = delta > 0 ? lineUp : lineDown;
  const int max = bar.maximum - bar.minimum;
  // Integer division drops less than a notch. A positive delta scrolls back: delta 240 with lineUp
  // 3 gives 3 * -2 = -6.
  const int wanted = std::clamp(bar.position + step * (delta / -120), 0, std::max(0, max));
  bar.SetPosition(wanted);
}

} }  // namespace Tovra::VarnSoft
