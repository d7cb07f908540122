// One packet, one probe frame, and whole commands in packets with retries.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "comm/ExchangeOptions.h"
#include "comm/FrameTransfer.h"
#include "comm/OperationStep.h"
#include "env/PlcType.h"
#include "env/WorkerUi.h"

namespace Tovra { inline namespace VarnSoft {

// Everything an exchange reaches besides its arguments: the open link, the configured station,
// the current PLC type, the one options record, the user prompts, and the pause between attempts.
struct ExchangeContext {
  FrameTransfer* Link = nullptr;
  int32_t LinkStation = 0;  // its low byte is the frame's station; replies must match it whole
  // The current project's PLC type: its packet size (data bytes per packet) and supported codes.
  const PlcType* Type = nullptr;
  const ExchangeOptions* Options = nullptr;
  UserPrompts* Prompts = nullptr;
  // The pause between attempts; sleeps the calling thread when empty.
  std::function<void(int milliseconds)> Sleep;
};

// Sends one packet and checks the reply by the options' check level. data: in the request data,
// out the reply data.
void ExchangePack(ExchangeContext& context, std::vector<uint8_t>& data, const ExchangeOptions& options,
                  uint16_t packCode, uint16_t packetIndex);
// Sends one probe frame (function 0x40); data out: the reply data after its first 4 bytes.
void ExchangeRaw(ExchangeContext& context, std::vector<uint8_t>& data, const ExchangeOptions& options);

bool IsPackCodeSupported(const PlcType& plcType, uint16_t packCode);

// A whole command: the request cut into packets of the type's packet size, each retried up to
// the options' tries; data out: the replies joined.
void ExchangeCommand(ExchangeContext& context, OperationStep& step, std::vector<uint8_t>& data,
                     const ExchangeOptions& options, uint16_t packCode);
// A read of a known number of packets without request data; data must be empty on entry.
void ExchangeCommandRead(ExchangeContext& context, const ExchangeOptions& options, OperationStep& step,
                         std::vector<uint8_t>& data, uint16_t packCode, int32_t packetCount);

} }  // namespace Tovra::VarnSoft
