// The toggle state of the three lock keys, for status-bar indicators. The kernel keeps the
// keyboard LEDs under /sys/class/leds ("input3::capslock" and the like) in step with the lock
// state the desktop sets; a key counts as on when any keyboard shows its LED lit.
#pragma once

#include <string>

namespace plat {

struct LockKeys {
  bool capsLock = false;
  bool numLock = false;
  bool scrollLock = false;
};

// All off when the folder does not exist or holds no keyboard LEDs (a remote or headless
// session).
LockKeys ReadLockKeys(const std::string& ledFolder = "/sys/class/leds");

}  // namespace plat
