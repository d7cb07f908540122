// Dialog texts in a face wider than the one the dialogs were laid out for: the dialog units fix
// each control's width, so a text that does not fit is drawn narrower instead of cut.
#pragma once

class QWidget;

namespace Tovra { inline namespace VarnSoft {

// The width that a label's, a button's, a radio button's or a check box's text needs in the
// control with its frame, margins and indicator; 0 for other widgets.
int TextControlNeed(const QWidget* control);
// Narrows the font of each such child whose text is wider than the control (down to half the
// width) until it fits.
void FitTextsToControls(QWidget* dialog);

} }  // namespace Tovra::VarnSoft
