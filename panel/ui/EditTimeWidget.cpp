/*
 * Edits, in one combo box, whether the user may set the time element. setContent loads it with
 * updating set, so no contentChanged goes out, and getContent stores the chosen index.
 */
#include "ui/EditTimeWidget.h"

#include "ui/StoredNumber.h"

namespace Tovra { inline namespace VarnPanel {

EditTimeWidget::EditTimeWidget(QWidget* parent) : QWidget(parent) {
  setupUi(this);
  connect(comboBoxEditEnable, &QComboBox::currentIndexChanged, this, &EditTimeWidget::contentChangedSlot);
}

void EditTimeWidget::setContent(const EditTime& unit) {
  updating = true;
  ShowStoredIndex(comboBoxEditEnable, unit.EditEnable);
  updating = false;
}

void EditTimeWidget::getContent(EditTime& unit) const { unit.EditEnable = StoredIndex(comboBoxEditEnable); }

void EditTimeWidget::contentChangedSlot() {
  if (!updating) emit contentChanged();
}

} }  // namespace Tovra::VarnPanel
