// The serial ports from a small tty class tree laid out as sysfs lays it out, the network
// adapters from a made-up interface list and from this machine, and the CAN channels.
#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <arpa/inet.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>

#include "platform/canbus/CanBus.h"
#include "support/TempDir.h"
#include "views/PortLists.h"

using namespace Tovra;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// A port of the class: its folder with a device link, the device with its driver link.
void AddPort(const fs::path& root, const std::string& name, const fs::path& device, const std::string& driver) {
  fs::create_directories(device);
  fs::create_directories(root / "drivers" / driver);
  fs::create_directory_symlink(root / "drivers" / driver, device / "driver");
  fs::create_directories(root / "class" / name);
  fs::create_directory_symlink(device, root / "class" / name / "device");
}

}  // namespace

TEST(SerialPortList, NamesDescriptionsAndUsbFromTheTree) {
  varn_test::TempDir temp;
  const fs::path root = temp.Path();
  AddPort(root, "ttyS0", root / "devices/platform/serial8250", "serial8250");
  // A USB adapter below a path much longer than any fixed buffer would hold.
  fs::path usb = root / "devices/pci0000:00";
  for (int i = 0; i < 12; ++i) usb /= "usb-hub-with-a-rather-long-name-" + std::to_string(i);
  Write(usb / "1-1/idVendor", "1a86\n");
  Write(usb / "1-1/product", "USB Serial\n");
  AddPort(root, "ttyUSB0", usb / "1-1/1-1:1.0/ttyUSB0", "ch341-uart");
  // A USB device without a product name: its driver names it.
  Write(root / "devices/usb2/2-1/idVendor", "2341\n");
  AddPort(root, "ttyACM0", root / "devices/usb2/2-1/2-1:1.0", "cdc_acm");
  // A port whose device is gone and a console without a device: left out, the rest listed.
  fs::create_directories(root / "class/ttyS1");
  fs::create_directory_symlink(root / "devices/gone", root / "class/ttyS1/device");
  fs::create_directories(root / "class/tty1");

  std::vector<SSerInfo> ports{{u"/dev/old", u"", u"", 0, u""}};
  EXPECT_FALSE(EnumerateSerialPorts(ports, (root / "class").string()));
  const std::vector<SSerInfo> expected = {
      {u"/dev/ttyACM0", u"ttyACM0", u"cdc_acm (ttyACM0)", 1, u"cdc_acm"},
      {u"/dev/ttyS0", u"ttyS0", u"serial8250 (ttyS0)", 0, u"serial8250"},
      {u"/dev/ttyUSB0", u"ttyUSB0", u"USB Serial (ttyUSB0)", 1, u"USB Serial"},
  };
  EXPECT_EQ(ports, expected);
}

TEST(SerialPortList, MissingAndUnreadableFolders) {
  varn_test::TempDir temp;
  std::vector<SSerInfo> ports{{u"/dev/old", u"", u"", 0, u""}};
  EXPECT_FALSE(EnumerateSerialPorts(ports, (temp.Path() / "none").string()));
  EXPECT_TRUE(ports.empty());
  Write(temp.Path() / "file", "x");
  const std::optional<std::u16string> failure = EnumerateSerialPorts(ports, (temp.Path() / "file").string());
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->rfind(u"Could not read ", 0), 0u);
  EXPECT_NE(failure->find(u"(err=14)"), std::u16string::npos);  // not a folder
  EXPECT_TRUE(ports.empty());
}

TEST(SerialPortList, CompletedNames) {
  struct Case {
    SSerInfo in;
    std::u16string friendly, description;
  };
  const Case cases[] = {
      {{u"", u"COM1", u"Communications Port (COM1)", 0, u""}, u"Communications Port (COM1)", u"Communications Port"},
      {{u"", u"COM1", u"(COM1)", 0, u""}, u"(COM1)", u"(COM1)"},
      {{u"", u"COM1", u"Port (COM1) B", 0, u""}, u"Port (COM1) B", u"Port (COM1) B"},
      {{u"", u"ttyS3", u"", 0, u""}, u"ttyS3", u"ttyS3"},
      {{u"", u"ttyS3", u"Own (ttyS3)", 0, u"kept"}, u"Own (ttyS3)", u"kept"},
  };
  for (Case c : cases) {
    CompleteSerialInfo(c.in);
    EXPECT_EQ(c.in.friendlyName, c.friendly);
    EXPECT_EQ(c.in.description, c.description);
  }
}

namespace {

// A made-up interface list, as getifaddrs gives it.
class Interfaces {
 public:
  void AddIpv4(const char* name, unsigned flags, const char* address, const char* mask) {
    sockaddr_in& a = Store<sockaddr_in>();
    a.sin_family = AF_INET;
    inet_pton(AF_INET, address, &a.sin_addr);
    sockaddr_in& m = Store<sockaddr_in>();
    m.sin_family = AF_INET;
    inet_pton(AF_INET, mask, &m.sin_addr);
    Add(name, flags, reinterpret_cast<sockaddr*>(&a), reinterpret_cast<sockaddr*>(&m));
  }
  void AddLink(const char* name, unsigned flags, std::initializer_list<unsigned char> bytes, unsigned short type) {
    sockaddr_ll& l = Store<sockaddr_ll>();
    l.sll_family = AF_PACKET;
    l.sll_hatype = type;
    l.sll_halen = static_cast<unsigned char>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), l.sll_addr);
    Add(name, flags, reinterpret_cast<sockaddr*>(&l), nullptr);
  }
  const ifaddrs* First() const { return entries_.empty() ? nullptr : &entries_.front(); }

 private:
  template <class T>
  T& Store() {
    storage_.emplace_back(sizeof(T));
    return *reinterpret_cast<T*>(storage_.back().data());
  }
  void Add(const char* name, unsigned flags, sockaddr* address, sockaddr* mask) {
    ifaddrs& e = entries_.emplace_back();
    e.ifa_name = const_cast<char*>(name);
    e.ifa_flags = flags;
    e.ifa_addr = address;
    e.ifa_netmask = mask;
    if (entries_.size() > 1) entries_[entries_.size() - 2].ifa_next = &e;
  }
  std::deque<ifaddrs> entries_;
  std::deque<std::vector<unsigned char>> storage_;
};

}  // namespace

TEST(AdapterList, UpAdaptersWithAnAddressExceptTheLoopback) {
  Interfaces list;
  list.AddLink("lo", IFF_UP | IFF_LOOPBACK, {0, 0, 0, 0, 0, 0}, ARPHRD_LOOPBACK);
  list.AddIpv4("lo", IFF_UP | IFF_LOOPBACK, "127.0.0.1", "255.0.0.0");
  list.AddLink("eth0", IFF_UP, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, ARPHRD_ETHER);
  list.AddLink("eth1", 0, {1, 2, 3, 4, 5, 6}, ARPHRD_ETHER);
  list.AddLink("wlan0", IFF_UP, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}, ARPHRD_ETHER);
  list.AddIpv4("eth0", IFF_UP, "192.168.1.10", "255.255.255.0");
  list.AddIpv4("eth0", IFF_UP, "192.168.2.10", "255.255.0.0");
  list.AddIpv4("eth1", 0, "10.1.1.1", "255.0.0.0");
  list.AddIpv4("tun0", IFF_UP, "10.8.0.2", "255.255.255.255");
  const std::string routes =
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n"
      "eth0\t0001A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n"
      "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\n"
      "tun0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\n";

  std::vector<AdapterInfo> adapters(1);  // appended to
  AppendAdapters(adapters, list.First(), routes);
  ASSERT_EQ(adapters.size(), 3u);
  AdapterInfo eth0;
  eth0.name = eth0.description = u"eth0";
  eth0.hardwareAddress = u"00-1A-2B-3C-4D-5E";
  eth0.type = ARPHRD_ETHER;
  eth0.ipAddress = u"192.168.1.10";
  eth0.subnetMask = u"255.255.255.0";
  eth0.gateway = u"192.168.1.1";
  EXPECT_EQ(adapters[1], eth0);
  EXPECT_EQ(adapters[2].name, u"tun0");
  EXPECT_EQ(adapters[2].hardwareAddress, u"");
  EXPECT_EQ(adapters[2].gateway, u"");  // a default route without a gateway
}

// This machine's own adapters: never the loopback, never one that is down.
TEST(AdapterList, ThisMachine) {
  std::vector<AdapterInfo> adapters;
  EnumerateAdapters(adapters);
  ifaddrs* interfaces = nullptr;
  ASSERT_EQ(getifaddrs(&interfaces), 0);
  for (const AdapterInfo& adapter : adapters) {
    const std::string name(adapter.name.begin(), adapter.name.end());
    EXPECT_FALSE(adapter.ipAddress.empty()) << name;
    for (const ifaddrs* e = interfaces; e; e = e->ifa_next) {
      if (name != e->ifa_name) continue;
      EXPECT_TRUE(e->ifa_flags & IFF_UP) << name;
      EXPECT_FALSE(e->ifa_flags & IFF_LOOPBACK) << name;
    }
  }
  freeifaddrs(interfaces);
}

TEST(AdapterList, HardwareAddressText) {
  const unsigned char bytes[] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  EXPECT_EQ(HardwareAddressText(bytes, 6), u"00-1A-2B-3C-4D-5E");
  EXPECT_EQ(HardwareAddressText(bytes + 5, 1), u"5E");
  EXPECT_EQ(HardwareAddressText(bytes, 0), u"");
}

// The virtual bus has two interfaces; every channel number up to them is a channel.
TEST(KvaserChannels, TheInterfacesOfTheRoute) {
  const plat::CanBusRoute previous = plat::GetCanBusRoute();
  plat::SetCanBusRoute({"virtualcan", "tcp://127.0.0.1:1/can{n}"});
  const std::vector<KvaserChannelItem> channels = KvaserChannels();
  plat::SetCanBusRoute({"no-such-plugin", "can{n}"});
  const std::vector<KvaserChannelItem> none = KvaserChannels();
  plat::SetCanBusRoute(previous);
  ASSERT_EQ(channels.size(), 2u);
  EXPECT_EQ(channels[0].channel, 0);
  EXPECT_EQ(channels[0].text.substr(0, 1), u" ");
  EXPECT_TRUE(channels[0].text.ends_with(u" (Channel 0)"));
  EXPECT_EQ(channels[1].channel, 1);
  EXPECT_TRUE(channels[1].text.ends_with(u" (Channel 1)"));
  EXPECT_TRUE(none.empty());
}
