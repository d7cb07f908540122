// The check of the text fields whose texts the panel shows: the panel image draws a line break or
// a tab as a blank, so such a field turns them into blanks as they are typed or pasted, and the
// canvas shows the text as the panel will.
#pragma once

#include <QValidator>

namespace Tovra { inline namespace VarnPanel {

class PanelTextValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
};

// The text with every character the panel draws as a blank made a blank.
QString WithPanelBlanks(QString text);

} }  // namespace Tovra::VarnPanel
