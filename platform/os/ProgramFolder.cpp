#include "platform/os/ProgramFolder.h"

#include <unistd.h>

#include <mutex>
#include <vector>

namespace plat {

namespace {
std::mutex g_mutex;
std::string g_override;

std::string ExecutablePath() {
  // The link's length is not known in advance: grow the buffer until the path fits.
  for (size_t size = 256; size <= (size_t(1) << 20); size *= 2) {
    std::vector<char> buffer(size);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (size_t(n) < buffer.size()) return std::string(buffer.data(), size_t(n));
  }
  return {};
}
}  // namespace

std::string ProgramFolder() {
  {
    std::lock_guard lock(g_mutex);
    if (!g_override.empty()) return g_override;
  }
  std::string path = ExecutablePath();
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash == 0 ? 1 : slash);
}

void SetProgramFolder(const std::string& folder) {
  std::lock_guard lock(g_mutex);
  g_override = folder;
  while (g_override.size() > 1 && g_override.back() == '/') g_override.pop_back();
}

}  // namespace plat
