// Compile and Download from the main window as a user runs them: the image's size line and its
// dump on the clipboard, a build error selecting its unit, an image too large for the PLC type,
// and downloads to the simulator (on a pipe of a private folder) shown
// in the wait box up to 1000, a second Download during a transfer ignored, and a Cancel that
// ends one download and never reaches the next.
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <functional>
#include <memory>

#include "PanelUiTestSupport.h"
#include "support/BoundedWait.h"
#include "lib/PanelUtil.h"
#include "lib/PlcTypeCatalogue.h"
#include "model/LcdImageBuilder.h"
#include "panel/link/SimulatorPeer.h"
#include "ui/MainWidget.h"
#include "ui/MessageBoxWaitWidget.h"
#include "ui/PropertyWidgets.h"

using namespace Tovra;
using paneltest::ScriptedPrompts;

namespace {

constexpr char kShippedType[] = "ZR50-TLMQV81";

struct Window {
  DataDisplay display;
  ScriptedPrompts prompts;
  std::unique_ptr<MainWidget> main;

  Window() {
    main = std::make_unique<MainWidget>(display, GlobalEnvironment(), prompts);
    SetGlobalMainWidget(main.get());
  }
  ~Window() {
    // The worker waits on this window's answers while it downloads: a test that stopped early
    // lets it end first.
    WaitForDownload();
    SetGlobalMainWidget(nullptr);
  }

  template <class W>
  W* InCurrentTab(const char* name) const {
    return main->tabs()->currentWidget()->findChild<W*>(QString::fromLatin1(name));
  }
  // A static text and a variable placed and filled in through their property widgets.
  void PlaceTextAndVariable() {
    main->actionEditStaticText->trigger();
    InCurrentTab<QLineEdit>("lineEditEditText")->setText(QStringLiteral("Speed"));
    main->actionEditVariable->trigger();
    InCurrentTab<QLineEdit>("lineEditEditAddress")->setText(QStringLiteral("VW10"));
  }
  QByteArray Built() const {
    LcdImageBuilder builder;
    builder.Build(display);
    return builder.Image();
  }
  // Serves the GUI until the worker has ended the download it runs; a download that does not end
  // ends the test program.
  int WaitForDownload(const std::source_location& where = std::source_location::current()) {
    varn_test::BlockGuard guard("the download to end", varn_test::kWaitLimit, where);
    QEventLoop loop;
    int code = -1;
    QObject::connect(&main->worker(), &ThreadLcdWrite::jobFinished, &loop, [&](int c) {
      code = c;
      loop.quit();
    }, Qt::QueuedConnection);
    if (main->worker().isBusy()) loop.exec();
    return code;
  }
  // Runs the action once, when the wait box first shows at least that progress: the worker
  // then waits for the box's answer, so the download is certainly still running.
  void AtProgress(int progress, std::function<void()> action) {
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(main->waitBox()->progressBarWait, &QProgressBar::valueChanged, main.get(),
                                   [connection, progress, action](int value) {
                                     if (value < progress) return;
                                     QObject::disconnect(*connection);
                                     action();
                                   });
  }
};

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

class TestCompileDownload : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<paneltest::SimulatorPeer> peer;
  std::unique_ptr<paneltest::InstalledTranslation> english;
  QByteArray runtimeFolder;

 private slots:
  void initTestCase() {
    // The simulator's pipe lies in a folder of this test program alone.
    runtimeFolder = QDir::tempPath().toLocal8Bit() + "/varn-panel-ui-XXXXXX";
    QVERIFY(mkdtemp(runtimeFolder.data()));
    qputenv("XDG_RUNTIME_DIR", runtimeFolder);
    english = std::make_unique<paneltest::InstalledTranslation>(QStringLiteral("en_US"));
    QVERIFY(english->Loaded());
    GlobalEnvironment().LangSuffix = QStringLiteral("en_US");
    GlobalCatalogue().Load(QString::fromStdString(varn_test::StageDir()));
    QVERIFY(GlobalCatalogue().Select(QString::fromLatin1(kShippedType)));
    GlobalEnvironment().LinkType = LinkKindPipe;
    GlobalEnvironment().LinkName = QStringLiteral("\\\\.\\PIPE\\TovraSim1");
    peer = std::make_unique<paneltest::SimulatorPeer>(std::vector<std::string>{
        "--type-folder", varn_test::StageDir() + "/Kvel/" + kShippedType, "--pipe", "TovraSim1"});
    QVERIFY(peer->Ready());
  }
  void cleanupTestCase() {
    peer.reset();
    QDir(QString::fromLocal8Bit(runtimeFolder)).removeRecursively();
  }
  void init() { QCOMPARE(peer->Ask("reset"), std::string("ok")); }

  // Compile writes the size line and puts the image's dump on the clipboard.
  void CompileReportsTheSizeAndCopiesTheDump() {
    Window w;
    w.PlaceTextAndVariable();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    w.main->actionToolsCompile->trigger();
    const QByteArray image = w.Built();
    QCOMPARE(w.main->outputTexts(),
             QStringList{QStringLiteral("Compile Output %1 Byte(s) [Copied to Clipboard]").arg(image.size())});
    QCOMPARE(QApplication::clipboard()->text(), DumpLcdImage(image));
    QCOMPARE(w.prompts.Count(QStringLiteral("critical")), 0);
  }

  // A build error goes to the output line by line, is shown, and selects the unit that caused it.
  void BuildErrorSelectsItsUnit() {
    Window w;
    w.PlaceTextAndVariable();
    w.main->actionEditVariable->trigger();
    w.InCurrentTab<QLineEdit>("lineEditEditAddress")->setText(QStringLiteral("nowhere"));
    w.display.UnitSelection = MakeSelection(0, 0);
    w.main->updatePropertySelect();
    w.main->setWindowModified(false);
    const QString first = QStringLiteral("first line");
    w.main->swapMessageOutput(&first);

    w.main->actionToolsCompile->trigger();
    QCOMPARE(w.display.UnitSelection, MakeSelection(0, 2));
    QVERIFY(w.main->isWindowModified());
    QCOMPARE(w.main->tree()->currentItem(), w.main->tree()->topLevelItem(0)->child(2));
    QCOMPARE(w.InCurrentTab<QLineEdit>("lineEditEditAddress")->text(), QStringLiteral("nowhere"));
    QCOMPARE(w.prompts.Count(QStringLiteral("critical")), 1);
    const QString text = w.prompts.shown.back().text;
    QVERIFY(text.startsWith(QStringLiteral("Unit Address Error\r\n")));
    QStringList lines{first};
    for (const QString& part : text.split(QStringLiteral("\r\n"))) {
      if (!part.isEmpty()) lines.append(Escaped(part));
    }
    QVERIFY(lines.size() >= 3);
    QCOMPARE(w.main->outputTexts(), lines);

    // Download shows the same error and leaves the output alone.
    w.display.UnitSelection = MakeSelection(0, 0);
    w.main->actionToolsDownload->trigger();
    QCOMPARE(w.display.UnitSelection, MakeSelection(0, 2));
    QCOMPARE(w.prompts.Count(QStringLiteral("critical")), 2);
    QCOMPARE(w.main->outputTexts(), lines);
    QVERIFY(!w.main->worker().isBusy());
  }

  // An image of exactly the type's limit compiles; one byte more is refused with both numbers, in
  // the language of the window.
  void ImageSizeLimit() {
    Window w;
    const int64_t limit = CurrentPlcType()->SizeBinaryLcd();
    // A bitmap of one byte per column: the image grows by a byte per column.
    LibraryBitmap bar;
    bar.Name = QStringLiteral("bar");
    bar.Width = 1;
    bar.Height = 8;
    bar.Pixels = QByteArray(1, '\x01');
    w.display.Bitmaps = {bar};
    EditStaticBitmap bitmap;
    bitmap.Name = bar.Name;
    w.display.InsertUnit(bitmap);
    const qsizetype base = w.Built().size();
    bar.Width = int32_t(limit - base + 1);
    bar.Pixels = QByteArray(bar.Width, '\x01');
    w.display.Bitmaps = {bar};
    QCOMPARE(w.Built().size(), limit);
    w.main->actionToolsCompile->trigger();
    QCOMPARE(w.prompts.Count(QStringLiteral("critical")), 0);

    bar.Width += 1;
    bar.Pixels += '\x01';
    w.display.Bitmaps = {bar};
    QApplication::clipboard()->setText(QStringLiteral("before"));
    w.main->actionToolsCompile->trigger();
    const QString message = QStringLiteral("Panel Image Too Large: %1 Bytes, the PLC Type Holds %2 Bytes").arg(limit + 1).arg(limit);
    QCOMPARE(w.main->outputTexts().last(), Escaped(message));
    QCOMPARE(w.prompts.shown.back().text, message);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    const qsizetype outputLines = w.main->outputTexts().size();
    w.main->actionToolsDownload->trigger();
    QCOMPARE(w.prompts.shown.back().text, message);
    QCOMPARE(w.main->outputTexts().size(), outputLines);
    QVERIFY(!w.main->worker().isBusy());
  }

  // Download sends the built image to the simulator; the wait box follows it to 1000, and a
  // second Download while it runs is ignored.
  void DownloadToTheSimulator() {
    Window w;
    w.PlaceTextAndVariable();
    const QByteArray image = w.Built();
    bool secondTried = false;
    w.AtProgress(200, [&] {
      const QStringList record = w.main->waitBox()->recordLines();
      const int progress = w.main->waitBox()->progressBarWait->value();
      w.main->actionToolsDownload->trigger();
      QCOMPARE(w.main->waitBox()->recordLines(), record);
      QCOMPARE(w.main->waitBox()->progressBarWait->value(), progress);
      QVERIFY(w.main->waitBox()->isVisible());
      secondTried = true;
    });
    w.main->actionToolsDownload->trigger();
    QVERIFY(w.main->worker().isBusy());

    QCOMPARE(w.WaitForDownload(), 0);
    QVERIFY(secondTried);
    MessageBoxWaitWidget* box = w.main->waitBox();
    QCOMPARE(box->progressBarWait->value(), 1000);
    QVERIFY(box->pushButtonOk->isEnabled());
    QVERIFY(!box->pushButtonCancel->isEnabled());
    QVERIFY(w.prompts.dialogTitles.isEmpty());  // no question, no error box
    const paneltest::PeerState state = peer->State();
    QCOMPARE(state.Image.left(image.size()), image);
    QVERIFY(state.Image.mid(image.size()).count('\xFF') == state.Image.size() - image.size());
    QCOMPARE(state.Resets, 1);
    box->pushButtonOk->click();
    QVERIFY(!box->isVisible());
  }

  // Cancel pressed while the image is written ends that download; the next download starts
  // with a fresh box and completes.
  void CancelEndsOneDownloadOnly() {
    Window w;
    w.PlaceTextAndVariable();
    QString error;
    w.prompts.dialogs.push_back([&](QDialog& dialog) {
      error = static_cast<QMessageBox&>(dialog).text();
      return int(QMessageBox::Ok);
    });
    w.AtProgress(200, [&] { w.main->waitBox()->pushButtonCancel->click(); });
    w.main->actionToolsDownload->trigger();
    QCOMPARE(w.WaitForDownload(), 1);
    QCOMPARE(w.prompts.dialogTitles.size(), 1);
    QCOMPARE(error, TranslateKey("ExchUserCancelError"));
    MessageBoxWaitWidget* box = w.main->waitBox();
    QCOMPARE(box->progressBarWait->value(), 1000);
    QVERIFY(box->isVisible());  // the user has not closed it
    QVERIFY(box->cancelRequested());

    w.main->actionToolsDownload->trigger();
    QVERIFY(!box->cancelRequested());
    QCOMPARE(w.WaitForDownload(), 0);
    QCOMPARE(w.prompts.dialogTitles.size(), 1);
    QCOMPARE(box->progressBarWait->value(), 1000);
    QCOMPARE(peer->State().Image.left(w.Built().size()), w.Built());
  }
};

QTEST_MAIN(TestCompileDownload)
#include "tst_CompileDownload.moc"
