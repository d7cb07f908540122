/*
 * Edits a text list element: edit enable, edit loop, a bit-or-word address and the ordered texts.
 * setContent loads every control with updating set, so their signals report no edit and pop up no
 * address ranges; getContent reads the controls back. Texts are added, edited, removed and moved
 * through the list helpers. Each change that really happened emits contentChanged, and new or
 * edited texts come from a prompt through askText.
 */
#include "ui/EditTextListWidget.h"

#include "ui/AddressField.h"
#include "ui/PanelPrompts.h"
#include "ui/StoredNumber.h"
#include "ui/PanelTextValidator.h"

namespace Tovra { inline namespace VarnPanel {

EditTextListWidget::EditTextListWidget(QWidget* parent) : EditTextListWidget(QtPrompts(), parent) {}

EditTextListWidget::EditTextListWidget(PanelPrompts& prompts, QWidget* parent) : QWidget(parent), prompts(prompts) {
  setupUi(this);
  // Built after setupUi, because it needs the Bit box and the address field that the form creates.
  address = BitOrWordAddress(checkBoxEditAddressBit, lineEditEditAddress);
  connect(comboBoxEditEnable, &QComboBox::currentIndexChanged, this, &EditTextListWidget::contentChangedSlot);
  connect(checkBoxEditLoop, &QCheckBox::stateChanged, this, &EditTextListWidget::contentChangedSlot);
  connect(checkBoxEditAddressBit, &QCheckBox::stateChanged, this, &EditTextListWidget::contentChangedSlot);
  connect(checkBoxEditAddressBit, &QCheckBox::stateChanged, this, &EditTextListWidget::stateChangedEditAddressBit);
  connect(lineEditEditAddress, &QLineEdit::textChanged, this, &EditTextListWidget::contentChangedSlot);
  connect(lineEditEditAddress, &QLineEdit::textChanged, this, &EditTextListWidget::textChangedEditAddress);
  connect(listWidgetEditTextList, &QListWidget::itemDoubleClicked, this, &EditTextListWidget::itemDoubleClickedEditTextList);
  connect(pushButtonAdd, &QPushButton::clicked, this, &EditTextListWidget::clickedAdd);
  connect(pushButtonRemove, &QPushButton::clicked, this, &EditTextListWidget::clickedRemove);
  connect(pushButtonMoveUp, &QPushButton::clicked, this, &EditTextListWidget::clickedMoveUp);
  connect(pushButtonMoveDown, &QPushButton::clicked, this, &EditTextListWidget::clickedMoveDown);
}

void EditTextListWidget::setContent(const EditTextList& list) {
  updating = true;
  ShowStoredIndex(comboBoxEditEnable, list.EditEnable);
  checkBoxEditLoop->setChecked(list.EditLoop);
  // Sets both the text and the box. The textChanged this causes runs with updating true, so no
  // ranges pop up.
  address.load(list.Address);
  SetListRows(listWidgetEditTextList, list.Texts);
  updating = false;
}

void EditTextListWidget::getContent(EditTextList& list) const {
  list.EditEnable = StoredIndex(comboBoxEditEnable);
  list.EditLoop = checkBoxEditLoop->isChecked();
  list.Address = lineEditEditAddress->text();
  list.Texts = ListRows(listWidgetEditTextList);
}

bool EditTextListWidget::askText(QString& text) {
  QString typed;
  if (!prompts.Text(this, windowTitle(), QCoreApplication::translate("EditTextListWidget", "xText"), text, typed)) return false;
  const QString answer = WithPanelBlanks(typed);
  // An unchanged answer is no edit. When adding, the start text is empty, so an empty answer adds
  // no row.
  if (answer == text) return false;
  text = answer;
  return true;
}

void EditTextListWidget::clickedAdd(bool) {
  QString text;
  if (!askText(text)) return;
  InsertListRow(listWidgetEditTextList, text);
  contentChangedSlot();
}

void EditTextListWidget::clickedRemove(bool) {
  // Nothing is reported when no row is current.
  if (RemoveCurrentListRow(listWidgetEditTextList)) contentChangedSlot();
}

void EditTextListWidget::clickedMoveUp(bool) {
  if (MoveCurrentListRow(listWidgetEditTextList, -1)) contentChangedSlot();
}

void EditTextListWidget::clickedMoveDown(bool) {
  if (MoveCurrentListRow(listWidgetEditTextList, 1)) contentChangedSlot();
}

void EditTextListWidget::itemDoubleClickedEditTextList(QListWidgetItem* item) {
  if (!item) return;
  QString text = item->text();
  if (!askText(text)) return;
  // Written back only when askText confirmed a different text.
  item->setText(text);
  contentChangedSlot();
}

void EditTextListWidget::stateChangedEditAddressBit(int) { address.bitChanged(); }

// Typing by the user, not loading, lets the helper switch the Bit box and pop up the ranges.
void EditTextListWidget::textChangedEditAddress(const QString&) { address.textChanged(!updating); }

void EditTextListWidget::contentChangedSlot() {
  if (!updating) emit contentChanged();
}

} }  // namespace Tovra::VarnPanel
