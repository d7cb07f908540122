// VarnPanel's start-up and shut-down: the environment file, the language with its font,
// locale and translation, the PLC-type catalogue, the main window and the event loop. The
// steps run in a fixed order: the environment is read before the language is chosen, the
// language suffix is set before the catalogue reads its per-language files, and the
// translator is installed before the first translated text is built.
#pragma once

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <cstdint>

namespace Tovra { inline namespace VarnPanel {

struct PanelEnvironment;
class PlcTypeCatalogue;
class PanelPrompts;
// Where the program finds its files.
struct StartupPlaces {
  QString programFolder;  // "Kvel", the splash picture, the environment file
  // Where the environment file goes when the program folder cannot be written; a file there is
  // read in place of the program folder's.
  QString userConfigFolder;
};

StartupPlaces DefaultStartupPlaces();

// What a language number stands for: the application font's families tried in turn (none: the
// toolkit's font stays), the default locale and the locale name.
struct LanguageSetting {
  QStringList fontFamilies;
  QLocale locale;
  QString localeName;
};
LanguageSetting LanguageOf(int32_t lang);

// The first family that the font system matches exactly, at 9 points; the last one tried when
// none does.
QFont ChooseApplicationFont(const QStringList& families);

// The family that new elements take when the environment names one that is not installed.
extern const char kInstalledDefaultFamily[];

class PanelStartup {
 public:
  PanelStartup(PanelEnvironment& environment, PlcTypeCatalogue& catalogue, PanelPrompts& prompts, StartupPlaces places);

  // Prepares the link record, then reads the environment file (the one in the user's
  // configuration folder when there is one); a failure is shown as a warning and the fields not
  // read keep their values. A default font family that is not installed gives way to one that
  // is.
  void ReadEnvironment();
  // Puts the style in place that shows the windows made for one use (file dialogs, message
  // boxes) with the same standard icons every time, then applies the language's font and
  // locale, with the toolkit's own texts in its language, sets the environment's language
  // suffix and returns it.
  QString ApplyLanguage();
  // Loads "TovraLcd.lang.<suffix>.qm" from the resources, else from the program folder, and
  // installs it; false when neither exists.
  bool InstallTranslation(QTranslator& translator, const QString& suffix);
  // Loads the catalogue and selects the configured type; false after the critical box.
  bool LoadCatalogue();
  // Releases the link record, then writes the environment file back: to the file it was read
  // from, else to the program folder, else to the user's configuration folder. A failure is
  // shown as a warning.
  void WriteEnvironment();

  QString ProgramEnvironmentFile() const;
  QString UserEnvironmentFile() const;

 private:
  PanelEnvironment& environment_;
  PlcTypeCatalogue& catalogue_;
  PanelPrompts& prompts_;
  StartupPlaces places_;
  bool readFromUserFolder_ = false;
  QTranslator toolkitTexts_;
};

// The application object of VarnPanel. What a command lets escape (an error no command expected,
// memory that ran out) reaches the event loop here: it is shown in a box through the prompts, and
// the window goes on, its project kept, instead of the program ending with it. It sets the heap
// up to keep what it frees for reuse, so that a command done again (a large picture added again)
// finds its memory ready instead of faulting every page of it in anew.
class PanelApplication : public QApplication {
 public:
  PanelApplication(int& argc, char** argv, PanelPrompts& prompts);
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  PanelPrompts& prompts_;
};

// The program: start-up, the event loop and shut-down; the exit code.
int RunVarnPanel(int argc, char** argv);

} }  // namespace Tovra::VarnPanel
