// Start-up and shut-down: the environment file on a first start, in a program folder that
// cannot be written and in the user's folder; the language with its font, locale and
// translation; the PLC-type catalogue.
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>
#include <map>

#include "PanelUiTestSupport.h"
#include "support/FileDialogUser.h"
#include "support/HeapGrowth.h"
#include "support/ToolkitTexts.h"
#include "lib/PanelUtil.h"
#include "model/ProjectFile.h"
#include "ui/MainWidget.h"
#include "ui/StartUp.h"

using namespace Tovra;
using paneltest::ScriptedPrompts;

namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program folder with the fixture PLC type that has files in every language, and a user
// configuration folder not made yet.
struct Installation {
  QTemporaryDir temp;
  QString program() const { return temp.path() + QStringLiteral("/program"); }
  QString config() const { return temp.path() + QStringLiteral("/config/varnpanel"); }
  StartupPlaces places() const { return {program(), config()}; }
  // An environment file in the program folder.
  void Environment(const QString& content) const {
    QFile file(program() + QStringLiteral("/KvelEnvir.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content.toUtf8());
  }
  Installation(bool withTypes = true) {
    QDir().mkpath(program());
    if (withTypes) paneltest::CopyFolder(paneltest::FixtureProgramFolder() + QStringLiteral("/Kvel/FixStd"), program() + QStringLiteral("/Kvel/FixStd"));
  }
};

PanelEnvironment& FreshEnvironment() {
  GlobalEnvironment() = PanelEnvironment();
  return GlobalEnvironment();
}

// One start of the program up to the event loop, then its shut-down. The catalogue reads the
// program's one environment record, so each run starts that record afresh.
struct Run {
  PanelEnvironment& environment = FreshEnvironment();
  PlcTypeCatalogue catalogue;
  ScriptedPrompts prompts;
  PanelStartup startup;
  QTranslator translator;
  QString suffix;
  bool catalogueLoaded = false;

  explicit Run(const StartupPlaces& places) : startup(environment, catalogue, prompts, places) {}
  void Start() {
    startup.ReadEnvironment();
    suffix = startup.ApplyLanguage();
    startup.InstallTranslation(translator, suffix);
    catalogueLoaded = startup.LoadCatalogue();
  }
};

// Puts the process-wide language state back after a test changed it.
struct LanguageGuard {
  QFont font = QApplication::font();
  QLocale locale;
  ~LanguageGuard() {
    QApplication::setFont(font);
    QLocale::setDefault(locale);
  }
};

}  // namespace

class TestStartUp : public QObject {
  Q_OBJECT

 private slots:
  void FirstStartWarnsOnceAndWritesTheFileAtExit() {
    LanguageGuard guard;
    Installation installation;
    const QString file = installation.program() + QStringLiteral("/KvelEnvir.xml");
    {
      Run run(installation.places());
      run.Start();
      QCOMPARE(run.prompts.shown.size(), size_t(1));
      QCOMPARE(run.prompts.shown[0].kind, QStringLiteral("warning"));
      QCOMPARE(run.prompts.shown[0].title, QStringLiteral("KvelLcd"));
      // The box speaks the default language even though the translator comes later.
      QVERIFY(run.prompts.shown[0].text.startsWith(QStringLiteral("Open XML File Error\r\nFile Name: ") + file));
      QCOMPARE(run.suffix, QStringLiteral("en_US"));
      QCOMPARE(run.environment.LangSuffix, QStringLiteral("en_US"));
      QCOMPARE(QObject::tr("xTovraLcd"), QStringLiteral("Varn IHM 1.2"));
      QVERIFY(run.catalogueLoaded);
      QCOMPARE(run.environment.PlcName, QStringLiteral("FIX-STD"));
      QVERIFY(run.catalogue.Current() != nullptr);
      QVERIFY(!QFileInfo::exists(file));
      run.startup.WriteEnvironment();
      QCOMPARE(run.prompts.shown.size(), size_t(1));
    }
    QVERIFY(ReadAll(file).contains("PlcName=\"FIX-STD\""));
    QVERIFY(!QFileInfo::exists(installation.config()));

    Run second(installation.places());
    second.Start();
    QVERIFY(second.prompts.shown.empty());
    QCOMPARE(second.environment.PlcName, QStringLiteral("FIX-STD"));
  }

  void TheStagedTreeStartsWithoutABox() {
    LanguageGuard guard;
    const QString stage = QString::fromStdString(varn_test::StageDir());
    QVERIFY(QFileInfo(stage + QStringLiteral("/KvelEnvir.xml")).isFile());
    // The shipped file holds the program's own defaults, every one of them.
    QTemporaryDir temp;
    PanelEnvironment shipped;
    shipped.Load(QString::fromStdString(varn_test::SourceDir()) + QStringLiteral("/resources/panel/KvelEnvir.xml"));
    shipped.Save(temp.filePath(QStringLiteral("shipped.xml")));
    PanelEnvironment().Save(temp.filePath(QStringLiteral("defaults.xml")));
    QCOMPARE(ReadAll(temp.filePath(QStringLiteral("shipped.xml"))), ReadAll(temp.filePath(QStringLiteral("defaults.xml"))));

    // A first start from the runnable tree, with a user folder not made yet, comes up to the
    // main window without a box. (The staged file is only read: a run of the program may have
    // changed its settings.)
    Run run({stage, temp.filePath(QStringLiteral("config/varnpanel"))});
    run.Start();
    QVERIFY(run.catalogueLoaded);
    QVERIFY(run.catalogue.Current() != nullptr);
    DataDisplay display;
    MainWidget window(display, run.environment, run.prompts);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.close();
    for (const ScriptedPrompts::Shown& box : run.prompts.shown) qWarning() << box.kind << box.text;
    QVERIFY(run.prompts.shown.empty());
  }

  void SettingsOfAProgramFolderThatCannotBeWrittenGoToTheUserFolder() {
    LanguageGuard guard;
    Installation installation;
    // A folder where the file should be: it can be neither read nor replaced, whoever runs.
    QDir().mkpath(installation.program() + QStringLiteral("/KvelEnvir.xml/inside"));
    {
      Run run(installation.places());
      run.Start();
      QCOMPARE(run.prompts.Count(QStringLiteral("warning")), 1);
      run.environment.Lang = 3;
      run.environment.LinkName = QStringLiteral("/dev/ttyUSB1");
      run.startup.WriteEnvironment();
      QCOMPARE(run.prompts.Count(QStringLiteral("warning")), 1);
    }
    const QString userFile = installation.config() + QStringLiteral("/KvelEnvir.xml");
    QVERIFY(ReadAll(userFile).contains("Lang=\"3\""));
    // The user's folder, made for it, is the user's alone.
    QCOMPARE(QFileInfo(installation.config()).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                                                QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());
    QVERIFY(QFileInfo(installation.config()).permissions() & QFile::ExeOwner);

    // The next start reads the user's file first and writes it back there.
    Run second(installation.places());
    second.Start();
    QVERIFY(second.prompts.shown.empty());
    QCOMPARE(second.environment.Lang, 3);
    QCOMPARE(second.environment.LinkName, QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(second.suffix, QStringLiteral("pt_BR"));
    second.environment.LinkStation = 7;
    second.startup.WriteEnvironment();
    QVERIFY(second.prompts.shown.empty());
    QVERIFY(ReadAll(userFile).contains("LinkStation=\"7\""));
  }

  void AFileThatCanBeWrittenNowhereIsReportedAtExit() {
    LanguageGuard guard;
    Installation installation;
    QDir().mkpath(installation.program() + QStringLiteral("/KvelEnvir.xml/inside"));
    // The user's folder lies below a plain file, so it cannot be made.
    QFile blocker(installation.temp.path() + QStringLiteral("/config"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Run run(installation.places());
    run.Start();
    run.startup.WriteEnvironment();
    QCOMPARE(run.prompts.Count(QStringLiteral("warning")), 2);
    QCOMPARE(run.prompts.shown.back().title, QStringLiteral("Varn IHM 1.2"));
    QVERIFY(run.prompts.shown.back().text.startsWith(QStringLiteral("Save XML File Error")));
  }

  void NoPlcTypeEndsTheStartWithACriticalBox() {
    LanguageGuard guard;
    Installation installation(false);
    Run run(installation.places());
    run.Start();
    QVERIFY(!run.catalogueLoaded);
    QCOMPARE(run.prompts.shown.back().kind, QStringLiteral("critical"));
    QCOMPARE(run.prompts.shown.back().title, QStringLiteral("Varn IHM 1.2"));
    QCOMPARE(run.prompts.shown.back().text, QStringLiteral("PLC Type Library is Empty"));
  }

  void EachLanguageSetsFontLocaleSuffixAndTexts_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("fileMenu");
    QTest::newRow("English") << 1 << "en_US" << QLocale(QLocale::English, QLocale::AnyTerritory) << "&File";
    QTest::newRow("Chinese") << 2 << "zh_CN" << QLocale(QLocale::Chinese, QLocale::China) << "文件(&F)";
    QTest::newRow("Portuguese") << 3 << "pt_BR" << QLocale(QLocale::Portuguese, QLocale::Brazil) << "&Arquivo";
  }
  void EachLanguageSetsFontLocaleSuffixAndTexts() {
    QFETCH(int, lang);
    QFETCH(QString, suffix);
    QFETCH(QLocale, locale);
    QFETCH(QString, fileMenu);
    LanguageGuard guard;
    Installation installation;
    installation.Environment(QStringLiteral("<TovraEnvir Lang=\"%1\"/>").arg(lang));
    Run run(installation.places());
    run.Start();
    QVERIFY(run.prompts.shown.empty());
    QCOMPARE(run.suffix, suffix);
    QCOMPARE(QLocale(), locale);
    QCOMPARE(QCoreApplication::translate("MainWidget", "xmuFile"), fileMenu);
    QCOMPARE(varn_test::ToolkitTexts(), varn_test::ExpectedToolkitTexts(lang));
    // The first families are those of another platform; the one applied is installed.
    const QFont font = QApplication::font();
    QCOMPARE(font.pointSize(), 9);
    QVERIFY(QFontDatabase::hasFamily(QFontInfo(font).family()));
    QVERIFY(font.exactMatch());
    // The catalogue read the files of the language.
    QVERIFY(run.catalogueLoaded);
  }

  void AnyOtherLanguageKeepsTheFontAndFollowsTheSystem() {
    LanguageGuard guard;
    QApplication::setFont(QFont(QStringLiteral("DejaVu Serif"), 13));
    Installation installation;
    installation.Environment(QString::fromLatin1("<TovraEnvir Lang=\"0\"/>"));
    Run run(installation.places());
    run.Start();
    QCOMPARE(QApplication::font().pointSize(), 13);
    QCOMPARE(QLocale(), QLocale::system());
    // Without PLC-type files for the system's locale the English ones are read.
    const bool systemHasTypes = QFileInfo::exists(installation.program() + QStringLiteral("/Kvel/FixStd/PlcType_") +
                                                  QLocale::system().name() + QStringLiteral(".xml"));
    QCOMPARE(run.suffix, systemHasTypes ? QLocale::system().name() : QStringLiteral("en_US"));
    QVERIFY(run.catalogueLoaded);
  }

  void EmbeddedTranslationsComeBeforeFilesInTheProgramFolder() {
    Installation installation;
    // A broken file under an embedded name is never read; a name the resources lack is read
    // from the program folder.
    QFile broken(installation.program() + QStringLiteral("/TovraLcd.lang.en_US.qm"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a translation");
    broken.close();
    QVERIFY(QFile::copy(QStringLiteral(":/TovraLcd.lang.pt_BR.qm"), installation.program() + QStringLiteral("/TovraLcd.lang.de_DE.qm")));
    PanelEnvironment& environment = FreshEnvironment();
    PlcTypeCatalogue catalogue;
    ScriptedPrompts prompts;
    PanelStartup startup(environment, catalogue, prompts, installation.places());
    {
      QTranslator translator;
      QVERIFY(startup.InstallTranslation(translator, QStringLiteral("en_US")));
      QCOMPARE(QCoreApplication::translate("MainWidget", "xmuFile"), QStringLiteral("&File"));
    }
    {
      QTranslator translator;
      QVERIFY(startup.InstallTranslation(translator, QStringLiteral("de_DE")));
      QCOMPARE(QCoreApplication::translate("MainWidget", "xmuFile"), QStringLiteral("&Arquivo"));
    }
    QTranslator none;
    QVERIFY(!startup.InstallTranslation(none, QStringLiteral("fr_FR")));
    QCOMPARE(QCoreApplication::translate("MainWidget", "xmuFile"), QStringLiteral("xmuFile"));
  }

  void ADefaultFamilyThatIsNotInstalledGivesWayToOneThatIs_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("used");
    QTest::newRow("absent") << "Tahoma" << "DejaVu Sans";
    QTest::newRow("installed") << "WenQuanYi Micro Hei" << "WenQuanYi Micro Hei";
  }
  void ADefaultFamilyThatIsNotInstalledGivesWayToOneThatIs() {
    QFETCH(QString, stored);
    QFETCH(QString, used);
    LanguageGuard guard;
    Installation installation;
    installation.Environment(QStringLiteral("<TovraEnvir FontFamily=\"%1\"/>").arg(stored));
    Run run(installation.places());
    run.startup.ReadEnvironment();
    QCOMPARE(run.environment.FontFamily, used);
    QVERIFY(QFontDatabase::hasFamily(PanelEnvironment().FontFamily));
  }

  // Opening projects again and again through the window's File > Open keeps the heap in use
  // flat: nothing of each project opened, nor of each box and dialog shown on the way, stays
  // behind; so does opening the bitmap library and the link settings again and again. Each
  // round of Open edits the project first, so that Open asks whether to save it, and each dialog
  // is painted a few times as the user sees it (the mouse over it, a resize). The heap grows in
  // the first rounds, while caches fill (the heap's own among them); after them it settles
  // within a kilobyte a round. The standard icons of each new file dialog kept in Qt's pixmap
  // cache were some 40 KB a round, the blank header picture of each paint some 10 KB more; the
  // icons of each new bitmap library some 11 KB.
  void OpeningAgainAndAgainKeepsTheHeapFlat_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("File > Open") << "open";
    QTest::newRow("Bitmap Library") << "bitmaps";
    QTest::newRow("Communication Settings") << "link";
    QTest::newRow("LCD Settings") << "display";
    QTest::newRow("About") << "about";
  }
  void OpeningAgainAndAgainKeepsTheHeapFlat() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("the sanitizer's allocator is not glibc's heap");
#endif
    QFETCH(QString, command);
    LanguageGuard guard;
    Installation installation;
    Run run(installation.places());
    run.Start();
    QVERIFY(run.catalogueLoaded);
    // A project of one empty page, and one of eight pages of texts and variables and a bitmap
    // in its library.
    const QString small = installation.temp.filePath(QStringLiteral("small.qmx"));
    const QString large = installation.temp.filePath(QStringLiteral("large.qmx"));
    DataDisplay display;
    QVERIFY(NewProject(display));
    QVERIFY(SaveProject(display, small));
    for (int page = 0; page < 8; ++page) {
      if (page > 0) QVERIFY(display.AddPage(DataPage{}));
      for (int row = 0; row < 4; ++row) {
        EditStaticText text;
        text.Y = row * 16;
        text.Text = QStringLiteral("Line %1").arg(row);
        QVERIFY(display.InsertUnit(text));
        EditVariable variable;
        variable.X = 64;
        variable.Y = row * 16;
        QVERIFY(display.InsertUnit(variable));
      }
    }
    display.Bitmaps = {LibraryBitmap{QStringLiteral("logo"), 16, 16, QByteArray(32, '\x5A')}};
    QVERIFY(SaveProject(display, large));

    // The program's own boxes and dialogs, answered as a user would.
    MainWidget window(display, run.environment, QtPrompts());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    constexpr int kPaints = 8;
    auto settle = [] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
    };
    auto open = [&](const QString& path, size_t lastPageUnits) {
      window.actionEditStaticText->trigger();
      paneltest::ModalScript script;
      bool asked = false, chosen = false;
      script.Then([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
          modal->close();
          return;
        }
        asked = true;
        box->button(QMessageBox::No)->click();
      });
      script.Then([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
          modal->close();
          return;
        }
        if (!varn_test::ChooseFile(dialog, path)) qWarning("the file dialog did not choose %s", qPrintable(path));
        for (int paint = 0; paint < kPaints; ++paint) dialog->grab();
        chosen = true;
        static_cast<QDialog*>(dialog)->accept();
      });
      window.actionFileOpen->trigger();
      settle();
      return asked && chosen && window.currentFileName() == path && display.Pages.back().Units.size() == lastPageUnits;
    };
    // The dialog of the command, painted with its window's icon and closed with OK.
    auto showDialog = [&](QAction* action, const char* dialogClass) {
      paneltest::ModalScript script;
      bool shown = false;
      script.Then([&](QWidget* modal) {
        shown = modal->inherits(dialogClass);
        for (int paint = 0; shown && paint < kPaints; ++paint) modal->grab();
        // As the window system reads the icon to show it (offscreen, none does).
        const QIcon icon = modal->windowIcon();
        for (const QSize& size : icon.availableSizes()) icon.pixmap(size);
        static_cast<QDialog*>(modal)->accept();
      });
      action->trigger();
      settle();
      return shown && script.Done();
    };
    const std::map<QString, std::pair<QAction*, const char*>> dialogs = {
        {"bitmaps", {window.actionViewBitmapLibary, "Tovra::VarnPanel::EditBitmapLibraryWidget"}},
        {"link", {window.actionViewCommSetting, "Tovra::VarnPanel::EditCommSettingWidget"}},
        {"display", {window.actionViewHardware, "Tovra::VarnPanel::EditHardwareWidget"}},
        {"about", {window.actionHelpAbout, "Tovra::VarnPanel::MainAboutWidget"}}};
    // A dialog leaves less behind than an Open: it opens a few times a round, so that what it
    // leaves stands out of the heap's own ups and downs.
    constexpr int kDialogsARound = 4;
    auto round = [&] {
      if (command == QLatin1String("open")) return open(large, 8) && open(small, 0);
      const auto& [action, dialogClass] = dialogs.at(command);
      for (int i = 0; i < kDialogsARound; ++i)
        if (!showDialog(action, dialogClass)) return false;
      return true;
    };
    if (command != QLatin1String("open")) QVERIFY(open(large, 8));
    constexpr int kWarmUp = 10;
    constexpr int kRounds = 20;
    varn_test::HeapGrowth heap;
    for (int i = 0; i < kWarmUp + kRounds; ++i) {
      QVERIFY(round());
      if (i >= kWarmUp) heap.Sample();
    }
    window.setWindowModified(false);  // the dialogs' OK marked it: no question at the close
    window.close();
    // The growth a round after the warm-up.
    const double perRound = heap.PerRound();
    QVERIFY2(perRound < 4 * 1024, qPrintable(QString("the heap in use grows %1 bytes a round").arg(perRound, 0, 'f', 0)));
  }
};

QTEST_MAIN(TestStartUp)
#include "tst_StartUp.moc"
