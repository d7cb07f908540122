// Dialog units: dialog layouts are given in the units of a dialog template and placed with one
// fixed rule, 1 horizontal unit = 1.5 px and 1 vertical unit = 1.625 px.
#pragma once

#include <QRect>
#include <QSize>
#include <cmath>

namespace plat {

inline int DuToPxX(int x) { return static_cast<int>(std::lround(x * 1.5)); }
inline int DuToPxY(int y) { return static_cast<int>(std::lround(y * 1.625)); }

// A rectangle given in dialog units, in pixels; neighbouring rectangles stay edge to edge.
inline QRect DuRect(int x, int y, int w, int h) {
  return QRect(DuToPxX(x), DuToPxY(y), DuToPxX(x + w) - DuToPxX(x), DuToPxY(y + h) - DuToPxY(y));
}

inline QSize DuSize(int w, int h) { return QSize(DuToPxX(w), DuToPxY(h)); }

}  // namespace plat
