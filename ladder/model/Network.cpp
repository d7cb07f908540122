/*
 * Works out how many grid cells each ladder element covers and how large a whole diagram is, from
 * the elements' pin and operand lists. The MaxIndex helpers find the largest index in a list and
 * start from -1, so an empty list gives -1. The span methods use these maxima, and
 * UpdateNetworkExtent takes the largest column plus width and row plus height over all elements.
 */
#include "model/Network.h"

#include <algorithm>

#include "env/Exceptions.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

int32_t MaxIndex(const std::vector<IdText>& pins, int32_t start) {
  for (const IdText& pin : pins) start = std::max(start, pin.id);
  return start;
}

int32_t MaxIndex(const std::vector<PinText>& pins, int32_t start) {
  for (const PinText& pin : pins) start = std::max(start, pin.index);
  return start;
}

void CheckKind(int32_t kind) {
  if (kind < LadKindLine || kind > LadKindFxBox) throw ExceptionLogicError();
}

}  // namespace

// The output pins are searched starting from the result for the input pins, so the maximum covers
// both lists.
int32_t MaxPinIndex(const LadElement& element) { return MaxIndex(element.powerOut, MaxIndex(element.powerIn, -1)); }

int32_t MaxOperandSlot(const LadElement& element) {
  return MaxIndex(element.operandsOut, MaxIndex(element.operandsIn, -1));
}

int32_t MaxInputPinIndex(const LadElement& element) { return MaxIndex(element.powerIn, -1); }
int32_t MaxOutputPinIndex(const LadElement& element) { return MaxIndex(element.powerOut, -1); }
int32_t MaxInputOperandSlot(const LadElement& element) { return MaxIndex(element.operandsIn, -1); }
int32_t MaxOutputOperandSlot(const LadElement& element) { return MaxIndex(element.operandsOut, -1); }

// Example: an FX box with 1 id, 2 input and 1 output operand spans 1+2+1+1 = 5 columns.
int32_t LadElement::ColumnSpan() const {
  CheckKind(kind);
  if (kind != LadKindFxBox) return 1;
  return static_cast<int32_t>(operandsId.size() + operandsIn.size() + operandsOut.size() + 1);
}

// Example: largest pin 2 and largest slot 4 give (6+4+6)/3 = 5 rows; with no pins or slots,
// (-3-1+6)/3 = 0 rows.
int32_t LadElement::RowSpan() const {
  CheckKind(kind);
  if (kind != LadKindBox) return 1;
  // Each row holds three operand slots; the box reaches down past its lowest pin and slot.
  return (3 * MaxPinIndex(*this) + MaxOperandSlot(*this) + 6) / 3;
}

LadDiagram::LadDiagram(std::vector<LadElement> elements_) : elements(std::move(elements_)) {
  UpdateNetworkExtent(*this);
}

void UpdateNetworkExtent(LadDiagram& diagram) {
  int32_t columns = 0;
  int32_t rows = 0;
  for (const LadElement& element : diagram.elements) {
    int32_t width = 0;
    int32_t height = 0;
    // A vertical link is taken as 2 by 2 cells from its own cell. Any other kind there is
    // rejected.
    if (!element.isCell) {
      if (element.kind != LadKindLine) throw ExceptionLogicError();
      width = 2;
      height = 2;
    } else if (element.kind == LadKindBox) {
      width = 2;
      height = std::max(element.RowSpan(), 0);
    } else if (element.kind == LadKindFxBox) {
      width = std::max(element.ColumnSpan(), 0);
      height = std::max(element.RowSpan(), 0);
    } else {
      CheckKind(element.kind);
      width = 1;
      height = 1;
    }
    // Example: a box at column 3, row 1 with RowSpan 5 raises columns to at least 5 and rows to at
    // least 6.
    columns = std::max(columns, element.column + width);
    rows = std::max(rows, element.row + height);
  }
  diagram.columns = columns;
  diagram.rows = rows;
}

void CheckNetworkForm(int32_t form) {
  if (form != FormStl && form != FormLad) throw ExceptionLogicError();
}

} }  // namespace Tovra::VarnSoft
