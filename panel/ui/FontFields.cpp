#include "ui/FontFields.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QLineEdit>

#include "model/LcdImageBuilder.h"
#include "ui/PanelPrompts.h"
#include "ui/StoredNumber.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

int FindExact(const QComboBox* list, const QString& text) { return list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive); }

}  // namespace

void FillFontLists(QComboBox* families, QComboBox* sizes) {
  families->addItems(QFontDatabase::families());
  for (int size : QFontDatabase::standardSizes()) sizes->addItem(QString::number(size));
  // A refused size must not stay behind as an entry.
  sizes->setInsertPolicy(QComboBox::NoInsert);
}

void ShowFontFamily(QComboBox* families, const QString& family, const QString& environmentFamily) {
  RemoveStoredEntries(families);
  int row = FindExact(families, family);
  if (row < 0 && !family.isEmpty()) row = AddStoredEntry(families, family, family);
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
  sizes->lineEdit()->setModified(false);
}

std::optional<int32_t> AcceptedFontSize(const QString& text, int32_t loaded) {
  bool ok = false;
  const int32_t size = text.trimmed().toInt(&ok, 10);
  if (!ok) return std::nullopt;
  if (size == loaded || IsCarriedFontSize(size)) return size;
  return std::nullopt;
}

std::optional<int32_t> FieldFontSize(const QComboBox* sizes, int32_t loaded) {
  // Typing sets the edit's modified flag; loading a size and picking an entry put their text in
  // with the flag cleared.
  if (sizes->lineEdit()->isModified()) return AcceptedFontSize(sizes->currentText(), loaded);
  bool ok = false;
  const int32_t shown = sizes->currentText().toInt(&ok, 10);
  return ok ? shown : loaded;
}

void RefuseFontSize(PanelPrompts& prompts, QWidget* parent, const QString& text) {
  // One text for the font fields of the property tab and of the display settings.
  const QString typed = text.trimmed();
  const QString carried = typed.isEmpty()
                              ? QCoreApplication::translate("EditFontWidget", "xFontSizeEmpty%1%2")
                                    .arg(QString::number(kMinFontSize), QString::number(kMaxFontSize))
                              : QCoreApplication::translate("EditFontWidget", "xFontSizeRefused%1%2%3")
                                    .arg(typed, QString::number(kMinFontSize), QString::number(kMaxFontSize));
  prompts.Warning(parent, parent->windowTitle(), carried);
}

} }  // namespace Tovra::VarnPanel
