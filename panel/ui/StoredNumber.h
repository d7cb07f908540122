// Number fields that show what a unit holds, also a value outside the field's own range.
#pragma once

#include <cstdint>

class QSpinBox;

namespace Tovra { inline namespace VarnPanel {

// Shows a stored number as it is. A file may hold a value outside the field's range; shown
// clamped, it would be written back changed when the user edits any other field of the tab.
// The field's own range is widened to take the stored value, and narrows again when a value
// within it is shown, so the user moves such a value only toward the range.
void ShowStoredNumber(QSpinBox* box, int32_t stored);

} }  // namespace Tovra::VarnPanel
