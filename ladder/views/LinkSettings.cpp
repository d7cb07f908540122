/*
 * Converts between the four link values kept in the configuration and the fields of the sheet's
 * pages. LoadLinkSettings fills the list texts from the choices, then parses the name and
 * parameter of the current link type into that type's page. StoreLinkSettings formats the page of
 * the chosen type back into name and parameter texts. List positions become stored values through
 * the rate tables and the channel list, and a position out of range falls back to a fixed default.
 * The same choices must be passed to load and store, so that a position means the same item both
 * times.
 */
#include "views/LinkSettings.h"

#include <algorithm>
#include <limits>

#include "comm/CommPort.h"
#include "model/DisplayText.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// A blank is a space or any of the characters from TAB to CR (TAB, LF, VT, FF, CR).
bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The position of `value` in the table, else `otherwise`. Example: 9600 in kSerialBaudRates gives
// 3, while 14400 gives `otherwise`.
template <size_t N>
int IndexOf(const int (&table)[N], int value, int otherwise) {
  const auto at = std::find(std::begin(table), std::end(table), value);
  return at == std::end(table) ? otherwise : int(at - std::begin(table));
}

// A lookup with a bounds check; a position out of range, including -1 for nothing chosen, gives
// `otherwise`.
template <size_t N>
int ValueAt(const int (&table)[N], int index, int otherwise) {
  return index >= 0 && index < int(N) ? table[index] : otherwise;
}

// Example: {1, 0, 0} gives "1,0,0".
std::u16string Joined(std::initializer_list<int32_t> numbers) {
  std::u16string text;
  for (int32_t n : numbers) {
    if (!text.empty()) text += u',';
    text += IntToText(n);
  }
  return text;
}

// Always gives at least one piece and keeps empty pieces: "" gives {""}, and "502," gives {"502",
// ""}.
std::vector<std::u16string> SplitAtCommas(std::u16string_view text) {
  std::vector<std::u16string> pieces(1);
  for (char16_t c : text) {
    if (c == u',') {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  return pieces;
}

// The Kvaser link name holds the channel's number, the page its place in the list: they differ
// when a channel before it could not be listed. A channel that is not listed is not chosen.
int ChannelPosition(const LinkChoices& choices, int channel) {
  for (size_t i = 0; i < choices.channels.size(); ++i)
    if (choices.channels[i].channel == channel) return int(i);
  return -1;
}

// A position outside the list comes back unchanged, so -1 stays -1.
int ChannelNumber(const LinkChoices& choices, int position) {
  return position >= 0 && size_t(position) < choices.channels.size() ? choices.channels[size_t(position)].channel
                                                                     : position;
}

void LoadUsbCan(UsbCanPage& page, const LinkValues& values) {
  // The station is set before the scans, so it is kept even when the name or parameter does not
  // read. A name that fails also leaves the bus fields at their defaults.
  page.station = values.station;
  int32_t where[3];
  if (!ScanLinkNumbers(values.name, where, 3)) return;
  page.deviceType = where[0];
  page.deviceIndex = where[1];
  page.canIndex = where[2];
  int32_t bus[3];
  if (!ScanLinkNumbers(values.parameter, bus, 3)) return;
  page.busSpeed = bus[0];
  page.rx = IntToText(bus[1]);
  page.tx = IntToText(bus[2]);
}

LinkValues StoreUsbCan(const UsbCanPage& page, int linkType) {
  // A device type below 0 keeps the name "0,0,0". RX and TX texts that are not numbers are written
  // as 0.
  LinkValues values{linkType, page.station, u"0,0,0", {}};
  if (page.deviceType >= 0) values.name = Joined({page.deviceType, page.deviceIndex, page.canIndex});
  values.parameter = Joined({page.busSpeed, LinkTextNumber(page.rx), LinkTextNumber(page.tx)});
  return values;
}

}  // namespace

// Example: link type 4 gives page 2, and link type 3 gives -1.
int LinkPageOf(int linkType) {
  const auto at = std::find(std::begin(kLinkPageTypes), std::end(kLinkPageTypes), linkType);
  return at == std::end(kLinkPageTypes) ? -1 : int(at - std::begin(kLinkPageTypes));
}

std::u16string AdapterItemText(const AdapterInfo& adapter) {
  return adapter.ipAddress + u" (" + adapter.description + u")";
}

// Example: " -12ab" gives -12, and "x" gives 0.
int LinkTextNumber(std::u16string_view text) {
  size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) negative = text[pos++] == u'-';
  int64_t value = 0;
  // The cap one above INT_MAX keeps value * 10 from overflowing int64 and lets "-2147483648" reach
  // INT_MIN exactly. The clamp then turns "99999999999" into INT_MAX.
  constexpr int64_t kLimit = int64_t(std::numeric_limits<int>::max()) + 1;
  for (; pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9'; ++pos)
    value = std::min(value * 10 + (text[pos] - u'0'), kLimit);
  if (negative) value = -value;
  return int(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

LinkPages LoadLinkSettings(const LinkValues& values, const LinkChoices& choices) {
  LinkPages pages;
  // The list texts are filled for every page, whatever the link type.
  for (const SSerInfo& port : choices.ports) pages.portTexts.push_back(port.friendlyName);
  for (const AdapterInfo& adapter : choices.adapters) pages.adapterTexts.push_back(AdapterItemText(adapter));
  for (const KvaserChannelItem& channel : choices.channels) pages.channelTexts.push_back(channel.text);
  switch (values.linkType) {
    case 1: {
      SerialPage& page = pages.serial;
      page.station = values.station;
      // The last port with a matching device path wins; with no match, the port keeps its default
      // of 0.
      for (size_t i = 0; i < choices.ports.size(); ++i)
        if (choices.ports[i].devicePath == values.name) page.port = int(i);
      SerialLinkParameter line;
      if (!ScanSerialLinkParameter(values.parameter, line)) break;
      // Every rate the list does not hold shows as 38400.
      page.baud = IndexOf(kSerialBaudRates, line.BaudRate, 5);
      // Maps each letter to its position in kParityLetters; any other letter shows as 2, which is
      // 'E'.
      switch (line.Parity) {
        case u'N': page.parity = 0; break;
        case u'O': page.parity = 1; break;
        case u'M': page.parity = 3; break;
        case u'S': page.parity = 4; break;
        default: page.parity = 2; break;
      }
      // Two stop bits is item 1; any other count is item 0.
      page.stopBits = line.StopBits == 2 ? 1 : 0;
      break;
    }
    case 2: {
      TcpPage& page = pages.tcp;
      page.station = values.station;
      std::vector<std::u16string> pieces = SplitAtCommas(values.parameter);
      // The parameter reads as "port,adapter address". The resize makes sure pieces[1] exists when
      // there is no comma. An empty address matches the first item through starts_with, and with
      // no match the adapter stays at 0.
      pieces.resize(std::max<size_t>(pieces.size(), 2));
      page.adapter = 0;
      for (size_t i = 0; i < pages.adapterTexts.size(); ++i) {
        if (pages.adapterTexts[i].starts_with(pieces[1])) {
          page.adapter = int(i);
          break;
        }
      }
      page.ipAddress = values.name;
      page.port = pieces[0];
      break;
    }
    case 4: {
      KvaserPage& page = pages.kvaser;
      page.station = values.station;
      int32_t where[3];
      if (!ScanLinkNumbers(values.name, where, 3)) break;
      // The stored channel number becomes its list position, or -1 when that channel is not
      // listed.
      page.channel = ChannelPosition(choices, where[0]);
      page.exclusive = where[1] != 0 ? 1 : 0;
      page.noInitAccess = where[2] != 0 ? 1 : 0;
      int32_t bus[5];
      if (!ScanLinkNumbers(values.parameter, bus, 5)) break;
      // A bit rate not in the table shows as item 1, which is 500000.
      page.busSpeed = IndexOf(kKvaserBitRates, bus[0], 1);
      page.samplePoint = IntToText(bus[1]);
      page.sjw = IntToText(bus[2]);
      page.rx = IntToText(bus[3]);
      page.tx = IntToText(bus[4]);
      break;
    }
    case 5: LoadUsbCan(pages.canpro, values); break;
    case 6: LoadUsbCan(pages.canalyst, values); break;
    default: break;
  }
  return pages;
}

LinkValues StoreLinkSettings(const LinkPages& pages, int linkType, const LinkChoices& choices,
                             const LinkValues& before) {
  switch (linkType) {
    case 1: {
      const SerialPage& page = pages.serial;
      LinkValues values{1, page.station, {}, {}};
      // A port position out of range leaves the name empty.
      if (page.port >= 0 && size_t(page.port) < choices.ports.size()) values.name = choices.ports[size_t(page.port)].devicePath;
      const char16_t parity = page.parity >= 0 && page.parity < 5 ? kParityLetters[page.parity] : u'E';
      // Data bits are always written as 8. Example: baud 3, parity 0, stop bits 0 give
      // "9600,8,N,1".
      values.parameter = IntToText(ValueAt(kSerialBaudRates, page.baud, 38400)) + u",8," + std::u16string(1, parity) +
                         u"," + IntToText(page.stopBits == 1 ? 2 : 1);
      return values;
    }
    case 2: {
      const TcpPage& page = pages.tcp;
      LinkValues values{2, page.station, page.ipAddress, page.port + u","};
      if (page.adapter >= 0 && size_t(page.adapter) < choices.adapters.size()) {
        const std::u16string item = AdapterItemText(choices.adapters[size_t(page.adapter)]);
        // Keeps the item text before its first blank, which is the adapter's IP address, after
        // "port,". With no adapter chosen, the parameter ends at the comma.
        values.parameter += item.substr(0, item.find(u' '));
      }
      return values;
    }
    case 4: {
      const KvaserPage& page = pages.kvaser;
      LinkValues values{4, page.station, u"0,0,0", {}};
      // With no channel chosen the name stays "0,0,0"; otherwise the position is turned back into
      // the channel's number.
      if (page.channel >= 0) values.name = Joined({ChannelNumber(choices, page.channel), page.exclusive, page.noInitAccess});
      // A bus-speed position out of range writes 500000.
      values.parameter = Joined({ValueAt(kKvaserBitRates, page.busSpeed, 500000), LinkTextNumber(page.samplePoint),
                                 LinkTextNumber(page.sjw), LinkTextNumber(page.rx), LinkTextNumber(page.tx)});
      return values;
    }
    case 5: return StoreUsbCan(pages.canpro, 5);
    case 6: return StoreUsbCan(pages.canalyst, 6);
    // Returns the earlier values as they are, link type included.
    default: return before;
  }
}

} }  // namespace Tovra::VarnSoft
