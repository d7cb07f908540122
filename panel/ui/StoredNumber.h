// Number fields and drop-down lists that show what a unit holds, also a value outside the
// field's own range or an entry index outside the list.
#pragma once

#include <QVariant>
#include <cstdint>

class QComboBox;
class QSpinBox;
class QString;

namespace Tovra { inline namespace VarnPanel {

// Shows a stored number as it is. A file may hold a value outside the field's range; shown
// clamped, it would be written back changed when the user edits any other field of the tab.
// The field's own range is widened to take the stored value, and narrows again when a value
// within it is shown, so the user moves such a value only toward the range.
void ShowStoredNumber(QSpinBox* box, int32_t stored);

// Selects the entry of a stored index. A file may hold an index outside the list; shown as no
// entry, it would be written back as -1 when the user edits any other field of the tab. Such an
// index is shown as an extra entry that holds it, at the end of the list, until the next index
// is shown; the user replaces it by picking another entry.
void ShowStoredIndex(QComboBox* list, int32_t stored);
// The index the list holds: the selected entry's, or the stored index while its extra entry is
// selected.
int32_t StoredIndex(const QComboBox* list);

// The extra entries behind ShowStoredIndex (and a font family that is not installed): an entry
// at the end of the list that holds a stored value, and the removal of all of them.
int AddStoredEntry(QComboBox* list, const QString& text, const QVariant& value);
QVariant StoredEntryValue(const QComboBox* list, int row);
void RemoveStoredEntries(QComboBox* list);

} }  // namespace Tovra::VarnPanel
