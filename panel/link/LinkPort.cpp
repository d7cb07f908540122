#include "link/LinkPort.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "lib/ExceptionError.h"
#include "lib/PanelEnvironment.h"
#include "link/LcdExchange.h"
#include "platform/fdio/FdIo.h"
#include "platform/ipc/PipeSocket.h"
#include "platform/kvcan/KvCan.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

// Every link collects a reply in a buffer of this size.
constexpr size_t kReplyCapacity = 1024;
constexpr size_t kTcpHeaderSize = 6;
// A whole TCP reply is awaited this long.
constexpr int kTcpWaitMs = 4000;
// Host and service texts of a TCP link, in bytes.
constexpr qsizetype kTcpTextLimit = 256;
constexpr size_t kLateReplies = 8;

constexpr uint8_t kCanHeader[3] = {0x02, 0x24, 0x00};
constexpr uint8_t kCanMoreToPlc = 0x2A;
constexpr uint8_t kCanLastToPlc = 0x2B;
constexpr uint8_t kCanMoreFromPlc = 0x2C;
constexpr uint8_t kCanLastFromPlc = 0x2D;

struct RateConstant {
  int32_t BitRate;
  long Constant;
};

// Fastest first: the order the settings dialog offers them in.
constexpr RateConstant kKvaserRates[] = {
    {1000000, plat::kv::canBITRATE_1M}, {500000, plat::kv::canBITRATE_500K}, {250000, plat::kv::canBITRATE_250K},
    {125000, plat::kv::canBITRATE_125K}, {100000, plat::kv::canBITRATE_100K}, {83333, plat::kv::canBITRATE_83K},
    {62500, plat::kv::canBITRATE_62K},   {50000, plat::kv::canBITRATE_50K},   {10000, plat::kv::canBITRATE_10K},
};

[[noreturn]] void Raise(const char* key) { throw ExceptionError(key); }

uint16_t Be16(const uint8_t* bytes) { return uint16_t(bytes[0] << 8 | bytes[1]); }

const uint8_t* Bytes(QByteArrayView data) { return reinterpret_cast<const uint8_t*>(data.constData()); }

// What tells the replies apart: the function and, for a packet, its pack code and packet
// index, which a reply repeats from its request.
uint64_t ReplyKey(QByteArrayView frame) {
  if (frame.size() < 2) return ~uint64_t(0);
  const uint8_t* bytes = Bytes(frame);
  uint64_t key = uint64_t(bytes[1]) << 32;
  if (bytes[1] == kFunctionPacket && frame.size() >= 8) key |= uint64_t(Be16(bytes + 4)) << 16 | Be16(bytes + 6);
  return key;
}

// The length of the whole frame the bytes start with, or 0: a packet frame as long as its length
// field says, or a raw frame (the probe's reply) of its size whose CRC matches.
qsizetype WholeFrameLength(QByteArrayView bytes) {
  if (bytes.size() < 4) return 0;
  qsizetype length = 0;
  if (uint8_t(bytes[1]) == kFunctionPacket) {
    length = 4 + Be16(Bytes(bytes) + 2) + 2;
  } else if (uint8_t(bytes[1]) == kFunctionRaw) {
    if (!LcdExchange::CrcMatches(bytes)) return 0;
    length = bytes.size();
  }
  return bytes.size() >= length ? length : 0;
}

// Sends every byte: a stream socket may take a frame in several pieces.
bool SendAll(int fd, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
  return true;
}

}  // namespace

LinkSettings LinkSettings::From(const PanelEnvironment& environment) {
  LinkSettings settings;
  settings.LinkType = environment.LinkType;
  settings.LinkStation = environment.LinkStation;
  settings.LinkName = environment.LinkName;
  settings.LinkParameter = environment.LinkParameter;
  settings.LinkParameterAdvanced = environment.LinkParameterAdvanced;
  settings.LinkTimeWaitReceive = environment.LinkTimeWaitReceive;
  return settings;
}

const std::vector<int32_t>& KvaserBusSpeeds() {
  static const std::vector<int32_t> speeds = [] {
    std::vector<int32_t> list;
    for (const RateConstant& r : kKvaserRates) list.push_back(r.BitRate);
    return list;
  }();
  return speeds;
}

int32_t KvaserBusSpeedOrFallback(int32_t bitRate) {
  for (const RateConstant& r : kKvaserRates) {
    if (r.BitRate == bitRate) return bitRate;
  }
  return KvaserFallbackBusSpeed;
}

long KvaserRateConstant(int32_t bitRate) {
  const int32_t speed = KvaserBusSpeedOrFallback(bitRate);
  for (const RateConstant& r : kKvaserRates) {
    if (r.BitRate == speed) return r.Constant;
  }
  return plat::kv::canBITRATE_500K;
}

std::vector<KvaserChannel> ListKvaserChannels() {
  std::vector<KvaserChannel> channels;
  int count = 0;
  if (plat::kv::canGetNumberOfChannels(&count) < 0) return channels;
  for (int c = 0; c < count; ++c) {
    char16_t description[256] = {};
    if (plat::kv::canGetChannelData(c, plat::kv::canCHANNELDATA_DEVDESCR_UNICODE, description, sizeof description) < 0) {
      continue;
    }
    description[255] = u'\0';
    channels.push_back({c, QString::fromUtf16(description) + QStringLiteral(" (Channel %1)").arg(c + 1)});
  }
  return channels;
}

int ScanLinkFields(const QString& text, const char* format, std::vector<int64_t>& fields) {
  fields.clear();
  qsizetype at = 0;
  int read = 0;
  for (const char* f = format; *f; ++f) {
    if (*f == 'd') {
      while (at < text.size() && text[at].isSpace()) ++at;
      bool negative = false;
      if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
      const qsizetype digits = at;
      int64_t value = 0;
      while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
        value = value * 10 + (text[at++].unicode() - u'0');
        if (value > 0xFFFFFFFFll) return read;
      }
      if (at == digits) return read;
      fields.push_back(negative ? -value : value);
      ++read;
    } else if (*f == 'c') {
      if (at >= text.size()) return read;
      fields.push_back(text[at++].unicode());
      ++read;
    } else {
      if (at >= text.size() || text[at] != QLatin1Char(*f)) return read;
      ++at;
    }
  }
  return read;
}

LinkPort::~LinkPort() { Close(); }

void LinkPort::Init() {
  Close();
  kind_ = -1;
  canReplyId_ = 0;
  canSendId_ = 0;
  lateReplies_.clear();
  answeredReply_.reset();
  plat::kv::canInitializeLibrary();
}

void LinkPort::Cleanup() {
  Close();
  plat::kv::canUnloadLibrary();
}

bool LinkPort::IsOpen() const {
  switch (kind_) {
    case LinkKindPipe: return pipe_ >= 0;
    case LinkKindSerial: return serial_.IsOpen();
    case LinkKindTcp: return socket_ >= 0;
    case LinkKindKvaser: return kvaserHandle_ >= 0;
    default: return false;
  }
}

void LinkPort::Close() {
  switch (kind_) {
    case LinkKindPipe: plat::CloseFd(pipe_); break;
    case LinkKindSerial: serial_.Close(); break;
    case LinkKindTcp: plat::CloseFd(socket_); break;
    case LinkKindKvaser:
      if (kvaserHandle_ >= 0) {
        plat::kv::canBusOff(kvaserHandle_);
        plat::kv::canClose(kvaserHandle_);
      }
      kvaserHandle_ = -1;
      break;
    default: break;
  }
}

bool LinkPort::Open(int32_t type, const QString& name, const QString& parameter, const QString& advanced) {
  Close();
  bool opened = false;
  switch (type) {
    case LinkKindPipe:
      pipe_ = plat::ConnectPipe(name.toStdString());
      opened = pipe_ >= 0;
      // Replies awaited on an earlier connection never come on this one.
      lateReplies_.clear();
      answeredReply_.reset();
      break;
    case LinkKindSerial:
      opened = serial_.Open(name.toStdString()) && SetupSerial(parameter, advanced);
      if (!opened) serial_.Close();
      break;
    case LinkKindTcp:
      socket_ = ConnectTcp(name, parameter);
      opened = socket_ >= 0;
      break;
    case LinkKindKvaser: opened = OpenKvaser(name, parameter); break;
    default: return false;
  }
  if (opened) kind_ = type;
  return opened;
}

bool LinkPort::SetupSerial(const QString& parameter, const QString& advanced) {
  std::vector<int64_t> line, times;
  if (ScanLinkFields(parameter, "d,d,c,d", line) != 4 || ScanLinkFields(advanced, "d,d,d,d,d", times) != 5) return false;
  plat::SerialTimeouts timeouts;
  timeouts.ReadInterval = uint32_t(times[0]);
  timeouts.ReadTotalMultiplier = uint32_t(times[1]);
  timeouts.ReadTotalConstant = uint32_t(times[2]);
  timeouts.WriteTotalMultiplier = uint32_t(times[3]);
  timeouts.WriteTotalConstant = uint32_t(times[4]);
  if (!serial_.SetTimeouts(timeouts) || !serial_.Purge(true, true)) return false;
  plat::SerialLineSettings settings;
  if (line[0] <= 0 || line[0] > 0x7FFFFFFF || line[1] < 0 || line[1] > 0xFF) return false;
  settings.BaudRate = int(line[0]);
  settings.DataBits = int(line[1]);
  switch (line[2]) {
    case 'M': settings.Parity = plat::SerialParity::Mark; break;
    case 'N': settings.Parity = plat::SerialParity::None; break;
    case 'O': settings.Parity = plat::SerialParity::Odd; break;
    case 'S': settings.Parity = plat::SerialParity::Space; break;
    default: settings.Parity = plat::SerialParity::Even; break;
  }
  settings.StopBits = line[3] == 2 ? 2 : 1;
  return serial_.SetLine(settings);
}

int LinkPort::ConnectTcp(const QString& host, const QString& service) {
  const QByteArray hostText = host.toLocal8Bit();
  const QByteArray serviceText = service.toLocal8Bit();
  if (hostText.size() > kTcpTextLimit || serviceText.size() > kTcpTextLimit || hostText.isEmpty()) return -1;
  if (hostText.contains('\0') || serviceText.contains('\0')) return -1;

  uint16_t port = 0;
  if (const servent* entry = ::getservbyname(serviceText.constData(), "tcp")) {
    port = ntohs(uint16_t(entry->s_port));
  } else {
    std::vector<int64_t> number;
    if (ScanLinkFields(service, "d", number) != 1 || number[0] <= 0 || number[0] > 0xFFFF) return -1;
    port = uint16_t(number[0]);
  }

  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(hostText.constData(), nullptr, &hints, &found) != 0 || !found) return -1;
  sockaddr_in address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  ::freeaddrinfo(found);
  address.sin_port = htons(port);

  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int result;
  do {
    result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (result < 0 && errno == EINTR);
  if (result < 0) plat::CloseFd(fd);
  return fd;
}

bool LinkPort::OpenKvaser(const QString& name, const QString& parameter) {
  using namespace plat::kv;
  std::vector<int64_t> channel;
  if (ScanLinkFields(name, "d,d,d", channel) != 3 || channel[0] < 0 || channel[0] > 0x7FFFFFFF) return false;
  const int flags = canOPEN_ACCEPT_VIRTUAL | (channel[1] != 0 ? canOPEN_EXCLUSIVE : 0) |
                    (channel[2] != 0 ? canOPEN_NO_INIT_ACCESS : 0);
  const int handle = canOpenChannel(int(channel[0]), flags);
  if (handle < 0) return false;
  kvaserHandle_ = handle;
  if (!SetupCan(parameter)) {
    canClose(handle);
    kvaserHandle_ = -1;
    return false;
  }
  return true;
}

bool LinkPort::SetupCan(const QString& parameter) {
  using namespace plat::kv;
  std::vector<int64_t> fields;
  if (ScanLinkFields(parameter, "d,d,d,d,d,d", fields) != 6) return false;
  canReplyId_ = uint32_t(fields[4]);
  canSendId_ = uint32_t(fields[5]);
  const long rate = KvaserRateConstant(fields[0] >= INT32_MIN && fields[0] <= INT32_MAX ? int32_t(fields[0]) : 0);
  return canSetBusParams(kvaserHandle_, rate, 0, 0, 0, 0, 0) == canOK &&
         canSetBusOutputControl(kvaserHandle_, canDRIVER_NORMAL) == canOK && canBusOn(kvaserHandle_) == canOK;
}

void LinkPort::TransferFrame(QByteArray& frame, int timeoutMs) {
  if (!IsOpen()) Raise("ExchOpenPortError");
  switch (kind_) {
    case LinkKindPipe: TransferPipe(frame, timeoutMs); break;
    case LinkKindSerial: TransferSerial(frame, timeoutMs); break;
    case LinkKindTcp: TransferTcp(frame); break;
    case LinkKindKvaser: TransferKvaser(frame, timeoutMs); break;
    default: Raise("ExchOpenPortError");
  }
}

void LinkPort::RememberLateReply(uint64_t key) {
  lateReplies_.push_back(key);
  if (lateReplies_.size() > kLateReplies) lateReplies_.pop_front();
}

bool LinkPort::TakeLateReply(uint64_t key) {
  const auto late = std::find(lateReplies_.begin(), lateReplies_.end(), key);
  if (late != lateReplies_.end()) {
    lateReplies_.erase(late);
    return true;
  }
  if (answeredReply_ != key) return false;
  answeredReply_.reset();
  return true;
}

// The simulator's pipe: one message out, one message back, awaited no longer than the reply
// time-out. A reply that comes after its request was done must not answer a later request:
// what waits in the pipe before a request goes out is such a reply and is dropped, and one
// that arrives while a request waits is known by the pack code and index it repeats.
void LinkPort::TransferPipe(QByteArray& frame, int timeoutMs) {
  if (frame.isEmpty()) Raise("ExchSendDataLengthError");
  std::vector<uint8_t> reply;
  for (;;) {
    const plat::PipeReceive stale = plat::ReceivePipeMessage(pipe_, reply, 0, kReplyCapacity);
    if (stale != plat::PipeReceive::Message && stale != plat::PipeReceive::TooLong) break;
    TakeLateReply(ReplyKey(QByteArrayView(reply.data(), qsizetype(reply.size()))));
  }
  if (!plat::SendPipeMessage(pipe_, {Bytes(frame), size_t(frame.size())})) Raise("ExchSendDataError");
  const uint64_t key = ReplyKey(frame);
  const plat::Deadline deadline(std::max(timeoutMs, 0));
  for (;;) {
    switch (plat::ReceivePipeMessage(pipe_, reply, deadline.Left(), kReplyCapacity)) {
      case plat::PipeReceive::Message: {
        const QByteArrayView answer(reply.data(), qsizetype(reply.size()));
        const uint64_t replyKey = ReplyKey(answer);
        if (replyKey != key && TakeLateReply(replyKey)) continue;
        answeredReply_ = key;
        frame = answer.toByteArray();
        return;
      }
      case plat::PipeReceive::Timeout:
        RememberLateReply(key);
        Raise("ExchTimeoutError");
      case plat::PipeReceive::Closed: Raise("ExchReceiveDataLengthError");
      default: Raise("ExchReceiveDataError");
    }
  }
}

// The serial port: the frame goes out whole before the wait for the reply starts; the reply is
// what arrives until the port's interval time-out sees a pause after the last character. What
// waits in the input before the request goes out (the rest of a late or doubled reply) answers
// no request of ours and is dropped, and so is a whole reply that comes while the request waits
// but belongs to a request done before. The first character is awaited for the time-out; the
// whole reply, for that time and the time the longest reply takes on the line: a reply that
// trickles in holds the link no longer.
void LinkPort::TransferSerial(QByteArray& frame, int timeoutMs) {
  if (frame.isEmpty()) Raise("ExchSendDataLengthError");
  if (serial_.TakeLineErrors()) serial_.Purge(false, true);
  serial_.Purge(true, false);
  if (!serial_.Write(Bytes(frame), size_t(frame.size()))) Raise("ExchSendDataError");
  if (serial_.TakeLineErrors()) serial_.Purge(true, false);
  const uint64_t key = ReplyKey(frame);
  const int timeout = std::max(timeoutMs, 0);
  const plat::Deadline deadline(int64_t(timeout) + serial_.LineTimeMs(kReplyCapacity));
  if (serial_.WaitForInput(timeout) != 1) {
    RememberLateReply(key);
    Raise("ExchTimeoutError");
  }
  uint8_t buffer[kReplyCapacity];
  size_t got = 0;
  auto received = [&] { return QByteArrayView(buffer, qsizetype(got)); };
  for (;;) {
    const long n = serial_.Read(buffer + got, sizeof buffer - got, {}, deadline.Left());
    if (n < 0) Raise("ExchReceiveDataError");
    if (n == 0 && got == 0 && !deadline.Passed()) Raise("ExchReceiveDataLengthError");
    got += size_t(n);
    for (qsizetype length; (length = WholeFrameLength(received())) > 0;) {
      const uint64_t replyKey = ReplyKey(received().first(length));
      if (replyKey == key || !TakeLateReply(replyKey)) break;
      std::memmove(buffer, buffer + length, got - size_t(length));
      got -= size_t(length);
    }
    if (got > 0 && !deadline.Passed()) break;
    if (got > 0 && WholeFrameLength(received()) == qsizetype(got)) break;
    if (deadline.Passed()) {
      RememberLateReply(key);
      Raise("ExchTimeoutError");
    }
  }
  answeredReply_ = key;
  frame = received().toByteArray();
}

// TCP: a 6-byte header takes the place of the CRC, in both directions. What waits in the socket
// before the request goes out is the rest of a late or doubled reply and is dropped, as is a
// whole reply to a request done before that comes while this one waits. The wait bounds the
// whole reply, not each of its pieces.
void LinkPort::TransferTcp(QByteArray& frame) {
  LcdExchange::CheckCrc(frame);
  if (frame.isEmpty() || frame.size() > 0xFFFF) Raise("ExchSendDataLengthError");
  QByteArray out(4, '\0');
  out.append(char(frame.size() >> 8)).append(char(frame.size() & 0xFF)).append(frame);
  uint8_t buffer[kReplyCapacity];
  while (::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
  }
  if (!SendAll(socket_, Bytes(out), size_t(out.size()))) Raise("ExchSendDataError");

  const uint64_t key = ReplyKey(frame);
  const plat::Deadline deadline(kTcpWaitMs);
  size_t got = 0;
  for (;;) {
    const int ready = plat::WaitReadable(socket_, deadline.Left());
    if (ready == 0) RememberLateReply(key);
    if (ready != 1) Raise("ExchReceiveDataError");
    const ssize_t n = ::recv(socket_, buffer + got, sizeof buffer - got, 0);
    if (n <= 0) Raise("ExchReceiveDataError");
    got += size_t(n);
    for (size_t need; got > kTcpHeaderSize && got >= (need = kTcpHeaderSize + Be16(buffer + 4));) {
      const uint64_t replyKey = ReplyKey(QByteArrayView(buffer + kTcpHeaderSize, qsizetype(need - kTcpHeaderSize)));
      if (replyKey == key || !TakeLateReply(replyKey)) break;
      std::memmove(buffer, buffer + need, got - need);
      got -= need;
    }
    if (got < kTcpHeaderSize) continue;
    const size_t need = kTcpHeaderSize + Be16(buffer + 4);
    // A header that counts no frame bytes, a reply beyond the buffer, or more bytes than the
    // header counts: the reply is broken, and waiting longer would not mend it.
    if (need == kTcpHeaderSize || need > sizeof buffer || got > need) Raise("ExchReceiveDataError");
    if (got == need) break;
  }
  answeredReply_ = key;
  frame = QByteArray(reinterpret_cast<const char*>(buffer + kTcpHeaderSize), qsizetype(got - kTcpHeaderSize));
  LcdExchange::AppendCrc(frame);
}

// Kvaser: the frame in pieces of at most 4 bytes behind a 4-byte header, each piece one
// standard-identifier message; every message has gone to the bus before the reply is awaited.
void LinkPort::TransferKvaser(QByteArray& frame, int timeoutMs) {
  using namespace plat::kv;
  if (frame.isEmpty()) Raise("ExchSendDataLengthError");
  const auto timeout = static_cast<unsigned long>(std::max(timeoutMs, 0));
  for (qsizetype at = 0; at < frame.size(); at += 4) {
    const qsizetype length = std::min<qsizetype>(4, frame.size() - at);
    uint8_t message[8] = {kCanHeader[0], kCanHeader[1], kCanHeader[2],
                          at + length < frame.size() ? kCanMoreToPlc : kCanLastToPlc};
    std::copy_n(Bytes(frame) + at, length, message + 4);
    if (canWrite(kvaserHandle_, long(canSendId_), message, unsigned(4 + length), canMSG_STD) != canOK ||
        canWriteSync(kvaserHandle_, timeout) != canOK) {
      Raise("ExchSendDataError");
    }
  }
  QByteArray reply;
  for (;;) {
    uint8_t message[8] = {};
    unsigned length = 0;
    unsigned flags = 0;
    unsigned long time = 0;
    if (canReadSyncSpecific(kvaserHandle_, long(canReplyId_), timeout) != canOK ||
        canReadSpecific(kvaserHandle_, long(canReplyId_), message, &length, &flags, &time) != canOK) {
      Raise("ExchReceiveDataError");
    }
    if (length <= 4 || length > 8 || !std::equal(kCanHeader, kCanHeader + 3, message)) Raise("ExchReceiveDataError");
    if (message[3] != kCanMoreFromPlc && message[3] != kCanLastFromPlc) Raise("ExchReceiveDataError");
    if (size_t(reply.size()) + length - 4 > kReplyCapacity) Raise("ExchReceiveDataError");
    reply.append(reinterpret_cast<const char*>(message + 4), qsizetype(length - 4));
    if (message[3] == kCanLastFromPlc) break;
  }
  frame = reply;
}

void PanelEnvironment::InitLink() {
  if (!Port) Port = std::make_shared<LinkPort>();
  Port->Init();
}

void PanelEnvironment::CleanupLink() {
  if (Port) Port->Cleanup();
}

} }  // namespace Tovra::VarnPanel
