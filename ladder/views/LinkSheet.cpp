/*
 * Builds the link settings dialog as five tabbed pages: serial port, TCP, Kvaser CAN and two
 * USB-CAN adapters. Each page lays out labelled controls through the LinkPageBase helpers, and
 * each control emits Edited only on user action. Show loads a page struct into the controls, and
 * Values reads it back as list positions, texts and 0/1 flags. CMainLinkDlg fills the pages from
 * LoadLinkSettings and tracks the chosen link type from tab switches and page edits. Its Values
 * passes every page, that type, the choices and the values it was opened with to
 * StoreLinkSettings.
 */
#include "views/LinkSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "views/QtText.h"
#include "views/ResourceTables.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Item i reads as the number i, so for the station lists the list position equals the station
// number: "0" to "255" for a count of 256.
QStringList Numbers(int count) {
  QStringList items;
  for (int i = 0; i < count; ++i) items << QString::number(i);
  return items;
}

// Keeps the vector's order, so a list position is also an index into the texts that were passed
// in.
QStringList Texts(const std::vector<std::u16string>& texts) {
  QStringList items;
  for (const std::u16string& text : texts) items << ToQString(text);
  return items;
}

// Appends " bps" to each rate as given, so "9600" is shown as "9600 bps".
QStringList Rates(std::initializer_list<const char*> rates) {
  QStringList items;
  for (const char* rate : rates) items << QString::fromLatin1(rate) + QStringLiteral(" bps");
  return items;
}

// Show and Values deal in positions in this list, so reordering the entries changes which speed a
// given index selects.
QStringList KvaserSpeeds() {
  return Rates({"1000,000", "500,000", "250,000", "125,000", "100,000", "83,333", "62,500", "50,000", "10,000"});
}

QStringList UsbCanSpeeds() {
  return Rates({"1000,000", "800,000", "666,666", "500,000", "400,000", "250,000", "200,000", "125,000", "100,000",
                "80,000", "50,000", "40,000", "20,000", "10,000", "5,000"});
}

// A list position as the pages keep it: -1 when it is outside the list.
void Choose(QComboBox* list, int index) { list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1); }

// Reads the edit's text as it stands, with no trimming or checks.
std::u16string TextOf(const QLineEdit* edit) { return ToU16(edit->text()); }

}  // namespace

// The outer column holds the page's own grid first; groups and the Default row go below it in the
// order they are added.
LinkPageBase::LinkPageBase(int linkType, int templateNumber)
    : linkType_(linkType), template_(templateNumber) {
  setWindowTitle(DialogCaption(templateNumber));
  outer_ = new QVBoxLayout(this);
  grid_ = new QGridLayout;
  outer_->addLayout(grid_);
}

// Each call adds another group box below everything added so far, so the order of calls is the
// visual order.
QGridLayout* LinkPageBase::AddGroup() {
  auto* group = new QGroupBox(UiText("LinkBusParameters"));
  auto* grid = new QGridLayout(group);
  outer_->addWidget(group);
  return grid;
}

// The label sits in column 0 and the list spans columns 1 to 3. activated fires only on a user
// pick, so setCurrentIndex in Show does not mark the page as edited. At most 12 entries are
// visible, which keeps the 256-entry station lists short.
QComboBox* LinkPageBase::AddList(QGridLayout* grid, int row, int labelNumber, const QStringList& items) {
  auto* list = new QComboBox;
  list->addItems(items);
  list->setMaxVisibleItems(12);
  grid->addWidget(new QLabel(DialogCommandText(template_, labelNumber)), row, 0);
  grid->addWidget(list, row, 1, 1, 3);
  connect(list, &QComboBox::activated, this, &LinkPageBase::Edited);
  return list;
}

// The label goes in `column` and the edit in the next column. textEdited fires only on typing, not
// on setText, so filling the page does not emit Edited.
QLineEdit* LinkPageBase::AddEdit(QGridLayout* grid, int row, int column, int labelNumber) {
  auto* edit = new QLineEdit;
  grid->addWidget(new QLabel(DialogCommandText(template_, labelNumber)), row, column);
  grid->addWidget(edit, row, column + 1);
  connect(edit, &QLineEdit::textEdited, this, &LinkPageBase::Edited);
  return edit;
}

// The box spans two columns. clicked fires on a user click but not on setChecked.
QCheckBox* LinkPageBase::AddCheck(QGridLayout* grid, int row, int column, int labelNumber) {
  auto* check = new QCheckBox(DialogCommandText(template_, labelNumber));
  grid->addWidget(check, row, column, 1, 2);
  connect(check, &QCheckBox::clicked, this, &LinkPageBase::Edited);
  return check;
}

// The Default button is not auto-default, so Enter still reaches the dialog's OK. The stretch
// added here pushes the button row to the bottom, so this call must come after every group. Edited
// is emitted by hand because the programmatic changes made by showDefaults emit nothing.
void LinkPageBase::AddDefaultButton(int number, std::function<void()> showDefaults) {
  default_ = new QPushButton(DialogCommandText(template_, number));
  default_->setAutoDefault(false);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(default_);
  outer_->addStretch(1);
  outer_->addLayout(row);
  connect(default_, &QPushButton::clicked, this, [this, showDefaults = std::move(showDefaults)] {
    showDefaults();
    emit Edited();
  });
}

// Link type 1. Station and port go on the page grid; baud, parity and stop bits go in the bus
// group.
CMainLinkCommDlg::CMainLinkCommDlg(const std::vector<std::u16string>& portTexts) : LinkPageBase(1, 141) {
  station = AddList(Grid(), 0, 30018, Numbers(256));
  port = AddList(Grid(), 1, 30019, Texts(portTexts));
  QGridLayout* bus = AddGroup();
  baud = AddList(bus, 0, 30020, Rates({"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}));
  parity = AddList(bus, 1, 30021, {"NONE", "ODD", "EVEN", "MASK", "SPACE"});
  stopBits = AddList(bus, 2, 30022, {"1 Bit", "2 Bit"});
  AddDefaultButton(30023, [this] { Show(SerialPage{}); });
}

// A stored position outside a list leaves that list blank. For example, port 5 with only three
// port texts selects nothing.
void CMainLinkCommDlg::Show(const SerialPage& values) {
  Choose(station, values.station);
  Choose(port, values.port);
  Choose(baud, values.baud);
  Choose(parity, values.parity);
  Choose(stopBits, values.stopBits);
}

// A blank list reports -1. The braced values must stay in SerialPage's member order.
SerialPage CMainLinkCommDlg::Values() const {
  return {station->currentIndex(), port->currentIndex(), baud->currentIndex(), parity->currentIndex(),
          stopBits->currentIndex()};
}

// Link type 2, with no bus group. The address and port are free text, taken and shown as they are.
CMainLinkTcpDlg::CMainLinkTcpDlg(const std::vector<std::u16string>& adapterTexts) : LinkPageBase(2, 142) {
  station = AddList(Grid(), 0, 30024, Numbers(256));
  adapter = AddList(Grid(), 1, 30146, Texts(adapterTexts));
  ipAddress = AddEdit(Grid(), 2, 0, 30025);
  port = AddEdit(Grid(), 3, 0, 30026);
  AddDefaultButton(30027, [this] { Show(TcpPage{}); });
}

void CMainLinkTcpDlg::Show(const TcpPage& values) {
  Choose(station, values.station);
  Choose(adapter, values.adapter);
  ipAddress->setText(ToQString(values.ipAddress));
  port->setText(ToQString(values.port));
}

// The edits' texts are returned unchecked, so an empty edit gives an empty string.
TcpPage CMainLinkTcpDlg::Values() const {
  return {station->currentIndex(), adapter->currentIndex(), TextOf(ipAddress), TextOf(port)};
}

// Link type 4. The two check boxes share row 2 at columns 0 and 2, a "%" label follows the sample
// point, and rx/tx sit side by side in a nested grid that spans columns 1 to 3 of bus row 3.
CMainLinkCankDlg::CMainLinkCankDlg(const std::vector<std::u16string>& channelTexts) : LinkPageBase(4, 143) {
  station = AddList(Grid(), 0, 30028, Numbers(256));
  channel = AddList(Grid(), 1, 30029, Texts(channelTexts));
  exclusive = AddCheck(Grid(), 2, 0, 30030);
  noInitAccess = AddCheck(Grid(), 2, 2, 30031);
  QGridLayout* bus = AddGroup();
  busSpeed = AddList(bus, 0, 30032, KvaserSpeeds());
  samplePoint = AddEdit(bus, 1, 0, 30033);
  bus->addWidget(new QLabel(QStringLiteral("%")), 1, 2);
  sjw = AddEdit(bus, 2, 0, 30034);
  bus->addWidget(new QLabel(UiText("LinkCanEnvelope")), 3, 0);
  auto* envelope = new QGridLayout;
  // The nested grid only places the edits; their textEdited is still wired to this page's Edited.
  rx = AddEdit(envelope, 0, 0, 30035);
  tx = AddEdit(envelope, 0, 2, 30036);
  bus->addLayout(envelope, 3, 1, 1, 3);
  AddDefaultButton(30037, [this] { Show(KvaserPage{}); });
}

void CMainLinkCankDlg::Show(const KvaserPage& values) {
  Choose(station, values.station);
  Choose(channel, values.channel);
  // Any non-zero flag shows as checked.
  exclusive->setChecked(values.exclusive != 0);
  noInitAccess->setChecked(values.noInitAccess != 0);
  Choose(busSpeed, values.busSpeed);
  samplePoint->setText(ToQString(values.samplePoint));
  sjw->setText(ToQString(values.sjw));
  rx->setText(ToQString(values.rx));
  tx->setText(ToQString(values.tx));
}

KvaserPage CMainLinkCankDlg::Values() const {
  // The flags are written back as 1 or 0 only.
  return {station->currentIndex(), channel->currentIndex(), exclusive->isChecked() ? 1 : 0,
          noInitAccess->isChecked() ? 1 : 0, busSpeed->currentIndex(), TextOf(samplePoint), TextOf(sjw),
          TextOf(rx), TextOf(tx)};
}

// Label numbers run on from firstNumber: station +0, device type +1, device index +2, CAN index
// +3, speed +4, rx +5, tx +6 and Default +7. For 30124 the Default text is 30131.
UsbCanPageBase::UsbCanPageBase(int linkType, int templateNumber, int firstNumber, const QStringList& deviceTypes)
    : LinkPageBase(linkType, templateNumber) {
  station = AddList(Grid(), 0, firstNumber, Numbers(256));
  deviceType = AddList(Grid(), 1, firstNumber + 1, deviceTypes);
  // These fixed lists give four device positions and two CAN positions.
  deviceIndex = AddList(Grid(), 2, firstNumber + 2, {"DEVICE0", "DEVICE1", "DEVICE2", "DEVICE3"});
  canIndex = AddList(Grid(), 3, firstNumber + 3, {"CAN0", "CAN1"});
  QGridLayout* bus = AddGroup();
  busSpeed = AddList(bus, 0, firstNumber + 4, UsbCanSpeeds());
  bus->addWidget(new QLabel(UiText("LinkCanEnvelope")), 1, 0);
  auto* envelope = new QGridLayout;
  rx = AddEdit(envelope, 0, 0, firstNumber + 5);
  tx = AddEdit(envelope, 0, 2, firstNumber + 6);
  bus->addLayout(envelope, 1, 1, 1, 3);
  AddDefaultButton(firstNumber + 7, [this] { Show(UsbCanPage{}); });
}

void UsbCanPageBase::Show(const UsbCanPage& values) {
  Choose(station, values.station);
  Choose(deviceType, values.deviceType);
  Choose(deviceIndex, values.deviceIndex);
  Choose(canIndex, values.canIndex);
  Choose(busSpeed, values.busSpeed);
  rx->setText(ToQString(values.rx));
  tx->setText(ToQString(values.tx));
}

UsbCanPage UsbCanPageBase::Values() const {
  return {station->currentIndex(), deviceType->currentIndex(), deviceIndex->currentIndex(), canIndex->currentIndex(),
          busSpeed->currentIndex(), TextOf(rx), TextOf(tx)};
}

// Link type 5, which offers two device types.
CMainLinkCanpDlg::CMainLinkCanpDlg() : UsbCanPageBase(5, 152, 30124, {"USBCAN1", "USBCAN2"}) {}

// Link type 6, with one device type only, so any device type position other than 0 shows blank.
CMainLinkCanaDlg::CMainLinkCanaDlg() : UsbCanPageBase(6, 153, 30132, {"USBCAN2"}) {}

// The constructor reads choices_, the moved-in copy, because the parameter has been moved from by
// then. The pages are filled by Show before any Edited signal is connected.
CMainLinkDlg::CMainLinkDlg(QWidget* parent, const LinkValues& values, LinkChoices choices)
    : QDialog(parent), before_(values), choices_(std::move(choices)) {
  setWindowTitle(UiText("LinkCaption"));
  const LinkPages pages = LoadLinkSettings(values, choices_);
  serial_ = new CMainLinkCommDlg(pages.portTexts);
  tcp_ = new CMainLinkTcpDlg(pages.adapterTexts);
  kvaser_ = new CMainLinkCankDlg(pages.channelTexts);
  canpro_ = new CMainLinkCanpDlg;
  canalyst_ = new CMainLinkCanaDlg;
  serial_->Show(pages.serial);
  tcp_->Show(pages.tcp);
  kvaser_->Show(pages.kvaser);
  canpro_->Show(pages.canpro);
  canalyst_->Show(pages.canalyst);

  tabs_ = new QTabWidget;
  // The tab order is serial, TCP, Kvaser, canpro, canalyst. currentChanged maps a tab index
  // through kLinkPageTypes, so that table must follow this order. An edit on any page sets the
  // sheet's type to that page's type.
  for (LinkPageBase* page : std::initializer_list<LinkPageBase*>{serial_, tcp_, kvaser_, canpro_, canalyst_}) {
    tabs_->addTab(page, page->windowTitle());
    connect(page, &LinkPageBase::Edited, this, [this, page] { sheetType_ = page->LinkType(); });
  }
  // A type without a page opens on the serial page but stays what it is until the user picks
  // or edits a page: the simulator's pipe is not turned into a serial link by OK alone.
  const int page = LinkPageOf(values.linkType);
  // The start tab is set and sheetType_ assigned before currentChanged is connected, so neither
  // the opening tab nor the tab added first overrides the type the dialog was opened with.
  tabs_->setCurrentIndex(std::max(page, 0));
  sheetType_ = values.linkType;
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    // An index of -1 (no current tab) leaves the type unchanged. Switching to tab 2 gives
    // kLinkPageTypes[2].
    if (index >= 0) sheetType_ = kLinkPageTypes[index];
  });

  // OK is the default button, so Enter accepts the dialog; the pages' Default buttons do not take
  // Enter.
  ok_ = new QPushButton(UiText("LinkOk"));
  cancel_ = new QPushButton(UiText("LinkCancel"));
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(buttons);
}

// All five pages are read, not only the chosen one. StoreLinkSettings uses sheetType_ to decide
// which page counts, together with before_ and choices_.
LinkValues CMainLinkDlg::Values() const {
  LinkPages pages;
  pages.serial = serial_->Values();
  pages.tcp = tcp_->Values();
  pages.kvaser = kvaser_->Values();
  pages.canpro = canpro_->Values();
  pages.canalyst = canalyst_->Values();
  return StoreLinkSettings(pages, sheetType_, choices_, before_);
}

} }  // namespace Tovra::VarnSoft
