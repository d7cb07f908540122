// VarnPanel's one port to the PLC (or to the PLC simulator): a named pipe, a serial port, a
// TCP client or a Kvaser CAN channel, opened from the link texts of the environment for one
// download and closed again, carrying one request frame and its reply at a time.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/serial/SerialPort.h"

namespace Tovra { inline namespace VarnPanel {

struct PanelEnvironment;

enum LinkKind : int32_t { LinkKindPipe = 0, LinkKindSerial = 1, LinkKindTcp = 2, LinkKindKvaser = 3 };

// The link settings a download works on: a copy of the environment's fields, taken when the
// download is handed over, so that the GUI may edit the environment meanwhile.
struct LinkSettings {
  int32_t LinkType = 0;
  int32_t LinkStation = 0;
  QString LinkName;
  QString LinkParameter;
  QString LinkParameterAdvanced;
  int32_t LinkTimeWaitReceive = 2000;

  static LinkSettings From(const PanelEnvironment& environment);
};

// Whatever carries one complete request frame (CRC included) and brings back the complete
// reply frame (CRC included), raising ExceptionError on failure. The port is one; the tests
// put fakes in its place.
class FrameLink {
 public:
  virtual ~FrameLink() = default;
  virtual void TransferFrame(QByteArray& frame, int timeoutMs) = 0;
};

// The bus speeds a Kvaser channel runs, fastest first, and the one that stands for any other
// stored rate, both in the settings dialog and on the bus.
const std::vector<int32_t>& KvaserBusSpeeds();
constexpr int32_t KvaserFallbackBusSpeed = 500000;
// The speed of the list, or the fall-back for any other rate.
int32_t KvaserBusSpeedOrFallback(int32_t bitRate);
// The library's predefined rate constant of a speed (of the fall-back for an unlisted one).
long KvaserRateConstant(int32_t bitRate);

// A Kvaser channel the settings dialog offers: its number, which is what the first field of
// LinkName stores, and its shown name. Channels whose description cannot be read are left out
// of the list, so a row of it is not a channel number.
struct KvaserChannel {
  int32_t Channel = 0;
  QString Name;
};
std::vector<KvaserChannel> ListKvaserChannels();

// Reads the fields of a link text the way its format gives them: 'd' a decimal number (blanks
// before it skipped, an optional sign), 'c' one character as it stands, any other character
// must stand there literally. Returns how many fields were read before the text stopped
// fitting; a number beyond 32 bits ends the reading.
int ScanLinkFields(const QString& text, const char* format, std::vector<int64_t>& fields);

class LinkPort : public FrameLink {
 public:
  LinkPort() = default;
  ~LinkPort() override;
  LinkPort(const LinkPort&) = delete;
  LinkPort& operator=(const LinkPort&) = delete;

  // Everything closed, kind -1, identifiers 0.
  void Init();
  // Closes what is still open and lets go of the CAN library's handles.
  void Cleanup();

  // The port belongs to one download at a time, from before its open to after its close.
  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }

  // Opens the link of the kind from its texts; on failure nothing stays open.
  bool Open(int32_t type, const QString& name, const QString& parameter, const QString& advanced);
  bool IsOpen() const;
  void Close();
  int32_t Kind() const { return kind_; }

  bool SetupSerial(const QString& parameter, const QString& advanced);
  bool SetupCan(const QString& parameter);
  // A connected TCP socket, or -1.
  static int ConnectTcp(const QString& host, const QString& service);

  // One request frame out, its reply back, CRC included on every kind. timeoutMs bounds the
  // wait for the reply (the serial, pipe and CAN links). Raises ExceptionError.
  void TransferFrame(QByteArray& frame, int timeoutMs) override;

  // What the tests look at.
  const plat::SerialPort& Serial() const { return serial_; }
  int KvaserHandle() const { return kvaserHandle_; }
  uint32_t CanReplyIdentifier() const { return canReplyId_; }
  uint32_t CanSendIdentifier() const { return canSendId_; }

 private:
  void TransferPipe(QByteArray& frame, int timeoutMs);
  void TransferSerial(QByteArray& frame, int timeoutMs);
  void TransferTcp(QByteArray& frame);
  void TransferKvaser(QByteArray& frame, int timeoutMs);
  bool OpenKvaser(const QString& name, const QString& parameter);
  // A request that got no reply in time: its reply may still come.
  void RememberLateReply(uint64_t key);
  // True, forgetting it, when a reply of this key may still come after its request was done:
  // one given up for late, or a second copy of the last reply taken.
  bool TakeLateReply(uint64_t key);

  int32_t kind_ = -1;
  int pipe_ = -1;
  plat::SerialPort serial_;
  int socket_ = -1;
  int kvaserHandle_ = -1;
  uint32_t canReplyId_ = 0;
  uint32_t canSendId_ = 0;
  // Requests whose replies did not come in time, and the request answered last: such a reply,
  // arriving later, must not answer another request.
  std::deque<uint64_t> lateReplies_;
  std::optional<uint64_t> answeredReply_;
  std::recursive_mutex mutex_;
};

} }  // namespace Tovra::VarnPanel
