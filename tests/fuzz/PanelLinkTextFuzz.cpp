// The link texts of the panel editor: the fields of each format its links read (serial settings
// and time-outs, a TCP port number, a CAN channel and its bus settings), the CAN bus speeds, and
// the serial link's settings applied to a port (a pseudo-terminal, so that no device is
// touched). Input: a choice byte (bits 0 to 2 the format), the text of that format and the
// serial settings and time-outs, each as a one-byte length and its UTF-8 bytes.
#include <QString>
#include <vector>

#include "FuzzSupport.h"
#include "link/LinkPort.h"
#include "platform/serial/SerialPort.h"

namespace {

plat::PseudoTerminal& Terminal() {
  static plat::PseudoTerminal pty;
  if (pty.Master < 0 && !plat::OpenPseudoTerminal(pty)) std::abort();
  return pty;
}

QString Text(std::string_view bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kFormats[] = {"d,d,c,d", "d,d,d,d,d", "d", "d,d,d", "d,d,d,d,d,d"};
  varn_fuzz::InputCursor input(data, size);
  const char* format = kFormats[input.Byte() % std::size(kFormats)];
  const QString text = Text(input.Sized());
  const QString settings = Text(input.Sized());
  const QString timeouts = Text(input.Sized());

  std::vector<int64_t> fields;
  const int read = Tovra::ScanLinkFields(text, format, fields);
  if (read < 0 || size_t(read) != fields.size()) __builtin_trap();
  for (int64_t field : fields) {
    if (field < -0xFFFFFFFFll || field > 0xFFFFFFFFll) __builtin_trap();
    const int32_t rate = int32_t(field);
    const int32_t speed = Tovra::KvaserBusSpeedOrFallback(rate);
    if (speed != rate && speed != Tovra::KvaserFallbackBusSpeed) __builtin_trap();
    Tovra::KvaserRateConstant(rate);
  }

  static Tovra::LinkPort port;
  if (port.Open(Tovra::LinkKindSerial, QString::fromStdString(Terminal().PortPath), settings, timeouts)) {
    if (!port.IsOpen()) __builtin_trap();
  }
  port.Close();
  return 0;
}
