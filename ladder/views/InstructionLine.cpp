/*
 * Turns a typed ladder line into the element kind and the text the input dialog edits, and turns
 * the edited text back into a checked line in normal form. ClassifyInstructionLine cuts off the
 * comment, splits the code into tokens and picks the kind from the first token.
 * ValidateInstructionLine goes the other way: it puts a contact's or coil's mnemonic back in
 * front, rebuilds the normal form, then looks up the single LAD unit with as many pins as operands
 * and tests each operand against its pin. The mnemonics come from the library passed in, so the
 * same line can classify differently under another library.
 */
#include "views/InstructionLine.h"

#include "editor/LadElementText.h"
#include "env/AccessKey.h"
#include "env/Constant.h"
#include "env/ExceptionBase.h"
#include "env/ManagerFun.h"
#include "model/Project.h"
#include "model/StlText.h"
#include "model/SymbolResolve.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// A static empty string, so that ElementKindName can return a reference for kinds without a name.
const std::u16string kNoName;

// Kinds 0 to 4 in the order a first token is compared with their names.
constexpr int32_t kNamedKinds[] = {ElementNormallyOpen, ElementNormallyClosed, ElementRisingEdge, ElementFallingEdge,
                                   ElementCoil};

// The five kinds are tried in kNamedKinds order and the first match wins; a token that matches
// none, such as an unknown mnemonic, makes a box.
int32_t KindOfMnemonic(const std::u16string& mnemonic, const ManagerFun& library) {
  for (int32_t kind : kNamedKinds)
    if (mnemonic == ElementKindName(library, kind)) return kind;
  return ElementBox;
}

}  // namespace

// The returned reference points into the library, so it stays valid only as long as the library
// does.
const std::u16string& ElementKindName(const ManagerFun& library, int32_t kind) {
  switch (kind) {
    case ElementNormallyOpen: return library.LadFxNameLd;
    case ElementNormallyClosed: return library.LadFxNameLdi;
    case ElementRisingEdge: return library.LadFxNameLdp;
    case ElementFallingEdge: return library.LadFxNameLdf;
    case ElementCoil: return library.LadFxNameCoil;
    default: return kNoName;
  }
}

LineParts SplitLineComment(std::u16string_view line) {
  const size_t start = FindCommentStart(line);
  // With no comment, the whole line is code. Both views point into `line`, so the caller must keep
  // that text alive while it uses them.
  if (start == std::u16string_view::npos) return {line, {}};
  return {line.substr(0, start), line.substr(start)};
}

// Takes the half-open range [first, end); an empty range gives an empty text. Example: {"D0",
// "K5"} gives "D0, K5".
std::u16string JoinOperandTexts(const std::u16string* first, const std::u16string* end) {
  std::u16string text;
  for (const std::u16string* token = first; token != end; ++token) {
    if (token != first) text += u", ";
    text += *token;
  }
  return text;
}

// Example: {"MOV", "D0", "D1"} gives "MOV  D0, D1", and {"END"} gives "END".
std::u16string NormalInstructionLine(const std::vector<std::u16string>& tokens) {
  if (tokens.empty()) return {};
  std::u16string line = tokens.front();
  if (tokens.size() > 1) line += u"  " + JoinOperandTexts(tokens.data() + 1, tokens.data() + tokens.size());
  return line;
}

ClassifiedLine ClassifyInstructionLine(std::u16string_view line, const ManagerFun& library) {
  const LineParts parts = SplitLineComment(line);
  const std::vector<std::u16string> tokens = SplitInstructionTokens(parts.code);
  ClassifiedLine result;
  // Empty code leaves the kind a box, so the edit text is only the comment.
  if (!tokens.empty()) result.kind = KindOfMnemonic(tokens.front(), library);
  if (result.kind == ElementBox) {
    result.editText = NormalInstructionLine(tokens);
  } else {
    // Drops the mnemonic, because the dialog shows the kind separately. Example: "OUT  Y0" with
    // the library's coil name "OUT" gives the edit text "Y0".
    result.editText = JoinOperandTexts(tokens.data() + 1, tokens.data() + tokens.size());
  }
  result.editText += parts.comment;
  return result;
}

std::vector<const FunOperand*> UnitOperandPins(const FunLadUnit& unit) {
  std::vector<const FunOperand*> pins;
  for (const auto* list : {&unit.OperandId, &unit.OperandIn, &unit.OperandOut})
    for (const FunOperand& pin : *list) pins.push_back(&pin);
  return pins;
}

const FunLadUnit* FindUnitByPinCount(const ManagerFun& library, std::u16string_view name, int32_t pinCount) {
  std::vector<const FunLadUnit*> units;
  // A name matched by no unit or by several counts the same as unknown.
  library.FindLadUnitsByNameAndPinCount(UnitQuery{std::u16string(name), pinCount}, units);
  return units.size() == 1 ? units.front() : nullptr;
}

bool OperandFitsPin(std::u16string_view text, std::u16string_view key, int32_t dataType, const Project& project,
                    int32_t block) {
  // A copy, because SymbolToAddress rewrites the text in place.
  std::u16string operand(text);
  SymbolToAddress(operand, project.symbolTables, uint32_t(block));
  try {
    uint32_t word = 0;
    // First tries the text as a memory operand encoded for this key; the code word itself is not
    // used.
    if (OperandTextToCodeForKey(operand, project.managerVar, key, word)) return true;
    // Only a key flagged for constants lets a text that is not an address be tried as a constant.
    if (!(AccessKey::ParseFlags(key) & KeyConstant)) return false;
  } catch (const ExceptionError&) {
    return false;  // a key the library's author got wrong allows nothing
  }
  // A data type outside the known range rejects the operand before any parse.
  if (dataType < 0 || dataType >= DataTypeCount) return false;
  ConstantValue value;
  return value.Parse(project.managerVar, dataType, operand);
}

ValidatedLine ValidateInstructionLine(std::u16string_view editText, int32_t kind, const Project& project,
                                      int32_t block) {
  const LineParts parts = SplitLineComment(editText);
  std::vector<std::u16string> tokens = SplitInstructionTokens(parts.code);
  // The edit holds only the operands of a contact or coil, so the kind's mnemonic is put back as
  // token 0.
  if (kind != ElementBox) tokens.insert(tokens.begin(), ElementKindName(project.managerFun, kind));
  ValidatedLine result;
  // The normal line is built before any check, so the caller gets it whether or not it is valid;
  // empty code returns it with valid false.
  result.line = NormalInstructionLine(tokens) + std::u16string(parts.comment);
  if (tokens.empty()) return result;

  // The typed first token and the operand count give the unit name that is looked up.
  const std::u16string name = LadNameOfTyped(tokens.front(), int32_t(tokens.size() - 1), project);
  const FunLadUnit* unit = FindUnitByPinCount(project.managerFun, name, int32_t(tokens.size() - 1));
  if (!unit) return result;
  const std::vector<const FunOperand*> pins = UnitOperandPins(*unit);
  // Pin i is checked against token i + 1, because token 0 is the mnemonic; the first operand that
  // fails ends the check with valid false.
  for (size_t i = 0; i < pins.size(); ++i)
    if (!OperandFitsPin(tokens[i + 1], pins[i]->Capacity, pins[i]->Const, project, block)) return result;
  result.valid = true;
  return result;
}

} }  // namespace Tovra::VarnSoft
