// The Modbus address dialog: its layout, the query on every change of the operand and of the
// kind, the cleared display on a failure, and the Reference button.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "env/Language.h"
#include "env/ManagerVar.h"
#include "platform/widgets/DialogUnits.h"
#include "views/ModbusAddressDialog.h"

using namespace Tovra;

namespace {

ManagerVar Library() {
  ManagerVar library;
  Region v;
  v.Slot = 1;
  v.Name = u"V";
  v.Area = AreaRo;
  v.AreaEnd = 1024;
  v.Use = KindDirect;
  Access bit;
  bit.Step = WidthByte;
  bit.Offset = WidthByte;
  Access word = bit;
  word.Name = u"W";
  word.Width = WidthWord;
  v.Accesses = {bit, word};
  library.Regions.push_back(v);
  return library;
}

QStringList Labels(const CModbusAddressQueryDlg& d) {
  QStringList labels;
  for (int r = 0; r < 4; ++r) labels << d.RowLabel(r)->text();
  return labels;
}

QList<int> Marked(const CModbusAddressQueryDlg& d) {
  QList<int> marked;
  for (int x = 0; x < 64; ++x)
    if (d.BitMarked(x / 16, x % 16)) marked << x;
  return marked;
}

}  // namespace

class TestModbusAddressDialog : public QObject {
  Q_OBJECT
 private slots:
  void layoutAndTexts() {
    const ManagerVar library = Library();
    for (int language : {1, 2, 3}) {
      SetUiLanguage(language);
      CModbusAddressQueryDlg dialog(nullptr, library);
      const QStringList captions{"MODBUS Address Query", "MODBUS 地址查询", "Consulta de endereço MODBUS"};
      QCOMPARE(dialog.windowTitle(), captions[language - 1]);
      QCOMPARE(dialog.size(), plat::DuSize(276, 116));
      QCOMPARE(dialog.Kind()->count(), 2);
      QCOMPARE(dialog.Kind()->itemText(1), QString("WORD"));
      QCOMPARE(dialog.Kind()->currentText(), QString("BOOL"));
      QCOMPARE(dialog.Bit(3, 15)->geometry(), QRect(94 + 18 * 15, 60 + 60, 16, 16));
      QCOMPARE(dialog.Bit(3, 15)->objectName(), QString("bit163"));
      // The first query ran with an empty operand: nothing to show.
      QCOMPARE(Labels(dialog), QStringList(4, QString()));
    }
    SetUiLanguage(LangEnglish);
  }

  void everyChangeQueriesAgain() {
    const ManagerVar library = Library();
    CModbusAddressQueryDlg dialog(nullptr, library);
    dialog.show();
    QTest::keyClicks(dialog.Operand(), "VW4");
    QCOMPARE(Labels(dialog), QStringList(4, QString()));  // "VW4" is no bit: BOOL finds nothing
    QCOMPARE(Marked(dialog), QList<int>{});
    dialog.Kind()->setCurrentIndex(1);
    emit dialog.Kind()->activated(1);
    QCOMPARE(Labels(dialog), (QStringList{"0x4:2", "0x4:3", "0x4:4", "0x4:5"}));
    QList<int> word;
    for (int x = 0; x < 16; ++x) word << x;
    QCOMPARE(Marked(dialog), word);
    QVERIFY(dialog.Bit(0, 0)->pixmap().toImage() != dialog.Bit(1, 0)->pixmap().toImage());
    // "V" reads as the bit V0.0, which a word cannot be.
    QTest::keyClick(dialog.Operand(), Qt::Key_Backspace);
    QTest::keyClick(dialog.Operand(), Qt::Key_Backspace);
    QCOMPARE(Labels(dialog), QStringList(4, QString()));
    QCOMPARE(Marked(dialog), QList<int>{});
    QCOMPARE(dialog.Bit(0, 0)->pixmap().toImage(), dialog.Bit(1, 0)->pixmap().toImage());
  }

  void referenceEditsTheOperandWithTheKeyOfTheKind() {
    const ManagerVar library = Library();
    {
      CModbusAddressQueryDlg dialog(nullptr, library);
      QVERIFY(!dialog.Reference()->isEnabled());
    }
    QStringList keys;
    bool answer = true;
    CModbusAddressQueryDlg dialog(nullptr, library, [&](std::u16string& text, std::u16string_view key) {
      keys << QString::fromStdU16String(std::u16string(key)) + "/" + QString::fromStdU16String(text);
      text = u"V2.3";
      return answer;
    });
    dialog.Operand()->setText("V0.0");
    dialog.Reference()->click();
    QCOMPARE(dialog.Operand()->text(), QString("V2.3"));
    QCOMPARE(Labels(dialog).first(), QString("0x4:1 0x0:16"));
    QCOMPARE(Marked(dialog), QList<int>{3});
    dialog.Kind()->setCurrentIndex(1);
    emit dialog.Kind()->activated(1);
    answer = false;
    dialog.Reference()->click();
    QCOMPARE(dialog.Operand()->text(), QString("V2.3"));
    QCOMPARE(keys, (QStringList{"Tv:/V0.0", "Wv:/V2.3"}));
  }
};

QTEST_MAIN(TestModbusAddressDialog)
#include "tst_ModbusAddressDialog.moc"
