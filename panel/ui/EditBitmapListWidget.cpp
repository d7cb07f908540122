/*
 * Edits a bitmap list as a form: setContent loads the enable choice, loop flag, address and bitmap
 * names into the controls, and getContent reads them straight back from the controls. User edits
 * reach listeners as contentChanged, while the updating flag silences the signals that
 * setContent's own setters fire. Adding a row and double-clicking one both go through pickBitmap,
 * which runs the library dialog on the shared display and reports bitmapLibraryChanged after every
 * OK. The address text and its bit check box are coordinated by a BitOrWordAddress bound to those
 * two controls.
 */
#include "ui/EditBitmapListWidget.h"

#include "lib/PanelEnvironment.h"
#include "ui/EditBitmapLibraryWidget.h"
#include "ui/PanelPrompts.h"
#include "ui/StoredNumber.h"

namespace Tovra { inline namespace VarnPanel {

// Delegates with the global display, environment and Qt prompts.
EditBitmapListWidget::EditBitmapListWidget(QWidget* parent) : EditBitmapListWidget(GlobalDisplay(), GlobalEnvironment(), QtPrompts(), parent) {}

EditBitmapListWidget::EditBitmapListWidget(DataDisplay& display, const PanelEnvironment& environment, PanelPrompts& prompts,
                                           QWidget* parent)
    : QWidget(parent), display(display), environment(environment), prompts(prompts) {
  setupUi(this);
  // Bound after setupUi, which creates the check box and line edit it refers to.
  address = BitOrWordAddress(checkBoxEditAddressBit, lineEditEditAddress);
  connect(comboBoxEditEnable, &QComboBox::currentIndexChanged, this, &EditBitmapListWidget::contentChangedSlot);
  connect(checkBoxEditLoop, &QCheckBox::stateChanged, this, &EditBitmapListWidget::contentChangedSlot);
  connect(checkBoxEditAddressBit, &QCheckBox::stateChanged, this, &EditBitmapListWidget::contentChangedSlot);
  connect(checkBoxEditAddressBit, &QCheckBox::stateChanged, this, &EditBitmapListWidget::stateChangedEditAddressBit);
  connect(lineEditEditAddress, &QLineEdit::textChanged, this, &EditBitmapListWidget::contentChangedSlot);
  connect(lineEditEditAddress, &QLineEdit::textChanged, this, &EditBitmapListWidget::textChangedEditAddress);
  connect(listWidgetEditBitmapList, &QListWidget::itemDoubleClicked, this, &EditBitmapListWidget::itemDoubleClickedEditBitmapList);
  connect(pushButtonAdd, &QPushButton::clicked, this, &EditBitmapListWidget::clickedAdd);
  connect(pushButtonRemove, &QPushButton::clicked, this, &EditBitmapListWidget::clickedRemove);
  connect(pushButtonMoveUp, &QPushButton::clicked, this, &EditBitmapListWidget::clickedMoveUp);
  connect(pushButtonMoveDown, &QPushButton::clicked, this, &EditBitmapListWidget::clickedMoveDown);
}

void EditBitmapListWidget::setContent(const EditBitmapList& list) {
  // Held through every setter below so that none of their change signals becomes contentChanged.
  updating = true;
  ShowStoredIndex(comboBoxEditEnable, list.EditEnable);
  checkBoxEditLoop->setChecked(list.EditLoop);
  address.load(list.Address);
  SetListRows(listWidgetEditBitmapList, list.Names);
  updating = false;
}

void EditBitmapListWidget::getContent(EditBitmapList& list) const {
  list.EditEnable = StoredIndex(comboBoxEditEnable);
  list.EditLoop = checkBoxEditLoop->isChecked();
  // Taken from the line edit's text, not from the address object.
  list.Address = lineEditEditAddress->text();
  list.Names = ListRows(listWidgetEditBitmapList);
}

bool EditBitmapListWidget::pickBitmap(QString& name) {
  QString picked;
  if (!RunBitmapLibrary(this, display, environment, name, picked, prompts)) return false;
  // Reported after every OK, even when the same bitmap comes back, since the library may have been
  // edited in the dialog.
  emit bitmapLibraryChanged();
  // An unchanged pick is not an edit: a double-click that reselects the row's own bitmap changes
  // nothing.
  if (picked == name) return false;
  name = picked;
  return true;
}

void EditBitmapListWidget::clickedAdd(bool) {
  // Starts empty, so any pick other than an empty name adds a row.
  QString text;
  if (!pickBitmap(text)) return;
  InsertListRow(listWidgetEditBitmapList, text);
  contentChangedSlot();
}

void EditBitmapListWidget::clickedRemove(bool) {
  // Only a row the helper reports as removed counts as an edit.
  if (RemoveCurrentListRow(listWidgetEditBitmapList)) contentChangedSlot();
}

void EditBitmapListWidget::clickedMoveUp(bool) {
  if (MoveCurrentListRow(listWidgetEditBitmapList, -1)) contentChangedSlot();
}

void EditBitmapListWidget::clickedMoveDown(bool) {
  if (MoveCurrentListRow(listWidgetEditBitmapList, 1)) contentChangedSlot();
}

void EditBitmapListWidget::itemDoubleClickedEditBitmapList(QListWidgetItem* item) {
  if (!item) return;
  QString text = item->text();
  if (!pickBitmap(text)) return;
  item->setText(text);
  contentChangedSlot();
}

void EditBitmapListWidget::stateChangedEditAddressBit(int) { address.bitChanged(); }

// The flag given is false while setContent loads the text and true for the user's typing.
void EditBitmapListWidget::textChangedEditAddress(const QString&) { address.textChanged(!updating); }

void EditBitmapListWidget::contentChangedSlot() {
  if (!updating) emit contentChanged();
}

} }  // namespace Tovra::VarnPanel
