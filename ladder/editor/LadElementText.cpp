/*
 * Turns ladder elements to and from their one-line text form and builds them from instruction
 * library entries. ElementOf and FillOperands build every element the same way, from an entry's
 * kind, keyword, power pins and operand definitions, taken as id operands, then inputs, then
 * outputs; parsing, building by index and printing all keep that order. FindElementDefinition
 * finds an element's entry again by kind, keyword and operand list sizes, and printing and operand
 * normalising depend on it finding exactly one. Names go through the subroutine table in both
 * directions when the state is symbolic.
 */
#include "editor/LadElementText.h"

#include "editor/LadGeometry.h"
#include "env/Exceptions.h"
#include "env/Helpers.h"
#include "model/StlText.h"
#include "model/SymbolResolve.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Stands in for every operand not typed yet: ParseElementText pads with it, and
// BuildElementFromLibrary fills every operand with it.
const std::u16string kMissingOperand = u"???";

const PouTable& Subroutines(const Project& project) { return project.programBlocks.subroutineTable; }

// Kind, name, number and power pins of the entry's element at cell (0, 0).
LadElement ElementOf(const FunLadUnit& unit, int32_t number) {
  LadElement element;
  element.isCell = 1;
  element.kind = unit.Look;
  element.name = unit.Keyword;
  element.number = number;
  // A pin's id is its position in the entry's list, so the first power input gets id 0.
  for (size_t i = 0; i < unit.PowerIn.size(); ++i) element.powerIn.push_back({int32_t(i), unit.PowerIn[i]});
  for (size_t i = 0; i < unit.PowerOut.size(); ++i) element.powerOut.push_back({int32_t(i), unit.PowerOut[i]});
  return element;
}

// The entry's operand lists with the texts taken in order from `texts` (id, input, output).
template <class Text>
void FillOperands(LadElement& element, const FunLadUnit& unit, Text&& text) {
  // The order id, input, output fixes which callback call fills which operand, and
  // ParseElementText hands out its tokens in that same order. Pins are appended, so the element's
  // lists must start empty.
  const std::pair<const std::vector<FunOperand>*, std::vector<PinText>*> lists[] = {
      {&unit.OperandId, &element.operandsId}, {&unit.OperandIn, &element.operandsIn},
      {&unit.OperandOut, &element.operandsOut}};
  for (const auto& [definitions, pins] : lists)
    for (size_t i = 0; i < definitions->size(); ++i)
      pins->emplace_back(int32_t(i), (*definitions)[i].Name, text((*definitions)[i]));
}

size_t OperandCount(const FunLadUnit& unit) {
  return unit.OperandId.size() + unit.OperandIn.size() + unit.OperandOut.size();
}

}  // namespace

std::u16string LadNameOfTyped(std::u16string typed, int32_t operandCount, const Project& project) {
  // Subroutine entry names are handled before the LAD-view lookup, which then gets the result.
  Subroutines(project).EntryNameToAddress(typed);
  // An instruction may also be typed as the LAD view lists it.
  return project.managerFun.LadNameOfTypedName(typed, operandCount);
}

bool ParseElementText(std::u16string_view text, LadElement& out, const EditorState& state, const Project& project) {
  std::vector<std::u16string> comment;
  // The comment is split off before tokenising, so its text never becomes an operand; the two
  // marker characters are dropped.
  const size_t commentStart = FindCommentStart(text);
  if (commentStart != std::u16string_view::npos) {
    comment.emplace_back(text.substr(commentStart + 2));
    text = text.substr(0, commentStart);
  }
  std::vector<std::u16string> tokens = SplitInstructionTokens(text);
  if (tokens.empty()) return false;
  std::u16string name;
  int32_t number = 0;
  // The first token is the instruction name with its optional number; every later token counts as
  // an operand, so three tokens ask for an entry with two operands.
  SplitNumberedName(name, tokens.front(), number);
  name = LadNameOfTyped(std::move(name), int32_t(tokens.size() - 1), project);

  std::vector<const FunLadUnit*> units;
  project.managerFun.FindLadUnitsByNameAndPinCount(UnitQuery{name, int32_t(tokens.size() - 1)}, units);
  // When name and count do not pick out exactly one entry, the name alone decides and the first
  // match is used, so a wrong operand count still yields an element.
  if (units.size() != 1) project.managerFun.FindLadUnitsByName(name, units);
  if (units.empty()) return false;
  const FunLadUnit& unit = *units.front();

  LadElement element = ElementOf(unit, number);
  element.comment = std::move(comment);
  tokens.resize(OperandCount(unit) + 1, kMissingOperand);
  size_t next = 1;
  FillOperands(element, unit, [&](const FunOperand& definition) {
    std::u16string operand = std::move(tokens[next++]);
    NormalizeOperandText(operand, definition, state, project);
    return operand;
  });
  if (state.symbolic) Subroutines(project).DefaultEntryNameToName(element.name);
  out = std::move(element);
  return true;
}

bool BuildElementFromLibrary(int32_t index, LadElement& out, const EditorState& state, const Project& project) {
  const std::vector<FunLadUnit>& units = project.managerFun.LadUnits;
  if (index < 0 || size_t(index) >= units.size()) return false;
  const FunLadUnit& unit = units[size_t(index)];
  LadElement element = ElementOf(unit, 0);
  // Unlike parsing, these placeholders are stored without normalisation.
  FillOperands(element, unit, [](const FunOperand&) { return kMissingOperand; });
  if (state.symbolic) Subroutines(project).DefaultEntryNameToName(element.name);
  out = std::move(element);
  return true;
}

const FunLadUnit* FindElementDefinition(const LadElement& element, const Project& project) {
  LadShapeQuery query;
  query.Kind = element.kind;
  query.Keyword = element.name;
  // A stored name may be in symbolic form, while the lookup needs the entry's default name.
  Subroutines(project).EntryNameToDefaultName(query.Keyword);
  query.IdCount = int32_t(element.operandsId.size());
  query.InCount = int32_t(element.operandsIn.size());
  query.OutCount = int32_t(element.operandsOut.size());
  std::vector<const FunLadUnit*> units;
  project.managerFun.FindLadUnitsByShape(query, units);
  // Several entries with the same kind, keyword and list sizes count as no match.
  return units.size() == 1 ? units.front() : nullptr;
}

bool ElementToText(const LadElement& element, const EditorState& state, std::u16string& text, const Project& project) {
  const FunLadUnit* unit = FindElementDefinition(element, project);
  if (!unit) return false;
  // Starts from the entry's name rather than the element's stored one.
  std::u16string name = unit->Name;
  if (state.symbolic) Subroutines(project).EntryAddressToName(name);
  std::u16string result;
  ComposeNumberedName(result, name, element.number);
  bool first = true;
  for (const auto* pins : {&element.operandsId, &element.operandsIn, &element.operandsOut})
    for (const PinText& pin : *pins) {
      // Two spaces separate the name from the first operand and ", " the rest: operands a and b
      // give "  a, b" after the name.
      result += first ? u"  " : u", ";
      result += pin.text;
      first = false;
    }
  // Only the first comment line is printed, directly after "//".
  if (!element.comment.empty()) result += u"//" + element.comment.front();
  text = std::move(result);
  return true;
}

bool SetElementOperand(LadDiagram& diagram, const EditorState& state, std::u16string_view text, const Project& project) {
  const OperandEditBuffer& edit = state.operandEdit;
  LadElement* element = FindLadElement(diagram, edit.column, edit.row, 1);
  if (!element) return false;
  std::vector<PinText>* pins = nullptr;
  int32_t index = -1;
  const FunLadUnit* unit = FindElementDefinition(*element, project);
  const std::vector<FunOperand>* definitions = nullptr;
  // The first index that is not -1 picks the list, checked in id, input, output order.
  if (edit.idIndex != -1) {
    pins = &element->operandsId;
    index = edit.idIndex;
    if (unit) definitions = &unit->OperandId;
  } else if (edit.inIndex != -1) {
    pins = &element->operandsIn;
    index = edit.inIndex;
    if (unit) definitions = &unit->OperandIn;
  } else if (edit.outIndex != -1) {
    pins = &element->operandsOut;
    index = edit.outIndex;
    if (unit) definitions = &unit->OperandOut;
  } else {
    throw ExceptionLogicError();
  }
  // FindElementDefinition matched on list sizes, so the definition list is as long as the pin list
  // and this bound also covers the definition lookup below.
  if (index < 0 || size_t(index) >= pins->size()) return false;
  std::u16string operand(text);
  if (definitions) {
    NormalizeOperandText(operand, (*definitions)[size_t(index)], state, project);
  } else if (state.symbolic) {
    // An element the library does not know keeps its operand as typed, in the form every operand
    // of a block shown with symbols takes: so it is bounded as the block keeps it.
    AddressToSymbol(operand, project.symbolTables, uint32_t(state.blockNumber));
  }
  (*pins)[size_t(index)].text = std::move(operand);
  UpdateNetworkExtent(diagram);
  return true;
}

} }  // namespace Tovra::VarnSoft
