#include "model/GlyphRasterizer.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace Tovra { inline namespace VarnPanel {

namespace {

// Dots per metre of 96 dpi, which Qt rounds back to exactly 96.
constexpr int kPanelDotsPerMeter = 3780;

// The older weight scale and the Qt weights its named points stand for.
struct WeightPoint {
  int file;
  int qt;
};
constexpr WeightPoint kWeightPoints[] = {{0, 100}, {12, 200}, {25, 300}, {50, 400}, {57, 500}, {63, 600}, {75, 700}, {81, 800}, {87, 900}, {99, 1000}};

}  // namespace

int QtWeightOfFontWeight(int fontWeight) {
  const int weight = std::clamp(fontWeight, 0, 99);
  for (size_t i = 1; i < std::size(kWeightPoints); ++i) {
    const WeightPoint low = kWeightPoints[i - 1], high = kWeightPoints[i];
    if (weight <= high.file) {
      return low.qt + (weight - low.file) * (high.qt - low.qt) / (high.file - low.file);
    }
  }
  return 1000;
}

QFont MakePanelFont(const EditFont& font) {
  QFont qfont;
  qfont.setFamilies({font.FontFamily, QStringLiteral("DejaVu Sans")});
  qfont.setPointSize(std::max(1, font.FontSize));
  qfont.setWeight(static_cast<QFont::Weight>(QtWeightOfFontWeight(font.FontWeight)));
  qfont.setItalic(font.FontItalic);
  return qfont;
}

QImage MakePanelImage(QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  image.setDotsPerMeterX(kPanelDotsPerMeter);
  image.setDotsPerMeterY(kPanelDotsPerMeter);
  return image;
}

bool IsDarkPixel(QRgb pixel) { return (11 * qRed(pixel) + 16 * qGreen(pixel) + 5 * qBlue(pixel)) / 32 < 192; }

QByteArray PackGlyphPixels(const QImage& image, const GlyphLayout& layout) {
  QByteArray pixels(layout.PixelBytes(), '\0');
  // A character drawn wider or taller than the layout is clipped to it: the record has no room.
  const int columns = std::min(image.width(), layout.Width);
  const int rows = std::min({image.height(), layout.Rows, layout.ColumnBytes * 8});
  for (int x = 0; x < columns; ++x) {
    for (int y = 0; y < rows; ++y) {
      if (IsDarkPixel(image.pixel(x, y))) pixels[x * layout.ColumnBytes + y / 8] |= static_cast<char>(1 << (y % 8));
    }
  }
  return pixels;
}

GlyphLayout QtGlyphRasterizer::Measure(const EditFont& font, const QString& characters) {
  const QImage device = MakePanelImage(QSize(1, 1));
  const QFontMetrics metrics(MakePanelFont(font), &device);
  GlyphLayout layout;
  for (const QChar ch : characters) {
    int width = metrics.horizontalAdvance(ch);
    width -= std::min(0, metrics.leftBearing(ch));
    width -= std::min(0, metrics.rightBearing(ch));
    layout.Width = std::max(layout.Width, width);
  }
  // Every glyph keeps the rows of the font's own line, also one that a taller fallback font
  // draws, so that all records of the block have one size.
  layout.Rows = metrics.height();
  layout.ColumnBytes = (layout.Rows + 7) / 8;
  return layout;
}

void QtGlyphRasterizer::Rasterize(const EditFont& font, const QString& characters, const GlyphLayout& layout, std::vector<Glyph>& glyphs) {
  const QFont qfont = MakePanelFont(font);
  const QImage device = MakePanelImage(QSize(1, 1));
  const QFontMetrics metrics(qfont, &device);
  for (const QChar ch : characters) {
    const QString text(ch);
    const QRect rect = metrics.boundingRect(QRect(0, 0, 0, 0), Qt::AlignLeft, text);
    QImage image = MakePanelImage(rect.size());
    if (!image.isNull()) {
      image.fill(0xFFFFFFFFu);
      QPainter painter(&image);
      painter.setFont(qfont);
      painter.drawText(rect, Qt::AlignLeft, text);
    }
    Glyph glyph;
    glyph.Advance = metrics.horizontalAdvance(ch);
    glyph.LeftBearing = metrics.leftBearing(ch);
    glyph.RightBearing = metrics.rightBearing(ch);
    glyph.Height = metrics.height();
    glyph.Pixels = PackGlyphPixels(image, layout);
    glyphs.push_back(std::move(glyph));
  }
}

} }  // namespace Tovra::VarnPanel
