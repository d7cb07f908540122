// The small dialogs and their helpers: layout in dialog units and how each follows a size change,
// the text, password and scan-count answers (also asked from a worker thread), the PLC
// information reply and the choice of the PLC type.
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeWidget>
#include <QtTest>
#include <atomic>
#include <functional>
#include <list>
#include <thread>

#include "editor/GdiTables.h"
#include "env/Environment.h"
#include "env/Language.h"
#include "env/PlcType.h"
#include "platform/widgets/DialogUnits.h"
#include "support/ModalScript.h"
#include "support/PasswordFieldCases.h"
#include "views/DialogHelpers.h"
#include "views/FitTexts.h"
#include "views/FindReplaceDialog.h"
#include "views/SmallDialogs.h"

using namespace Tovra;

namespace {

void TypeAndPress(InputLineDialog* dialog, const QString& text, bool ok) {
  dialog->Edit()->setText(text);
  (ok ? dialog->OkButton() : dialog->CancelButton())->click();
}

QByteArray BmpOf(QColor colour, int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes;
}

PlcType& AddType(std::list<PlcType>& types, const char16_t* name, const char16_t* information, int items, QColor colour) {
  PlcType& type = types.emplace_back();
  type.Name = name;
  type.Information = information;
  for (int i = 0; i < items; ++i)
    type.Describe.Items.push_back({u"key " + std::u16string(1, char16_t(u'0' + i)), std::u16string(name) + u" value"});
  const QByteArray bmp = BmpOf(colour, 20, 10);
  type.Picture = PlcPicture{20, 10, 32, std::vector<uint8_t>(bmp.begin(), bmp.end())};
  type.ManagerVar.Listing = std::u16string(name) + u" memory\r\nline 2";
  type.ManagerFun.StlNamesText = std::u16string(name) + u" LD LDN";
  return type;
}

}  // namespace

class TestSmallDialogs : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() { SetUiLanguage(LangEnglish); }

  void inputDialogsAreLaidOutInDialogUnitsAndOnlyGrow() {
    std::unique_ptr<InputLineDialog> dialogs[] = {
        std::make_unique<CMainInputStrDlg>(nullptr, "prompt", "text"), std::make_unique<CMainPasswordDlg>(nullptr),
        std::make_unique<CMainExecuteScansDlg>(nullptr, 1)};
    const int editWidths[] = {120, 119, 120};
    for (int i = 0; i < 3; ++i) {
      InputLineDialog& d = *dialogs[i];
      d.show();
      QCOMPARE(d.size(), plat::DuSize(143, 58));
      QCOMPARE(d.Label()->geometry(), plat::DuRect(12, 7, 120, 8));
      QCOMPARE(d.Edit()->geometry(), plat::DuRect(12, 19, editWidths[i], 12));
      QCOMPARE(d.OkButton()->geometry(), plat::DuRect(18, 40, 50, 14));
      QCOMPARE(d.CancelButton()->geometry(), plat::DuRect(74, 40, 50, 14));
      QVERIFY(d.OkButton()->isDefault());
      d.resize(d.size() + QSize(101, 41));
      QCOMPARE(d.Label()->geometry(), plat::DuRect(12, 7, 120, 8).translated(0, 20));
      QCOMPARE(d.Edit()->geometry(), plat::DuRect(12, 19, editWidths[i], 12).translated(0, 20).adjusted(0, 0, 101, 0));
      QCOMPARE(d.OkButton()->geometry(), plat::DuRect(18, 40, 50, 14).translated(50, 41));
      QCOMPARE(d.CancelButton()->geometry(), plat::DuRect(74, 40, 50, 14).translated(50, 41));
      d.resize(10, 10);
      QCOMPARE(d.size(), plat::DuSize(143, 58));
    }
  }

  void textsInEveryLanguage_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts");  // password label, scans label, OK, Cancel
    QTest::newRow("en") << 1 << QStringList{"Please Input Password", "Execute Sacs", "OK", "Cancel"};
    QTest::newRow("zh") << 2 << QStringList{"请输入密码", "执行扫描次数", "确定", "取消"};
    QTest::newRow("pt") << 3 << QStringList{"Por favor, insira a senha", "Executar varreduras", "OK", "Cancelar"};
  }
  void textsInEveryLanguage() {
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    SetUiLanguage(language);
    CMainPasswordDlg password(nullptr);
    CMainExecuteScansDlg scans(nullptr, 1);
    QCOMPARE((QStringList{password.Label()->text(), scans.Label()->text(), scans.OkButton()->text(),
                          scans.CancelButton()->text()}),
             texts);
    QCOMPARE(password.windowTitle(), QString("Varn Soft"));
  }

  // In the program's font, which falls back to a face wider than the one the dialogs were laid
  // out for, the Find, PLC Type and PLC Information dialogs show every label, radio button and
  // button uncut, and the PLC Type dialog at its first size the longest description of a shipped
  // type whole in its box and the longest item name of a shipped type whole in its column.
  void dialogsShowEveryTextUncut_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts");  // the dialogs' texts: Find, PLC Type, PLC Information
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("item");
    QTest::newRow("en") << 1
                        << QStringList{"Find What:", "Replace Width:", "Find Up", "Find Down", "Next", "Replace",
                                       "Replace All", "Select The PLC Type:", "Memory:", "Instruction Set:", "OK", "Cancel",
                                       "Operation Mode", "Last Update:", "Minimum:", "Maximum:", "Fatal Error:",
                                       "Non Fatal Error:"}
                        << "Compact CPU: 14 digital inputs, 10 digital outputs, 2 analog inputs, 1 analog output"
                        << "Digital inputs/outputs";
    QTest::newRow("zh") << 2
                        << QStringList{"查找内容：", "替换为：", "向上查找", "向下查找", "下一个", "替换", "全部替换",
                                       "选择 PLC 类型：", "存储区：", "指令集：", "确定", "取消", "运行模式", "最近一次：",
                                       "最小值：", "最大值：", "致命错误：", "非致命错误："}
                        << "紧凑型CPU：14路数字量输入，10路数字量输出，2路模拟量输入，1路模拟量输出" << "数字量输入/输出";
    QTest::newRow("pt") << 3
                        << QStringList{"Localizar:", "Substituir por:", "Localizar acima", "Localizar abaixo", "Próximo",
                                       "Substituir", "Substituir tudo", "Tipo de CLP:", "Memória:", "Instruções:", "OK",
                                       "Cancelar", "Modo de operação", "Última atualização:", "Mínimo:", "Máximo:",
                                       "Erro fatal:", "Erro não fatal:"}
                        << "CPU compacta: 14 entradas digitais, 10 saídas digitais, 2 entradas analógicas, 1 saída analógica"
                        << "Entradas/saídas analógicas";
  }
  void dialogsShowEveryTextUncut() {
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    QFETCH(QString, description);
    QFETCH(QString, item);
    const QFont saved = QApplication::font();
    QApplication::setFont(GdiFont(0));  // as the program does at start
    SetUiLanguage(language);
    CFindAndReplaceDlg find(nullptr, GetEnvironment());
    std::list<PlcType> types;
    AddType(types, u"K1", u"K1", 1, Qt::red);
    PlcType& shipped = AddType(types, u"K2", description.toStdU16String().c_str(), 2, Qt::blue);
    shipped.Describe.Items[1].Key = item.toStdU16String();
    CMainPlcTypeDlg type(nullptr, types, &shipped);
    type.show();
    CMainPlcInfoDlg information(nullptr, std::vector<uint8_t>(64, 0), nullptr);
    QStringList shown;
    for (QWidget* dialog : {static_cast<QWidget*>(&find), static_cast<QWidget*>(&type),
                            static_cast<QWidget*>(&information)}) {
      for (QWidget* control : dialog->findChildren<QWidget*>()) {
        const int need = TextControlNeed(control);
        if (need == 0) continue;
        const QString text = control->property("text").toString();
        shown << text;
        QVERIFY2(need <= control->width(),
                 qPrintable(QString("%1 needs %2 px, has %3").arg(text).arg(need).arg(control->width())));
      }
    }
    QCOMPARE(type.Types()->currentText(), description);
    QStyleOptionComboBox box;
    box.initFrom(type.Types());
    box.editable = false;
    const QRect field =
        type.Types()->style()->subControlRect(QStyle::CC_ComboBox, &box, QStyle::SC_ComboBoxEditField, type.Types());
    QVERIFY2(type.Types()->fontMetrics().horizontalAdvance(description) <= field.width(),
             qPrintable(QString("the description has %1 px").arg(field.width())));
    QCOMPARE(type.Items()->topLevelItem(1)->text(0), item);
    QTreeWidget* items = type.Items();
    const int itemNeed = items->sizeHintForIndex(items->model()->index(1, 0)).width();
    QVERIFY2(itemNeed <= items->columnWidth(0),
             qPrintable(QString("%1 needs %2 px, has %3").arg(item).arg(itemNeed).arg(items->columnWidth(0))));
    QApplication::setFont(saved);
    for (const QString& text : texts) QVERIFY2(shown.contains(text), qPrintable(text));
  }

  void askTextShowsThePromptAndChangesTheTextOnlyOnOk() {
    for (bool ok : {true, false}) {
      varn_test::ModalScript script;
      QString seenPrompt, seenText;
      varn_test::AnswerDialogsWith<CMainInputStrDlg>(script, [&](CMainInputStrDlg* d) {
        seenPrompt = d->Label()->text();
        seenText = d->Edit()->text();
        TypeAndPress(d, "Network 7", ok);
      });
      std::u16string text = u"old";
      QCOMPARE(AskText(u"Rename the block", text), ok);
      QCOMPARE(seenPrompt, QString("Rename the block"));
      QCOMPARE(seenText, QString("old"));
      QCOMPARE(text, ok ? std::u16string(u"Network 7") : std::u16string(u"old"));
    }
  }

  void passwordIsHiddenAtMostEightCharactersAndHandedOverOnce() {
    CMainPasswordDlg dialog(nullptr);
    dialog.show();
    QCOMPARE(dialog.Edit()->echoMode(), QLineEdit::Password);
    QTest::keyClicks(dialog.Edit(), "123456789");
    QCOMPARE(dialog.Edit()->text(), QString("12345678"));
    QCOMPARE(dialog.TakePassword(), std::u16string(u"12345678"));
    QCOMPARE(dialog.Edit()->text(), QString());
    QCOMPARE(dialog.TakePassword(), std::u16string());
  }

  // The core asks for the password from its worker; the answer is the field the PLC takes.
  void passwordFromAWorker() {
    for (const varn_test::PasswordFieldCase& c : varn_test::PasswordFieldCases()) {
      if (c.password.size() > 8) continue;  // the dialog cannot take it
      varn_test::ModalScript script;
      varn_test::AnswerDialogsWith<CMainPasswordDlg>(script, [&](CMainPasswordDlg* d) {
        TypeAndPress(d, QString::fromStdU16String(c.password), true);
      });
      std::vector<uint8_t> field{1, 2, 3};
      bool answer = false;
      varn_test::RunOnWorker([&] { answer = AskPlcPassword(field); });
      QCOMPARE(answer, c.field.has_value());
      QCOMPARE(field, c.field.value_or(std::vector<uint8_t>{1, 2, 3}));
    }
    varn_test::ModalScript script;
    varn_test::AnswerDialogsWith<CMainPasswordDlg>(script, [](CMainPasswordDlg* d) { TypeAndPress(d, "secret", false); });
    std::u16string typed = u"before";
    bool answer = true;
    varn_test::RunOnWorker([&] { answer = AskPlcPasswordText(typed); });
    QVERIFY(!answer);
    QCOMPARE(typed, std::u16string(u"before"));
  }

  // A refused count shows why and leaves the dialog open; the count handed back is the one
  // accepted, commas and all.
  void scanCountIsCheckedBeforeOk_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("message");  // empty: accepted at once
    QTest::addColumn<int>("count");
    QTest::newRow("10") << "10" << "" << 10;
    QTest::newRow("1,0") << "1,0" << "" << 10;
    QTest::newRow("blank 12 letter") << " 12x" << "" << 12;
    QTest::newRow("0") << "0" << "Execute Scans\nInput number out of range" << 3;
    QTest::newRow("256") << "256" << "Execute Scans\nInput number out of range" << 3;
    QTest::newRow("-3") << "-3" << "Execute Scans\nInput number out of range" << 3;
    QTest::newRow("letters") << "many" << "Execute Scans\nPlease input a number" << 3;
    QTest::newRow("empty") << "" << "Execute Scans\nPlease input a number" << 3;
  }
  void scanCountIsCheckedBeforeOk() {
    QFETCH(QString, first);
    QFETCH(QString, message);
    QFETCH(int, count);
    varn_test::ModalScript script({IdOk});
    int opened = 0;
    QString preset;
    varn_test::AnswerDialogsWith<CMainExecuteScansDlg>(script, [&](CMainExecuteScansDlg* d) {
      if (opened++ == 0) preset = d->Edit()->text();
      TypeAndPress(d, opened == 1 ? first : "3", true);
    });
    uint8_t scans = 1;
    bool answer = false;
    varn_test::RunOnWorker([&] { answer = AskScanCount(scans); });
    QVERIFY(answer);
    QCOMPARE(preset, QString("1"));
    QCOMPARE(int(scans), count);
    QCOMPARE(script.boxes.size(), size_t(message.isEmpty() ? 0 : 1));
    if (!message.isEmpty()) QCOMPARE(script.boxes[0].text, message);
  }

  void scanCountCancelled() {
    varn_test::ModalScript script;
    varn_test::AnswerDialogsWith<CMainExecuteScansDlg>(script, [](CMainExecuteScansDlg* d) { TypeAndPress(d, "20", false); });
    uint8_t scans = 7;
    QVERIFY(!AskScanCount(scans));
    QCOMPARE(int(scans), 7);
  }

  void plcInformation() {
    PlcTypeDescription type;
    type.FatalErrors = {{2, u"Watchdog"}};
    type.Module.Types = {{0x31, u"AI4", u"4 analog inputs"}};
    std::vector<uint8_t> reply(80, 0);
    const char version[] = "CPU 1.2";
    std::copy(version, version + 7, reply.begin());
    reply[37] = 1;
    reply[38] = 17;
    reply[44] = 2;
    reply[48] = 0x31;
    reply[49] = 0x21;
    varn_test::ModalScript script;
    QStringList fields;
    QStringList firstModule;
    int rows = -1;
    varn_test::AnswerDialogsWith<CMainPlcInfoDlg>(script, [&](CMainPlcInfoDlg* d) {
      for (int i = 0; i < 9; ++i) fields << d->FieldText(i);
      rows = d->Modules()->topLevelItemCount();
      for (int c = 0; c < 4; ++c) firstModule << d->Modules()->topLevelItem(0)->text(c);
      d->accept();
    });
    bool answer = false;
    varn_test::RunOnWorker([&] { answer = ShowPlcInfo(reply, &type); });
    QVERIFY(answer);
    QCOMPARE(fields, (QStringList{"RUN", "CPU 1.2", "17", "0", "0", "2", "0", "Watchdog", ""}));
    QCOMPARE(rows, 16);
    QCOMPARE(firstModule, (QStringList{"1", "AI4", "4 analog inputs", "H:2, S:1"}));

    CMainPlcInfoDlg empty(nullptr, std::vector<uint8_t>(70, 1), &type);
    for (int i = 0; i < 9; ++i) QCOMPARE(empty.FieldText(i), QString());
    QCOMPARE(empty.Modules()->topLevelItemCount(), 0);
    QCOMPARE(empty.Modules()->headerItem()->text(0), QString("ID"));
    QCOMPARE(empty.windowTitle(), QString("PLC Information"));
  }

  void choosingAPlcType() {
    std::list<PlcType> types;
    AddType(types, u"K1", u"K1 compact", 3, Qt::red);
    AddType(types, u"K2", u"K2 first", 1, Qt::green);
    AddType(types, u"K2", u"K2 second", 2, Qt::blue);

    // A name that no type has: no dialog.
    {
      varn_test::ModalScript script;
      int dialogs = 0;
      script.onOtherDialog = [&](QDialog* d) {
        ++dialogs;
        d->reject();
      };
      std::u16string name = u"K9";
      QVERIFY(!ChoosePlcType(types, name));
      QCOMPARE(name, std::u16string(u"K9"));
      QCOMPARE(dialogs, 0);
    }

    varn_test::ModalScript script;
    QString preselected;
    varn_test::AnswerDialogsWith<CMainPlcTypeDlg>(script, [&](CMainPlcTypeDlg* d) {
      preselected = d->Types()->currentText();
      d->Types()->setCurrentIndex(0);
      emit d->Types()->activated(0);
      d->accept();
    });
    std::u16string name = u"K2";
    QVERIFY(ChoosePlcType(types, name));
    QCOMPARE(preselected, QString("K2 second"));  // the last of that name
    QCOMPARE(name, std::u16string(u"K1"));

    varn_test::AnswerDialogsWith<CMainPlcTypeDlg>(script, [](CMainPlcTypeDlg* d) { d->reject(); });
    QVERIFY(!ChoosePlcType(types, name));
    QCOMPARE(name, std::u16string(u"K1"));
  }

  void showingATypeReplacesEverythingAtOnce() {
    std::list<PlcType> types;
    AddType(types, u"K1", u"K1 compact", 3, Qt::red);
    const PlcType& k2 = AddType(types, u"K2", u"K2 block", 1, Qt::blue);
    CMainPlcTypeDlg dialog(nullptr, types, &types.front());
    QCOMPARE(dialog.Types()->count(), 2);
    QCOMPARE(dialog.Items()->topLevelItemCount(), 3);
    QCOMPARE(dialog.Items()->headerItem()->text(1), QString("Value"));
    QCOMPARE(dialog.Picture()->pixmap().toImage().pixelColor(1, 1), QColor(Qt::red));
    QCOMPARE(dialog.MemorySummary()->toPlainText(), QString("K1 memory\nline 2"));

    dialog.Types()->setCurrentIndex(1);
    emit dialog.Types()->activated(1);
    QCOMPARE(dialog.Selected(), &k2);
    QCOMPARE(dialog.Items()->topLevelItemCount(), 1);  // the surplus rows are gone
    QCOMPARE(dialog.Items()->topLevelItem(0)->text(1), QString("K2 value"));
    QCOMPARE(dialog.Picture()->pixmap().toImage().pixelColor(1, 1), QColor(Qt::blue));
    QCOMPARE(dialog.MemorySummary()->toPlainText(), QString("K2 memory\nline 2"));
    QCOMPARE(dialog.InstructionSummary()->toPlainText(), QString("K2 LD LDN"));

    // A selection change that the user did not make shows nothing new.
    dialog.Types()->setCurrentIndex(0);
    QCOMPARE(dialog.Selected(), &k2);
  }

  // The PLC type dialog loses at most a quarter of its height; its column of controls never
  // overlaps, whether it grows or shrinks.
  void plcTypeDialogResizes() {
    std::list<PlcType> types;
    AddType(types, u"K1", u"K1", 1, Qt::red);
    CMainPlcTypeDlg dialog(nullptr, types, &types.front());
    dialog.show();
    const QSize initial = plat::DuSize(270, 249);
    QCOMPARE(dialog.size(), initial);
    QCOMPARE(dialog.MemorySummary()->geometry(), plat::DuRect(69, 118, 198, 53));
    dialog.resize(1, 1);
    QCOMPARE(dialog.size(), QSize(initial.width(), initial.height() * 3 / 4));
    for (QSize size : {QSize(initial.width(), initial.height() * 3 / 4), initial, initial + QSize(50, 301)}) {
      dialog.resize(size);
      QVERIFY(dialog.Items()->geometry().bottom() < dialog.MemorySummary()->geometry().top());
      QVERIFY(dialog.MemorySummary()->geometry().bottom() < dialog.InstructionSummary()->geometry().top());
      QVERIFY(dialog.InstructionSummary()->geometry().height() > 0);
      QCOMPARE(dialog.MemorySummary()->geometry().right(), dialog.Items()->geometry().right() + 6);
    }
  }
};

QTEST_MAIN(TestSmallDialogs)
#include "tst_SmallDialogs.moc"
