// The main frame's commands that open the dialogs, and the core's questions that a worker asks
// through the program's prompts.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <atomic>

#include "FakeProjectFiles.h"
#include "app/MainFrame.h"
#include "app/QtWorkerUi.h"
#include "env/Environment.h"
#include "support/ModalScript.h"
#include "views/LinkSheet.h"
#include "views/ModbusAddressDialog.h"
#include "views/SmallDialogs.h"

using namespace Tovra;

class TestDialogCommands : public QObject {
  Q_OBJECT
  std::unique_ptr<Environment> env;
  std::unique_ptr<varn_test::FakeProjectFiles> files;
  std::unique_ptr<MainFrame> frame;

 private slots:
  void init() {
    SetUiLanguage(LangEnglish);
    env = std::make_unique<Environment>();
    for (const char16_t* name : {u"K1", u"K2"}) {
      PlcType& type = env->PlcTypes.emplace_back();
      type.Name = name;
      type.Information = std::u16string(name) + u" information";
    }
    env->ProjectList.emplace_back().plcType = &env->PlcTypes.front();
    env->ProjectPath = u"/p/plant.qmw";
    files = std::make_unique<varn_test::FakeProjectFiles>();
    frame = std::make_unique<MainFrame>(*env, *files);
    SetDialogOwner(frame.get());
  }
  void cleanup() {
    SetGuiEventReceiver(nullptr);
    SetDialogOwner(nullptr);
    frame.reset();
    env.reset();
  }

  void plcTypeChoices_data() {
    QTest::addColumn<int>("choice");  // -1 cancels
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("saveAnswer");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("title");
    QTest::newRow("cancelled") << 1 << true << 0 << QStringList{} << "Varn Soft - [/p/plant.qmw*]";
    QTest::newRow("the same type") << 0 << true << 0 << QStringList{} << "Varn Soft - [/p/plant.qmw*]";
    QTest::newRow("another, unmodified") << 1 << false << 0 << QStringList{"type K2"} << "Varn Soft - [*][*]";
    QTest::newRow("another, not saved") << 1 << true << int(IdNo) << QStringList{"type K2"} << "Varn Soft - [*][*]";
    QTest::newRow("another, save cancelled")
        << 1 << true << int(IdCancel) << QStringList{} << "Varn Soft - [/p/plant.qmw*]";
    QTest::newRow("another, saved first")
        << 1 << true << int(IdYes) << QStringList{"save /p/plant.qmw", "type K2"} << "Varn Soft - [*][*]";
  }
  void plcTypeChoices() {
    QFETCH(int, choice);
    QFETCH(bool, modified);
    QFETCH(int, saveAnswer);
    QFETCH(QStringList, calls);
    QFETCH(QString, title);
    env->ProjectModified = modified;
    frame->UpdateTitle();
    varn_test::ModalScript script({saveAnswer});
    const bool cancel = QTest::currentDataTag() == QByteArray("cancelled");
    varn_test::AnswerDialogsWith<CMainPlcTypeDlg>(script, [&](CMainPlcTypeDlg* d) {
      d->Types()->setCurrentIndex(choice);
      emit d->Types()->activated(choice);
      cancel ? d->reject() : d->accept();
    });
    frame->RunCommand(20192);
    QStringList seen;
    for (const std::u16string& call : files->calls) seen << QString::fromStdU16String(call);
    QCOMPARE(seen, calls);
    QCOMPARE(script.boxes.size(), size_t(saveAnswer ? 1 : 0));
    QCOMPARE(frame->windowTitle(), title);
  }

  void plcTypeIsOfflineOnly() {
    env->OnlineState = 3;
    varn_test::ModalScript script;
    int dialogs = 0;
    script.onOtherDialog = [&](QDialog* d) {
      ++dialogs;
      d->reject();
    };
    frame->RunCommand(20192);
    QCOMPARE(dialogs, 0);
    env->OnlineState = 0;
  }

  // The query reads the open project's memory-area library; it is refused while a PLC command
  // holds the link, and allowed online.
  void modbusQueryWhenNotBusy() {
    Region v;
    v.Name = u"V";
    v.Area = AreaRo;
    v.AreaEnd = 16;
    v.Use = KindDirect;
    v.Accesses.emplace_back().Step = WidthByte;
    v.Accesses.back().Offset = WidthByte;
    env->ProjectList.back().managerVar.Regions.push_back(v);
    for (int state : {0, 3, 2}) {
      env->OnlineState = state;
      varn_test::ModalScript script;
      QStringList seen;
      varn_test::AnswerDialogsWith<CModbusAddressQueryDlg>(script, [&](CModbusAddressQueryDlg* d) {
        d->Operand()->setText("V1.1");
        seen << d->RowLabel(0)->text();
        // The operand can be composed in the device-details dialog.
        QVERIFY(d->Reference()->isEnabled());
        d->accept();
      });
      frame->RunCommand(20193);
      QCOMPARE(seen, state == 2 ? QStringList{} : QStringList{"0x4:0 0x0:0"});
    }
    env->OnlineState = 0;
  }

  // The configured link is changed only by OK on a page the user chose; the simulator's pipe
  // survives an OK on the sheet that opened over it.
  void communicationsSettings() {
    const PlcConfig before = env->PlcConfig;
    QCOMPARE(before.LinkType, 0);
    varn_test::ModalScript script;
    varn_test::AnswerDialogsWith<CMainLinkDlg>(script, [](CMainLinkDlg* sheet) { sheet->OkButton()->click(); });
    frame->RunCommand(20169);
    QVERIFY(env->PlcConfig == before);
    varn_test::AnswerDialogsWith<CMainLinkDlg>(script, [](CMainLinkDlg* sheet) {
      sheet->Tabs()->setCurrentIndex(2);
      sheet->Kvaser()->station->setCurrentIndex(5);
      sheet->OkButton()->click();
    });
    frame->RunCommand(20169);
    QCOMPARE(env->PlcConfig.LinkType, 4);
    QCOMPARE(env->PlcConfig.LinkStation, 5);
    QCOMPARE(env->PlcConfig.LinkParameter, std::u16string(u"500000,50,1,21,22"));
    QCOMPARE(env->PlcConfig.LinkParameterAdvanced, before.LinkParameterAdvanced);
    env->OnlineState = 3;
    int opened = 0;
    script.onOtherDialog = [&](QDialog* d) {
      ++opened;
      d->reject();
    };
    frame->RunCommand(20169);
    QCOMPARE(opened, 0);
    env->OnlineState = 0;
  }

  void aWorkerAsksForThePlcPassword() {
    QtUserPrompts prompts;
    varn_test::ModalScript script;
    varn_test::AnswerDialogsWith<CMainPasswordDlg>(script, [](CMainPasswordDlg* d) {
      d->Edit()->setText("pw12");
      d->OkButton()->click();
    });
    std::u16string typed;
    std::atomic<bool> answer{false};
    varn_test::RunOnWorker([&] { answer = prompts.AskPlcPassword(typed); });
    QVERIFY(answer.load());
    QCOMPARE(typed, std::u16string(u"pw12"));
  }
};

QTEST_MAIN(TestDialogCommands)
#include "tst_DialogCommands.moc"
