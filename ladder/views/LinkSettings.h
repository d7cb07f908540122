// The link settings as the sheet edits them: the values of its five pages, and how the four link
// values of the configuration (link type, station, link name, link parameter) are read into the
// pages and written back from the page of a link type. The link name and parameter texts are
// the ones the port reads when it opens the link; this is the one place that writes them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "views/PortLists.h"

namespace Tovra { inline namespace VarnSoft {

// The four values of the configuration that the sheet edits.
struct LinkValues {
  int linkType = 0;
  int station = 0;
  std::u16string name;
  std::u16string parameter;
  bool operator==(const LinkValues&) const = default;
};

// Page values: list positions (-1: nothing chosen), edit texts, check boxes (0 or 1).
struct SerialPage {
  int station = 0, port = 0, baud = 3, parity = 0, stopBits = 0;
  bool operator==(const SerialPage&) const = default;
};
struct TcpPage {
  int station = 0, adapter = 0;
  std::u16string ipAddress = u"192.168.1.102";
  std::u16string port = u"502";
  bool operator==(const TcpPage&) const = default;
};
struct KvaserPage {
  int station = 0, channel = 0, exclusive = 0, noInitAccess = 0, busSpeed = 1;
  std::u16string samplePoint = u"50", sjw = u"1", rx = u"21", tx = u"22";
  bool operator==(const KvaserPage&) const = default;
};
// The two USB-CAN adapter kinds share their page.
struct UsbCanPage {
  int station = 0, deviceType = 0, deviceIndex = 0, canIndex = 0, busSpeed = 3;
  std::u16string rx = u"21", tx = u"22";
  bool operator==(const UsbCanPage&) const = default;
};

// The link types that have a page, in the sheet's page order.
inline constexpr int kLinkPageTypes[5] = {1, 2, 4, 5, 6};
// The page of a link type (0 to 4), or -1 for a type without a page.
int LinkPageOf(int linkType);

struct LinkPages {
  SerialPage serial;
  TcpPage tcp;
  KvaserPage kvaser;
  UsbCanPage canpro;
  UsbCanPage canalyst;
  // The texts of the page lists.
  std::vector<std::u16string> portTexts;
  std::vector<std::u16string> adapterTexts;
  std::vector<std::u16string> channelTexts;
};

// The lists the sheet offers, gathered once when it opens.
struct LinkChoices {
  std::vector<SSerInfo> ports;
  std::vector<AdapterInfo> adapters;
  std::vector<KvaserChannelItem> channels;
};

// The text of an adapter's item: its IP address, " (", its description, ")".
std::u16string AdapterItemText(const AdapterInfo& adapter);

// Every page at its defaults with the lists filled, then the page of the link type loaded
// from the link texts; a text that does not read leaves its page at the defaults from the
// first field that failed onwards.
LinkPages LoadLinkSettings(const LinkValues& values, const LinkChoices& choices);

// The values written from the page of the link type. A link type without a page (the
// simulator's pipe, UDP) keeps the values as they were.
LinkValues StoreLinkSettings(const LinkPages& pages, int linkType, const LinkChoices& choices,
                             const LinkValues& before);

// The bit rates of the serial baud list and of the Kvaser bus-speed list.
inline constexpr int kSerialBaudRates[8] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
inline constexpr int kKvaserBitRates[9] = {1000000, 500000, 250000, 125000, 100000, 83333, 62500, 50000, 10000};
inline constexpr char16_t kParityLetters[5] = {u'N', u'O', u'E', u'M', u'S'};

// A number text of the sheet as the link texts take it: leading blanks and a sign, then the
// digits up to the first other character; 0 when there is no number.
int LinkTextNumber(std::u16string_view text);

} }  // namespace Tovra::VarnSoft
