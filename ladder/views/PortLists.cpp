/*
 * Lists the machine's serial ports, network adapters and Kvaser CAN channels. Serial ports come
 * from the tty class folder in sysfs: each device path is resolved to its device folder, described
 * by its USB product or driver name, completed, and kept once per friendly name. Adapters are
 * gathered from getifaddrs and grouped per interface name, and each gets a gateway read from the
 * text of the kernel route table. CAN channels are read through the Kvaser interface and labelled
 * with their number.
 */
#include "views/PortLists.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <ifaddrs.h>
#include <netpacket/packet.h>
#include <net/if.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/kvcan/KvCan.h"
#include "platform/serial/SerialPort.h"
#include "platform/text/Text.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

namespace fs = std::filesystem;

std::u16string Wide(std::string_view text) { return plat::Utf8ToUtf16(text); }

// The first line of a small sysfs file, without its line end; nothing when it cannot be read.
std::optional<std::string> FirstLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// The USB device above a port's device folder: the first folder on the way up that has a
// vendor id. Nothing for a port of another bus.
std::optional<fs::path> UsbDeviceOf(const fs::path& device) {
  std::error_code error;
  // The walk ends at the root or at an empty path, so a device that is not under USB yields
  // nothing.
  for (fs::path at = device; !at.empty() && at != at.root_path(); at = at.parent_path()) {
    if (fs::exists(at / "idVendor", error)) return at;
  }
  return std::nullopt;
}

// The details of one port; nothing when its device cannot be read.
std::optional<SSerInfo> ReadPort(const std::string& ttyClassFolder, const std::string& devicePath) {
  // The name is the text after the last '/', or the whole path when there is none.
  const std::string name = devicePath.substr(devicePath.rfind('/') + 1);
  std::error_code error;
  const fs::path device = fs::canonical(fs::path(ttyClassFolder) / name / "device", error);
  // A port whose device link cannot be resolved is skipped.
  if (error) return std::nullopt;
  SSerInfo port;
  port.devicePath = Wide(devicePath);
  port.portName = Wide(name);
  std::optional<std::string> description;
  if (const std::optional<fs::path> usb = UsbDeviceOf(device)) {
    port.usb = 1;
    description = FirstLine(*usb / "product");
  }
  // An empty product text falls back to the driver's folder name, so each port gets a description
  // unless its driver link cannot be resolved.
  if (!description || description->empty()) {
    const fs::path driver = fs::canonical(device / "driver", error);
    if (error) return std::nullopt;
    description = driver.filename().string();
  }
  port.description = Wide(*description);
  // For example, "USB Serial" and "ttyUSB0" give "USB Serial (ttyUSB0)".
  port.friendlyName = port.description + u" (" + port.portName + u")";
  return port;
}

std::u16string Ipv4Text(const sockaddr* address) {
  // A missing address, such as an absent netmask, or an address of another family gives empty
  // text.
  if (!address || address->sa_family != AF_INET) return {};
  char text[INET_ADDRSTRLEN] = {};
  if (!inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text)) return {};
  return Wide(text);
}

// The gateway of the interface's default route in a kernel route table: lines of interface,
// destination, gateway and flags, the addresses as hexadecimal numbers in network order.
std::u16string GatewayOf(const std::string& routeText, const std::string& name) {
  constexpr unsigned long kRouteGateway = 0x2;
  std::istringstream lines(routeText);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string iface, destination, gateway, flags;
    if (!(fields >> iface >> destination >> gateway >> flags) || iface != name) continue;
    char* end = nullptr;
    // Only the default route, with destination 0 and the gateway flag, counts; the first such line
    // for the interface wins.
    const unsigned long destinationValue = std::strtoul(destination.c_str(), &end, 16);
    if (*end != '\0' || destinationValue != 0) continue;
    const unsigned long flagValue = std::strtoul(flags.c_str(), &end, 16);
    if (*end != '\0' || !(flagValue & kRouteGateway)) continue;
    in_addr address{};
    // The hex value is stored into s_addr unchanged, since the table already holds it in network
    // order.
    address.s_addr = uint32_t(std::strtoul(gateway.c_str(), &end, 16));
    if (*end != '\0') continue;
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &address, text, sizeof text)) return Wide(text);
  }
  return {};
}

}  // namespace

std::optional<std::u16string> EnumerateSerialPorts(std::vector<SSerInfo>& list, const std::string& ttyClassFolder) {
  list.clear();
  // A machine without the folder has no serial ports; one that cannot read it says so.
  if (DIR* dir = opendir(ttyClassFolder.c_str())) {
    closedir(dir);
  } else if (errno != ENOENT) {
    const int error = errno;
    std::ostringstream text;
    // The error number is written in hexadecimal, so errno 13 shows as "err=d".
    text << "Could not read " << ttyClassFolder << ". (err=" << std::hex << error << ")";
    return Wide(text.str());
  }
  for (const std::string& devicePath : plat::ListSerialPorts(ttyClassFolder)) {
    std::optional<SSerInfo> port = ReadPort(ttyClassFolder, devicePath);
    if (!port) continue;
    CompleteSerialInfo(*port);
    const bool seen = std::any_of(list.begin(), list.end(),
                                  [&](const SSerInfo& p) { return p.friendlyName == port->friendlyName; });
    if (!seen) list.push_back(std::move(*port));
  }
  return std::nullopt;
}

void CompleteSerialInfo(SSerInfo& port) {
  if (port.friendlyName.empty()) port.friendlyName = port.portName;
  if (!port.description.empty()) return;
  port.description = port.friendlyName;
  const size_t open = port.friendlyName.find(u" (");
  const size_t close = port.friendlyName.find(u')');
  // A name is cut only when it ends in ")" and has " (" after at least one character: "USB Serial
  // (ttyUSB0)" gives "USB Serial". find takes the first ')', so a name with an earlier one keeps
  // the whole text.
  if (open != std::u16string::npos && open > 0 && close == port.friendlyName.size() - 1)
    port.description = port.friendlyName.substr(0, open);
}

std::u16string HardwareAddressText(const unsigned char* bytes, size_t count) {
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string text;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) text += u'-';
    // Each byte becomes two upper-case hex digits, joined by '-': {0x00, 0x1A, 0x2B} gives
    // "00-1A-2B".
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

void AppendAdapters(std::vector<AdapterInfo>& list, const ifaddrs* interfaces, const std::string& routeText) {
  struct Found {
    std::string name;
    AdapterInfo info;
  };
  std::vector<Found> found;  // in the order the interfaces first appear
  for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
    // Loopback interfaces and interfaces that are not up are skipped.
    if (!entry->ifa_name || (entry->ifa_flags & IFF_LOOPBACK) || !(entry->ifa_flags & IFF_UP)) continue;
    auto at = std::find_if(found.begin(), found.end(), [&](const Found& f) { return f.name == entry->ifa_name; });
    if (at == found.end()) {
      found.push_back({entry->ifa_name, {}});
      at = std::prev(found.end());
      at->info.name = Wide(entry->ifa_name);
      at->info.description = at->info.name;
    }
    // An entry without an address still registers its interface, so the order follows each
    // interface's first appearance.
    if (!entry->ifa_addr) continue;
    // Only the first IPv4 address of an interface is kept, together with its netmask.
    if (entry->ifa_addr->sa_family == AF_INET && at->info.ipAddress.empty()) {
      at->info.ipAddress = Ipv4Text(entry->ifa_addr);
      at->info.subnetMask = Ipv4Text(entry->ifa_netmask);
    } else if (entry->ifa_addr->sa_family == AF_PACKET) {
      const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
      // The length is capped at the size of sll_addr.
      at->info.hardwareAddress = HardwareAddressText(link->sll_addr, std::min<size_t>(link->sll_halen, sizeof link->sll_addr));
      at->info.type = link->sll_hatype;
    }
  }
  // Adapters are appended; the list is not cleared here.
  for (Found& f : found) {
    // Only an adapter with an address of its own can be the local end of a link.
    if (f.info.ipAddress.empty()) continue;
    f.info.gateway = GatewayOf(routeText, f.name);
    list.push_back(std::move(f.info));
  }
}

void EnumerateAdapters(std::vector<AdapterInfo>& list, const std::string& routeTable) {
  ifaddrs* interfaces = nullptr;
  // When the interfaces cannot be read, the list stays unchanged.
  if (getifaddrs(&interfaces) != 0) return;
  std::ifstream in(routeTable);
  std::ostringstream routes;
  // An unreadable route table gives empty text, and then every gateway stays empty.
  routes << in.rdbuf();
  AppendAdapters(list, interfaces, routes.str());
  freeifaddrs(interfaces);
}

std::vector<KvaserChannelItem> KvaserChannels() {
  std::vector<KvaserChannelItem> items;
  int count = 0;
  // A failing count or a negative one gives no channels.
  if (plat::kv::canGetNumberOfChannels(&count) != plat::kv::canOK || count < 0) return items;
  for (int i = 0; i < count; ++i) {
    char16_t description[256] = {};
    // The buffer is zeroed and its size passed in bytes; a channel whose description cannot be
    // read is left out.
    if (plat::kv::canGetChannelData(i, plat::kv::canCHANNELDATA_DEVDESCR_UNICODE, description, sizeof description) < 0)
      continue;
    // Channel 0, for example, reads " <description> (Channel 0)", with a leading space.
    items.push_back({i, u" " + std::u16string(description) + u" (Channel " + Wide(std::to_string(i)) + u")"});
  }
  return items;
}

} }  // namespace Tovra::VarnSoft
