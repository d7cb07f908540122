// What the text list and bitmap list widgets share: the address field whose Bit box says whether
// it is checked as a bit or as a word address, and the rows of the list.
#pragma once

#include <QString>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace Tovra { inline namespace VarnPanel {

// The Bit box is a view of the address, never stored: it follows the address the user types
// and picks the class the field is checked and described with.
class BitOrWordAddress {
 public:
  BitOrWordAddress() = default;
  BitOrWordAddress(QCheckBox* bitBox, QLineEdit* edit) : bitBox_(bitBox), edit_(edit) {}

  // The class the Bit box selects.
  QString accessClass() const;
  // Shows a stored address: the box is checked when the address is a bit address, and the
  // field is described and coloured by that class.
  void load(const QString& address);
  // After the text changed. Typed by the user, a text that is only a bit or only a word address
  // switches the box and pops up the new ranges; any other text is checked with the box's
  // class, popping up the ranges only when typed by the user.
  void textChanged(bool byUser);
  // After the box changed: the field is described and coloured by the new class.
  void bitChanged();

 private:
  QCheckBox* bitBox_ = nullptr;
  QLineEdit* edit_ = nullptr;
};

// The rows of a list, top first, and the list filled with them.
QStringList ListRows(const QListWidget* list);
void SetListRows(QListWidget* list, const QStringList& rows);
// Inserts the row before the current row, or appends it without one.
void InsertListRow(QListWidget* list, const QString& text);
// Remove the current row, or move it one step up (-1) or down (1) keeping it current; false
// when there was nothing to do.
bool RemoveCurrentListRow(QListWidget* list);
bool MoveCurrentListRow(QListWidget* list, int step);

} }  // namespace Tovra::VarnPanel
