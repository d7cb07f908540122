/*
 * Measures the width a text control needs and narrows the font of each control whose text is wider
 * than the control. FitTextsToControls walks every child widget, skips those with no need or a
 * width that already fits, and has NarrowedToFit try fonts through a callback that applies each
 * one and measures again.
 */
#include "views/FitTexts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QWidget>

#include "editor/GdiTables.h"

namespace Tovra { inline namespace VarnSoft {

int TextControlNeed(const QWidget* control) {
  if (const auto* label = qobject_cast<const QLabel*>(control)) {
    // A word-wrapping label breaks lines instead of widening, so it asks for no width.
    if (label->text().isEmpty() || label->wordWrap()) return 0;
    return label->sizeHint().width();
  }
  if (qobject_cast<const QRadioButton*>(control) || qobject_cast<const QCheckBox*>(control)) {
    return static_cast<const QAbstractButton*>(control)->text().isEmpty() ? 0 : control->sizeHint().width();
  }
  if (const auto* button = qobject_cast<const QPushButton*>(control)) {
    if (button->text().isEmpty()) return 0;
    // The style's own least width of a button is not the text's need.
    QString text = button->text();
    // The ampersand marks a mnemonic and is not drawn, so it must not count in the width.
    text.remove(u'&');
    const QStyle* style = button->style();
    return button->fontMetrics().horizontalAdvance(text) + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
  }
  return 0;
}

void FitTextsToControls(QWidget* dialog) {
  for (QWidget* control : dialog->findChildren<QWidget*>()) {
    const int width = control->width();
    const int natural = TextControlNeed(control);
    // A control not yet sized (width 0) is skipped, as no font could fit it.
    if (natural <= width || width <= 0) continue;
    // The control measures its text in the font it has.
    control->setFont(NarrowedToFit(control->font(), width, natural, [control](const QFont& font) {
      control->setFont(font);
      return TextControlNeed(control);
    }));
  }
}

} }  // namespace Tovra::VarnSoft
