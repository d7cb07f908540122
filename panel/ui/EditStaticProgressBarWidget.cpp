/*
 * Edits a progress bar element's width, height, value range and word address in form controls.
 * setContent fills the controls from a stored bar and getContent copies them back. Every control
 * edit reports contentChanged, except while setContent is loading.
 */
#include "ui/EditStaticProgressBarWidget.h"

#include "ui/AddressField.h"
#include "ui/StoredNumber.h"

namespace Tovra { inline namespace VarnPanel {

EditStaticProgressBarWidget::EditStaticProgressBarWidget(QWidget* parent) : QWidget(parent) {
  setupUi(this);
  for (QSpinBox* box : {spinBoxEditWidth, spinBoxEditHeight, spinBoxEditValueMin, spinBoxEditValueMax}) {
    connect(box, &QSpinBox::valueChanged, this, &EditStaticProgressBarWidget::contentChangedSlot);
  }
  // Connected before the report below, so the field is already checked and coloured when
  // contentChanged goes out.
  connect(lineEditEditAddress, &QLineEdit::textChanged, this, &EditStaticProgressBarWidget::textChangedEditAddress);
  connect(lineEditEditAddress, &QLineEdit::textChanged, this, &EditStaticProgressBarWidget::contentChangedSlot);
}

void EditStaticProgressBarWidget::setContent(const EditStaticProgressBar& bar) {
  // Set while loading, so the controls' own change signals report no edit and pop up no address
  // ranges.
  updating = true;
  ShowStoredNumber(spinBoxEditWidth, bar.Width);
  ShowStoredNumber(spinBoxEditHeight, bar.Height);
  ShowStoredNumber(spinBoxEditValueMin, bar.ValueMin);
  ShowStoredNumber(spinBoxEditValueMax, bar.ValueMax);
  lineEditEditAddress->setText(bar.Address);
  lineEditEditAddress->setToolTip(AccessDescription(QString::fromLatin1(kWordClass)));
  // The false keeps loading from popping up the ranges that a typed address shows.
  CheckAddressField(lineEditEditAddress, QString::fromLatin1(kWordClass), false);
  updating = false;
}

void EditStaticProgressBarWidget::getContent(EditStaticProgressBar& bar) const {
  bar.Width = spinBoxEditWidth->value();
  bar.Height = spinBoxEditHeight->value();
  bar.ValueMin = spinBoxEditValueMin->value();
  bar.ValueMax = spinBoxEditValueMax->value();
  bar.Address = lineEditEditAddress->text();
}

void EditStaticProgressBarWidget::textChangedEditAddress(const QString&) {
  // Ranges pop up only for typing by the user, not for the text that setContent puts in.
  CheckAddressField(lineEditEditAddress, QString::fromLatin1(kWordClass), !updating);
}

void EditStaticProgressBarWidget::contentChangedSlot() {
  if (!updating) emit contentChanged();
}

} }  // namespace Tovra::VarnPanel
