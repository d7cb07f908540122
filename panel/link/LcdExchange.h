// The request/reply layer of the panel download: frames in the PLC protocol with their CRC,
// reply checks, commands cut into packets of the PLC type's packet size with retries, and the
// commands of the download (attach with its password prompt, name, status, panel image).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

#include "link/LinkPort.h"

namespace Tovra { inline namespace VarnPanel {

class ExchInfor;
class PlcTypeEntry;

// The pack codes of the panel download.
namespace PanelPackCode {
constexpr uint16_t Attach = 0x110;
constexpr uint16_t Detach = 0x111;
constexpr uint16_t ReadPlcName = 0x120;
constexpr uint16_t SwitchLadderMode = 0x1050;
constexpr uint16_t ReadStatus = 0xA00;
constexpr uint16_t WriteStatus = 0xA01;
constexpr uint16_t WriteImage = 0xB22;
constexpr uint16_t ClearImage = 0xB23;
constexpr uint16_t ResetImage = 0xB24;
}  // namespace PanelPackCode

constexpr uint8_t kFunctionPacket = 0x0D;
constexpr uint8_t kFunctionRaw = 0x40;
constexpr uint16_t kLastPacketFlag = 0x8000;

// What the download needs of the PLC type, copied when the download is handed over.
struct LinkPlcType {
  QString PlcName;
  uint32_t PackSize = 0;
  QList<uint32_t> Support;

  static LinkPlcType From(const PlcTypeEntry* entry);
  bool SupportsPackCode(int code) const;
};

class LcdExchange {
 public:
  // Retry count: attempts per packet in all; retry delay in ms; reply check level 1 to 4.
  LcdExchange(FrameLink& link, const LinkSettings& settings, const LinkPlcType& type, int32_t retryCount,
              int32_t retryDelay, int32_t checkLevel);

  // Frame operations on a byte vector in place.
  static void FrameRequest(QByteArray& packet, uint8_t station);
  static void FrameRawRequest(QByteArray& data, uint8_t station);
  static void AppendCrc(QByteArray& frame);
  // Whether the frame has two bytes or more and its last two are the CRC of the rest.
  static bool CrcMatches(QByteArrayView frame);
  // Raises "ExchCrcUnpackError" unless the last two bytes are the CRC of the rest; removes them.
  static void CheckCrc(QByteArray& frame);
  // Raise "ExchModbusUnpackError" unless the header fits; remove it.
  static void UnframeReply(QByteArray& frame, uint8_t station);
  static void UnframeRawReply(QByteArray& frame, uint8_t station);

  // One frame and its reply over the link; -1 waits the settings' reply time-out.
  void TransferFrame(QByteArray& frame, int timeoutMs);
  // One packet exchange; the data becomes the reply's data.
  void Pack(uint16_t code, uint16_t index, QByteArray& data);
  // One raw exchange; the data becomes the raw reply's data.
  void Raw(QByteArray& data);
  // A whole command in packets, reported to the reporter; the data becomes the joined replies.
  // With skip set, a packet of all 0xFF other than the last is not sent.
  void Command(ExchInfor& infor, uint16_t code, QByteArray& data, bool skip);

  void AttachPlc(ExchInfor& infor);
  void DetachPlc(ExchInfor& infor);
  QString ReadPlcName(ExchInfor& infor);
  uint8_t ReadPlcStatus(ExchInfor& infor);
  void WritePlcStatus(ExchInfor& infor, uint8_t status);
  void ClearImage(ExchInfor& infor);
  void WriteImage(ExchInfor& infor, const QByteArray& image);
  void ResetImage(ExchInfor& infor);

  // The pause between attempts; the tests shorten it.
  void SetSleep(std::function<void(int)> sleep) { sleep_ = std::move(sleep); }

 private:
  // A command whose reply must carry no data.
  void EmptyReplyCommand(ExchInfor& infor, uint16_t code, QByteArray data);
  void Attach(ExchInfor& infor, const QByteArray& password);

  FrameLink& link_;
  uint8_t station_;
  int32_t replyTimeout_;
  LinkPlcType type_;
  int32_t retryCount_;
  int32_t retryDelay_;
  int32_t checkLevel_;
  std::function<void(int)> sleep_;
};

// The retry pause of the calling thread.
void SleepMs(int milliseconds);

} }  // namespace Tovra::VarnPanel
