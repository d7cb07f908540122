// What the painters draw, prepared as plain records before anything is drawn: the texts and
// colours of a ladder element (pin labels, operand labels with their live values, symbols and
// markers) and its power flow, and the coloured text of an STL line with its power flow. Colours
// are indexes into the shared colour table; in a network of the selected range every colour is
// the highlighted-text colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/LiveValues.h"
#include "env/Helpers.h"
#include "env/LadMetrics.h"
#include "model/EditorState.h"
#include "model/Network.h"
#include "model/Project.h"

namespace Tovra { inline namespace VarnSoft {

// Colours of the element and line texts.
enum PaintColour : int32_t {
  PaintAddress = 0,       // address operands, blanks and separators
  PaintComment = 1,
  PaintName = 2,          // element names and mnemonics
  PaintSymbol = 3,        // operands written as symbols
  PaintBracket = 5,       // brackets, parentheses and what the parentheses hold
  PaintValue = 6,         // constants, live values, marker texts, numbers
  PaintLine = 7,          // symbol lines, pin and operand names as the library has them
  PaintMark = 8,          // power-flow marks
  PaintError = 10,        // what the library does not know or does not accept
  PaintSelected = 13,     // everything in a selected network
};

// The work network lies in the selected network range.
bool IsWorkNetworkSelected(const EditorState& state);

struct OperandLabel {
  std::u16string name;
  int32_t nameColour = 0;
  std::u16string text;
  std::vector<ColourSpan> spans;  // cover the text from its first character
  uint8_t valueKnown = 0;
  int32_t value = 0;

  bool operator==(const OperandLabel&) const = default;
};

struct ElementPaintInfo {
  int32_t symbolColour = 0;
  int32_t powerFlowColour = 0;
  int32_t nameColour = 0;
  int32_t numberColour = 0;
  std::vector<TextRun> inputPins;
  std::vector<TextRun> outputPins;
  std::vector<OperandLabel> idOperands;
  std::vector<OperandLabel> inputOperands;
  std::vector<OperandLabel> outputOperands;
  int32_t powerFlow = 0;

  bool operator==(const ElementPaintInfo&) const = default;
};

// The element's texts, colours and power flow; an element the library does not know is drawn
// all in the error colour with its texts as stored.
void BuildElementPaintInfo(const LadElement& element, const EditorState& state, ElementPaintInfo& info,
                           const LiveValues& values = NoLiveValues(), const Project& project = CurrentProject());
// The pin's stored name, in the line colour when the library names the pin so, else in red.
void BuildPinLabel(const std::u16string& libraryName, const EditorState& state, const IdText& pin, TextRun& label);
// The operand as stored: an address in black, a symbol in purple, a constant in olive, anything
// else in red; then online the live value in brackets, offline the symbol's address or the
// address's symbol in parentheses and, when the slot asks for it, the marker text in brackets.
void BuildOperandLabel(const PinText& operand, const EditorState& state, OperandLabel& label,
                       const FunOperand& definition, bool marker, const LiveValues& values = NoLiveValues(),
                       const Project& project = CurrentProject());

struct StlLinePaintInfo {
  int32_t markColour = 0;
  std::u16string text;
  std::vector<ColourSpan> spans;
  std::vector<ValueSample> values;  // one per operand of a known instruction
  int32_t powerFlow = PowerUnknown;

  bool operator==(const StlLinePaintInfo&) const = default;
};

// The line's text in colours: mnemonic, number, operands (with live values or marker texts, never
// the symbol's address) and the first comment; a line the library does not know in red but for
// its comment.
void BuildStlLineRuns(const StlLine& line, const EditorState& state, StlLinePaintInfo& info,
                      const LiveValues& values = NoLiveValues(), const Project& project = CurrentProject());

} }  // namespace Tovra::VarnSoft
