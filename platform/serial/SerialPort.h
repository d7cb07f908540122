// Serial ports over termios, with the time-out rules that the link layer was written for:
// a gap between characters ends a read, and a total time-out per read and per write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// The five time-outs of a serial port, in milliseconds. For reads: a gap longer than
// ReadInterval after a character ends the read; ReadTotalMultiplier x bytes asked +
// ReadTotalConstant bounds the whole read (both 0: no bound). ReadInterval 0xFFFFFFFF with
// both totals 0 returns at once with what has arrived. For writes the same total rule.
struct SerialTimeouts {
  uint32_t ReadInterval = 0;
  uint32_t ReadTotalMultiplier = 0;
  uint32_t ReadTotalConstant = 0;
  uint32_t WriteTotalMultiplier = 0;
  uint32_t WriteTotalConstant = 0;
};

enum class SerialParity { None, Odd, Even, Mark, Space };

struct SerialLineSettings {
  int BaudRate = 9600;
  int DataBits = 8;  // 5 to 8
  SerialParity Parity = SerialParity::None;
  int StopBits = 1;  // 1 or 2
};

class SerialPort {
 public:
  SerialPort() = default;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;
  ~SerialPort() { Close(); }

  // A device path, or a bare name such as "ttyUSB0" meaning "/dev/ttyUSB0". The port is taken
  // exclusively and switched to raw mode.
  bool Open(const std::string& name);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }

  bool SetTimeouts(const SerialTimeouts& timeouts);
  const SerialTimeouts& Timeouts() const { return timeouts_; }
  // Any positive rate the line can carry: those of the standard table and others alike.
  bool SetLine(const SerialLineSettings& line);
  // The line as the device reports it. A pseudo-terminal keeps the rate and the stop bits but
  // always reports 8 data bits without parity.
  bool GetLine(SerialLineSettings& line) const;
  // The line last given to SetLine successfully.
  const SerialLineSettings& Line() const { return line_; }
  // Drops what waits in the input and/or output queue.
  bool Purge(bool input, bool output);
  // Drops the DTR and RTS lines (nothing on a port without modem lines).
  void ClearModemLines();
  // True when line errors (framing, parity, overrun, break) happened since the last call.
  bool TakeLineErrors();
  // Where the running count of line errors comes from: the driver's counters, unless a test
  // counts errors of its own on a line that has none (a pseudo-terminal). False: no count.
  using LineErrorCounter = std::function<bool(int fd, uint64_t& count)>;
  void SetLineErrorCounter(LineErrorCounter counter) { lineErrorCounter_ = std::move(counter); }

  // Writes all bytes within the write time-out.
  bool Write(const uint8_t* data, size_t size);
  // Waits for a character: 1 arrived, 0 time-out, -1 error.
  int WaitForInput(int timeoutMs);
  // Reads up to capacity bytes by the read time-outs, and never longer than limitMs in all
  // (< 0: no limit of its own). Returns the count (0 when the time-outs ended the read with
  // nothing), or -1 on error. When given, the read also ends as soon as complete(buffer, count)
  // holds for the bytes read so far: a caller that can tell where its message ends need not
  // wait for the gap after it.
  using ReadComplete = std::function<bool(const uint8_t* bytes, size_t count)>;
  long Read(uint8_t* buffer, size_t capacity, const ReadComplete& complete = {}, int limitMs = -1);
  // How long the bytes take on the line as it was last set: start bit, data bits, parity bit
  // and stop bits for each, in whole milliseconds rounded up.
  int LineTimeMs(size_t bytes) const;

 private:
  int fd_ = -1;
  SerialTimeouts timeouts_;
  SerialLineSettings line_;
  uint64_t lineErrors_ = 0;
  LineErrorCounter lineErrorCounter_;
};

// Device paths of the serial ports the system knows (from the tty class folder of sysfs),
// sorted.
std::vector<std::string> ListSerialPorts(const std::string& ttyClassFolder = "/sys/class/tty");

// A pseudo-terminal for the simulator and the tests: the controlling side stays with the
// caller; the port side is in raw mode and is opened by path like any serial port. The port
// side is also held open (never read) so that the line does not hang up while no user has it.
struct PseudoTerminal {
  int Master = -1;
  int HeldPort = -1;
  std::string PortPath;
};
void ClosePseudoTerminal(PseudoTerminal& pty);
bool OpenPseudoTerminal(PseudoTerminal& pty);

}  // namespace plat
