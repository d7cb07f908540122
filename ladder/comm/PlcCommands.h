// The PLC command set. Every command runs as one ExchangeCommand (or a length command and an
// ExchangeCommandRead) inside the caller's step with the context's options; a reply of the wrong
// shape raises ExceptionExchUnexpectedReceiveError with the step's context.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comm/Exchange.h"
#include "env/PlcReplies.h"

namespace Tovra { inline namespace VarnSoft {

// Pack codes of the command set (the OR-ed ones take a page id or block code).
namespace PackCode {
inline constexpr uint16_t EraseProgram = 0x100;
inline constexpr uint16_t Attach = 0x110;
inline constexpr uint16_t Detach = 0x111;
inline constexpr uint16_t ReadPlcName = 0x120;
inline constexpr uint16_t ReadPlcInformation = 0x121;
inline constexpr uint16_t SwitchLadderMode = 0x1050;
inline constexpr uint16_t ListDataBlocks = 0x210;
inline constexpr uint16_t ReadDataBlockLength = 0x220;
inline constexpr uint16_t ReadDataBlockData = 0x230;
inline constexpr uint16_t WriteDataBlock = 0x240;
inline constexpr uint16_t ListSystemBlocks = 0x260;
inline constexpr uint16_t ReadSystemBlockLength = 0x270;
inline constexpr uint16_t ReadSystemBlockData = 0x280;
inline constexpr uint16_t WriteSystemBlock = 0x290;
inline constexpr uint16_t ReadSystemBlockHighLength = 0x2A0;
inline constexpr uint16_t ReadSystemBlockHighData = 0x2B0;
inline constexpr uint16_t WriteSystemBlockHigh = 0x2C0;
inline constexpr uint16_t ListProgramBlocks = 0x300;
inline constexpr uint16_t ReadProgramConstantLength = 0x310;
inline constexpr uint16_t ReadProgramConstantData = 0x311;
inline constexpr uint16_t WriteProgramConstant = 0x312;
inline constexpr uint16_t ReadProgramBlockLength = 0x400;
inline constexpr uint16_t ReadProgramBlockData = 0x500;
inline constexpr uint16_t WriteProgramBlock = 0x600;
inline constexpr uint16_t ReadProgramBlockPart2Length = 0x700;
inline constexpr uint16_t ReadProgramBlockPart2Data = 0x800;
inline constexpr uint16_t WriteProgramBlockPart2 = 0x900;
inline constexpr uint16_t ReadStatus = 0xA00;
inline constexpr uint16_t WriteStatus = 0xA01;
inline constexpr uint16_t ExecuteScans = 0xA02;
inline constexpr uint16_t PowerUpReset = 0xA03;
inline constexpr uint16_t ReadVariables = 0xA10;
inline constexpr uint16_t WriteVariables = 0xA11;
inline constexpr uint16_t ReadForced = 0xA20;
inline constexpr uint16_t WriteForced = 0xA21;
inline constexpr uint16_t ReadDebugStatus = 0xA30;
inline constexpr uint16_t WriteDebugStatus = 0xA31;
inline constexpr uint16_t DebugScan = 0xA32;
inline constexpr uint16_t DebugReset = 0xA33;
inline constexpr uint16_t ReadBreakPoints = 0xA34;
inline constexpr uint16_t WriteBreakPoints = 0xA35;
inline constexpr uint16_t ReadDateTime = 0xA40;
inline constexpr uint16_t WriteDateTime = 0xA41;
}  // namespace PackCode

// The mode byte of the attach probe's reply.
inline constexpr uint8_t ProbeModeNotLadder = 0xAA;
inline constexpr uint8_t ProbeModeReady = 0xBB;
inline constexpr uint8_t ProbeMarker = 0x55;
inline constexpr size_t PasswordFieldSize = 16;

// Clears the PLC's program; the reply time-out is 4000 ms while it runs.
void EraseProgram(ExchangeContext& context, OperationStep& step);
// Probes the mode, offers the switch to ladder mode, and logs in, asking for the password when
// the PLC refuses the empty one. Ends with ExceptionExchUserCancelError when the user declines.
void AttachPlc(ExchangeContext& context, OperationStep& step);
void DetachPlc(ExchangeContext& context, OperationStep& step);
std::u16string ReadPlcName(ExchangeContext& context, OperationStep& step);
// The raw information reply (64 or 80 bytes); PlcInformationReply::Parse reads it.
std::vector<uint8_t> ReadPlcInformation(ExchangeContext& context, OperationStep& step);

void ListDataBlocks(ExchangeContext& context, OperationStep& step, std::vector<int32_t>& ids);
std::vector<uint32_t> ReadDataBlock(ExchangeContext& context, OperationStep& step, int32_t page);
void WriteDataBlock(ExchangeContext& context, OperationStep& step, int32_t page, const std::vector<uint32_t>& words);
void ListSystemBlocks(ExchangeContext& context, OperationStep& step, std::vector<int32_t>& ids);
std::vector<uint8_t> ReadSystemBlock(ExchangeContext& context, OperationStep& step, int32_t page);
void WriteSystemBlock(ExchangeContext& context, OperationStep& step, int32_t page, const std::vector<uint8_t>& bytes);
void ListProgramBlocks(ExchangeContext& context, OperationStep& step, std::vector<int32_t>& blockIds);
std::vector<uint32_t> ReadProgramConstant(ExchangeContext& context, OperationStep& step);
void WriteProgramConstant(ExchangeContext& context, OperationStep& step, const std::vector<uint32_t>& words);
std::vector<uint32_t> ReadProgramBlock(ExchangeContext& context, OperationStep& step, int32_t blockId);
void WriteProgramBlock(ExchangeContext& context, OperationStep& step, int32_t blockId,
                       const std::vector<uint32_t>& words);
std::vector<uint32_t> ReadProgramBlockPart2(ExchangeContext& context, OperationStep& step, int32_t blockId);
void WriteProgramBlockPart2(ExchangeContext& context, OperationStep& step, int32_t blockId,
                            const std::vector<uint32_t>& words);

uint8_t ReadStatus(ExchangeContext& context, OperationStep& step);
void WriteStatus(ExchangeContext& context, OperationStep& step, uint8_t status);
void ExecuteScans(ExchangeContext& context, OperationStep& step, uint8_t scans);
// Without a byte: run and initialise the variables; 1 run without initialising; 0 do not run.
void PowerUpReset(ExchangeContext& context, OperationStep& step, std::optional<uint8_t> mode);
// Replaces the address words by one value word each.
void ReadVariables(ExchangeContext& context, OperationStep& step, std::vector<uint32_t>& words);
void WriteVariables(ExchangeContext& context, OperationStep& step, const std::vector<uint32_t>& words);
void ReadForced(ExchangeContext& context, OperationStep& step, std::vector<uint32_t>& words);
void WriteForced(ExchangeContext& context, OperationStep& step, const std::vector<uint32_t>& words);
uint8_t ReadDebugStatus(ExchangeContext& context, OperationStep& step);
void WriteDebugStatus(ExchangeContext& context, OperationStep& step, uint8_t status);
void DebugScan(ExchangeContext& context, OperationStep& step, uint8_t kind);
void DebugReset(ExchangeContext& context, OperationStep& step);
BreakPointState ReadBreakPoints(ExchangeContext& context, OperationStep& step);
void WriteBreakPoints(ExchangeContext& context, OperationStep& step, int32_t blockId, int32_t network, int32_t stepInNetwork);
PlcDateTime ReadDateTime(ExchangeContext& context, OperationStep& step);
void WriteDateTime(ExchangeContext& context, OperationStep& step, const PlcDateTime& time);

} }  // namespace Tovra::VarnSoft
