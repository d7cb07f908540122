// The one communication port of VarnSoft: the handle of whichever of the seven link kinds is
// open, opened from the three link texts of the configuration. Callers hold the link lock
// around every call.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comm/FrameTransfer.h"
#include "platform/serial/SerialPort.h"

namespace Tovra { inline namespace VarnSoft {

// The link kinds; the number is the configuration's LinkType.
enum PortKind : int32_t {
  PortKindNone = -1,
  PortKindPipe = 0,        // named pipe to the PLC simulator
  PortKindSerial = 1,      // serial port
  PortKindTcp = 2,         // TCP client
  PortKindUdp = 3,         // UDP
  PortKindKvaser = 4,      // channel-handle CAN library
  PortKindUsbCan = 5,      // USB-CAN adapter through Tarnlink
  PortKindControlCan = 6,  // device-index CAN adapter library
};

// The UDP port of the PLC; a setting so that tests can move it.
constexpr uint16_t kDefaultUdpServerPort = 3000;
// The configuration's default reply time-out (LinkTimeWaitReceive), in milliseconds.
constexpr int kDefaultReplyTimeout = 2000;
// The reply buffer of every link: a longer reply fails.
constexpr size_t kLinkReplyCapacity = 1024;

// How long the TCP link waits for each part of a reply: the reply time-out in whole seconds,
// so below one second it does not wait.
int TcpReplyWaitMs(int replyTimeoutMs);

// The sequence number of UDP transfers: one counter for the process, increased before every
// transfer (the first sends 136), never 0xFFFFFFFF. Touched only under the link lock.
uint32_t UdpSequenceNumber();
void SetUdpSequenceNumber(uint32_t value);
uint32_t NextUdpSequenceNumber(uint32_t value);

// Replies that may still arrive on a link after their request is done: those of requests that
// timed out (only the last few are looked out for), and a second copy of the last reply taken.
// Such a reply must not answer a later request. A reply repeats what tells it apart: the
// function and, for a packet, its pack code and packet index.
class LateReplies {
 public:
  static uint64_t KeyOf(std::span<const uint8_t> frame);
  // A request that got no reply in time.
  void Remember(uint64_t key);
  // A request that was answered.
  void Answered(uint64_t key) { answered_ = key; }
  // Forgets one reply of that key that may still arrive; false when none may.
  bool Take(uint64_t key);
  void Clear() {
    keys_.clear();
    answered_.reset();
  }

 private:
  static constexpr size_t kKept = 16;
  std::deque<uint64_t> keys_;
  std::optional<uint64_t> answered_;
};

class CommPort : public FrameTransfer {
 public:
  CommPort();
  ~CommPort() override;
  CommPort(const CommPort&) = delete;
  CommPort& operator=(const CommPort&) = delete;

  // Opens the link of that kind from its texts. True on success, when the kind is also set;
  // false otherwise, with nothing left open by this call.
  bool Open(int32_t kind, std::u16string_view linkName, std::u16string_view linkParameter,
            std::u16string_view linkParameterAdvanced);
  // True when the handle of the current kind is valid.
  bool IsOpen() const;
  // Closes the handle of the current kind; the kind stays.
  void Close();

  int32_t Kind() const { return kind_; }
  int32_t ReplyIdentifier() const { return replyIdentifier_; }
  int32_t RequestIdentifier() const { return requestIdentifier_; }
  int32_t KvaserHandle() const { return kvaserHandle_; }
  int32_t DeviceType() const { return deviceType_; }
  int32_t DeviceIndex() const { return deviceIndex_; }
  int32_t CanChannel() const { return canChannel_; }
  const plat::SerialPort& Serial() const { return serial_; }
  plat::SerialPort& Serial() { return serial_; }

  uint16_t UdpServerPort() const { return udpServerPort_; }
  void SetUdpServerPort(uint16_t port) { udpServerPort_ = port; }

  // Sends one finished frame (with its CRC) over the open link and replaces it by the reply
  // frame (with its CRC). Failures are exchange errors; nothing is retried or closed here.
  void TransferFrame(std::vector<uint8_t>& frame) override;
  int ReplyTimeout() const override { return replyTimeout_; }
  void SetReplyTimeout(int milliseconds) override { replyTimeout_ = milliseconds; }

 private:
  void TransferPipe(std::vector<uint8_t>& frame);
  void TransferSerial(std::vector<uint8_t>& frame);
  void TransferTcp(std::vector<uint8_t>& frame);
  void TransferUdp(std::vector<uint8_t>& frame);
  void TransferKvaser(std::vector<uint8_t>& frame);
  void TransferUsbCan(std::vector<uint8_t>& frame);
  void TransferControlCan(std::vector<uint8_t>& frame);
  bool OpenUsbCanPort(std::u16string_view linkName, std::u16string_view linkParameter);

  bool OpenPipe(std::u16string_view linkName);
  bool OpenSerialPort(std::u16string_view linkName, std::u16string_view linkParameter,
                      std::u16string_view linkParameterAdvanced);
  bool ConfigureSerialPort(std::u16string_view linkParameter,
                           std::u16string_view linkParameterAdvanced);
  bool OpenTcpPort(std::u16string_view linkName, std::u16string_view linkParameter);
  bool OpenUdpPort();
  bool OpenKvaserPort(std::u16string_view linkName, std::u16string_view linkParameter);
  bool SetKvaserBusParams(int handle, std::u16string_view linkParameter);
  bool OpenControlCanPort(std::u16string_view linkName, std::u16string_view linkParameter);

  int32_t kind_ = PortKindNone;
  int pipe_ = -1;
  // Requests of the open pipe, serial or TCP link that timed out: their replies may still arrive.
  LateReplies lateReplies_;
  // Whether a request on this connection has timed out: only then can a reply wait in the pipe
  // before a request goes out (the peer answers nothing it was not asked).
  bool pipeMayHoldLateReply_ = false;
  // The receive time-out the pipe's socket has (0: none).
  int pipeReceiveTimeout_ = 0;
  plat::SerialPort serial_;
  int socket_ = -1;
  int32_t kvaserHandle_ = -1;
  int32_t replyIdentifier_ = 0;
  int32_t requestIdentifier_ = 0;
  int32_t deviceType_ = -1;
  int32_t deviceIndex_ = -1;
  int32_t canChannel_ = -1;
  // The UDP link reads the server address and the device id at every transfer.
  std::u16string udpServer_;
  std::u16string udpDeviceId_;
  uint16_t udpServerPort_ = kDefaultUdpServerPort;
  int replyTimeout_ = kDefaultReplyTimeout;
};

// The link texts' numbers: "%d,%d,..." read as the C library's scanner reads them (blanks
// before a number skipped, text after the last number ignored). False unless all count
// numbers were read; a number out of the 32-bit range is refused.
bool ScanLinkNumbers(std::u16string_view text, int32_t* numbers, int count);

// The serial link parameter "%d,%d,%c,%d": bit rate, data bits, parity letter (any character,
// taken as it stands) and stop bits, read the same way. False unless all four were read.
struct SerialLinkParameter {
  int32_t BaudRate = 0;
  int32_t DataBits = 0;
  char16_t Parity = 0;
  int32_t StopBits = 0;
};
bool ScanSerialLinkParameter(std::u16string_view text, SerialLinkParameter& out);

} }  // namespace Tovra::VarnSoft
