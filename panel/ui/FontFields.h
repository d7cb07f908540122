// The font controls that the font property widget and the display settings dialog share: a
// list of the installed families and an editable list of the standard sizes.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QComboBox;
class QWidget;

namespace Tovra { inline namespace VarnPanel {

// The installed families (all writing systems, in the font database's order) and the standard
// sizes as decimal texts. A size typed into the size list does not become an entry of it.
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

// The size a size field's text gives: a size the panel image carries (kMinFontSize to
// kMaxFontSize), or the size the field was loaded with while the text still shows it, so that a
// stored size outside those stays as it is until the user types another. Nothing for any other
// text (not a decimal number, 0, negative, too large): a size to refuse.
std::optional<int32_t> AcceptedFontSize(const QString& text, int32_t loaded);

// Tells the user, in a message box over the parent, that the typed size is refused and which
// sizes a panel carries.
void RefuseFontSize(QWidget* parent, const QString& text);

} }  // namespace Tovra::VarnPanel
