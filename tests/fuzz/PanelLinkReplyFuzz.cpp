// Replies of the PLC to every command of the panel download. A PLC stand-in answers each
// request frame with the next reply taken from the input:
//   how (1 byte): bit 0 puts the request's header before the body (station and function, and
//                 for a packet its length, pack code and index), bit 1 appends the right CRC,
//                 bit 2 reads a two-byte length of the body instead of one;
//   length, body.
// With the input used up the PLC falls silent. The input starts with the command, the station,
// the packet size, the check level and the number of tries; nobody answers the questions.
#include <QByteArray>
#include <functional>
#include <vector>

#include "FuzzSupport.h"
#include "lib/ExceptionError.h"
#include "link/ExchInfor.h"
#include "link/LcdExchange.h"
#include "link/MessageSwapper.h"

namespace {

class FuzzPlc : public Tovra::FrameLink {
 public:
  explicit FuzzPlc(varn_fuzz::InputCursor& input) : input_(input) {}

  void TransferFrame(QByteArray& frame, int) override {
    if (input_.AtEnd()) throw Tovra::ExceptionError("ExchTimeoutError");
    const uint8_t how = input_.Byte();
    const std::string_view body = input_.Sized(how & 4);
    QByteArray reply;
    if ((how & 1) && frame.size() >= 2) {
      reply = frame.left(2);
      if (uint8_t(frame[1]) == Tovra::kFunctionPacket && frame.size() >= 8) {
        const qsizetype length = 4 + qsizetype(body.size());
        reply.append(char(length >> 8)).append(char(length & 0xFF)).append(frame.mid(4, 4));
      }
    }
    reply.append(body.data(), qsizetype(body.size()));
    if (how & 2) Tovra::LcdExchange::AppendCrc(reply);
    frame = reply;
  }

 private:
  varn_fuzz::InputCursor& input_;
};

QByteArray Bytes(varn_fuzz::InputCursor& input) {
  const std::string_view bytes = input.Sized(true);
  return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

using Command = std::function<void(Tovra::LcdExchange&, Tovra::ExchInfor&, varn_fuzz::InputCursor&)>;

const std::vector<Command>& Commands() {
  using Exchange = Tovra::LcdExchange;
  using Infor = Tovra::ExchInfor;
  using In = varn_fuzz::InputCursor;
  static const std::vector<Command> commands = {
      [](Exchange& e, Infor& i, In&) { e.AttachPlc(i); },
      [](Exchange& e, Infor& i, In&) { e.DetachPlc(i); },
      [](Exchange& e, Infor& i, In&) { e.ReadPlcName(i); },
      [](Exchange& e, Infor& i, In&) { e.ReadPlcStatus(i); },
      [](Exchange& e, Infor& i, In& in) { e.WritePlcStatus(i, in.Byte()); },
      [](Exchange& e, Infor& i, In&) { e.ClearImage(i); },
      [](Exchange& e, Infor& i, In& in) { e.WriteImage(i, Bytes(in)); },
      [](Exchange& e, Infor& i, In&) { e.ResetImage(i); },
      [](Exchange& e, Infor&, In& in) {
        QByteArray data = Bytes(in);
        e.Raw(data);
      },
      [](Exchange& e, Infor& i, In& in) {
        const uint16_t code = in.Word();
        QByteArray data = Bytes(in);
        e.Command(i, code, data, in.Flag());
      },
  };
  return commands;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varn_fuzz::InputCursor input(data, size);
  const Command& command = Commands()[input.Byte() % Commands().size()];
  Tovra::LinkSettings settings;
  settings.LinkStation = input.Byte();
  Tovra::LinkPlcType type;
  type.PackSize = input.Byte();
  type.Support = {0x00000000};
  const int32_t checkLevel = 1 + input.Byte() % 4;
  const int32_t tries = 1 + input.Byte() % 3;
  FuzzPlc plc(input);
  static Tovra::MessageSwapper swapper;
  Tovra::ExchInfor infor(swapper);
  infor.setStep(QStringLiteral("Step"), 0, 1000);
  Tovra::LcdExchange exchange(plc, settings, type, tries, 0, checkLevel);
  exchange.SetSleep([](int) {});
  try {
    command(exchange, infor, input);
  } catch (const Tovra::ExceptionError&) {
  }
  return 0;
}
