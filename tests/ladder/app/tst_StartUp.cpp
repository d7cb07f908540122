// Start-up and exit of the program: the fatal start-up errors in the program's own box, the
// main window of a good start, a project named on the command line, projects opened again and
// again through the window, the language commands across a restart, help and the test pipe, and
// an exit that cannot write its settings.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QWindow>
#include <QMenuBar>
#include <QtTest>
#include <chrono>
#include <filesystem>

#include "FakeProjectFiles.h"
#include "app/AboutDialog.h"
#include "app/HelpViewer.h"
#include "app/MainFrame.h"
#include "app/ProjectFiles.h"
#include "app/QtWorkerUi.h"
#include "app/VarnSoftApp.h"
#include "env/Environment.h"
#include "env/Helpers.h"
#include "model/OperationReport.h"
#include "model/Pou.h"
#include "model/PouConversion.h"
#include "model/Project.h"
#include "model/StlText.h"
#include "platform/os/ProgramFolder.h"
#include "platform/text/Text.h"
#include "project/ProjectCommands.h"
#include "support/FileDialogUser.h"
#include "support/FixtureTypes.h"
#include "support/HeapGrowth.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"
#include "support/ToolkitTexts.h"
#include "views/OutputPane.h"

using namespace Tovra;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

// The project commands of the core work on the program's one environment: each run starts it
// empty, as a new process would.
Environment& FreshGlobalEnvironment() {
  Environment& env = GetEnvironment();
  env.ProjectList.clear();
  env.PlcTypes.clear();
  env.PlcConfig = PlcConfig();
  env.ProjectPath.clear();
  env.ProjectModified = false;
  env.OnlineState = 0;
  return env;
}

}  // namespace

class TestStartUp : public QObject {
  Q_OBJECT
  std::unique_ptr<varn_test::TempDir> dir;
  std::unique_ptr<Environment> env;
  std::unique_ptr<varn_test::FakeProjectFiles> files;
  std::unique_ptr<VarnSoftApp> app;

  // A program folder with the fixture PLC type and a configuration in the language.
  void Install(int language, bool withType = true) {
    if (withType) varn_test::InstallFixtureType(dir->Path(), "FixStd");
    PlcConfig config;
    config.Lang = language;
    config.PlcName = u"FIX-STD";
    config.Write(Environment::ConfigPath());
  }
  // A new run of the program in the same folders.
  void NewRun() {
    app.reset();
    env = std::make_unique<Environment>();
    files = std::make_unique<varn_test::FakeProjectFiles>();
    app = std::make_unique<VarnSoftApp>(*env, *files);
    app->StartDelay = 0ms;
  }
  PlcConfig WrittenConfig() {
    PlcConfig config;
    config.Read(Environment::ConfigPath());
    return config;
  }

 private slots:
  void init() {
    dir = std::make_unique<varn_test::TempDir>();
    plat::SetProgramFolder(dir->Path().string());
    plat::SetUserConfigFolder((dir->Path() / "user" / "varn").string());
    fs::create_directories(dir->Path() / "runtime");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((dir->Path() / "runtime").string()));
    NewRun();
  }
  void cleanup() {
    app.reset();
    env.reset();
    plat::SetProgramFolder("");
    plat::SetUserConfigFolder("");
    SetUiLanguage(LangEnglish);
    dir.reset();
  }

  void fatalStartUpErrorsEndTheProgram_data() {
    QTest::addColumn<int>("language");  // 0 with no type: an empty Kvel folder; -1: no Kvel.xml
    QTest::addColumn<bool>("withType");
    QTest::addColumn<QString>("text");
    QTest::newRow("no Kvel.xml") << -1 << true << "Parse XML Error\n  Open file error : \"%1/Kvel.xml\"";
    QTest::newRow("Lang 0") << 0 << true << "Parse XML Error";
    QTest::newRow("empty Kvel folder") << 1 << false << "Logic Error\n  Folder \"Kvel\" is Empty!";
    QTest::newRow("empty Kvel folder, Chinese") << 2 << false << "逻辑错误\n  Folder \"Kvel\" is Empty!";
  }
  void fatalStartUpErrorsEndTheProgram() {
    QFETCH(int, language);
    QFETCH(bool, withType);
    QFETCH(QString, text);
    if (language >= 0) {
      Install(language, withType);
    } else {
      varn_test::InstallFixtureType(dir->Path(), "FixStd");
    }
    fs::create_directories(dir->Path() / "Kvel");
    varn_test::ModalScript script({IdOk});
    QVERIFY(!app->InitInstance({"varnsoft"}));
    QCOMPARE(script.boxes.size(), size_t(1));
    if (text.contains("%1")) text = text.arg(QString::fromStdString(dir->Path().string()));
    QCOMPARE(script.boxes[0].text, text);
    QCOMPARE(script.boxes[0].buttons.size(), 1);
    QVERIFY(!app->Frame());
    QVERIFY(files->calls.empty());
  }

  void aGoodStartShowsTheMaximisedWindow() {
    Install(1);
    app->StartDelay = 150ms;
    const auto start = std::chrono::steady_clock::now();
    QVERIFY(app->InitInstance({"varnsoft"}));
    // The hold counts from the load; it is the least time before the window.
    QVERIFY(std::chrono::steady_clock::now() - start >= 150ms);
    MainFrame* frame = app->Frame();
    QVERIFY(frame);
    QVERIFY(frame->isMaximized());
    QCOMPARE(frame->windowTitle(), QString("Varn Soft - []"));
    QCOMPARE(files->calls, std::vector<std::u16string>{u"new"});
    QCOMPARE(frame->tabifiedDockWidgets(frame->Pane(PaneKind::StatusChart)).size(), 1);
    QCOMPARE(env->PlcTypes.size(), size_t(1));
    // There is no help configuration here: the program runs and says so in the output pane.
    QCOMPARE(frame->Output()->View()->count(), 1);
    QVERIFY(frame->Output()->View()->Line(0).startsWith("The help pages of the instructions are not available"));
    // Model events reach the frame now.
    env->ProjectModified = false;
    NotifyMainFrame(0xA00);
    QCOMPARE(frame->windowHandle()->title(), QString("Varn Soft - [*]"));
  }

  void theToolkitsOwnTextsSpeakTheLanguage_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 1;
    QTest::newRow("Chinese") << 2;
    QTest::newRow("Portuguese") << 3;
  }
  void theToolkitsOwnTextsSpeakTheLanguage() {
    QFETCH(int, language);
    Install(language);
    QVERIFY(app->InitInstance({"varnsoft"}));
    QCOMPARE(varn_test::ToolkitTexts(), varn_test::ExpectedToolkitTexts(language));
    // The program's end takes its translation with it.
    app.reset();
    QCOMPARE(varn_test::ToolkitTexts(), varn_test::ExpectedToolkitTexts(1));
  }

  void aFailedNewProjectEndsTheProgram() {
    Install(1);
    files->failNew = true;
    varn_test::ModalScript script({IdOk});
    QVERIFY(!app->InitInstance({"varnsoft"}));
    QCOMPARE(script.boxes.size(), size_t(1));
    QVERIFY(!app->Frame());
  }

  // A project that the repair after reading changed differs from its file: it shows as modified,
  // as after File > Open, so that closing asks before the file is written without what was cut.
  void aProjectOnTheCommandLine_data() {
    QTest::addColumn<bool>("repaired");
    QTest::newRow("as stored") << false;
    QTest::newRow("changed by the repair") << true;
  }
  void aProjectOnTheCommandLine() {
    QFETCH(bool, repaired);
    Install(1);
    files->repairOnOpen = repaired;
    const QString relative = "line1.qmw";
    const std::u16string absolute = QFileInfo(relative).absoluteFilePath().toStdU16String();
    QVERIFY(app->InitInstance({"varnsoft", relative}));
    QCOMPARE(files->calls, (std::vector<std::u16string>{u"new", u"open " + absolute}));
    QCOMPARE(app->Frame()->windowTitle(), "Varn Soft - [" + Q(absolute) + (repaired ? "*]" : "]"));
    QCOMPARE(env->ProjectModified, repaired);
    QCOMPARE(Q(env->ProjectPath), Q(absolute));
  }

  void aBrokenProjectOnTheCommandLineLeavesTheEmptyProject() {
    Install(1);
    files->failOpenPath = u"/nowhere/broken.qmw";
    varn_test::ModalScript script({IdOk});
    QVERIFY(app->InitInstance({"varnsoft", "/nowhere/broken.qmw"}));
    QCOMPARE(script.boxes.size(), size_t(1));
    QCOMPARE(script.boxes[0].text, QString("Parse Stream Error"));
    QCOMPARE(app->Frame()->windowTitle(), QString("Varn Soft - []"));
    QVERIFY(env->ProjectPath.empty());
  }

  void projectFilesOfTheCoreOnTheCommandLine() {
    Install(1);
    QtUserPrompts prompts;
    CoreProjectFiles core(prompts);
    const std::u16string good = plat::Utf8ToUtf16((dir->Path() / "line1.qmw").string());
    // Files that are no project: each refused with a box that says what was found where. The
    // large ones are sparse files of gigabytes, whose records claim what their kind cannot hold.
    using namespace std::string_literals;
    const std::string version = "FileVer\0\x1a\0\0\0:s\0\x13\0\0\0QUARTZ-MERIDIAN 1.1"s;
    const std::string type = "PlcType\0\x0e\0\0\0:s\0\x07\0\0\0FIX-STD"s;
    const struct {
      const char* name;
      std::string bytes;
      uint64_t size;  // the file's size, holes after the bytes
      QString box;
    } broken[] = {
        // A text without the NUL that ends a record's name: the file ends inside its first record.
        {"broken.qmw", "not a project", 13, "Parse Stream Error\n  The file ends inside the record at byte 0"},
        {"empty-version.qmw", "FileVer\0\0\0\0\0"s, 12, "Parse Stream Error\n  The record \"FileVer\" at byte 0 holds no text: it is empty"},
        {"claims-4-gib.qmw", "FileVer\0\xff\xff\xff\xff:s\0"s, 15,
         "Parse Stream Error\n  The record \"FileVer\" at byte 0 claims 4294967295 bytes, more than the 3 bytes left in the file"},
        {"version-of-4-gib.qmw", "FileVer\0\xff\xff\xff\xff:s\0\xf8\xff\xff\xff"s + std::string(64, 'v'), uint64_t(12) + 0xFFFFFFFFu,
         "File Version Error\n  The record \"FileVer\" at byte 0 holds a text of 4294967288 bytes; this program reads "
         "\"QUARTZ-MERIDIAN 1.1\" and \"QUARTZ-MERIDIAN 1.0\""},
        // Five megabytes of zero bytes and three: records of no name that nobody reads, then one cut.
        {"symbols-of-zeros.qmw", version + type + "SymbolVar\0\x03\0\x50\0"s, 38 + 26 + 14 + uint64_t(0x500003),
         "Parse Stream Error\n  The record at byte 5242958 is cut short: the record that holds it ends 3 bytes on, inside its name "
         "or its length"},
    };
    {
      VarnSoftApp run(FreshGlobalEnvironment(), core);
      run.StartDelay = 0ms;
      QVERIFY(run.InitInstance({"varnsoft"}));
      QVERIFY(SaveProjectFile(good, prompts));
      run.Frame()->hide();
      run.ExitInstance(0);
    }
    {
      VarnSoftApp run(FreshGlobalEnvironment(), core);
      run.StartDelay = 0ms;
      QVERIFY(run.InitInstance({"varnsoft", Q(good)}));
      QCOMPARE(run.Frame()->windowTitle(), "Varn Soft - [" + Q(good) + "]");
      QVERIFY(!GetEnvironment().ProjectModified);
      QCOMPARE(GetEnvironment().ProjectList.size(), size_t(1));
      run.Frame()->hide();
      run.ExitInstance(0);
    }
    for (const auto& file : broken) {
      const fs::path path = dir->Write(file.name, file.bytes);
      fs::resize_file(path, file.size);
      VarnSoftApp run(FreshGlobalEnvironment(), core);
      run.StartDelay = 0ms;
      varn_test::ModalScript script({IdOk});
      QVERIFY2(run.InitInstance({"varnsoft", QString::fromStdString(path.string())}), file.name);
      QCOMPARE(script.boxes.size(), size_t(1));
      QCOMPARE(script.boxes[0].text, file.box);
      QCOMPARE(run.Frame()->windowTitle(), QString("Varn Soft - []"));
      QCOMPARE(GetEnvironment().ProjectList.size(), size_t(1));
      run.Frame()->hide();
      run.ExitInstance(0);
      fs::remove(path);
    }
    FreshGlobalEnvironment();
  }

  // Opening projects again and again through the window's Open, each file dialog painted as the
  // user sees it, keeps the heap in use flat: nothing of each project opened, nor of each
  // dialog, stays behind. The heap grows in the first rounds, while caches fill (the heap's own
  // among them); after them it settles within a few kilobytes a round. Each dialog's pictures
  // kept in Qt's pixmap cache were some 40 KB a round.
  void openingProjectsAgainAndAgainKeepsTheHeapFlat() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("the sanitizer's allocator is not glibc's heap");
#endif
    Install(1);
    QtUserPrompts prompts;
    CoreProjectFiles core(prompts);
    VarnSoftApp run(FreshGlobalEnvironment(), core);
    run.StartDelay = 0ms;
    QVERIFY(run.InitInstance({"varnsoft"}));
    Environment& global = GetEnvironment();
    // A small project, and a larger one: every block, table and chart the type allows, and a
    // main block of 200 networks.
    fs::create_directories(dir->Path() / "projects");
    const std::u16string small = plat::Utf8ToUtf16((dir->Path() / "projects" / "small.qmw").string());
    const std::u16string large = plat::Utf8ToUtf16((dir->Path() / "projects" / "large.qmw").string());
    QVERIFY(SaveProjectFile(small, prompts));
    {
      Project& project = CurrentProject();
      while (project.programBlocks.CanInsertSubroutine()) project.programBlocks.InsertSubroutine();
      while (project.programBlocks.CanInsertInterrupt()) project.programBlocks.InsertInterrupt();
      while (!project.symbolTables.tables.ListFreeDefaultIds().empty()) project.symbolTables.InsertTable();
      while (!project.dataBlocks.pages.ListFreeDefaultIds().empty()) project.dataBlocks.InsertPage();
      while (project.statusCharts.CanInsertChart()) project.statusCharts.InsertChart();
      std::u16string text;
      for (int i = 0; i < 200; ++i) text += u"NETWORK\nLD I0." + std::u16string(1, char16_t(u'0' + i % 8)) + u"\n= Q0.0\n";
      OperationReport quiet(0, 0, 100);
      ConvertAllPous(quiet, project.programBlocks, FormStl);
      Pou& main = FindPou(0, project.programBlocks);
      main.history.ReplaceNetworks(ReadStlProgramText(text, u"\n", main.state, project));
      ConvertAllPous(quiet, project.programBlocks, FormLad);
      QCOMPARE(main.history.networks.size(), size_t(200));
    }
    QVERIFY(SaveProjectFile(large, prompts));
    global.ProjectModified = false;

    MainFrame& frame = *run.Frame();
    auto open = [&](const std::u16string& path) {
      varn_test::ModalScript script;
      bool shown = false;
      script.onFileDialog = [&](QFileDialog* dialog) {
        // What the user sees of it before choosing: the folder's files, read on the file model's
        // own thread. Painted before they came, a round would paint less than the next one.
        shown = varn_test::ChooseFile(dialog, Q(path)) && varn_test::ShowsFiles(dialog, {"small.qmw", "large.qmw"});
        dialog->grab();
        static_cast<QDialog*>(dialog)->accept();
      };
      frame.UpdateCommandUi();
      frame.Action(20102)->trigger();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
      return shown && script.fileDialogs == 1 && global.ProjectPath == path;
    };
    constexpr int kWarmUp = 8;
    constexpr int kRounds = 10;
    varn_test::HeapGrowth heap;
    for (int round = 0; round < kWarmUp + kRounds; ++round) {
      QVERIFY(open(large));
      QCOMPARE(FindPou(0, CurrentProject().programBlocks).history.networks.size(), size_t(200));
      QVERIFY(open(small));
      if (round >= kWarmUp) heap.Sample();
    }
    // The growth a round after the warm-up.
    const double perRound = heap.PerRound();
    QVERIFY2(perRound < 10 * 1024, qPrintable(QString("the heap in use grows %1 bytes a round").arg(perRound, 0, 'f', 0)));
    run.Frame()->hide();
    run.ExitInstance(0);
    FreshGlobalEnvironment();
  }

  void languageChangeTakesEffectAtTheNextStart() {
    Install(1);
    QVERIFY(app->InitInstance({"varnsoft"}));
    {
      // The language in use: nothing is asked.
      varn_test::ModalScript script;
      app->OnLanguage(LangEnglish);
      QVERIFY(script.boxes.empty());
      // While a PLC command runs: nothing either.
      env->OnlineState = 6;
      app->OnLanguage(LangChinese);
      QVERIFY(script.boxes.empty());
      env->OnlineState = 0;
    }
    {
      varn_test::ModalScript script({IdYes});
      app->OnLanguage(LangChinese);
      QCOMPARE(script.boxes.size(), size_t(1));
      QCOMPARE(script.boxes[0].text, QString("Rungmo will now exit in order to change options"));
      QCOMPARE(script.boxes[0].buttons, (QStringList{"Yes", "No"}));
    }
    QVERIFY(app->Frame()->isHidden());
    QCOMPARE(env->PlcConfig.Lang, 2);
    QCOMPARE(env->UiLanguage(), 1);  // this run keeps its language
    QCOMPARE(app->ExitInstance(0), 0);
    QCOMPARE(WrittenConfig().Lang, 2);

    NewRun();
    QVERIFY(app->InitInstance({"varnsoft"}));
    QCOMPARE(env->UiLanguage(), 2);
    QCOMPARE(app->Frame()->menuBar()->actions().first()->text(), QString("文件(&F)"));
    QCOMPARE(app->Frame()->windowTitle(), QString("Varn Soft - []"));
  }

  void languageChosenButCloseCancelledStillHoldsForTheNextStart() {
    Install(1);
    QVERIFY(app->InitInstance({"varnsoft"}));
    env->ProjectModified = true;
    {
      varn_test::ModalScript script({IdYes, IdCancel});
      app->OnLanguage(LangPortuguese);
      QCOMPARE(script.boxes.size(), size_t(2));
    }
    QVERIFY(app->Frame()->isVisible());
    QCOMPARE(env->PlcConfig.Lang, 3);
    {
      // Answering No to the question changes nothing.
      varn_test::ModalScript script({IdNo});
      app->OnLanguage(LangChinese);
    }
    QCOMPARE(env->PlcConfig.Lang, 3);
    app->Frame()->hide();
    QCOMPARE(app->ExitInstance(0), 0);
    QCOMPARE(WrittenConfig().Lang, 3);
  }

  void helpWhileACommandRunsGoesToTheTestPipe() {
    Install(1);
    varn_test::InstallFixtureType(dir->Path(), "FixStd");
    dir->Write("helpcfg.xml", "<HelpManager><Region Name=\"LD\" File=\"instructions/bit_logic.htm#LD\"/></HelpManager>");
    fs::create_directories(dir->Path() / "help" / "en_US" / "instructions");
    dir->Write("help/en_US/instructions/bit_logic.htm", "<h1><a name=\"LD\">LD</a></h1>");
    dir->Write("help/en_US/index.htm", "<h1>Varn Soft</h1>");
    const fs::path pipeFolder = dir->Path() / "runtime" / "varn";
    fs::create_directories(pipeFolder);
    fs::permissions(pipeFolder, fs::perms::owner_all);
    const std::string pipe = (pipeFolder / "tamsktest").string();
    QCOMPARE(mkfifo(pipe.c_str(), 0600), 0);
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);

    NewRun();  // the pipe's place follows the runtime folder
    QVERIFY(app->InitInstance({"varnsoft"}));
    QVERIFY(app->Pipe().IsOpen());
    QCOMPARE(app->Frame()->Output()->View()->count(), 0);  // the help configuration was read

    env->OnlineState = 7;
    app->ShowHelpTopic(u"LD");
    char bytes[64] = {};
    const ssize_t n = read(reader, bytes, sizeof bytes);
    std::string expected;
    QVERIFY(plat::WideToCp936(u"无法进入帮助\r\n", expected));
    QCOMPARE(std::string(bytes, n > 0 ? size_t(n) : 0), expected);
    QVERIFY(!app->Viewer());

    env->OnlineState = 3;
    app->ShowHelpTopic(u"LD");
    QVERIFY(app->Viewer() && app->Viewer()->isVisible());
    QVERIFY(app->Viewer()->Browser()->source().toLocalFile().endsWith("instructions/bit_logic.htm"));
    QCOMPARE(app->Viewer()->Browser()->source().fragment(), QString("LD"));
    QVERIFY(read(reader, bytes, sizeof bytes) <= 0);  // nothing more on the pipe
    // A region without a page opens the help's front page.
    app->ShowHelpTopic(u"NOPE");
    QVERIFY(app->Viewer()->Browser()->source().toLocalFile().endsWith("index.htm"));
    close(reader);
  }

  void aboutHelpAndTheClipboardOfARunningProgram() {
    Install(3);
    fs::create_directories(dir->Path() / "help" / "pt_BR");
    dir->Write("help/pt_BR/index.htm", "<h1>Ajuda</h1>");
    QVERIFY(app->InitInstance({"varnsoft"}));
    QStringList seen;
    varn_test::ModalScript script;
    script.onOtherDialog = [&](QDialog* dialog) {
      seen << dialog->windowTitle();
      if (auto* about = qobject_cast<AboutDialog*>(dialog)) seen << about->VersionText()->text();
      dialog->reject();
    };
    app->OnAppAbout();
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0], QString("Sobre o Varn Soft"));
    // The build date in the compiler's form, as "Jul 21 2017".
    QVERIFY2(QRegularExpression(R"(^Varn Soft V1\.3 \([A-Z][a-z]{2} [ 123]\d \d{4}\)$)").match(seen[1]).hasMatch(),
             qPrintable(seen[1]));
    env->OnlineState = 2;  // a command from the offline state: neither About nor Help
    app->OnAppAbout();
    app->OnHelp();
    QCOMPARE(seen.size(), 2);
    QVERIFY(!app->Viewer());
    env->OnlineState = 0;
    app->OnHelp();
    QVERIFY(app->Viewer()->Browser()->source().toLocalFile().endsWith("help/pt_BR/index.htm"));

    // The core's clipboard reaches the system clipboard, private blocks included.
    QVERIFY(SetClipboardText(u"LD  I0.0\tcomentário"));
    std::u16string text;
    QVERIFY(GetClipboardText(text));
    QCOMPARE(Q(text), QString("LD  I0.0\tcomentário"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("LD  I0.0\tcomentário"));  // no NUL for other programs
    QVERIFY(PrivateClipboardFormat() != 0);
    const std::vector<uint8_t> bytes{0, 1, 2, 0xFF};
    QVERIFY(SetClipboardBytes(bytes));
    std::vector<uint8_t> back;
    QVERIFY(GetClipboardBytes(back));
    QCOMPARE(back, bytes);
    QVERIFY(!GetClipboardText(text));  // the private block replaced the text
  }

  void anExitThatCannotWriteTheSettingsSaysSo() {
    Install(1);
    QVERIFY(app->InitInstance({"varnsoft"}));
    app->Frame()->hide();
    // Neither the program folder nor the user's settings folder can take the file.
    const std::string moved = (dir->Path().string() + "-moved");
    plat::SetProgramFolder(moved);
    dir->Write("user", "a file where the folder should be");
    varn_test::ModalScript script({IdOk});
    QCOMPARE(app->ExitInstance(3), 0);
    QCOMPARE(script.boxes.size(), size_t(1));
    QCOMPARE(script.boxes[0].text, QString::fromStdString("Parse XML Error\n  Open file error : \"" + moved + "/Kvel.xml\""));
  }
};

QTEST_MAIN(TestStartUp)
#include "tst_StartUp.moc"
