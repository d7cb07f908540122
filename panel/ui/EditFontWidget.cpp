/*
 * Edits a text element's font as a form: family, bold and italic report contentChanged as they
 * change, while the size counts only once committed. committedSize holds the last accepted size;
 * setContent seeds it and getContent returns it, so an unfinished or refused typed size never
 * reaches the element. The updating flag silences signals during setContent and during the refusal
 * path.
 */
#include "ui/EditFontWidget.h"

#include <QLineEdit>

#include "lib/PanelEnvironment.h"
#include "ui/FontFields.h"
#include "ui/PanelPrompts.h"

namespace Tovra { inline namespace VarnPanel {

EditFontWidget::EditFontWidget(QWidget* parent) : EditFontWidget(GlobalEnvironment(), QtPrompts(), parent) {}

EditFontWidget::EditFontWidget(const PanelEnvironment& environment, PanelPrompts& prompts, QWidget* parent)
    : QWidget(parent), environment(environment), prompts(prompts) {
  setupUi(this);
  FillFontLists(comboBoxFontFamily, comboBoxFontSize);
  connect(comboBoxFontFamily, &QComboBox::currentIndexChanged, this, &EditFontWidget::contentChangedSlot);
  // Routed to commitFontSize rather than contentChangedSlot, so a picked entry is checked like a
  // typed one.
  connect(comboBoxFontSize, &QComboBox::currentIndexChanged, this, &EditFontWidget::commitFontSize);
  // Both this and an index change can fire for one entry; the equality check in commitFontSize
  // keeps that to one edit.
  connect(comboBoxFontSize->lineEdit(), &QLineEdit::editingFinished, this, &EditFontWidget::commitFontSize);
  connect(checkBoxFontWeight, &QCheckBox::stateChanged, this, &EditFontWidget::contentChangedSlot);
  connect(checkBoxFontItalic, &QCheckBox::stateChanged, this, &EditFontWidget::contentChangedSlot);
}

void EditFontWidget::setContent(const EditFont& font) {
  updating = true;
  ShowFontFamily(comboBoxFontFamily, font.FontFamily, environment.FontFamily);
  ShowFontSize(comboBoxFontSize, font.FontSize);
  committedSize = font.FontSize;
  // Only a weight of exactly 75 shows as bold; getContent writes 75 or 50, so any other stored
  // weight becomes 50 unless the box is checked.
  checkBoxFontWeight->setChecked(font.FontWeight == 75);
  checkBoxFontItalic->setChecked(font.FontItalic);
  updating = false;
}

void EditFontWidget::getContent(EditFont& font) const {
  font.FontFamily = ReadFontFamily(comboBoxFontFamily, environment.FontFamily);
  font.FontSize = committedSize;
  font.FontWeight = checkBoxFontWeight->isChecked() ? 75 : 50;
  font.FontItalic = checkBoxFontItalic->isChecked();
}

void EditFontWidget::commitFontSize() {
  if (updating) return;
  // The committed size is the fallback handed to FieldFontSize.
  const std::optional<int32_t> size = FieldFontSize(comboBoxFontSize, committedSize);
  if (!size) {
    // Refused with its reason; the field then shows the size the element keeps. The box takes
    // the focus, which must not commit the text again.
    updating = true;
    RefuseFontSize(prompts, this, comboBoxFontSize->currentText());
    ShowFontSize(comboBoxFontSize, committedSize);
    updating = false;
    return;
  }
  if (*size == committedSize) return;
  committedSize = *size;
  emit contentChanged();
}

void EditFontWidget::contentChangedSlot() {
  if (!updating) emit contentChanged();
}

} }  // namespace Tovra::VarnPanel
