// The toolkit's own texts (the standard buttons of its boxes, its file dialogs, the edit menus of
// its fields) in the program's language, as the system gave them on the other platform.
#pragma once

#include <QLocale>

class QTranslator;

namespace plat {

// Loads the toolkit's translation for the locale's language from the system's translations
// folder into the translator and installs it in the application. False, and nothing installed,
// when the system has none for that language (the toolkit then speaks English).
bool InstallToolkitTranslation(QTranslator& translator, const QLocale& locale);

}  // namespace plat
