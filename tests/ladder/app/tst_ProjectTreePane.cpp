// The project tree in the main frame's pane: its windows opened through the frame's routing, a
// library instruction reaching the program editor by double click and by drop, the tree rebuilt
// when the project is replaced, and its commands offered while it has the focus.
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QtTest>
#include <algorithm>

#include "FakeProjectFiles.h"
#include "ModelFixture.h"
#include "ShownMainFrame.h"
#include "app/MainFrame.h"
#include "app/ProgramEditorWindow.h"
#include "app/ProjectTreePane.h"
#include "app/QtWorkerUi.h"
#include "editor/BlockEditor.h"
#include "env/Environment.h"
#include "env/Language.h"
#include "model/Pou.h"
#include "views/ProgramEditorFrame.h"
#include "views/ProgramEditorView.h"
#include "views/ProjectTree.h"
#include "views/TableView.h"

using namespace Tovra;
using Branch = CProjectManagerView::Branch;

class TestProjectTreePane : public QObject {
  Q_OBJECT
  std::unique_ptr<varn_test::FakeProjectFiles> files;
  varn_test::ShownMainFrame frame;
  Project* project = nullptr;
  std::vector<std::u16string> help;

  CProjectManagerView& Tree() { return *dynamic_cast<CProjectManagerView*>(frame->Pane(PaneKind::ProjectManager)->widget()); }
  CProgramEditorFrm* Editor() {
    QMdiSubWindow* child = frame->ChildFrame(ChildKind::ProgramEditor);
    return child ? dynamic_cast<CProgramEditorFrm*>(child->widget()) : nullptr;
  }
  QTreeWidgetItem* Instruction(const QString& text) {
    QTreeWidgetItem* root = Tree().BranchItem(Branch::Instructions);
    for (int c = 0; c < root->childCount(); ++c)
      for (int i = 0; i < root->child(c)->childCount(); ++i)
        if (root->child(c)->child(i)->text(0) == text) return root->child(c)->child(i);
    return nullptr;
  }
  void Open(QTreeWidgetItem* item) {
    Tree().setCurrentItem(item);
    Tree().setFocus();
    frame->RunCommand(CmdTreeOpen);
  }

 private slots:
  void init() {
    SetUiLanguage(LangEnglish);
    GetEnvironment().OnlineState = 0;
    GetEnvironment().ProjectModified = false;
    varn_test::RestoreTestLimits();
    project = &varn_test::PushNewProject();
    for (PouTable* table : {&project->programBlocks.mainTable, &project->programBlocks.subroutineTable})
      StampPouSettings(false, FormLad, *table);
    files = std::make_unique<varn_test::FakeProjectFiles>();
    QVERIFY(frame.Show(*files, [&](MainFrame& f) {
      InstallProgramEditor(f);
      InstallProjectTree(f, [this](std::u16string_view region) { help.emplace_back(region); });
    }));
  }
  void cleanup() {
    frame.Close();
    help.clear();
    GetEnvironment().ProjectModified = false;
  }

  void OpensTheProgramEditorOnABlock() {
    Open(Tree().BranchItem(Branch::ProgramBlock)->child(1));
    QVERIFY(Editor());
    QCOMPARE(Editor()->GetActivePouId(), int64_t(SubroutineNumberBase));
  }

  void InstructionsReachTheEditorByDoubleClickAndDrop() {
    Open(Tree().BranchItem(Branch::ProgramBlock)->child(0));
    CProgramEditorFrm* editor = Editor();
    QVERIFY(editor);
    const NetworkHistory& history = FindPou(0, project->programBlocks).history;
    BlockEditor(FindPou(0, project->programBlocks), *project).SelectRange(0, 0, 3, 0);
    const int32_t steps = history.position;

    // The Open command on an instruction, as a double click on its label sends it.
    Open(Instruction("-(OUT)"));
    QCOMPARE(history.position, steps + 1);
    QVERIFY(GetEnvironment().ProjectModified);

    // Dropped on the editor window: a contact at the start of the network.
    BlockEditor(FindPou(0, project->programBlocks), *project).SelectRange(0, 0, 0, 0);
    std::unique_ptr<QMimeData> data(NewLibraryUnitMime(0));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(editor, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(editor, &drop);
    QCOMPARE(history.position, steps + 2);
  }

  // After an instruction is placed by a double click in the tree, the next Enter opens its
  // operand field and what is typed lands in the element.
  void AnInstructionFromTheTreeTakesItsOperandOnEnter() {
    Open(Tree().BranchItem(Branch::ProgramBlock)->child(0));
    QVERIFY(Editor());
    Pou& main = FindPou(0, project->programBlocks);
    BlockEditor(main, *project).SelectRange(0, 0, 3, 0);
    QTreeWidgetItem* coil = Instruction("-(OUT)");
    QVERIFY(coil);
    Tree().scrollToItem(coil);
    Tree().setCurrentItem(coil);
    const QRect label = Tree().visualItemRect(coil);
    QTest::mouseDClick(Tree().viewport(), Qt::LeftButton, Qt::NoModifier, label.center());
    QApplication::processEvents();
    const size_t count = main.history.networks[0].lad.elements.size();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "V0.7");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const std::vector<LadElement>& elements = main.history.networks[0].lad.elements;
    QCOMPARE(elements.size(), count);
    const auto placed = std::find_if(elements.begin(), elements.end(),
                                     [](const LadElement& e) { return e.column == 3 && e.row == 0; });
    QVERIFY(placed != elements.end());
    QCOMPARE(placed->operandsId.empty() ? placed->operandsOut.at(0).text : placed->operandsId.at(0).text, std::u16string(u"V0.7"));
  }

  void ReplacedProjectRebuildsTheTree() {
    QCOMPARE(Tree().BranchItem(Branch::DataBlock)->childCount(), 1);
    project->dataBlocks.pages.CopyDefaultTable(2);
    NotifyMainFrame(0x600, 0);  // a data-block window's rows changed: the tree is not concerned
    QCOMPARE(Tree().BranchItem(Branch::DataBlock)->childCount(), 1);
    frame->RouteCode(0x8300, 0);
    QCOMPARE(Tree().BranchItem(Branch::DataBlock)->childCount(), 2);
  }

  void CommandsGoToTheTreeWhileItHasTheFocus() {
    Tree().setCurrentItem(Tree().BranchItem(Branch::VariableSymbol));
    Tree().setFocus();
    QVERIFY(Tree().hasFocus());
    frame->UpdateCommandUi();
    QVERIFY(frame->CommandUiOf(CmdInsertSymbolTable).enabled);
    frame->RunCommand(CmdInsertSymbolTable);
    QCOMPARE(project->symbolTables.tables.ListIds(), (std::vector<uint32_t>{0, 1}));
    QCOMPARE(Tree().currentItem()->text(0), QString("USR_1 (USR1)"));
    QVERIFY(GetEnvironment().ProjectModified);
    // F1 on a branch opens the help's default page.
    QTest::keyClick(&Tree(), Qt::Key_F1);
    QCOMPARE(help, std::vector<std::u16string>{u""});
  }
};

QTEST_MAIN(TestProjectTreePane)
#include "tst_ProjectTreePane.moc"
