/*
 * Exchanges packets with a PLC over a FrameLink. Pack frames a request as station, function, a
 * 16-bit big-endian length, pack code and packet index, then the data and a CRC. It sends the
 * frame, strips CRC and header off the reply, and checks as many echoed fields as checkLevel_ asks
 * for; Raw does the same without length, code or index. Command cuts a payload into packets of the
 * type's pack size, retries each one and reports it through ExchInfor, and the PLC operations
 * below are built on it.
 */
#include "link/LcdExchange.h"

#include <chrono>
#include <thread>

#include "lib/ExceptionError.h"
#include "lib/PanelUtil.h"
#include "lib/PlcTypeEntry.h"
#include "link/ExchInfor.h"
#include "link/MessageSwapper.h"
#include "platform/text/Text.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

constexpr uint8_t kProbeMarker = 0x55;
constexpr uint8_t kModeNotLadder = 0xAA;
constexpr uint8_t kModeLadder = 0xBB;

// Big-endian, so bytes 0x01 0x2C give 300; the caller keeps at + 1 inside the array.
uint16_t Be16At(const QByteArray& bytes, qsizetype at) {
  return uint16_t(uint8_t(bytes[at]) << 8 | uint8_t(bytes[at + 1]));
}

void PutBe16(QByteArray& bytes, uint16_t value) {
  bytes.append(char(value >> 8));
  bytes.append(char(value & 0xFF));
}

bool IsKey(const ExceptionError& error, const char* key) { return KeyEquals(error.Key(), key); }

[[noreturn]] void RaiseWithStep(const char* key, const ExchInfor& infor) { throw ExceptionError(key, infor.stepText()); }

}  // namespace

LinkPlcType LinkPlcType::From(const PlcTypeEntry* entry) {
  LinkPlcType type;
  if (entry == nullptr) return type;
  type.PlcName = entry->PlcName();
  type.PackSize = entry->PackSize();
  type.Support = entry->SupportList();
  return type;
}

bool LinkPlcType::SupportsPackCode(int code) const { return SupportListHasPackCode(Support, code); }

// The station is cut to 8 bits, so 300 becomes 44; retry waits go through sleep_, which is set to
// SleepMs.
LcdExchange::LcdExchange(FrameLink& link, const LinkSettings& settings, const LinkPlcType& type, int32_t retryCount,
                         int32_t retryDelay, int32_t checkLevel)
    : link_(link),
      station_(uint8_t(settings.LinkStation)),
      replyTimeout_(settings.LinkTimeWaitReceive),
      type_(type),
      retryCount_(retryCount),
      retryDelay_(retryDelay),
      checkLevel_(checkLevel),
      sleep_(SleepMs) {}

// The 16-bit length field bounds a packet at 65535 bytes; a 300-byte packet gets the header
// station, function, 0x01, 0x2C.
void LcdExchange::FrameRequest(QByteArray& packet, uint8_t station) {
  if (packet.size() > 0xFFFF) throw ExceptionError("ExchSendDataLengthError");
  QByteArray header;
  header.append(char(station)).append(char(kFunctionPacket));
  PutBe16(header, uint16_t(packet.size()));
  packet.prepend(header);
}

void LcdExchange::FrameRawRequest(QByteArray& data, uint8_t station) {
  QByteArray header;
  header.append(char(station)).append(char(kFunctionRaw));
  data.prepend(header);
}

void LcdExchange::AppendCrc(QByteArray& frame) {
  const uint16_t crc = Crc16Modbus(frame, 0xFFFF);
  frame.append(char(crc & 0xFF));
  frame.append(char(crc >> 8));
}

bool LcdExchange::CrcMatches(QByteArrayView frame) {
  if (frame.size() < 2) return false;
  // Reads the last two bytes in the order AppendCrc wrote them, low then high, and compares them
  // with the CRC of everything before them.
  const uint16_t stored = uint16_t(uint8_t(frame[frame.size() - 1]) << 8 | uint8_t(frame[frame.size() - 2]));
  return Crc16Modbus(reinterpret_cast<const uint8_t*>(frame.data()), size_t(frame.size() - 2), 0xFFFF) == stored;
}

void LcdExchange::CheckCrc(QByteArray& frame) {
  if (frame.size() < 2) throw ExceptionError("ExchCrcUnpackError");
  const bool matches = CrcMatches(frame);
  // Removed before the verdict: a frame that fails is left without its CRC as well.
  frame.chop(2);
  if (!matches) throw ExceptionError("ExchCrcUnpackError");
}

void LcdExchange::UnframeReply(QByteArray& frame, uint8_t station) {
  // The length field must count exactly the bytes after the 4-byte header, the CRC being gone
  // already: a 10-byte frame needs length 6.
  if (frame.size() < 4 || uint8_t(frame[0]) != station || uint8_t(frame[1]) != kFunctionPacket ||
      Be16At(frame, 2) != frame.size() - 4) {
    throw ExceptionError("ExchModbusUnpackError");
  }
  frame.remove(0, 4);
}

void LcdExchange::UnframeRawReply(QByteArray& frame, uint8_t station) {
  if (frame.size() < 2 || uint8_t(frame[0]) != station || uint8_t(frame[1]) != kFunctionRaw) {
    throw ExceptionError("ExchModbusUnpackError");
  }
  frame.remove(0, 2);
}

void LcdExchange::TransferFrame(QByteArray& frame, int timeoutMs) {
  // -1 selects the configured reply timeout; afterwards the same array is read as the reply.
  link_.TransferFrame(frame, timeoutMs == -1 ? replyTimeout_ : timeoutMs);
}

void LcdExchange::Pack(uint16_t code, uint16_t index, QByteArray& data) {
  QByteArray frame;
  PutBe16(frame, code);
  PutBe16(frame, index);
  frame.append(data);
  FrameRequest(frame, station_);
  AppendCrc(frame);
  TransferFrame(frame, -1);
  CheckCrc(frame);
  UnframeReply(frame, station_);
  // checkLevel_ below 2 discards whatever the reply carries. Level 2 wants at least the echoed
  // code and index and returns the bytes after them; level 3 also compares the code and level 4
  // also the index.
  if (checkLevel_ < 2) {
    data.clear();
    return;
  }
  if (frame.size() < 4) throw ExceptionError("ExchPackReceiveLengthError");
  if (checkLevel_ >= 3 && Be16At(frame, 0) != code) throw ExceptionError("ExchPackReceiveCodeError");
  if (checkLevel_ >= 4 && Be16At(frame, 2) != index) throw ExceptionError("ExchPackReceiveIndexError");
  data = frame.mid(4);
}

void LcdExchange::Raw(QByteArray& data) {
  QByteArray frame = data;
  FrameRawRequest(frame, station_);
  AppendCrc(frame);
  TransferFrame(frame, -1);
  CheckCrc(frame);
  UnframeRawReply(frame, station_);
  if (checkLevel_ < 2) frame.clear();
  data = frame;
}

void LcdExchange::Command(ExchInfor& infor, uint16_t code, QByteArray& data, bool skip) {
  if (!type_.SupportsPackCode(code)) RaiseWithStep("ExchUnsupportedPackCodeError", infor);
  // A type without a packet size cannot cut a command into packets.
  if (type_.PackSize == 0) RaiseWithStep("ExchPackSizeError", infor);
  const qsizetype size = qsizetype(type_.PackSize);
  // An empty payload still costs one empty packet; 1000 bytes with PackSize 256 give 4 packets of
  // 256, 256, 256 and 232 bytes.
  const qsizetype count = data.isEmpty() ? 1 : (data.size() + size - 1) / size;
  if (count > 0x8000) throw ExceptionError("ExchSendDataLengthError", infor.stepText());
  QByteArray result;
  for (qsizetype i = 0; i < count; ++i) {
    const QByteArray packet = data.mid(i * size, size);
    const bool last = i + 1 == count;
    // With skip set, a packet of nothing but 0xFF bytes is not sent unless it is the last one, and
    // it adds nothing to the result.
    if (skip && !last && packet.count(char(0xFF)) == packet.size()) continue;
    const uint16_t index = uint16_t(i | (last ? kLastPacketFlag : 0));
    for (int32_t attempts = 0;;) {
      // Checked before each attempt and outside the try, so a cancel is neither retried nor shown
      // as a failed packet.
      if (infor.cancelRequested()) throw ExceptionError("ExchUserCancelError");
      try {
        // A fresh copy is made for each attempt, since Pack overwrites its argument with the
        // reply.
        QByteArray reply = packet;
        infor.packetStarted(int32_t(i), int32_t(count));
        Pack(code, index, reply);
        infor.packetDone(int32_t(i), int32_t(count));
        result.append(reply);
        break;
      } catch (const ExceptionError& error) {
        infor.packetFailed(int32_t(i), int32_t(count), error);
        ++attempts;
        // A reply with another pack code is a refusal: asking again would get the same.
        if (attempts >= retryCount_ || IsKey(error, "ExchPackReceiveCodeError")) {
          throw ExceptionError(error.Key(), infor.stepText());
        }
        sleep_(retryDelay_);
      }
    }
  }
  // The replies of the sent packets, joined in packet order.
  data = result;
}

void LcdExchange::EmptyReplyCommand(ExchInfor& infor, uint16_t code, QByteArray data) {
  Command(infor, code, data, false);
  // With checkLevel_ below 2 every reply is empty, so this check cannot fail.
  if (!data.isEmpty()) RaiseWithStep("ExchUnexpectedReceiveError", infor);
}

void LcdExchange::Attach(ExchInfor& infor, const QByteArray& password) {
  EmptyReplyCommand(infor, PanelPackCode::Attach, password);
}

void LcdExchange::AttachPlc(ExchInfor& infor) {
  QByteArray probe;
  Raw(probe);
  // The probe returns bytes only at check level 2 or more; its fourth-last byte must be
  // kProbeMarker and the third-last is the mode byte.
  if (probe.size() < 4 || uint8_t(probe[probe.size() - 4]) != kProbeMarker) {
    RaiseWithStep("ExchUnexpectedReceiveError", infor);
  }
  const uint8_t mode = uint8_t(probe[probe.size() - 3]);
  // Either answer ends in "ExchUserCancelError", and after the switch request the user is told to
  // try again later; the switch reply is not checked.
  if (mode == kModeNotLadder) {
    if (SwapMessageBoxQuestion(TranslateKey("xSwitchToLadderModeAsk"), SwapButton::Yes | SwapButton::No) ==
        SwapButton::Yes) {
      QByteArray data(1, char(kProbeMarker));
      Command(infor, PanelPackCode::SwitchLadderMode, data, false);
      SwapMessageBoxInformation(TranslateKey("xSwitchingToLadderModePleaseRetryLater"), SwapButton::Ok);
    }
    throw ExceptionError("ExchUserCancelError");
  }
  if (mode != kModeLadder) RaiseWithStep("ExchUnexpectedReceiveError", infor);

  QByteArray password;
  TextToPasswordBytes(QString(), password);
  try {
    Attach(infor, password);
    return;
  } catch (const ExceptionError& error) {
    // Only "ExchPackReceiveCodeError", which check level 3 or more can raise, leads to the
    // password prompt; any other error propagates.
    if (!IsKey(error, "ExchPackReceiveCodeError")) throw;
  }
  // The PLC refused the empty password: it is protected.
  bool ok = false;
  const QString text = infor.Swapper().inputGetPassword(TranslateKey("xPleaseInputPassowrdForPlc"), QString(), &ok);
  if (!ok) throw ExceptionError("ExchUserCancelError");
  // A password that does not fit the field is wrong whatever the PLC holds; sending the empty
  // one in its place would only hide that.
  if (!TextToPasswordBytes(text, password)) RaiseWithStep("ExchPasswordError", infor);
  try {
    Attach(infor, password);
  } catch (const ExceptionError& error) {
    // A second refusal means the typed password was wrong.
    if (IsKey(error, "ExchPackReceiveCodeError")) RaiseWithStep("ExchPasswordError", infor);
    throw;
  }
}

void LcdExchange::DetachPlc(ExchInfor& infor) { EmptyReplyCommand(infor, PanelPackCode::Detach, QByteArray()); }

QString LcdExchange::ReadPlcName(ExchInfor& infor) {
  QByteArray data;
  Command(infor, PanelPackCode::ReadPlcName, data, false);
  if (data.size() != 16 && data.size() != 32) RaiseWithStep("ExchUnexpectedReceiveError", infor);
  // Accepts only 16 or 32 bytes. The last byte is forced to NUL so indexOf always finds one: a
  // 16-byte name with no NUL keeps 15 characters.
  data[data.size() - 1] = '\0';
  const QByteArray narrow = data.left(data.indexOf('\0'));
  // The PLC holds its name in code page 936, as the system block gave it.
  std::u16string wide;
  if (!plat::Cp936ToWide(std::string_view(narrow.constData(), size_t(narrow.size())), wide)) {
    // Bytes that do not convert from code page 936 are read as UTF-8 instead.
    return QString::fromUtf8(narrow);
  }
  return QString::fromStdU16String(wide);
}

uint8_t LcdExchange::ReadPlcStatus(ExchInfor& infor) {
  QByteArray data;
  Command(infor, PanelPackCode::ReadStatus, data, false);
  if (data.size() != 1) RaiseWithStep("ExchUnexpectedReceiveError", infor);
  return uint8_t(data[0]);
}

void LcdExchange::WritePlcStatus(ExchInfor& infor, uint8_t status) {
  EmptyReplyCommand(infor, PanelPackCode::WriteStatus, QByteArray(1, char(status)));
}

void LcdExchange::ClearImage(ExchInfor& infor) { EmptyReplyCommand(infor, PanelPackCode::ClearImage, QByteArray()); }

void LcdExchange::WriteImage(ExchInfor& infor, const QByteArray& image) {
  QByteArray data = image;
  // With skip set, runs of blank 0xFF packets in the image are not sent.
  Command(infor, PanelPackCode::WriteImage, data, true);
  if (!data.isEmpty()) RaiseWithStep("ExchUnexpectedReceiveError", infor);
}

void LcdExchange::ResetImage(ExchInfor& infor) { EmptyReplyCommand(infor, PanelPackCode::ResetImage, QByteArray()); }

void SleepMs(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} }  // namespace Tovra::VarnPanel
