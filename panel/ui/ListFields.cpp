/*
 * Implements the bit-or-word address helper and small row operations on a QListWidget.
 * BitOrWordAddress keeps a Bit box and an address field in step: the box picks the class the text
 * is checked with, and typing can flip the box.
 */
#include "ui/ListFields.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

#include "ui/AddressField.h"

namespace Tovra { inline namespace VarnPanel {

QString BitOrWordAddress::accessClass() const { return QString::fromLatin1(bitBox_->isChecked() ? kBitClass : kWordClass); }

void BitOrWordAddress::load(const QString& address) {
  edit_->setText(address);
  // An empty address leaves the box unchecked, so it is treated as a word address.
  bitBox_->setChecked(!address.isEmpty() && AddressAccepted(QString::fromLatin1(kBitClass), address));
  // Neither the text nor the box may have changed: the field still follows the loaded address.
  bitChanged();
}

void BitOrWordAddress::textChanged(bool byUser) {
  if (byUser) {
    const QString text = edit_->text();
    const bool bit = AddressAccepted(QString::fromLatin1(kBitClass), text);
    const bool word = AddressAccepted(QString::fromLatin1(kWordClass), text);
    // Only an unambiguous text switches the box. For example, with the box unchecked, a text that
    // the bit class accepts and the word class refuses gets the box checked.
    if (bit != word && bit != bitBox_->isChecked()) {
      // The box's own change describes and colours the field.
      bitBox_->setChecked(bit);
      PopUpToolTip(edit_);
      return;
    }
  }
  CheckAddressField(edit_, accessClass(), byUser);
}

void BitOrWordAddress::bitChanged() {
  const QString cls = accessClass();
  edit_->setToolTip(AccessDescription(cls));
  ColourAddressField(edit_, AddressAccepted(cls, edit_->text()));
}

QStringList ListRows(const QListWidget* list) {
  QStringList rows;
  for (int row = 0; row < list->count(); ++row) rows.append(list->item(row)->text());
  return rows;
}

void SetListRows(QListWidget* list, const QStringList& rows) {
  list->clear();
  list->addItems(rows);
}

void InsertListRow(QListWidget* list, const QString& text) {
  const int current = list->currentRow();
  // currentRow is -1 when no row is current, and that case appends.
  list->insertItem(current >= 0 ? current : list->count(), text);
}

bool RemoveCurrentListRow(QListWidget* list) {
  const int row = list->currentRow();
  if (row < 0) return false;
  // takeItem hands the item over to the caller, so it is deleted here.
  delete list->takeItem(row);
  return true;
}

bool MoveCurrentListRow(QListWidget* list, int step) {
  const int row = list->currentRow();
  const int to = row + step;
  // For example, row 0 with step -1 gives to = -1, and nothing moves.
  if (row < 0 || to < 0 || to >= list->count()) return false;
  QListWidgetItem* item = list->takeItem(row);
  list->insertItem(to, item);
  // Making the moved row current again lets repeated Up or Down clicks keep moving the same text.
  list->setCurrentRow(to);
  return true;
}

} }  // namespace Tovra::VarnPanel
