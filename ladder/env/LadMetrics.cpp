/*
 * Holds one process-wide LadMetrics. SetLadMetrics rebuilds all its fields from one of two base
 * tables, and GetLadMetrics hands out a reference that sees every later change.
 */
#include "env/LadMetrics.h"

namespace Tovra { inline namespace VarnSoft {

namespace {
LadMetrics g_metrics;

struct BaseSizes {
  int32_t CellWidth, CellHeight, ContactWidth, ContactHeight, CoilWidth, CoilHeight, FxBoxHeight;
};
constexpr BaseSizes kNormal{102, 54, 32, 16, 40, 16, 22};
constexpr BaseSizes kFx{81, 45, 12, 14, 32, 14, 18};
}  // namespace

void SetLadMetrics(int zoom, bool fx) {
  const BaseSizes& base = fx ? kFx : kNormal;
  // Integer division truncates: cell width 102 at zoom 75 gives 76.
  auto scale = [zoom](int32_t size) { return size * zoom / 100; };
  LadMetrics& m = g_metrics;
  m.Zoom = zoom;
  m.Fx = fx;
  m.TextLineHeight = 14;
  m.PinStub = 8;
  m.BoxInset = 2;
  m.CellWidth = scale(base.CellWidth);
  m.CellHeight = scale(base.CellHeight);
  // The two-thirds sizes come from the scaled cell, not the base: 2 * 76 / 3 gives 50, and
  // FxBoxWidth then is 76 - 16 = 60.
  m.CellWidthTwoThirds = 2 * m.CellWidth / 3;
  m.CellHeightTwoThirds = 2 * m.CellHeight / 3;
  m.ContactWidth = scale(base.ContactWidth);
  m.ContactHeight = scale(base.ContactHeight);
  m.CoilWidth = scale(base.CoilWidth);
  m.CoilHeight = scale(base.CoilHeight);
  m.FxBoxWidth = m.CellWidth - 16;
  m.FxBoxHeight = scale(base.FxBoxHeight);
}

const LadMetrics& GetLadMetrics() { return g_metrics; }

} }  // namespace Tovra::VarnSoft
