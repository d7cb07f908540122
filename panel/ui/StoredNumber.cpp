#include "ui/StoredNumber.h"

#include <QComboBox>
#include <QSpinBox>
#include <QVariant>
#include <algorithm>

namespace Tovra { inline namespace VarnPanel {

namespace {

// The range the form gave the field, kept on the field the first time it is widened.
constexpr char kOwnMinimum[] = "ownMinimum";
constexpr char kOwnMaximum[] = "ownMaximum";
// Marks an extra entry and holds its stored value.
constexpr int kStoredEntryRole = Qt::UserRole + 1;

}  // namespace

void ShowStoredNumber(QSpinBox* box, int32_t stored) {
  if (!box->property(kOwnMinimum).isValid()) {
    box->setProperty(kOwnMinimum, box->minimum());
    box->setProperty(kOwnMaximum, box->maximum());
  }
  const int ownMinimum = box->property(kOwnMinimum).toInt();
  const int ownMaximum = box->property(kOwnMaximum).toInt();
  box->setRange(std::min(ownMinimum, int(stored)), std::max(ownMaximum, int(stored)));
  box->setValue(stored);
}

int AddStoredEntry(QComboBox* list, const QString& text, const QVariant& value) {
  list->addItem(text);
  const int row = list->count() - 1;
  list->setItemData(row, value, kStoredEntryRole);
  return row;
}

QVariant StoredEntryValue(const QComboBox* list, int row) { return list->itemData(row, kStoredEntryRole); }

void RemoveStoredEntries(QComboBox* list) {
  for (int row = list->count() - 1; row >= 0; --row) {
    if (StoredEntryValue(list, row).isValid()) list->removeItem(row);
  }
}

void ShowStoredIndex(QComboBox* list, int32_t stored) {
  RemoveStoredEntries(list);
  const int row = stored >= 0 && stored < list->count() ? int(stored) : AddStoredEntry(list, QString::number(stored), stored);
  list->setCurrentIndex(row);
}

int32_t StoredIndex(const QComboBox* list) {
  const int row = list->currentIndex();
  const QVariant stored = StoredEntryValue(list, row);
  return stored.isValid() ? stored.toInt() : row;
}

} }  // namespace Tovra::VarnPanel
