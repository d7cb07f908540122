#include <gtest/gtest.h>

#include "views/ScrollModel.h"

using namespace Tovra;

namespace {

constexpr int kBar = 16;

struct Bars {
  ScrollBarInfo vertical, horizontal;
};

Bars Layout(int width, int height, int docWidth, int docHeight, Bars bars = {}) {
  LayoutScrollBars(width, height, kBar, kBar, QRect(0, 0, docWidth, docHeight), bars.vertical, bars.horizontal);
  return bars;
}

ScrollBarInfo Bar(int maximum, int page, int position) {
  ScrollBarInfo bar;
  bar.SetRange(0, maximum, page);
  bar.SetPosition(position);
  return bar;
}

}  // namespace

TEST(ScrollModel, BarKeepsItsPositionInItsLastPage) {
  ScrollBarInfo bar = Bar(999, 100, 0);
  bar.SetPosition(950);
  EXPECT_EQ(bar.position, 900);
  bar.SetPosition(-5);
  EXPECT_EQ(bar.position, 0);
  bar.SetPosition(950);
  bar.SetRange(0, 499, 100);
  EXPECT_EQ(bar.position, 400) << "a shorter range pulls the position back";
  bar.SetRange(0, 0, 0);
  EXPECT_EQ(bar.position, 0);
  EXPECT_FALSE(bar.Present());
}

TEST(ScrollModel, WhichBarsADocumentNeeds) {
  struct Case {
    const char* what;
    int docWidth, docHeight;
    bool vertical, horizontal;
  } cases[] = {
      {"fits", 300, 200, false, false},
      {"slightly wider: horizontal only", 310, 150, false, true},
      {"slightly wider and then too high for the rest: both", 310, 190, true, true},
      {"higher: vertical only", 250, 500, true, false},
      {"higher and too wide for the rest: both", 290, 500, true, true},
      {"both ways larger", 900, 900, true, true},
      {"a negative document", -10, 900, false, false},
  };
  for (const Case& c : cases) {
    const Bars bars = Layout(300, 200, c.docWidth, c.docHeight);
    EXPECT_EQ(bars.vertical.Present(), c.vertical) << c.what;
    EXPECT_EQ(bars.horizontal.Present(), c.horizontal) << c.what;
  }
}

TEST(ScrollModel, RangesAndPagesOfTheNeededBars) {
  Bars bars = Layout(300, 200, 900, 500);
  EXPECT_EQ(bars.vertical, Bar(499, 200 - kBar, 0));
  EXPECT_EQ(bars.horizontal, Bar(899, 300 - kBar, 0));

  // Measured again inside the bars that are now present, the answer is the same.
  bars.vertical.SetPosition(250);
  bars = Layout(300 - kBar, 200 - kBar, 900, 500, bars);
  EXPECT_EQ(bars.vertical.maximum, 499);
  EXPECT_EQ(bars.vertical.page, 200 - kBar);
  EXPECT_EQ(bars.vertical.position, 250);

  // Growing the window until the document fits removes both bars.
  bars = Layout(1000 - kBar, 600 - kBar, 900, 500, bars);
  EXPECT_FALSE(bars.vertical.Present());
  EXPECT_FALSE(bars.horizontal.Present());
  EXPECT_EQ(bars.vertical.position, 0);
}

TEST(ScrollModel, LineAndPageRequestsRepaintOnlyWhenThePositionMoves) {
  struct Case {
    const char* what;
    int from;
    ScrollRequest request;
    int to;
    bool repaint;
  } cases[] = {
      {"line down", 10, ScrollRequest::LineForward, 13, true},
      {"line up", 10, ScrollRequest::LineBack, 8, true},
      {"line up stops at 0", 1, ScrollRequest::LineBack, 0, true},
      {"line up at 0", 0, ScrollRequest::LineBack, 0, false},
      {"line down at the last page", 900, ScrollRequest::LineForward, 900, false},
      {"page down", 10, ScrollRequest::PageForward, 110, true},
      {"page down near the end stops at the end", 850, ScrollRequest::PageForward, 900, true},
      {"page up stops at 0", 50, ScrollRequest::PageBack, 0, true},
      {"to the end", 10, ScrollRequest::ToEnd, 900, true},
      {"to the end from the last page still repaints", 900, ScrollRequest::ToEnd, 900, true},
      {"to the start at 0", 0, ScrollRequest::ToStart, 0, false},
      {"to the start", 300, ScrollRequest::ToStart, 0, true},
      {"thumb", 10, ScrollRequest::Thumb, 444, true},
      {"thumb past the last page", 10, ScrollRequest::Thumb, 900, true},
      {"end of scrolling", 10, ScrollRequest::Other, 10, false},
  };
  for (const Case& c : cases) {
    ScrollBarInfo bar = Bar(999, 100, c.from);
    const int thumb = c.request == ScrollRequest::Thumb ? (c.to == 900 ? 990 : c.to) : 0;
    EXPECT_EQ(ApplyScrollRequest(bar, c.request, 2, 3, thumb), c.repaint) << c.what;
    EXPECT_EQ(bar.position, c.to) << c.what;
  }
}

TEST(ScrollModel, Wheel) {
  struct Case {
    const char* what;
    int from, delta, to;
  } cases[] = {
      {"a notch towards the user scrolls a line down", 10, -120, 13},
      {"two notches", 10, -240, 16},
      {"a notch away scrolls a line up", 10, 120, 8},
      {"never below 0", 1, 360, 0},
      {"never past the last page", 899, -120, 900},
      {"less than a notch scrolls nothing", 10, -119, 10},
  };
  for (const Case& c : cases) {
    ScrollBarInfo bar = Bar(999, 100, c.from);
    ApplyWheel(bar, c.delta, 2, 3);
    EXPECT_EQ(bar.position, c.to) << c.what;
  }
}
