#include "env/LadMetrics.h"

#include <gtest/gtest.h>

#include <array>

using namespace Tovra;

namespace {

using Sizes = std::array<int32_t, 13>;

Sizes SizesOf(const LadMetrics& m) {
  return {m.TextLineHeight, m.PinStub,   m.BoxInset,     m.CellWidth,  m.CellHeight, m.CellWidthTwoThirds,
          m.CellHeightTwoThirds, m.ContactWidth, m.ContactHeight, m.CoilWidth, m.CoilHeight, m.FxBoxWidth,
          m.FxBoxHeight};
}

}  // namespace

TEST(LadMetrics, ZoomAndFxForm) {
  struct Case {
    int zoom;
    bool fx;
    Sizes sizes;
  };
  const Case cases[] = {
      {100, false, {14, 8, 2, 102, 54, 68, 36, 32, 16, 40, 16, 86, 22}},
      {100, true, {14, 8, 2, 81, 45, 54, 30, 12, 14, 32, 14, 65, 18}},
      {75, false, {14, 8, 2, 76, 40, 50, 26, 24, 12, 30, 12, 60, 16}},
      {200, false, {14, 8, 2, 204, 108, 136, 72, 64, 32, 80, 32, 188, 44}},
      // Two thirds of the scaled cell, not the scaled two thirds: 127 * 2 / 3 = 84, 67 * 2 / 3 = 44.
      {125, false, {14, 8, 2, 127, 67, 84, 44, 40, 20, 50, 20, 111, 27}},
      {150, true, {14, 8, 2, 121, 67, 80, 44, 18, 21, 48, 21, 105, 27}},
      {175, true, {14, 8, 2, 141, 78, 94, 52, 21, 24, 56, 24, 125, 31}},
  };
  const LadMetrics saved = GetLadMetrics();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    SetLadMetrics(c.zoom, c.fx);
    EXPECT_EQ(SizesOf(GetLadMetrics()), c.sizes);
    EXPECT_EQ(GetLadMetrics().Zoom, c.zoom);
    EXPECT_EQ(GetLadMetrics().Fx, c.fx);
  }
  SetLadMetrics(saved.Zoom, saved.Fx);
}

TEST(LadMetrics, StartValuesAndFixedWidths) {
  // Before the first zoom the coil width and the FX box width are not what any zoom gives.
  EXPECT_EQ(SizesOf(LadMetrics{}), (Sizes{14, 8, 2, 102, 54, 68, 36, 32, 16, 32, 16, 94, 18}));
  EXPECT_EQ(LadViewWidth, 748);
  EXPECT_EQ(StlViewWidth, 420);
  EXPECT_EQ(FormViewKey(2, 1), KeyLadInStl);
}
