#include "platform/os/LockKeys.h"

#include <filesystem>
#include <fstream>

namespace plat {

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool Lit(const std::filesystem::path& led) {
  std::ifstream file(led / "brightness");
  long brightness = 0;
  return file >> brightness && brightness > 0;
}

}  // namespace

LockKeys ReadLockKeys(const std::string& ledFolder) {
  LockKeys keys;
  std::error_code error;
  for (std::filesystem::directory_iterator it(ledFolder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (EndsWith(name, "::capslock")) keys.capsLock = keys.capsLock || Lit(it->path());
    else if (EndsWith(name, "::numlock")) keys.numLock = keys.numLock || Lit(it->path());
    else if (EndsWith(name, "::scrolllock")) keys.scrollLock = keys.scrollLock || Lit(it->path());
  }
  return keys;
}

}  // namespace plat
