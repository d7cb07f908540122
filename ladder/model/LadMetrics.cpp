#include "model/LadMetrics.h"

namespace Tovra {

namespace {
LadMetrics g_metrics;
}

void SetLadMetrics(int zoom, bool fx) {
  g_metrics.Zoom = zoom;
  g_metrics.Fx = fx;
  g_metrics.CellWidth = (fx ? 81 : 102) * zoom / 100;
  g_metrics.CellHeight = (fx ? 45 : 54) * zoom / 100;
}

const LadMetrics& GetLadMetrics() { return g_metrics; }

}  // namespace Tovra
