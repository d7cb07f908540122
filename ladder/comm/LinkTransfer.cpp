// One frame and its reply over each link kind of the communication port.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "comm/CanFragment.h"
#include "comm/CommPort.h"
#include "env/ExchangeErrors.h"
#include "env/PlcFrame.h"
#include "platform/fdio/FdIo.h"
#include "platform/ipc/PipeSocket.h"
#include "platform/kvcan/KvCan.h"
#include "platform/text/Text.h"
#include "platform/vci/Vci.h"
#include "usbcan/Tarnlink.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

constexpr size_t kTcpHeaderSize = 6;
constexpr size_t kUdpHeaderSize = 11;
constexpr int kUdpResendMs = 400;
constexpr int kUdpLimitMs = 4000;
constexpr int kUdpPollMs = 10;
constexpr uint32_t kUdpFirstCounter = 135;

uint32_t udpSequence = kUdpFirstCounter;

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Adds one reply piece; true once the last piece came. A bad piece fails the transfer.
bool AddReplyPiece(CanReassembly& reply, const uint8_t* data, unsigned length) {
  const CanReassembly::Result result = reply.Add(data, length);
  if (result == CanReassembly::Result::Bad) throw ExceptionExchReceiveDataError();
  return result == CanReassembly::Result::Done;
}

bool ParseUnsignedText(std::u16string_view text, uint32_t& value) {
  if (text.empty()) return false;
  uint64_t v = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
    if (v > 0xFFFFFFFFu) return false;
  }
  value = uint32_t(v);
  return true;
}

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

int TcpReplyWaitMs(int replyTimeoutMs) { return (replyTimeoutMs / 1000) * 1000; }

uint32_t UdpSequenceNumber() { return udpSequence; }
void SetUdpSequenceNumber(uint32_t value) { udpSequence = value; }
uint32_t NextUdpSequenceNumber(uint32_t value) { return value >= 0xFFFFFFFEu ? 0 : value + 1; }

void CommPort::TransferFrame(std::vector<uint8_t>& frame) {
  if (!IsOpen()) throw ExceptionExchOpenPortError();
  if (frame.empty()) throw ExceptionExchSendDataLengthError();
  switch (kind_) {
    case PortKindPipe: TransferPipe(frame); break;
    case PortKindSerial: TransferSerial(frame); break;
    case PortKindTcp: TransferTcp(frame); break;
    case PortKindUdp: TransferUdp(frame); break;
    case PortKindKvaser: TransferKvaser(frame); break;
    case PortKindUsbCan: TransferUsbCan(frame); break;
    case PortKindControlCan: TransferControlCan(frame); break;
    default: throw ExceptionExchOpenPortError();
  }
}

uint64_t LateReplies::KeyOf(std::span<const uint8_t> frame) {
  if (frame.size() < 2) return ~uint64_t(0);
  uint64_t key = uint64_t(frame[1]) << 32;
  if (frame[1] == PlcFunctionPacket && frame.size() >= PlcFrameHeaderSize + 4)
    key |= uint64_t(ReadBe16(&frame[4])) << 16 | ReadBe16(&frame[6]);
  return key;
}

void LateReplies::Remember(uint64_t key) {
  keys_.push_back(key);
  if (keys_.size() > kKept) keys_.pop_front();
}

bool LateReplies::Take(uint64_t key) {
  const auto late = std::find(keys_.begin(), keys_.end(), key);
  if (late != keys_.end()) {
    keys_.erase(late);
    return true;
  }
  if (answered_ != key) return false;
  answered_.reset();
  return true;
}

// The simulator's pipe: one message out, one message back. The reply is awaited no longer
// than the reply time-out, so a silent simulator cannot hold the link for ever. A reply that
// comes after its request timed out must not answer a later request: what waits in the pipe
// before a request goes out is such a reply and is dropped, and one that arrives while a
// request waits is known by the pack code and index of the timed-out request it repeats.
void CommPort::TransferPipe(std::vector<uint8_t>& frame) {
  std::vector<uint8_t> stale;
  while (pipeMayHoldLateReply_) {
    const plat::PipeReceive late = plat::ReceivePipeMessage(pipe_, stale, 0, kLinkReplyCapacity);
    if (late != plat::PipeReceive::Message && late != plat::PipeReceive::TooLong) break;
    lateReplies_.Take(LateReplies::KeyOf(stale));
  }
  if (!plat::SendPipeMessage(pipe_, frame)) throw ExceptionExchSendDataError();
  const uint64_t key = LateReplies::KeyOf(frame);
  const plat::Deadline deadline(replyTimeout_);
  // The first wait is the receive itself, ended by the socket's receive time-out: one system
  // call less on every frame than a wait and then a receive. Once sent, the request is needed
  // no more than its key: the reply lands in its room.
  const int socketTimeout = std::max(replyTimeout_, 0);
  if (pipeReceiveTimeout_ != socketTimeout && plat::SetPipeReceiveTimeout(pipe_, socketTimeout))
    pipeReceiveTimeout_ = socketTimeout;
  for (bool first = replyTimeout_ > 0 && pipeReceiveTimeout_ == replyTimeout_;; first = false) {
    switch (plat::ReceivePipeMessage(pipe_, frame, first ? -1 : deadline.Left(), kLinkReplyCapacity)) {
      case plat::PipeReceive::Message:
        if (frame.empty()) throw ExceptionExchReceiveDataLengthError();
        if (LateReplies::KeyOf(frame) != key && lateReplies_.Take(LateReplies::KeyOf(frame))) continue;
        lateReplies_.Answered(key);
        return;
      case plat::PipeReceive::Timeout:
        // Its reply may still come.
        pipeMayHoldLateReply_ = true;
        lateReplies_.Remember(key);
        throw ExceptionExchTimeoutError();
      case plat::PipeReceive::Closed: throw ExceptionExchReceiveDataLengthError();
      default: throw ExceptionExchReceiveDataError();
    }
  }
}

// The serial port: the frame goes as it is; the reply is what arrives until the port's
// interval time-out sees a pause after the last character, or until it is a whole frame (a
// packet frame as long as its length field says, or the probe's reply): waiting for the pause
// after every packet would cost more time than the bytes themselves take on a fast line. Bytes
// that wait in the input before the request goes out (the rest of a late, over-long or doubled
// reply) answer no request of ours and are dropped; a whole reply to a request that timed out
// before, arriving while this one waits, is dropped as well. The first character is awaited for
// the reply time-out; the whole reply, for that time and the time the longest reply takes on
// the line: a reply that trickles in holds the link no longer.
void CommPort::TransferSerial(std::vector<uint8_t>& frame) {
  if (serial_.TakeLineErrors()) serial_.Purge(false, true);
  serial_.Purge(true, false);
  if (!serial_.Write(frame.data(), frame.size())) throw ExceptionExchSendDataError();
  if (serial_.TakeLineErrors()) serial_.Purge(true, false);
  const uint64_t key = LateReplies::KeyOf(frame);
  const int replyTimeout = std::max(replyTimeout_, 0);
  const plat::Deadline deadline(int64_t(replyTimeout) + serial_.LineTimeMs(kLinkReplyCapacity));
  if (serial_.WaitForInput(replyTimeout) != 1) {
    lateReplies_.Remember(key);
    throw ExceptionExchTimeoutError();
  }
  uint8_t buffer[kLinkReplyCapacity];
  size_t got = 0;
  const auto whole = [&](const uint8_t*, size_t count) {
    return SerialFrameComplete({buffer, got + count}, ProbeReplyDataSize);
  };
  for (;;) {
    const long n = serial_.Read(buffer + got, sizeof buffer - got, whole, deadline.Left());
    if (n < 0) throw ExceptionExchReceiveDataError();
    if (n == 0 && got == 0 && !deadline.Passed()) throw ExceptionExchReceiveDataLengthError();
    got += size_t(n);
    for (size_t length; (length = SerialFrameLength({buffer, got}, ProbeReplyDataSize)) != 0;) {
      const uint64_t replyKey = LateReplies::KeyOf({buffer, length});
      if (replyKey == key || !lateReplies_.Take(replyKey)) break;
      std::memmove(buffer, buffer + length, got - length);
      got -= length;
    }
    if (got > 0 && !deadline.Passed()) break;
    if (SerialFrameComplete({buffer, got}, ProbeReplyDataSize)) break;
    if (deadline.Passed()) {
      lateReplies_.Remember(key);
      throw ExceptionExchTimeoutError();
    }
  }
  lateReplies_.Answered(key);
  frame.assign(buffer, buffer + got);
}

// TCP: the 6-byte header in place of the CRC, in both directions. What waits in the socket
// before the request goes out is the rest of a late or doubled reply and is dropped; a whole
// reply to a request that timed out before, arriving while this one waits, is dropped as well.
// The reply time-out, in whole seconds, bounds the whole reply.
void CommPort::TransferTcp(std::vector<uint8_t>& frame) {
  if (!FrameCrcMatches(frame)) {
    if (frame.size() <= 2) throw ExceptionExchSendDataLengthError();
    throw ExceptionExchCrcUnpackError();
  }
  const size_t length = frame.size() - 2;
  if (length == 0 || length > 0xFFFF) throw ExceptionExchSendDataLengthError();
  std::vector<uint8_t> out = {0, 0, 0, 0};
  AppendBe16(out, uint16_t(length));
  out.insert(out.end(), frame.begin(), frame.end() - 2);
  uint8_t buffer[kLinkReplyCapacity];
  while (::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
  }
  if (::send(socket_, out.data(), out.size(), MSG_NOSIGNAL) < 1) throw ExceptionExchSendDataError();

  const uint64_t key = LateReplies::KeyOf(frame);
  const plat::Deadline deadline(TcpReplyWaitMs(replyTimeout_));
  size_t got = 0;
  for (;;) {
    const int ready = plat::WaitReadable(socket_, deadline.Left());
    if (ready == 0) lateReplies_.Remember(key);
    if (ready != 1) throw ExceptionExchReceiveDataError();
    const ssize_t n = ::recv(socket_, buffer + got, sizeof buffer - got, 0);
    if (n <= 0) throw ExceptionExchReceiveDataError();
    got += size_t(n);
    size_t need = 0;
    while (got > kTcpHeaderSize && got >= (need = kTcpHeaderSize + ReadBe16(buffer + 4))) {
      const uint64_t replyKey = LateReplies::KeyOf({buffer + kTcpHeaderSize, need - kTcpHeaderSize});
      if (replyKey == key || !lateReplies_.Take(replyKey)) break;
      std::memmove(buffer, buffer + need, got - need);
      got -= need;
    }
    if (got > kTcpHeaderSize) {
      need = kTcpHeaderSize + ReadBe16(buffer + 4);
      // A reply that cannot fit the buffer, or more bytes than the header counts, is broken.
      if (need > sizeof buffer || got > need) throw ExceptionExchReceiveDataError();
      if (got == need) break;
    }
  }
  lateReplies_.Answered(key);
  frame.assign(buffer + kTcpHeaderSize, buffer + got);
  AppendFrameCrc(frame);
}

// UDP: the 11-byte header in front, resent every 400 ms, given up after 4 s. Only a datagram
// from the PLC's own address and port counts as its reply.
void CommPort::TransferUdp(std::vector<uint8_t>& frame) {
  std::string address;
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(udpServerPort_);
  uint32_t deviceId = 0;
  if (udpServer_.find(u'\0') != std::u16string::npos || !plat::WideToCp936(udpServer_, address) ||
      inet_pton(AF_INET, address.c_str(), &server.sin_addr) != 1 ||
      !ParseUnsignedText(udpDeviceId_, deviceId)) {
    throw ExceptionExchSendDataError();
  }
  udpSequence = NextUdpSequenceNumber(udpSequence);
  const uint32_t sequence = udpSequence;
  std::vector<uint8_t> datagram(kUdpHeaderSize);
  datagram[0] = 0x02;
  datagram[1] = 0x01;
  PutLe32(&datagram[2], deviceId);
  PutLe32(&datagram[6], sequence);
  datagram[10] = 0x40;
  datagram.insert(datagram.end(), frame.begin(), frame.end());

  const int64_t start = plat::MonotonicMs();
  int64_t lastSend = -1;
  uint8_t buffer[kLinkReplyCapacity];
  for (;;) {
    const int64_t now = plat::MonotonicMs();
    if (lastSend < 0 || now - lastSend > kUdpResendMs) {
      if (::sendto(socket_, datagram.data(), datagram.size(), 0,
                   reinterpret_cast<const sockaddr*>(&server), sizeof server) < 0) {
        throw ExceptionExchSendDataError();
      }
      lastSend = now;
    }
    if (plat::WaitReadable(socket_, kUdpPollMs) == 1) {
      sockaddr_in sender{};
      socklen_t senderSize = sizeof sender;
      const ssize_t n = ::recvfrom(socket_, buffer, sizeof buffer, MSG_TRUNC | MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&sender), &senderSize);
      const bool fromPlc = n >= 0 && senderSize == sizeof sender &&
                           sender.sin_addr.s_addr == server.sin_addr.s_addr &&
                           sender.sin_port == server.sin_port;
      if (fromPlc && n >= ssize_t(kUdpHeaderSize) && buffer[0] == 0x03 && buffer[1] == 0x01 &&
          std::memcmp(buffer + 2, &datagram[2], 8) == 0 && buffer[10] == 0x40) {
        if (size_t(n) > sizeof buffer) throw ExceptionExchReceiveDataError();
        frame.assign(buffer + kUdpHeaderSize, buffer + n);
        return;
      }
    }
    if (plat::MonotonicMs() - start > kUdpLimitMs) throw ExceptionExchReceiveDataError();
  }
}

void CommPort::TransferKvaser(std::vector<uint8_t>& frame) {
  using namespace plat::kv;
  const auto timeout = static_cast<unsigned long>(std::max(replyTimeout_, 0));
  for (const CanPiece& piece : CutIntoCanPieces(frame, CanDirection::ToPlc)) {
    if (canWrite(kvaserHandle_, requestIdentifier_, piece.Data, piece.Length, canMSG_STD) != canOK ||
        canWriteSync(kvaserHandle_, timeout) != canOK) {
      throw ExceptionExchSendDataError();
    }
  }
  CanReassembly reply(CanDirection::FromPlc, kLinkReplyCapacity);
  for (;;) {
    uint8_t data[8];
    unsigned length = 0;
    unsigned flags = 0;
    unsigned long time = 0;
    if (canReadSyncSpecific(kvaserHandle_, replyIdentifier_, timeout) != canOK ||
        canReadSpecific(kvaserHandle_, replyIdentifier_, data, &length, &flags, &time) != canOK) {
      throw ExceptionExchReceiveDataError();
    }
    if (AddReplyPiece(reply, data, length)) break;
  }
  frame = std::move(reply.Frame());
}

void CommPort::TransferUsbCan(std::vector<uint8_t>& frame) {
  const auto type = uint32_t(deviceType_);
  const auto index = uint32_t(deviceIndex_);
  const auto channel = uint32_t(canChannel_);
  ResetCAN(type, index, channel);
  for (const CanPiece& piece : CutIntoCanPieces(frame, CanDirection::ToPlc)) {
    CanFrame out{};
    out.identifier = uint32_t(requestIdentifier_);
    out.dataLength = piece.Length;
    std::memcpy(out.data, piece.Data, sizeof out.data);
    if (Transmit(type, index, channel, &out, 1) != 1) throw ExceptionExchSendDataError();
    Sleep(2);
  }
  const int64_t sent = plat::MonotonicMs();
  CanReassembly reply(CanDirection::FromPlc, kLinkReplyCapacity);
  std::vector<CanFrame> in(128);
  for (;;) {
    const uint32_t n = std::min<uint32_t>(Receive(type, index, channel, in.data(), 128, 200), 128);
    for (uint32_t i = 0; i < n; ++i) {
      if (in[i].identifier != uint32_t(replyIdentifier_)) continue;
      if (AddReplyPiece(reply, in[i].data, in[i].dataLength)) {
        frame = std::move(reply.Frame());
        return;
      }
    }
    if (plat::MonotonicMs() - sent > replyTimeout_) throw ExceptionExchReceiveDataError();
    if (n == 0) Sleep(2);
  }
}

void CommPort::TransferControlCan(std::vector<uint8_t>& frame) {
  using namespace plat::vci;
  const auto type = uint32_t(deviceType_);
  const auto index = uint32_t(deviceIndex_);
  const auto channel = uint32_t(canChannel_);
  std::vector<VciCanObject> out;
  for (const CanPiece& piece : CutIntoCanPieces(frame, CanDirection::ToPlc)) {
    VciCanObject o;
    o.Id = uint32_t(requestIdentifier_);
    o.DataLen = piece.Length;
    std::memcpy(o.Data, piece.Data, sizeof o.Data);
    out.push_back(o);
  }
  constexpr size_t kBatch = 48;
  for (size_t at = 0; at < out.size(); at += kBatch) {
    const auto count = uint32_t(std::min(kBatch, out.size() - at));
    if (VCI_Transmit(type, index, channel, &out[at], count) == -1) throw ExceptionExchSendDataError();
    Sleep(10);
  }
  const int64_t sent = plat::MonotonicMs();
  CanReassembly reply(CanDirection::FromPlc, kLinkReplyCapacity);
  std::vector<VciCanObject> in(128);
  for (;;) {
    const int32_t got = VCI_Receive(type, index, channel, in.data(), 128, 200);
    const int32_t n = std::clamp<int32_t>(got, 0, 128);
    for (int32_t i = 0; i < n; ++i) {
      const VciCanObject& o = in[size_t(i)];
      if (o.Id != uint32_t(replyIdentifier_) || o.RemoteFlag != 0 || o.ExternFlag != 0) continue;
      if (AddReplyPiece(reply, o.Data, o.DataLen)) {
        frame = std::move(reply.Frame());
        return;
      }
    }
    if (plat::MonotonicMs() - sent > replyTimeout_) throw ExceptionExchReceiveDataError();
    if (n == 0) Sleep(2);
  }
}

} }  // namespace Tovra::VarnSoft
