/*
 * Shows a page's group mask as eight check boxes and reads it back. The updating flag, set while
 * setContent checks the boxes, keeps its own changes from raising contentChanged.
 */
#include "ui/DataPageWidget.h"

namespace Tovra { inline namespace VarnPanel {

DataPageWidget::DataPageWidget(QWidget* parent) : QWidget(parent) {
  setupUi(this);
  for (int bit = 0; bit < 8; ++bit) connect(maskBox(bit), &QCheckBox::stateChanged, this, &DataPageWidget::contentChangedSlot);
}

QCheckBox* DataPageWidget::maskBox(int bit) const {
  // The bit must be 0 to 7.
  QCheckBox* const boxes[8] = {checkBoxMask0, checkBoxMask1, checkBoxMask2, checkBoxMask3,
                               checkBoxMask4, checkBoxMask5, checkBoxMask6, checkBoxMask7};
  return boxes[bit];
}

void DataPageWidget::setContent(int32_t groupMask) {
  updating = true;
  // For example, mask 5 checks boxes 0 and 2; bits above 7 are ignored.
  for (int bit = 0; bit < 8; ++bit) maskBox(bit)->setChecked((groupMask >> bit) & 1);
  updating = false;
}

void DataPageWidget::getContent(int32_t& groupMask) const {
  groupMask = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (maskBox(bit)->isChecked()) groupMask |= 1 << bit;
  }
}

void DataPageWidget::contentChangedSlot() {
  if (!updating) emit contentChanged();
}

} }  // namespace Tovra::VarnPanel
