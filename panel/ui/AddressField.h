// The check of the PLC address fields of the property widgets while the user types: an address
// that the current PLC type does not accept for the field's access class shows in red, and the
// field's tool tip lists the operands the class accepts. Nothing is refused or corrected.
#pragma once

#include <QString>

class QLineEdit;

namespace Tovra { inline namespace VarnPanel {

// The access classes of plain variable operands that the widgets check against.
inline constexpr char kBitClass[] = "Tv:";
inline constexpr char kByteClass[] = "Bv:";
inline constexpr char kWordClass[] = "Wv:";
inline constexpr char kDwordClass[] = "Dv:";

// True when the current PLC type's variable library accepts the text as an operand of the
// class; false for an empty class, without a PLC type, or when the library cannot say.
bool AddressAccepted(const QString& accessClass, const QString& text);

// The operand ranges the class accepts in the current PLC type, one line each, joined by CR LF;
// empty when it accepts none.
QString AccessDescription(const QString& accessClass);

// Gives the field the normal text colour or red, touching its palette only when that changes.
void ColourAddressField(QLineEdit* edit, bool accepted);

// Colours the field by the class (red for an empty class) and, when asked to and no tool tip is
// on screen, shows the field's tool tip at its top-left corner.
void CheckAddressField(QLineEdit* edit, const QString& accessClass, bool popUp);

// Shows the field's tool tip at its top-left corner.
void PopUpToolTip(QLineEdit* edit);

} }  // namespace Tovra::VarnPanel
