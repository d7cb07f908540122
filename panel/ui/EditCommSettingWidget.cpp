/*
 * Edits one download link as a modal dialog with a tab per link kind, where the tab index is the
 * link kind's number in both directions. setContent first resets every tab through the
 * Default-button slots, then parses the stored name and parameter texts into the one tab of the
 * type; getContent formats the current tab back into those texts. The pipe, serial-port and
 * Kvaser-channel lists are built once at construction, and each combo box row indexes its matching
 * list. Values that do not parse or match fall back to a fixed row or keep their default.
 */
#include "ui/EditCommSettingWidget.h"

#include <algorithm>

#include "platform/widgets/SteadyPictures.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

// Row order of the baud rate combo box: a row is an index into this array.
constexpr int32_t kBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
constexpr int kBaudRateFallbackRow = 5;  // 38400
// Row order of the parity combo box, one letter per row; getContent's bound of 5 is this letter
// count.
constexpr char kParityLetters[] = "NOEMS";
constexpr int kParityFallbackRow = 2;  // even, as the port reads any other letter

// A number read from a link text, within the spin box's range.
void SetClamped(QSpinBox* box, int64_t value) {
  // Clamping in 64 bits before the int cast keeps an oversized value from wrapping; a value above
  // the maximum shows as the maximum.
  box->setValue(int(std::clamp<int64_t>(value, box->minimum(), box->maximum())));
}

// The row whose stored path is exactly the name; row 0 when none is.
int RowOfPath(const QList<PanelSerialPort>& list, const QString& name) {
  // The first matching row wins when paths repeat.
  for (qsizetype row = 0; row < list.size(); ++row) {
    if (list[row].Path == name) return int(row);
  }
  return 0;
}

// The stored path of a row; empty for a row the list does not have.
QString PathOfRow(const QList<PanelSerialPort>& list, int row) {
  // A combo box with no current item reports -1, which reads as row 0.
  if (row < 0) row = 0;
  return row < list.size() ? list[row].Path : QString();
}

}  // namespace

// The serial ports are listed once here, so a port that appears later shows only in a dialog built
// afterwards.
EditCommSettingWidget::EditCommSettingWidget(QWidget* parent) : EditCommSettingWidget([] {
      QList<PanelSerialPort> ports;
      ListSerialPorts(ports);
      return ports;
    }(), ListKvaserChannels(), parent) {}

EditCommSettingWidget::EditCommSettingWidget(const QList<PanelSerialPort>& serialPorts,
                                             const std::vector<KvaserChannel>& kvaserChannels, QWidget* parent)
    : QDialog(parent), serialPorts(serialPorts), kvaserChannels(kvaserChannels) {
  setupUi(this);
  setWindowIcon(plat::SteadyIcon(QStringLiteral(":/res/ViewCommSetting.png")));  // the same at every opening
  for (int n = 1; n <= 4; ++n) {
    // Four simulator pipes numbered 1 to 4; the combo box shows each entry's Name while loading
    // and saving go by its Path.
    pipes.append({QStringLiteral("\\\\.\\PIPE\\TovraSim%1").arg(n), QStringLiteral("PIPE\\TovraSim%1").arg(n)});
    comboBoxPipeName->addItem(pipes.last().Name);
  }
  for (const PanelSerialPort& port : serialPorts) comboBoxCommPort->addItem(port.Name);
  for (const KvaserChannel& channel : kvaserChannels) comboBoxCanKvaserCannel->addItem(channel.Name);
  // The speeds the channel runs: a speed shown here is the speed used on the bus.
  for (int32_t speed : KvaserBusSpeeds()) comboBoxCanKvaserBusSpeed->addItem(QString::number(speed), speed);
  connect(pushButtonPipeDefault, &QPushButton::clicked, this, &EditCommSettingWidget::clickedPipeDefault);
  connect(pushButtonCommDefault, &QPushButton::clicked, this, &EditCommSettingWidget::clickedCommDefault);
  connect(pushButtonTcpIpDefault, &QPushButton::clicked, this, &EditCommSettingWidget::clickedTcpIpDefault);
  connect(pushButtonCanKvaserDefault, &QPushButton::clicked, this, &EditCommSettingWidget::clickedCanKvaserDefault);
  connect(pushButtonOk, &QPushButton::clicked, this, &EditCommSettingWidget::clickedOk);
  connect(pushButtonCancel, &QPushButton::clicked, this, &EditCommSettingWidget::clickedCancel);
}

void EditCommSettingWidget::clickedPipeDefault(bool) {
  spinBoxPipeStation->setValue(0);
  comboBoxPipeName->setCurrentIndex(0);
}

void EditCommSettingWidget::clickedCommDefault(bool) {
  spinBoxCommStation->setValue(1);
  comboBoxCommPort->setCurrentIndex(0);
  // Row 3 of kBaudRates is 9600; parity row 0 is N, and stop-bit row 0 is written as 1 stop bit.
  comboBoxCommBaudRate->setCurrentIndex(3);
  comboBoxCommParity->setCurrentIndex(0);
  comboBoxCommStopBit->setCurrentIndex(0);
}

void EditCommSettingWidget::clickedTcpIpDefault(bool) {
  spinBoxTcpIpStation->setValue(0);
  lineEditTcpIpAddr->setText(QStringLiteral("192.168.0.1"));
  spinBoxTcpIpPortNum->setValue(3320);
}

void EditCommSettingWidget::clickedCanKvaserDefault(bool) {
  spinBoxCanKvaserStation->setValue(0);
  comboBoxCanKvaserCannel->setCurrentIndex(0);
  checkBoxCanKvaserExclusive->setChecked(false);
  checkBoxCanKvaserNoInitAccess->setChecked(false);
  // Chosen by item data rather than row, so the default holds whatever order KvaserBusSpeeds
  // lists.
  comboBoxCanKvaserBusSpeed->setCurrentIndex(comboBoxCanKvaserBusSpeed->findData(KvaserFallbackBusSpeed));
  spinBoxCanKvaserTseg1->setValue(6);
  spinBoxCanKvaserTseg2->setValue(2);
  spinBoxCanKvaserSjw->setValue(1);
  spinBoxCanKvaserRxEnvelope->setValue(21);
  spinBoxCanKvaserTxEnvelope->setValue(22);
}

void EditCommSettingWidget::setContent(int32_t type, int32_t station, const QString& name, const QString& parameter) {
  // Every tab is reset first, so the tabs the type does not select show defaults rather than
  // values from an earlier call.
  clickedPipeDefault(false);
  clickedCommDefault(false);
  clickedTcpIpDefault(false);
  clickedCanKvaserDefault(false);
  // An out-of-range type leaves all tabs at their defaults and the current tab unchanged.
  if (type < LinkKindPipe || type > LinkKindKvaser) return;
  // Relies on the tab order matching the LinkKind numbering, as getContent does in reverse.
  tabWidgetCommSetting->setCurrentIndex(type);
  switch (type) {
    case LinkKindPipe: loadPipe(station, name); break;
    case LinkKindSerial: loadSerial(station, name, parameter); break;
    case LinkKindTcp: loadTcpIp(station, name, parameter); break;
    default: loadCanKvaser(station, name, parameter); break;
  }
}

void EditCommSettingWidget::loadPipe(int32_t station, const QString& name) {
  spinBoxPipeStation->setValue(station);
  comboBoxPipeName->setCurrentIndex(RowOfPath(pipes, name));
}

void EditCommSettingWidget::loadSerial(int32_t station, const QString& name, const QString& parameter) {
  spinBoxCommStation->setValue(station);
  comboBoxCommPort->setCurrentIndex(RowOfPath(serialPorts, name));
  std::vector<int64_t> fields;
  // With fewer than four fields, baud, parity and stop bits keep their defaults; the second field
  // is read but not used. E.g. "19200,8,E,2" picks baud row 4, parity row 2 and stop-bit row 1.
  if (ScanLinkFields(parameter, "d,d,c,d", fields) != 4) return;
  // A rate not in the table, such as 14400, falls to row 5 (38400).
  const int32_t* baud = std::find(std::begin(kBaudRates), std::end(kBaudRates), fields[0]);
  comboBoxCommBaudRate->setCurrentIndex(baud != std::end(kBaudRates) ? int(baud - kBaudRates) : kBaudRateFallbackRow);
  // The third field is a character code; the range check keeps strchr from matching the
  // terminating NUL on 0 and keeps the value within char. E.g. 'O' gives row 1, while 'X' gives
  // the fallback row 2.
  const char* parity = fields[2] > 0 && fields[2] < 128 ? std::strchr(kParityLetters, int(fields[2])) : nullptr;
  comboBoxCommParity->setCurrentIndex(parity ? int(parity - kParityLetters) : kParityFallbackRow);
  // Only 2 selects two stop bits; any other value reads as one.
  comboBoxCommStopBit->setCurrentIndex(fields[3] == 2 ? 1 : 0);
}

void EditCommSettingWidget::loadTcpIp(int32_t station, const QString& name, const QString& parameter) {
  spinBoxTcpIpStation->setValue(station);
  lineEditTcpIpAddr->setText(name);
  std::vector<int64_t> fields;
  // A port text that does not read as one number leaves the default port.
  if (ScanLinkFields(parameter, "d", fields) == 1) SetClamped(spinBoxTcpIpPortNum, fields[0]);
}

void EditCommSettingWidget::loadCanKvaser(int32_t station, const QString& name, const QString& parameter) {
  spinBoxCanKvaserStation->setValue(station);
  std::vector<int64_t> fields;
  // The name holds channel number, exclusive flag and no-init-access flag, e.g. "3,1,0". If it
  // does not read as three numbers the parameter is not read either, so the bus timing keeps its
  // defaults too.
  if (ScanLinkFields(name, "d,d,d", fields) != 3) return;
  // The text stores the channel's number; the list may leave channels out.
  int row = 0;
  for (size_t i = 0; i < kvaserChannels.size(); ++i) {
    // No break: with repeated channel numbers the last matching row wins, and an unlisted number
    // leaves row 0.
    if (kvaserChannels[i].Channel == fields[0]) row = int(i);
  }
  comboBoxCanKvaserCannel->setCurrentIndex(row);
  checkBoxCanKvaserExclusive->setChecked(fields[1] != 0);
  checkBoxCanKvaserNoInitAccess->setChecked(fields[2] != 0);
  // In order: bus speed, tseg1, tseg2, sjw, then the rx and tx envelopes.
  if (ScanLinkFields(parameter, "d,d,d,d,d,d", fields) != 6) return;
  // The read speed passes through KvaserBusSpeedOrFallback before its row is looked up by item
  // data.
  comboBoxCanKvaserBusSpeed->setCurrentIndex(comboBoxCanKvaserBusSpeed->findData(KvaserBusSpeedOrFallback(int32_t(fields[0]))));
  SetClamped(spinBoxCanKvaserTseg1, fields[1]);
  SetClamped(spinBoxCanKvaserTseg2, fields[2]);
  SetClamped(spinBoxCanKvaserSjw, fields[3]);
  SetClamped(spinBoxCanKvaserRxEnvelope, fields[4]);
  SetClamped(spinBoxCanKvaserTxEnvelope, fields[5]);
}

void EditCommSettingWidget::getContent(int32_t& type, int32_t& station, QString& name, QString& parameter) const {
  // Any tab index past the TCP tab is formatted as Kvaser.
  type = tabWidgetCommSetting->currentIndex();
  switch (type) {
    case LinkKindPipe:
      station = spinBoxPipeStation->value();
      name = PathOfRow(pipes, comboBoxPipeName->currentIndex());
      break;
    case LinkKindSerial: {
      station = spinBoxCommStation->value();
      name = PathOfRow(serialPorts, comboBoxCommPort->currentIndex());
      const int baudRow = comboBoxCommBaudRate->currentIndex();
      const int parityRow = comboBoxCommParity->currentIndex();
      // A row outside the table, as with no current item, writes the fallback rate 38400.
      const int32_t baud = baudRow >= 0 && baudRow < int(std::size(kBaudRates)) ? kBaudRates[baudRow] : kBaudRates[kBaudRateFallbackRow];
      const char parity = parityRow >= 0 && parityRow < 5 ? kParityLetters[parityRow] : kParityLetters[kParityFallbackRow];
      // E.g. baud row 4, parity row 2 and stop-bit row 1 give "19200,8,E,2"; the data bits are
      // always written as 8.
      parameter = QStringLiteral("%1,8,%2,%3").arg(baud).arg(QChar::fromLatin1(parity)).arg(comboBoxCommStopBit->currentIndex() == 1 ? 2 : 1);
      break;
    }
    case LinkKindTcp:
      station = spinBoxTcpIpStation->value();
      name = lineEditTcpIpAddr->text();
      parameter = QString::number(spinBoxTcpIpPortNum->value());
      break;
    default: {
      station = spinBoxCanKvaserStation->value();
      const int row = comboBoxCanKvaserCannel->currentIndex();
      // Without a valid row the channel is written as -1, which loadCanKvaser reads back as row 0
      // unless a listed channel has that number.
      const int channel = row >= 0 && row < int(kvaserChannels.size()) ? kvaserChannels[size_t(row)].Channel : -1;
      name = QStringLiteral("%1,%2,%3").arg(channel).arg(checkBoxCanKvaserExclusive->isChecked() ? 1 : 0).arg(checkBoxCanKvaserNoInitAccess->isChecked() ? 1 : 0);
      // A box without a current item has invalid data, and the fallback speed is written instead.
      const int32_t speed = comboBoxCanKvaserBusSpeed->currentData().isValid() ? comboBoxCanKvaserBusSpeed->currentData().toInt() : KvaserFallbackBusSpeed;
      parameter = QStringLiteral("%1,%2,%3,%4,%5,%6")
                      .arg(speed)
                      .arg(spinBoxCanKvaserTseg1->value())
                      .arg(spinBoxCanKvaserTseg2->value())
                      .arg(spinBoxCanKvaserSjw->value())
                      .arg(spinBoxCanKvaserRxEnvelope->value())
                      .arg(spinBoxCanKvaserTxEnvelope->value());
      break;
    }
  }
}

// accept and reject end the modal loop with the Accepted and Rejected results.
void EditCommSettingWidget::clickedOk(bool) { accept(); }
void EditCommSettingWidget::clickedCancel(bool) { reject(); }

} }  // namespace Tovra::VarnPanel
