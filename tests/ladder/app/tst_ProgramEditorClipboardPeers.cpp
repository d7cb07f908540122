// Two running copies of the program pass networks and ladder cells through the system clipboard:
// one copies in its program editor and keeps running, the other pastes into a block of its own.
// The offscreen platform keeps its clipboard inside one process, so the two copies run on an X
// display of their own (Xvfb, started by the test) and the test only drives them.
#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <iostream>
#include <unistd.h>

#include "EditorFixture.h"
#include "LadNotation.h"
#include "ModelFixture.h"
#include "app/QtWorkerUi.h"
#include "editor/BlockEditor.h"
#include "env/Environment.h"
#include "env/Helpers.h"
#include "env/Language.h"
#include "model/LadMetrics.h"
#include "model/Pou.h"
#include "support/BoundedWait.h"
#include "views/ProgramEditorView.h"
#include "views/TableView.h"

using namespace Tovra;

namespace {

// One copy of the program with a project of the fixture type and the system clipboard. "copy"
// and "copycells" copy MAIN's two networks or the contact of its first network, report "ready"
// and serve the clipboard until their input closes; "paste" pastes over MAIN's single network as
// a range, "pastecells" at its first cell, and both print MAIN's networks, one line each.
int RunPeer(int argc, char** argv, const std::string& mode) {
  QApplication app(argc, argv);
  SetUiLanguage(LangEnglish);
  GetEnvironment().OnlineState = 0;
  SetLadMetrics(100, false);
  varn_test::RestoreTestLimits();
  Project& project = varn_test::PushNewProject();
  StampPouSettings(false, FormLad, project.programBlocks.mainTable);
  QtClipboard clipboard;
  SetClipboardBackend(&clipboard);
  RegisterPrivateClipboardFormat();
  Pou& pou = FindPou(0, project.programBlocks);
  const std::vector<std::vector<std::string>> diagrams =
      mode.starts_with("paste") ? std::vector<std::vector<std::string>>{{"NO(I1.0) OUT(V1.0)"}}
                      : std::vector<std::vector<std::string>>{{"NO(I0.0) OUT(V0.0)"}, {"NC(I0.1) OUT(V0.1)"}};
  std::vector<Network> networks;
  for (const auto& rows : diagrams) {
    networks.emplace_back();
    networks.back().lad = varn_test::ParseLad(project.managerFun, rows);
  }
  pou.history.ReplaceNetworks(std::move(networks));

  CProgramEditorMainView view(0);
  view.resize(600, 400);
  view.show();
  BlockEditor editor(pou, project);
  if (mode == "copy") editor.SelectRange(0, 2, -1, -1);
  if (mode == "copycells" || mode == "pastecells") {
    // The contact of the first network, at the cell cursor.
    editor.SelectRange(0, 0, 0, 0);
    pou.state.selectedCells = {{0, 0, 1}};
  }
  if (mode == "paste") editor.SelectRange(0, 1, -1, -1);
  view.RunCommand(CommandIdOf(mode.starts_with("copy") ? CmdCopy : CmdPaste));

  if (mode.starts_with("copy")) {
    if (!QGuiApplication::clipboard()->ownsClipboard()) return 2;
    std::cout << "ready" << std::endl;
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
      char buffer[64];
      if (::read(0, buffer, sizeof buffer) <= 0) app.quit();
    });
    return app.exec();
  }
  for (const Network& network : pou.history.networks) {
    std::string line;
    for (const std::string& row : varn_test::FormatLad(network.lad)) line += (line.empty() ? "" : " / ") + row;
    std::cout << line << "\n";
  }
  std::cout.flush();
  return 0;
}

}  // namespace

class TestProgramEditorClipboardPeers : public QObject {
  Q_OBJECT
  static constexpr int kLimitMs = int(varn_test::kWaitLimit.count());
  QProcess display;
  QTemporaryDir runtime;
  QProcessEnvironment peerEnvironment;

  QProcess* StartPeer(const QString& mode) {
    auto* peer = new QProcess(this);
    peer->setProcessEnvironment(peerEnvironment);
    peer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer->start(QCoreApplication::applicationFilePath(), {"--peer", mode});
    return peer;
  }

 private slots:
  void initTestCase() {
    QVERIFY(runtime.isValid());
    // A display number the X server picks itself, so that parallel runs do not meet.
    display.setProcessChannelMode(QProcess::SeparateChannels);
    display.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"});
    QVERIFY2(display.waitForStarted(kLimitMs), "Xvfb (package xvfb) is needed");
    QByteArray number;
    while (!number.contains('\n') && display.waitForReadyRead(kLimitMs)) number += display.readAllStandardOutput();
    number = number.trimmed();
    QVERIFY2(!number.isEmpty(), "the display number from Xvfb");
    peerEnvironment = QProcessEnvironment::systemEnvironment();
    peerEnvironment.insert("QT_QPA_PLATFORM", "xcb");
    peerEnvironment.insert("DISPLAY", ":" + QString::fromLatin1(number));
    peerEnvironment.insert("XDG_RUNTIME_DIR", runtime.path());
  }

  void cleanupTestCase() {
    display.terminate();
    if (!display.waitForFinished(kLimitMs)) display.kill();
  }

  // What one copy put on the clipboard the other pastes: networks before the selected range,
  // cells at the cell cursor.
  void PastesWhatAnotherCopyCopied_data() {
    QTest::addColumn<QString>("copyMode");
    QTest::addColumn<QString>("pasteMode");
    QTest::addColumn<QStringList>("networks");
    QTest::newRow("networks") << "copy"
                              << "paste" << QStringList{"NO(I0.0) OUT(V0.0)", "NC(I0.1) OUT(V0.1)", "NO(I1.0) OUT(V1.0)"};
    QTest::newRow("cells") << "copycells"
                           << "pastecells" << QStringList{"NO(I0.0) OUT(V1.0)"};
  }
  void PastesWhatAnotherCopyCopied() {
    QFETCH(QString, copyMode);
    QFETCH(QString, pasteMode);
    QFETCH(QStringList, networks);
    QProcess* source = StartPeer(copyMode);
    QVERIFY2(source->waitForStarted(kLimitMs), "the copying peer to start");
    QByteArray ready;
    while (!ready.contains('\n') && source->waitForReadyRead(kLimitMs)) ready += source->readAllStandardOutput();
    QCOMPARE(ready.trimmed(), QByteArray("ready"));

    QProcess* target = StartPeer(pasteMode);
    QVERIFY2(target->waitForFinished(kLimitMs), "the pasting peer to end");
    QCOMPARE(target->exitCode(), 0);
    const QStringList pasted = QString::fromUtf8(target->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);

    source->closeWriteChannel();
    QVERIFY2(source->waitForFinished(kLimitMs), "the copying peer to end once its input closed");
    QCOMPARE(source->exitCode(), 0);
    QCOMPARE(pasted, networks);
  }
};

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--peer") return RunPeer(argc, argv, argv[2]);
  QApplication app(argc, argv);
  TestProgramEditorClipboardPeers test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_ProgramEditorClipboardPeers.moc"
