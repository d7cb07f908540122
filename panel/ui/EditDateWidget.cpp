#include "ui/EditDateWidget.h"

namespace Tovra { inline namespace VarnPanel {

EditDateWidget::EditDateWidget(QWidget* parent) : QWidget(parent) {
  setupUi(this);
  connect(comboBoxEditEnable, &QComboBox::currentIndexChanged, this, &EditDateWidget::contentChangedSlot);
}

void EditDateWidget::setContent(const EditDate& unit) {
  updating = true;
  comboBoxEditEnable->setCurrentIndex(unit.EditEnable);
  updating = false;
}

void EditDateWidget::getContent(EditDate& unit) const { unit.EditEnable = comboBoxEditEnable->currentIndex(); }

void EditDateWidget::contentChangedSlot() {
  if (!updating) emit contentChanged();
}

} }  // namespace Tovra::VarnPanel
