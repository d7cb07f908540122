// The find dialog in the program: the program editor's Find command shows it with the keyboard in
// its line (its text selected when it comes again), and a replacement marks the project modified,
// so that closing the program asks to save.
#include <QLineEdit>
#include <QtTest>

#include "FakeProjectFiles.h"
#include "app/MainFrame.h"
#include "app/QtWorkerUi.h"
#include "ladder/model/ModelFixture.h"
#include "model/Pou.h"
#include "support/ModalScript.h"
#include "views/FindReplaceDialog.h"

using namespace Tovra;

class TestFindAndReplace : public QObject {
  Q_OBJECT
 private slots:
  void aReplacementMarksTheProjectModified() {
    SetUiLanguage(LangEnglish);
    Environment& env = GetEnvironment();
    Project& project = varn_test::PushNewProject();
    project.programBlocks.viewMode = FormStl;
    StampPouSettings(false, FormStl, project.programBlocks.mainTable);
    Network network;
    network.form = FormStl;
    network.stlLines.push_back({u"MOVW", 0, {u"VW10", u"VW0"}, {}});
    FindPou(0, project.programBlocks).history.ReplaceNetworks({network});
    env.ProjectPath = u"/p/plant.qmw";
    env.ProjectModified = false;

    varn_test::FakeProjectFiles files;
    auto frame = std::make_unique<MainFrame>(env, files);
    MainFrameEvents events(frame.get());
    SetGuiEventReceiver(&events);
    SetDialogOwner(frame.get());
    frame->show();
    auto* dialog = frame->findChild<CFindAndReplaceDlg*>();
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());
    NotifyMainFrame(0xA05);  // the program editor's Find And Replace
    QVERIFY(dialog->isVisible());
    // The dialog takes the keyboard in its Find What line, also when Find comes again while it
    // is shown behind the main window; then the line's text is selected, so that what the user
    // types replaces it.
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
    QCOMPARE(QApplication::focusWidget(), dialog->FindWhat());
    QTest::keyClicks(QApplication::focusWidget(), "VW10");
    dialog->ReplaceWith()->setFocus();
    frame->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), frame.get());
    NotifyMainFrame(0xA05);
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
    QCOMPARE(QApplication::focusWidget(), dialog->FindWhat());
    QCOMPARE(dialog->FindWhat()->selectedText(), QString("VW10"));
    QTest::keyClicks(QApplication::focusWidget(), "VW10");
    QCOMPARE(dialog->FindWhat()->text(), QString("VW10"));

    dialog->ReplaceWith()->setText("VW12");
    dialog->Replace();
    QCOMPARE(FindPou(0, project.programBlocks).history.networks[0].stlLines[0].operands[0], std::u16string(u"VW12"));
    QVERIFY(env.ProjectModified);
    QCOMPARE(frame->windowTitle(), QString("Varn Soft - [/p/plant.qmw*]"));

    varn_test::ModalScript script({IdCancel});
    frame->close();
    QCOMPARE(script.boxes.size(), size_t(1));
    QVERIFY(frame->isVisible());

    SetGuiEventReceiver(nullptr);
    SetDialogOwner(nullptr);
    frame.reset();
    env.ProjectModified = false;
  }
};

QTEST_MAIN(TestFindAndReplace)
#include "tst_FindAndReplace.moc"
