// No way in brings a text into the project that its file would not keep: in the main frame, each
// editor of the program editor, of the grids and of the dialogs refuses a paste or a key that
// would take its text beyond what a project keeps of its kind, with a box that says what and why,
// and stays open with the text it had; one that fits is taken whole, however long. Text Mode
// Paste, network and cell paste and the tables' row paste refuse what holds more, and change
// nothing.
#include <QClipboard>
#include <QDockWidget>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QtTest>
#include <optional>

#include "FakeProjectFiles.h"
#include "ShownMainFrame.h"
#include "TwoRungProject.h"
#include "app/MainCommands.h"
#include "app/MainFrame.h"
#include "app/ProgramEditorWindow.h"
#include "app/QtWorkerUi.h"
#include "app/ProjectTreePane.h"
#include "app/TableWindows.h"
#include "editor/BlockEditor.h"
#include "env/Environment.h"
#include "env/GuiEvents.h"
#include "env/Helpers.h"
#include "env/Language.h"
#include "model/LocalVariables.h"
#include "model/Pou.h"
#include "model/TextBounds.h"
#include "platform/text/Text.h"
#include "project/ProjectStream.h"
#include "support/ModalScript.h"
#include "views/DataBlockViews.h"
#include "views/EditorInputDialog.h"
#include "views/FindReplaceDialog.h"
#include "views/LocalVariableViews.h"
#include "views/ProgramEditorFrame.h"
#include "views/ProgramEditorView.h"
#include "views/ProjectTree.h"
#include "views/SmallDialogs.h"
#include "views/StatusChartViews.h"
#include "views/SymbolTableViews.h"

using namespace Tovra;

namespace {

QString Many(int count, char c = 'x') { return QString(count, QChar(c)); }

// A key that types a character outside the 16-bit range, as a keyboard or an input method sends
// it: one key whose text is the character's two units.
void TypeSupplementary(QWidget* box) {
  QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString::fromUcs4(U"\U00020000", 1), Qt::NoModifier);
}

QString BoxText(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
  return qobject_cast<QPlainTextEdit*>(box)->toPlainText();
}

}  // namespace

class TestTextEntryBounds : public QObject {
  Q_OBJECT
  std::unique_ptr<varn_test::FakeProjectFiles> files;
  varn_test::ShownMainFrame frame;
  Project* project = nullptr;
  MemoryClipboard clipboard;

  CProgramEditorMainView& OpenProgramEditor() {
    frame->RunCommand(20165);
    return *dynamic_cast<CProgramEditorFrm*>(frame->ChildFrame(ChildKind::ProgramEditor)->widget())->MainPane().ActiveView();
  }
  CGridView& OpenSymbols() {
    frame->RunCommand(20167);
    return *dynamic_cast<CSymbolVarFrm*>(frame->ChildFrame(ChildKind::VariableSymbol)->widget())->ActiveView();
  }
  void MakeStlView(std::vector<Network> networks) {
    StampPouSettings(false, FormStl, project->programBlocks.mainTable);
    FindPou(0, project->programBlocks).history.ReplaceNetworks(std::move(networks));
  }
  static Network StlNetwork() {
    Network network;
    network.form = FormStl;
    network.stlLines = {{u"LD", 0, {u"I0.0"}, {}}};
    return network;
  }
  // Opens the named editor the way the user does, with nothing typed in it yet.
  QWidget* OpenEditor(const QString& editor) {
    if (editor.endsWith("cell")) {
      CGridView* grid = nullptr;
      if (editor == "status chart cell") {
        grid = dynamic_cast<CStatusChartPane*>(frame->Pane(PaneKind::StatusChart)->widget())->ActiveView();
      } else if (editor == "local cell") {
        OpenProgramEditor();
        grid = &dynamic_cast<CProgramEditorFrm*>(frame->ChildFrame(ChildKind::ProgramEditor)->widget())->VarPane().VarView();
      } else if (editor.startsWith("data ")) {
        project->dataBlocks.InsertRow(0, 0);
        frame->RunCommand(20163);
        grid = dynamic_cast<CDataBlockFrm*>(frame->ChildFrame(ChildKind::DataBlock)->widget())->ActiveView();
      } else {
        grid = &OpenSymbols();
      }
      // The first symbol's name, address or comment, the first data row's address or value, the
      // address of the chart's first row, the first local's name.
      const int column = editor == "symbol cell" || editor == "local cell" || editor == "data address cell" ? 2
                         : editor == "symbol address cell"                                                ? 3
                         : editor == "symbol comment cell"                                                ? 5
                         : editor == "data value cell"                                                    ? 4
                                                                                                          : 1;
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(0, column).center());
      QTest::keyClick(grid, Qt::Key_Return);
      return &grid->EditBox();
    }
    if (editor == "input dialog") {
      OpenProgramEditor().setFocus();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
      auto* input = frame->findChild<CEditorInputDlg*>();
      if (!input || !QTest::qWaitFor([&] { return QApplication::focusWidget() == input->Edit(); }, 5000)) return nullptr;
      return input->Edit();
    }
    if (editor == "replacement") {
      NotifyMainFrame(0xA05);  // the program editor's Find And Replace
      auto* find = frame->findChild<CFindAndReplaceDlg*>();
      if (!find || !QTest::qWaitFor([&] { return QApplication::activeWindow() == find; }, 5000)) return nullptr;
      find->ReplaceWith()->setFocus();
      return find->ReplaceWith();
    }
    if (editor == "STL") MakeStlView({StlNetwork()});
    CProgramEditorMainView& view = OpenProgramEditor();
    BlockEditor engine(*view.Block(), *project);
    if (editor == "operand") {
      view.setFocus();
      engine.SelectRange(0, 0, 0, 0);
      QTest::keyClick(&view, Qt::Key_Return);
      QTest::keyClick(&view, Qt::Key_Return);
      QTest::keyClick(&view.OperandEdit(), Qt::Key_Delete);
      return &view.OperandEdit();
    }
    if (editor == "instruction") {
      view.setFocus();
      engine.SelectRange(1, 1, 2, 0);
      QTest::keyClick(&view, Qt::Key_L);
      QTest::keyClick(&view.InstructionEdit(), Qt::Key_Backspace);
      return &view.InstructionEdit();
    }
    // The comment area lies below the header (17); the STL body below the comment area (17).
    const int y = engine.NetworkTop(0) + 17 + (editor == "STL" ? 17 + 2 : 0) + 6;
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(80, y) - view.ScrollOrigin());
    QWidget* box = editor == "STL" ? static_cast<QWidget*>(&view.StlTextEdit()) : &view.CommentEdit();
    QMetaObject::invokeMethod(box, "selectAll");
    QTest::keyClick(box, Qt::Key_Delete);
    return box;
  }

 private slots:
  void init() {
    project = &varn_test::PushTwoRungProject(clipboard);
    files = std::make_unique<varn_test::FakeProjectFiles>();
    QVERIFY(frame.Show(*files, [&](MainFrame& f) {
      InstallProgramEditor(f);
      InstallTableWindows(f);
      InstallProjectTree(f, {});
    }));
  }
  void cleanup() {
    SetClipboardBackend(nullptr);
    frame.Close();
    GetEnvironment().ProjectModified = false;
  }

  // Each editor takes "Tank" typed and a paste that keeps it within its kind, however long (a
  // name of 40,000 characters: more than a plain line edit holds); a paste that would take it
  // beyond is refused with the box, the editor staying open with the keyboard and the text it
  // had; the text typed before it is what the editor then hands on. A private-use character that
  // the converter gives a form of its own counts its four bytes, in the comment editor's count of
  // each line too. Were the converter to have no form for it (as it had none), no count would
  // stand for its text: a paste that makes the text long enough to be counted is refused naming
  // the character, never with a count that wrapped or stands for none.
  void EachEditorHoldsItsKind_data() {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("withheld");  // the converter without U+E78D's form
    QTest::addColumn<QString>("refused");  // pasted after what was typed
    QTest::addColumn<QString>("why");      // the box's reason
    auto row = [](const char* name, const char* editor, const QString& refused, const QString& why,
                  const QString& typed = "Tank", bool withheld = false) {
      QTest::newRow(name) << editor << typed << withheld << refused << why;
    };
    const QString name = "the name \"Tank" + Many(28) + "...\" has 140004 bytes, more than the 131068 bytes a project file "
                         "keeps of a name";
    const QString operand = "the operand \"Tank" + Many(28) + "...\" has 140004 bytes, more than the 131068 bytes a project "
                            "file keeps of an operand";
    const QString comment = "the comment \"Tank" + Many(28) + "...\" has 1100004 bytes, more than the 1048576 bytes a "
                            "project file keeps of a comment";
    // An instruction line holds its name (its first word) and each operand within their kinds.
    const QString line = "the name \"Tank" + Many(28) + "...\" has 140004 bytes, more than the 131068 bytes a project file "
                         "keeps of a name";
    const QString lineOperand = "the operand \"" + Many(32) + "...\" has 140000 bytes, more than the 131068 bytes a project "
                                "file keeps of an operand";
    row("symbol cell", "symbol cell", Many(140000), name);
    row("symbol comment cell", "symbol comment cell", Many(1100000), comment);
    row("status chart cell", "status chart cell", Many(140000),
        "the address \"Tank" + Many(28) + "...\" has 140004 bytes, more than the 131068 bytes a project file keeps of an address");
    row("data value cell", "data value cell", Many(140000),
        "the value \"Tank" + Many(28) + "...\" has 140004 bytes, more than the 131068 bytes a project file keeps of a value");
    row("operand", "operand", Many(140000), operand);
    row("instruction", "instruction", Many(140000), line);
    row("instruction, an operand", "instruction", " " + Many(140000), lineOperand);
    row("comment", "comment", Many(1100000), comment);
    // Four bytes each, one unit each: measured, though two bytes a unit would fit.
    row("comment, four bytes a character", "comment", "\n" + QString(262143, QChar(u'가')),
        "the comment \"Tank\" has 1048578 bytes, more than the 1048576 bytes a project file keeps of a comment");
    // A statement line holds its name and each operand within their kinds, and as it is shown
    // ("Tank  xxx, V0.0, ...") no more than a name and the most operands an instruction of the
    // type takes (16 here), each at its bound: 2,228,188 bytes, whatever the number of words.
    row("STL, an operand", "STL", "  " + Many(140000), "line 1: " + lineOperand);
    QString operands;
    for (int i = 0; i < 400000; ++i) operands += " V0.0";
    row("STL, 400,000 short operands", "STL", operands,
        "line 1: the instruction line \"Tank  V0.0, V0.0, V0.0, V0.0, V0...\" has 2400004 bytes, more than the 2228188 bytes a "
        "project file keeps of an instruction line");
    row("input dialog", "input dialog", Many(140000), line);
    row("input dialog, an operand", "input dialog", " " + Many(140000), lineOperand);
    row("replacement", "replacement", Many(140000), operand);
    // After a line of "Tank" and U+E78D (4 + 4 bytes) and its line break, a line of 1,100,000.
    const QString tank = "Tank" + QString(QChar(0xE78D));
    const QString holds = " holds the character U+E78D, which the text converter cannot write";
    row("comment, a private-use character", "comment", Many(1100000),
        "the comment \"" + tank + "\" has 1100010 bytes, more than the 1048576 bytes a project file keeps of a comment",
        tank + "\n");
    row("comment, a character without a form", "comment", Many(1100000), "the comment \"" + tank + "\"" + holds, tank + "\n",
        true);
    row("symbol cell, a character without a form", "symbol cell", Many(140000), "the name \"" + tank + Many(27) + "...\"" + holds,
        tank, true);
  }
  void EachEditorHoldsItsKind() {
    QFETCH(QString, editor);
    QFETCH(QString, typed);
    QFETCH(bool, withheld);
    QFETCH(QString, refused);
    QFETCH(QString, why);
    std::optional<plat::WithoutOwnFormForTest> without;
    if (withheld) without.emplace(u'\uE78D');
    QWidget* box = OpenEditor(editor);
    QVERIFY(box && box->isVisible());
    QCOMPARE(QApplication::focusWidget(), box);
    auto* line = qobject_cast<QLineEdit*>(box);
    auto* lines = qobject_cast<QPlainTextEdit*>(box);
    auto boxText = [&] { return line ? line->text() : lines->toPlainText(); };
    for (const QChar c : typed) {
      if (c == u'\n') QTest::keyClick(box, Qt::Key_Return);
      else QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCOMPARE(boxText(), typed);

    varn_test::ModalScript script({IdOk});
    QGuiApplication::clipboard()->setText(refused);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(script.boxes.size(), size_t(1));
    QCOMPARE(script.boxes[0].text, "Text Too Long\n  The text was not taken: " + why);
    QVERIFY(box->isVisible());
    QCOMPARE(boxText(), typed);
    QTRY_COMPARE(QApplication::focusWidget(), box);

    // What fits goes in whole: a name of 40,000 characters in a one-line editor; in an instruction's
    // line, the name and an operand at its bound and another of 70,000 bytes, each within its
    // kind and together within the sum of their bounds. (A text holding a character without a
    // form fits nothing once it is long enough to be counted.)
    if (withheld && line) return;
    const bool instruction = editor == "instruction" || editor == "input dialog";
    const QString fits = lines         ? "\n" + Many(40000, 'c')
                         : instruction ? Many(40000) + " " + Many(int(LongestNameBytes)) + ", " + Many(70000)
                                       : Many(40000);
    QGuiApplication::clipboard()->setText(fits);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(script.boxes.size(), size_t(1));
    QCOMPARE(boxText(), typed + fits);
    // Left untaken: a chart refuses an address it cannot show where its editor ends.
    QTest::keyClick(box, Qt::Key_Escape);
  }

  // Typed past the bound, a key is refused as a paste is, in every editor: typed first, the
  // editor filled to three bytes short of its bound, a character outside the 16-bit range (four
  // bytes) is refused, three ASCII characters fill it and the next is refused, and in the comment
  // editor also Enter (a line break, two bytes) and text an input method commits. After each
  // refusal the editor holds what it held and has the keyboard.
  void KeysPastTheBoundAreRefused_data() {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("bound");
    for (const char* editor : {"symbol cell", "status chart cell", "operand", "instruction", "input dialog", "replacement", "STL"})
      QTest::newRow(editor) << editor << int(LongestNameBytes);
    QTest::newRow("comment") << "comment" << int(LongestCommentBytes);
    QTest::newRow("symbol comment cell") << "symbol comment cell" << int(LongestCommentBytes);
  }
  void KeysPastTheBoundAreRefused() {
    QFETCH(QString, editor);
    QFETCH(int, bound);
    QWidget* box = OpenEditor(editor);
    QVERIFY(box && box->isVisible());
    QTest::keyClicks(box, "Tank");
    // A comment of two lines (a line break is two bytes), a one-line text of one.
    const bool lines = qobject_cast<QPlainTextEdit*>(box) && editor != "STL";
    QGuiApplication::clipboard()->setText(lines ? "\n" + Many(bound - 4 - 2 - 3, 'c') : Many(bound - 4 - 3));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    const QString full = BoxText(box);
    QCOMPARE(full.size(), bound - 3 - (lines ? 1 : 0));

    varn_test::ModalScript script({IdOk, IdOk, IdOk, IdOk});
    auto refused = [&](const std::function<void()>& key, const QString& kept, const char* what) {
      const size_t before = script.boxes.size();
      key();
      QTRY_VERIFY2(script.boxes.size() == before + 1, what);
      QVERIFY2(script.boxes.back().text.startsWith("Text Too Long\n  The text was not taken: "), what);
      QVERIFY(box->isVisible());
      QCOMPARE(BoxText(box), kept);
      QTRY_COMPARE(QApplication::focusWidget(), box);
    };
    refused([&] { TypeSupplementary(box); }, full, "a character outside the 16-bit range");
    if (QTest::currentTestFailed()) return;
    QVERIFY(script.boxes.back().text.contains(QString(" has %1 bytes").arg(bound + 1)));
    if (lines) {
      refused(
          [&] {
            QInputMethodEvent input;
            input.setCommitString("abcd");
            QApplication::sendEvent(box, &input);
          },
          full, "text from an input method");
      if (QTest::currentTestFailed()) return;
    }
    QTest::keyClicks(box, "abc");
    QCoreApplication::processEvents();
    QCOMPARE(script.boxes.size(), size_t(lines ? 2 : 1));
    QCOMPARE(BoxText(box), full + "abc");
    refused([&] { QTest::keyClick(box, Qt::Key_D); }, full + "abc", "a key");
    if (QTest::currentTestFailed()) return;
    QVERIFY(script.boxes.back().text.contains(QString(" has %1 bytes").arg(bound + 1)));
    if (lines) refused([&] { QTest::keyClick(box, Qt::Key_Return); }, full + "abc", "Enter");
    QTest::keyClick(box, Qt::Key_Escape);
  }

  // A value that the block or table refuses where the editor ends, here because the form the
  // block keeps it in is longer than a project keeps (a local shown as "#" and a name of 131,068
  // bytes; a comment past its bound, the editor's own bound put aside), leaves the editor open
  // with what was typed and the keyboard, and changes nothing; after Escape the block shows what
  // it showed before, its comment painted again. The same switch of the whole program to symbols
  // is refused, naming the operand.
  void RefusedValuesKeepTheEditor_data() {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    const QString local = "the operand \"#" + Many(31, 'n') +
                          "...\" has 131069 bytes, more than the 131068 bytes a project file keeps of an operand";
    QTest::newRow("operand") << "operand" << "L0.0"
                             << "Text Too Long\n  The change was not made\n  network 0, element at column 1, row 1: " + local;
    QTest::newRow("instruction") << "instruction" << "LAD_NC L0.0"
                                 << "Text Too Long\n  The change was not made\n  network 1, element at column 3, row 1: " + local;
    QTest::newRow("STL") << "STL" << "LD L0.0" << "Text Too Long\n  The change was not made\n  network 0, line 1: ";
    QTest::newRow("comment") << "comment" << "Tank"
                             << "Text Too Long\n  The change was not made\n  network 0, comment: the comment \"Tank" + Many(28, 'c') +
                                    "...\" has 1100004 bytes, more than the 1048576 bytes a project file keeps of a comment";
  }
  void RefusedValuesKeepTheEditor() {
    QFETCH(QString, editor);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QVERIFY(SetLocalRowName(0, 0, std::u16string(LongestNameBytes, u'n')));
    QCOMPARE(FindPou(0, project->programBlocks).locals[0].address, std::u16string(u"L0.0"));
    QWidget* box = OpenEditor(editor);
    QVERIFY(box && box->isVisible());
    CProgramEditorMainView& view =
        *dynamic_cast<CProgramEditorFrm*>(frame->ChildFrame(ChildKind::ProgramEditor)->widget())->MainPane().ActiveView();
    Pou& pou = *view.Block();
    pou.state.symbolic = 1;
    // The comment band of network 0 as it is painted with no editor open.
    const int top = BlockEditor(pou, *project).NetworkTop(0) + 17 - view.ScrollOrigin().y();
    auto commentBand = [&] { return view.viewport()->grab(QRect(0, top, view.viewport()->width(), 13)).toImage(); };
    QImage band;
    if (editor == "comment") {
      QTest::keyClick(box, Qt::Key_Escape);
      QVERIFY(!box->isVisible());
      view.viewport()->repaint();
      band = commentBand();
      box = OpenEditor(editor);
      view.CommentEdit().HoldLines({});
    }
    const std::vector<Network> before = pou.history.networks;
    QTest::keyClicks(box, typed);
    if (editor == "comment") {
      QGuiApplication::clipboard()->setText(Many(1100000, 'c'));
      QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
    const QString kept = BoxText(box);

    varn_test::ModalScript script({IdOk});
    // The one-line editors end with Enter, the others leaving their first line upward.
    QTest::keyClick(box, qobject_cast<QLineEdit*>(box) ? Qt::Key_Return : Qt::Key_Up);
    QTRY_COMPARE(script.boxes.size(), size_t(1));
    QVERIFY2(script.boxes[0].text.startsWith(refusal), qPrintable(script.boxes[0].text.left(300)));
    QVERIFY(box->isVisible());
    QCOMPARE(BoxText(box), kept);
    QTRY_COMPARE(QApplication::focusWidget(), box);
    QVERIFY(pou.history.networks == before);
    QCOMPARE(pou.history.position, 0);
    QVERIFY(!GetEnvironment().ProjectModified);

    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(!box->isVisible());
    QVERIFY(!pou.IsCommentEditing() && !pou.IsStlTextEditing());
    if (editor == "comment") {
      view.viewport()->repaint();
      QCOMPARE(commentBand(), band);
    }
  }

  // A value that a table refuses where its cell's editor ends (here one past its kind, the box's
  // own bound put aside) leaves the editor open with what was typed and the keyboard, and the
  // tables as they were; Escape then closes it, changing nothing.
  void RefusedCellValuesKeepTheEditor_data() {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("length");  // of what is pasted after "Tank"
    QTest::addColumn<QString>("why");  // the box's text
    const QString refused = "Text Too Long\n  The change was not made\n  ";
    const QString name = refused + "the name \"Tank" + Many(28) + "...\" has 140004 bytes, more than the 131068 bytes a project file "
                         "keeps of a name";
    const QString address = refused + "the address \"Tank" + Many(28) + "...\" has 140004 bytes, more than the 131068 bytes a project "
                            "file keeps of an address";
    QTest::newRow("symbol cell") << "symbol cell" << 140000 << name;
    QTest::newRow("symbol address cell") << "symbol address cell" << 140000 << address;
    QTest::newRow("data address cell") << "data address cell" << 140000 << address;
    QTest::newRow("symbol comment cell") << "symbol comment cell" << 1100000
                                         << refused + "the comment \"Tank" + Many(28) + "...\" has 1100004 bytes, more than the "
                                                        "1048576 bytes a project file keeps of a comment";
    QTest::newRow("data value cell") << "data value cell" << 140000
                                     << refused + "the value \"Tank" + Many(28) + "...\" has 140004 bytes, more than the 131068 "
                                                    "bytes a project file keeps of a value";
    QTest::newRow("status chart cell") << "status chart cell" << 140000 << address;
    QTest::newRow("local cell") << "local cell" << 140000 << name;
    // An address the chart cannot show, typed into an empty cell.
    QTest::newRow("status chart cell, no address") << "status chart cell" << 0
                                                   << "Invalid Address\n  The change was not made\n  the address \"Tank\" is not "
                                                      "one the chart can show";
  }
  void RefusedCellValuesKeepTheEditor() {
    QFETCH(QString, editor);
    QFETCH(int, length);
    QFETCH(QString, why);
    auto* box = qobject_cast<QLineEdit*>(OpenEditor(editor));
    QVERIFY(box && box->isVisible());
    const Project before = *project;
    QTest::keyClicks(box, "Tank");
    box->setValidator(nullptr);
    QGuiApplication::clipboard()->setText(Many(length));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->text().size(), 4 + length);

    varn_test::ModalScript script({IdOk});
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_COMPARE(script.boxes.size(), size_t(1));
    QCOMPARE(script.boxes[0].text, why);
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), "Tank" + Many(length));
    QTRY_COMPARE(QApplication::focusWidget(), box);
    auto unchanged = [&] {
      return project->symbolTables.tables.current == before.symbolTables.tables.current &&
             project->dataBlocks.pages.current == before.dataBlocks.pages.current &&
             project->statusCharts.charts.current == before.statusCharts.charts.current &&
             FindPou(0, project->programBlocks).locals == FindPou(0, before.programBlocks).locals;
    };
    QVERIFY(unchanged());
    QVERIFY(!GetEnvironment().ProjectModified);

    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(!box->isVisible());
    QCOMPARE(script.boxes.size(), size_t(1));
    QVERIFY(unchanged());
  }

  // Refused, the switch changes nothing: not the program, nor a data block's address or a chart's
  // that has a symbol.
  void ShowSymbolsIsRefusedNamingTheOperand() {
    QVERIFY(SetLocalRowName(0, 0, std::u16string(LongestNameBytes, u'n')));
    Pou& pou = FindPou(0, project->programBlocks);
    pou.history.networks[0].lad.elements[0].operandsId[0].text = u"L0.0";
    const std::vector<Network> before = pou.history.networks;
    GetEnvironment().PlcConfig.SymbolicAddr = 0;
    project->symbolTables.SetRowType(0, 0, 2);  // WORD
    project->symbolTables.SetRowName(0, 0, u"Speed");
    project->symbolTables.SetRowAddress(0, 0, u"VW2");
    project->dataBlocks.InsertRow(0, 0);
    project->dataBlocks.SetRowType(0, 0, 2);
    project->dataBlocks.SetRowAddress(0, 0, u"VW2");
    QVERIFY(project->statusCharts.SetCellAddress(0, 0, 0, u"VW2"));
    {
      Project shown = *project;
      shown.dataBlocks.ShowSymbols();
      shown.statusCharts.UseSymbolicChartAddresses();
      QCOMPARE(shown.dataBlocks.GetRowAddress(0, 0), std::u16string(u"Speed"));
      QCOMPARE(shown.statusCharts.GetCellAddress(0, 0, 0), std::u16string(u"Speed"));
    }
    QtUserPrompts prompts;
    QtProgressSink progress(frame.get());
    InstallMainCommands(*frame, GetEnvironment(), prompts, progress);
    varn_test::ModalScript script({IdOk});
    frame->UpdateCommandUi();
    frame->Action(20170)->trigger();
    QTRY_COMPARE(script.boxes.size(), size_t(1));
    QCOMPARE(script.boxes[0].text, "Text Too Long\n  The change was not made\n  block \"MAIN (INT0)\", network 0, element at "
                                   "column 1, row 1: the operand \"#" + Many(31, 'n') +
                                       "...\" has 131069 bytes, more than the 131068 bytes a project file keeps of an operand");
    QCOMPARE(GetEnvironment().PlcConfig.SymbolicAddr, 0);
    QCOMPARE(pou.state.symbolic, 0);
    QVERIFY(pou.history.networks == before);
    QCOMPARE(project->dataBlocks.GetRowAddress(0, 0), std::u16string(u"VW2"));
    QCOMPARE(project->statusCharts.GetCellAddress(0, 0, 0), std::u16string(u"VW2"));
  }

  // The project tree's header prompt holds the kind it asks for, a comment or an address, where a
  // paste that would take it past that kind's bound is refused, named as that kind, with the
  // prompt still open, the text typed before it kept and handed on.
  void TheHeaderPromptHoldsItsKind_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("length");  // of what is pasted after "Tank"
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("stored");  // what the header holds then
    QTest::newRow("comment") << int(CmdEditComment) << 1100000
                             << "the comment \"Tank" + Many(28, 'c') +
                                    "...\" has 1100004 bytes, more than the 1048576 bytes a project file keeps of a comment"
                             << "Tank";
    // ("Tank", handed on, is no data block's address: the block keeps its own.)
    QTest::newRow("address") << int(CmdEditAddress) << 140000
                             << "the address \"Tank" + Many(28, 'c') +
                                    "...\" has 140004 bytes, more than the 131068 bytes a project file keeps of an address"
                             << "DAT0";
  }
  void TheHeaderPromptHoldsItsKind() {
    QFETCH(int, command);
    QFETCH(int, length);
    QFETCH(QString, why);
    QFETCH(QString, stored);
    auto* tree = dynamic_cast<CProjectManagerView*>(frame->Pane(PaneKind::ProjectManager)->widget());
    QVERIFY(tree);
    QTreeWidgetItem* block = tree->BranchItem(CProjectManagerView::Branch::DataBlock)->child(0);
    tree->setCurrentItem(block);
    varn_test::ModalScript script({IdOk});
    QString kept;
    bool focused = false;
    bool typed = false;
    varn_test::AnswerDialogsWith<CMainInputStrDlg>(script, [&](CMainInputStrDlg* prompt) {
      // The prompt is seen again each time the box over it closes.
      if (std::exchange(typed, true)) return;
      prompt->Edit()->clear();
      QTest::keyClicks(prompt->Edit(), "Tank");
      QGuiApplication::clipboard()->setText(Many(length, 'c'));
      QTest::keyClick(prompt->Edit(), Qt::Key_V, Qt::ControlModifier);
      // Once the box has been answered (or two seconds went by without one), the prompt is seen as
      // it is and ended with OK: once the keyboard is back in its field, which the system gives
      // back when it has made the prompt active again, however long that takes (within the test's
      // bound on a wait).
      auto* wait = new QTimer(prompt);
      QObject::connect(wait, &QTimer::timeout, prompt, [&, prompt, wait, ticks = 0, backTicks = 0]() mutable {
        if ((script.boxes.empty() && ++ticks < 200) || QApplication::activeModalWidget() != prompt) return;
        if (QApplication::focusWidget() != prompt->Edit() && ++backTicks < 2000) return;
        wait->stop();
        kept = prompt->Edit()->text();
        focused = QApplication::focusWidget() == prompt->Edit();
        prompt->OkButton()->click();
      });
      wait->start(10);
    });
    tree->RunCommand(CommandIdOf(command));
    QCOMPARE(script.boxes.size(), size_t(1));
    QCOMPARE(script.boxes[0].text, "Text Too Long\n  The text was not taken: " + why);
    QCOMPARE(kept, QString("Tank"));
    QVERIFY(focused);
    const auto& pages = project->dataBlocks.pages;
    QCOMPARE(command == CmdEditComment ? pages.GetComment(0) : pages.GetAddress(0), stored.toStdU16String());
  }

  // The statement editor's refusal names the line it would lie on, wherever the change begins:
  // typed on the third line, and pasted on the second line with a line break before it.
  void TheStatementEditorNamesTheLineItRefuses() {
    auto* box = qobject_cast<QPlainTextEdit*>(OpenEditor("STL"));
    QVERIFY(box && box->isVisible());
    QTest::keyClicks(box, "LD I0.0");
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "A I0.1");
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "= V0.0");
    const QString typed = BoxText(box);
    QCOMPARE(typed, QString("LD I0.0\nA I0.1\n= V0.0"));
    const QString why = ": the operand \"" + Many(32) +
                        "...\" has 140000 bytes, more than the 131068 bytes a project file keeps of an operand";
    varn_test::ModalScript script({IdOk, IdOk});
    QGuiApplication::clipboard()->setText(" " + Many(140000));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(script.boxes.size(), size_t(1));
    QCOMPARE(script.boxes[0].text, "Text Too Long\n  The text was not taken: line 3" + why);
    QCOMPARE(BoxText(box), typed);
    QTRY_COMPARE(QApplication::focusWidget(), box);

    QTextCursor cursor = box->textCursor();
    cursor.setPosition(int(QString("LD I0.0\nA I0.1").size()));
    box->setTextCursor(cursor);
    QGuiApplication::clipboard()->setText("\nAN  " + Many(140000));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(script.boxes.size(), size_t(2));
    QCOMPARE(script.boxes[1].text, "Text Too Long\n  The text was not taken: line 3" + why);
    QCOMPARE(BoxText(box), typed);
  }

  // The symbol cell hands the long name it took on to the table, and the comment editor its
  // lines to the network, as typed; a paste over several lines of a comment at its bound gives
  // back the line breaks between the lines it replaces.
  void WhatFitsReachesTheProject() {
    QWidget* cell = OpenEditor("symbol cell");
    QGuiApplication::clipboard()->setText(Many(40000));
    QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(cell, Qt::Key_Return);
    QCOMPARE(project->symbolTables.GetRow(0, 0).name, Many(40000).toStdU16String());

    QWidget* comment = OpenEditor("comment");
    QGuiApplication::clipboard()->setText("Pump\n" + Many(1000000, 'c'));
    QTest::keyClick(comment, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(comment, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(comment, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(comment, Qt::Key_Up);
    const std::vector<std::u16string> expected = {u"Pump", std::u16string(1000000, u'c')};
    QCOMPARE(FindPou(0, project->programBlocks).history.networks[0].commentLines, expected);

    // "Tank", a line break and two lines of 500,000 and 548,568 bytes: the comment's bound. Their
    // text and the break between them, pasted over them as one line, keep it there.
    comment = OpenEditor("comment");
    auto* lines = qobject_cast<QPlainTextEdit*>(comment);
    QGuiApplication::clipboard()->setText("Tank\n" + Many(500000, 'c') + "\n" + Many(548568, 'd'));
    QTest::keyClick(comment, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(lines->document()->blockCount(), 3);
    QTextCursor over = lines->textCursor();
    over.setPosition(5);
    over.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    lines->setTextCursor(over);
    varn_test::ModalScript script({IdOk});
    QGuiApplication::clipboard()->setText(Many(500000 + 2 + 548568, 'e'));
    QTest::keyClick(comment, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(script.boxes.size(), size_t(0));
    QCOMPARE(BoxText(comment), "Tank\n" + Many(1048570, 'e'));
    QTest::keyClick(comment, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(comment, Qt::Key_Up);
    const std::vector<std::u16string> atBound = {u"Tank", std::u16string(1048570, u'e')};
    QCOMPARE(FindPou(0, project->programBlocks).history.networks[0].commentLines, atBound);
  }

  // What the clipboard brings in as networks, cells or table rows is refused as a whole when any
  // of it holds more than a project keeps, saying where it is in what was pasted and why; the
  // block and the tables stay as they were.
  void PastesRefuseWhatAProjectDoesNotKeep_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("where");  // in what was pasted, and why
    QTest::newRow("Text Mode, a comment line") << "text comment"
                                               << "clipboard, network 0, comment: the comment \"" + Many(32, 'c') +
                                                      "...\" has 1100000 bytes, more than the 1048576 bytes a project file "
                                                      "keeps of a comment";
    QTest::newRow("Text Mode, a long line") << "text operand"
                                            << "clipboard, network 1, line 1: the operand \"" + Many(32) +
                                                   "...\" has 140000 bytes, more than the 131068 bytes a project file keeps "
                                                   "of an operand";
    QTest::newRow("networks") << "networks"
                              << "clipboard, network 0, comment: the comment \"Pump\" has 1048577 bytes, more than the "
                                 "1048576 bytes a project file keeps of a comment";
    QTest::newRow("cells") << "cells"
                           << "clipboard: the operand \"" + Many(32) +
                                  "...\" has 140000 bytes, more than the 131068 bytes a project file keeps of an operand";
    QTest::newRow("symbol rows") << "symbol rows"
                                 << "clipboard, row 2: the comment \"" + Many(32, 'c') +
                                        "...\" has 1100000 bytes, more than the 1048576 bytes a project file keeps of a "
                                        "comment";
    QTest::newRow("data rows") << "data rows"
                               << "clipboard, row 1: the address \"" + Many(32) +
                                      "...\" has 140000 bytes, more than the 131068 bytes a project file keeps of an address";
    QTest::newRow("chart addresses") << "chart addresses"
                                     << "clipboard, row 1: the address \"" + Many(32) +
                                            "...\" has 140000 bytes, more than the 131068 bytes a project file keeps of an "
                                            "address";
  }
  void PastesRefuseWhatAProjectDoesNotKeep() {
    QFETCH(QString, way);
    QFETCH(QString, where);
    const Project before = *project;
    varn_test::ModalScript script({IdOk});
    if (way.startsWith("text") || way == "networks" || way == "cells") {
      CProgramEditorMainView& view = OpenProgramEditor();
      view.setFocus();
      BlockEditor engine(*view.Block(), *project);
      if (way == "text comment") {
        SetClipboardText(u"NETWORK\r\n//" + std::u16string(1100000, u'c') + u"\r\n");
      } else if (way == "text operand") {
        SetClipboardText(u"NETWORK\r\nLD  I0.0\r\nNETWORK\r\nLD  " + std::u16string(140000, u'x') + u"\r\n");
      } else if (way == "networks") {
        Network network = StlNetwork();
        network.commentLines = {u"Pump", std::u16string(1048571, u'c')};
        SetClipboardBytes(MakeNetworksPayload({network}));
      } else {
        LadElement cell = FindPou(0, project->programBlocks).history.networks[0].lad.elements[0];
        cell.column = cell.row = 0;
        cell.operandsId[0].text = std::u16string(140000, u'x');
        SetClipboardBytes(MakeCellsPayload({cell}));
      }
      if (way == "cells") engine.SelectRange(1, 1, 3, 0);
      else engine.SelectRange(0, 1, -1, -1);
      frame->UpdateCommandUi();
      frame->RunCommand(way.startsWith("text") ? int(CmdPasteText) : int(CmdPaste));
    } else if (way == "chart addresses") {
      CGridView* chart = dynamic_cast<CStatusChartPane*>(frame->Pane(PaneKind::StatusChart)->widget())->ActiveView();
      QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, chart->CellRect(0, 1).center());
      SetClipboardText(std::u16string(140000, u'x') + u"\tSigned\t\t\r\n");
      frame->RunCommand(CmdPaste);
    } else {
      CGridView* grid = &OpenSymbols();
      if (way == "data rows") {
        frame->RunCommand(20163);
        grid = dynamic_cast<CDataBlockFrm*>(frame->ChildFrame(ChildKind::DataBlock)->widget())->ActiveView();
        SetClipboardText(std::u16string(140000, u'x') + u"\tBYTE\t1\t\r\n");
      } else {
        SetClipboardText(u"Pump\tV0.0\tBOOL\t\r\nValve\tV0.1\tBOOL\t" + std::u16string(1100000, u'c') + u"\r\n");
      }
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(0, 2).center());
      frame->RunCommand(CmdPaste);
    }
    QTRY_COMPARE(script.boxes.size(), size_t(1));
    QCOMPARE(script.boxes[0].text, "Text Too Long\n  Nothing was pasted\n  " + where);
    QVERIFY(FindPou(0, project->programBlocks).history.networks == FindPou(0, before.programBlocks).history.networks);
    QVERIFY(project->symbolTables.tables.current == before.symbolTables.tables.current);
    QVERIFY(project->dataBlocks.pages.current == before.dataBlocks.pages.current);
    QVERIFY(project->statusCharts.charts.current == before.statusCharts.charts.current);
    QVERIFY(!GetEnvironment().ProjectModified);
  }
};

QTEST_MAIN(TestTextEntryBounds)
#include "tst_TextEntryBounds.moc"
