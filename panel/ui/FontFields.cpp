#include "ui/FontFields.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>

#include "model/LcdImageBuilder.h"
#include "ui/PanelPrompts.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

// Marks the entry of a stored family that is not installed.
constexpr int kExtraFamilyRole = Qt::UserRole + 1;

int FindExact(const QComboBox* list, const QString& text) { return list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive); }

}  // namespace

void FillFontLists(QComboBox* families, QComboBox* sizes) {
  families->addItems(QFontDatabase::families());
  for (int size : QFontDatabase::standardSizes()) sizes->addItem(QString::number(size));
  // A refused size must not stay behind as an entry.
  sizes->setInsertPolicy(QComboBox::NoInsert);
}

void ShowFontFamily(QComboBox* families, const QString& family, const QString& environmentFamily) {
  for (int row = families->count() - 1; row >= 0; --row) {
    if (families->itemData(row, kExtraFamilyRole).toBool()) families->removeItem(row);
  }
  int row = FindExact(families, family);
  if (row < 0 && !family.isEmpty()) {
    families->addItem(family);
    row = families->count() - 1;
    families->setItemData(row, true, kExtraFamilyRole);
  }
  if (row < 0) row = FindExact(families, environmentFamily);
  families->setCurrentIndex(row < 0 ? 0 : row);
}

QString ReadFontFamily(const QComboBox* families, const QString& environmentFamily) {
  if (families->currentIndex() >= 0) return families->currentText();
  if (FindExact(families, environmentFamily) >= 0) return environmentFamily;
  return families->itemText(0);
}

void ShowFontSize(QComboBox* sizes, int32_t size) {
  const QString text = QString::number(size);
  const int row = FindExact(sizes, text);
  if (row >= 0) sizes->setCurrentIndex(row);
  // A size typed over the selected entry stays in the edit field until it is set again.
  if (sizes->currentText() != text) sizes->setEditText(text);
}

std::optional<int32_t> AcceptedFontSize(const QString& text, int32_t loaded) {
  bool ok = false;
  const int32_t size = text.trimmed().toInt(&ok, 10);
  if (!ok) return std::nullopt;
  if (size == loaded || IsCarriedFontSize(size)) return size;
  return std::nullopt;
}

void RefuseFontSize(QWidget* parent, const QString& text) {
  // One text for the font fields of the property tab and of the display settings.
  const QString message = QCoreApplication::translate("EditFontWidget", "xFontSizeRefused%1%2%3")
                              .arg(text.trimmed(), QString::number(kMinFontSize), QString::number(kMaxFontSize));
  PlainMessageBox(parent, QMessageBox::Warning, parent->windowTitle(), message, QMessageBox::Ok);
}

} }  // namespace Tovra::VarnPanel
