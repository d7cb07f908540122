#include "comm/CommPort.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "platform/fdio/FdIo.h"
#include "platform/kvcan/KvCan.h"
#include "platform/ipc/PipeSocket.h"
#include "platform/text/Text.h"
#include "platform/vci/Vci.h"
#include "usbcan/Tarnlink.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

// One "%d" of the C scanner at pos: blanks, an optional sign, at least one digit.
bool ScanInt(std::u16string_view text, size_t& pos, int32_t& value) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) negative = text[pos++] == u'-';
  int64_t v = 0;
  size_t digits = 0;
  while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
    v = v * 10 + (text[pos++] - u'0');
    if (v > int64_t(INT32_MAX) + 1) return false;
    ++digits;
  }
  if (digits == 0) return false;
  v = negative ? -v : v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  value = int32_t(v);
  return true;
}

bool Expect(std::u16string_view text, size_t& pos, char16_t c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// Link texts name hosts, addresses and devices: UTF-8 for the system calls.
bool ToNarrow(std::u16string_view text, std::string& out) {
  if (text.find(u'\0') != std::u16string_view::npos) return false;
  return plat::WideToCp936(text, out);
}

// Kvaser bit rates in bit/s to the library's constants; anything else is 500 kbit/s.
long KvaserBitRate(int32_t rate) {
  using namespace plat::kv;
  switch (rate) {
    case 10000: return canBITRATE_10K;
    case 50000: return canBITRATE_50K;
    case 62500: return canBITRATE_62K;
    case 83333: return canBITRATE_83K;
    case 100000: return canBITRATE_100K;
    case 125000: return canBITRATE_125K;
    case 250000: return canBITRATE_250K;
    case 500000: return canBITRATE_500K;
    case 1000000: return canBITRATE_1M;
    default: return canBITRATE_500K;
  }
}

struct BusTiming {
  uint8_t Timing0;
  uint8_t Timing1;
};
constexpr BusTiming kControlCanTimings[] = {
    {0x00, 0x14}, {0x00, 0x16}, {0x80, 0xB6}, {0x00, 0x1C}, {0x80, 0xFA},
    {0x01, 0x1C}, {0x81, 0xFA}, {0x03, 0x1C}, {0x04, 0x1C}, {0x83, 0xFF},
    {0x09, 0x1C}, {0x87, 0xFF}, {0x18, 0x1C}, {0x9F, 0xFF}, {0x9F, 0xFF}};

BusTiming ControlCanTiming(int32_t index) {
  if (index < 0 || size_t(index) >= std::size(kControlCanTimings)) return {0x00, 0x1C};
  return kControlCanTimings[index];
}

// The TCP connection of the link: the remote port is a service name or a number, the host a
// name or a dotted address, bound to the given local address. -1 on any failure.
int ConnectTcpSocket(const std::string& host, const std::string& port, const std::string& local) {
  uint16_t remotePort = 0;
  if (const servent* service = getservbyname(port.c_str(), "tcp")) {
    remotePort = uint16_t(service->s_port);  // already in network order
  } else {
    char* end = nullptr;
    const unsigned long n = std::strtoul(port.c_str(), &end, 10);
    if (port.empty() || *end != '\0' || n > 65535) return -1;
    remotePort = htons(uint16_t(n));
  }
  if (remotePort == 0) return -1;

  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = remotePort;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (!host.empty() && getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0 && found) {
    remote.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
  } else if (inet_pton(AF_INET, host.c_str(), &remote.sin_addr) != 1) {
    return -1;
  }

  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  // No local address: any of the machine's (the link settings write none without adapters).
  if (local.empty()) {
    bound.sin_addr.s_addr = htonl(INADDR_ANY);
  } else if (inet_pton(AF_INET, local.c_str(), &bound.sin_addr) != 1) {
    return -1;
  }

  const protoent* tcp = getprotobyname("tcp");
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, tcp ? tcp->p_proto : IPPROTO_TCP);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    plat::CloseFd(fd);
    return -1;
  }
  // One frame is one send; it should leave at once.
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

}  // namespace

bool ScanLinkNumbers(std::u16string_view text, int32_t* numbers, int count) {
  size_t pos = 0;
  for (int i = 0; i < count; ++i) {
    if (i > 0 && !Expect(text, pos, u',')) return false;
    if (!ScanInt(text, pos, numbers[i])) return false;
  }
  return true;
}

CommPort::CommPort() { plat::kv::canInitializeLibrary(); }

CommPort::~CommPort() { Close(); }

bool CommPort::Open(int32_t kind, std::u16string_view linkName, std::u16string_view linkParameter,
                    std::u16string_view linkParameterAdvanced) {
  if (kind < PortKindPipe || kind > PortKindControlCan) return false;
  // One link at a time: a link still open is closed before another one is opened.
  Close();
  bool ok = false;
  switch (kind) {
    case PortKindPipe: ok = OpenPipe(linkName); break;
    case PortKindSerial: ok = OpenSerialPort(linkName, linkParameter, linkParameterAdvanced); break;
    case PortKindTcp: ok = OpenTcpPort(linkName, linkParameter); break;
    case PortKindUdp:
      ok = OpenUdpPort();
      if (ok) {
        udpServer_ = linkName;
        udpDeviceId_ = linkParameter;
      }
      break;
    case PortKindKvaser: ok = OpenKvaserPort(linkName, linkParameter); break;
    case PortKindUsbCan: ok = OpenUsbCanPort(linkName, linkParameter); break;
    case PortKindControlCan: ok = OpenControlCanPort(linkName, linkParameter); break;
    default: return false;
  }
  if (ok) kind_ = kind;
  return ok;
}

bool CommPort::IsOpen() const {
  switch (kind_) {
    case PortKindPipe: return pipe_ >= 0;
    case PortKindSerial: return serial_.IsOpen();
    case PortKindTcp:
    case PortKindUdp: return socket_ >= 0;
    case PortKindKvaser: return kvaserHandle_ >= 0;
    case PortKindUsbCan:
    case PortKindControlCan: return deviceType_ != -1;
    default: return false;
  }
}

void CommPort::Close() {
  if (!IsOpen()) return;
  switch (kind_) {
    case PortKindPipe:
      plat::CloseFd(pipe_);
      pipeMayHoldLateReply_ = false;
      pipeReceiveTimeout_ = 0;
      break;
    case PortKindSerial: serial_.Close(); break;
    case PortKindTcp:
    case PortKindUdp: plat::CloseFd(socket_); break;
    case PortKindKvaser:
      plat::kv::canBusOff(kvaserHandle_);
      plat::kv::canClose(kvaserHandle_);
      kvaserHandle_ = -1;
      break;
    case PortKindUsbCan:
      CloseDevice(uint32_t(deviceType_), uint32_t(deviceIndex_));
      deviceType_ = -1;
      break;
    case PortKindControlCan:
      plat::vci::VCI_CloseDevice(uint32_t(deviceType_), uint32_t(deviceIndex_));
      deviceType_ = -1;
      break;
    default: break;
  }
  // Replies awaited on this connection never come on the next one.
  lateReplies_.Clear();
}

bool CommPort::OpenPipe(std::u16string_view linkName) {
  const int fd = plat::ConnectPipe(plat::Utf16ToUtf8(linkName));
  if (fd < 0) return false;
  plat::CloseFd(pipe_);
  pipe_ = fd;
  lateReplies_.Clear();
  pipeMayHoldLateReply_ = false;
  pipeReceiveTimeout_ = 0;
  return true;
}

bool CommPort::OpenSerialPort(std::u16string_view linkName, std::u16string_view linkParameter,
                              std::u16string_view linkParameterAdvanced) {
  serial_.Close();
  std::string name;
  if (!ToNarrow(linkName, name) || !serial_.Open(name)) return false;
  if (!ConfigureSerialPort(linkParameter, linkParameterAdvanced)) {
    serial_.Close();
    return false;
  }
  serial_.ClearModemLines();
  return true;
}

bool ScanSerialLinkParameter(std::u16string_view text, SerialLinkParameter& out) {
  SerialLinkParameter read;
  size_t pos = 0;
  if (!ScanInt(text, pos, read.BaudRate) || !Expect(text, pos, u',') || !ScanInt(text, pos, read.DataBits) ||
      !Expect(text, pos, u',') || pos >= text.size()) {
    return false;
  }
  read.Parity = text[pos++];
  if (!Expect(text, pos, u',') || !ScanInt(text, pos, read.StopBits)) return false;
  out = read;
  return true;
}

bool CommPort::ConfigureSerialPort(std::u16string_view linkParameter,
                                   std::u16string_view linkParameterAdvanced) {
  SerialLinkParameter parameter;
  if (!ScanSerialLinkParameter(linkParameter, parameter)) return false;
  const int32_t baud = parameter.BaudRate;
  const int32_t dataBits = parameter.DataBits;
  const char16_t parityLetter = parameter.Parity;
  const int32_t stopBits = parameter.StopBits;

  int32_t times[5];
  if (!ScanLinkNumbers(linkParameterAdvanced, times, 5)) return false;
  plat::SerialTimeouts timeouts;
  timeouts.ReadInterval = uint32_t(times[0]);
  timeouts.ReadTotalMultiplier = uint32_t(times[1]);
  timeouts.ReadTotalConstant = uint32_t(times[2]);
  timeouts.WriteTotalMultiplier = uint32_t(times[3]);
  timeouts.WriteTotalConstant = uint32_t(times[4]);
  if (!serial_.SetTimeouts(timeouts) || !serial_.Purge(true, true)) return false;

  plat::SerialLineSettings line;
  if (!serial_.GetLine(line)) return false;
  line.BaudRate = baud;
  line.DataBits = dataBits;
  switch (parityLetter) {
    case u'M': line.Parity = plat::SerialParity::Mark; break;
    case u'N': line.Parity = plat::SerialParity::None; break;
    case u'O': line.Parity = plat::SerialParity::Odd; break;
    case u'S': line.Parity = plat::SerialParity::Space; break;
    default: line.Parity = plat::SerialParity::Even; break;
  }
  line.StopBits = stopBits == 2 ? 2 : 1;
  return serial_.SetLine(line);
}

bool CommPort::OpenTcpPort(std::u16string_view linkName, std::u16string_view linkParameter) {
  plat::CloseFd(socket_);
  std::string host;
  if (!ToNarrow(linkName, host)) return false;
  // Exactly "port,local address".
  const size_t comma = linkParameter.find(u',');
  if (comma == std::u16string_view::npos ||
      linkParameter.find(u',', comma + 1) != std::u16string_view::npos) {
    return false;
  }
  std::string port;
  std::string local;
  if (!ToNarrow(linkParameter.substr(0, comma), port) ||
      !ToNarrow(linkParameter.substr(comma + 1), local)) {
    return false;
  }
  socket_ = ConnectTcpSocket(host, port, local);
  return socket_ >= 0;
}

bool CommPort::OpenUdpPort() {
  plat::CloseFd(socket_);
  socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  return socket_ >= 0;
}

bool CommPort::OpenKvaserPort(std::u16string_view linkName, std::u16string_view linkParameter) {
  using namespace plat::kv;
  kvaserHandle_ = -1;
  int32_t numbers[3];
  if (!ScanLinkNumbers(linkName, numbers, 3)) return false;
  int flags = canOPEN_ACCEPT_VIRTUAL;
  if (numbers[1] != 0) flags |= canOPEN_EXCLUSIVE;
  if (numbers[2] != 0) flags |= canOPEN_NO_INIT_ACCESS;
  const int handle = canOpenChannel(numbers[0], flags);
  if (handle < 0) return false;
  if (!SetKvaserBusParams(handle, linkParameter) ||
      canSetBusOutputControl(handle, canDRIVER_NORMAL) != canOK || canBusOn(handle) != canOK) {
    canClose(handle);
    return false;
  }
  kvaserHandle_ = handle;
  return true;
}

bool CommPort::SetKvaserBusParams(int handle, std::u16string_view linkParameter) {
  // Bit rate, two numbers not used, reply identifier, request identifier.
  int32_t numbers[5];
  if (!ScanLinkNumbers(linkParameter, numbers, 5)) return false;
  replyIdentifier_ = numbers[3];
  requestIdentifier_ = numbers[4];
  return plat::kv::canSetBusParams(handle, KvaserBitRate(numbers[0]), 0, 0, 0, 0, 0) ==
         plat::kv::canOK;
}

bool CommPort::OpenUsbCanPort(std::u16string_view linkName, std::u16string_view linkParameter) {
  deviceType_ = -1;
  int32_t where[3];
  if (!ScanLinkNumbers(linkName, where, 3) || where[0] < 0 || where[0] > 1) return false;
  const auto type = uint32_t(where[0] + 1);
  const auto index = uint32_t(where[1]);
  const auto channel = uint32_t(where[2]);
  if (OpenDevice(type, index, 0) != 1) return false;
  int32_t settings[3];
  if (!ScanLinkNumbers(linkParameter, settings, 3)) {
    CloseDevice(type, index);
    return false;
  }
  replyIdentifier_ = settings[1];
  requestIdentifier_ = settings[2];
  CanInitConfig config{};
  config.bitRateIndex = uint8_t(settings[0]);
  InitCAN(type, index, channel, &config);
  if (StartCAN(type, index, channel) != 1) {
    CloseDevice(type, index);
    return false;
  }
  deviceType_ = int32_t(type);
  deviceIndex_ = where[1];
  canChannel_ = where[2];
  return true;
}

bool CommPort::OpenControlCanPort(std::u16string_view linkName, std::u16string_view linkParameter) {
  using namespace plat::vci;
  deviceType_ = -1;
  int32_t where[3];
  if (!ScanLinkNumbers(linkName, where, 3) || where[0] != 0) return false;
  const uint32_t type = kDeviceTypeUsbCan2;
  const auto index = uint32_t(where[1]);
  const auto channel = uint32_t(where[2]);
  if (VCI_OpenDevice(type, index, 0) != 1) return false;
  int32_t settings[3];
  if (!ScanLinkNumbers(linkParameter, settings, 3)) {
    VCI_CloseDevice(type, index);
    return false;
  }
  replyIdentifier_ = settings[1];
  requestIdentifier_ = settings[2];
  const BusTiming timing = ControlCanTiming(settings[0]);
  VciInitConfig config;
  config.AccCode = 0x80000008;
  config.AccMask = 0xFFFFFFFF;
  config.Filter = 1;
  config.Timing0 = timing.Timing0;
  config.Timing1 = timing.Timing1;
  config.Mode = 0;
  VCI_InitCAN(type, index, channel, &config);
  if (VCI_StartCAN(type, index, channel) != 1) {
    VCI_CloseDevice(type, index);
    return false;
  }
  deviceType_ = int32_t(type);
  deviceIndex_ = where[1];
  canChannel_ = where[2];
  return true;
}

} }  // namespace Tovra::VarnSoft
