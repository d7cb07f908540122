// Replies of the PLC to every command of the command set, and the frame and reply records on
// their own. A PLC stand-in answers each request with the next reply taken from the input:
//   how (1 byte): bit 0 wraps the body in the frame and packet header of the request (station,
//                 function, length, pack code, index), bit 1 appends the right CRC, bit 2 reads a
//                 two-byte length of the body instead of one;
//   length, body.
// With the input used up the PLC falls silent. The input starts with the command, the station,
// the packet size, the check level and the number of tries.
#include <functional>
#include <optional>
#include <vector>

#include "FuzzSupport.h"
#include "FuzzPrompts.h"
#include "comm/Exchange.h"
#include "env/ExchangeErrors.h"
#include "comm/PlcCommands.h"
#include "env/PlcFrame.h"
#include "env/PlcReplies.h"
#include "env/ExceptionBase.h"

namespace {

class FuzzPlc : public Tovra::FrameTransfer {
 public:
  explicit FuzzPlc(varn_fuzz::InputCursor& input) : input_(input) {}

  void TransferFrame(std::vector<uint8_t>& frame) override {
    if (input_.AtEnd()) throw Tovra::ExceptionExchTimeoutError();
    const uint8_t how = input_.Byte();
    const std::string_view body = input_.Sized(how & 4);
    std::vector<uint8_t> reply;
    if ((how & 1) && frame.size() >= 2) {
      reply = {frame[0], frame[1]};
      if (frame[1] == Tovra::PlcFunctionPacket && frame.size() >= 8) {
        Tovra::AppendBe16(reply, uint16_t(Tovra::PlcPacketHeaderSize + body.size()));
        reply.insert(reply.end(), frame.begin() + 4, frame.begin() + 8);
      }
    }
    reply.insert(reply.end(), body.begin(), body.end());
    if (how & 2) Tovra::AppendFrameCrc(reply);
    frame = std::move(reply);
  }
  int ReplyTimeout() const override { return timeout_; }
  void SetReplyTimeout(int milliseconds) override { timeout_ = milliseconds; }

 private:
  varn_fuzz::InputCursor& input_;
  int timeout_ = 2000;
};

std::vector<uint32_t> Words(varn_fuzz::InputCursor& input) {
  std::vector<uint32_t> words(input.Byte() % 32);
  for (uint32_t& word : words) word = input.Long();
  return words;
}

// The frame and packet parsers and the reply records, on the rest of the input.
void ParseRecords(std::string_view bytes) {
  const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (const auto frame = Tovra::ParseFrame(data)) {
    if (frame->Function == Tovra::PlcFunctionPacket) Tovra::ParsePacket(frame->Body);
  }
  Tovra::ParsePacket(data);
  Tovra::PlcInformationReply::Parse(data);
  Tovra::BreakPointState::Parse(data);
  Tovra::PlcDateTime::Parse(data);
  Tovra::BytesToWords(data);
  Tovra::FrameCrcMatches(data);
}

using Command = std::function<void(Tovra::ExchangeContext&, Tovra::OperationStep&, varn_fuzz::InputCursor&)>;

const std::vector<Command>& Commands() {
  using namespace Tovra;
  using Ctx = ExchangeContext;
  using Step = OperationStep;
  using In = varn_fuzz::InputCursor;
  static const std::vector<Command> commands = {
      [](Ctx& c, Step& s, In&) { AttachPlc(c, s); },
      [](Ctx& c, Step& s, In&) { DetachPlc(c, s); },
      [](Ctx& c, Step& s, In&) { EraseProgram(c, s); },
      [](Ctx& c, Step& s, In&) { ReadPlcName(c, s); },
      [](Ctx& c, Step& s, In&) { PlcInformationReply::Parse(ReadPlcInformation(c, s)); },
      [](Ctx& c, Step& s, In&) {
        std::vector<int32_t> ids;
        ListDataBlocks(c, s, ids);
      },
      [](Ctx& c, Step& s, In& in) { ReadDataBlock(c, s, in.Byte()); },
      [](Ctx& c, Step& s, In& in) { WriteDataBlock(c, s, in.Byte(), Words(in)); },
      [](Ctx& c, Step& s, In&) {
        std::vector<int32_t> ids;
        ListSystemBlocks(c, s, ids);
      },
      [](Ctx& c, Step& s, In& in) { ReadSystemBlock(c, s, in.Byte()); },
      [](Ctx& c, Step& s, In&) {
        std::vector<int32_t> ids;
        ListProgramBlocks(c, s, ids);
      },
      [](Ctx& c, Step& s, In&) { ReadProgramConstant(c, s); },
      [](Ctx& c, Step& s, In& in) { ReadProgramBlock(c, s, int32_t(in.Long())); },
      [](Ctx& c, Step& s, In& in) { ReadProgramBlockPart2(c, s, int32_t(in.Long())); },
      [](Ctx& c, Step& s, In& in) { WriteProgramBlock(c, s, int32_t(in.Long()), Words(in)); },
      [](Ctx& c, Step& s, In&) { ReadStatus(c, s); },
      [](Ctx& c, Step& s, In& in) { ExecuteScans(c, s, in.Byte()); },
      [](Ctx& c, Step& s, In& in) {
        std::vector<uint32_t> words = Words(in);
        ReadVariables(c, s, words);
      },
      [](Ctx& c, Step& s, In& in) {
        std::vector<uint32_t> words = Words(in);
        ReadForced(c, s, words);
      },
      [](Ctx& c, Step& s, In&) { ReadDebugStatus(c, s); },
      [](Ctx& c, Step& s, In&) { ReadBreakPoints(c, s); },
      [](Ctx& c, Step& s, In&) { ReadDateTime(c, s); },
      [](Ctx&, Step&, In& in) { ParseRecords(in.Rest()); },
  };
  return commands;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varn_fuzz::InputCursor input(data, size);
  const Command& command = Commands()[input.Byte() % Commands().size()];
  Tovra::PlcType type;
  type.ExchSupportEntries = {{0x0000, 0x0000}};
  Tovra::ExchangeOptions options;
  Tovra::ExchangeContext context;
  context.LinkStation = input.Byte();
  type.Communication.ExchPackSize = 1 + input.Byte();
  options.CheckLevel = input.Byte() % 6;
  options.RetryCount = input.Byte() % 4;
  FuzzPlc plc(input);
  varn_fuzz::YesPrompts prompts;
  context.Link = &plc;
  context.Type = &type;
  context.Options = &options;
  context.Prompts = &prompts;
  context.Sleep = [](int) {};
  Tovra::OperationStep step(false);
  try {
    command(context, step, input);
  } catch (const Tovra::ExceptionError&) {
  }
  return 0;
}
