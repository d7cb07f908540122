// The link settings sheet: each link type opens on its page with its texts shown in the controls
// and OK writes them back unchanged; the page the user picks or edits decides the link type; a
// link without a page stays as it is; the Default buttons; the lists and texts of the pages.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "env/Language.h"
#include "support/ModalScript.h"
#include "views/DialogHelpers.h"
#include "views/LinkSheet.h"

using namespace Tovra;

namespace {

LinkChoices Choices() {
  LinkChoices choices;
  choices.ports = {{u"/dev/ttyS0", u"ttyS0", u"serial8250 (ttyS0)", 0, u"serial8250"},
                   {u"/dev/ttyUSB0", u"ttyUSB0", u"USB Serial (ttyUSB0)", 1, u"USB Serial"}};
  AdapterInfo eth;
  eth.name = eth.description = u"eth0";
  eth.ipAddress = u"192.168.1.10";
  choices.adapters = {eth};
  choices.channels = {{0, u" Virtual (Channel 0)"}, {1, u" Virtual (Channel 1)"}};
  return choices;
}

}  // namespace

Q_DECLARE_METATYPE(Tovra::LinkValues)

class TestLinkSheet : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() { SetUiLanguage(LangEnglish); }

  void eachTypeOpensOnItsPageAndOkWritesItBack_data() {
    QTest::addColumn<LinkValues>("values");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("shown");  // the texts of some of the page's controls
    QTest::newRow("serial") << LinkValues{1, 2, u"/dev/ttyUSB0", u"115200,8,O,2"} << 0
                            << QStringList{"2", "USB Serial (ttyUSB0)", "115200 bps", "ODD", "2 Bit"};
    QTest::newRow("tcp") << LinkValues{2, 0, u"10.0.0.5", u"502,192.168.1.10"} << 1
                         << QStringList{"0", "192.168.1.10 (eth0)", "10.0.0.5", "502"};
    QTest::newRow("kvaser") << LinkValues{4, 1, u"1,1,0", u"250000,0,0,33,34"} << 2
                            << QStringList{"1", " Virtual (Channel 1)", "250,000 bps", "x-", "33", "34"};
    QTest::newRow("canpro") << LinkValues{5, 0, u"1,2,1", u"7,21,22"} << 3
                            << QStringList{"USBCAN2", "DEVICE2", "CAN1", "125,000 bps"};
    QTest::newRow("canalyst") << LinkValues{6, 9, u"0,3,1", u"14,5,6"} << 4
                              << QStringList{"USBCAN2", "DEVICE3", "CAN1", "5,000 bps"};
  }
  void eachTypeOpensOnItsPageAndOkWritesItBack() {
    QFETCH(LinkValues, values);
    QFETCH(int, page);
    QFETCH(QStringList, shown);
    CMainLinkDlg sheet(nullptr, values, Choices());
    sheet.show();
    QCOMPARE(sheet.Tabs()->currentIndex(), page);
    QStringList seen;
    switch (page) {
      case 0: {
        CMainLinkCommDlg& p = *sheet.Serial();
        seen << p.station->currentText() << p.port->currentText() << p.baud->currentText() << p.parity->currentText()
             << p.stopBits->currentText();
        break;
      }
      case 1: {
        CMainLinkTcpDlg& p = *sheet.Tcp();
        seen << p.station->currentText() << p.adapter->currentText() << p.ipAddress->text() << p.port->text();
        break;
      }
      case 2: {
        CMainLinkCankDlg& p = *sheet.Kvaser();
        seen << p.station->currentText() << p.channel->currentText() << p.busSpeed->currentText()
             << QString("%1%2").arg(p.exclusive->isChecked() ? "x" : "-", p.noInitAccess->isChecked() ? "x" : "-")
             << p.rx->text() << p.tx->text();
        break;
      }
      default: {
        UsbCanPageBase& p = page == 3 ? static_cast<UsbCanPageBase&>(*sheet.Canpro()) : *sheet.Canalyst();
        seen << p.deviceType->currentText() << p.deviceIndex->currentText() << p.canIndex->currentText()
             << p.busSpeed->currentText();
        break;
      }
    }
    QCOMPARE(seen, shown);
    QCOMPARE(sheet.Values(), values);
  }

  void thePickedOrEditedPageDecides() {
    const LinkValues serial{1, 0, u"/dev/ttyS0", u"9600,8,N,1"};
    CMainLinkDlg sheet(nullptr, serial, Choices());
    sheet.show();
    sheet.Tabs()->setCurrentIndex(1);  // as a click on the tab does
    QCOMPARE(sheet.Values(), (LinkValues{2, 0, u"192.168.1.102", u"502,192.168.1.10"}));
    sheet.Tabs()->setCurrentIndex(3);
    QCOMPARE(sheet.Values(), (LinkValues{5, 0, u"0,0,0", u"3,21,22"}));
  }

  // The simulator's pipe and UDP have no page: OK alone keeps them; a page the user edits or
  // picks is taken.
  void aLinkWithoutAPageStaysUntilAPageIsUsed() {
    const LinkValues pipe{0, 0, u"\\\\.\\PIPE\\TovraSim", u""};
    {
      CMainLinkDlg sheet(nullptr, pipe, Choices());
      sheet.show();
      QCOMPARE(sheet.Tabs()->currentIndex(), 0);
      QCOMPARE(sheet.Values(), pipe);
      sheet.Serial()->DefaultButton()->click();
      QCOMPARE(sheet.Values(), (LinkValues{1, 0, u"/dev/ttyS0", u"9600,8,N,1"}));
    }
    const LinkValues udp{3, 4, u"10.0.0.9", u"device-7"};
    {
      CMainLinkDlg sheet(nullptr, udp, Choices());
      sheet.show();
      QCOMPARE(sheet.Values(), udp);
      sheet.Serial()->baud->setCurrentIndex(7);
      emit sheet.Serial()->baud->activated(7);
      QCOMPARE(sheet.Values(), (LinkValues{1, 0, u"/dev/ttyS0", u"115200,8,N,1"}));
    }
    {
      CMainLinkDlg sheet(nullptr, udp, Choices());
      sheet.show();
      QTest::keyClicks(sheet.Tcp()->port, "0");
      QCOMPARE(sheet.Values(), (LinkValues{2, 0, u"192.168.1.102", u"5020,192.168.1.10"}));
    }
  }

  void defaultButtonsPutTheDefaultsBack() {
    CMainLinkDlg sheet(nullptr, {4, 7, u"1,1,1", u"125000,60,2,100,200"}, Choices());
    sheet.show();
    sheet.Kvaser()->DefaultButton()->click();
    QCOMPARE(sheet.Values(), (LinkValues{4, 0, u"0,0,0", u"500000,50,1,21,22"}));
    sheet.Canalyst()->deviceIndex->setCurrentIndex(2);
    sheet.Canalyst()->DefaultButton()->click();
    QCOMPARE(sheet.Values(), (LinkValues{6, 0, u"0,0,0", u"3,21,22"}));
    sheet.Tcp()->ipAddress->setText("1.2.3.4");
    sheet.Tcp()->DefaultButton()->click();
    QCOMPARE(sheet.Values(), (LinkValues{2, 0, u"192.168.1.102", u"502,192.168.1.10"}));
  }

  // A choice outside a page's list shows nothing chosen, and is written as nothing chosen.
  void choicesOutsideTheLists() {
    CMainLinkDlg sheet(nullptr, {6, 300, u"1,2,1", u"3,21,22"}, Choices());
    QCOMPARE(sheet.Canalyst()->deviceType->currentIndex(), -1);
    QCOMPARE(sheet.Values(), (LinkValues{6, -1, u"0,0,0", u"3,21,22"}));
    CMainLinkDlg serial(nullptr, {1, 0, u"/dev/ttyS0", u"9600,8,N,1"}, LinkChoices{});
    QCOMPARE(serial.Serial()->port->count(), 0);
    QCOMPARE(serial.Values(), (LinkValues{1, 0, u"", u"9600,8,N,1"}));
    CMainLinkDlg tcp(nullptr, {2, 0, u"10.0.0.5", u"502"}, LinkChoices{});
    QCOMPARE(tcp.Values(), (LinkValues{2, 0, u"10.0.0.5", u"502,"}));
  }

  void listsAndTexts_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts");  // caption, OK, Cancel, page titles
    QTest::newRow("en") << 1
                        << QStringList{"Communication", "OK", "Cancel", "Serial Port", "Modbus TCP/IP", "CAN Kvaser",
                                       "CANpro", "CANalyst-II"};
    QTest::newRow("zh") << 2
                        << QStringList{"通讯", "确认", "取消", "串口", "Modbus TCP/IP", "CAN Kvaser", "CANpro",
                                       "CANalyst-II"};
    QTest::newRow("pt") << 3
                        << QStringList{"comunicação", "OK", "Cancelar", "Porta serial", "Modbus TCP/IP", "CAN Kvaser",
                                       "CANpro", "CANalyst-II"};
  }
  void listsAndTexts() {
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    SetUiLanguage(language);
    CMainLinkDlg sheet(nullptr, {1, 0, u"", u""}, Choices());
    QStringList seen{sheet.windowTitle(), sheet.OkButton()->text(), sheet.CancelButton()->text()};
    for (int i = 0; i < sheet.Tabs()->count(); ++i) seen << sheet.Tabs()->tabText(i);
    QCOMPARE(seen, texts);
    QCOMPARE(sheet.Serial()->station->count(), 256);
    QCOMPARE(sheet.Serial()->station->itemText(255), QString("255"));
    QCOMPARE(sheet.Serial()->baud->itemText(5), QString("38400 bps"));
    QCOMPARE(sheet.Serial()->parity->itemText(3), QString("MASK"));
    QCOMPARE(sheet.Kvaser()->busSpeed->count(), 9);
    QCOMPARE(sheet.Kvaser()->busSpeed->itemText(5), QString("83,333 bps"));
    QCOMPARE(sheet.Canpro()->busSpeed->count(), 15);
    QCOMPARE(sheet.Canpro()->busSpeed->itemText(2), QString("666,666 bps"));
    QCOMPARE(sheet.Canpro()->deviceType->count(), 2);
    QCOMPARE(sheet.Canalyst()->deviceType->count(), 1);
    QCOMPARE(sheet.Canalyst()->deviceType->itemText(0), QString("USBCAN2"));
  }

  // The helper lists this machine's ports and changes the values only on OK.
  void theHelperChangesTheValuesOnlyOnOk() {
    varn_test::ModalScript script;
    varn_test::AnswerDialogsWith<CMainLinkDlg>(script, [](CMainLinkDlg* sheet) {
      sheet->Tabs()->setCurrentIndex(1);
      sheet->Tcp()->ipAddress->setText("10.1.1.1");
      sheet->CancelButton()->click();
    });
    int type = 0, station = 0;
    std::u16string name = u"sim", parameter;
    QVERIFY(!EditLinkSettings(type, station, name, parameter));
    QCOMPARE(type, 0);
    QCOMPARE(name, std::u16string(u"sim"));
    varn_test::AnswerDialogsWith<CMainLinkDlg>(script, [](CMainLinkDlg* sheet) {
      sheet->Tabs()->setCurrentIndex(1);
      sheet->Tcp()->ipAddress->setText("10.1.1.1");
      sheet->OkButton()->click();
    });
    QVERIFY(EditLinkSettings(type, station, name, parameter));
    QCOMPARE(type, 2);
    QCOMPARE(name, std::u16string(u"10.1.1.1"));
    QVERIFY(parameter.starts_with(u"502,"));
  }
};

QTEST_MAIN(TestLinkSheet)
#include "tst_LinkSheet.moc"
