// The link texts of the programming tool: the number lists that the CAN links and the serial
// time-outs are read from, and the serial link's settings applied to a port (a pseudo-terminal,
// so that no device is touched). A list that was read must read again the same from its numbers
// printed back. Input: a choice byte (bit 0 texts as one unit per byte instead of UTF-16, bits
// 1 to 3 how many numbers the list has), then the list, the serial settings and the time-outs,
// each as a one-byte length and its bytes.
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "comm/CommPort.h"
#include "platform/serial/SerialPort.h"

namespace {

plat::PseudoTerminal& Terminal() {
  static plat::PseudoTerminal pty;
  if (pty.Master < 0 && !plat::OpenPseudoTerminal(pty)) std::abort();
  return pty;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varn_fuzz::InputCursor input(data, size);
  const uint8_t choice = input.Byte();
  const bool latin1 = choice & 1;
  const int count = 1 + (choice >> 1) % 5;
  const std::u16string list = varn_fuzz::Utf16Units(input.Sized(), latin1);
  const std::u16string settings = varn_fuzz::Utf16Units(input.Sized(), latin1);
  const std::u16string timeouts = varn_fuzz::Utf16Units(input.Sized(), latin1);

  int32_t numbers[5] = {};
  if (Tovra::ScanLinkNumbers(list, numbers, count)) {
    std::string printed;
    for (int i = 0; i < count; ++i) printed += (i ? "," : "") + std::to_string(numbers[i]);
    int32_t again[5] = {};
    if (!Tovra::ScanLinkNumbers(std::u16string(printed.begin(), printed.end()), again, count)) __builtin_trap();
    for (int i = 0; i < count; ++i)
      if (again[i] != numbers[i]) __builtin_trap();
  }

  static Tovra::CommPort port;
  const std::string& path = Terminal().PortPath;
  if (port.Open(Tovra::PortKindSerial, std::u16string(path.begin(), path.end()), settings, timeouts)) {
    if (!port.IsOpen()) __builtin_trap();
  }
  port.Close();
  return 0;
}
