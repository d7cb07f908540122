// The global ladder drawing metrics: 13 sizes that every geometry and painting routine reads,
// set when a PLC type is selected and whenever the zoom changes; the fixed body widths and
// layout constants of the program editor; and the text-run record the painters share.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Tovra { inline namespace VarnSoft {

struct LadMetrics {
  int32_t Zoom = 100;  // percent
  bool Fx = false;     // the smaller cells of a type in FX mode
  int32_t TextLineHeight = 14;
  int32_t PinStub = 8;   // pin lead length; horizontal inset of box and element frames
  int32_t BoxInset = 2;  // vertical inset of box and element frames
  int32_t CellWidth = 102;
  int32_t CellHeight = 54;
  int32_t CellWidthTwoThirds = 68;
  int32_t CellHeightTwoThirds = 36;
  int32_t ContactWidth = 32;
  int32_t ContactHeight = 16;
  // Until the first SetLadMetrics these two keep the values the program starts with, which
  // are not those any zoom gives.
  int32_t CoilWidth = 32;
  int32_t CoilHeight = 16;
  int32_t FxBoxWidth = 94;
  int32_t FxBoxHeight = 18;

  friend bool operator==(const LadMetrics&, const LadMetrics&) = default;
};

// The normal form's base sizes (cell 102 x 54, contact 32 x 16, coil 40 x 16, FX box height 22)
// or the FX form's (81 x 45, 12 x 14, 32 x 14, 18), scaled by zoom / 100 with truncation; the
// two-thirds sizes from the scaled cell, the FX box width cell width - 16; text line, pin stub
// and box inset never scale. No range check: the editor passes 75 to 200.
void SetLadMetrics(int zoom, bool fx);
const LadMetrics& GetLadMetrics();

// Fixed widths of a network body, never rescaled: every network in the STL view, and an STL
// network shown in the LAD view (the narrowest ladder body at zoom 100, 8 cells less two thirds).
inline constexpr int32_t StlViewWidth = 420;
inline constexpr int32_t LadViewWidth = 8 * 102 - 68;

// Fixed layout of the program editor (pixels, never scaled).
inline constexpr int32_t MarginWidth = 32;         // break-point column 0..15, step arrow 16..31
inline constexpr int32_t MarginLineX = 31;
inline constexpr int32_t RightStripWidth = 16;     // behind the body
inline constexpr int32_t HeaderHeight = 17;
inline constexpr int32_t CommentLinePitch = 13;
inline constexpr int32_t CommentAreaExtra = 4;     // the comment area is this much taller than its lines
inline constexpr int32_t StlLinePitch = 13;
inline constexpr int32_t StlFirstLineTop = 2;
inline constexpr int32_t StlTextLeft = 6;
inline constexpr int32_t StlTextRight = 410;
inline constexpr int32_t StlMarkRight = 414;       // the power-flow mark is StlTextRight..StlMarkRight
inline constexpr int32_t InvalidBodyHeight = 26;   // a network whose form the view cannot show

// The form/view key of a network: form x 65536 + view form.
inline constexpr int32_t KeyStlInStl = 0x10001;
inline constexpr int32_t KeyStlInLad = 0x10002;
inline constexpr int32_t KeyLadInStl = 0x20001;
inline constexpr int32_t KeyLadInLad = 0x20002;
constexpr int32_t FormViewKey(int32_t form, int32_t viewForm) { return form * 65536 + viewForm; }

// A piece of text drawn in one colour of the shared colour table; a list of them makes one
// line, drawn left to right.
struct TextRun {
  std::u16string Text;
  int32_t Colour = 0;

  TextRun() = default;
  TextRun(std::u16string&& text, int32_t colour) : Text(std::move(text)), Colour(colour) {}
  TextRun(const std::u16string& text, int32_t colour) : Text(text), Colour(colour) {}
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

} }  // namespace Tovra::VarnSoft
