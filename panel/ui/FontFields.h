// The font controls that the font property widget and the display settings dialog share: a
// list of the installed families and an editable list of the standard sizes.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QComboBox;

namespace Tovra { inline namespace VarnPanel {

// The installed families (all writing systems, in the font database's order) and the standard
// sizes as decimal texts.
void FillFontLists(QComboBox* families, QComboBox* sizes);

// Selects the family as stored, compared exactly. A family that is not installed here is shown as
// an extra entry at the end of the list, so that it stays as stored until the user picks another
// one; an empty family selects the environment's family when listed, else the first entry.
void ShowFontFamily(QComboBox* families, const QString& family, const QString& environmentFamily);

// The selected family; without a selection the environment's family when listed, else the
// first entry's text.
QString ReadFontFamily(const QComboBox* families, const QString& environmentFamily);

// Selects the entry of the size, or shows a size that is not listed as the edit text.
void ShowFontSize(QComboBox* sizes, int32_t size);

// A size text read as a decimal number; 0 when it is none. Nothing for a size above what a panel
// can show (kMaxFontSize): the field keeps the size it had.
std::optional<int32_t> ReadFontSize(const QString& text);

} }  // namespace Tovra::VarnPanel
