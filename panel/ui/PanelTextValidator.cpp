#include "ui/PanelTextValidator.h"

#include "model/LcdImageBuilder.h"

namespace Tovra {

QValidator::State PanelTextValidator::validate(QString& input, int&) const {
  for (QChar& ch : input) ch = QChar(GlyphCodeUnit(ch.unicode()));
  return Acceptable;
}

}  // namespace Tovra
