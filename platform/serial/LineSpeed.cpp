#include "platform/serial/LineSpeed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace plat::serial_detail {

bool SetOtherLineSpeed(int fd, int rate) {
  if (rate <= 0) return false;
  termios2 t{};
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  t.c_ospeed = speed_t(rate);
  t.c_ispeed = speed_t(rate);
  return ioctl(fd, TCSETS2, &t) == 0;
}

int GetOtherLineSpeed(int fd) {
  termios2 t{};
  if (ioctl(fd, TCGETS2, &t) != 0 || (t.c_cflag & CBAUD) != BOTHER) return 0;
  return int(t.c_ospeed);
}

}  // namespace plat::serial_detail
