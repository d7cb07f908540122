#include "ui/StartUp.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSplashScreen>
#include <QStandardPaths>
#include <QTranslator>
#include <exception>
#include <memory>
#include <new>

#include "lib/ExceptionError.h"
#include "lib/PanelEnvironment.h"
#include "lib/PanelUtil.h"
#include "lib/PlcTypeCatalogue.h"
#include "link/MessageSwapper.h"
#include "platform/os/FreeMemory.h"
#include "platform/os/ProgramFolder.h"
#include "platform/widgets/SteadyPictures.h"
#include "platform/widgets/ToolkitTexts.h"
#include "ui/MainWidget.h"
#include "ui/PanelPrompts.h"

namespace Tovra { inline namespace VarnPanel {

const char kInstalledDefaultFamily[] = "DejaVu Sans";

namespace {

const QLatin1String kEnvironmentFile("/KvelEnvir.xml");

// The text of the error being handled, for a box: an ExceptionError's own text, a sentence for
// memory that ran out, and for anything else that the command stopped on an error.
QString CaughtErrorText() {
  try {
    throw;
  } catch (const ExceptionError& error) {
    return error.Text();
  } catch (const std::bad_alloc&) {
    return MainWindowText("xCommandOutOfMemory");
  } catch (const std::exception& error) {
    return MainWindowText("xUnexpectedError") + QStringLiteral("\r\n") + QString::fromLocal8Bit(error.what());
  } catch (...) {
    return MainWindowText("xUnexpectedError");
  }
}

}  // namespace

StartupPlaces DefaultStartupPlaces() {
  return {ApplicationFolder(), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1String("/varnpanel")};
}

LanguageSetting LanguageOf(int32_t lang) {
  // The families of the other platform come first, then those that this platform installs, so
  // the last one tried exists.
  switch (lang) {
    case 1:
      return {{QStringLiteral("Segoe UI"), QStringLiteral("Tahoma"), QString::fromLatin1(kInstalledDefaultFamily)},
              QLocale(QLocale::English, QLocale::AnyTerritory),
              QStringLiteral("en_US")};
    case 2:
      return {{QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑"), QStringLiteral("SimSun"), QStringLiteral("新宋体"),
               QStringLiteral("WenQuanYi Micro Hei")},
              QLocale(QLocale::Chinese, QLocale::China),
              QStringLiteral("zh_CN")};
    case 3:
      return {{QStringLiteral("Segoe UI"), QStringLiteral("Tahoma"), QString::fromLatin1(kInstalledDefaultFamily)},
              QLocale(QLocale::Portuguese, QLocale::Brazil),
              QStringLiteral("pt_BR")};
    default:
      return {{}, QLocale::system(), QLocale::system().name()};
  }
}

QFont ChooseApplicationFont(const QStringList& families) {
  QFont font;
  for (const QString& family : families) {
    font = QFont(family, 9);
    if (font.exactMatch()) break;
  }
  return font;
}

PanelStartup::PanelStartup(PanelEnvironment& environment, PlcTypeCatalogue& catalogue, PanelPrompts& prompts, StartupPlaces places)
    : environment_(environment), catalogue_(catalogue), prompts_(prompts), places_(std::move(places)) {}

QString PanelStartup::ProgramEnvironmentFile() const { return places_.programFolder + kEnvironmentFile; }

QString PanelStartup::UserEnvironmentFile() const { return places_.userConfigFolder + kEnvironmentFile; }

void PanelStartup::ReadEnvironment() {
  readFromUserFolder_ = !places_.userConfigFolder.isEmpty() && QFileInfo(UserEnvironmentFile()).isFile();
  // An error's detail is worded when it is raised: the language the settings held before the
  // read (the default one on a first start) speaks for the file until the real one is chosen.
  QTranslator messages;
  const bool translated = InstallTranslation(messages, LanguageOf(environment_.Lang).localeName);
  environment_.InitLink();
  try {
    environment_.Load(readFromUserFolder_ ? UserEnvironmentFile() : ProgramEnvironmentFile());
  } catch (const ExceptionError& e) {
    // The title has no translation on purpose: the key itself names the program.
    prompts_.Warning(nullptr, QObject::tr("KvelLcd"), e.Text());
  }
  if (translated) QCoreApplication::removeTranslator(&messages);
  if (!QFontDatabase::hasFamily(environment_.FontFamily)) environment_.FontFamily = QString::fromLatin1(kInstalledDefaultFamily);
}

QString PanelStartup::ApplyLanguage() {
  // Before the font: a style set after it would give some widget classes the desktop's font.
  plat::UseSteadyIcons();
  const LanguageSetting setting = LanguageOf(environment_.Lang);
  if (!setting.fontFamilies.isEmpty()) QApplication::setFont(ChooseApplicationFont(setting.fontFamilies));
  QLocale::setDefault(setting.locale);
  plat::InstallToolkitTranslation(toolkitTexts_, setting.locale);
  // A system locale without PLC-type files of its own reads the English ones; the texts then
  // follow the same suffix, so the window and the types speak one language.
  environment_.LangSuffix = ChooseLangSuffix(environment_.Lang, places_.programFolder + QLatin1String("/Kvel"), setting.localeName);
  return environment_.LangSuffix;
}

bool PanelStartup::InstallTranslation(QTranslator& translator, const QString& suffix) {
  const QString name = QStringLiteral("TovraLcd.lang.") + suffix + QStringLiteral(".qm");
  const bool loaded = translator.load(name, QStringLiteral(":/"), QStringLiteral(""), QStringLiteral("")) ||
                      translator.load(name, places_.programFolder, QStringLiteral(""), QStringLiteral(""));
  if (loaded) QCoreApplication::installTranslator(&translator);
  return loaded;
}

bool PanelStartup::LoadCatalogue() {
  try {
    catalogue_.Load(places_.programFolder);
    catalogue_.SelectConfigured();
    return true;
  } catch (const ExceptionError& e) {
    prompts_.Critical(nullptr, ApplicationTitle(), e.Text());
    return false;
  }
}

void PanelStartup::WriteEnvironment() {
  environment_.CleanupLink();
  try {
    if (readFromUserFolder_) {
      environment_.Save(UserEnvironmentFile());
      return;
    }
    try {
      environment_.Save(ProgramEnvironmentFile());
    } catch (const ExceptionError&) {
      // A program folder that the user cannot write (an installed program): the settings go to
      // the user's own folder, which the next start reads first.
      if (places_.userConfigFolder.isEmpty()) throw;
      // The folder holds the user's own settings: no one else may enter it.
      plat::CreatePrivateFolder(QFile::encodeName(places_.userConfigFolder).toStdString());
      environment_.Save(UserEnvironmentFile());
      readFromUserFolder_ = true;
    }
  } catch (const ExceptionError& e) {
    prompts_.Warning(nullptr, ApplicationTitle(), e.Text());
  }
}

PanelApplication::PanelApplication(int& argc, char** argv, PanelPrompts& prompts) : QApplication(argc, argv), prompts_(prompts) {
  plat::KeepFreedMemoryForReuse();
}

bool PanelApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    prompts_.Critical(activeWindow(), ApplicationTitle(), CaughtErrorText());
    return false;
  }
}

int RunVarnPanel(int argc, char** argv) {
  PanelApplication application(argc, argv, QtPrompts());
  const StartupPlaces places = DefaultStartupPlaces();

  // The splash is painted before the slow steps and closes when the main window shows.
  auto splash = std::make_unique<QSplashScreen>(QPixmap());
  splash->setPixmap(QPixmap(QStringLiteral("%1/splash.bmp").arg(places.programFolder)));
  splash->show();
  QApplication::processEvents();

  PanelStartup startup(GlobalEnvironment(), GlobalCatalogue(), QtPrompts(), places);
  startup.ReadEnvironment();
  const QString suffix = startup.ApplyLanguage();
  QTranslator translator;
  startup.InstallTranslation(translator, suffix);
  if (!startup.LoadCatalogue()) return 1;

  auto window = std::make_unique<MainWidget>();
  SetGlobalMainWidget(window.get());
  window->showMaximized();
  splash->finish(window.get());
  const int exitCode = QApplication::exec();
  SetGlobalMainWidget(nullptr);

  startup.WriteEnvironment();
  return exitCode;
}

} }  // namespace Tovra::VarnPanel
