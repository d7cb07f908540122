#include "editor/GdiTables.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

using namespace Tovra;

namespace {

struct Rgb {
  int r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
Rgb RgbOf(const QColor& c) { return {c.red(), c.green(), c.blue()}; }

// A blank white canvas for pixel probes.
QImage Canvas(int w = 200, int h = 40) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

bool IsWhite(QRgb p) { return qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255; }
// Anti-aliased text blends its colour with the white ground: judge a pixel by its strongest ink.
bool IsReddish(QRgb p) { return qRed(p) > qGreen(p) + 40 && qRed(p) > qBlue(p) + 40; }
bool IsBluish(QRgb p) { return qBlue(p) > qRed(p) + 40 && qBlue(p) > qGreen(p) + 40; }
bool IsGreenish(QRgb p) { return qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40; }

// The x range [first, last] of pixels that pass the test; {-1, -1} when none does.
template <typename Pred>
std::pair<int, int> InkColumns(const QImage& image, Pred pred) {
  int first = -1, last = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (pred(image.pixel(x, y))) {
        if (first < 0 || x < first) first = x;
        last = std::max(last, x);
      }
  return {first, last};
}

bool InkOutside(const QImage& image, const Rect& r) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((x < r.left || x >= r.right || y < r.top || y >= r.bottom) && !IsWhite(image.pixel(x, y)))
        return true;
  return false;
}

}  // namespace

TEST(GdiTables, PaletteFixedValuesAndSystemColours) {
  QPalette system;
  system.setColor(QPalette::HighlightedText, QColor(1, 2, 3));
  system.setColor(QPalette::Button, QColor(4, 5, 6));
  system.setColor(QPalette::Highlight, QColor(7, 8, 9));
  const Rgb expected[GdiColourCount] = {
      {0, 0, 0},       {0, 128, 0},   {0, 0, 128},   {128, 0, 128}, {0, 0, 0},       {128, 128, 121},
      {128, 128, 0},   {0, 0, 0},     {0, 122, 204}, {0, 128, 0},   {192, 0, 0},     {192, 0, 0},
      {192, 0, 0},     {1, 2, 3},     {0, 122, 204}, {255, 255, 128}, {128, 0, 0},   {4, 5, 6},
      {4, 5, 6},       {255, 255, 255}, {220, 220, 220}, {7, 8, 9},
  };
  for (int i = 0; i < GdiColourCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(RgbOf(GdiColourValue(i, system)), expected[i]);
  }
}

TEST(GdiTables, PensFourStylesPerColourAndBrushes) {
  struct Case {
    int pen;
    Rgb colour;
    Qt::PenStyle style;
  };
  const Case cases[] = {
      {PenIndex(19, PenSolid), {255, 255, 255}, Qt::SolidLine},
      {PenIndex(7, PenDot), {0, 0, 0}, Qt::DotLine},
      {1, {0, 0, 0}, Qt::DashLine},
      {PenIndex(10, PenDashDot), {192, 0, 0}, Qt::DashDotLine},
      {GdiPenCount - 1, RgbOf(GdiColour(21)), Qt::DashDotLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pen);
    EXPECT_EQ(RgbOf(GdiPen(c.pen).color()), c.colour);
    EXPECT_EQ(GdiPen(c.pen).style(), c.style);
    EXPECT_EQ(GdiPen(c.pen).width(), 1);
  }
  EXPECT_EQ(PenIndex(19, PenSolid), 76);
  EXPECT_EQ(PenIndex(7, PenDot), 30);
  for (int c = 0; c < GdiColourCount; ++c) {
    EXPECT_EQ(GdiBrush(c).style(), Qt::SolidPattern);
    EXPECT_EQ(GdiBrush(c).color(), GdiColour(c));
  }
}

TEST(GdiTables, FontsByStyleBitsFitTheCellHeight) {
  const GdiFontStyle expected[GdiFontCount] = {
      {false, false, false}, {true, false, false}, {false, true, false}, {true, true, false},
      {false, false, true},  {true, false, true},  {false, true, true},  {true, true, true},
  };
  for (int i = 0; i < GdiFontCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(GdiFontStyleOf(i), expected[i]);
    const QFont& font = GdiFont(i);
    EXPECT_EQ(font.bold(), expected[i].Bold);
    EXPECT_EQ(font.italic(), expected[i].Italic);
    EXPECT_EQ(font.underline(), expected[i].Underline);
    EXPECT_LE(QFontMetrics(font).height(), 13);
    EXPECT_GE(QFontMetrics(font).height(), 11);
  }
  // Without the dialog face installed the texts come out in the suite's own sans-serif face.
  const QString family = QFontInfo(GdiFont(0)).family();
  EXPECT_TRUE(family == "Tahoma" || family == "DejaVu Sans") << family.toStdString();
}

TEST(GdiTables, SystemColoursAreReadOnceWhenBuilt) {
  const QPalette before = QGuiApplication::palette();
  QPalette first = before;
  first.setColor(QPalette::Highlight, QColor(10, 20, 30));
  QGuiApplication::setPalette(first);
  CreateGdiResources();
  QPalette changed = first;
  changed.setColor(QPalette::Highlight, QColor(200, 100, 50));
  QGuiApplication::setPalette(changed);
  EXPECT_EQ(RgbOf(GdiColour(ColourHighlight)), (Rgb{10, 20, 30}));
  QGuiApplication::setPalette(before);
  CreateGdiResources();
}

TEST(GdiTables, RunLayout) {
  // Every character is 10 pixels wide, a line 14 high; the rectangle is 100 x 30 at (10, 20).
  const Rect rect{10, 20, 110, 50};
  auto width = [](std::u16string_view t) { return int(t.size()) * 10; };
  using Places = std::vector<TextRunPlace>;
  struct Case {
    const char* what;
    std::u16string text;
    std::vector<ColourSpan> runs;
    unsigned flags;
    Places expected;
  };
  const Case cases[] = {
      {"left and top", u"ABCD", {{2, 1}, {2, 10}}, 0,
       {{u"AB", {10, 20, 30, 34}, 1}, {u"CD", {30, 20, 50, 34}, 10}}},
      {"right, vertically centred", u"ABCD", {{1, 1}, {3, 2}}, TextRight | TextVCentre,
       {{u"A", {70, 28, 80, 42}, 1}, {u"BCD", {80, 28, 110, 42}, 2}}},
      {"centre truncates toward zero, bottom", u"ABC", {{1, 1}, {2, 2}}, TextCentre | TextBottom,
       {{u"A", {45, 36, 55, 50}, 1}, {u"BC", {55, 36, 75, 50}, 2}}},
      {"runs longer than the text stop at its end", u"ABC", {{2, 1}, {5, 2}, {4, 3}}, 0,
       {{u"AB", {10, 20, 30, 34}, 1}, {u"C", {30, 20, 40, 34}, 2}}},
      {"an empty run draws nothing and the next goes on", u"ABC", {{1, 1}, {0, 5}, {2, 2}}, 0,
       {{u"A", {10, 20, 20, 34}, 1}, {u"BC", {20, 20, 40, 34}, 2}}},
      {"a right-aligned text wider than the rectangle starts at the left",
       u"ABCDEFGHIJKL", {{6, 1}, {6, 2}}, TextRight,
       {{u"ABCDEF", {10, 20, 70, 34}, 1}, {u"GHIJKL", {70, 20, 110, 34}, 2}}},
      {"runs wider than the rectangle: the last visible is cut, later ones not drawn",
       u"ABCDEFGHIJKLMNOP", {{8, 1}, {4, 2}, {4, 3}}, 0,
       {{u"ABCDEFGH", {10, 20, 90, 34}, 1}, {u"IJKL", {90, 20, 110, 34}, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LayoutTextRuns(c.text, rect, c.runs, c.flags, width, 14), c.expected);
  }
  // A line taller than the rectangle is cut at its bottom and starts at its top.
  const Places low = LayoutTextRuns(u"AB", {0, 0, 50, 10}, {{1, 1}, {1, 2}}, TextVCentre, width, 14);
  ASSERT_EQ(low.size(), 2u);
  EXPECT_EQ(low[1].Box, (Rect{10, 0, 20, 10}));
}

TEST(GdiTables, ExpandTabsToEightColumns) {
  EXPECT_EQ(ExpandTabs(u"A\tB"), u"A       B");
  EXPECT_EQ(ExpandTabs(u"\t"), u"        ");
  EXPECT_EQ(ExpandTabs(u"ABCDEFGH\tI"), u"ABCDEFGH        I");
}

TEST(GdiTables, FillRectIndexCoversExactlyTheRectangle) {
  QImage image = Canvas(40, 40);
  {
    QPainter painter(&image);
    FillRectIndex(painter, {5, 6, 15, 16}, 10);
    FillRectIndex(painter, {30, 30, 20, 35}, 10);  // inverted: nothing
  }
  const QRgb red = qRgb(192, 0, 0);
  EXPECT_EQ(image.pixel(5, 6), red);
  EXPECT_EQ(image.pixel(14, 15), red);
  EXPECT_TRUE(IsWhite(image.pixel(15, 10)));
  EXPECT_TRUE(IsWhite(image.pixel(10, 16)));
  EXPECT_TRUE(IsWhite(image.pixel(4, 10)));
  EXPECT_TRUE(IsWhite(image.pixel(25, 32)));
}

TEST(GdiTables, TextStaysInsideItsRectangleInItsColour) {
  QImage image = Canvas();
  const Rect rect{20, 5, 80, 30};
  {
    QPainter painter(&image);
    DrawTextInRect(painter, u"A long operand text that cannot fit", rect, 10, 0, TextVCentre);
  }
  EXPECT_FALSE(InkOutside(image, rect));
  auto [first, last] = InkColumns(image, IsReddish);
  EXPECT_GE(first, 20);
  EXPECT_GT(last, 60);  // the ellipsis fills the line up to the right edge
}

TEST(GdiTables, RightAlignedTextEndsAtTheRightEdge) {
  QImage image = Canvas();
  {
    QPainter painter(&image);
    DrawTextInRect(painter, u"I0.0", {0, 0, 150, 40}, 2, 1, TextRight | TextVCentre);
  }
  auto [first, last] = InkColumns(image, [](QRgb p) { return !IsWhite(p); });
  EXPECT_GT(first, 100);
  EXPECT_GE(last, 140);
  EXPECT_LT(last, 150);
}

TEST(GdiTables, RunsAreDrawnInTheirColoursLeftToRight) {
  struct Case {
    const char* what;
    bool list;
  };
  for (const Case c : {Case{"spans", false}, Case{"run list", true}}) {
    SCOPED_TRACE(c.what);
    QImage image = Canvas();
    const Rect rect{10, 0, 190, 40};
    {
      QPainter painter(&image);
      if (c.list)
        DrawTextRunList(painter, {TextRun(u"MMMM", 10), TextRun(u"WWWW", 2)}, rect);
      else
        DrawTextRuns(painter, u"MMMMWWWW", rect, 0, {{4, 10}, {4, 2}}, TextVCentre);
    }
    auto red = InkColumns(image, IsReddish);
    auto blue = InkColumns(image, IsBluish);
    ASSERT_GE(red.first, 10);
    ASSERT_GE(blue.first, 0);
    EXPECT_LT(red.second, blue.first);
    EXPECT_FALSE(InkOutside(image, rect));
    EXPECT_EQ(InkColumns(image, IsGreenish).first, -1);
  }
}

TEST(GdiTables, OneRunIsTheWholeTextAndNoRunDrawsNothing) {
  QImage one = Canvas(), none = Canvas();
  {
    QPainter painter(&one);
    DrawTextRuns(painter, u"MMMM", {0, 0, 200, 40}, 0, {{1, 1}}, TextVCentre);
    QPainter painterNone(&none);
    DrawTextRuns(painterNone, u"MMMM", {0, 0, 200, 40}, 0, {}, TextVCentre);
  }
  auto green = InkColumns(one, IsGreenish);
  EXPECT_GT(green.second - green.first, 20);  // all four letters, not only the run's one
  EXPECT_EQ(InkColumns(none, [](QRgb p) { return !IsWhite(p); }).first, -1);
}

TEST(GdiTables, RunsThatFitAreDrawnWhole) {
  // Each run is drawn in a box as wide as it measures: it must not lose its end to an ellipsis.
  auto ink = [](const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += IsWhite(image.pixel(x, y)) ? 0 : 1;
    return count;
  };
  const Rect rect{2, 0, 198, 40};
  for (const std::u16string& text : {std::u16string(u"NETWORK 0"), std::u16string(u"LD  I0.0  //go")}) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    QImage whole = Canvas(), runs = Canvas();
    {
      QPainter painter(&whole);
      DrawTextInRect(painter, text, rect, 0, 0, TextVCentre);
    }
    std::vector<ColourSpan> spans;
    for (size_t i = 0; i < text.size(); i += 2) spans.push_back({int32_t(std::min<size_t>(2, text.size() - i)), 0});
    {
      QPainter painter(&runs);
      DrawTextRuns(painter, text, rect, 0, spans, TextVCentre);
    }
    EXPECT_NEAR(ink(runs), ink(whole), ink(whole) / 10);
  }
}
