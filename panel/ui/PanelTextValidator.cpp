#include "ui/PanelTextValidator.h"

#include "model/LcdImageBuilder.h"

namespace Tovra { inline namespace VarnPanel {

QValidator::State PanelTextValidator::validate(QString& input, int&) const {
  input = WithPanelBlanks(std::move(input));
  return Acceptable;
}

QString WithPanelBlanks(QString text) {
  for (QChar& ch : text) ch = QChar(GlyphCodeUnit(ch.unicode()));
  return text;
}

} }  // namespace Tovra::VarnPanel
