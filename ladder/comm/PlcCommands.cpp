/*
 * Implements the PLC command set on top of ExchangeCommand. Each command sends its pack code with
 * an optional request body and checks the reply's size or shape. Any mismatch throws an
 * unexpected-receive error carrying the step text. Small helpers cover the common cases: commands
 * with no reply, commands with a one-byte reply, and reads whose length the PLC announces first.
 * Block and page numbers are ORed into the low bits of the pack code.
 */
#include "comm/PlcCommands.h"

#include <algorithm>

#include "env/ExchangeErrors.h"
#include "env/PlcFrame.h"
#include "env/Language.h"
#include "env/Helpers.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Without options in the context, one shared default-constructed set is used.
const ExchangeOptions& OptionsOf(const ExchangeContext& context) {
  static const ExchangeOptions defaults;
  return context.Options ? *context.Options : defaults;
}

[[noreturn]] void ThrowUnexpected(const OperationStep& step) { throw ExceptionExchUnexpectedReceiveError(StepText(step)); }

// The same vector carries the request in and the reply back through ExchangeCommand. What is
// returned is what the PLC answered.
std::vector<uint8_t> Command(ExchangeContext& context, OperationStep& step, uint16_t packCode,
                             std::vector<uint8_t> request = {}) {
  ExchangeCommand(context, step, request, OptionsOf(context), packCode);
  return request;
}

// A command whose reply must be empty.
void CommandNoReply(ExchangeContext& context, OperationStep& step, uint16_t packCode, std::vector<uint8_t> request = {}) {
  if (!Command(context, step, packCode, std::move(request)).empty()) ThrowUnexpected(step);
}

// A command whose reply must be exactly one byte.
uint8_t CommandByteReply(ExchangeContext& context, OperationStep& step, uint16_t packCode) {
  const std::vector<uint8_t> reply = Command(context, step, packCode);
  if (reply.size() != 1) ThrowUnexpected(step);
  return reply[0];
}

// A read whose length only the PLC knows: the length command's 2-byte big-endian count L, then
// the data command in L / packet size packets, rounded up. The data must be exactly L bytes.
std::vector<uint8_t> ReadWithLength(ExchangeContext& context, OperationStep& step, uint16_t lengthCode,
                                    uint16_t dataCode) {
  const std::vector<uint8_t> lengthReply = Command(context, step, lengthCode);
  if (lengthReply.size() != 2) ThrowUnexpected(step);
  const size_t length = ReadBe16(lengthReply.data());
  // A missing device type or a packet size of 0 counts as 1. For example, L = 300 with packets of
  // 128 bytes needs (300 + 127) / 128 = 3 packets.
  const size_t packSize = size_t(std::max<int32_t>(context.Type ? context.Type->Communication.ExchPackSize : 0, 1));
  std::vector<uint8_t> data;
  ExchangeCommandRead(context, OptionsOf(context), step, data, dataCode, int32_t((length + packSize - 1) / packSize));
  // A short or long total is refused even when each packet arrived intact.
  if (data.size() != length) ThrowUnexpected(step);
  return data;
}

void AppendIds(std::vector<int32_t>& ids, const std::vector<uint8_t>& reply) {
  ids.insert(ids.end(), reply.begin(), reply.end());
}

// Pages below 16 use the low code and the rest use the high code, keeping only the low four bits.
// Page 3 gives lowCode | 3, and page 18 gives highCode | 2.
uint16_t SystemBlockCode(int32_t page, uint16_t lowCode, uint16_t highCode) {
  return uint16_t((page < 16 ? lowCode : highCode) | (page & 0xF));
}

// Address words in, one value word per address word back.
void ReadWordList(ExchangeContext& context, OperationStep& step, uint16_t packCode, std::vector<uint32_t>& words) {
  const std::vector<uint8_t> request = WordsToBytes(words);
  const std::vector<uint8_t> reply = Command(context, step, packCode, request);
  // Equal byte counts mean one value word came back for each address word sent.
  if (reply.size() != request.size()) ThrowUnexpected(step);
  words = BytesToWords(reply);
}

// The text stops at the first zero byte, or covers the whole field when there is none.
std::u16string NarrowFieldToWide(std::span<const uint8_t> field) {
  const auto end = std::find(field.begin(), field.end(), uint8_t(0));
  std::u16string text;
  NarrowToWide(std::string(field.begin(), end), text);
  return text;
}

}  // namespace

void EraseProgram(ExchangeContext& context, OperationStep& step) {
  if (!context.Link) throw ExceptionExchOpenPortError();
  FrameTransfer& link = *context.Link;
  // The previous timeout is restored on every path: after success, after an exchange error and
  // after any other exception.
  const int previous = link.ReplyTimeout();
  link.SetReplyTimeout(4000);
  std::vector<uint8_t> reply;
  try {
    reply = Command(context, step, PackCode::EraseProgram);
  } catch (const ExceptionExchError& error) {
    link.SetReplyTimeout(previous);
    // An exchange error is rethrown as a plain exchange error built from its message.
    throw ExceptionExchError::WithText(error.Message());
  } catch (...) {
    link.SetReplyTimeout(previous);
    throw;
  }
  link.SetReplyTimeout(previous);
  if (!reply.empty()) ThrowUnexpected(step);
}

void AttachPlc(ExchangeContext& context, OperationStep& step) {
  std::vector<uint8_t> probe;
  ExchangeRaw(context, probe, OptionsOf(context));
  // The fourth-last byte is the marker 'U', the third-last the mode; the last two are not used.
  if (probe.size() < 4 || probe[probe.size() - 4] != ProbeMarker) ThrowUnexpected(step);
  const uint8_t mode = probe[probe.size() - 3];
  // Either way this throws a user cancel, because the current attach cannot go on. After a switch
  // the user is told to retry.
  if (mode == ProbeModeNotLadder) {
    if (context.Prompts &&
        context.Prompts->AskYesNo(PickByLanguage(u"Switch to Ladder Mode?", u"切换到梯形图模式?", u"Mudar para Modo Ladder?"),
                                  PromptIcon::Question)) {
      Command(context, step, PackCode::SwitchLadderMode, {ProbeMarker});
      context.Prompts->ShowMessage(PickByLanguage(u"Switching to Ladder Mode, Please Retry Later.",
                                                  u"切换梯形图模式中,请稍后重试.",
                                                  u"Mudar para Escada Mode, Tente novamente mais tarde."),
                                   PromptIcon::Information);
    }
    throw ExceptionExchUserCancelError();
  }
  if (mode != ProbeModeReady) ThrowUnexpected(step);

  // The attach is first tried with an all-0xFF field, which stands for no password.
  std::vector<uint8_t> field(PasswordFieldSize, 0xFF);
  try {
    CommandNoReply(context, step, PackCode::Attach, field);
    return;
  } catch (const ExceptionExchPackReceiveCodeError&) {
    // The PLC refuses the empty password: it wants one.
  }
  std::u16string password;
  // A cancelled prompt, a missing prompt object or a password that does not fit the field all end
  // as a user cancel.
  if (!context.Prompts || !context.Prompts->AskPlcPassword(password) || !MakePasswordField(field, password))
    throw ExceptionExchUserCancelError();
  // The typed password is overwritten in memory as soon as it has been packed into the field.
  std::fill(password.begin(), password.end(), u'\0');
  CommandNoReply(context, step, PackCode::Attach, std::move(field));
}

void DetachPlc(ExchangeContext& context, OperationStep& step) { CommandNoReply(context, step, PackCode::Detach); }

std::u16string ReadPlcName(ExchangeContext& context, OperationStep& step) {
  std::vector<uint8_t> reply = Command(context, step, PackCode::ReadPlcName);
  if (reply.size() != 16 && reply.size() != 32) ThrowUnexpected(step);
  // The last byte is forced to zero, so at most size - 1 bytes become the name.
  reply.back() = 0;
  return NarrowFieldToWide(reply);
}

std::vector<uint8_t> ReadPlcInformation(ExchangeContext& context, OperationStep& step) {
  std::vector<uint8_t> reply = Command(context, step, PackCode::ReadPlcInformation);
  if (reply.size() != 64 && reply.size() != 80) ThrowUnexpected(step);
  return reply;
}

void ListDataBlocks(ExchangeContext& context, OperationStep& step, std::vector<int32_t>& ids) {
  AppendIds(ids, Command(context, step, PackCode::ListDataBlocks));
}

std::vector<uint32_t> ReadDataBlock(ExchangeContext& context, OperationStep& step, int32_t page) {
  // Only the page's low four bits select the data block, so pages 1 and 17 read the same block.
  const uint16_t id = uint16_t(page & 0xF);
  return BytesToWords(ReadWithLength(context, step, PackCode::ReadDataBlockLength | id, PackCode::ReadDataBlockData | id));
}

void WriteDataBlock(ExchangeContext& context, OperationStep& step, int32_t page, const std::vector<uint32_t>& words) {
  CommandNoReply(context, step, uint16_t(PackCode::WriteDataBlock | (page & 0xF)), WordsToBytes(words));
}

void ListSystemBlocks(ExchangeContext& context, OperationStep& step, std::vector<int32_t>& ids) {
  AppendIds(ids, Command(context, step, PackCode::ListSystemBlocks));
}

std::vector<uint8_t> ReadSystemBlock(ExchangeContext& context, OperationStep& step, int32_t page) {
  return ReadWithLength(context, step,
                        SystemBlockCode(page, PackCode::ReadSystemBlockLength, PackCode::ReadSystemBlockHighLength),
                        SystemBlockCode(page, PackCode::ReadSystemBlockData, PackCode::ReadSystemBlockHighData));
}

void WriteSystemBlock(ExchangeContext& context, OperationStep& step, int32_t page, const std::vector<uint8_t>& bytes) {
  CommandNoReply(context, step, SystemBlockCode(page, PackCode::WriteSystemBlock, PackCode::WriteSystemBlockHigh), bytes);
}

void ListProgramBlocks(ExchangeContext& context, OperationStep& step, std::vector<int32_t>& blockIds) {
  // Each byte of the reply is one block code, turned into a block id.
  for (uint8_t code : Command(context, step, PackCode::ListProgramBlocks)) blockIds.push_back(BlockIdFromCode(code));
}

std::vector<uint32_t> ReadProgramConstant(ExchangeContext& context, OperationStep& step) {
  return BytesToWords(
      ReadWithLength(context, step, PackCode::ReadProgramConstantLength, PackCode::ReadProgramConstantData));
}

void WriteProgramConstant(ExchangeContext& context, OperationStep& step, const std::vector<uint32_t>& words) {
  CommandNoReply(context, step, PackCode::WriteProgramConstant, WordsToBytes(words));
}

std::vector<uint32_t> ReadProgramBlock(ExchangeContext& context, OperationStep& step, int32_t blockId) {
  const uint8_t code = BlockCodeFromId(blockId);
  return BytesToWords(
      ReadWithLength(context, step, PackCode::ReadProgramBlockLength | code, PackCode::ReadProgramBlockData | code));
}

void WriteProgramBlock(ExchangeContext& context, OperationStep& step, int32_t blockId,
                       const std::vector<uint32_t>& words) {
  CommandNoReply(context, step, uint16_t(PackCode::WriteProgramBlock | BlockCodeFromId(blockId)), WordsToBytes(words));
}

// The second part is checked against its announced length like every other read, so that a
// truncated upload is refused instead of accepted.
std::vector<uint32_t> ReadProgramBlockPart2(ExchangeContext& context, OperationStep& step, int32_t blockId) {
  const uint8_t code = BlockCodeFromId(blockId);
  return BytesToWords(ReadWithLength(context, step, PackCode::ReadProgramBlockPart2Length | code,
                                     PackCode::ReadProgramBlockPart2Data | code));
}

void WriteProgramBlockPart2(ExchangeContext& context, OperationStep& step, int32_t blockId,
                            const std::vector<uint32_t>& words) {
  CommandNoReply(context, step, uint16_t(PackCode::WriteProgramBlockPart2 | BlockCodeFromId(blockId)),
                 WordsToBytes(words));
}

uint8_t ReadStatus(ExchangeContext& context, OperationStep& step) {
  return CommandByteReply(context, step, PackCode::ReadStatus);
}

void WriteStatus(ExchangeContext& context, OperationStep& step, uint8_t status) {
  CommandNoReply(context, step, PackCode::WriteStatus, {status});
}

void ExecuteScans(ExchangeContext& context, OperationStep& step, uint8_t scans) {
  CommandNoReply(context, step, PackCode::ExecuteScans, {scans});
}

// Without a mode the command is sent with an empty body.
void PowerUpReset(ExchangeContext& context, OperationStep& step, std::optional<uint8_t> mode) {
  std::vector<uint8_t> request;
  if (mode) request.push_back(*mode);
  CommandNoReply(context, step, PackCode::PowerUpReset, std::move(request));
}

void ReadVariables(ExchangeContext& context, OperationStep& step, std::vector<uint32_t>& words) {
  ReadWordList(context, step, PackCode::ReadVariables, words);
}

void WriteVariables(ExchangeContext& context, OperationStep& step, const std::vector<uint32_t>& words) {
  CommandNoReply(context, step, PackCode::WriteVariables, WordsToBytes(words));
}

void ReadForced(ExchangeContext& context, OperationStep& step, std::vector<uint32_t>& words) {
  ReadWordList(context, step, PackCode::ReadForced, words);
}

void WriteForced(ExchangeContext& context, OperationStep& step, const std::vector<uint32_t>& words) {
  CommandNoReply(context, step, PackCode::WriteForced, WordsToBytes(words));
}

uint8_t ReadDebugStatus(ExchangeContext& context, OperationStep& step) {
  return CommandByteReply(context, step, PackCode::ReadDebugStatus);
}

void WriteDebugStatus(ExchangeContext& context, OperationStep& step, uint8_t status) {
  CommandNoReply(context, step, PackCode::WriteDebugStatus, {status});
}

void DebugScan(ExchangeContext& context, OperationStep& step, uint8_t kind) {
  CommandNoReply(context, step, PackCode::DebugScan, {kind});
}

void DebugReset(ExchangeContext& context, OperationStep& step) { CommandNoReply(context, step, PackCode::DebugReset); }

// Replies that BreakPointState::Parse rejects count as unexpected.
BreakPointState ReadBreakPoints(ExchangeContext& context, OperationStep& step) {
  const auto state = BreakPointState::Parse(Command(context, step, PackCode::ReadBreakPoints));
  if (!state) ThrowUnexpected(step);
  return *state;
}

void WriteBreakPoints(ExchangeContext& context, OperationStep& step, int32_t blockId, int32_t network,
                      int32_t stepInNetwork) {
  // The body is five bytes: the block code, then the network and the step, each as two big-endian
  // bytes.
  std::vector<uint8_t> request{BlockCodeFromId(blockId)};
  AppendBe16(request, uint16_t(network));
  AppendBe16(request, uint16_t(stepInNetwork));
  CommandNoReply(context, step, PackCode::WriteBreakPoints, std::move(request));
}

// Replies that PlcDateTime::Parse rejects count as unexpected.
PlcDateTime ReadDateTime(ExchangeContext& context, OperationStep& step) {
  const auto time = PlcDateTime::Parse(Command(context, step, PackCode::ReadDateTime));
  if (!time) ThrowUnexpected(step);
  return *time;
}

void WriteDateTime(ExchangeContext& context, OperationStep& step, const PlcDateTime& time) {
  CommandNoReply(context, step, PackCode::WriteDateTime, time.ToBytes());
}

} }  // namespace Tovra::VarnSoft
