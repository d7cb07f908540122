// Glyph rasters: the packing threshold on fixed pixels, the project's weights in Qt's scale,
// and the real rasteriser offscreen, checked by what must hold for any font.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <bit>

#include "ImageTestSupport.h"
#include "model/LcdImageBuilder.h"

using namespace Tovra;

namespace {

int DarkPixels(const std::vector<Glyph>& glyphs) {
  int count = 0;
  for (const Glyph& glyph : glyphs) {
    for (char byte : glyph.Pixels) count += std::popcount(static_cast<uint8_t>(byte));
  }
  return count;
}

std::vector<Glyph> Render(const EditFont& font, const QString& characters, GlyphLayout* layoutOut = nullptr) {
  modeltest::EnsureGuiApplication();
  QtGlyphRasterizer rasterizer;
  const GlyphLayout layout = rasterizer.Measure(font, characters);
  std::vector<Glyph> glyphs;
  rasterizer.Rasterize(font, characters, layout, glyphs);
  if (layoutOut) *layoutOut = layout;
  return glyphs;
}

}  // namespace

TEST(PanelGlyphs, PackKeepsPixelsDarkerThanThreeQuartersOfWhite) {
  const std::pair<QRgb, bool> pixels[] = {
      {qRgb(191, 191, 191), true}, {qRgb(192, 192, 192), false}, {qRgb(0, 0, 255), true},
      {qRgb(255, 255, 0), false},  {qRgb(255, 0, 0), true},      {qRgb(0, 0, 0), true}, {qRgb(255, 255, 255), false},
  };
  for (const auto& [pixel, dark] : pixels) EXPECT_EQ(IsDarkPixel(pixel), dark) << std::hex << pixel;

  // Three columns of nine rows (two bytes each); the image reaches one column and one row
  // further, which have no room in the record.
  QImage image(4, 10, QImage::Format_ARGB32);
  image.fill(0xFFFFFFFFu);
  image.setPixel(0, 0, qRgb(191, 191, 191));
  image.setPixel(1, 0, qRgb(192, 192, 192));
  image.setPixel(0, 7, qRgb(0, 0, 0));
  image.setPixel(0, 8, qRgb(0, 0, 0));
  image.setPixel(0, 9, qRgb(0, 0, 0));
  image.setPixel(2, 1, qRgb(255, 0, 0));
  image.setPixel(3, 0, qRgb(0, 0, 0));
  const GlyphLayout layout{3, 9, 2};
  EXPECT_EQ(PackGlyphPixels(image, layout).toHex(' '), QByteArray("81 01 00 00 02 00"));
  // An image narrower than the layout leaves the columns on the right empty; none gives zeros.
  EXPECT_EQ(PackGlyphPixels(image.copy(0, 0, 1, 10), layout).toHex(' '), QByteArray("81 01 00 00 00 00"));
  EXPECT_EQ(PackGlyphPixels(QImage(), layout), QByteArray(6, '\0'));
}

TEST(PanelGlyphs, ProjectWeightsInQtsScale) {
  const std::pair<int, int> weights[] = {{50, 400}, {75, 700}, {0, 100}, {25, 300}, {63, 600}, {87, 900}, {-3, 100}, {200, 1000}};
  for (const auto& [file, qt] : weights) EXPECT_EQ(QtWeightOfFontWeight(file), qt) << file;
  const QFont bold = MakePanelFont(EditFont(QStringLiteral("WenQuanYi Micro Hei"), 12, 75, true));
  EXPECT_EQ(bold.weight(), QFont::Bold);
  EXPECT_TRUE(bold.italic());
  EXPECT_EQ(bold.families().value(0), QStringLiteral("WenQuanYi Micro Hei"));
  EXPECT_EQ(MakePanelFont(EditFont(QStringLiteral("DejaVu Sans"), 10, 50, false)).weight(), QFont::Normal);
}

TEST(PanelGlyphs, RealGlyphsShareOneRecordSize) {
  const QString characters = QStringLiteral("A g|j.温W") + kNumberFontCharacters;
  for (const EditFont& font : {EditFont(QStringLiteral("DejaVu Sans"), 10, 50, false), EditFont(QStringLiteral("DejaVu Sans"), 9, 75, true),
                               EditFont(QStringLiteral("WenQuanYi Micro Hei"), 12, 50, false), EditFont(QStringLiteral("Tahoma"), 8, 50, false)}) {
    SCOPED_TRACE(font.FontFamily.toStdString() + " " + std::to_string(font.FontSize));
    GlyphLayout layout;
    const std::vector<Glyph> glyphs = Render(font, characters, &layout);
    ASSERT_EQ(glyphs.size(), static_cast<size_t>(characters.size()));
    EXPECT_GT(layout.Rows, 0);
    EXPECT_EQ(layout.ColumnBytes, (layout.Rows + 7) / 8);
    EXPECT_LE(kGlyphRecordHeadSize + layout.PixelBytes(), kMaxGlyphRecordSize);
    for (qsizetype i = 0; i < characters.size(); ++i) {
      const Glyph& glyph = glyphs[static_cast<size_t>(i)];
      SCOPED_TRACE(QString(characters[i]).toStdString());
      EXPECT_EQ(glyph.Pixels.size(), layout.PixelBytes());
      EXPECT_EQ(glyph.Height, layout.Rows);
      EXPECT_LE(glyph.Advance, layout.Width);
      // Rows at or past the font's height stay empty.
      const int lastRows = layout.Rows % 8;
      for (int x = 0; x < layout.Width && lastRows != 0; ++x) {
        EXPECT_EQ(static_cast<uint8_t>(glyph.Pixels[x * layout.ColumnBytes + layout.ColumnBytes - 1]) >> lastRows, 0) << x;
      }
      const int dark = DarkPixels({glyph});
      if (characters[i] == u' ') {
        EXPECT_EQ(dark, 0);
        EXPECT_GT(glyph.Advance, 0);
      } else {
        EXPECT_GT(dark, 0);
      }
    }
  }
}

TEST(PanelGlyphs, BoldIsDarker) {
  const QString text = QStringLiteral("ABCDEFGHabcdefgh0123");
  const int normal = DarkPixels(Render(EditFont(QStringLiteral("DejaVu Sans"), 10, 50, false), text));
  const int bold = DarkPixels(Render(EditFont(QStringLiteral("DejaVu Sans"), 10, 75, false), text));
  EXPECT_GT(bold, normal + normal / 10);
}

TEST(PanelGlyphs, FixedResolutionOf96Dpi) {
  modeltest::EnsureGuiApplication();
  EXPECT_EQ(MakePanelImage(QSize(1, 1)).logicalDpiY(), kPanelDpi);
  // 72 points at 96 dpi are 96 pixels, whatever the screen says.
  QFont pixels = MakePanelFont(EditFont(QStringLiteral("DejaVu Sans"), 72, 50, false));
  pixels.setPixelSize(96);
  QtGlyphRasterizer rasterizer;
  EXPECT_EQ(rasterizer.Measure(EditFont(QStringLiteral("DejaVu Sans"), 72, 50, false), QStringLiteral("M")).Rows, QFontMetrics(pixels).height());
}

TEST(PanelGlyphs, RealFontBlocksOfACompiledProject) {
  modeltest::EnsureGuiApplication();
  const std::unique_ptr<VarLibrary> library = modeltest::FixtureLibrary();
  QtGlyphRasterizer rasterizer;
  auto compile = [&](const DataDisplay& display) {
    LcdImageBuilder builder(library.get(), rasterizer);
    builder.Build(display);
    return builder.Image();
  };
  const DataDisplay display = modeltest::AllKindsProject();
  const QByteArray image = compile(display);
  const std::optional<modeltest::Block> root = modeltest::ReadImage(image);
  ASSERT_TRUE(root);
  // The font blocks stand between the pages (and the password page) and the two bitmaps.
  const size_t pages = display.Pages.size() + 1, bitmaps = display.Bitmaps.size();
  ASSERT_GT(root->Children.size(), pages + bitmaps);
  QByteArray firstNumberFont;
  for (size_t i = pages; i < root->Children.size() - bitmaps; ++i) {
    const modeltest::Block& block = root->Children[i];
    const uint8_t recordSize = static_cast<uint8_t>(image[block.Content()]);
    ASSERT_GT(recordSize, kGlyphRecordHeadSize);
    EXPECT_EQ((block.Own - 1) % recordSize, 0) << block.Offset;
    if (block.Tag == kTagNumberFont) {
      EXPECT_EQ((block.Own - 1) / recordSize, kNumberFontSize);
      if (firstNumberFont.isEmpty()) firstNumberFont = image.mid(block.Content(), block.Own);
    }
  }
  ASSERT_FALSE(firstNumberFont.isEmpty());

  // A number font is the same whatever the texts hold.
  DataDisplay other = display;
  std::get<EditStaticText>(other.Pages[1].Units[2]).Text = QStringLiteral("0123 xyz");
  const QByteArray otherImage = compile(other);
  EXPECT_NE(otherImage.indexOf(firstNumberFont), -1);
}
