#include "ui/UnitGeometry.h"

#include <QFontMetrics>
#include <QImage>

#include "model/GlyphRasterizer.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

QString OrBlank(const QString& text) { return text.isEmpty() ? QStringLiteral(" ") : text; }

QRect BoxAt(int32_t x, int32_t y, int32_t width, int32_t height) { return QRect(x, y, width, height); }

QRect BitmapBox(const DataDisplay& display, const EditBase& base, const QString* name) {
  const LibraryBitmap* bitmap = name ? FindBitmap(display, *name) : nullptr;
  if (!bitmap) return BoxAt(base.X, base.Y, kMissingBitmapWidth, kMissingBitmapHeight);
  return BoxAt(base.X, base.Y, bitmap->Width, bitmap->Height);
}

}  // namespace

QString VariableSample(int32_t charWidth, int32_t digits) {
  QString sample(10, u'8');
  if (digits >= 1 && digits <= 9) sample.insert(10 - digits, u'.');
  if (charWidth >= 1 && charWidth <= 10) sample = sample.right(charWidth);
  return sample;
}

bool UnitSample(const Unit& unit, QString& sample, const EditFont*& font) {
  if (const auto* u = std::get_if<EditVariable>(&unit)) {
    sample = VariableSample(u->CharWidth, u->Digit);
    font = &u->Font;
  } else if (const auto* u = std::get_if<EditDate>(&unit)) {
    sample = QStringLiteral("YYYY-MM-DD");
    font = &u->Font;
  } else if (const auto* u = std::get_if<EditTime>(&unit)) {
    sample = QStringLiteral("HH-MM-SS");
    font = &u->Font;
  } else if (const auto* u = std::get_if<EditTextList>(&unit)) {
    sample = u->Texts.isEmpty() ? QStringLiteral(" ") : OrBlank(u->Texts.constFirst());
    font = &u->Font;
  } else if (const auto* u = std::get_if<EditStaticText>(&unit)) {
    sample = OrBlank(u->Text);
    font = &u->Font;
  } else if (const auto* u = std::get_if<EditAnimationText>(&unit)) {
    sample = OrBlank(u->Text);
    font = &u->Font;
  } else {
    return false;
  }
  return true;
}

QRect TextBox(const EditFont& font, int32_t x, int32_t y, const QString& sample) {
  // Measured on an image of the panel's resolution, as the image builder renders the glyphs.
  static const QImage device = MakePanelImage(QSize(1, 1));
  const QFontMetrics metrics(MakePanelFont(font), &device);
  return metrics.boundingRect(QRect(x, y, 0, 0), Qt::AlignLeft, sample);
}

const LibraryBitmap* FindBitmap(const DataDisplay& display, const QString& name) {
  for (const LibraryBitmap& bitmap : display.Bitmaps) {
    if (bitmap.Name == name) return &bitmap;
  }
  return nullptr;
}

QRect UnitExtent(const DataDisplay& display, const Unit* unit) {
  if (!unit) return QRect(QPoint(0, 0), QPoint(-1, -1));
  QString sample;
  const EditFont* font = nullptr;
  const EditBase& base = UnitBase(*unit);
  if (UnitSample(*unit, sample, font)) return TextBox(*font, base.X, base.Y, sample);
  if (const auto* u = std::get_if<EditBitmapList>(unit)) return BitmapBox(display, *u, u->Names.isEmpty() ? nullptr : &u->Names.constFirst());
  if (const auto* u = std::get_if<EditStaticBitmap>(unit)) return BitmapBox(display, *u, &u->Name);
  if (const auto* u = std::get_if<EditAnimationBitmap>(unit)) return BitmapBox(display, *u, &u->Name);
  if (const auto* u = std::get_if<EditStaticProgressBar>(unit)) return BoxAt(u->X, u->Y, u->Width, u->Height);
  if (const auto* u = std::get_if<EditAnimationProgressBar>(unit)) return BoxAt(u->X, u->Y, u->Width, u->Height);
  return QRect(QPoint(0, 0), QPoint(-1, -1));
}

QPoint UnitPosition(const Unit* unit) {
  if (!unit) return QPoint(0, 0);
  const EditBase& base = UnitBase(*unit);
  return QPoint(base.X, base.Y);
}

void SetUnitPosition(Unit* unit, int32_t x, int32_t y) {
  if (!unit) return;
  EditBase& base = UnitBase(*unit);
  base.X = x;
  base.Y = y;
}

int32_t SnapCoordinate(int32_t value, int32_t step) {
  if (step < 1) return value;
  const int32_t quotient = value / step;
  const int32_t remainder = value - quotient * step;
  return quotient * step + (remainder >= step / 2 ? step : 0);
}

} }  // namespace Tovra::VarnPanel
