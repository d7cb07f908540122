// The global ladder drawing metrics: the zoom and the cell size of the ladder views. Set when
// a PLC type is selected and whenever the zoom changes; the views and the painter read them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Tovra {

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

struct LadMetrics {
  int Zoom = 100;    // percent
  bool Fx = false;   // the smaller cells of a type in FX mode
  int CellWidth = 102;
  int CellHeight = 54;
};

// Cell 102 x 54, or 81 x 45 with the FX flag, scaled by zoom / 100. No failure.
void SetLadMetrics(int zoom, bool fx);
const LadMetrics& GetLadMetrics();

}  // namespace Tovra
