// Where a unit stands on its page and what its text elements show: shared by the canvas, the
// manager tree and the snap command. Coordinates are panel pixels.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>

#include "model/DataDisplay.h"

namespace Tovra { inline namespace VarnPanel {

// The sample of a variable: ten eights, a point before the last `digits` of them (digits 1 to
// 9), then only the last `charWidth` characters (char width 1 to 10).
QString VariableSample(int32_t charWidth, int32_t digits);

// The text that a text element shows on the canvas and the font it is drawn in; false for the
// kinds that show no text. An empty text shows as one blank, so the element keeps a box.
bool UnitSample(const Unit& unit, QString& sample, const EditFont*& font);

// The box that the sample takes laid out left-aligned from (x, y) in the font, at the panel's
// 96 dpi.
QRect TextBox(const EditFont& font, int32_t x, int32_t y, const QString& sample);

// The library bitmap of that name (exact match, the first one), or none.
const LibraryBitmap* FindBitmap(const DataDisplay& display, const QString& name);

// The size of the placeholder box of a bitmap element whose bitmap is missing.
constexpr int kMissingBitmapWidth = 8;
constexpr int kMissingBitmapHeight = 16;

// The unit's bounding rectangle, right and bottom inclusive; the empty rectangle (0, 0, -1, -1
// as left, top, right, bottom) for no unit.
QRect UnitExtent(const DataDisplay& display, const Unit* unit);
QPoint UnitPosition(const Unit* unit);
void SetUnitPosition(Unit* unit, int32_t x, int32_t y);

// The coordinate moved to the step's grid: the multiple below it, or the one above when the
// remainder reaches half the step (integer halves). A step below 1 leaves it as it is.
int32_t SnapCoordinate(int32_t value, int32_t step);

// The position range of the property fields and of the image.
constexpr int32_t kPositionMin = 0;
constexpr int32_t kPositionMax = 1024;

// The range a coordinate may be edited in: the position range, widened to the stored value
// when a file placed the unit outside it. Such a unit keeps its position until the user moves
// it, and is then moved only toward the range (drags here; the X and Y fields, whose own range is
// the position range, through ShowStoredNumber).
struct PositionBounds {
  int32_t Min;
  int32_t Max;
};
constexpr PositionBounds EditablePositionBounds(int32_t stored) {
  return {stored < kPositionMin ? stored : kPositionMin, stored > kPositionMax ? stored : kPositionMax};
}

} }  // namespace Tovra::VarnPanel
