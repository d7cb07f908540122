// The program's message box: its three forms in the three languages, its icon choice, how it
// grows and shrinks, how it ends, and a box asked for from a worker thread.
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>
#include <atomic>

#include "env/Language.h"
#include "support/ModalScript.h"
#include "views/GuiThread.h"
#include "platform/widgets/DialogUnits.h"
#include "views/MessageBox.h"

using namespace Tovra;

class TestMessageBox : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() { SetUiLanguage(LangEnglish); }

  void formsHaveTheirButtonsInEveryLanguage_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("form");
    QTest::addColumn<QStringList>("buttons");  // OK, Yes, No, Cancel as present
    QTest::addColumn<QString>("caption");
    QTest::newRow("en ok") << 1 << int(TemplateOk) << QStringList{"OK"} << "Varn Soft";
    QTest::newRow("en yes/no") << 1 << int(TemplateYesNo) << QStringList{"Yes", "No"} << "Varn Soft";
    QTest::newRow("en yes/no/cancel") << 1 << int(TemplateYesNoCancel) << QStringList{"Yes", "No", "Cancel"}
                                      << "Varn Soft";
    QTest::newRow("zh yes/no/cancel") << 2 << int(TemplateYesNoCancel) << QStringList{"是", "否", "取消"}
                                      << "Varn Soft";
    QTest::newRow("pt yes/no") << 3 << int(TemplateYesNo) << QStringList{"Sim", "Não"} << "Varn Soft";
    QTest::newRow("pt ok") << 3 << int(TemplateOk) << QStringList{"OK"} << "Varn Soft";
  }
  void formsHaveTheirButtonsInEveryLanguage() {
    QFETCH(int, language);
    QFETCH(int, form);
    QFETCH(QStringList, buttons);
    QFETCH(QString, caption);
    SetUiLanguage(language);
    MessageBoxDialog box(nullptr, form, IconStop, u"text");
    QStringList seen;
    for (int id : {IdOk, IdYes, IdNo, IdCancel})
      if (QPushButton* b = box.Button(id)) seen << b->text();
    QCOMPARE(seen, buttons);
    QCOMPARE(box.windowTitle(), caption);
    // The first button is the default one, so Enter takes it.
    const int first = form == TemplateOk ? IdOk : IdYes;
    QVERIFY(box.Button(first)->isDefault());
  }

  void iconFlags() {
    const std::pair<int, int> cases[] = {{16, IconStop}, {32, IconQuestion}, {48, IconExclamation},
                                         {64, IconInformation}, {0, IconInformation}, {17, IconInformation}};
    for (auto [flag, icon] : cases) QCOMPARE(IconForFlag(flag), icon);
  }

  void longTextWithLineBreaksScrollsInAReadOnlyField() {
    std::u16string text = u"Parse XML Error\r\n  Open file error : \"/x/Kvel.xml\"";
    for (int i = 0; i < 40; ++i) text += u"\r\nline";
    MessageBoxDialog box(nullptr, TemplateOk, IconStop, text);
    box.show();
    QPlainTextEdit* field = box.TextControl();
    QVERIFY(field->isReadOnly());
    QCOMPARE(field->document()->blockCount(), 42);
    QVERIFY(!field->toPlainText().contains(u'\r'));
    QVERIFY(field->verticalScrollBar()->maximum() > 0);
  }

  // A text longer than the box grows it, wider and then taller, so that its lines read whole
  // without scrolling (a repair note of four entries of some 170 characters each); the buttons
  // stay under it. A short text keeps the box's size.
  void aLongerTextGrowsTheBoxToShowItWhole() {
    std::u16string note = u"Parts of the project did not fit the PLC type or the project file and were changed:";
    for (int i = 0; i < 4; ++i)
      note += u"\r\nblock \"MAIN (INT0)\", network " + std::u16string(1, char16_t(u'0' + i)) +
              u", comment: the comment \"cccccccccccccccccccccccccccccccc...\" was cut to the 1048576 bytes a project file keeps "
              u"of a comment";
    MessageBoxDialog small(nullptr, TemplateOk, IconExclamation, u"?");
    MessageBoxDialog box(nullptr, TemplateOk, IconExclamation, note);
    small.show();
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(small.size(), plat::DuSize(270, 76));
    QVERIFY(box.width() > small.width());
    QVERIFY(box.height() > small.height());
    QPlainTextEdit* field = box.TextControl();
    QCOMPARE(field->verticalScrollBar()->maximum(), 0);
    QCOMPARE(field->document()->blockCount(), 5);
    QVERIFY(box.Button(IdOk)->geometry().top() >= field->geometry().bottom());
    QVERIFY(box.Button(IdOk)->geometry().bottom() < box.height());
    // No more than most of the screen: a text of a thousand lines scrolls.
    std::u16string lines;
    for (int i = 0; i < 1000; ++i) lines += u"line\r\n";
    MessageBoxDialog huge(nullptr, TemplateOk, IconExclamation, lines);
    huge.show();
    QVERIFY(huge.height() <= huge.screen()->availableGeometry().height());
    QVERIFY(huge.TextControl()->verticalScrollBar()->maximum() > 0);
  }

  // A repair note whose entries wrap at the box's width shows every entry it holds without
  // scrolling, up to the part of the screen the box may take: the box is as tall as its lines once
  // wrapped, in English and in Chinese (whose characters set taller lines), and a note of one
  // entry shows no scroll bar.
  void aNoteShowsEveryEntryWhenItsLinesWrap_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("entries");
    QTest::newRow("en, 1") << int(LangEnglish) << 1;
    QTest::newRow("en, 5") << int(LangEnglish) << 5;
    QTest::newRow("en, 12") << int(LangEnglish) << 12;
    QTest::newRow("zh, 1") << int(LangChinese) << 1;
    QTest::newRow("zh, 6") << int(LangChinese) << 6;
    QTest::newRow("zh, 12") << int(LangChinese) << 12;
  }
  void aNoteShowsEveryEntryWhenItsLinesWrap() {
    QFETCH(int, language);
    QFETCH(int, entries);
    const bool chinese = language == LangChinese;
    std::u16string note = chinese ? u"项目的部分内容不适合该 PLC 类型或项目文件，已被更改："
                                  : u"Parts of the project did not fit the PLC type or the project file and were changed:";
    for (int i = 0; i < entries; ++i) {
      const std::u16string n = QString::number(i).toStdU16String();
      note += chinese ? u"\r\n程序块 \"MAIN (INT0)\"，网络 " + n + u"，第 1 行第 2 列的元素：操作数 \"I0.\uFFFD0\" 中有 1 处字节序列不是代码页 936 "
                        u"的文本（FF），已替换为 \"\uFFFD\"，程序块 \"MAIN (INT0)\" 网络 " + n + u" 的说明"
                      : u"\r\nblock \"MAIN (INT0)\", network " + n + u", element at column 2, row 1: the operand \"I0.\uFFFD0\" held a "
                        u"sequence of bytes that is no text in code page 936 (FF), which was replaced by \"\uFFFD\"";
    }
    MessageBoxDialog box(nullptr, TemplateOk, IconExclamation, note);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QPlainTextEdit* field = box.TextControl();
    QCOMPARE(field->document()->blockCount(), entries + 1);
    // The lines wrap: the box is no wider than its share of the screen.
    const QRect screen = box.screen()->availableGeometry();
    QVERIFY(box.width() <= std::max(plat::DuSize(270, 76).width(), screen.width() * 3 / 4));
    int lines = 0;
    for (QTextBlock block = field->document()->begin(); block.isValid(); block = block.next())
      lines += block.layout()->lineCount();
    QVERIFY2(lines > entries + 1, "the entries wrap");
    if (entries < 12) QVERIFY(box.height() < screen.height() * 3 / 4);
    if (box.height() < screen.height() * 3 / 4) {
      QCOMPARE(field->verticalScrollBar()->maximum(), 0);
      QVERIFY(!field->verticalScrollBar()->isVisible());
    }
  }

  void growingMovesTheButtonsAndShrinkingStopsAtThreeQuarters() {
    MessageBoxDialog box(nullptr, TemplateYesNoCancel, IconQuestion, u"?");
    box.show();
    const QSize initial = box.size();
    const QRect yes = box.Button(IdYes)->geometry();
    const QRect cancel = box.Button(IdCancel)->geometry();
    const QRect text = box.TextControl()->geometry();
    const QRect icon = box.IconControl()->geometry();
    box.resize(initial + QSize(100, 30));
    QCOMPARE(box.Button(IdYes)->geometry(), yes.translated(50, 30));
    QCOMPARE(box.Button(IdCancel)->geometry(), cancel.translated(50, 30));
    QCOMPARE(box.Button(IdYes)->size(), yes.size());
    QCOMPARE(box.TextControl()->geometry(), text.adjusted(0, 0, 100, 30));
    QCOMPARE(box.IconControl()->geometry(), icon);
    QCOMPARE(box.minimumSize(), QSize(initial.width() * 3 / 4, initial.height() * 3 / 4));
    box.resize(10, 10);
    QCOMPARE(box.size(), box.minimumSize());
  }

  void resultsOfTheButtonsAndOfEscape_data() {
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("answer");  // 0: Escape
    QTest::addColumn<int>("result");
    QTest::newRow("ok") << int(TemplateOk) << int(IdOk) << int(IdOk);
    QTest::newRow("ok box, escape") << int(TemplateOk) << 0 << int(IdCancel);
    QTest::newRow("yes") << int(TemplateYesNo) << int(IdYes) << int(IdYes);
    QTest::newRow("no") << int(TemplateYesNo) << int(IdNo) << int(IdNo);
    QTest::newRow("yes/no box, escape") << int(TemplateYesNo) << 0 << int(IdCancel);
    QTest::newRow("cancel") << int(TemplateYesNoCancel) << int(IdCancel) << int(IdCancel);
    QTest::newRow("yes/no/cancel box, escape") << int(TemplateYesNoCancel) << 0 << int(IdCancel);
  }
  void resultsOfTheButtonsAndOfEscape() {
    QFETCH(int, form);
    QFETCH(int, answer);
    QFETCH(int, result);
    varn_test::ModalScript script({answer});
    QCOMPARE(RunMessageBox(form, IconInformation, u"question"), result);
    QCOMPARE(script.boxes.size(), size_t(1));
    QCOMPARE(script.boxes[0].text, QString("question"));
  }

  void helpersPickTheirForm() {
    varn_test::ModalScript script({IdOk, IdNo, IdCancel});
    QCOMPARE(ShowErrorBox(u"error"), IdOk);
    QCOMPARE(AskYesNo(u"yes or no"), IdNo);
    QCOMPARE(AskYesNoCancel(u"save?"), IdCancel);
    QCOMPARE(script.boxes[0].buttons, QStringList{"OK"});
    QCOMPARE(script.boxes[1].buttons, (QStringList{"Yes", "No"}));
    QCOMPARE(script.boxes[2].buttons, (QStringList{"Yes", "No", "Cancel"}));
  }

  void aWorkerWaitsForItsAnswerWhichTheGuiThreadGives() {
    varn_test::ModalScript script({IdYes});
    std::atomic<int> answer{0};
    std::atomic<bool> boxOnGuiThread{false};
    varn_test::RunOnWorker([&] {
      answer = AskYesNo(u"Stop the PLC?");
      RunOnGuiThread([&] { boxOnGuiThread = OnGuiThread(); });
    });
    QCOMPARE(answer.load(), int(IdYes));
    QVERIFY(boxOnGuiThread.load());
    QCOMPARE(script.boxes.size(), size_t(1));
  }

  void anErrorInGuiWorkIsShownAndDoesNotReachTheCaller() {
    varn_test::ModalScript script({IdOk});
    bool after = false;
    RunOnGuiThread([] { throw std::runtime_error("broken"); });
    after = true;
    QVERIFY(after);
    QCOMPARE(script.boxes.size(), size_t(1));
    QCOMPARE(script.boxes[0].text, QString("broken"));
  }

  // A box that no script answers, also one a worker asks for, fails its test at once, naming it,
  // and is closed with Escape: the caller gets Cancel and goes on.
  void anUnscriptedBoxFailsItsTestAtOnce() {
    const int before = varn_test::UnexpectedModalWindows();
    QEXPECT_FAIL("", "the box was not scripted", Continue);
    QCOMPARE(AskYesNo(u"Nobody answers this"), int(IdCancel));
    std::atomic<int> answer{0};
    QEXPECT_FAIL("", "the worker's box was not scripted", Continue);
    varn_test::RunOnWorker([&] { answer = AskYesNoCancel(u"Nor this"); });
    QCOMPARE(answer.load(), int(IdCancel));
    QCOMPARE(varn_test::UnexpectedModalWindows(), before + 2);
  }
};

QTEST_MAIN(TestMessageBox)
#include "tst_MessageBox.moc"
