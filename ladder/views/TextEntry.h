// Where the user types or pastes a text that goes into the project, the edit holds it within what
// a project keeps of its kind (model/TextBounds.h): a line edit takes any text that fits, however
// long, and refuses a key, a paste or a drop that would take it past the bound, keeping the text
// it had, with a box that says what was refused and why.
#pragma once

#include <QLineEdit>
#include <functional>
#include <string>
#include <string_view>

#include "model/TextBounds.h"

namespace Tovra { inline namespace VarnSoft {

// The box's text: "Text Too Long", "The text was not taken: " and why.
std::u16string RefusedEntryText(std::u16string_view why);

// How an edit tells the user that it refused a text: the text of the box (RefusedEntryText).
using EntryRefusal = std::function<void(const std::u16string& text)>;

// The refusal every edit without one of its own uses: the box, with the exclamation icon (48;
// 16 the error); then the edit (if given), when it is still shown, has the keyboard again.
void ShowEntryRefusal(const std::u16string& text, QWidget* edit = nullptr, int icon = 48);

// Holds the line edit within the kind (again with another kind: from then on that one). The
// refusal is told once the key or paste that brought it has been handled; by `refuse`, or
// ShowEntryRefusal when none is given.
void HoldTextKind(QLineEdit& edit, TextKind kind, EntryRefusal refuse = {});

} }  // namespace Tovra::VarnSoft
