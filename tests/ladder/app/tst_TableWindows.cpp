// The table windows inside the main frame: opened from the View commands, their commands reached
// through the frame's routing, and the events they send coming back to them as the frame's
// actions (new tabs, new rows) on the program's real project.
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QtTest>

#include "FakeProjectFiles.h"
#include "ModelFixture.h"
#include "ShownMainFrame.h"
#include "app/MainFrame.h"
#include "app/QtWorkerUi.h"
#include "app/TableWindows.h"
#include "env/Environment.h"
#include "env/Language.h"
#include "model/Pou.h"
#include "views/CrossReferenceViews.h"
#include "views/DataBlockViews.h"
#include "views/MessageBox.h"
#include "views/StatusChartViews.h"
#include "views/SymbolTableViews.h"
#include "views/TableView.h"

using namespace Tovra;

class TestTableWindows : public QObject {
  Q_OBJECT
  std::unique_ptr<varn_test::FakeProjectFiles> files;
  varn_test::ShownMainFrame frame;
  Project* project = nullptr;

  template <class Window>
  Window* Open(ChildKind kind, int command) {
    frame->RunCommand(command);
    QMdiSubWindow* child = frame->ChildFrame(kind);
    return child ? dynamic_cast<Window*>(child->widget()) : nullptr;
  }
  // The user walks the menus with the keys: the commands still go to the view the keyboard left.
  void AltGivesTheMenuBarTheKeyboard() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
    QVERIFY(qobject_cast<QMenuBar*>(QApplication::focusWidget()));
  }

 private slots:
  void init() {
    SetUiLanguage(LangEnglish);
    GetEnvironment().OnlineState = 0;
    varn_test::RestoreTestLimits();
    project = &varn_test::PushNewProject();
    files = std::make_unique<varn_test::FakeProjectFiles>();
    QVERIFY(frame.Show(*files, [&](MainFrame& f) { InstallTableWindows(f); }));
  }
  void cleanup() {
    frame.Close();
  }

  void VariableSymbolsGetANewTabThroughTheRouting() {
    auto* window = Open<CSymbolVarFrm>(ChildKind::VariableSymbol, 20167);
    QVERIFY(window);
    QCOMPARE(frame->ChildFrame(ChildKind::VariableSymbol)->windowTitle(), QString("Variable Symbol"));
    QCOMPARE(window->TabCount(), 1);
    window->ActiveView()->setFocus();
    AltGivesTheMenuBarTheKeyboard();
    QVERIFY(frame->CommandUiOf(CmdInsertSymbolTable).enabled);
    frame->RunCommand(CmdInsertSymbolTable);
    QCOMPARE(project->symbolTables.tables.ListIds(), (std::vector<uint32_t>{0, 1}));
    QCOMPARE(window->TabCount(), 2);
    QCOMPARE(window->ActiveView()->TableId(), 1u);
    QVERIFY(GetEnvironment().ProjectModified);
  }

  void DataBlocksAndFunctionSymbolsFollowTheirEvents() {
    auto* blocks = Open<CDataBlockFrm>(ChildKind::DataBlock, 20163);
    QVERIFY(blocks);
    blocks->ActiveView()->setFocus();
    frame->RunCommand(CmdInsertDataBlock);
    QCOMPARE(blocks->TabCount(), 2);
    QCOMPARE(blocks->ActiveView()->TableId(), 1u);

    auto* functions = Open<CSymbolFunFrm>(ChildKind::FunctionSymbol, 20166);
    QVERIFY(functions);
    QCOMPARE(functions->FunView().ListRowCount(), 2);
    // A block inserted in the program editor reaches the function symbols through its event.
    project->programBlocks.InsertSubroutine();
    NotifyMainFrame(0x901, GuiDatum(SubroutineNumberBase + 1));
    QCOMPARE(functions->FunView().ListRowCount(), 3);
    // A new project rebuilds the data-block tabs.
    QVERIFY(frame->ChildFrame(ChildKind::DataBlock));
    varn_test::PushNewProject();
    NotifyMainFrame(0x001);
    QCOMPARE(blocks->TabCount(), 1);
  }

  void TheStatusChartPaneFollowsItsEventsAndTheChartLayout() {
    auto* pane = dynamic_cast<CStatusChartPane*>(frame->Pane(PaneKind::StatusChart)->widget());
    QVERIFY(pane);
    QCOMPARE(pane->TabCount(), 1);
    pane->ActiveView()->setFocus();
    AltGivesTheMenuBarTheKeyboard();
    QVERIFY(frame->CommandUiOf(CmdInsertStatusChart).enabled);
    frame->RunCommand(CmdInsertStatusChart);
    QCOMPARE(pane->TabCount(), 2);
    QCOMPARE(pane->ActiveView()->TableId(), 1u);
    // A project whose PLC type lays its charts out in 2 column groups replaces this one.
    varn_test::TestPlcType().StatusChart = {4, 1, 10, 2};
    varn_test::PushNewProject();
    varn_test::RestoreTestLimits();
    NotifyMainFrame(0x001);
    QCOMPARE(pane->TabCount(), 1);
    QCOMPARE(pane->ActiveView()->ListColumnCount(), 1 + 2 * 4);
    QCOMPARE(pane->ActiveView()->ListRowCount(), 10);
  }

  void TheCrossReferenceIsBuiltForEveryNewWindow() {
    DataBlockTable& data = project->dataBlocks;
    data.SetRowType(0, 0, 1);
    data.SetRowAddress(0, 0, u"VB10");
    data.SetRowValue(0, 0, u"5");
    auto* first = Open<CCrossReferFrm>(ChildKind::CrossReference, 20168);
    QVERIFY(first);
    QCOMPARE(first->ValueView().ListRowCount(), 1);
    data.SetRowAddress(0, 0, u"VB11");
    data.SetRowType(0, 1, 1);
    data.SetRowAddress(0, 1, u"VB12");
    data.SetRowValue(0, 1, u"5");
    QPointer<CCrossReferFrm> old = first;
    auto* second = Open<CCrossReferFrm>(ChildKind::CrossReference, 20168);
    QVERIFY(second);
    QVERIFY(old.isNull());
    QCOMPARE(second->ValueView().ListRowCount(), 2);
    QCOMPARE(project->crossReference.rows[0].address, u"VB11");
  }
};

QTEST_MAIN(TestTableWindows)
#include "tst_TableWindows.moc"
