/*
 * Builds and serves the painters' shared colour, pen, brush and font tables and draws texts and
 * filled rectangles with them. The tables sit in one lazily created Tables object: Get builds it
 * on first use, CreateGdiResources replaces it with a freshly built one, and DeleteGdiResources
 * drops it. Every lookup clamps its index, so a bad index gives entry 0. Text drawing expands
 * tabs, optionally narrows the font to the rectangle's width, then draws one line with an end
 * ellipsis; coloured runs are first placed by LayoutTextRuns and then each is drawn with the same
 * path.
 */
#include "editor/GdiTables.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <array>
#include <memory>

namespace Tovra { inline namespace VarnSoft {

namespace {

// The fixed part of the palette; a negative red marks a colour read from the system palette.
struct FixedColour {
  // Red, green and blue components; a negative red means the colour comes from Role in the system
  // palette.
  int Red, Green, Blue;
  QPalette::ColorRole Role;
};
constexpr QPalette::ColorRole NoRole = QPalette::NoRole;
// One entry per colour index, in the order of the GdiColourIndex values.
constexpr FixedColour kPalette[GdiColourCount] = {
    {0, 0, 0, NoRole},        {0, 128, 0, NoRole},     {0, 0, 128, NoRole},
    {128, 0, 128, NoRole},    {0, 0, 0, NoRole},       {128, 128, 121, NoRole},
    {128, 128, 0, NoRole},    {0, 0, 0, NoRole},       {0, 122, 204, NoRole},
    {0, 128, 0, NoRole},      {192, 0, 0, NoRole},     {192, 0, 0, NoRole},
    {192, 0, 0, NoRole},      {-1, 0, 0, QPalette::HighlightedText},
    {0, 122, 204, NoRole},    {255, 255, 128, NoRole}, {128, 0, 0, NoRole},
    {-1, 0, 0, QPalette::Button}, {-1, 0, 0, QPalette::Button},
    {255, 255, 255, NoRole},  {220, 220, 220, NoRole}, {-1, 0, 0, QPalette::Highlight},
};

// Indexed by GdiPenStyle, so a pen's style is its index modulo four.
constexpr Qt::PenStyle kPenStyles[GdiPenStyleCount] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                                       Qt::DashDotLine};

// The font's cell height (ascent plus descent) in pixels.
constexpr int kFontCellHeight = 13;

struct Tables {
  std::array<QColor, GdiColourCount> Colours;
  std::array<QPen, GdiPenCount> Pens;
  std::array<QBrush, GdiColourCount> Brushes;
  std::array<QFont, GdiFontCount> Fonts;
};

// Null until the first lookup or CreateGdiResources.
std::unique_ptr<Tables> g_tables;

// Without an application object there is no system palette: use the usual desktop defaults.
QPalette SystemPalette() {
  if (QGuiApplication::instance()) return QGuiApplication::palette();
  QPalette p;
  p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
  p.setColor(QPalette::Button, QColor(240, 240, 240));
  p.setColor(QPalette::Highlight, QColor(0, 120, 215));
  return p;
}

// The index's bits select bold, italic and underline, so the eight fonts cover every combination
// of the three.
QFont MakeFont(int index) {
  QFont font;
  // The sans-serif face the dialogs were designed for, else the one that ships with the suite.
  font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  GdiFontStyle style = GdiFontStyleOf(index);
  font.setWeight(style.Bold ? QFont::Bold : QFont::Normal);
  font.setItalic(style.Italic);
  font.setUnderline(style.Underline);
  // The height is the whole character cell, so the pixel size is the largest whose cell fits.
  int size = kFontCellHeight;
  // Example: if 13 pixels gives a cell 15 high and 11 gives 13, the loop stops at 11; if no size
  // down to 2 fits, the loop ends at 1 without measuring it.
  for (; size > 1; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).height() <= kFontCellHeight) break;
  }
  font.setPixelSize(size);
  return font;
}

const Tables& Get() {
  // Builds the tables on the first lookup, so callers never see a null table.
  if (!g_tables) CreateGdiResources();
  return *g_tables;
}

// Any index outside 0 to count − 1 falls back to entry 0 instead of reading past the table.
int Clamp(int index, int count) { return index >= 0 && index < count ? index : 0; }

// Rect's right and bottom edges are exclusive, so the differences are the width and height QRect
// expects.
QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

Qt::Alignment AlignmentOf(unsigned flags) {
  // Centre wins over right when both flags are set, and vertical centre wins over bottom.
  Qt::Alignment a = (flags & TextCentre) ? Qt::AlignHCenter : (flags & TextRight) ? Qt::AlignRight : Qt::AlignLeft;
  a |= (flags & TextVCentre) ? Qt::AlignVCenter : (flags & TextBottom) ? Qt::AlignBottom : Qt::AlignTop;
  return a;
}

QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// Draws one line with an end ellipsis; the text is already tab-expanded.
void DrawLine(QPainter& painter, const QString& text, const Rect& rect, int colour, unsigned flags) {
  // An empty rectangle or text draws nothing and leaves the painter's pen untouched.
  if (rect.right <= rect.left || rect.bottom <= rect.top || text.isEmpty()) return;
  const QFontMetrics metrics(painter.font());
  // The ellipsis only where the text is wider than the rectangle by the measure the runs are laid
  // out with; the elision's own measure may count a text as a fraction of a pixel wider.
  const int width = rect.right - rect.left;
  QString shown = metrics.horizontalAdvance(text) <= width ? text : metrics.elidedText(text, Qt::ElideRight, width);
  painter.setPen(GdiColour(colour));
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.drawText(ToQRect(rect), int(AlignmentOf(flags)) | Qt::TextSingleLine, shown);
}

}  // namespace

QColor GdiColourValue(int index, const QPalette& system) {
  const FixedColour& c = kPalette[Clamp(index, GdiColourCount)];
  if (c.Red < 0) {
    QColor v = system.color(QPalette::Active, c.Role);
    // Rebuilt from red, green and blue only, so the colour is opaque whatever alpha the palette
    // gives.
    return QColor(v.red(), v.green(), v.blue());
  }
  return QColor(c.Red, c.Green, c.Blue);
}

GdiFontStyle GdiFontStyleOf(int fontIndex) {
  // Example: index 5 has bits 1 and 4, giving bold and underline without italic.
  int i = Clamp(fontIndex, GdiFontCount);
  return {(i & FontBold) != 0, (i & FontItalic) != 0, (i & FontUnderline) != 0};
}

// Example: pen 9 is colour 2 with style 9 % 4 = 1, a dashed line.
Qt::PenStyle GdiPenStyleOf(int penIndex) { return kPenStyles[Clamp(penIndex, GdiPenCount) % GdiPenStyleCount]; }

void CreateGdiResources() {
  // Built completely before it replaces g_tables, so a lookup never sees a half-filled table.
  auto t = std::make_unique<Tables>();
  const QPalette system = SystemPalette();
  for (int c = 0; c < GdiColourCount; ++c) {
    t->Colours[c] = GdiColourValue(c, system);
    for (int s = 0; s < GdiPenStyleCount; ++s) {
      QPen pen(t->Colours[c], 1, kPenStyles[s]);
      // A cosmetic pen keeps a one-pixel width whatever transform the painter has.
      pen.setCosmetic(true);
      t->Pens[PenIndex(c, s)] = pen;
    }
    t->Brushes[c] = QBrush(t->Colours[c], Qt::SolidPattern);
  }
  for (int f = 0; f < GdiFontCount; ++f) t->Fonts[f] = MakeFont(f);
  g_tables = std::move(t);
}

void DeleteGdiResources() { g_tables.reset(); }

const QColor& GdiColour(int index) { return Get().Colours[Clamp(index, GdiColourCount)]; }
const QPen& GdiPen(int index) { return Get().Pens[Clamp(index, GdiPenCount)]; }
const QBrush& GdiBrush(int index) { return Get().Brushes[Clamp(index, GdiColourCount)]; }
const QFont& GdiFont(int index) { return Get().Fonts[Clamp(index, GdiFontCount)]; }

SavedPainterState::SavedPainterState(QPainter& painter) : painter_(painter) { painter_.save(); }
SavedPainterState::~SavedPainterState() { painter_.restore(); }

void FillRectIndex(QPainter& painter, const Rect& rect, int colour) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  painter.fillRect(ToQRect(rect), GdiBrush(colour));
}

std::u16string ExpandTabs(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c != u'\t') {
      out += c;
      continue;
    }
    // Adds at least one blank, so a tab already on a multiple of eight still moves on to the next
    // one. Example: after "ab" a tab adds six blanks, reaching column 8.
    do out += u' ';
    while (out.size() % 8 != 0);
  }
  return out;
}

QFont NarrowedToFit(QFont font, int width, int natural, const std::function<int(const QFont&)>& need) {
  constexpr int kNarrowestStretch = 50;
  // Starts at the proportional guess and steps down one percent at a time. Example: width 80 and
  // natural 100 start at 80%; a natural of 300 would give 26%, so the start is raised to 50%; if
  // nothing fits, the 50% font is returned.
  for (int stretch = std::max(kNarrowestStretch, 100 * width / natural); stretch >= kNarrowestStretch; --stretch) {
    font.setStretch(stretch);
    if (need(font) <= width) break;
  }
  return font;
}

namespace {

// The table font, narrowed until the text fits the width when the flags ask for it.
QFont FontForText(int font, const QString& text, int width, unsigned flags) {
  QFont chosen = GdiFont(font);
  // Without TextFit, or with no width to fit, the table font is used as it is.
  if (!(flags & TextFit) || width <= 0) return chosen;
  const auto need = [&](const QFont& f) { return QFontMetrics(f).horizontalAdvance(text); };
  const int natural = need(chosen);
  // Only a text wider than the rectangle is narrowed; one that already fits keeps its natural
  // width.
  if (natural <= width) return chosen;
  return NarrowedToFit(chosen, width, natural, need);
}

}  // namespace

void DrawTextInRect(QPainter& painter, std::u16string_view text, const Rect& rect, int colour,
                    int font, unsigned flags) {
  // Restores the painter's font, pen and background mode when the call returns.
  SavedPainterState saved(painter);
  const QString line = ToQString(ExpandTabs(text));
  painter.setFont(FontForText(font, line, rect.right - rect.left, flags));
  DrawLine(painter, line, rect, colour, flags);
}

std::vector<TextRunPlace> LayoutTextRuns(std::u16string_view text, const Rect& rect,
                                         const std::vector<ColourSpan>& runs, unsigned flags,
                                         const TextWidthFn& width, int lineHeight) {
  std::vector<TextRunPlace> out;
  const int textWidth = width(text);
  const int rectWidth = rect.right - rect.left, rectHeight = rect.bottom - rect.top;
  int x = rect.left, y = rect.top;
  // Alignment applies only when the whole text is narrower than the rectangle; a wider text starts
  // at the left edge. Example: left 0, right 100, text width 40 and TextCentre give x = 30.
  if (textWidth < rectWidth) {
    if (flags & TextRight) x = rect.right - textWidth;
    else if (flags & TextCentre) x = rect.left + (rectWidth - textWidth) / 2;
  }
  if (lineHeight < rectHeight) {
    if (flags & TextBottom) y = rect.bottom - lineHeight;
    else if (flags & TextVCentre) y = rect.top + (rectHeight - lineHeight) / 2;
  }
  size_t pos = 0;
  for (const ColourSpan& run : runs) {
    if (x >= rect.right || pos >= text.size()) break;
    // A negative run length counts as zero, and a run reaching past the text is cut at the text's
    // end.
    size_t length = std::min<size_t>(size_t(std::max<int32_t>(run.Length, 0)), text.size() - pos);
    std::u16string_view piece = text.substr(pos, length);
    pos += length;
    // An empty piece still consumes its run and its colour but takes no box.
    if (piece.empty()) continue;
    // The box is cut at the rectangle's right and bottom, and the next run starts where this box
    // ends.
    Rect box{x, y, std::min(x + width(piece), rect.right), std::min(y + lineHeight, rect.bottom)};
    out.push_back({std::u16string(piece), box, run.Colour});
    x = box.right;
  }
  return out;
}

void DrawTextRuns(QPainter& painter, std::u16string_view text, const Rect& rect, int font,
                  const std::vector<ColourSpan>& runs, unsigned flags) {
  if (runs.empty()) return;
  // A single run goes through the plain path, which draws the whole text in that run's colour.
  if (runs.size() == 1) {
    DrawTextInRect(painter, text, rect, runs.front().Colour, font, flags);
    return;
  }
  SavedPainterState saved(painter);
  // The font is chosen for the whole text, so every run is drawn and measured with the same,
  // possibly narrowed, font.
  painter.setFont(FontForText(font, ToQString(ExpandTabs(text)), rect.right - rect.left, flags));
  const QFontMetrics metrics(painter.font());
  auto width = [&](std::u16string_view piece) {
    return metrics.horizontalAdvance(ToQString(ExpandTabs(piece)));
  };
  for (const TextRunPlace& place : LayoutTextRuns(text, rect, runs, flags, width, metrics.height()))
    DrawLine(painter, ToQString(ExpandTabs(place.Text)), place.Box, place.Colour, 0);
}

void DrawTextRunList(QPainter& painter, const std::vector<TextRun>& pieces, const Rect& rect) {
  std::u16string text;
  std::vector<ColourSpan> runs;
  runs.reserve(pieces.size());
  for (const TextRun& piece : pieces) {
    text += piece.Text;
    // Each piece becomes one run as long as its text, so runs and the joined text line up one for
    // one.
    runs.push_back({int32_t(piece.Text.size()), piece.Colour});
  }
  // Always font 0 and vertical centring, whatever the pieces hold.
  DrawTextRuns(painter, text, rect, 0, runs, TextVCentre);
}

} }  // namespace Tovra::VarnSoft
