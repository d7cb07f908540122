/*
 * Edits an EditAnimation's four address fields: X and Y are checked against the word class, Show
 * and Invert against the bit class. Each textChanged signal goes to a slot for that field, which
 * colours it and, while the user types, pops up its tool tip. It also goes to contentChangedSlot,
 * which reports the edit. The updating flag, set during setContent, stops both the pop-up and the
 * report.
 */
#include "ui/EditAnimationWidget.h"

#include "ui/AddressField.h"

namespace Tovra { inline namespace VarnPanel {

EditAnimationWidget::EditAnimationWidget(QWidget* parent) : QWidget(parent) {
  setupUi(this);
  // Each field is checked before the edit is reported.
  connect(lineEditVarX, &QLineEdit::textChanged, this, &EditAnimationWidget::textChangedLineEditVarX);
  // Qt calls slots in the order they were connected, so these checks run before the contentChanged
  // connections made below.
  connect(lineEditVarY, &QLineEdit::textChanged, this, &EditAnimationWidget::textChangedLineEditVarY);
  connect(lineEditVarShow, &QLineEdit::textChanged, this, &EditAnimationWidget::textChangedLineEditVarShow);
  connect(lineEditVarInvert, &QLineEdit::textChanged, this, &EditAnimationWidget::textChangedLineEditVarInvert);
  for (QLineEdit* edit : {lineEditVarX, lineEditVarY, lineEditVarShow, lineEditVarInvert}) {
    connect(edit, &QLineEdit::textChanged, this, &EditAnimationWidget::contentChangedSlot);
  }
}

void EditAnimationWidget::setContent(const EditAnimation& animation) {
  updating = true;
  lineEditVarX->setText(animation.VarX);
  lineEditVarY->setText(animation.VarY);
  lineEditVarShow->setText(animation.VarShow);
  lineEditVarInvert->setText(animation.VarInvert);
  // The descriptions are fetched on each setContent, so the tool tips follow the PLC type current
  // at that moment.
  const QString words = AccessDescription(QString::fromLatin1(kWordClass));
  const QString bits = AccessDescription(QString::fromLatin1(kBitClass));
  lineEditVarX->setToolTip(words);
  lineEditVarY->setToolTip(words);
  lineEditVarShow->setToolTip(bits);
  lineEditVarInvert->setToolTip(bits);
  // A text equal to the one shown raises no signal: the colours follow the current PLC type
  // all the same.
  for (QLineEdit* edit : {lineEditVarX, lineEditVarY}) CheckAddressField(edit, QString::fromLatin1(kWordClass), false);
  for (QLineEdit* edit : {lineEditVarShow, lineEditVarInvert}) CheckAddressField(edit, QString::fromLatin1(kBitClass), false);
  updating = false;
}

// Texts are copied as typed, red ones included: an address the library refuses is still stored.
void EditAnimationWidget::getContent(EditAnimation& animation) const {
  animation.VarX = lineEditVarX->text();
  animation.VarY = lineEditVarY->text();
  animation.VarShow = lineEditVarShow->text();
  animation.VarInvert = lineEditVarInvert->text();
}

void EditAnimationWidget::textChangedLineEditVarX(const QString&) {
  // !updating lets the tool tip pop up only for the user's typing, never for text that setContent
  // loads.
  CheckAddressField(lineEditVarX, QString::fromLatin1(kWordClass), !updating);
}

void EditAnimationWidget::textChangedLineEditVarY(const QString&) {
  CheckAddressField(lineEditVarY, QString::fromLatin1(kWordClass), !updating);
}

void EditAnimationWidget::textChangedLineEditVarShow(const QString&) {
  CheckAddressField(lineEditVarShow, QString::fromLatin1(kBitClass), !updating);
}

void EditAnimationWidget::textChangedLineEditVarInvert(const QString&) {
  CheckAddressField(lineEditVarInvert, QString::fromLatin1(kBitClass), !updating);
}

void EditAnimationWidget::contentChangedSlot() {
  if (!updating) emit contentChanged();
}

} }  // namespace Tovra::VarnPanel
