// Glyph rasters of the panel image: the panel has no font engine, so every character that a
// font draws is rendered here into a 1-bit raster with its metrics. All glyphs of one call share
// one raster size (common width x bytes per column), the record size of their font block.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QString>
#include <vector>

#include "model/DataDisplay.h"

namespace Tovra { inline namespace VarnPanel {

struct Glyph {
  int Advance = 0;
  int LeftBearing = 0;   // negative when the character reaches left of its origin
  int RightBearing = 0;  // negative when it reaches right of its advance
  int Height = 0;        // the font's line height
  QByteArray Pixels;     // Width columns of ColumnBytes bytes, bit 0 the top row of a byte
};

// The raster size shared by every glyph of one call.
struct GlyphLayout {
  int Width = 0;        // columns: the widest advance plus the overhang of negative bearings
  int Rows = 0;         // pixel rows kept: the font's line height
  int ColumnBytes = 0;  // (Rows + 7) / 8
  int PixelBytes() const { return Width * ColumnBytes; }
};

// What the image builder renders through; tests give it fixed metrics.
class GlyphRasterizer {
 public:
  virtual ~GlyphRasterizer() = default;
  // The raster size of these characters in this font, measured without drawing.
  virtual GlyphLayout Measure(const EditFont& font, const QString& characters) = 0;
  // Appends one glyph per character, each with layout.PixelBytes() pixel bytes.
  virtual void Rasterize(const EditFont& font, const QString& characters, const GlyphLayout& layout, std::vector<Glyph>& glyphs) = 0;
};

// Rasters drawn with Qt's text rendering at a fixed 96 dpi, so a project gives the same image on
// every machine whatever the desktop's resolution. Needs a QGuiApplication; GUI thread only.
class QtGlyphRasterizer : public GlyphRasterizer {
 public:
  GlyphLayout Measure(const EditFont& font, const QString& characters) override;
  void Rasterize(const EditFont& font, const QString& characters, const GlyphLayout& layout, std::vector<Glyph>& glyphs) override;
};

constexpr int kPanelDpi = 96;

// The Qt weight of a project font weight, which keeps the older scale (50 normal, 75 bold).
int QtWeightOfFontWeight(int fontWeight);
// The font of a project font; a family that is not installed falls back to DejaVu Sans.
QFont MakePanelFont(const EditFont& font);
// An ARGB image whose resolution is the panel's 96 dpi, for fonts measured or drawn on it.
QImage MakePanelImage(QSize size);

// A pixel is dark when its weighted brightness (11 R + 16 G + 5 B) / 32 is below 192.
bool IsDarkPixel(QRgb pixel);
// The dark pixels of the image as layout.Width columns of layout.ColumnBytes bytes; columns at or
// past the width and rows at or past layout.Rows are left out.
QByteArray PackGlyphPixels(const QImage& image, const GlyphLayout& layout);

} }  // namespace Tovra::VarnPanel
