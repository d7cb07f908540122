#include "ui/EditTimeWidget.h"

namespace Tovra { inline namespace VarnPanel {

EditTimeWidget::EditTimeWidget(QWidget* parent) : QWidget(parent) {
  setupUi(this);
  connect(comboBoxEditEnable, &QComboBox::currentIndexChanged, this, &EditTimeWidget::contentChangedSlot);
}

void EditTimeWidget::setContent(const EditTime& unit) {
  updating = true;
  comboBoxEditEnable->setCurrentIndex(unit.EditEnable);
  updating = false;
}

void EditTimeWidget::getContent(EditTime& unit) const { unit.EditEnable = comboBoxEditEnable->currentIndex(); }

void EditTimeWidget::contentChangedSlot() {
  if (!updating) emit contentChanged();
}

} }  // namespace Tovra::VarnPanel
