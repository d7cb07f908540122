// The file dialogs of the project commands: where they open, what a cancel leaves, the suffix a
// bare name gets, a name typed key by key, the question before a save replaces a file, and a
// dialog painted again and again that takes no more memory for it.
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/os/FreeMemory.h"
#include "platform/widgets/SteadyPictures.h"
#include "support/FileDialogUser.h"
#include "support/ModalScript.h"
#include "views/FileDialogs.h"

using namespace Tovra;

namespace {

// Names the file in the dialog and presses its OK button. The field may hold the focus by now
// (the sooner the dialog is active, the likelier), and a field that does keeps its text
// against selectFile: the name the dialog proposed would be taken.
void Choose(QFileDialog* dialog, const QString& name) {
  static_cast<void>(varn_test::ChooseFile(dialog, name));
  static_cast<QDialog*>(dialog)->accept();  // the file dialog's own checks run
}

std::u16string U(const QString& s) { return s.toStdU16String(); }

}  // namespace

class TestFileDialogs : public QObject {
  Q_OBJECT
 private slots:
  // The program's style, as its start-up puts it in.
  void initTestCase() { plat::UseSteadyIcons(); }

  void startFolder() {
    QCOMPARE(DialogStartFolder(u""), QDir::homePath());
    QCOMPARE(DialogStartFolder(u"/data/plc/line1.qmw"), QString("/data/plc/"));
    QCOMPARE(DialogStartFolder(u"line1.qmw"), QDir::homePath());
  }

  void cancelLeavesThePath() {
    varn_test::ModalScript script;
    QString folderSeen;
    script.onFileDialog = [&](QFileDialog* dialog) {
      folderSeen = dialog->directory().absolutePath();
      dialog->reject();
    };
    QTemporaryDir dir;
    std::u16string path = U(dir.filePath("old.qmw"));
    QVERIFY(!AskOpenProjectFile(path));
    QCOMPARE(path, U(dir.filePath("old.qmw")));
    QCOMPARE(folderSeen, dir.path());
  }

  void aBareNameGetsTheKindsSuffix() {
    QTemporaryDir dir;
    varn_test::ModalScript script;
    script.onFileDialog = [&](QFileDialog* dialog) { Choose(dialog, dir.filePath("line1")); };
    std::u16string path;
    QVERIFY(AskSaveProjectFile(path));
    QCOMPARE(path, U(dir.filePath("line1.qmw")));
    QVERIFY(AskSaveBinaryFile(path));
    QCOMPARE(path, U(dir.filePath("line1.bin")));
    QVERIFY(script.boxes.empty());
  }

  // A save dialog proposes the project's name with its own kind's suffix, in the project's
  // folder: accepted as it opens, Save Binary writes next to the project, never over it.
  void aSaveProposesTheProjectsNameWithItsKindsSuffix() {
    QTemporaryDir dir;
    QFile project(dir.filePath("plant.v2.qmw"));
    QVERIFY(project.open(QIODevice::WriteOnly));
    project.close();
    varn_test::ModalScript script({IdYes});
    QStringList proposed;
    script.onFileDialog = [&](QFileDialog* dialog) {
      proposed << dialog->selectedFiles();
      static_cast<QDialog*>(dialog)->accept();
    };
    std::u16string path = U(dir.filePath("plant.v2.qmw"));
    QVERIFY(AskSaveBinaryFile(path));
    QCOMPARE(path, U(dir.filePath("plant.v2.bin")));
    path = U(dir.filePath("plant.v2.qmw"));
    QVERIFY(AskSaveProjectFile(path));  // the project's own dialog proposes the project file
    QCOMPARE(proposed, (QStringList{dir.filePath("plant.v2.bin"), dir.filePath("plant.v2.qmw")}));
    QCOMPARE(script.boxes.size(), size_t(1));  // only replacing the existing project file is asked
  }

  // The name the user types into the dialog key by key, over the one it proposed, is the one
  // taken, in Open and in Save As.
  void aNameTypedKeyByKeyIsTaken_data() {
    QTest::addColumn<QString>("kind");  // "open", "save" (the project) or "binary"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<int>("boxes");  // questions before replacing a file
    QTest::newRow("open") << "open" << "line1.qmw" << "line1.qmw" << 0;
    QTest::newRow("open, in quotes") << "open" << "\"line1.qmw\"" << "line1.qmw" << 0;
    QTest::newRow("open, a file not there") << "open" << "line9.qmw" << "line9.qmw" << 0;
    QTest::newRow("save as, a new name") << "save" << "line2" << "line2.qmw" << 0;
    QTest::newRow("save as, a file there") << "save" << "line1.qmw" << "line1.qmw" << 1;
    QTest::newRow("save binary") << "binary" << "line1" << "line1.bin" << 0;
  }
  void aNameTypedKeyByKeyIsTaken() {
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    QFETCH(int, boxes);
    QTemporaryDir dir;
    for (const char* name : {"old.qmw", "line1.qmw", "old.bin"}) {
      QFile file(dir.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    varn_test::ModalScript script({IdYes});
    script.onFileDialog = [&](QFileDialog* dialog) {
      const QStringList shown = kind == "binary" ? QStringList{"old.bin"} : QStringList{"old.qmw", "line1.qmw"};
      if (varn_test::ShowsFiles(dialog, shown)) {
        varn_test::NameFiles(dialog, "typed", {typed});
        varn_test::PressAccept(dialog);
      }
      if (dialog->isVisible()) dialog->reject();
    };
    std::u16string path = U(dir.filePath("old.qmw"));
    const bool accepted = kind == "open"   ? AskOpenProjectFile(path)
                          : kind == "save" ? AskSaveProjectFile(path)
                                           : AskSaveBinaryFile(path);
    QVERIFY(accepted);
    QCOMPARE(QString::fromStdU16String(path), dir.filePath(taken));
    QCOMPARE(int(script.boxes.size()), boxes);
  }

  void aSaveAsksBeforeReplacingAFileWhateverTheFilter() {
    QTemporaryDir dir;
    QFile project(dir.filePath("line1.qmw"));
    QVERIFY(project.open(QIODevice::WriteOnly));
    project.close();
    // The program image's dialog, with a project file's name typed in: No goes back to the
    // dialog (cancelled here), Yes takes the name.
    varn_test::ModalScript script({7, 6});
    int opened = 0;
    script.onFileDialog = [&](QFileDialog* dialog) {
      if (++opened == 2) {
        dialog->reject();
      } else {
        dialog->selectNameFilter(dialog->nameFilters().last());
        Choose(dialog, dir.filePath("line1.qmw"));
      }
    };
    std::u16string path = U(dir.filePath("image.bin"));
    QVERIFY(!AskSaveBinaryFile(path));
    QCOMPARE(path, U(dir.filePath("image.bin")));
    QCOMPARE(script.boxes.size(), size_t(1));
    QVERIFY(script.boxes[0].text.contains(QDir::toNativeSeparators(dir.filePath("line1.qmw"))));

    QVERIFY(AskSaveBinaryFile(path));
    QCOMPARE(path, U(dir.filePath("line1.qmw")));
    QCOMPARE(script.boxes.size(), size_t(2));
  }

  // Painted again and again (the mouse over it, a resize), a dialog takes no more memory for it:
  // Qt's pixmap cache keeps what it paints of each new picture, and the file list's header made
  // a new one at every paint.
  void aDialogPaintedAgainAndAgainTakesNoMoreMemory() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("the sanitizer's allocator is not glibc's heap");
#endif
    QTemporaryDir dir;
    varn_test::ModalScript script;
    // Every paint of the header took some 900 bytes; a tenth of that is allowed for the work
    // of the file model's thread beside the paints.
    constexpr int kPaints = 200, kWarmUp = 20;
    size_t first = 0, last = 0;
    script.onFileDialog = [&](QFileDialog* dialog) {
      for (int paint = 0; paint < kPaints; ++paint) {
        dialog->grab();
        if (paint == kWarmUp) first = plat::CurrentHeapUse().used;
      }
      last = plat::CurrentHeapUse().used;
      dialog->reject();
    };
    std::u16string path = U(dir.filePath("old.qmw"));
    QVERIFY(!AskOpenProjectFile(path));
    QVERIFY(first > 0);
    QVERIFY2(last < first + (kPaints - kWarmUp) * 90,
             qPrintable(QString("the heap in use grew %1 bytes").arg(qint64(last) - qint64(first))));
  }

  void openingAsksNothingAndFiltersByKind() {
    QTemporaryDir dir;
    QStringList filters;
    varn_test::ModalScript script;
    script.onFileDialog = [&](QFileDialog* dialog) {
      filters = dialog->nameFilters();
      Choose(dialog, dir.filePath("old.pmw"));
    };
    std::u16string path;
    QVERIFY(AskOpenPmwFile(path));
    QCOMPARE(path, U(dir.filePath("old.pmw")));
    QCOMPARE(filters, (QStringList{"MITSUBISHI SW0PC-FXGP Files (*.pmw)", "All Files (*)"}));
    QVERIFY(script.boxes.empty());
  }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_FileDialogs.moc"
