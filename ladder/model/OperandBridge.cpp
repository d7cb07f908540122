/*
 * Passes the program model's operand and constant questions to the project's managerVar library.
 * Most functions parse text into a code or value and then format it back. FormatLocalOperand
 * instead builds the code directly. Each returns true only when both steps succeed.
 */
#include "model/OperandBridge.h"

#include "env/AccessKey.h"
#include "env/Constant.h"
#include "env/ManagerVar.h"
#include "env/Operand.h"
#include "env/OperandResolve.h"
#include "model/Project.h"
#include "platform/text/Text.h"

namespace Tovra { inline namespace VarnSoft {

// Operand and constant texts are read upper-cased (a to z only), as the user may type them in
// either case.

bool ReadsAsOperand(const Project& project, std::u16string_view name) {
  uint32_t word = 0;
  std::u16string text;
  // Both directions must succeed, so a name that parses but cannot be written back does not read
  // as an operand.
  return OperandTextToCode(plat::ToUpperAscii(name), project.managerVar, word) &&
         OperandCodeToText(project.managerVar, word, text);
}

bool CanonicalOperandForKey(const Project& project, std::u16string_view key, std::u16string_view text,
                            std::u16string& canonical) {
  uint32_t word = 0;
  return OperandTextToCodeForKey(plat::ToUpperAscii(text), project.managerVar, key, word) &&
         OperandCodeToTextForKey(project.managerVar, key, word, canonical);
}

bool FormatLocalOperand(const Project& project, std::u16string_view key, int32_t width, int32_t byteOffset,
                        int32_t bit, std::u16string& text) {
  // The code is assembled rather than parsed: direct kind, the library's local slot, then the
  // given width, offset and bit.
  OperandCode code;
  code.Kind = KindDirect;
  code.Slot = project.managerVar.LocalSlot;
  code.Width = width;
  code.Offset = byteOffset;
  code.Bit = bit;
  OperandAddress operand;
  return project.managerVar.CodeToOperandForKey(key, code, operand) && FormatOperand(operand, text);
}

bool CanonicalConstant(const Project& project, int32_t dataType, std::u16string_view text, std::u16string& canonical,
                       bool& indexed) {
  ConstantValue value;
  if (!value.Parse(project.managerVar, dataType, text) ||
      !ConstantValue::Format(dataType, project.managerVar, value, canonical))
    return false;
  // An IndexRegister of -1 means no index register. On failure, indexed is left untouched.
  indexed = value.IndexRegister != -1;
  return true;
}

} }  // namespace Tovra::VarnSoft
