/*
 * Edits the text of a text element in one line field. setContent loads it without reporting,
 * getContent reads it back, and each typed change emits contentChanged.
 */
#include "ui/EditStaticTextWidget.h"

#include "ui/PanelTextValidator.h"

namespace Tovra { inline namespace VarnPanel {

EditStaticTextWidget::EditStaticTextWidget(QWidget* parent) : QWidget(parent) {
  setupUi(this);
  // The validator is parented to the field, which then owns it.
  lineEditEditText->setValidator(new PanelTextValidator(lineEditEditText));
  connect(lineEditEditText, &QLineEdit::textChanged, this, &EditStaticTextWidget::contentChangedSlot);
}

void EditStaticTextWidget::setContent(const EditStaticText& text) {
  updating = true;
  lineEditEditText->setText(text.Text);
  updating = false;
}

void EditStaticTextWidget::getContent(EditStaticText& text) const { text.Text = lineEditEditText->text(); }

void EditStaticTextWidget::contentChangedSlot() {
  if (!updating) emit contentChanged();
}

} }  // namespace Tovra::VarnPanel
