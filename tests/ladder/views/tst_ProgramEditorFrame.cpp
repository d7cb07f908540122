// The program editor window: tabs in step with the project's blocks (new, deleted, renamed,
// another project), the local variables following the active tab, the frame actions reaching
// the right row, commands reaching the row with the focus, and a block switched between LAD and
// STL and back.
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

#include "ProgramEditorTestSupport.h"
#include "editor/BlockEditor.h"
#include "model/OperationReport.h"
#include "model/PouConversion.h"
#include "model/SymbolicForms.h"
#include "support/ModalScript.h"
#include "views/LocalVariableViews.h"
#include "views/ProgramEditorFrame.h"

using namespace Tovra;
using varn_test::EditorWorld;
using varn_test::kMain;
using varn_test::kSbr0;

namespace {

QStringList TabLabels(CProgramEditorMainPane& pane) {
  QStringList labels;
  for (int i = 0; i < pane.Tabs().count(); ++i) labels << pane.Tabs().tabText(i);
  return labels;
}

std::vector<uint32_t> TabBlocks(CProgramEditorMainPane& pane) {
  std::vector<uint32_t> numbers;
  for (int i = 0; i < pane.Tabs().count(); ++i)
    numbers.push_back(qobject_cast<CProgramEditorMainView*>(pane.Tabs().widget(i))->PouNumber());
  return numbers;
}

QString Label(uint32_t number) {
  return QString::fromStdU16String(FunctionDisplayName(number, CurrentProject().programBlocks));
}

struct Frame {
  CProgramEditorFrm frame;
  CProgramEditorMainPane& pane;
  Frame() : pane(frame.MainPane()) { varn_test::ShowActiveWindow(frame, QSize(800, 600)); }
  CProgramEditorMainView* Active() const { return pane.ActiveView(); }
};

}  // namespace

class TestProgramEditorFrame : public QObject {
  Q_OBJECT

 private slots:
  void TabsFollowTheBlocks() {
    EditorWorld w;
    Frame f;
    ProgramBlocks& blocks = w.project->programBlocks;
    QCOMPARE(TabBlocks(f.pane), (std::vector<uint32_t>{kMain, kSbr0}));
    QCOMPARE(TabLabels(f.pane), (QStringList{Label(kMain), Label(kSbr0)}));
    QCOMPARE(f.pane.Tabs().tabPosition(), QTabWidget::South);
    QCOMPARE(f.frame.GetActivePouId(), int64_t(kMain));
    QCOMPARE(f.frame.VarPane().VarView().PouNumber(), kMain);
    QCOMPARE(f.frame.Splitter().sizes().front(), 100);

    // A new interrupt and a new subroutine: their tabs in block order, the active tab stays.
    f.frame.OnFrameAction(0x8B02, GuiDatum(kSbr0));
    CProgramEditorMainView* sbrView = f.Active();
    const uint32_t interrupt = blocks.InsertInterrupt();
    const uint32_t sbr1 = blocks.InsertSubroutine();
    f.frame.OnFrameAction(0x8B00, 0);
    QCOMPARE(TabBlocks(f.pane), (std::vector<uint32_t>{kMain, interrupt, kSbr0, sbr1}));
    QCOMPARE(f.Active(), sbrView);

    // The active block deleted: its view goes, the next block's tab becomes active and the local
    // variables follow it.
    f.frame.OnFrameAction(0x8B02, GuiDatum(sbr1));
    QPointer<CProgramEditorMainView> gone = f.Active();
    const uint32_t next = blocks.DeleteSubroutine(sbr1);
    w.events.Clear();
    f.frame.OnFrameAction(0x8B00, 0);
    f.frame.OnFrameAction(0x8B02, GuiDatum(next));
    QCOMPARE(TabBlocks(f.pane), (std::vector<uint32_t>{kMain, interrupt, kSbr0}));
    QCOMPARE(f.frame.GetActivePouId(), int64_t(next));
    QCOMPARE(w.events.Events().back().Event, 0xB00);
    QCOMPARE(w.events.Events().back().Datum, GuiDatum(next));
    f.frame.OnFrameAction(0x8902, GuiDatum(next));
    QCOMPARE(f.frame.VarPane().VarView().PouNumber(), next);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(gone.isNull());

    // Renamed: the labels follow.
    QVERIFY(SetPouSymbol(blocks, kSbr0, u"Pump"));
    f.frame.OnFrameAction(0x8B01, 0);
    QCOMPARE(TabLabels(f.pane)[2], Label(kSbr0));
    QVERIFY(TabLabels(f.pane)[2].startsWith(QStringLiteral("Pump")));

    // Another project: views of numbers it has stay, others go; without blocks there is no tab.
    CProgramEditorMainView* mainView = f.pane.ViewOf(kMain);
    w.project = &varn_test::PushNewProject();
    f.frame.OnFrameAction(0x8B00, 0);
    QCOMPARE(TabBlocks(f.pane), (std::vector<uint32_t>{kMain, kSbr0}));
    QCOMPARE(f.pane.ViewOf(kMain), mainView);
    w.project->programBlocks.mainTable.current.clear();
    w.project->programBlocks.subroutineTable.current.clear();
    f.frame.OnFrameAction(0x8B00, 0);
    QCOMPARE(f.pane.Tabs().count(), 0);
    QCOMPARE(f.frame.GetActivePouId(), int64_t(-1));
  }

  // Before the first project the window is empty, and says nothing.
  void OpensBeforeAnyProject() {
    EditorWorld w;
    GetEnvironment().ProjectList.clear();
    varn_test::ModalScript script;
    Frame f;
    QCOMPARE(f.pane.Tabs().count(), 0);
    QCOMPARE(f.frame.VarPane().VarView().ListRowCount(), 0);
    f.frame.OnFrameAction(0x8B00, 0);
    f.frame.OnFrameAction(0x8902, 0);
    QVERIFY(!f.frame.grab().isNull());
    QVERIFY(script.boxes.empty());
  }

  // The local variables follow the tab the user picks, except while a command run from the
  // offline state may be replacing the project.
  void TabChangesMoveTheLocalVariables() {
    EditorWorld w;
    Frame f;
    for (int state : {0, 3, 2, 6, 7}) {
      EditorWorld::SetLinkState(state);
      w.events.Clear();
      f.pane.Tabs().setCurrentIndex(1);
      f.pane.Tabs().setCurrentIndex(0);
      const bool sends = state == 0 || state == 3;
      QCOMPARE(w.EventCount(0xB00), sends ? 2 : 0);
      if (sends) QCOMPARE(w.events.Events().back().Datum, GuiDatum(kMain));
    }
  }

  // The project tree opens a block in the editor and places library units at its cursor.
  void ActivatesABlockAndInsertsAtItsCursor() {
    EditorWorld w;
    w.SetNetworks({{"NO(I0.0)"}}, kSbr0);
    Frame f;
    QVERIFY(!f.frame.ActivateBlock(7));
    QCOMPARE(f.frame.GetActivePouId(), int64_t(kMain));
    w.events.Clear();
    QVERIFY(f.frame.ActivateBlock(kSbr0));
    QCOMPARE(f.frame.GetActivePouId(), int64_t(kSbr0));
    QVERIFY(f.Active()->OwnsFocus());
    QCOMPARE(w.EventCount(0xB00), 1);
    QCOMPARE(w.events.Events().back().Datum, GuiDatum(kSbr0));

    const auto& units = w.project->managerFun.LadUnits;
    const auto out = std::find_if(units.begin(), units.end(), [](const FunLadUnit& u) { return u.Name == u"LAD_OUT"; });
    QVERIFY(out != units.end());
    BlockEditor(w.Block(kSbr0), *w.project).SelectRange(0, 0, 3, 0);
    f.frame.InsertLibraryElement(int32_t(out - units.begin()));
    QCOMPARE(w.Networks(kSbr0), (QStringList{"NO(I0.0) . . OUT(??\?)"}));
    QVERIFY(w.Block(kSbr0).history.CanUndo());
    QCOMPARE(w.EventCount(kEventBlockEdited), 1);
  }

  // The view codes reach the active view only; the grid's codes reach the grid.
  void FrameActionsReachTheirRow() {
    EditorWorld w;
    w.SetNetworks({{"NO(I0.0)"}, {"NO(I0.1)"}}, kSbr0);
    Frame f;
    ProgramLocation location{1, int32_t(kSbr0), 1};
    f.frame.OnFrameAction(0x8A03, GuiDatum(&location));
    QCOMPARE(w.Block(kSbr0).state.selectionFirst, -1);  // its tab is not the active one
    f.frame.OnFrameAction(0x8B02, GuiDatum(kSbr0));
    f.frame.OnFrameAction(0x8A03, GuiDatum(&location));
    QCOMPARE(w.Block(kSbr0).state.selectionFirst, 1);
    QCOMPARE(w.Block(kSbr0).state.selectionEnd, 2);
    f.frame.OnFrameAction(0x8902, GuiDatum(kSbr0));
    QCOMPARE(f.frame.VarPane().VarView().PouNumber(), kSbr0);
  }

  // Commands reach the grid while it has the focus, the active view while it has it, and
  // neither otherwise.
  void CommandsFollowTheFocus() {
    EditorWorld w;
    w.SetNetworks({{"NO(I0.0)"}, {"NO(I0.1)"}});
    Frame f;
    CommandUi ui;
    f.Active()->setFocus();
    QVERIFY(f.frame.UpdateCommand(CommandIdOf(CmdUndo), ui));
    f.Active()->Block()->state.selectionFirst = 0;
    f.Active()->Block()->state.selectionEnd = 1;
    f.frame.RunCommand(CommandIdOf(CmdDeleteNetwork));
    QCOMPARE(w.Block().NetworkCount(), 1);
    QCOMPARE(w.EventCount(kEventBlockEdited), 1);

    f.frame.VarPane().VarView().setFocus();
    QVERIFY(!f.frame.UpdateCommand(CommandIdOf(CmdUndo), ui));  // not the grid's
    QVERIFY(f.frame.UpdateCommand(CommandIdOf(CmdInsertRow), ui));
    QVERIFY(f.frame.UpdateCommand(CommandIdOf(CmdCut), ui));
    QVERIFY(!ui.enabled);  // the grid never cuts

    // The tab strip takes no focus; a widget elsewhere has it.
    QWidget elsewhere;
    varn_test::ShowActiveWindow(elsewhere, QSize(50, 50));
    elsewhere.setFocus();
    QVERIFY(!f.frame.UpdateCommand(CommandIdOf(CmdCut), ui));
    QVERIFY(!f.frame.UpdateCommand(CommandIdOf(CmdInsertRow), ui));
    QCOMPARE(f.pane.Tabs().tabBar()->focusPolicy(), Qt::NoFocus);

    // Focus given to the frame goes on to the active view.
    varn_test::ShowActiveWindow(f.frame, QSize(800, 600));
    f.frame.setFocus();
    QVERIFY(f.Active()->OwnsFocus());
  }

  // The view of a block shows it in the view the project switched to, and the block comes back
  // as it was.
  void SwitchingBetweenLadAndStlKeepsTheBlock() {
    EditorWorld w;
    w.SetNetworks({{"NO(I0.0) OUT(V0.0)"}, {"NC(I0.1) OUT(V0.1)"}}, kSbr0);
    const QStringList before = w.Networks(kSbr0);
    Frame f;
    f.frame.OnFrameAction(0x8B02, GuiDatum(kSbr0));
    CProgramEditorMainView* view = f.Active();
    for (int32_t form : {FormStl, FormLad}) {
      OperationReport report(0, 0, 100);
      ConvertAllPous(report, w.project->programBlocks, form);
      // The codes that follow a conversion.
      for (int32_t code : {0x8B00, 0x8A02, 0x8A00}) f.frame.OnFrameAction(code, 0);
      QCOMPARE(f.Active(), view);
      QCOMPARE(view->InLadView(), form == FormLad);
      QCOMPARE(view->GetLineUpStep(), form == FormLad ? GetLadMetrics().CellHeight : 13);
      if (form == FormStl) {
        QCOMPARE(view->GetDocumentExtent().width(), 32 + StlViewWidth + 16);
        QCOMPARE(w.Block(kSbr0).history.networks[0].form, FormStl);
      }
    }
    QCOMPARE(w.Networks(kSbr0), before);
  }
};

QTEST_MAIN(TestProgramEditorFrame)
#include "tst_ProgramEditorFrame.moc"
