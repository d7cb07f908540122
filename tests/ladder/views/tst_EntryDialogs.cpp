// The element entry dialogs on projects of the shipped PLC types: the input line with its kind
// picture, mark and OK; the device and device-details dialogs; the instruction and reference
// dialogs; and the Reference buttons that chain them.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "EditorFixture.h"
#include "env/Constant.h"
#include "model/Project.h"
#include "support/ModalScript.h"
#include "views/DeviceDialogs.h"
#include "views/EditorInputDialog.h"
#include "views/EntryDialogLayout.h"
#include "views/InstructionDialogs.h"
#include "views/InstructionLine.h"
#include "views/QtText.h"

using namespace Tovra;

namespace {

constexpr const char* kStd = "ZR50-TLMQV81";
constexpr const char* kFx = "ZR32-KPTN40";

int RowStartingWith(const QListWidget* list, const QString& prefix) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text().startsWith(prefix)) return i;
  return -1;
}

}  // namespace

class TestEntryDialogs : public QObject {
  Q_OBJECT
 private slots:
  void inputLineShowsKindAndSendsNormalForm_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("sent");
    QTest::newRow("coil, two operands") << kFx << "LAD_OUT T0 K10" << 4 << "T0, K10" << true << "LAD_OUT  T0, K10";
    QTest::newRow("contact name alone") << kFx << "LAD_LD" << 0 << "" << false << "LAD_LD";
    QTest::newRow("falling edge") << kFx << "LAD_LDF,,X3" << 3 << "X3" << true << "LAD_LDF  X3";
    QTest::newRow("box") << kFx << " LAD_MOV,K1 ,D0" << 5 << "LAD_MOV  K1, D0" << true << "LAD_MOV  K1, D0";
    QTest::newRow("comment kept") << kFx << "LAD_LD X0 //go, now" << 0 << "X0//go, now" << true
                                  << "LAD_LD  X0//go, now";
    QTest::newRow("standard box") << kStd << "LAD_MOVW_ENO VW0 VW2" << 5 << "LAD_MOVW_ENO  VW0, VW2" << true
                                  << "LAD_MOVW_ENO  VW0, VW2";
    QTest::newRow("unknown") << kStd << "LAD_FOO I0.0" << 5 << "LAD_FOO  I0.0" << false << "LAD_FOO  I0.0";
  }
  void inputLineShowsKindAndSendsNormalForm() {
    QFETCH(QString, type);
    QFETCH(QString, opened);
    QFETCH(int, kind);
    QFETCH(QString, edit);
    QFETCH(bool, valid);
    QFETCH(QString, sent);
    varn_test::PushShippedProject(type.toStdString());
    CEditorInputDlg dialog(nullptr);
    std::vector<std::u16string> taken;
    dialog.SetLineTaker([&](std::u16string_view line) {
      taken.emplace_back(line);
      return true;
    });
    dialog.show();
    dialog.OpenInputWithText(ToU16(opened));
    QCOMPARE(dialog.Kind(), kind);
    QCOMPARE(dialog.Edit()->text(), edit);
    QCOMPARE(ShowsValidMark(dialog.Mark()), valid);
    QCOMPARE(dialog.Edit()->selectedText(), edit);
    dialog.accept();
    QCOMPARE(taken.size(), size_t(1));
    QCOMPARE(ToQString(taken[0]), sent);
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.Edit()->text().isEmpty());
  }

  // A typed box line stays as typed; the line sent is its normal form. Typing never changes
  // the kind.
  void typedLineIsValidatedAsItChanges() {
    varn_test::PushShippedProject(kFx);
    CEditorInputDlg dialog(nullptr);
    dialog.show();
    dialog.OpenInputWithText(u"");
    QTest::keyClicks(dialog.Edit(), "LAD_MOV K1 D0");
    QCOMPARE(dialog.Edit()->text(), QString("LAD_MOV K1 D0"));
    QCOMPARE(dialog.Line(), u"LAD_MOV  K1, D0");
    QVERIFY(ShowsValidMark(dialog.Mark()));
    dialog.Edit()->setText("LAD_LD X0");
    QCOMPARE(dialog.Kind(), 5);
    QVERIFY(ShowsValidMark(dialog.Mark()));  // the box kind looks the contact up by its name
    dialog.Edit()->setText("LAD_MOV K1 D0 D2");
    QVERIFY(!ShowsValidMark(dialog.Mark()));
  }

  // Every opening replaces the edit's text, an empty one included, so a kept dialog never sends
  // the previous operands under the new mnemonic.
  void openingReplacesTheText() {
    varn_test::PushShippedProject(kFx);
    CEditorInputDlg dialog(nullptr);
    std::vector<std::u16string> taken;
    dialog.SetLineTaker([&](std::u16string_view line) {
      taken.emplace_back(line);
      return true;
    });
    dialog.KeepBox()->setChecked(true);
    dialog.show();
    dialog.OpenInputWithText(u"LAD_LD X0");
    dialog.accept();
    dialog.OpenInputWithText(u"LAD_OUT");
    QCOMPARE(dialog.Edit()->text(), QString());
    QCOMPARE(dialog.Line(), u"LAD_OUT");
    dialog.OpenInputWithText(u"LAD_MOV K1 D0");
    dialog.OpenInputWithText(u"");
    QCOMPARE(dialog.Kind(), 5);
    QCOMPARE(dialog.Edit()->text(), QString());
    QVERIFY(!ShowsValidMark(dialog.Mark()));
    QCOMPARE(taken, std::vector<std::u16string>{u"LAD_LD  X0"});
  }

  void okKeepsWhatNothingTook() {
    varn_test::PushShippedProject(kFx);
    CEditorInputDlg dialog(nullptr);
    int offers = 0;
    bool takes = false;
    dialog.show();
    dialog.OpenInputWithText(u"LAD_LD X0");
    dialog.accept();  // no taker at all
    QVERIFY(dialog.isVisible());
    dialog.SetLineTaker([&](std::u16string_view) {
      ++offers;
      return takes;
    });
    dialog.accept();
    QCOMPARE(offers, 1);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.Edit()->text(), QString("X0"));
    // With the box on, a taken line stays for the next insert.
    takes = true;
    dialog.KeepBox()->setChecked(true);
    dialog.accept();
    dialog.accept();
    QCOMPARE(offers, 3);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.Edit()->text(), QString("X0"));
    // Cancel sends nothing and empties the edit.
    dialog.reject();
    QCOMPARE(offers, 3);
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.Edit()->text().isEmpty());
  }

  // Reference opens the dialog of the kind; its result goes into the edit and is validated.
  void referenceOpensTheDialogOfTheKind() {
    varn_test::PushShippedProject(kFx);
    CEditorInputDlg dialog(nullptr);
    dialog.show();
    QString opened;
    varn_test::ModalScript script;
    script.onOtherDialog = [&](QDialog* d) {
      opened = d->metaObject()->className();
      if (auto* device = qobject_cast<CEditorDeviceDlg*>(d)) device->SetValueEdit()->setText("K10");
      if (auto* detail = qobject_cast<CEditorDeviceDetailDlg*>(d)) detail->OperandEdit()->setText("X7");
      if (auto* instruction = qobject_cast<CEditorInstructionDlg*>(d)) instruction->RowEdit(1)->setText("D4");
      d->accept();
    };

    dialog.OpenInputWithText(u"LAD_OUT T0");
    dialog.ReferenceButton()->click();
    QCOMPARE(opened, QString("Tovra::VarnSoft::CEditorDeviceDlg"));
    QCOMPARE(dialog.Edit()->text(), QString("T0, K10"));
    QVERIFY(ShowsValidMark(dialog.Mark()));

    dialog.OpenInputWithText(u"LAD_LDI X0");
    dialog.ReferenceButton()->click();
    QCOMPARE(opened, QString("Tovra::VarnSoft::CEditorDeviceDetailDlg"));
    QCOMPARE(dialog.Edit()->text(), QString("X7"));
    QCOMPARE(dialog.Line(), u"LAD_LDI  X7");

    dialog.OpenInputWithText(u"LAD_MOV K1 D0");
    dialog.ReferenceButton()->click();
    QCOMPARE(opened, QString("Tovra::VarnSoft::CEditorInstructionDlg"));
    QCOMPARE(dialog.Edit()->text(), QString("LAD_MOV  K1, D4"));
  }

  void deviceDialogRows() {
    varn_test::PushShippedProject(kFx);
    {
      // One operand: the set value may still be given; its empty text is marked invalid.
      CEditorDeviceDlg device(nullptr, CurrentProject(), 0, u"Y0");
      QVERIFY(ShowsValidMark(device.DeviceMark()));
      QVERIFY(device.SetValueReference()->isEnabled());
      QVERIFY(!ShowsValidMark(device.SetValueMark()));
      device.accept();
      QCOMPARE(device.Text(), u"Y0");
      // A timer needs its preset: alone it is no device of the one-operand coil.
      device.DeviceEdit()->setText("T0");
      QVERIFY(!ShowsValidMark(device.DeviceMark()));
    }
    {
      CEditorDeviceDlg device(nullptr, CurrentProject(), 0, u"T0 K10 K20");
      QCOMPARE(device.SetValueEdit()->text(), QString("K10"));
      QVERIFY(ShowsValidMark(device.SetValueMark()));
      device.SetValueEdit()->setText("X0");
      QVERIFY(!ShowsValidMark(device.SetValueMark()));
      device.accept();
      QCOMPARE(device.Text(), u"T0, X0");
    }
  }

  void deviceDetailsControls() {
    varn_test::PushShippedProject(kStd);
    {
      CEditorDeviceDetailDlg detail(nullptr, CurrentProject(), false, 0, u"Dcavp:", DataTypeDword, u"&VB4");
      QCOMPARE(detail.OperandEdit()->text(), QString("VB4"));
      QVERIFY(ShowsValidMark(detail.Mark()));
      QVERIFY(detail.AddressButton()->isChecked() && detail.AddressButton()->isEnabled());
      QVERIFY(!detail.ValueButton()->isEnabled() && !detail.ValueButton()->isChecked());
      QCOMPARE(detail.KindsList()->currentRow(), detail.Model().CurrentForm());
      detail.accept();
      QCOMPARE(detail.Text(), u"&VB4");
    }
    {
      // An unknown operand clears and disables every modifier; a list entry brings them back.
      CEditorDeviceDetailDlg detail(nullptr, CurrentProject(), false, 0, u"Dcavp:", DataTypeDword, u"ZZ9");
      QVERIFY(!ShowsValidMark(detail.Mark()));
      for (QRadioButton* b : {detail.ValueButton(), detail.AddressButton(), detail.PointerButton()})
        QVERIFY(!b->isEnabled() && !b->isChecked());
      QCOMPARE(detail.KindsList()->currentRow(), -1);
      const int pointer = RowStartingWith(detail.KindsList(), "*");
      QVERIFY(pointer >= 0);
      detail.KindsList()->setCurrentRow(pointer);
      QVERIFY(ShowsValidMark(detail.Mark()));
      QVERIFY(detail.PointerButton()->isChecked());
      detail.accept();
      QVERIFY(detail.Text().starts_with(u"*"));
      // The constant entry writes the type's zero.
      detail.KindsList()->setCurrentRow(detail.KindsList()->count() - 1);
      QCOMPARE(detail.OperandEdit()->text(), QString("16#00000000"));
      QVERIFY(!detail.PointerButton()->isEnabled());
    }
  }

  void deviceDetailsGroupsRegistersAndSymbols() {
    Project& project = varn_test::PushShippedProject(kFx);
    project.symbolTables.SetRowType(0, 0, DataTypeInt);
    project.symbolTables.SetRowName(0, 0, u"Level");
    project.symbolTables.SetRowAddress(0, 0, u"D20");
    CEditorDeviceDetailDlg detail(nullptr, project, false, 0, u"Wcvz:", DataTypeInt, u"D10Z1");
    QCOMPARE(detail.OperandEdit()->text(), QString("D10"));
    QVERIFY(detail.ValueButton()->isChecked());
    QVERIFY(detail.IndexList()->isEnabled());
    QCOMPARE(detail.IndexList()->currentText(), QString("Z1"));
    detail.IndexList()->setCurrentIndex(0);  // "NONE"
    detail.accept();
    QCOMPARE(detail.Text(), u"D10");

    // A word of bits needs a group: typed without one it is invalid with nothing to choose.
    detail.OperandEdit()->setText("X0");
    QVERIFY(!ShowsValidMark(detail.Mark()));
    QVERIFY(!detail.BitGroupList()->isEnabled() && !detail.IndexList()->isEnabled());
    const int x = RowStartingWith(detail.KindsList(), "K4X0");
    QVERIFY(x >= 0);
    detail.KindsList()->setCurrentRow(x);
    QCOMPARE(detail.OperandEdit()->text(), QString("X000"));
    QVERIFY(detail.BitGroupList()->isEnabled());
    QCOMPARE(detail.BitGroupList()->currentText(), QString("K1"));
    detail.BitGroupList()->setCurrentIndex(3);
    detail.accept();
    QCOMPARE(detail.Text(), u"K4X000");

    // A symbol writes its address, not its name.
    const int symbol = RowStartingWith(detail.SymbolsList(), "Level");
    QVERIFY(symbol >= 0);
    detail.SymbolsList()->setCurrentRow(symbol);
    QCOMPARE(detail.OperandEdit()->text(), QString("D20"));
    QVERIFY(ShowsValidMark(detail.Mark()));
  }

  void instructionDialogRows() {
    varn_test::PushShippedProject(kStd);
    CEditorInstructionDlg dialog(nullptr, CurrentProject(), 0, u"LAD_MOVW_ENO VW0 //copy, then go");
    dialog.show();
    QVERIFY(ShowsValidMark(dialog.InstructionMark()));
    QVERIFY(ShowsValidMark(dialog.RowMark(0)));
    QVERIFY(dialog.RowEdit(1)->isEnabled() && dialog.RowReference(1)->isEnabled());
    QVERIFY(!ShowsValidMark(dialog.RowMark(1)));
    for (int k = 2; k < CEditorInstructionDlg::kRows; ++k) QVERIFY(!dialog.RowEdit(k)->isEnabled());
    dialog.RowEdit(1)->setText("5");  // no constant for the output
    QVERIFY(!ShowsValidMark(dialog.RowMark(1)));
    dialog.RowEdit(1)->setText("VW2");
    QVERIFY(ShowsValidMark(dialog.RowMark(1)));
    // An operand row holds an operand: a paste past its bound is refused, the row keeping its text.
    {
      varn_test::ModalScript script({IdOk});
      QApplication::clipboard()->setText(QString(140000, u'x'));
      dialog.RowEdit(1)->selectAll();
      QTest::keyClick(dialog.RowEdit(1), Qt::Key_V, Qt::ControlModifier);
      QTRY_COMPARE(script.boxes.size(), size_t(1));
      QVERIFY(script.boxes[0].text.endsWith("has 140000 bytes, more than the 131068 bytes a project file keeps of an operand"));
      QCOMPARE(dialog.RowEdit(1)->text(), QString("VW2"));
    }
    dialog.RowEdit(1)->clear();

    // An unknown instruction disables the rows but keeps the last known instruction's pins.
    dialog.InstructionEdit()->setText("LAD_FOO");
    QVERIFY(!ShowsValidMark(dialog.InstructionMark()));
    QVERIFY(!dialog.RowEdit(0)->isEnabled());
    dialog.accept();
    QCOMPARE(dialog.Line(), u"LAD_FOO  VW0, //copy, then go");

    // Without an instruction the dialog stays open: the first operand is no mnemonic.
    CEditorInstructionDlg empty(nullptr, CurrentProject(), 0, u"LAD_MOVW_ENO VW0 VW2");
    empty.show();
    empty.InstructionEdit()->clear();
    empty.accept();
    QVERIFY(empty.isVisible());
    QCOMPARE(empty.result(), int(QDialog::Rejected));
    QVERIFY(empty.Line().empty());
  }

  void instructionDialogTakesSixOperands() {
    varn_test::PushShippedProject(kStd);
    CEditorInstructionDlg dialog(nullptr, CurrentProject(), 0, u"X a b c d e f g h");
    QCOMPARE(dialog.InstructionEdit()->text(), QString("X"));
    QCOMPARE(dialog.RowEdit(5)->text(), QString("f"));
  }

  void referenceDialogFindsVariants() {
    varn_test::PushShippedProject(kFx);
    CEditorInstructionReferDlg refer(nullptr, CurrentProject(), u"LAD_DCMPP");
    QVERIFY(ShowsValidMark(refer.Mark()));
    QCOMPARE(refer.Edit()->text(), QString("CMP"));
    QVERIFY(refer.TypeList()->currentRow() >= 0);
    QVERIFY(refer.InstructionList()->currentItem()->text().startsWith("CMP"));
    QCOMPARE(refer.WidthList()->currentText(), QString("DWORD"));
    QVERIFY(refer.PulseBox()->isEnabled() && refer.PulseBox()->isChecked());
    refer.accept();
    QCOMPARE(refer.Text(), u"LAD_DCMPP");

    refer.WidthList()->setCurrentText("WORD");
    refer.PulseBox()->setChecked(false);
    refer.accept();
    QCOMPARE(refer.Text(), u"LAD_CMP");

    // A unit's own name is found and shown, and comes back as typed.
    refer.Edit()->setText("LAD_CMPP");
    QCOMPARE(refer.WidthList()->currentText(), QString("WORD"));
    QVERIFY(refer.PulseBox()->isChecked());
    refer.WidthList()->setCurrentText("DWORD");
    refer.accept();
    QCOMPARE(refer.Text(), u"LAD_CMPP");

    // Nothing known: everything cleared, the text comes back.
    refer.Edit()->setText("NOPE");
    QVERIFY(!ShowsValidMark(refer.Mark()));
    QCOMPARE(refer.InstructionList()->count(), 0);
    QVERIFY(!refer.WidthList()->isEnabled() && !refer.PulseBox()->isEnabled());
    refer.accept();
    QCOMPARE(refer.Text(), u"NOPE");

    // Choosing a type shows its first instruction and keeps the chosen width where it can.
    refer.Edit()->setText("CMP");
    refer.WidthList()->setCurrentText("DWORD");
    const int other = refer.TypeList()->currentRow() == 0 ? 1 : 0;
    refer.TypeList()->setCurrentRow(other);
    QCOMPARE(refer.InstructionList()->currentRow(), 0);
    QVERIFY(refer.Edit()->text() != "CMP");
    QVERIFY(ShowsValidMark(refer.Mark()));
  }

  // The rules share the growth out: halves and thirds rounded toward zero.
  void resizeRules() {
    const std::vector<ControlShift> input = InputLineShifts(41, 9);
    QCOMPARE(input[0], (ControlShift{0, 4, 0, 0}));   // picture
    QCOMPARE(input[3], (ControlShift{0, 4, 41, 0}));  // edit
    QCOMPARE(input[5], (ControlShift{20, 9, 0, 0}));  // OK
    const std::vector<ControlShift> detail = DeviceDetailShifts(31, 12);
    QCOMPARE(detail.size(), size_t(18));
    QCOMPARE(detail[1], ControlShift{});                // mark
    QCOMPARE(detail[2], (ControlShift{0, 0, 10, 0}));   // edit
    QCOMPARE(detail[12], (ControlShift{10, 0, 10, 12})); // kinds list
    QCOMPARE(detail[14], (ControlShift{20, 0, 11, 12})); // symbols list
    QCOMPARE(detail[15], (ControlShift{31, 0, 0, 0}));  // OK
    const std::vector<ControlShift> refer = InstructionReferShifts(31, 12);
    QCOMPARE(refer.size(), size_t(13));
    QCOMPARE(refer[7], (ControlShift{20, 12, 0, 0}));   // "Use Width"
    QCOMPARE(refer[8], (ControlShift{20, 12, 11, 0}));  // width list
    QCOMPARE(InstructionShifts(10, 10).size(), size_t(26));
    QCOMPARE(InstructionShifts(10, 10)[7], (ControlShift{10, 5, 0, 0}));  // row 1's Reference
    QCOMPARE(DeviceShifts(10, 10).size(), size_t(11));
  }

  // Growing by 40 pixels moves the input dialog's buttons 20 right and widens its edit by 40;
  // it cannot be made smaller than it opened.
  void inputDialogResizes() {
    varn_test::PushShippedProject(kFx);
    CEditorInputDlg dialog(nullptr);
    dialog.show();
    const QSize initial = dialog.size();
    const QRect edit = dialog.Edit()->geometry();
    const QRect reference = dialog.ReferenceButton()->geometry();
    QCOMPARE(dialog.minimumSize(), initial);
    dialog.resize(initial + QSize(40, 0));
    QCOMPARE(dialog.Edit()->geometry(), edit.adjusted(0, 0, 40, 0));
    QCOMPARE(dialog.ReferenceButton()->geometry(), reference.translated(20, 0));
  }
};

QTEST_MAIN(TestEntryDialogs)
#include "tst_EntryDialogs.moc"
