/*
 * Edits a variable element's fields, where the chosen value type decides the access class the
 * address is checked with. A table pairs each type name with its class. The constructor fills the
 * type combo and accessClasses from it in the same order, so a combo index also indexes
 * accessClasses. A type change re-describes and recolours the address, a text change re-checks it,
 * and every control edit reports contentChanged unless setContent is loading.
 */
#include "ui/EditVariableWidget.h"

#include "ui/AddressField.h"
#include "ui/StoredNumber.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

// One row of the type list: the name shown in the combo and the access class its address is
// checked with.
struct ValueType {
  const char* Name;
  const char* AccessClass;
};
// The combo rows follow this order. Signed and unsigned types of one size share a class, so INT at
// index 5 and UINT at index 8 both take the word class.
constexpr ValueType kValueTypes[] = {{"BOOL", kBitClass},  {"BYTE", kByteClass}, {"WORD", kWordClass}, {"DWORD", kDwordClass},
                                     {"SINT", kByteClass}, {"INT", kWordClass},  {"DINT", kDwordClass}, {"USINT", kByteClass},
                                     {"UINT", kWordClass}, {"UDINT", kDwordClass}};

}  // namespace

EditVariableWidget::EditVariableWidget(QWidget* parent) : QWidget(parent) {
  setupUi(this);
  // Both lists grow together, so row i of the combo and entry i of accessClasses describe the same
  // type.
  for (const ValueType& type : kValueTypes) {
    accessClasses.append(QString::fromLatin1(type.AccessClass));
    comboBoxEditConstType->addItem(QString::fromLatin1(type.Name));
  }
  connect(comboBoxEditEnable, &QComboBox::currentIndexChanged, this, &EditVariableWidget::contentChangedSlot);
  connect(checkBoxEditAuto, &QCheckBox::stateChanged, this, &EditVariableWidget::contentChangedSlot);
  for (QSpinBox* box : {spinBoxEditDepth, spinBoxEditCharWidth, spinBoxEditDigit, spinBoxEditValueMin, spinBoxEditValueMax}) {
    connect(box, &QSpinBox::valueChanged, this, &EditVariableWidget::contentChangedSlot);
  }
  // The address is re-checked for a new type before the edit is reported.
  connect(comboBoxEditConstType, &QComboBox::currentIndexChanged, this, &EditVariableWidget::currentIndexChangedConstType);
  connect(comboBoxEditConstType, &QComboBox::currentIndexChanged, this, &EditVariableWidget::contentChangedSlot);
  connect(lineEditEditAddress, &QLineEdit::textChanged, this, &EditVariableWidget::textChangedEditAddress);
  connect(lineEditEditAddress, &QLineEdit::textChanged, this, &EditVariableWidget::contentChangedSlot);
}

// QStringList::value gives an empty string for an index out of range, such as -1 when no type is
// selected.
QString EditVariableWidget::selectedClass() const { return accessClasses.value(comboBoxEditConstType->currentIndex()); }

void EditVariableWidget::setContent(const EditVariable& variable) {
  updating = true;
  ShowStoredIndex(comboBoxEditEnable, variable.EditEnable);
  checkBoxEditAuto->setChecked(variable.EditAuto);
  ShowStoredNumber(spinBoxEditDepth, variable.EditDepth);
  // A type change here already runs currentIndexChangedConstType, against the address text from
  // before. The check below settles the field for the loaded pair.
  ShowStoredIndex(comboBoxEditConstType, variable.ConstType);
  ShowStoredNumber(spinBoxEditCharWidth, variable.CharWidth);
  ShowStoredNumber(spinBoxEditDigit, variable.Digit);
  ShowStoredNumber(spinBoxEditValueMin, variable.ValueMin);
  ShowStoredNumber(spinBoxEditValueMax, variable.ValueMax);
  lineEditEditAddress->setText(variable.Address);
  const int type = comboBoxEditConstType->currentIndex();
  // The tooltip is set only for a listed type; otherwise it keeps its earlier text.
  if (type >= 0 && type < accessClasses.size()) lineEditEditAddress->setToolTip(AccessDescription(accessClasses[type]));
  // Neither the type nor the text may have changed: the colour still follows the loaded pair.
  CheckAddressField(lineEditEditAddress, selectedClass(), false);
  updating = false;
}

void EditVariableWidget::getContent(EditVariable& variable) const {
  variable.EditEnable = StoredIndex(comboBoxEditEnable);
  variable.EditAuto = checkBoxEditAuto->isChecked();
  variable.EditDepth = spinBoxEditDepth->value();
  variable.ConstType = StoredIndex(comboBoxEditConstType);
  variable.CharWidth = spinBoxEditCharWidth->value();
  variable.Digit = spinBoxEditDigit->value();
  variable.ValueMin = spinBoxEditValueMin->value();
  variable.ValueMax = spinBoxEditValueMax->value();
  variable.Address = lineEditEditAddress->text();
}

void EditVariableWidget::currentIndexChangedConstType(int index) {
  // For a listed type, this describes its ranges and colours the current text by whether that
  // class accepts it, without popping anything up.
  if (index >= 0 && index < accessClasses.size()) {
    lineEditEditAddress->setToolTip(AccessDescription(accessClasses[index]));
    ColourAddressField(lineEditEditAddress, AddressAccepted(accessClasses[index], lineEditEditAddress->text()));
  } else {
    // With no type selected, the address cannot be accepted.
    ColourAddressField(lineEditEditAddress, false);
  }
}

void EditVariableWidget::textChangedEditAddress(const QString&) {
  // Ranges pop up only when the user typed, not during setContent.
  CheckAddressField(lineEditEditAddress, selectedClass(), !updating);
}

void EditVariableWidget::contentChangedSlot() {
  if (!updating) emit contentChanged();
}

} }  // namespace Tovra::VarnPanel
