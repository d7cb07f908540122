// VarnPanel's operand texts against the memory-area libraries of the standard and the FX fixture
// type: an access class (as instruction libraries write them) and an operand text, and the
// number forms of its files. Input: a choice byte (library, data type), the class text with its
// length byte, then the operand text.
#include <memory>

#include "FuzzSupport.h"
#include "lib/ExceptionError.h"
#include "lib/PanelUtil.h"
#include "lib/VarLibrary.h"
#include "support/TestPaths.h"

namespace {

std::unique_ptr<Tovra::VarLibrary> libraries[2];

QString Text(std::string_view bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* types[2] = {"FixStd", "FixFx"};
  for (int i = 0; i < 2; ++i) {
    libraries[i] = std::make_unique<Tovra::VarLibrary>();
    libraries[i]->Load(QString::fromStdString(varn_test::FixturesDir()) + QStringLiteral("/Kvel/") + QString::fromUtf8(types[i]) +
                       QStringLiteral("/ManagerVar_en_US.xml"));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varn_fuzz::InputCursor input(data, size);
  const uint8_t choice = input.Byte();
  const Tovra::VarLibrary& library = *libraries[choice & 1];
  const int32_t dataType = (choice >> 1) % 11;
  const QString accessClass = Text(input.Sized());
  const QString operandText = Text(input.Rest());

  Tovra::PanelOperand operand;
  if (Tovra::ParsePanelOperand(operandText, operand)) {
    QString printed;
    Tovra::FormatPanelOperand(operand, printed);
  }
  uint32_t number = 0;
  Tovra::ParseXmlNumber(operandText, number);
  Tovra::ParseHexNumber(operandText, number);
  try {
    uint32_t word = 0;
    library.ResolveAddress(accessClass, operandText, word);
    QString lines;
    library.DescribeAccess(accessClass, dataType, QStringLiteral("\n"), lines);
    library.ValueRangeText(dataType);
  } catch (const Tovra::ExceptionError&) {
    // An access class that breaks its grammar.
  }
  return 0;
}
