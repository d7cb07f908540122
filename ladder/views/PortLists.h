// The serial ports and the network adapters of this computer, as the link settings offer them,
// and the channels of the channel-handle CAN library. The readers take the folders they read as
// parameters, so that tests can lay out a small tree of their own.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ifaddrs;

namespace Tovra { inline namespace VarnSoft {

// One serial port.
struct SSerInfo {
  std::u16string devicePath;    // the path that opens the port: what the link name holds
  std::u16string portName;      // the port's own name ("ttyUSB0")
  std::u16string friendlyName;  // what the port list shows
  int usb = 0;                  // 1 when the port belongs to a USB device
  std::u16string description;   // the device's description
  bool operator==(const SSerInfo&) const = default;
};

// One network adapter.
struct AdapterInfo {
  std::u16string name;
  std::u16string description;
  std::u16string hardwareAddress;  // two upper-case hexadecimal digits per byte, joined by "-"
  int type = 0;                    // the hardware type number
  std::u16string ipAddress;        // its first IPv4 address
  std::u16string subnetMask;       // the mask of that address
  std::u16string gateway;          // the gateway of its default route
  int dhcpEnabled = 0;
  int wins = 0;
  bool operator==(const AdapterInfo&) const = default;
};

// Fills the list with the serial ports of the tty class folder, in the order of their device
// paths: each with the product name of its USB device, or else its driver's name, as its
// description, and that description followed by " (" and its name ")" as its friendly name. A
// port whose device cannot be read is left out and the others still listed; ports with a
// friendly name seen before are left out. Returns the failure text when the folder exists but
// cannot be read (the list is then empty).
std::optional<std::u16string> EnumerateSerialPorts(std::vector<SSerInfo>& list,
                                                   const std::string& ttyClassFolder = "/sys/class/tty");

// The last touch of every port: an empty friendly name becomes the port name; an empty
// description becomes the friendly name, cut before a " (" that stands after the first
// character when the first ")" is the last character.
void CompleteSerialInfo(SSerInfo& port);

// Appends one element per network adapter that is up and not the loopback, with an IPv4
// address, in the system's order. Nothing on failure.
void EnumerateAdapters(std::vector<AdapterInfo>& list, const std::string& routeTable = "/proc/net/route");
// The same from an interface list and the text of a kernel route table (tests give their own).
void AppendAdapters(std::vector<AdapterInfo>& list, const ifaddrs* interfaces, const std::string& routeText);

// The hardware address text of the bytes.
std::u16string HardwareAddressText(const unsigned char* bytes, size_t count);

// One item of the Kvaser channel list: the channel's number and the text " ", its description,
// " (Channel n)". A channel whose description cannot be read is left out.
struct KvaserChannelItem {
  int channel = 0;
  std::u16string text;
  bool operator==(const KvaserChannelItem&) const = default;
};
std::vector<KvaserChannelItem> KvaserChannels();

} }  // namespace Tovra::VarnSoft
