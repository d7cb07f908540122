// The in-place editors on an owner window: what each ending key reports, that the owner's 0 closes
// and anything else keeps the editor open, the comment editor's growth and its caret leaving
// the text, and the wheel going to the owner.
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QWheelEvent>
#include <vector>

#include "GridTestView.h"
#include "editor/GdiTables.h"
#include "views/InplaceEditors.h"

using namespace Tovra;

namespace {

// The window the editors edit for: records every result and answers what the test says.
class Owner : public QWidget {
 public:
  std::vector<InplaceResult> results;
  int answer = 0;
  int wheels = 0;
  std::function<void()> duringResult;

  InplaceHandler Handler() {
    return [this](const InplaceResult& r) {
      results.push_back(r);
      if (duringResult) duringResult();
      return answer;
    };
  }

 protected:
  void wheelEvent(QWheelEvent* event) override {
    ++wheels;
    event->accept();
  }
};

struct Fixture {
  Owner owner;
  Fixture() { ShowActive(owner); }
};

}  // namespace

class TestInplaceEditors : public QObject {
  Q_OBJECT

 private slots:
  void EditBoxEndingKeys() {
    struct Case {
      const char* what;
      Qt::Key key;
      int closingKey;
      QString reported;
    } cases[] = {
        {"Escape reports the text it opened with", Qt::Key_Escape, InplaceEscape, "M0.0"},
        {"Enter reports the typed text", Qt::Key_Return, InplaceEnter, "M0.0x"},
    };
    for (const Case& c : cases) {
      Fixture f;
      CInplaceEdit edit(&f.owner, 7);
      edit.SetHandler(f.owner.Handler());
      edit.Show(QPoint(3, 4), QRect(10, 10, 80, 18), u"M0.0", 5);
      QVERIFY(edit.hasFocus());
      QCOMPARE(edit.Session().keyPair, QPoint(3, 4));
      edit.end(false);
      QTest::keyClick(&edit, Qt::Key_X);
      QTest::keyClick(&edit, c.key);
      QCOMPARE(f.owner.results.size(), size_t(1));
      const InplaceResult& r = f.owner.results.front();
      QCOMPARE(r.closingKey, c.closingKey);
      QCOMPARE(QString::fromStdU16String(r.text), c.reported);
      QCOMPARE(r.kind, 5);
      QCOMPARE(r.controlId, 7);
      QCOMPARE(r.code, -4);
      QVERIFY2(!edit.isVisible() && edit.text().isEmpty() && edit.geometry().isEmpty(), c.what);
    }
  }

  void AnOwnerThatRefusesKeepsTheEditorOpen() {
    Fixture f;
    CInplaceEdit edit(&f.owner, 1);
    edit.SetHandler(f.owner.Handler());
    f.owner.answer = 1;
    edit.Show({}, QRect(0, 0, 50, 18), u"bad", 0);
    QTest::keyClick(&edit, Qt::Key_Return);
    QVERIFY(edit.isVisible());
    QCOMPARE(edit.text(), QString("bad"));
    f.owner.answer = 0;
    QTest::keyClick(&edit, Qt::Key_Return);
    QVERIFY(!edit.isVisible());
  }

  void ASecondEndDuringTheReportSendsNothing() {
    Fixture f;
    CInplaceEdit edit(&f.owner, 1);
    edit.SetHandler(f.owner.Handler());
    f.owner.duringResult = [&] { f.owner.setFocus(); };  // the owner takes the focus while handling it
    f.owner.setFocusPolicy(Qt::StrongFocus);
    edit.Show({}, QRect(0, 0, 50, 18), u"a", 0);
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(f.owner.results.size(), size_t(1));
    QVERIFY(!edit.isVisible());
  }

  // Alt with a character types nothing, but the editors leave it to the menus' keys (a shortcut
  // override they do not take), so that Alt+E opens the Edit menu over an open editor.
  void AltCharactersDoNothingAndTabStaysInTheProgramEditorsBox() {
    Fixture f;
    CInplaceEdit edit(&f.owner, 1);
    edit.SetHandler(f.owner.Handler());
    edit.Show({}, QRect(0, 0, 50, 18), u"", 0);
    QTest::keyClick(&edit, Qt::Key_A, Qt::AltModifier);
    QTest::keyClick(&edit, Qt::Key_Tab);
    QCOMPARE(edit.text(), QString());
    QVERIFY(edit.hasFocus());
    QVERIFY(f.owner.results.empty());
    CInplaceEditComment comment(&f.owner, 3);
    comment.SetHandler(f.owner.Handler());
    comment.Show({}, QRect(0, 20, 100, 17), u"");
    QTest::keyClick(&comment, Qt::Key_A, Qt::AltModifier);
    QCOMPARE(comment.toPlainText(), QString());
    for (QWidget* editor : {static_cast<QWidget*>(&edit), static_cast<QWidget*>(&comment)}) {
      QKeyEvent menuKey(QEvent::ShortcutOverride, Qt::Key_E, Qt::AltModifier, QStringLiteral("e"));
      menuKey.setAccepted(false);
      QApplication::sendEvent(editor, &menuKey);
      QVERIFY(!menuKey.isAccepted());
    }
  }

  // The menu bar walked with the keys (Alt, Alt+E) holds the focus for a while: the edit goes on
  // when the focus comes back to the editor, and ends when it goes on to another widget.
  void TheMenuBarEndsTheEditOnlyWhenTheFocusMovesOn() {
    Fixture f;
    QMenuBar bar(&f.owner);
    bar.addMenu(QStringLiteral("Edit"));
    QLineEdit other(&f.owner);
    bar.show();
    other.show();
    CInplaceEditComment comment(&f.owner, 3);
    comment.SetHandler(f.owner.Handler());
    comment.Show({}, QRect(0, 20, 100, 17), u"a");
    bar.setFocus(Qt::MenuBarFocusReason);
    QCOMPARE(QApplication::focusWidget(), &bar);
    comment.setFocus(Qt::MenuBarFocusReason);
    QVERIFY(comment.isVisible());
    QVERIFY(f.owner.results.empty());
    bar.setFocus(Qt::MenuBarFocusReason);
    QVERIFY(comment.isVisible());
    other.setFocus(Qt::MouseFocusReason);
    QCOMPARE(f.owner.results.size(), size_t(1));
    QCOMPARE(f.owner.results[0].closingKey, int(InplaceEnter));
    QVERIFY(!comment.isVisible());
    // A later edit is not ended by what the menu bar did before.
    comment.Show({}, QRect(0, 20, 100, 17), u"b");
    other.setFocus(Qt::MouseFocusReason);
    QCOMPARE(f.owner.results.size(), size_t(2));
  }

  void CommentEditorCaretAndGrowth() {
    Fixture f;
    CInplaceEditComment comment(&f.owner, 3);
    comment.setFont(GdiFont(0));  // as the program editor shows it
    comment.SetHandler(f.owner.Handler());
    comment.Show({}, QRect(20, 30, 200, 17), u"one\ntwo");
    QCOMPARE(comment.LineCount(), 2);

    comment.moveCursor(QTextCursor::End);
    QTest::keyClick(&comment, Qt::Key_Up);  // moves to the first line
    QVERIFY(f.owner.results.empty());
    QTest::keyClick(&comment, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&comment, Qt::Key_Up);  // a selection only moves the caret
    QVERIFY(f.owner.results.empty());

    f.owner.answer = 1;  // growth never closes, whatever the owner answers
    comment.moveCursor(QTextCursor::End);
    QTest::keyClick(&comment, Qt::Key_Return);
    QCOMPARE(f.owner.results.size(), size_t(1));
    QCOMPARE(f.owner.results.back().closingKey, int(InplaceGrew));
    QCOMPARE(QString::fromStdU16String(f.owner.results.back().text), QString("one\ntwo\n"));
    QCOMPARE(comment.Session().rect, QRect(20, 30, 200, 13 * 3 + 4));
    QVERIFY(comment.isVisible());
    // In a taller font the lines take more than the view's pitch: the editor grows by what they take.
    QFont tall = comment.font();
    tall.setPixelSize(2 * tall.pixelSize());
    comment.setFont(tall);
    QTest::keyClick(&comment, Qt::Key_Return);
    QVERIFY(comment.Session().rect.height() >= 4 * QFontMetrics(tall).height());
    QTest::keyClick(&comment, Qt::Key_Backspace);
    comment.setFont(GdiFont(0));

    f.owner.answer = 0;
    QTest::keyClick(&comment, Qt::Key_Down);
    QCOMPARE(f.owner.results.back().closingKey, int(InplaceDown));
    QVERIFY(!comment.isVisible());

    comment.Show({}, QRect(20, 30, 200, 17), u"top\nrest");
    comment.moveCursor(QTextCursor::Start);
    QTest::keyClick(&comment, Qt::Key_Up);
    QCOMPARE(f.owner.results.back().closingKey, int(InplaceUp));

    comment.Show({}, QRect(20, 30, 200, 17), u"keep");
    QTest::keyClicks(&comment, "abc");
    QTest::keyClick(&comment, Qt::Key_Escape);
    QCOMPARE(f.owner.results.back().closingKey, int(InplaceEscape));
    QCOMPARE(QString::fromStdU16String(f.owner.results.back().text), QString("keep"));
  }

  void TheWheelOverTheCommentEditorScrollsTheOwner() {
    Fixture f;
    CInplaceEditContent text(&f.owner, 4);
    text.SetHandler(f.owner.Handler());
    text.Show({}, QRect(0, 0, 100, 40), u"LD I0.0\nOUT Q0.0");
    QWheelEvent wheel(QPointF(5, 5), text.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(text.viewport(), &wheel);
    QCOMPARE(f.owner.wheels, 1);
  }

  void ListEndingKeysAndClicks() {
    Fixture f;
    CExtendInplaceList list(&f.owner, 102);
    list.SetHandler(f.owner.Handler());
    list.Show({}, 4, 2, kTestChoices, 2, QRect(0, 0, 100, 80));
    QCOMPARE(list.currentRow(), 2);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Escape);
    QCOMPARE(f.owner.results.back().closingKey, int(InplaceEscape));
    QCOMPARE(f.owner.results.back().index, 2);
    QCOMPARE(f.owner.results.back().kind, 4);
    QCOMPARE(f.owner.results.back().subKind, 2);
    QCOMPARE(list.count(), 0);

    CInplaceList choices(&f.owner, 9);
    choices.SetHandler(f.owner.Handler());
    choices.Show(1, 0, {}, kTestChoices, QRect(0, 0, 100, 80));
    QCOMPARE(choices.currentRow(), 0);
    const QPoint third = choices.visualItemRect(choices.item(2)).center();
    QTest::mouseClick(choices.viewport(), Qt::MiddleButton, {}, third);
    QVERIFY(choices.isVisible());
    QTest::mouseClick(choices.viewport(), Qt::LeftButton, {}, third);
    QVERIFY(!choices.isVisible());
    QCOMPARE(f.owner.results.back().closingKey, int(InplaceEnter));
    QCOMPARE(f.owner.results.back().index, 2);
  }
};

QTEST_MAIN(TestInplaceEditors)
#include "tst_InplaceEditors.moc"
