// Operand and constant texts as the user types them, and operand words as program images and
// the PLC carry them, against the memory-area libraries of the standard and the FX fixture type.
// Input: a choice byte (library, text form, data type), an operand word, then the text.
// What reads must print, and what prints must read back to the same word or value.
#include <memory>

#include "FuzzSupport.h"
#include "env/Constant.h"
#include "env/ExceptionBase.h"
#include "env/ManagerVar.h"
#include "env/Operand.h"
#include "env/OperandResolve.h"
#include "platform/text/Text.h"
#include "support/TestPaths.h"

namespace {

std::unique_ptr<Tovra::ManagerVar> libraries[2];

void CheckOperandText(const Tovra::ManagerVar& library, std::u16string_view text) {
  Tovra::OperandAddress address;
  if (address.ParseOperand(text)) {
    std::u16string printed;
    Tovra::FormatOperand(address, printed);
  }
  uint32_t word = 0;
  if (!Tovra::OperandTextToCode(text, library, word)) return;
  std::u16string printed;
  if (!Tovra::OperandCodeToText(library, word, printed)) __builtin_trap();
  uint32_t again = 0;
  if (!Tovra::OperandTextToCode(printed, library, again) || again != word) __builtin_trap();
}

// The bits of a constant that its type keeps: a number of a type accepts both the signed and
// the unsigned reading of its width ("-2" and "65534" are one UINT).
uint32_t KeptBits(int32_t dataType) {
  switch (dataType) {
    case Tovra::DataTypeBool:
    case Tovra::DataTypeByte:
    case Tovra::DataTypeSint:
    case Tovra::DataTypeUsint: return 0xFF;
    case Tovra::DataTypeWord:
    case Tovra::DataTypeInt:
    case Tovra::DataTypeUint: return 0xFFFF;
    default: return 0xFFFFFFFF;
  }
}

void CheckConstantText(const Tovra::ManagerVar& library, int32_t dataType, std::u16string_view text) {
  Tovra::ConstantValue value;
  if (!value.Parse(library, dataType, text)) return;
  std::u16string printed;
  if (!Tovra::ConstantValue::Format(dataType, library, value, printed)) return;
  Tovra::ConstantValue again;
  if (!again.Parse(library, dataType, printed)) __builtin_trap();
  // REAL prints six significant digits, so only the other types come back exactly.
  const uint32_t kept = KeptBits(dataType);
  if (dataType != Tovra::DataTypeReal &&
      ((uint32_t(again.Value) & kept) != (uint32_t(value.Value) & kept) || again.Bytes != value.Bytes ||
       again.IndexRegister != value.IndexRegister)) {
    __builtin_trap();
  }
  if (dataType <= Tovra::DataTypeReal) {
    std::u16string normal(text);
    Tovra::NormalizeNumberText(library, normal, dataType);
  }
}

void CheckOperandWord(const Tovra::ManagerVar& library, uint32_t word) {
  Tovra::OperandCode code;
  std::u16string printed;
  try {
    Tovra::DecodeOperandCode(word, library, code);
    Tovra::OperandCodeToText(library, word, printed);
  } catch (const Tovra::ExceptionError&) {
    // A kind code that the layout does not define.
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* types[2] = {"FixStd", "FixFx"};
  for (int i = 0; i < 2; ++i) {
    libraries[i] = std::make_unique<Tovra::ManagerVar>();
    libraries[i]->Load(plat::Utf8ToUtf16(varn_test::FixturesDir() + "/Kvel/" + types[i] + "/ManagerVar_en_US.xml"));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varn_fuzz::InputCursor input(data, size);
  const uint8_t choice = input.Byte();
  const Tovra::ManagerVar& library = *libraries[choice & 1];
  const int32_t dataType = (choice >> 2) % Tovra::DataTypeCount;
  const uint32_t word = input.Long();
  const std::u16string text = varn_fuzz::Utf16Units(input.Rest(), choice & 2);

  CheckOperandText(library, text);
  CheckConstantText(library, dataType, text);
  CheckOperandWord(library, word);
  if (dataType != Tovra::DataTypeAscii) Tovra::GetValueRangeText(library, dataType);
  return 0;
}
