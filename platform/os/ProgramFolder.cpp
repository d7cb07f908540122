#include "platform/os/ProgramFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace plat {

namespace {
std::mutex g_mutex;
std::string g_override;
std::string g_configOverride;

std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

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
  g_override = WithoutTrailingSlash(folder);
}

std::string UserConfigFolder() {
  {
    std::lock_guard lock(g_mutex);
    if (!g_configOverride.empty()) return g_configOverride;
  }
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return WithoutTrailingSlash(xdg) + "/varn";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return WithoutTrailingSlash(home) + "/.config/varn";
  return {};
}

void SetUserConfigFolder(const std::string& folder) {
  std::lock_guard lock(g_mutex);
  g_configOverride = WithoutTrailingSlash(folder);
}

bool CreatePrivateFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path path(WithoutTrailingSlash(folder));
  if (fs::is_directory(path, error)) return true;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
  // Made private at once: there is no moment in which another user could open it.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return fs::is_directory(path, error);
}

}  // namespace plat
