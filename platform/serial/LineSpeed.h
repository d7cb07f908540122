// Bit rates outside the C library's table of speed constants, through the kernel's own
// terminal interface (termios2 with BOTHER). Kept apart from SerialPort.cpp because the
// kernel's terminal header cannot share a file with the C library's.
#pragma once

namespace plat::serial_detail {

// Sets input and output rate of the terminal to any positive rate the driver takes; the other
// settings stay as they are.
bool SetOtherLineSpeed(int fd, int rate);
// The output rate of a terminal set that way; 0 when the terminal uses a table speed or
// cannot be asked.
int GetOtherLineSpeed(int fd);

}  // namespace plat::serial_detail
