// The link settings sheet: one page per link kind the user can choose (serial port, Modbus
// TCP/IP, Kvaser CAN and the two USB-CAN adapters). The page the user last chose or edited
// decides the link type on OK; a link type without a page (the simulator's pipe, UDP) stays as
// it is until the user chooses or edits a page.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

#include "views/LinkSettings.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace Tovra { inline namespace VarnSoft {

// The common frame of a page: labelled lists and edits on a grid, and the Default button.
class LinkPageBase : public QWidget {
  Q_OBJECT
 public:
  int LinkType() const { return linkType_; }
  QPushButton* DefaultButton() const { return default_; }

 signals:
  // The user changed a control or pressed Default.
  void Edited();

 protected:
  LinkPageBase(int linkType, int templateNumber);
  // The page's own grid, and a new "Bus Parameters" group below it with a grid of its own.
  QGridLayout* Grid() const { return grid_; }
  QGridLayout* AddGroup();
  // A labelled list or edit on a row of a grid; a check box with its text.
  QComboBox* AddList(QGridLayout* grid, int row, int labelNumber, const QStringList& items);
  QLineEdit* AddEdit(QGridLayout* grid, int row, int column, int labelNumber);
  QCheckBox* AddCheck(QGridLayout* grid, int row, int column, int labelNumber);
  // The Default button at the bottom; it shows the page's defaults.
  void AddDefaultButton(int number, std::function<void()> showDefaults);

 private:
  int linkType_;
  int template_;
  QVBoxLayout* outer_ = nullptr;
  QGridLayout* grid_ = nullptr;
  QPushButton* default_ = nullptr;
};

class CMainLinkCommDlg : public LinkPageBase {
  Q_OBJECT
 public:
  explicit CMainLinkCommDlg(const std::vector<std::u16string>& portTexts);
  void Show(const SerialPage& values);
  SerialPage Values() const;
  QComboBox *station, *port, *baud, *parity, *stopBits;
};

class CMainLinkTcpDlg : public LinkPageBase {
  Q_OBJECT
 public:
  explicit CMainLinkTcpDlg(const std::vector<std::u16string>& adapterTexts);
  void Show(const TcpPage& values);
  TcpPage Values() const;
  QComboBox *station, *adapter;
  QLineEdit *ipAddress, *port;
};

class CMainLinkCankDlg : public LinkPageBase {
  Q_OBJECT
 public:
  explicit CMainLinkCankDlg(const std::vector<std::u16string>& channelTexts);
  void Show(const KvaserPage& values);
  KvaserPage Values() const;
  QComboBox *station, *channel, *busSpeed;
  QCheckBox *exclusive, *noInitAccess;
  QLineEdit *samplePoint, *sjw, *rx, *tx;
};

// The pages of the two USB-CAN adapter kinds; they differ in their template, their control
// numbers and the device types they offer.
class UsbCanPageBase : public LinkPageBase {
  Q_OBJECT
 public:
  void Show(const UsbCanPage& values);
  UsbCanPage Values() const;
  QComboBox *station, *deviceType, *deviceIndex, *canIndex, *busSpeed;
  QLineEdit *rx, *tx;

 protected:
  UsbCanPageBase(int linkType, int templateNumber, int firstNumber, const QStringList& deviceTypes);
};

class CMainLinkCanpDlg : public UsbCanPageBase {
  Q_OBJECT
 public:
  CMainLinkCanpDlg();
};

class CMainLinkCanaDlg : public UsbCanPageBase {
  Q_OBJECT
 public:
  CMainLinkCanaDlg();
};

class CMainLinkDlg : public QDialog {
  Q_OBJECT
 public:
  // The pages loaded from the values, over the lists gathered before.
  CMainLinkDlg(QWidget* parent, const LinkValues& values, LinkChoices choices);

  // The values as OK writes them: from the page of the sheet's link type.
  LinkValues Values() const;
  int SheetLinkType() const { return sheetType_; }

  QTabWidget* Tabs() const { return tabs_; }
  CMainLinkCommDlg* Serial() const { return serial_; }
  CMainLinkTcpDlg* Tcp() const { return tcp_; }
  CMainLinkCankDlg* Kvaser() const { return kvaser_; }
  CMainLinkCanpDlg* Canpro() const { return canpro_; }
  CMainLinkCanaDlg* Canalyst() const { return canalyst_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  LinkValues before_;
  LinkChoices choices_;
  int sheetType_ = 1;
  QTabWidget* tabs_ = nullptr;
  CMainLinkCommDlg* serial_ = nullptr;
  CMainLinkTcpDlg* tcp_ = nullptr;
  CMainLinkCankDlg* kvaser_ = nullptr;
  CMainLinkCanpDlg* canpro_ = nullptr;
  CMainLinkCanaDlg* canalyst_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

} }  // namespace Tovra::VarnSoft
