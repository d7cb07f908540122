// The contents of one program block: networks, each held either as statement-list lines or as a
// ladder diagram, with its comment. Plain value types: copies are deep, comparisons by value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "env/IdText.h"

namespace Tovra { inline namespace VarnSoft {

// An operand pin of a ladder element: its position in the unit's list, the operand's name in the
// library and the operand text the user wrote.
struct PinText {
  PinText() = default;
  PinText(int32_t index_, std::u16string name_, std::u16string text_)
      : index(index_), name(std::move(name_)), text(std::move(text_)) {}

  int32_t index = 0;
  std::u16string name;
  std::u16string text;

  bool operator==(const PinText&) const = default;
};

// Element kinds; 2 to 7 are the "Look" values of the library's LAD units.
enum : int32_t {
  LadKindLine = 1,
  LadKindContact = 2,
  LadKindCoil = 3,
  LadKindBox = 4,
  LadKindFxContact = 5,
  LadKindFxCoil = 6,
  LadKindFxBox = 7,
};

struct LadElement {
  int32_t column = 0;
  int32_t row = 0;
  uint8_t isCell = 0;  // 0: a vertical link on the right edge of its cell down to the next row
  int32_t kind = 0;
  std::u16string name;
  int32_t number = 0;
  std::vector<IdText> powerIn;
  std::vector<IdText> powerOut;
  std::vector<PinText> operandsId;
  std::vector<PinText> operandsIn;
  std::vector<PinText> operandsOut;
  std::vector<std::u16string> comment;

  bool operator==(const LadElement&) const = default;

  // Cells the element covers to the right (FX box: mnemonic cell and one per operand) and
  // downwards (box: as far as its lowest pin or operand slot). ExceptionLogicError for a kind
  // outside 1..7.
  int32_t ColumnSpan() const;
  int32_t RowSpan() const;
};

// Largest power-pin row offset over both pin lists, -1 for none.
int32_t MaxPinIndex(const LadElement& element);
// Largest operand slot over the input and output operands, -1 for none.
int32_t MaxOperandSlot(const LadElement& element);
// The same over one list.
int32_t MaxInputPinIndex(const LadElement& element);
int32_t MaxOutputPinIndex(const LadElement& element);
int32_t MaxInputOperandSlot(const LadElement& element);
int32_t MaxOutputOperandSlot(const LadElement& element);

struct LadDiagram {
  LadDiagram() = default;
  // The extent is computed from the elements.
  explicit LadDiagram(std::vector<LadElement> elements_);

  int32_t columns = 0;
  int32_t rows = 0;
  std::vector<LadElement> elements;

  // Same elements in the same order, and the same extent.
  bool operator==(const LadDiagram&) const = default;
};

// Sets the diagram's columns and rows to the extent of its elements (0 and 0 for none): the
// largest column plus width and row plus height. ExceptionLogicError for a cell element of a kind
// outside 1..7 or a vertical link of another kind than 1.
void UpdateNetworkExtent(LadDiagram& diagram);

struct StlLine {
  std::u16string mnemonic;
  int32_t number = 0;
  std::vector<std::u16string> operands;
  std::vector<std::u16string> comment;  // one element (the text after "//") or none

  bool operator==(const StlLine&) const = default;
};

enum : int32_t { FormStl = 1, FormLad = 2 };

struct Network {
  int32_t form = FormLad;
  std::vector<StlLine> stlLines;
  LadDiagram lad;
  std::vector<std::u16string> commentLines;

  bool operator==(const Network&) const = default;

  // Converts the ladder diagram into STL lines with the current project's instruction library
  // and makes STL the form; an empty diagram leaves an empty network in STL form. Throws the
  // analysis errors of a diagram without statement-list form, and leaves the network unchanged.
  void ConvertToStl();
  // Converts the STL lines into a ladder diagram with the current project's instruction library
  // and makes LAD the form; a network without instructions becomes an empty LAD network. Throws
  // the analysis errors of STL without ladder form, and leaves the network unchanged.
  void ConvertToLad();
};

// Throws ExceptionLogicError unless the form is 1 (STL) or 2 (LAD).
void CheckNetworkForm(int32_t form);

} }  // namespace Tovra::VarnSoft
