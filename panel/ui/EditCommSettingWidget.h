// The link settings of the download in a modal dialog: one tab per link kind (simulator pipe,
// serial port, TCP/IP, Kvaser CAN). The tab that is current at OK decides the kind, and only its
// controls are written back.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

#include "lib/PanelEnvironment.h"
#include "link/LinkPort.h"
#include "ui_EditCommSettingWidget.h"

namespace Tovra { inline namespace VarnPanel {

class EditCommSettingWidget : public QDialog, public Ui::EditCommSettingWidget {
  Q_OBJECT

 public:
  // Offers the serial ports and Kvaser channels present now.
  explicit EditCommSettingWidget(QWidget* parent = nullptr);
  EditCommSettingWidget(const QList<PanelSerialPort>& serialPorts, const std::vector<KvaserChannel>& kvaserChannels,
                        QWidget* parent = nullptr);

  // Every tab at its defaults, then the tab of the type (the Kvaser tab for an unknown type)
  // filled from the texts; what does not read keeps its default.
  void setContent(int32_t type, int32_t station, const QString& name, const QString& parameter);
  // The kind and the values of the current tab; the parameter stays as it was on the pipe tab.
  void getContent(int32_t& type, int32_t& station, QString& name, QString& parameter) const;

 public slots:
  void clickedPipeDefault(bool checked);
  void clickedCommDefault(bool checked);
  void clickedTcpIpDefault(bool checked);
  void clickedCanKvaserDefault(bool checked);
  void clickedOk(bool checked);
  void clickedCancel(bool checked);

 private:
  void loadPipe(int32_t station, const QString& name);
  void loadSerial(int32_t station, const QString& name, const QString& parameter);
  void loadTcpIp(int32_t station, const QString& name, const QString& parameter);
  void loadCanKvaser(int32_t station, const QString& name, const QString& parameter);

  // The path stored for each row of the pipe and port lists.
  QList<PanelSerialPort> pipes;
  QList<PanelSerialPort> serialPorts;
  // The channel number stored for each row of the channel list.
  std::vector<KvaserChannel> kvaserChannels;
};

} }  // namespace Tovra::VarnPanel
