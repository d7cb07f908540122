// The line the user types for one ladder element: a mnemonic and its operands, with an optional
// "//" comment. The input dialogs split it into tokens (TAB, blank and comma separate, runs count
// as one, a string constant in double quotes is one token), tell which kind of element it stands
// for, bring it to its normal form (mnemonic, two blanks, operands joined by ", ") and check it
// against the project's instruction and memory-area libraries. The tokens are the ones STL text
// is split into (SplitInstructionTokens). No windows here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tovra { inline namespace VarnSoft {

class ManagerFun;
class Project;
struct FunLadUnit;
struct FunOperand;

// The element a line stands for, by its first token: the four contacts and the coil whose
// mnemonics the instruction library names, or any other instruction (a box).
enum ElementKind : int32_t {
  ElementNormallyOpen = 0,
  ElementNormallyClosed = 1,
  ElementRisingEdge = 2,
  ElementFallingEdge = 3,
  ElementCoil = 4,
  ElementBox = 5,
};

// The mnemonic of a contact or coil kind as the library names it; empty for the box (and for a
// library that names none).
const std::u16string& ElementKindName(const ManagerFun& library, int32_t kind);

// A line cut at its comment: the instruction part, and the comment from its "//" to the end
// (empty when there is none). A "//" inside a string constant starts no comment.
struct LineParts {
  std::u16string_view code;
  std::u16string_view comment;
};
LineParts SplitLineComment(std::u16string_view line);

// The operand texts joined by ", ".
std::u16string JoinOperandTexts(const std::u16string* first, const std::u16string* end);
// The first token, two blanks and the others joined by ", "; one token alone stands alone.
std::u16string NormalInstructionLine(const std::vector<std::u16string>& tokens);

// What the input dialog shows for a line handed to it: the kind, and the edit's text: the
// normal form of a box line, only the operands of a contact or coil line; the comment follows.
struct ClassifiedLine {
  int32_t kind = ElementBox;
  std::u16string editText;
};
ClassifiedLine ClassifyInstructionLine(std::u16string_view line, const ManagerFun& library);

// The line that the edit's text makes for the kind (the contact's or coil's mnemonic put in
// front), in normal form with its comment, and whether the libraries accept it: exactly one LAD
// unit of that name with as many operand pins as operands, and every operand one its pin allows.
// A subroutine's name stands for its call; symbols are looked up with the locals of `block`.
struct ValidatedLine {
  std::u16string line;
  bool valid = false;
};
ValidatedLine ValidateInstructionLine(std::u16string_view editText, int32_t kind, const Project& project,
                                      int32_t block);

// The operand pins of a unit in the order their operands are written: id, input, output.
std::vector<const FunOperand*> UnitOperandPins(const FunLadUnit& unit);

// Whether an operand text fits a pin of this access key and data type: an operand (a symbol
// stands for its address) that the key allows in the project's first memory-area library, or,
// when the key allows constants, a constant of the data type. A malformed key allows nothing.
bool OperandFitsPin(std::u16string_view text, std::u16string_view key, int32_t dataType, const Project& project,
                    int32_t block);

// The one LAD unit with the name and exactly `pinCount` operand pins; null when none or several.
const FunLadUnit* FindUnitByPinCount(const ManagerFun& library, std::u16string_view name, int32_t pinCount);

} }  // namespace Tovra::VarnSoft
