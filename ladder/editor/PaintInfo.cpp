/*
 * Turns ladder elements and STL lines into paint records of text, colour spans, value samples and
 * power flow. Each builder first asks IsWorkNetworkSelected, and in a selected network every
 * colour becomes PaintSelected. Operands share one path: a symbol is turned into its address, and
 * Resolve looks the address up with the slot's capacity key. The text then shows a live value, a
 * marker or the other spelling, or it is read as a constant, or it is painted as an error. The
 * value samples gathered along the way, one per operand, feed the power-flow computation of
 * LiveValues.
 */
#include "editor/PaintInfo.h"

#include "editor/LadElementText.h"
#include "env/AccessKey.h"
#include "env/Constant.h"
#include "model/DisplayText.h"
#include "model/SymbolResolve.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// A text built piece by piece, one colour span per piece; every colour becomes the highlighted
// text colour in a selected network.
class ColouredText {
 public:
  // Holds references into the caller's record and clears them, so each build starts from an empty
  // text and an empty span list.
  ColouredText(std::u16string& text, std::vector<ColourSpan>& spans, bool selected)
      : text_(text), spans_(spans), selected_(selected) {
    text_.clear();
    spans_.clear();
  }
  void Add(std::u16string_view piece, int32_t colour) {
    // Empty pieces add no span, so every span has a length of at least one.
    if (piece.empty()) return;
    text_ += piece;
    // Spans store lengths, not offsets, and cover the text in order from its first character.
    spans_.push_back({int32_t(piece.size()), selected_ ? int32_t(PaintSelected) : colour});
  }
  // " [", the value, "]" as the live values and markers are written.
  void AddBracketed(std::u16string_view inner) {
    Add(u" ", PaintAddress);
    Add(u"[", PaintBracket);
    Add(inner, PaintValue);
    Add(u"]", PaintBracket);
  }

 private:
  std::u16string& text_;
  std::vector<ColourSpan>& spans_;
  bool selected_;
};

// A key that does not parse counts as refusing constants; nothing is thrown here.
bool AllowsConstants(const std::u16string& key) {
  AccessKey parsed;
  return parsed.TryParse(key) && (parsed.Flags & KeyConstant) != 0;
}

// The operand's value as a constant of the slot's data type.
bool ParseConstant(const Project& project, int32_t dataType, std::u16string_view text, ConstantValue& value) {
  // The range check comes first because ConstantValue::Parse throws ExceptionLogicError for a type
  // outside the table; a slot with such a type simply yields no constant.
  return dataType >= 0 && dataType < DataTypeCount && value.Parse(project.managerVar, dataType, text);
}

// What an operand text is for its slot: a resolved address (with its marker text), a constant,
// or neither.
struct OperandKind {
  bool address = false;
  OperandCode code;
  bool bitGroup = false;
  std::u16string marker;
};

// Parses the text and searches for it with the slot's Capacity key; a text that is no operand, or
// that the key refuses, leaves address false. A text that reads as an operand under a malformed
// key throws ExceptionFormatError from the search. A group count above zero marks a bit group.
OperandKind Resolve(const std::u16string& absolute, const FunOperand& definition, const Project& project) {
  OperandKind kind;
  OperandAddress operand;
  if (operand.ParseOperand(absolute) &&
      project.managerVar.FindOperandMarker(definition.Capacity, operand, kind.code, kind.marker)) {
    kind.address = true;
    kind.bitGroup = operand.GroupCount > 0;
  }
  return kind;
}

}  // namespace

bool IsWorkNetworkSelected(const EditorState& state) {
  // The selection is the half-open range from selectionFirst up to selectionEnd, with -1 for none;
  // for example, first 2 and end 5 select networks 2, 3 and 4.
  return state.selectionFirst != -1 && state.selectionEnd != -1 && state.selectionFirst < state.selectionEnd &&
         state.selectionFirst <= state.workNetwork && state.workNetwork < state.selectionEnd;
}

void BuildPinLabel(const std::u16string& libraryName, const EditorState& state, const IdText& pin, TextRun& label) {
  label.Text = pin.text;
  // The selected colour wins over the name check.
  label.Colour = IsWorkNetworkSelected(state) ? PaintSelected : pin.text == libraryName ? PaintLine : PaintError;
}

void BuildOperandLabel(const PinText& operand, const EditorState& state, OperandLabel& label,
                       const FunOperand& definition, bool marker, const LiveValues& values, const Project& project) {
  const bool selected = IsWorkNetworkSelected(state);
  const uint32_t block = uint32_t(state.blockNumber);
  label.name = operand.name;
  label.nameColour = selected ? PaintSelected : operand.name == definition.Name ? PaintLine : PaintError;
  // Reset before any branch, so every early return leaves no stale value.
  label.valueKnown = 0;
  label.value = 0;
  std::u16string absolute = operand.text;
  // absolute becomes the address when the stored text is a symbol, and symbol becomes the symbol
  // when the stored text is an address that has one; both start from the text as stored.
  const bool isSymbol = SymbolToAddress(absolute, project.symbolTables, block);
  std::u16string symbol = operand.text;
  const bool hasSymbol = AddressToSymbol(symbol, project.symbolTables, block);
  ColouredText text(label.text, label.spans, selected);

  const OperandKind kind = Resolve(absolute, definition, project);
  if (kind.address) {
    // The text is shown as stored, so a symbol stays a symbol and only its colour differs.
    text.Add(operand.text, isSymbol ? PaintSymbol : PaintAddress);
    std::u16string live;
    // A true return gives a live value; when it parses as a constant of the slot's type, it
    // becomes the operand's value sample.
    if (values.ValueText(kind.code, kind.bitGroup, definition.Const, live)) {
      text.AddBracketed(live);
      ConstantValue value;
      if (ParseConstant(project, definition.Const, live, value)) {
        label.valueKnown = 1;
        label.value = value.Value;
      }
    } else if (!live.empty()) {
      text.AddBracketed(live);
    } else {
      // With no live text, the other spelling goes in parentheses: the address for a symbol, the
      // symbol for an address. The marker text follows only when the caller asked for markers.
      if (isSymbol || hasSymbol) {
        text.Add(u" ", PaintAddress);
        text.Add(u"(", PaintBracket);
        text.Add(isSymbol ? absolute : symbol, PaintBracket);
        text.Add(u")", PaintBracket);
      }
      if (!kind.marker.empty() && marker) text.AddBracketed(kind.marker);
    }
    return;
  }
  ConstantValue constant;
  if (AllowsConstants(definition.Capacity) && ParseConstant(project, definition.Const, absolute, constant)) {
    text.Add(operand.text, PaintValue);
    // A constant with an index register is shown, but it leaves valueKnown and value at 0.
    label.valueKnown = constant.IndexRegister == -1 ? 1 : 0;
    label.value = label.valueKnown ? constant.Value : 0;
    return;
  }
  // Reached when the text is neither an address the key accepts nor an allowed constant.
  text.Add(operand.text, PaintError);
}

void BuildElementPaintInfo(const LadElement& element, const EditorState& state, ElementPaintInfo& info,
                           const LiveValues& values, const Project& project) {
  // Reset so that no pin or label of an earlier build survives.
  info = ElementPaintInfo();
  const bool selected = IsWorkNetworkSelected(state);
  const FunLadUnit* unit = FindElementDefinition(element, project);
  // With no library definition, every colour is the error colour, or the selected one, and texts
  // are shown as stored. Each operand label gets one span over its whole stored text, and the
  // power flow stays unknown.
  if (!unit) {
    const int32_t error = selected ? PaintSelected : PaintError;
    info.symbolColour = info.powerFlowColour = info.nameColour = info.numberColour = error;
    for (const IdText& pin : element.powerIn) info.inputPins.emplace_back(pin.text, error);
    for (const IdText& pin : element.powerOut) info.outputPins.emplace_back(pin.text, error);
    auto stored = [&](const std::vector<PinText>& pins, std::vector<OperandLabel>& labels) {
      for (const PinText& pin : pins)
        labels.push_back({pin.name, error, pin.text, {{int32_t(pin.text.size()), error}}, 0, 0});
    };
    stored(element.operandsId, info.idOperands);
    stored(element.operandsIn, info.inputOperands);
    stored(element.operandsOut, info.outputOperands);
    info.powerFlow = PowerUnknown;
    return;
  }
  info.symbolColour = selected ? PaintSelected : PaintLine;
  info.powerFlowColour = selected ? PaintSelected : PaintMark;
  info.nameColour = selected ? PaintSelected : PaintName;
  info.numberColour = selected ? PaintSelected : PaintValue;
  auto pins = [&](const std::vector<IdText>& stored, const std::vector<std::u16string>& names,
                  std::vector<TextRun>& labels) {
    for (size_t i = 0; i < stored.size(); ++i) {
      TextRun& label = labels.emplace_back();
      // A stored pin beyond the library's list is compared with an empty name.
      BuildPinLabel(i < names.size() ? names[i] : std::u16string(), state, stored[i], label);
    }
  };
  pins(element.powerIn, unit->PowerIn, info.inputPins);
  pins(element.powerOut, unit->PowerOut, info.outputPins);
  // Samples are gathered in id, input, output order, one per operand, and passed to LadPowerFlow
  // with the unit.
  std::vector<ValueSample> samples;
  auto operands = [&](const std::vector<PinText>& stored, const std::vector<FunOperand>& definitions,
                      std::vector<OperandLabel>& labels) {
    // The definition was found by the lists' sizes, so every operand has its definition.
    for (size_t i = 0; i < stored.size(); ++i) {
      OperandLabel& label = labels.emplace_back();
      // The slot's Marker field decides whether an offline address shows its marker text.
      BuildOperandLabel(stored[i], state, label, definitions[i], definitions[i].Marker != 0, values, project);
      samples.push_back({label.valueKnown, label.value});
    }
  };
  operands(element.operandsId, unit->OperandId, info.idOperands);
  operands(element.operandsIn, unit->OperandIn, info.inputOperands);
  operands(element.operandsOut, unit->OperandOut, info.outputOperands);
  info.powerFlow = values.LadPowerFlow(*unit, samples);
}

void BuildStlLineRuns(const StlLine& line, const EditorState& state, StlLinePaintInfo& info, const LiveValues& values,
                      const Project& project) {
  const bool selected = IsWorkNetworkSelected(state);
  info.values.clear();
  info.powerFlow = PowerUnknown;
  ColouredText text(info.text, info.spans, selected);
  std::u16string mnemonic = line.mnemonic;
  // The lookup uses the mnemonic after the subroutine table's EntryNameToAddress has run on it in
  // place; the painted text keeps line.mnemonic as written.
  project.programBlocks.subroutineTable.EntryNameToAddress(mnemonic);
  std::vector<const FunStlUnit*> units;
  // The query carries the operand count, so a found unit's Operands can be indexed by the line's
  // operand positions.
  project.managerFun.FindLibraryEntriesByName(UnitQuery{mnemonic, int32_t(line.operands.size())}, units);
  // A zero number is not shown; any other is "#" and its decimal text, for example 3 gives "#3".
  const std::u16string number = line.number != 0 ? u"#" + IntToText(line.number) : std::u16string();

  // No entry, or several with the same name and count, marks the whole line as unknown.
  if (units.size() != 1) {
    info.markColour = selected ? PaintSelected : PaintError;
    text.Add(line.mnemonic, PaintError);
    if (!number.empty()) text.Add(number, PaintError);
    for (size_t i = 0; i < line.operands.size(); ++i) {
      // Two blanks go before the first operand and a comma with a blank between later ones;
      // operands X0 and Y1 give "  X0, Y1".
      text.Add(i == 0 ? u"  " : u", ", PaintError);
      text.Add(line.operands[i], PaintError);
    }
  } else {
    const FunStlUnit& unit = *units.front();
    info.markColour = selected ? PaintSelected : PaintMark;
    text.Add(line.mnemonic, PaintName);
    if (!number.empty()) text.Add(number, PaintValue);
    const uint32_t block = uint32_t(state.blockNumber);
    for (size_t i = 0; i < line.operands.size(); ++i) {
      text.Add(i == 0 ? u"  " : u", ", PaintAddress);
      // Resolution matches BuildOperandLabel, except that an offline operand never gets its other
      // spelling in parentheses.
      const FunOperand& definition = unit.Operands[i];
      std::u16string absolute = line.operands[i];
      const bool isSymbol = SymbolToAddress(absolute, project.symbolTables, block);
      const OperandKind kind = Resolve(absolute, definition, project);
      // Each operand pushes exactly one sample, which stays default unless a live value or an
      // index-free constant fills it, so info.values lines up with the operands.
      ValueSample sample;
      ConstantValue constant;
      if (kind.address) {
        text.Add(line.operands[i], isSymbol ? PaintSymbol : PaintAddress);
        std::u16string live;
        if (values.ValueText(kind.code, kind.bitGroup, definition.Const, live)) {
          text.AddBracketed(live);
          ConstantValue value;
          if (ParseConstant(project, definition.Const, live, value)) sample = {1, value.Value};
        } else if (!live.empty()) {
          text.AddBracketed(live);
        } else if (!kind.marker.empty() && definition.Marker != 0) {
          text.AddBracketed(kind.marker);
        }
      } else if (AllowsConstants(definition.Capacity) && ParseConstant(project, definition.Const, absolute, constant)) {
        text.Add(absolute, PaintValue);
        if (constant.IndexRegister == -1) sample = {1, constant.Value};
      } else {
        text.Add(absolute, PaintError);
      }
      info.values.push_back(sample);
    }
    // Power flow is computed only for a known instruction; an unknown line keeps PowerUnknown.
    info.powerFlow = values.StlPowerFlow(info.values, unit);
  }
  if (!line.comment.empty()) {
    // Only the first comment entry is painted, after "//"; the two-blank gap is dropped when there
    // is no mnemonic, so a comment-only line starts at the margin.
    if (!line.mnemonic.empty()) text.Add(u"  ", PaintComment);
    text.Add(u"//" + line.comment.front(), PaintComment);
  }
}

} }  // namespace Tovra::VarnSoft
