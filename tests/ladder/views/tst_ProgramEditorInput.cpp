// The program editor view's input side: the mouse and key tables, typed characters opening the
// instruction edit, the instruction list of the function keys, the in-place editors' results, the
// double click that opens the input dialog, open edits ended before the link changes, and a whole
// rung entered from the keyboard alone.
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTextBlock>

#include "ProgramEditorTestSupport.h"
#include "editor/BlockEditor.h"
#include "env/ManagerFun.h"
#include "model/LadToStl.h"
#include "model/StlText.h"
#include "support/ModalScript.h"
#include "views/ProgramEditorInput.h"

using namespace Tovra;
using varn_test::EditorWorld;
using varn_test::kMain;

namespace {

using varn_test::kThree;
using View = varn_test::EditorView;

// Every STL line of the block's networks, each converted from its ladder.
QStringList StlOf(Pou& pou, const ManagerFun& library) {
  QStringList lines;
  for (Network network : pou.history.networks) {
    if (network.form == FormLad) ConvertNetworkToStl(network, library);
    std::vector<std::u16string> text;
    NetworkToTextLines(text, network.stlLines);
    for (const std::u16string& line : text) lines << QString::fromStdU16String(line).simplified();
  }
  return lines;
}

// Whether an in-place text editor shows every line it holds, from the first at its top.
bool ShowsEveryLine(const CInplaceEditComment& edit) {
  if (edit.verticalScrollBar()->value() != 0) return false;
  for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
    const QRect line = edit.cursorRect(QTextCursor(block));
    if (line.top() < 0 || line.bottom() >= edit.viewport()->height()) return false;
  }
  return true;
}

}  // namespace

class TestProgramEditorInput : public QObject {
  Q_OBJECT

 private slots:
  void CharactersThatOpenTheInstructionEdit() {
    for (char16_t c : std::u16string(u"aLzZ=<>+-*/")) QVERIFY(OpensInstructionEdit(c));
    for (char16_t c : std::u16string(u"hHvV019 .,_#\t")) QVERIFY(!OpensInstructionEdit(c));
  }

  void EditorsStayInsideTheClient() {
    const QSize client(300, 200);
    QCOMPARE(KeepInsideClient(QRect(10, 10, 50, 20), client), QRect(10, 10, 50, 20));
    QCOMPARE(KeepInsideClient(QRect(280, 190, 50, 20), client), QRect(250, 180, 50, 20));
    // Larger than the client: the top-left corner wins.
    QCOMPARE(KeepInsideClient(QRect(100, 100, 400, 300), client), QRect(0, 0, 400, 300));
  }

  // Typing "L" opens the edit below the cell cursor with the caret after it; "h", "1", Ctrl+L,
  // the STL view and a PLC online open nothing.
  void TypingOpensTheInstructionEdit() {
    EditorWorld w;
    w.SetNetworks(kThree);
    View v;
    v.Select(1, 1, 1, 0);
    const Rect cell = BlockEditor(v.Block(), CurrentProject()).CellCursorRect();
    v.Key(Qt::Key_H);  // draws a line instead
    QTest::keyClicks(&v.view, "1");
    QTest::keyClick(&v.view, Qt::Key_L, Qt::ControlModifier);
    QVERIFY(!v.view.InstructionEdit().IsOpen());
    QTest::keyClicks(&v.view, "L");
    CInplaceEdit& edit = v.view.InstructionEdit();
    QVERIFY(edit.IsOpen());
    QCOMPARE(edit.text(), QString("L"));
    QCOMPARE(edit.cursorPosition(), 1);
    QCOMPARE(edit.geometry().topLeft(), v.Client(cell.left, cell.bottom));
    QCOMPARE(edit.width(), 2 * GetLadMetrics().CellWidth);
    edit.Cancel();
    QVERIFY(!edit.IsOpen());

    w.Block().state.viewForm = FormStl;
    QTest::keyClicks(&v.view, "L");
    QVERIFY(!edit.IsOpen());
    w.Block().state.viewForm = FormLad;
    EditorWorld::SetLinkState(3);
    QTest::keyClicks(&v.view, "L");
    QVERIFY(!edit.IsOpen());
  }

  // Enter in the instruction edit inserts the typed element; Esc changes nothing.
  void InstructionEditEnterAndEscape() {
    EditorWorld w;
    w.SetNetworks(kThree);
    View v;
    v.Select(2, 2, 2, 0);
    QTest::keyClicks(&v.view, "L");
    QTest::keyClicks(&v.view.InstructionEdit(), "AD_NC I0.5");
    QTest::keyClick(&v.view.InstructionEdit(), Qt::Key_Escape);
    QCOMPARE(w.Networks()[2], QStringLiteral("NC(I1.0) OUT(V1.0)"));
    QCOMPARE(w.EventCount(kEventBlockEdited), 0);
    QTest::keyClicks(&v.view, "L");
    QTest::keyClicks(&v.view.InstructionEdit(), "AD_NC I0.5");
    QTest::keyClick(&v.view.InstructionEdit(), Qt::Key_Return);
    QVERIFY(!v.view.InstructionEdit().IsOpen());
    QCOMPARE(w.Networks()[2], QStringLiteral("NC(I1.0) OUT(V1.0) NC(I0.5)"));
    QCOMPARE(w.EventCount(kEventBlockEdited), 1);
    QVERIFY(v.view.hasFocus());
  }

  // The list of a look: its units' texts sorted without regard to case, each with its own unit.
  void ListChoicesKeepTheirUnits() {
    EditorWorld w;
    ManagerFun& library = w.project->managerFun;
    std::vector<std::u16string> texts;
    for (const InstructionChoice& c : InstructionChoices(*w.project, LookCont)) texts.push_back(c.text);
    QCOMPARE(texts, (std::vector<std::u16string>{u"N", u"NC", u"NO", u"NOT", u"P"}));
    // Two units with one text (one and two operands): each entry inserts its own.
    FunLadUnit twin = library.LadUnits[0];
    twin.Name = u"LAD_NO2";
    twin.Keyword = u"nc";
    library.LadUnits.push_back(twin);
    const std::vector<InstructionChoice> choices = InstructionChoices(*w.project, LookCont);
    QCOMPARE(choices[1].text, u"NC");
    QCOMPARE(choices[2].text, u"nc");
    QCOMPARE(library.LadUnits[size_t(choices[2].unit)].Name, u"LAD_NO2");
    QCOMPARE(library.LadUnits[size_t(choices[1].unit)].Name, u"LAD_NC");
    // A blank keyword is shown as the element.
    library.LadUnits[0].Keyword = u" ";
    QCOMPARE(InstructionChoices(*w.project, LookCont).front().text, u"-| |-");
  }

  // F4 opens the contacts' list at the cell; Esc keeps the block, Enter and a lost focus insert.
  void FunctionKeyLists() {
    EditorWorld w;
    w.SetNetworks(kThree);
    View v;
    CInplaceList& list = v.view.InstructionList();
    v.Select(2, 2, 2, 0);
    v.Key(Qt::Key_F4);
    QVERIFY(list.IsOpen());
    QCOMPARE(list.count(), 5);
    QCOMPARE(list.item(0)->text(), QString("N"));
    QCOMPARE(list.currentRow(), 0);
    QTest::keyClick(&list, Qt::Key_Escape);
    QVERIFY(!list.IsOpen());
    QCOMPARE(w.Networks()[2], QStringLiteral("NC(I1.0) OUT(V1.0)"));

    v.Key(Qt::Key_F4);
    list.setCurrentRow(2);  // "NO"
    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(w.Networks()[2], QStringLiteral("NC(I1.0) OUT(V1.0) NO(??\?)"));

    // F6 lists the coils; clicking elsewhere inserts the highlighted one.
    v.Select(0, 0, 3, 0);
    v.Key(Qt::Key_F6);
    QVERIFY(list.IsOpen());
    QCOMPARE(list.item(0)->text(), QString("OUT"));
    v.view.setFocus();
    QVERIFY(!list.IsOpen());
    QCOMPARE(w.Networks()[0], QStringLiteral("NO(I0.0) OUT(V0.0) . OUT(??\?)"));
    QCOMPARE(w.EventCount(kEventBlockEdited), 2);

    // A library without units of the look opens an empty list two pixels high; Enter there
    // places nothing.
    w.project->managerFun.FxMode = 1;
    v.Select(2, 2, 0, 1);
    v.Key(Qt::Key_F4);
    QVERIFY(list.IsOpen());
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.height(), 2);
    QTest::keyClick(&list, Qt::Key_Return);
    QVERIFY(!list.IsOpen());
    QCOMPARE(w.EventCount(kEventBlockEdited), 2);
    w.project->managerFun.FxMode = 0;

    // F9 with the box tool active falls back to select.
    varn_test::Run(v.view, CmdToolBox);
    v.Key(Qt::Key_F9);
    QCOMPARE(v.view.Tool(), int(ToolSelect));
    QVERIFY(list.IsOpen());
    list.Cancel();
  }

  void KeyTable() {
    EditorWorld w;
    w.SetNetworks(kThree);
    View v;
    // Ctrl+Right draws a line and moves right, and marks the project modified.
    v.Select(0, 0, 2, 0);
    v.Key(Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(w.Networks()[0], QStringLiteral("NO(I0.0) OUT(V0.0) -"));
    QCOMPARE(v.Block().state.cursorColumn, 3);
    QCOMPARE(w.EventCount(kEventBlockEdited), 1);
    // Backspace erases the right half of the cell to the left.
    v.Key(Qt::Key_Backspace);
    QCOMPARE(w.Networks()[0], QStringLiteral("NO(I0.0) OUT(V0.0)"));
    QCOMPARE(v.Block().state.cursorColumn, 2);
    // In column 0 it does nothing.
    v.Select(2, 2, 0, 0);
    v.Key(Qt::Key_Backspace);
    QCOMPARE(w.Networks()[2], QStringLiteral("NC(I1.0) OUT(V1.0)"));
    QCOMPARE(w.EventCount(kEventBlockEdited), 2);
    // Enter selects the element at the cursor, the next Enter opens its operand, Enter there
    // commits it.
    v.Key(Qt::Key_Return);
    QVERIFY(!v.view.OperandEdit().IsOpen());
    v.Key(Qt::Key_Return);
    CInplaceEdit& operand = v.view.OperandEdit();
    QVERIFY(operand.IsOpen());
    QCOMPARE(operand.text(), QString("I1.0"));
    QCOMPARE(operand.selectedText(), QString("I1.0"));
    operand.setText("I1.1");
    QTest::keyClick(&operand, Qt::Key_Return);
    QCOMPARE(w.Networks()[2], QStringLiteral("NC(I1.1) OUT(V1.0)"));
    // Esc returns to the select tool.
    varn_test::Run(v.view, CmdToolCoil);
    v.Key(Qt::Key_Escape);
    QCOMPARE(v.view.Tool(), int(ToolSelect));
    // Delete with whole networks selected deletes them (after the question).
    v.Select(1, 3);
    {
      varn_test::ModalScript yes({IdYes, IdYes});
      v.Key(Qt::Key_Delete);
    }
    QCOMPARE(w.Networks().size(), 1);
    // Nothing acts while the PLC is online.
    EditorWorld::SetLinkState(3);
    v.Select(0, 0, 0, 0);
    v.Key(Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(w.Networks()[0], QStringLiteral("NO(I0.0) OUT(V0.0)"));
    QCOMPARE(v.Block().state.cursorColumn, 0);
  }

  // With Vert Line active a click on a cell places one link and the tool falls back to select.
  void ToolClickPlacesOneElement() {
    EditorWorld w;
    w.SetNetworks(kThree);
    View v;
    varn_test::Run(v.view, CmdToolVertLine);
    const QPoint at = v.CellCentre(2, 0, 0);
    v.Select(0, 0, 0, 0);
    QTest::mouseClick(v.view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(w.Networks()[2], QStringLiteral("NC(I1.0)| OUT(V1.0)"));
    QCOMPARE(v.view.Tool(), int(ToolSelect));
    QCOMPARE(v.Block().state.selectionFirst, 2);
  }

  // A click without a move never starts a band; a move makes one and selects what it touches.
  void ClicksAndBands() {
    EditorWorld w;
    w.SetNetworks(kThree);
    View v;
    const QPoint at = v.CellCentre(0, 1, 0);
    v.Select(2, 2, 0, 0);
    QTest::mousePress(v.view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(v.Block().state.mouseMode, int(MousePressed));
    QTest::mouseRelease(v.view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(v.Block().state.mouseMode, int(MouseIdle));
    QCOMPARE(v.Block().state.selectionFirst, 0);
    QCOMPARE(v.Block().state.cursorColumn, 1);
    // A band from network 0 into network 2 selects the three whole networks.
    const QPoint end = v.CellCentre(2, 0, 0);
    QTest::mousePress(v.view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QMouseEvent move(QEvent::MouseMove, end, v.view.viewport()->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(v.view.viewport(), &move);
    QCOMPARE(v.Block().state.mouseMode, int(MouseBand));
    QTest::mouseRelease(v.view.viewport(), Qt::LeftButton, Qt::NoModifier, end);
    QCOMPARE(v.Block().state.selectionFirst, 0);
    QCOMPARE(v.Block().state.selectionEnd, 3);
  }

  // A click on a network comment opens its editor; Esc drops the text, losing the focus commits
  // it, Up on the first line commits it and moves on as the arrow key.
  void CommentEditor() {
    EditorWorld w;
    w.SetNetworks(kThree);
    View v;
    BlockEditor engine(v.Block(), CurrentProject());
    const QPoint comment = v.Client(80, engine.NetworkTop(1) + 17 + 6);
    CInplaceEditComment& edit = v.view.CommentEdit();
    QTest::mouseClick(v.view.viewport(), Qt::LeftButton, Qt::NoModifier, comment);
    QVERIFY(edit.IsOpen());
    QTest::keyClicks(&edit, "pump");
    QTest::keyClick(&edit, Qt::Key_Escape);
    QVERIFY(!edit.IsOpen());
    QVERIFY(v.Block().history.networks[1].commentLines.empty() ||
            v.Block().history.networks[1].commentLines == std::vector<std::u16string>{u""});
    QTest::mouseClick(v.view.viewport(), Qt::LeftButton, Qt::NoModifier, comment);
    QTest::keyClicks(&edit, "pump");
    v.view.setFocus();
    QVERIFY(!edit.IsOpen());
    QCOMPARE(v.Block().history.networks[1].commentLines, std::vector<std::u16string>{u"pump"});
    QCOMPARE(w.EventCount(kEventBlockEdited), 1);
    QTest::mouseClick(v.view.viewport(), Qt::LeftButton, Qt::NoModifier, comment);
    QVERIFY(edit.IsOpen());
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClicks(&edit, "main ");
    QTest::keyClick(&edit, Qt::Key_Up);
    QVERIFY(!edit.IsOpen());
    QCOMPARE(v.Block().history.networks[1].commentLines, std::vector<std::u16string>{u"main pump"});
    QCoreApplication::processEvents();  // the arrow key follows once the editor has closed
    QCOMPARE(v.Block().state.selectionFirst, 0);
  }

  // Two typed lines become two comment lines; the editor shows both as they are typed, and
  // while it is open the networks below move down by the lines it shows, so it never covers them.
  void CommentEditorStoresEveryLine() {
    EditorWorld w;
    w.SetNetworks(kThree);
    View v;
    BlockEditor engine(v.Block(), CurrentProject());
    const int32_t below = engine.NetworkTop(2);
    CInplaceEditComment& edit = v.view.CommentEdit();
    QTest::mouseClick(v.view.viewport(), Qt::LeftButton, Qt::NoModifier, v.Client(80, engine.NetworkTop(1) + 17 + 6));
    QVERIFY(edit.IsOpen());
    QTest::keyClicks(&edit, "pump");
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, "valve");
    QVERIFY(ShowsEveryLine(edit));
    QCOMPARE(engine.NetworkTop(2), below + 13);
    QVERIFY(edit.geometry().bottom() < v.Client(0, engine.NetworkTop(2)).y());
    v.view.setFocus();
    QVERIFY(!edit.IsOpen());
    QCOMPARE(v.Block().history.networks[1].commentLines, (std::vector<std::u16string>{u"pump", u"valve"}));
    QCOMPARE(w.EventCount(kEventBlockEdited), 1);
    QCOMPARE(engine.NetworkTop(2), below + 13);
  }

  // The statement editor shows every line of its network, and every line typed into it: left
  // unchanged or dropped with Escape it stores nothing, and lines typed one by one are stored one
  // by one.
  void StlTextEditorKeepsEveryLine() {
    EditorWorld w;
    w.SetViewForm(FormStl);
    Network three, empty;
    three.form = empty.form = FormStl;
    three.stlLines = {{u"LD", 0, {u"I0.0"}, {}}, {u"A", 0, {u"I0.1"}, {}}, {u"=", 0, {u"V0.0"}, {}}};
    w.Block().history.ReplaceNetworks({three, empty});
    View v;
    BlockEditor engine(v.Block(), CurrentProject());
    const NetworkHistory before = v.Block().history;
    CInplaceEditComment& edit = v.view.StlTextEdit();
    // The body lies below the header (17) and the one-line comment area (17); a click on its
    // last line opens the editor with the three lines where they were drawn, the first on top.
    const QPoint lastLine = v.Client(80, engine.NetworkTop(0) + 34 + 2 + 2 * 13 + 6);
    QTest::mouseClick(v.view.viewport(), Qt::LeftButton, Qt::NoModifier, lastLine);
    QVERIFY(edit.IsOpen());
    QCOMPARE(edit.document()->blockCount(), 3);
    QCOMPARE(edit.textCursor().blockNumber(), 2);
    QVERIFY(ShowsEveryLine(edit));
    // A line typed at the end makes the editor grow with it, and the network below moves down;
    // lines taken away (by Backspace, or selected and deleted) make both go back, also below the
    // lines the editor opened with.
    const int opened = edit.height();
    const int32_t below = engine.NetworkTop(1);
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, "A I0.2");
    QVERIFY(ShowsEveryLine(edit));
    QCOMPARE(edit.height(), opened + 13);
    QCOMPARE(engine.NetworkTop(1), below + 13);
    for (int i = 0; i < 7; ++i) QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.height(), opened);
    QCOMPARE(engine.NetworkTop(1), below);
    QTest::keyClick(&edit, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(&edit, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.document()->blockCount(), 2);
    QCOMPARE(edit.height(), opened - 13);
    QCOMPARE(engine.NetworkTop(1), below - 13);
    QTest::keyClick(&edit, Qt::Key_Escape);
    QVERIFY(!edit.IsOpen());
    QVERIFY(v.Block().history == before);

    QTest::mouseClick(v.view.viewport(), Qt::LeftButton, Qt::NoModifier, lastLine);
    QVERIFY(edit.IsOpen());
    v.view.setFocus();
    QVERIFY(!edit.IsOpen());
    QVERIFY(v.Block().history == before);
    QCOMPARE(w.EventCount(kEventBlockEdited), 0);

    QTest::mouseClick(v.view.viewport(), Qt::LeftButton, Qt::NoModifier, v.Client(80, engine.NetworkTop(1) + 34 + 6));
    QVERIFY(edit.IsOpen());
    QTest::keyClicks(&edit, "LD I0.0");
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, "A I0.1");
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, "= V0.0");
    v.view.setFocus();
    QVERIFY(!edit.IsOpen());
    QCOMPARE(v.Block().history.networks[1].stlLines, three.stlLines);
    QCOMPARE(v.Block().history.networks[0].stlLines, three.stlLines);
    QCOMPARE(w.EventCount(kEventBlockEdited), 1);
    QCOMPARE(v.Block().history.position, before.position + 1);
  }

  // Lines typed on past the bottom of the view scroll the view, so that the line being typed
  // stays in sight, in either text editor; what was typed is all kept.
  void TypingOnPastTheBottomKeepsTheLineInSight_data() {
    QTest::addColumn<bool>("comment");
    QTest::newRow("statements") << false;
    QTest::newRow("comment") << true;
  }
  void TypingOnPastTheBottomKeepsTheLineInSight() {
    QFETCH(bool, comment);
    EditorWorld w;
    w.SetViewForm(FormStl);
    std::vector<Network> networks(2);
    for (Network& network : networks) network.form = FormStl;
    w.Block().history.ReplaceNetworks(networks);
    View v;
    BlockEditor engine(v.Block(), CurrentProject());
    CInplaceEditComment& edit = comment ? v.view.CommentEdit() : v.view.StlTextEdit();
    QTest::mouseClick(v.view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      v.Client(80, engine.NetworkTop(1) + (comment ? 17 : 34) + 6));
    QVERIFY(edit.IsOpen());
    const QString line = comment ? QStringLiteral("pump") : QStringLiteral("A I0.1");
    for (int i = 0; i < 40; ++i) {
      if (i > 0) QTest::keyClick(&edit, Qt::Key_Return);
      QTest::keyClicks(&edit, line);
      const QRect caret(edit.viewport()->mapTo(v.view.viewport(), edit.cursorRect().topLeft()), edit.cursorRect().size());
      QVERIFY2(v.view.viewport()->rect().contains(caret), qPrintable(QStringLiteral("line %1").arg(i + 1)));
    }
    QVERIFY(v.view.ScrollOrigin().y() > 0);
    v.view.setFocus();
    QVERIFY(!edit.IsOpen());
    const Network& typed = v.Block().history.networks[1];
    QCOMPARE(comment ? typed.commentLines.size() : typed.stlLines.size(), size_t(40));
  }

  // Editors opened on a network without comment (or with one empty comment line) or without
  // statements, by a click or by Up and Down passing through, and left empty, record nothing.
  void EmptyEditorsRecordNothing() {
    EditorWorld w;
    w.SetViewForm(FormStl);
    std::vector<Network> networks(2);
    for (Network& network : networks) network.form = FormStl;
    networks[1].commentLines = {u""};  // an empty comment line, as a project file may hold it
    w.Block().history.ReplaceNetworks(networks);
    View v;
    BlockEditor engine(v.Block(), CurrentProject());
    const NetworkHistory before = v.Block().history;
    CInplaceEditComment& comment = v.view.CommentEdit();
    CInplaceEditComment& stl = v.view.StlTextEdit();
    QTest::mouseClick(v.view.viewport(), Qt::LeftButton, Qt::NoModifier, v.Client(80, engine.NetworkTop(0) + 17 + 6));
    QVERIFY(comment.IsOpen());
    // Down leaves each editor on its last line and opens the next one below.
    for (CInplaceEditComment* next : {&stl, &comment, &stl}) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
      QCoreApplication::processEvents();
      QVERIFY(next->IsOpen());
    }
    QCOMPARE(v.Block().state.selectionFirst, 1);
    // And Up goes back through them.
    for (CInplaceEditComment* next : {&comment, &stl, &comment}) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
      QCoreApplication::processEvents();
      QVERIFY(next->IsOpen());
    }
    v.view.setFocus();
    QVERIFY(!comment.IsOpen() && !stl.IsOpen());
    QVERIFY(v.Block().history == before);
    QCOMPARE(w.EventCount(kEventBlockEdited), 0);
  }

  // A double click on an element opens the input dialog with its text; online it does not.
  void DoubleClickOpensTheInputDialog() {
    EditorWorld w;
    w.SetNetworks(kThree);
    View v;
    const QPoint at = v.CellCentre(1, 1, 0);
    QTest::mouseDClick(v.view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(w.EventCount(kEventOpenInputDialog), 1);
    QCOMPARE(w.events.Events().back().Text, u"LAD_NC  I0.2");
    w.events.Clear();
    EditorWorld::SetLinkState(3);
    QTest::mouseDClick(v.view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(w.EventCount(kEventOpenInputDialog), 0);
  }

  // An open edit is committed before the link changes: no typed text is lost.
  void OpenEditsEndBeforeTheLinkChanges() {
    EditorWorld w;
    w.SetNetworks(kThree);
    View v;
    v.Select(2, 2, 0, 0);
    v.Key(Qt::Key_Return);
    v.Key(Qt::Key_Return);
    v.view.OperandEdit().setText("I1.7");
    EndOpenInplaceEdits();
    QVERIFY(!v.view.OperandEdit().IsOpen());
    QCOMPARE(w.Networks()[2], QStringLiteral("NC(I1.7) OUT(V1.0)"));

    v.Select(0, 0, 2, 0);
    QTest::keyClicks(&v.view, "L");
    QTest::keyClicks(&v.view.InstructionEdit(), "AD_NO I0.4");
    EndOpenInplaceEdits();
    QCOMPARE(w.Networks()[0], QStringLiteral("NO(I0.0) OUT(V0.0) NO(I0.4)"));
  }

  // Contacts, a box with ENO and a coil typed at the keyboard make the expected statements.
  // A whole rung typed into the in-place line, under the internal names and under the names that
  // the lists and the tree show.
  void WholeRungFromTheKeyboard() {
    const std::vector<std::vector<const char*>> rungs = {
        {"LAD_LD I0.0", "LAD_LDN I0.1", "LAD_MOVW_ENO VW0, VW2", "LAD_OUT Q0.0"},
        {"NO I0.0", "-|NC|- I0.1", "MOV_W_ENO VW0, VW2", "-(OUT) Q0.0"},
    };
    for (const std::vector<const char*>& rung : rungs) {
      EditorWorld w;
      Project& project = varn_test::PushShippedProject("ZR50-TLMQV81");
      StampPouSettings(false, FormLad, project.programBlocks.mainTable);
      View v;
      v.Select(0, 0, 0, 0);
      for (const char* line : rung) {
        QTest::keyClicks(&v.view, QString(QLatin1Char(line[0])));
        QTest::keyClicks(&v.view.InstructionEdit(), line + 1);
        QTest::keyClick(&v.view.InstructionEdit(), Qt::Key_Return);
        v.Key(Qt::Key_Right);
      }
      QCOMPARE(StlOf(v.Block(), project.managerFun),
               (QStringList{"LD I0.0", "AN I0.1", "MOVW VW0, VW2", "AENO", "= Q0.0"}));
    }
  }

  // An element taken from a list: the next Enter opens its operand field, and what is typed
  // there lands in the element.
  void AnElementFromTheListTakesItsOperandsOnEnter() {
    EditorWorld w;
    Project& project = varn_test::PushShippedProject("ZR50-TLMQV81");
    StampPouSettings(false, FormLad, project.programBlocks.mainTable);
    View v;
    v.Select(0, 0, 0, 0);
    CInplaceList& list = v.view.InstructionList();
    auto choose = [&](int key, const char* text, std::vector<const char*> operands) {
      v.Key(key);
      QVERIFY(list.IsOpen());
      // A list longer than the view scrolls in itself: the entry the keys select stays in sight.
      QVERIFY(list.geometry().bottom() < v.view.viewport()->height());
      QTest::keyClick(&list, Qt::Key_End);
      QVERIFY(list.viewport()->rect().contains(list.visualItemRect(list.currentItem())));
      const QList<QListWidgetItem*> found = list.findItems(QString(text), Qt::MatchExactly);
      QCOMPARE(found.size(), 1);
      list.setCurrentItem(found.front());
      QTest::keyClick(&list, Qt::Key_Return);
      QVERIFY(!list.IsOpen());
      QVERIFY(v.view.hasFocus());
      for (const char* operand : operands) {
        QTest::keyClick(&v.view, Qt::Key_Return);
        CInplaceEdit& edit = v.view.OperandEdit();
        QVERIFY2(edit.IsOpen(), operand);
        QTest::keyClicks(&edit, operand);
        QTest::keyClick(&edit, Qt::Key_Return);
        QVERIFY(!edit.IsOpen());
      }
      v.Key(Qt::Key_Right);
    };
    choose(Qt::Key_F4, "NO", {"I0.0"});
    choose(Qt::Key_F9, "MOV_W_ENO", {"VW0", "VW2"});
    choose(Qt::Key_F6, "OUT", {"Q0.0"});
    QCOMPARE(StlOf(v.Block(), project.managerFun), (QStringList{"LD I0.0", "MOVW VW0, VW2", "AENO", "= Q0.0"}));
  }
};

QTEST_MAIN(TestProgramEditorInput)
#include "tst_ProgramEditorInput.moc"
