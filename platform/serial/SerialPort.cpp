#include "platform/serial/SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "platform/fdio/FdIo.h"
#include "platform/serial/LineSpeed.h"

namespace plat {

namespace {

struct BaudEntry {
  int rate;
  speed_t code;
};
constexpr BaudEntry kBauds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},
    {150, B150},       {200, B200},       {300, B300},       {600, B600},
    {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}};

void MakeRaw(termios& t) {
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
}

}  // namespace

bool SerialPort::Open(const std::string& name) {
  Close();
  if (name.empty()) return false;
  const std::string path = name.find('/') == std::string::npos ? "/dev/" + name : name;
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  termios t{};
  // Not a terminal, or held by someone else: not a port for us.
  if (!isatty(fd) || tcgetattr(fd, &t) != 0 || ioctl(fd, TIOCEXCL) != 0) {
    CloseFd(fd);
    return false;
  }
  MakeRaw(t);
  if (tcsetattr(fd, TCSANOW, &t) != 0) {
    CloseFd(fd);
    return false;
  }
  fd_ = fd;
  timeouts_ = {};
  TakeLineErrors();
  return true;
}

void SerialPort::Close() {
  if (fd_ >= 0) ioctl(fd_, TIOCNXCL);
  CloseFd(fd_);
}

bool SerialPort::SetTimeouts(const SerialTimeouts& timeouts) {
  if (fd_ < 0) return false;
  timeouts_ = timeouts;
  return true;
}

bool SerialPort::SetLine(const SerialLineSettings& line) {
  if (fd_ < 0) return false;
  // A rate outside the table (14400, 187500, ...) is set through the kernel's own interface
  // once the rest of the line is in place.
  const auto baud = std::find_if(std::begin(kBauds), std::end(kBauds),
                                 [&](const BaudEntry& e) { return e.rate == line.BaudRate; });
  const bool tableRate = baud != std::end(kBauds);
  if (line.BaudRate <= 0 || line.DataBits < 5 || line.DataBits > 8) return false;
  termios t{};
  if (tcgetattr(fd_, &t) != 0) return false;
  if (tableRate) {
    cfsetispeed(&t, baud->code);
    cfsetospeed(&t, baud->code);
  }
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  t.c_cflag |= kSizes[line.DataBits - 5];
  switch (line.Parity) {
    case SerialParity::None: break;
    case SerialParity::Odd: t.c_cflag |= PARENB | PARODD; break;
    case SerialParity::Even: t.c_cflag |= PARENB; break;
    case SerialParity::Mark: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case SerialParity::Space: t.c_cflag |= PARENB | CMSPAR; break;
  }
  if (line.StopBits == 2) t.c_cflag |= CSTOPB;
  if (tcsetattr(fd_, TCSANOW, &t) != 0) return false;
  if (!tableRate && !serial_detail::SetOtherLineSpeed(fd_, line.BaudRate)) return false;
  line_ = line;
  return true;
}

bool SerialPort::GetLine(SerialLineSettings& line) const {
  termios t{};
  if (fd_ < 0 || tcgetattr(fd_, &t) != 0) return false;
  const speed_t code = cfgetospeed(&t);
  line.BaudRate = serial_detail::GetOtherLineSpeed(fd_);
  for (const auto& e : kBauds) {
    if (line.BaudRate == 0 && e.code == code) line.BaudRate = e.rate;
  }
  switch (t.c_cflag & CSIZE) {
    case CS5: line.DataBits = 5; break;
    case CS6: line.DataBits = 6; break;
    case CS7: line.DataBits = 7; break;
    default: line.DataBits = 8; break;
  }
  if (!(t.c_cflag & PARENB)) {
    line.Parity = SerialParity::None;
  } else if (t.c_cflag & CMSPAR) {
    line.Parity = (t.c_cflag & PARODD) ? SerialParity::Mark : SerialParity::Space;
  } else {
    line.Parity = (t.c_cflag & PARODD) ? SerialParity::Odd : SerialParity::Even;
  }
  line.StopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
  return true;
}

bool SerialPort::Purge(bool input, bool output) {
  if (fd_ < 0) return false;
  if (input && output) return tcflush(fd_, TCIOFLUSH) == 0;
  if (input) return tcflush(fd_, TCIFLUSH) == 0;
  if (output) return tcflush(fd_, TCOFLUSH) == 0;
  return true;
}

void SerialPort::ClearModemLines() {
  if (fd_ < 0) return;
  int dtr = TIOCM_DTR;
  int rts = TIOCM_RTS;
  ioctl(fd_, TIOCMBIC, &dtr);
  ioctl(fd_, TIOCMBIC, &rts);
}

bool SerialPort::TakeLineErrors() {
  if (fd_ < 0) return false;
  uint64_t total = 0;
  if (lineErrorCounter_) {
    if (!lineErrorCounter_(fd_, total)) return false;
  } else {
    serial_icounter_struct counts{};
    // Ports without counters (pseudo-terminals, some USB adapters) report no errors.
    if (ioctl(fd_, TIOCGICOUNT, &counts) != 0) return false;
    total = uint64_t(counts.frame) + uint64_t(counts.parity) + uint64_t(counts.overrun) + uint64_t(counts.brk) +
            uint64_t(counts.buf_overrun);
  }
  const bool fresh = total != lineErrors_;
  lineErrors_ = total;
  return fresh;
}

bool SerialPort::Write(const uint8_t* data, size_t size) {
  if (fd_ < 0) return false;
  const uint64_t total =
      uint64_t(timeouts_.WriteTotalMultiplier) * size + timeouts_.WriteTotalConstant;
  const int limit = total == 0 ? -1 : int(std::min<uint64_t>(total, INT32_MAX));
  return WriteAll(fd_, data, size, limit);
}

int SerialPort::WaitForInput(int timeoutMs) {
  if (fd_ < 0) return -1;
  return WaitReadable(fd_, timeoutMs);
}

int SerialPort::LineTimeMs(size_t bytes) const {
  const int64_t bits = 1 + line_.DataBits + (line_.Parity == SerialParity::None ? 0 : 1) + line_.StopBits;
  const int64_t rate = std::max(line_.BaudRate, 1);
  return int(std::min<int64_t>((int64_t(bytes) * bits * 1000 + rate - 1) / rate, INT32_MAX));
}

long SerialPort::Read(uint8_t* buffer, size_t capacity, const ReadComplete& complete, int limitMs) {
  if (fd_ < 0) return -1;
  const uint32_t interval = timeouts_.ReadInterval;
  if (interval == 0xFFFFFFFFu && timeouts_.ReadTotalMultiplier == 0 &&
      timeouts_.ReadTotalConstant == 0) {
    // Return at once with what has arrived.
    const ssize_t n = read(fd_, buffer, capacity);
    if (n >= 0) return long(n);
    return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
  }
  const uint64_t total =
      uint64_t(timeouts_.ReadTotalMultiplier) * capacity + timeouts_.ReadTotalConstant;
  int64_t limit = total == 0 ? -1 : int64_t(std::min<uint64_t>(total, INT32_MAX));
  if (limitMs >= 0) limit = limit < 0 ? limitMs : std::min<int64_t>(limit, limitMs);
  const Deadline deadline(limit);
  size_t got = 0;
  while (got < capacity) {
    // Wait up to the gap after a character, and never past the total.
    int wait = -1;
    if (got > 0 && interval != 0) wait = int(std::min<uint32_t>(interval, INT32_MAX));
    if (const int left = deadline.Left(); left >= 0) wait = wait < 0 ? left : std::min(wait, left);
    const int w = WaitReadable(fd_, wait);
    if (w < 0) return got > 0 ? long(got) : -1;
    if (w == 0) break;  // the gap or the total ended the read
    const ssize_t n = read(fd_, buffer + got, capacity - got);
    if (n > 0) {
      got += size_t(n);
      if (complete && complete(buffer, got)) break;
    } else if (n == 0) {
      break;  // readable yet empty: the other side hung up
    } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
      // A pseudo-terminal whose other side is gone reports EIO.
      return got > 0 ? long(got) : -1;
    }
  }
  return long(got);
}

std::vector<std::string> ListSerialPorts(const std::string& ttyClassFolder) {
  std::vector<std::string> ports;
  DIR* dir = opendir(ttyClassFolder.c_str());
  if (!dir) return ports;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name.empty() || name[0] == '.') continue;
    // Only ports backed by a device (UARTs, USB adapters); virtual consoles have none.
    struct stat st {};
    const std::string deviceLink = ttyClassFolder + "/" + name + "/device/driver";
    if (stat(deviceLink.c_str(), &st) != 0) continue;
    ports.push_back("/dev/" + name);
  }
  closedir(dir);
  std::sort(ports.begin(), ports.end());
  return ports;
}

bool OpenPseudoTerminal(PseudoTerminal& pty) {
  int master = -1;
  int port = -1;
  termios t{};
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  char name[256] = {};
  if (openpty(&master, &port, name, &t, nullptr) != 0) return false;
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(port, F_SETFD, FD_CLOEXEC);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  pty.Master = master;
  pty.HeldPort = port;
  pty.PortPath = name;
  return true;
}

void ClosePseudoTerminal(PseudoTerminal& pty) {
  CloseFd(pty.HeldPort);
  CloseFd(pty.Master);
}

}  // namespace plat
