// The shared drawing resources of every VarnSoft painter: 22 colours, 88 pens (four styles per
// colour), 22 solid brushes and 8 fonts, all chosen by small index numbers, and the text
// routines that draw a text in a rectangle, a text in coloured runs and a filled rectangle.
//
// The tables are built once, on the first use or by CreateGdiResources after the application
// object exists (Qt fonts and the system palette need it), and are read-only afterwards. The
// system colours (highlight, highlighted text, button face) are read from the application
// palette when the tables are built and are not read again.
//
// Rectangles are Tovra::Rect: right and bottom edges exclusive.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPen>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "env/Helpers.h"
#include "env/LadMetrics.h"

class QPainter;

namespace Tovra { inline namespace VarnSoft {

inline constexpr int GdiColourCount = 22;
inline constexpr int GdiPenStyleCount = 4;
inline constexpr int GdiPenCount = GdiColourCount * GdiPenStyleCount;
inline constexpr int GdiFontCount = 8;

// Pen styles, in table order: the pen of colour c and style s is pen c x 4 + s.
enum GdiPenStyle : int { PenSolid = 0, PenDash = 1, PenDot = 2, PenDashDot = 3 };
constexpr int PenIndex(int colour, int style) { return colour * GdiPenStyleCount + style; }

// Font index bits.
enum GdiFontBits : int { FontBold = 1, FontItalic = 2, FontUnderline = 4 };

// Text alignment flags of the text routines; without them a text sits left and top.
enum GdiTextAlign : unsigned {
  TextCentre = 1,    // horizontally centred
  TextRight = 2,
  TextVCentre = 4,   // vertically centred
  TextBottom = 8,
  TextFit = 16,      // narrowed to fit the rectangle's width (see NarrowedToFit) before an ellipsis cuts it
};

// Colour indexes with a fixed meaning in the painters.
enum GdiColourIndex : int {
  ColourText = 0,            // normal text of the grids and the ladder painter
  ColourUsedBit = 1,         // used bits and bytes in the usage maps; edit-control text
  ColourBlack = 7,           // margin line, rubber band
  ColourInvalidText = 11,    // text of invalid grid cells
  ColourHighlightText = 13,  // system: highlighted text
  ColourCellCursor = 14,     // the ladder cell cursor
  ColourButtonFace = 17,     // system: button face
  ColourBreakStrip = 18,     // system: button face, the break-point strip
  ColourWindow = 19,         // white editor background
  ColourEditBack = 20,       // background of the editor's edit control
  ColourHighlight = 21,      // system: selected cells
};

// The colour of a table index, taking the system colours from the given palette. Pure.
QColor GdiColourValue(int index, const QPalette& system);

struct GdiFontStyle {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  friend bool operator==(const GdiFontStyle&, const GdiFontStyle&) = default;
};
GdiFontStyle GdiFontStyleOf(int fontIndex);
Qt::PenStyle GdiPenStyleOf(int penIndex);

// Builds the tables now (reading the application palette); later calls rebuild them.
void CreateGdiResources();
// Drops the tables; the next use builds them again.
void DeleteGdiResources();

// Table entries; an index outside its table gives entry 0.
const QColor& GdiColour(int index);
const QPen& GdiPen(int index);
const QBrush& GdiBrush(int index);
const QFont& GdiFont(int index);

// The painters' scope guard: saves the painter's state and restores it when it goes.
class SavedPainterState {
 public:
  explicit SavedPainterState(QPainter& painter);
  ~SavedPainterState();
  SavedPainterState(const SavedPainterState&) = delete;
  SavedPainterState& operator=(const SavedPainterState&) = delete;

 private:
  QPainter& painter_;
};

// Fills the rectangle with the table brush of the colour; an empty rectangle draws nothing.
void FillRectIndex(QPainter& painter, const Rect& rect, int colour);

// A text with a fixed place, in a face that may be wider than the one the place was made for, is
// drawn narrowed rather than cut: the font narrowed until need(font) is at most the width, from
// the proportional guess (natural is the need at the font's own width) down to half the font's
// width, since widths do not shrink exactly in proportion (hinting). Answers the last font tried.
QFont NarrowedToFit(QFont font, int width, int natural, const std::function<int(const QFont&)>& need);

// Draws the text on one line in the rectangle, transparent background, table font and colour,
// tabs expanded, an ellipsis at the end when it does not fit, clipped to the rectangle.
void DrawTextInRect(QPainter& painter, std::u16string_view text, const Rect& rect, int colour,
                    int font, unsigned flags);

// Draws the text as consecutive runs, each in its colour (see LayoutTextRuns); one run is the
// whole text in that run's colour, no run draws nothing.
void DrawTextRuns(QPainter& painter, std::u16string_view text, const Rect& rect, int font,
                  const std::vector<ColourSpan>& runs, unsigned flags);

// Joins the pieces into one text with one run per piece and draws it with font 0, vertically
// centred and left-aligned.
void DrawTextRunList(QPainter& painter, const std::vector<TextRun>& pieces, const Rect& rect);

// Where each run of a text goes: the text's start is aligned in the rectangle when the text is
// narrower (or lower) than it, each run takes the next Length characters and is drawn in a box
// as wide as it measures, cut at the rectangle's right and bottom; the next run starts where the
// previous box ends, and the layout stops at the rectangle's right edge or the text's end.
struct TextRunPlace {
  std::u16string Text;
  Rect Box;
  int32_t Colour = 0;
  friend bool operator==(const TextRunPlace&, const TextRunPlace&) = default;
};
using TextWidthFn = std::function<int(std::u16string_view)>;
std::vector<TextRunPlace> LayoutTextRuns(std::u16string_view text, const Rect& rect,
                                         const std::vector<ColourSpan>& runs, unsigned flags,
                                         const TextWidthFn& width, int lineHeight);

// Tabs become blanks up to the next multiple of eight characters.
std::u16string ExpandTabs(std::u16string_view text);

} }  // namespace Tovra::VarnSoft
