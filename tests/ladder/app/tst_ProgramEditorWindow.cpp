// The program editor inside the main frame: opened from its View command and by a location,
// the Edit commands reaching the view (or the open editor of it or of a grid) through the frame
// while it has the focus, also from the menus walked with the keys, Copy leaving the
// project unmodified while an edit marks it, and new and deleted blocks coming back to the tabs
// and the local variables through the frame's routing.
#include <QCheckBox>
#include <QClipboard>
#include <QDockWidget>
#include <QMdiArea>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QtTest>

#include "FakeProjectFiles.h"
#include "LadNotation.h"
#include "ModelFixture.h"
#include "ShownMainFrame.h"
#include "TwoRungProject.h"
#include "app/MainCommands.h"
#include "app/MainFrame.h"
#include "app/ProgramEditorWindow.h"
#include "app/QtWorkerUi.h"
#include "app/TableWindows.h"
#include "editor/BlockEditor.h"
#include "env/Environment.h"
#include "env/Language.h"
#include "model/Pou.h"
#include "support/ModalScript.h"
#include "views/CrossReferenceViews.h"
#include "views/EditorInputDialog.h"
#include "views/LocalVariableViews.h"
#include "views/MessageBox.h"
#include "views/ProgramEditorFrame.h"
#include "views/ProgramEditorView.h"
#include "views/StatusChartViews.h"
#include "views/SymbolTableViews.h"
#include "views/TableView.h"

using namespace Tovra;

namespace {

constexpr uint32_t kSbr0 = SubroutineNumberBase;

}  // namespace

class TestProgramEditorWindow : public QObject {
  Q_OBJECT
  std::unique_ptr<varn_test::FakeProjectFiles> files;
  varn_test::ShownMainFrame frame;
  Project* project = nullptr;
  MemoryClipboard clipboard;

  CProgramEditorFrm* Open() {
    frame->RunCommand(20165);
    QMdiSubWindow* child = frame->ChildFrame(ChildKind::ProgramEditor);
    return child ? dynamic_cast<CProgramEditorFrm*>(child->widget()) : nullptr;
  }
  void SelectNetworks(CProgramEditorMainView& view, int32_t first, int32_t end) {
    BlockEditor(*view.Block(), *project).SelectRange(first, end, -1, -1);
  }
  // The Edit menu opened with the keys from the widget that has the keyboard: Alt+E, or Alt and the
  // arrows; the menu bar then holds the keyboard. The commands are polled as the frame does while
  // the user reads the menu.
  QMenu* OpenEditMenu(QWidget* from, bool altLetter) {
    if (altLetter) {
      QTest::keyClick(from, Qt::Key_E, Qt::AltModifier);
    } else {
      QTest::keyClick(from, Qt::Key_Alt, Qt::AltModifier);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    }
    if (!qobject_cast<QMenuBar*>(QApplication::focusWidget())) return nullptr;
    frame->UpdateCommandUi();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }

 private slots:
  void init() {
    project = &varn_test::PushTwoRungProject(clipboard);
    files = std::make_unique<varn_test::FakeProjectFiles>();
    QVERIFY(frame.Show(*files, [&](MainFrame& f) { InstallProgramEditor(f); }));
  }
  void cleanup() {
    SetClipboardBackend(nullptr);
    frame.Close();
    GetEnvironment().ProjectModified = false;
  }

  void OpensWithATabPerBlock() {
    CProgramEditorFrm* editor = Open();
    QVERIFY(editor);
    QCOMPARE(frame->ChildFrame(ChildKind::ProgramEditor)->windowTitle(), QString("Program Editor"));
    QCOMPARE(editor->MainPane().Tabs().count(), 2);
    QCOMPARE(editor->GetActivePouId(), int64_t(0));
    QVERIFY(editor->MainPane().ActiveView()->OwnsFocus());
    // Opened again it is the same window.
    QCOMPARE(Open(), editor);
  }

  void CopyLeavesTheProjectUnmodifiedAndAnEditMarksIt() {
    CProgramEditorFrm* editor = Open();
    CProgramEditorMainView& view = *editor->MainPane().ActiveView();
    view.setFocus();
    SelectNetworks(view, 0, 1);
    frame->UpdateCommandUi();
    QVERIFY(frame->Action(CmdCopy)->isEnabled());
    frame->Action(CmdCopy)->trigger();
    QVERIFY(!clipboard.Data.empty());
    QVERIFY(!GetEnvironment().ProjectModified);
    QVERIFY(!frame->windowTitle().contains('*'));
    frame->Action(CmdInsertNetwork)->trigger();
    QCOMPARE(view.Block()->NetworkCount(), 3);
    QVERIFY(GetEnvironment().ProjectModified);
    QVERIFY(frame->windowTitle().endsWith("*]"));
    // With the focus in the local variables the view's commands are not offered.
    editor->VarPane().VarView().setFocus();
    frame->UpdateCommandUi();
    QVERIFY(!frame->Action(CmdUndo)->isEnabled());
    QVERIFY(!frame->Action(CmdZoom150)->isEnabled());
  }

  // No edit makes a block longer than its PLC type allows (8 networks here): at the limit Paste,
  // Paste (Text Mode), Insert Network and Insert Network Below are refused with a message that
  // names the block and the limit, and the block stays as it was with nothing recorded; edits
  // within the limit go through.
  void EditsBeyondTheNetworkLimitAreRefused() {
    CProgramEditorMainView& view = *Open()->MainPane().ActiveView();
    view.setFocus();
    Pou& pou = *view.Block();
    auto run = [&](int command) {
      frame->UpdateCommandUi();
      QVERIFY2(frame->Action(command)->isEnabled(), qPrintable(QString::number(command)));
      frame->Action(command)->trigger();
    };
    SelectNetworks(view, 0, 2);
    run(CmdCopy);
    for (int i = 0; i < 2; ++i) {
      SelectNetworks(view, 0, 1);
      QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    }
    SelectNetworks(view, 0, 1);
    run(CmdInsertNetwork);
    QCOMPARE(pou.NetworkCount(), 7);
    struct Step {
      int command;
      int32_t networks;  // the block's count before the command
    };
    for (const Step step : {Step{CmdPaste, 7}, Step{CmdPasteText, 7}, Step{CmdInsertNetwork, 8},
                            Step{CmdInsertNetworkBelow, 8}}) {
      // Back in the view after the box, as the window system gives the main window back.
      QApplication::setActiveWindow(frame.get());
      view.setFocus();
      SelectNetworks(view, 0, 1);
      if (step.networks == 8 && pou.NetworkCount() == 7) run(CmdInsertNetwork);
      if (step.command == CmdPasteText) SetClipboardText(u"NETWORK\r\nNETWORK\r\n");
      QCOMPARE(pou.NetworkCount(), step.networks);
      const std::vector<Network> before = pou.history.networks;
      const int32_t position = pou.history.position;
      varn_test::ModalScript script({IdOk});
      run(step.command);
      QCOMPARE(script.boxes.size(), size_t(1));
      QVERIFY2(script.boxes[0].text.contains("MAIN (INT0) holds at most 8 networks"), qPrintable(script.boxes[0].text));
      QVERIFY(pou.history.networks == before);
      QCOMPARE(pou.history.position, position);
    }
  }

  // The menus act on the view the user works in however they are opened. Walked with the keys,
  // the menu bar holds the keyboard while its Edit menu is open; Undo is still offered there and
  // undoes what was typed in the view.
  void KeyboardMenusActOnTheViewTheUserWorksIn_data() {
    QTest::addColumn<bool>("altLetter");  // Alt+E, else Alt and the arrows to the Edit menu
    QTest::newRow("Alt+E") << true;
    QTest::newRow("Alt, Right, Down") << false;
  }
  void KeyboardMenusActOnTheViewTheUserWorksIn() {
    QFETCH(bool, altLetter);
    CProgramEditorMainView& view = *Open()->MainPane().ActiveView();
    const QPoint comment = QPoint(80, BlockEditor(*view.Block(), *project).NetworkTop(0) + 17 + 6) - view.ScrollOrigin();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, comment);
    QTest::keyClicks(&view.CommentEdit(), "pump");
    QTest::keyClick(&view.CommentEdit(), Qt::Key_Up);
    const std::vector<std::u16string>& comments = view.Block()->history.networks[0].commentLines;
    QCOMPARE(comments, std::vector<std::u16string>{u"pump"});
    QCOMPARE(QApplication::focusWidget(), &view);
    QMenu* edit = OpenEditMenu(&view, altLetter);
    QVERIFY(edit);
    QCOMPARE(edit->actions().value(0), frame->Action(CmdUndo));
    QVERIFY(frame->Action(CmdUndo)->isEnabled());
    QCOMPARE(edit->activeAction(), frame->Action(CmdUndo));
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(comments.empty());
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(QApplication::focusWidget(), &view);
  }

  // Over every in-place editor of the program editor and of the grids, the Edit menu opened with
  // the keys and its item chosen by its letter act on the editor's text and selection as Ctrl+X,
  // Ctrl+C, Ctrl+V and Ctrl+A do there: "Pump" selected backwards in "TankPump" (as Shift+Home
  // selects) is cut, copied or replaced by the clipboard's "Valve". The editor stays open with the
  // keyboard, and the program and the tables are left alone.
  void KeyboardMenusActOnTheOpenEditor_data() {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<bool>("altLetter");  // Alt+E, else Alt and the arrows to the Edit menu
    QTest::addColumn<char>("item");       // the letter of the Edit menu's item
    QTest::addColumn<QString>("text");    // the editor's text afterwards
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("selected");
    struct Item {
      const char* name;
      char letter;
      const char* text;
      const char* clipboard;
      const char* selected;
    };
    const Item items[] = {{"Cut", 't', "Tank", "Pump", ""},
                          {"Copy", 'c', "TankPump", "Pump", "Pump"},
                          {"Paste", 'p', "TankValve", "Valve", ""}};
    const Item selectAll{"Select All", 'a', "TankPump", "Valve", "TankPump"};
    for (const char* editor : {"comment", "STL", "operand", "symbol cell", "status chart cell"}) {
      for (const Item& item : items)
        QTest::addRow("%s, Alt+E, %s", editor, item.name)
            << editor << true << item.letter << item.text << item.clipboard << item.selected;
      // The program editor's Select All selects its networks; a grid's selects the box's text.
      if (QString(editor).endsWith("cell"))
        QTest::addRow("%s, Alt+E, %s", editor, selectAll.name)
            << editor << true << selectAll.letter << selectAll.text << selectAll.clipboard << selectAll.selected;
    }
    QTest::newRow("comment, Alt, Right, Down, Cut") << "comment" << false << 't' << "Tank" << "Pump" << "";
    QTest::newRow("symbol cell, Alt, Right, Down, Copy") << "symbol cell" << false << 'c' << "TankPump" << "Pump"
                                                         << "Pump";
  }
  void KeyboardMenusActOnTheOpenEditor() {
    QFETCH(QString, editor);
    QFETCH(bool, altLetter);
    QFETCH(char, item);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    QFETCH(QString, selected);
    InstallTableWindows(*frame);
    if (editor == "STL") {
      StampPouSettings(false, FormStl, project->programBlocks.mainTable);
      Network network;
      network.form = FormStl;
      network.stlLines = {{u"LD", 0, {u"I0.0"}, {}}};
      FindPou(0, project->programBlocks).history.ReplaceNetworks({network});
    }
    const NetworkHistory history = FindPou(0, project->programBlocks).history;
    QWidget* box = nullptr;
    if (editor.endsWith("cell")) {
      CGridView* grid = nullptr;
      if (editor == "symbol cell") {
        frame->RunCommand(20167);
        grid = dynamic_cast<CSymbolVarFrm*>(frame->ChildFrame(ChildKind::VariableSymbol)->widget())->ActiveView();
      } else {
        grid = dynamic_cast<CStatusChartPane*>(frame->Pane(PaneKind::StatusChart)->widget())->ActiveView();
      }
      QVERIFY(grid);
      // The name of the first symbol, the address of the chart's first row.
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(0, editor == "symbol cell" ? 2 : 1).center());
      QTest::keyClick(grid, 'T');
      box = &grid->EditBox();
      QVERIFY(box->isVisible());
      QTest::keyClicks(box, "ankPump");
    } else {
      CProgramEditorMainView& view = *Open()->MainPane().ActiveView();
      BlockEditor engine(*view.Block(), *project);
      if (editor == "operand") {
        // Enter on the contact selects it, the next Enter opens its operand with the text selected.
        view.setFocus();
        engine.SelectRange(0, 0, 0, 0);
        QTest::keyClick(&view, Qt::Key_Return);
        QTest::keyClick(&view, Qt::Key_Return);
        box = &view.OperandEdit();
      } else {
        // The comment area lies below the header (17); the STL body below the comment area (17).
        const int y = engine.NetworkTop(0) + 17 + (editor == "STL" ? 17 + 2 : 0) + 6;
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(80, y) - view.ScrollOrigin());
        box = editor == "STL" ? static_cast<QWidget*>(&view.StlTextEdit()) : &view.CommentEdit();
        QMetaObject::invokeMethod(box, "selectAll");
      }
      QVERIFY(box->isVisible());
      QTest::keyClicks(box, "TankPump");
    }
    auto* line = qobject_cast<QLineEdit*>(box);
    auto* lines = qobject_cast<QPlainTextEdit*>(box);
    auto boxText = [&] { return line ? line->text() : lines->toPlainText(); };
    auto boxSelection = [&] { return line ? line->selectedText() : lines->textCursor().selectedText(); };
    QCOMPARE(boxText(), QString("TankPump"));
    for (int i = 0; i < 4; ++i) QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(boxSelection(), QString("Pump"));
    QGuiApplication::clipboard()->setText("Valve");
    QCOMPARE(QApplication::focusWidget(), box);

    QMenu* edit = OpenEditMenu(box, altLetter);
    QVERIFY(edit);
    QVERIFY(box->isVisible());
    QTest::keyClick(edit, item);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(QApplication::focusWidget(), box);
    QVERIFY(box->isVisible());
    QCOMPARE(boxText(), text);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(boxSelection(), selected);
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(!box->isVisible());
    QVERIFY(FindPou(0, project->programBlocks).history.networks == history.networks);
    QVERIFY(!GetEnvironment().ProjectModified);
  }

  void NewAndDeletedBlocksComeBackThroughTheRouting() {
    CProgramEditorFrm* editor = Open();
    CProgramEditorMainPane& pane = editor->MainPane();
    pane.ActiveView()->setFocus();
    frame->RunCommand(CmdInsertSubroutine);
    const uint32_t added = kSbr0 + 1;
    QCOMPARE(pane.Tabs().count(), 3);
    QCOMPARE(editor->GetActivePouId(), int64_t(added));
    QCOMPARE(editor->VarPane().VarView().PouNumber(), added);
    pane.ActiveView()->setFocus();
    {
      varn_test::ModalScript yes({IdYes});
      frame->RunCommand(CmdDeleteSubroutine);
    }
    QCOMPARE(pane.Tabs().count(), 2);
    QCOMPARE(editor->GetActivePouId(), int64_t(kSbr0));
    QCOMPARE(editor->VarPane().VarView().PouNumber(), kSbr0);
    QVERIFY(GetEnvironment().ProjectModified);
  }

  // A location found elsewhere opens the program editor on its block and goes there.
  void ALocationOpensTheEditorThere() {
    ProgramLocation location{1, int32_t(kSbr0), 0};
    NotifyMainFrame(0xA03, GuiDatum(&location));
    QMdiSubWindow* child = frame->ChildFrame(ChildKind::ProgramEditor);
    QVERIFY(child);
    auto* editor = dynamic_cast<CProgramEditorFrm*>(child->widget());
    QCOMPARE(editor->GetActivePouId(), int64_t(kSbr0));
    const EditorState& state = FindPou(kSbr0, project->programBlocks).state;
    QCOMPARE(state.selectionFirst, 0);
    QCOMPARE(state.selectionEnd, 1);
  }

  // The commands that save, replace or close the project, and those that take the link, first
  // end an open edit into the project it was typed into, so that the save prompt sees it; the
  // project that replaces it never gets the text.
  void TypedTextReachesItsProjectFirst_data() {
    QTest::addColumn<int>("command");  // 0: the window's close box
    QTest::addColumn<int>("answer");   // to the save prompt; 0: no prompt
    QTest::newRow("close box") << 0 << int(IdCancel);
    QTest::newRow("Exit") << 20108 << int(IdCancel);
    QTest::newRow("Save") << 20104 << 0;
    QTest::newRow("New") << 20101 << int(IdCancel);
    QTest::newRow("New, not saved") << 20101 << int(IdNo);
    QTest::newRow("Open") << 20102 << int(IdCancel);
    QTest::newRow("PLC Type") << 20192 << 0;
    QTest::newRow("Upload") << 20106 << int(IdCancel);
  }
  void TypedTextReachesItsProjectFirst() {
    QFETCH(int, command);
    QFETCH(int, answer);
    Environment& env = GetEnvironment();
    QtUserPrompts prompts;
    QtProgressSink progress(frame.get());
    InstallMainCommands(*frame, env, prompts, progress);
    env.ProjectPath = u"/p/plant.qmw";
    files->replaceOnNew = [] {
      Project& fresh = varn_test::PushNewProject();
      StampPouSettings(false, FormLad, fresh.programBlocks.mainTable);
    };
    CProgramEditorMainView& view = *Open()->MainPane().ActiveView();
    const QPoint comment = QPoint(80, BlockEditor(*view.Block(), *project).NetworkTop(0) + 17 + 6) - view.ScrollOrigin();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, comment);
    CInplaceEditComment& edit = view.CommentEdit();
    QVERIFY(edit.IsOpen());
    QTest::keyClicks(&edit, "pump");
    QVERIFY(!env.ProjectModified);
    {
      varn_test::ModalScript script({answer});
      if (command == 0) {
        frame->close();
      } else {
        frame->UpdateCommandUi();
        frame->Action(command)->trigger();
      }
      QCOMPARE(script.boxes.size(), size_t(answer ? 1 : 0));
      if (answer) QCOMPARE(script.boxes[0].text, QString("Do you want to save the changes to your project?"));
    }
    QVERIFY(!edit.IsOpen());
    QVERIFY(frame->isVisible());
    const std::vector<std::u16string>& comments = FindPou(0, CurrentProject().programBlocks).history.networks[0].commentLines;
    if (answer == IdNo) {
      QCOMPARE(files->calls, std::vector<std::u16string>{u"new"});
      QVERIFY(comments.empty());
      return;
    }
    QCOMPARE(comments, std::vector<std::u16string>{u"pump"});
    // Saved with the text, or still modified for the next prompt.
    QCOMPARE(env.ProjectModified, command != 20104);
    QCOMPARE(files->calls.size(), size_t(command == 20104 ? 1 : 0));
  }

  // A double click on a use in the cross reference goes there, as its Location does: the
  // program editor comes forward with that network selected, and stays in front. A row made
  // before its place changed (the table changes only on Refresh) goes nowhere and the status line
  // says why: its block or network was deleted, another network took its index, or a new block
  // took its block's number, even one with the same program.
  void ACrossReferenceLocationGoesToTheUse_data() {
    QTest::addColumn<QString>("gone");  // "", "block", "network", "moved" or "renewed"
    QTest::addColumn<bool>("doubleClick");  // else the popup's Location
    QTest::newRow("use, double click") << "" << true;
    QTest::newRow("use, Location") << "" << false;
    QTest::newRow("deleted block, double click") << "block" << true;
    QTest::newRow("deleted block, Location") << "block" << false;
    QTest::newRow("deleted network, double click") << "network" << true;
    QTest::newRow("deleted network, Location") << "network" << false;
    QTest::newRow("network pasted before it, double click") << "moved" << true;
    QTest::newRow("network pasted before it, Location") << "moved" << false;
    QTest::newRow("new block in its number, double click") << "renewed" << true;
    QTest::newRow("new block in its number, Location") << "renewed" << false;
  }
  void ACrossReferenceLocationGoesToTheUse() {
    QFETCH(QString, gone);
    QFETCH(bool, doubleClick);
    InstallTableWindows(*frame);
    CProgramEditorFrm* editor = Open();
    CProgramEditorMainView& main = *editor->MainPane().ActiveView();
    // A subroutine of its own that uses I0.7.
    main.setFocus();
    frame->RunCommand(CmdInsertSubroutine);
    const uint32_t added = kSbr0 + 1;
    std::vector<Network> networks(1);
    networks[0].lad = varn_test::ParseLad(project->managerFun, {"NO(I0.7) OUT(V0.7)"});
    FindPou(added, project->programBlocks).history.ReplaceNetworks(networks);
    editor->MainPane().SelectPouTab(0);
    frame->RunCommand(20168);
    QMdiSubWindow* xrefWindow = frame->ChildFrame(ChildKind::CrossReference);
    auto* xref = dynamic_cast<CCrossReferFrm*>(xrefWindow->widget());
    QVERIFY(xref);
    const std::vector<CrossReferenceRow>& rows = project->crossReference.rows;
    const bool inSubroutine = gone == "block" || gone == "renewed";
    const std::u16string address = inSubroutine ? u"I0.7" : u"I0.1";
    int use = -1;
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].address == address) use = int(i);
    QVERIFY(use >= 0);
    // What the user changed since the table was made.
    if (!gone.isEmpty()) {
      frame->MdiArea()->setActiveSubWindow(frame->ChildFrame(ChildKind::ProgramEditor));
      editor->MainPane().SelectPouTab(inSubroutine ? added : 0);
      CProgramEditorMainView& view = *editor->MainPane().ActiveView();
      view.setFocus();
      {
        varn_test::ModalScript yes({IdYes});
        if (inSubroutine) {
          frame->RunCommand(CmdDeleteSubroutine);
          QCOMPARE(editor->MainPane().Tabs().count(), 2);
          if (gone == "renewed") {
            // The question box took the keyboard; back in the editor, Insert Subroutine.
            QApplication::setActiveWindow(frame.get());
            editor->MainPane().ActiveView()->setFocus();
            frame->RunCommand(CmdInsertSubroutine);
            QCOMPARE(editor->MainPane().Tabs().count(), 3);
            FindPou(added, project->programBlocks).history.ReplaceNetworks(networks);
          }
        } else if (gone == "network") {
          SelectNetworks(view, 1, 2);
          frame->RunCommand(CmdDeleteNetwork);
          QCOMPARE(view.Block()->NetworkCount(), 1);
        } else {
          // Network 0 copied and pasted before network 1: a contact in the same cell, on I0.0.
          SelectNetworks(view, 0, 1);
          frame->RunCommand(CmdCopy);
          SelectNetworks(view, 1, 2);
          frame->RunCommand(CmdPaste);
          QCOMPARE(view.Block()->NetworkCount(), 3);
        }
      }
      editor->MainPane().SelectPouTab(kSbr0);
      QCoreApplication::processEvents();
      frame->MdiArea()->setActiveSubWindow(xrefWindow);
    }
    const EditorState before = FindPou(0, project->programBlocks).state;
    const int64_t blockBefore = editor->GetActivePouId();
    QCOMPARE(frame->MdiArea()->activeSubWindow(), xrefWindow);

    CCrossReferView& view = xref->ValueView();
    QWindow* window = frame->windowHandle();
    const QPoint at = view.viewport()->mapTo(frame.get(), view.CellRect(use, 0).center());
    if (doubleClick) {
      // As the window system delivers it: press, release, press with the double click, release.
      QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at);
    } else {
      QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
      frame->RunCommand(CmdLocation);
    }
    QCoreApplication::processEvents();
    const EditorState& state = FindPou(0, project->programBlocks).state;
    const QString older = "The table is older than the program: this place has changed since the table was made.";
    if (gone.isEmpty()) {
      QCOMPARE(frame->MdiArea()->activeSubWindow(), frame->ChildFrame(ChildKind::ProgramEditor));
      QCOMPARE(editor->GetActivePouId(), int64_t(0));
      QCOMPARE(state.selectionFirst, 1);
      QVERIFY(frame->statusBar()->currentMessage() != older);
      return;
    }
    QCOMPARE(frame->statusBar()->currentMessage(), older);
    QCOMPARE(frame->MdiArea()->activeSubWindow(), xrefWindow);
    QCOMPARE(editor->GetActivePouId(), blockBefore);
    QCOMPARE(state.selectionFirst, before.selectionFirst);
    QCOMPARE(state.selectionEnd, before.selectionEnd);

    // The note goes when a row that still holds opens its place, and on Refresh.
    int holds = -1;
    for (size_t i = 0; i < rows.size() && holds < 0; ++i)
      if (project->crossReference.RowIsCurrent(i, *project)) holds = int(i);
    QVERIFY(holds >= 0);
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier,
                       view.viewport()->mapTo(frame.get(), view.CellRect(holds, 0).center()));
    QCoreApplication::processEvents();
    QCOMPARE(frame->MdiArea()->activeSubWindow(), frame->ChildFrame(ChildKind::ProgramEditor));
    QCOMPARE(frame->statusBar()->currentMessage(), QString());
    frame->MdiArea()->setActiveSubWindow(xrefWindow);
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    QCOMPARE(frame->statusBar()->currentMessage(), older);
    frame->RunCommand(CmdRefresh);
    QCOMPARE(frame->statusBar()->currentMessage(), QString());
  }

  // The input dialog opened with an element's text places its line in the active view; a line
  // that cannot be placed now (online) stays in the dialog.
  void TheInputDialogPlacesItsLineInTheActiveView() {
    CProgramEditorFrm* frm = Open();
    QVERIFY(frm);
    CProgramEditorMainView* view = frm->MainPane().ActiveView();
    BlockEditor(*view->Block(), *project).SelectRange(1, 1, 2, 0);
    auto* input = frame->findChild<CEditorInputDlg*>();
    QVERIFY(input);
    frame->RouteGuiEvent(0xA04, TextDatum(u"LAD_NO I0.5"));
    QVERIFY(input->isVisible());
    QCOMPARE(input->Edit()->text(), QString("LAD_NO  I0.5"));
    GetEnvironment().OnlineState = 3;
    input->accept();
    QVERIFY(input->isVisible());
    QCOMPARE(input->Edit()->text(), QString("LAD_NO  I0.5"));
    GetEnvironment().OnlineState = 0;
    const size_t before = view->Block()->history.networks[1].lad.elements.size();
    input->accept();
    QVERIFY(!input->isVisible());
    QCOMPARE(view->Block()->history.networks[1].lad.elements.size(), before + 1);
    QVERIFY(GetEnvironment().ProjectModified);
  }

  // F8 and a double click on an element show the input dialog as the active window with the
  // keyboard in its line, also when it was shown already and the user went back to the ladder:
  // the keys typed next reach the line, not the view, and Enter places the element.
  void TheKeysAfterF8GoToTheInputDialog_data() {
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<bool>("keepClicked");  // Keep ticked with the mouse, which takes the keyboard
    QTest::addColumn<QString>("typed");
    QTest::newRow("F8") << false << false << false << "LAD_NO I0.5";
    QTest::newRow("F8, dialog shown") << false << true << false << "LAD_NO I0.5";
    QTest::newRow("double click, dialog shown") << true << true << false << "LAD_NC I0.5";
    QTest::newRow("F8, Keep ticked by a click") << false << true << true << "LAD_NO I0.5";
  }
  void TheKeysAfterF8GoToTheInputDialog() {
    QFETCH(bool, doubleClick);
    QFETCH(bool, shownBefore);
    QFETCH(bool, keepClicked);
    QFETCH(QString, typed);
    CProgramEditorMainView& view = *Open()->MainPane().ActiveView();
    auto* input = frame->findChild<CEditorInputDlg*>();
    QVERIFY(input);
    if (shownBefore) {
      if (!keepClicked) input->KeepBox()->setChecked(true);
      frame->RouteGuiEvent(0xA04, TextDatum(u""));
      QVERIFY(input->isVisible());
      QVERIFY2(QTest::qWaitFor([&] { return QApplication::activeWindow() == input; }, 1000),
               "the input dialog did not become the active window");
    }
    if (keepClicked) {
      // The click leaves the keyboard with the box: nothing but the next F8 brings it back to
      // the line.
      QTest::mouseClick(input->KeepBox(), Qt::LeftButton);
      QVERIFY(input->KeepBox()->isChecked());
      QCOMPARE(QApplication::focusWidget(), input->KeepBox());
    }
    // Back in the ladder: the main window has the keyboard, the dialog stays shown behind it.
    frame->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), frame.get());
    view.setFocus();
    QVERIFY(view.OwnsFocus());
    BlockEditor engine(*view.Block(), *project);
    // Network 1 holds NC I0.1 in column 0; F8 places at column 2, a double click on the contact.
    engine.SelectRange(1, 1, doubleClick ? 0 : 2, 0);
    if (doubleClick) {
      const Rect cell = engine.CellCursorRect();
      const QPoint at = QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2) - view.ScrollOrigin();
      QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    } else {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    }
    QVERIFY(input->isVisible());
    // The window system activates the dialog after the call, at once offscreen: a dialog left
    // behind the main window fails the row within a second.
    QVERIFY2(QTest::qWaitFor([&] { return QApplication::activeWindow() == input; }, 1000),
             "the input dialog did not become the active window");
    QCOMPARE(QApplication::focusWidget(), input->Edit());
    // The user types on: each key goes where the keyboard is.
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    int withOperand = 0;
    for (const LadElement& element : view.Block()->history.networks[1].lad.elements)
      for (const PinText& pin : element.operandsId) withOperand += pin.text == u"I0.5";
    QCOMPARE(withOperand, 1);
    QVERIFY(GetEnvironment().ProjectModified);
    // A dialog kept stays shown for the next line.
    QCOMPARE(input->isVisible(), input->KeepBox()->isChecked());
  }

  // OK on a line that the dialog shows as valid places it also when the view has no cell cursor
  // (a network picked by its header, or none): at the end of the current network's first row.
  void AValidLineIsPlacedWithoutACellCursor() {
    CProgramEditorFrm* frm = Open();
    QVERIFY(frm);
    CProgramEditorMainView* view = frm->MainPane().ActiveView();
    auto* input = frame->findChild<CEditorInputDlg*>();
    QVERIFY(input);
    for (int32_t network : {1, -1}) {
      BlockEditor(*view->Block(), *project).SelectRange(std::max(network, 0), std::max(network, 0), -1, -1);
      if (network < 0) view->Block()->state.ClearSelection();
      QVERIFY(!view->Block()->HasCellCursor());
      const size_t at = size_t(std::max(network, 0));
      const size_t before = view->Block()->history.networks[at].lad.elements.size();
      frame->RouteGuiEvent(0xA04, TextDatum(u""));
      QTest::keyClicks(input->Edit(), "LAD_NO I0.5");
      QVERIFY(input->LineValid());
      input->accept();
      QVERIFY(!input->isVisible());
      const std::vector<LadElement>& elements = view->Block()->history.networks[at].lad.elements;
      QCOMPARE(elements.size(), before + 1);
      QCOMPARE(elements.back().column, 2);
      QCOMPARE(elements.back().row, 0);
      QVERIFY(view->Block()->HasCellCursor());
    }
  }
};

QTEST_MAIN(TestProgramEditorWindow)
#include "tst_ProgramEditorWindow.moc"
