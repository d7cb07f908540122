// The font controls that the font property widget and the display settings dialog share: a
// list of the installed families and an editable list of the standard sizes.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QComboBox;
class QWidget;

namespace Tovra { inline namespace VarnPanel {

class PanelPrompts;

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

// Selects the entry of the size, or shows a size that is not listed as the edit text; either
// counts as not typed by the user.
void ShowFontSize(QComboBox* sizes, int32_t size);

// The size a size field's text gives: a size the panel image carries (kMinFontSize to
// kMaxFontSize), or the size the field was loaded with while the text still shows it. Nothing
// for any other text (not a decimal number, 0, negative, too large): a size to refuse.
std::optional<int32_t> AcceptedFontSize(const QString& text, int32_t loaded);

// The size a size field holds. Only a size the user typed is checked (AcceptedFontSize): the
// size it was loaded with and an entry the user picked are taken as they stand, so a stored size
// the panel does not carry stays until the user types another.
std::optional<int32_t> FieldFontSize(const QComboBox* sizes, int32_t loaded);

// Tells the user, in a warning over the parent, that the typed size is refused (or that the
// field is empty) and which sizes a panel carries.
void RefuseFontSize(PanelPrompts& prompts, QWidget* parent, const QString& text);

} }  // namespace Tovra::VarnPanel
