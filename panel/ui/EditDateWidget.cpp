/*
 * Edits the date element's edit-enable choice; setContent loads it with the updating flag raised,
 * so only the user's changes emit contentChanged.
 */
#include "ui/EditDateWidget.h"

#include "ui/StoredNumber.h"

namespace Tovra { inline namespace VarnPanel {

EditDateWidget::EditDateWidget(QWidget* parent) : QWidget(parent) {
  setupUi(this);
  connect(comboBoxEditEnable, &QComboBox::currentIndexChanged, this, &EditDateWidget::contentChangedSlot);
}

void EditDateWidget::setContent(const EditDate& unit) {
  updating = true;
  ShowStoredIndex(comboBoxEditEnable, unit.EditEnable);
  updating = false;
}

void EditDateWidget::getContent(EditDate& unit) const { unit.EditEnable = StoredIndex(comboBoxEditEnable); }

void EditDateWidget::contentChangedSlot() {
  if (!updating) emit contentChanged();
}

} }  // namespace Tovra::VarnPanel
