/*
 * Edits an EditBase with two spin boxes for the position and two check boxes for Show and Invert.
 * Like the other property widgets, it sets an updating flag in setContent so that loading values
 * raises no contentChanged.
 */
#include "ui/EditBaseWidget.h"

#include "ui/StoredNumber.h"

namespace Tovra { inline namespace VarnPanel {

EditBaseWidget::EditBaseWidget(QWidget* parent) : QWidget(parent) {
  setupUi(this);
  connect(spinBoxX, &QSpinBox::valueChanged, this, &EditBaseWidget::contentChangedSlot);
  connect(spinBoxY, &QSpinBox::valueChanged, this, &EditBaseWidget::contentChangedSlot);
  connect(checkBoxShow, &QCheckBox::stateChanged, this, &EditBaseWidget::contentChangedSlot);
  connect(checkBoxInvert, &QCheckBox::stateChanged, this, &EditBaseWidget::contentChangedSlot);
}

void EditBaseWidget::setContent(const EditBase& base) {
  updating = true;
  ShowStoredNumber(spinBoxX, base.X);
  ShowStoredNumber(spinBoxY, base.Y);
  // Any nonzero value checks the box, and getContent writes back 1, so a stored 2 returns as 1.
  checkBoxShow->setChecked(base.Show != 0);
  checkBoxInvert->setChecked(base.Invert != 0);
  updating = false;
}

void EditBaseWidget::getContent(EditBase& base) const {
  base.X = spinBoxX->value();
  base.Y = spinBoxY->value();
  base.Show = checkBoxShow->isChecked() ? 1 : 0;
  base.Invert = checkBoxInvert->isChecked() ? 1 : 0;
}

void EditBaseWidget::contentChangedSlot() {
  if (!updating) emit contentChanged();
}

} }  // namespace Tovra::VarnPanel
