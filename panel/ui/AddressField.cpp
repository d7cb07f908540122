/*
 * Checks typed PLC addresses against the current PLC type's variable library. AddressAccepted asks
 * the library to resolve the text for an access class, AccessDescription asks it for that class's
 * operand ranges, and CheckAddressField colours the field from the verdict through
 * ColourAddressField. Exceptions from the library become a refusal or an empty description. Each
 * call looks up the current library again, so a change of PLC type shows at the next check.
 */
#include "ui/AddressField.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QToolTip>

#include "lib/ExceptionError.h"
#include "lib/PlcTypeCatalogue.h"
#include "lib/VarLibrary.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

// Operand constants are never offered by these fields: the type argument only matters for
// classes that accept constants.
constexpr int32_t kNoConstantType = 0;

}  // namespace

bool AddressAccepted(const QString& accessClass, const QString& text) {
  const VarLibrary* library = CurrentVarLibrary();
  if (!library || accessClass.isEmpty()) return false;
  // ResolveAddress fills this word, but only its true or false verdict is used here.
  uint32_t word = 0;
  try {
    return library->ResolveAddress(accessClass, text, word);
  } catch (const ExceptionError&) {
    // A library whose own tables disagree accepts nothing; the build reports it.
    return false;
  }
}

QString AccessDescription(const QString& accessClass) {
  const VarLibrary* library = CurrentVarLibrary();
  QString text;
  if (!library || accessClass.isEmpty()) return text;
  try {
    // A false answer also clears any text the library may already have written.
    if (!library->DescribeAccess(accessClass, kNoConstantType, QStringLiteral("\r\n"), text)) text.clear();
  } catch (const ExceptionError&) {
    text.clear();
  }
  return text;
}

void ColourAddressField(QLineEdit* edit, bool accepted) {
  const QColor colour = accepted ? QApplication::palette().color(QPalette::Text) : QColor(Qt::red);
  // Leaving an unchanged palette alone spares a palette change on every keystroke.
  if (edit->palette().color(QPalette::Text) == colour) return;
  QPalette palette = edit->palette();
  // All three groups are set so the red stays when the window loses focus or the field is
  // disabled.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Text, colour);
  }
  edit->setPalette(palette);
}

void CheckAddressField(QLineEdit* edit, const QString& accessClass, bool popUp) {
  ColourAddressField(edit, AddressAccepted(accessClass, edit->text()));
  // Checking isVisible keeps typing from showing the tool tip again over one already on screen.
  if (popUp && !QToolTip::isVisible()) PopUpToolTip(edit);
}

void PopUpToolTip(QLineEdit* edit) { QToolTip::showText(edit->mapToGlobal(QPoint(0, 0)), edit->toolTip(), edit); }

} }  // namespace Tovra::VarnPanel
