/*
 * Sends PLC commands over the context's link as framed packets and checks each reply.
 * ExchangeCommand and ExchangeCommandRead cut a command into packets and hand each one to
 * ExchangePacketWithRetries. That function calls ExchangePack once per attempt and joins the reply
 * data of all packets in order. ExchangePack reverses multi-byte elements on the way out and back,
 * builds the frame, checks and strips the CRC, frame header and packet header, and the options'
 * check level decides how much of this is enforced. ExchangeRaw does the same for the single probe
 * frame, which has no packet header.
 */
#include "comm/Exchange.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <thread>

#include "env/Exceptions.h"
#include "env/ExchangeErrors.h"
#include "env/Helpers.h"
#include "env/PlcFrame.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Bits 13 and 14 of the pack code: the width of the data elements whose byte order is reversed
// on the way out and on the way in (none, 2, 4 or 8 bytes).
size_t ElementWidth(uint16_t packCode) {
  // Only bits 13 and 14 count: a pack code of 0x4123 masks to 0x4000 and gives width 4.
  switch (packCode & 0x6000) {
    case 0x2000:
      return 2;
    case 0x4000:
      return 4;
    case 0x6000:
      return 8;
    default:
      return 1;
  }
}

void ReverseElements(std::vector<uint8_t>& data, size_t width) {
  // A width of 1 reverses nothing and is always whole; the swap helpers report false when the size
  // is not a multiple of the width.
  const bool whole = width == 2 ? SwapBytes16(data) : width == 4 ? SwapBytes32(data) : width == 8 ? SwapBytes64(data) : true;
  if (!whole) throw ExceptionLogicError(u": packet data is not a whole number of elements");
}

FrameTransfer& LinkOf(ExchangeContext& context) {
  if (!context.Link) throw ExceptionExchOpenPortError();
  return *context.Link;
}

// The CRC check of every reply: removes the two CRC bytes.
void StripCrc(std::vector<uint8_t>& reply) {
  if (!FrameCrcMatches(reply)) throw ExceptionExchCrcUnpackError();
  reply.erase(reply.end() - 2, reply.end());
}

bool StationMatches(const std::vector<uint8_t>& reply, int32_t linkStation) {
  return !reply.empty() && int32_t(reply[0]) == linkStation;
}

void PausePacket(ExchangeContext& context, int milliseconds) {
  if (milliseconds <= 0) return;
  if (context.Sleep)
    context.Sleep(milliseconds);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

const PlcType& PlcTypeOf(const ExchangeContext& context) {
  if (!context.Type) throw ExceptionLogicError(u": no PLC type for the exchange");
  return *context.Type;
}

void CheckSupported(const ExchangeContext& context, const OperationStep& step, uint16_t packCode) {
  if (!IsPackCodeSupported(PlcTypeOf(context), packCode)) throw ExceptionExchUnsupportedPackCodeError(StepText(step));
}

// One packet of a command with its attempts. A reply with another pack code is a refusal and
// is not asked again; any other exchange failure is retried until the tries are used.
// `data` is the caller's room for the packet, kept from packet to packet.
void ExchangePacketWithRetries(ExchangeContext& context, OperationStep& step, const ExchangeOptions& options,
                               uint16_t packCode, int32_t index, int32_t count,
                               std::span<const uint8_t> packetData, std::vector<uint8_t>& data,
                               std::vector<uint8_t>& result) {
  // The last packet carries PacketLastFlag, so a single-packet command sends index 0 with the flag
  // set. With count 3, index 2 is sent as 2 with the flag set.
  const uint16_t packetIndex = uint16_t(index) | (index == count - 1 ? PacketLastFlag : 0);
  int failed = 0;
  for (;;) {
    // The packet is copied in again on every attempt because ExchangePack overwrites or clears
    // data.
    data.assign(packetData.begin(), packetData.end());
    try {
      ExchangePack(context, data, options, packCode, packetIndex);
      result.insert(result.end(), data.begin(), data.end());
      return;
    } catch (ExceptionExchPackReceiveCodeError& error) {
      LogCommunicationRetry(step, index, count, error);
      error.AppendContext(StepText(step));
      throw;
    } catch (const ExceptionExchError& error) {
      LogCommunicationRetry(step, index, count, error);
      // RetryCount counts all attempts: with 3, the first two failures pause RetryDelay and retry,
      // and the third throws. A count of 0 or 1 gives one attempt.
      if (++failed < options.RetryCount) {
        PausePacket(context, options.RetryDelay);
        continue;
      }
      // The last failure is rethrown as a plain exchange error carrying only its message, so
      // callers see one error kind after the retries are used.
      ExceptionExchError plain = ExceptionExchError::WithText(error.Message());
      plain.AppendContext(StepText(step));
      throw plain;
    }
  }
}

}  // namespace

void ExchangePack(ExchangeContext& context, std::vector<uint8_t>& data, const ExchangeOptions& options,
                  uint16_t packCode, uint16_t packetIndex) {
  const size_t width = ElementWidth(packCode);
  // Only elements wider than a byte go out in another order than the data holds them.
  std::vector<uint8_t> reversed;
  if (width > 1) {
    reversed = data;
    ReverseElements(reversed, width);
  }
  // The reversed copy goes out, so data still holds the request as given when check level 0
  // returns early.
  const std::vector<uint8_t>& out = width > 1 ? reversed : data;
  std::vector<uint8_t> reply;
  try {
    // Keeps the packet header plus data within a 16-bit length.
    if (out.size() > 0xFFFF - PlcPacketHeaderSize) throw ExceptionExchSendDataLengthError();
    reply = BuildPlcFrame(uint8_t(context.LinkStation & 0xFF), packCode, packetIndex, out);
    LinkOf(context).TransferFrame(reply);
    StripCrc(reply);
    // The reply must be long enough, come from the configured station, carry the packet function,
    // and have a big-endian length field equal to the bytes after the frame header.
    if (reply.size() < PlcFrameHeaderSize || !StationMatches(reply, context.LinkStation) ||
        reply[1] != PlcFunctionPacket || ReadBe16(reply.data() + 2) != reply.size() - PlcFrameHeaderSize)
      throw ExceptionExchModbusUnpackError();
    reply.erase(reply.begin(), reply.begin() + PlcFrameHeaderSize);
  } catch (const ExceptionExchError& error) {
    // At check level 0, any link or frame error is swallowed; at higher levels it is rethrown as a
    // plain exchange error.
    if (options.CheckLevel <= 0) return;  // the data keeps the request data
    throw ExceptionExchError::WithText(error.Message());
  }
  // At check level 1, a well-formed frame is enough, and no reply data is returned.
  if (options.CheckLevel <= 1) {
    data.clear();
    return;
  }
  // Level 2 requires a packet header, level 3 adds the pack code check, and level 4 adds the
  // packet index check, which includes the last-packet flag.
  if (reply.size() < PlcPacketHeaderSize) throw ExceptionExchPackReceiveLengthError();
  if (options.CheckLevel >= 3 && ReadBe16(reply.data()) != packCode) throw ExceptionExchPackReceiveCodeError();
  if (options.CheckLevel >= 4 && ReadBe16(reply.data() + 2) != packetIndex) throw ExceptionExchPackReceiveIndexError();
  reply.erase(reply.begin(), reply.begin() + PlcPacketHeaderSize);
  // The reply elements are reversed back. Because this is outside the try, a reply that is not
  // whole elements throws even at low check levels.
  ReverseElements(reply, width);
  data = std::move(reply);
}

void ExchangeRaw(ExchangeContext& context, std::vector<uint8_t>& data, const ExchangeOptions& options) {
  std::vector<uint8_t> reply;
  try {
    reply = BuildRawFrame(uint8_t(context.LinkStation & 0xFF), data);
    LinkOf(context).TransferFrame(reply);
    StripCrc(reply);
    if (reply.size() < RawFrameHeaderSize || !StationMatches(reply, context.LinkStation) ||
        reply[1] != PlcFunctionRaw)
      throw ExceptionExchModbusUnpackError();
  } catch (const ExceptionExchError& error) {
    if (options.CheckLevel <= 0) return;
    throw ExceptionExchError::WithText(error.Message());
  }
  if (options.CheckLevel <= 1) {
    data.clear();
    return;
  }
  // The first 4 data bytes of the reply are skipped; a shorter reply yields nothing.
  const size_t skip = std::min(reply.size(), RawFrameHeaderSize + 4);
  data.assign(reply.begin() + skip, reply.end());
}

bool IsPackCodeSupported(const PlcType& plcType, uint16_t packCode) { return plcType.SupportsCommand(packCode); }

void ExchangeCommand(ExchangeContext& context, OperationStep& step, std::vector<uint8_t>& data,
                     const ExchangeOptions& options, uint16_t packCode) {
  CheckSupported(context, step, packCode);
  // A negative packet size is clamped to 0 and then rejected.
  const size_t packSize = size_t(std::max<int32_t>(PlcTypeOf(context).Communication.ExchPackSize, 0));
  if (packSize == 0) throw ExceptionLogicError(u": the PLC type's packet size is not positive");
  // For example, 1000 bytes with a packet size of 256 give 4 packets of 256, 256, 256 and 232
  // bytes. Empty data still sends one empty packet.
  const size_t count = data.empty() ? 1 : (data.size() + packSize - 1) / packSize;
  if (count > 0x8000) throw ExceptionLogicError(u": too many packets for one command");
  std::vector<uint8_t> result;
  std::vector<uint8_t> room;
  for (size_t i = 0; i < count; ++i) {
    ReportStepProgress(step, int32_t(i), int32_t(count));
    const size_t begin = std::min(data.size(), i * packSize);
    const size_t end = std::min(data.size(), begin + packSize);
    ExchangePacketWithRetries(context, step, options, packCode, int32_t(i), int32_t(count),
                              std::span<const uint8_t>(data.data() + begin, end - begin), room, result);
  }
  // data is replaced only after every packet has succeeded; if one throws, the caller's request
  // data is left as it was.
  data = std::move(result);
}

void ExchangeCommandRead(ExchangeContext& context, const ExchangeOptions& options, OperationStep& step,
                         std::vector<uint8_t>& data, uint16_t packCode, int32_t packetCount) {
  CheckSupported(context, step, packCode);
  if (!data.empty()) throw ExceptionLogicError(u": a read starts with empty data");
  if (packetCount > 0x8000) throw ExceptionLogicError(u": too many packets for one command");
  std::vector<uint8_t> result;
  std::vector<uint8_t> room;
  // A packetCount of zero or less exchanges nothing and leaves data empty.
  for (int32_t i = 0; i < packetCount; ++i) {
    ReportStepProgress(step, i, packetCount);
    ExchangePacketWithRetries(context, step, options, packCode, i, packetCount, {}, room, result);
  }
  data = std::move(result);
}

} }  // namespace Tovra::VarnSoft
