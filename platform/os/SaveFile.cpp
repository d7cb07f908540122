#include "platform/os/SaveFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fstream>
#include <random>
#include <vector>

namespace plat {

namespace {

std::atomic<void (*)()> g_interruption{nullptr};
std::atomic<bool> g_unnamedFiles{true};

// The process's umask, read without changing it (umask() would race with other threads).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) return mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
  return 022;
}

// While a save runs, a file-size limit makes the write fail with EFBIG instead of killing the
// process: SIGXFSZ is blocked in this thread, and one that the limit raised is taken before the
// mask is restored (it would kill the process the moment it is unblocked).
class FileSizeSignalGuard {
 public:
  FileSizeSignalGuard() {
    sigemptyset(&signal_);
    sigaddset(&signal_, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &signal_, &previous_);
  }
  ~FileSizeSignalGuard() {
    if (!sigismember(&previous_, SIGXFSZ)) {
      sigset_t pending;
      const timespec none{0, 0};
      while (sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) && sigtimedwait(&signal_, nullptr, &none) >= 0) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  FileSizeSignalGuard(const FileSizeSignalGuard&) = delete;
  FileSizeSignalGuard& operator=(const FileSizeSignalGuard&) = delete;

 private:
  sigset_t signal_;
  sigset_t previous_;
};

// As the system itself follows them when it opens a path.
constexpr int kMostLinks = 40;

struct Place {
  std::string folder;  // "." for a bare name
  std::string base;
};

Place SplitPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Temporary files of a save are hidden and carry the saving process: ".<name>.<pid>.tmp-XXXXXX".
std::string TemporaryPrefix(const std::string& base, pid_t pid) {
  return "." + base + "." + std::to_string(pid) + ".tmp-";
}

// Removes the temporary files of this name that a save of a process that no longer runs left
// behind (killed where the file system has no unnamed files, or between link and rename).
void RemoveAbandonedTemporaries(const Place& place) {
  DIR* dir = opendir(place.folder.c_str());
  if (!dir) return;
  const std::string head = "." + place.base + ".";
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name.size() <= head.size() || name.compare(0, head.size(), head) != 0) continue;
    const std::string_view rest = name.substr(head.size());
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits == 0 || digits > 9 || rest.substr(digits, 5) != ".tmp-" || rest.size() != digits + 5 + 6) continue;
    const pid_t pid = pid_t(std::stol(std::string(rest.substr(0, digits))));
    if (pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
    unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

std::string RandomSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string suffix(6, ' ');
  for (char& c : suffix) c = kLetters[pick(generator)];
  return suffix;
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    p += n;
    left -= size_t(n);
  }
  return true;
}

// Gives the file the old file's group (where the user may) and permissions, writes and flushes
// it. 0, or the error.
int FillFile(int fd, std::string_view bytes, mode_t mode, const struct stat* old) {
  if (old && fchown(fd, uid_t(-1), old->st_gid) != 0) {
    // Not a member of the old file's group: the file keeps the user's group.
  }
  if (fchmod(fd, mode) != 0 || !WriteAll(fd, bytes) || fsync(fd) != 0) return errno;
  return 0;
}

// Error numbers that say the file system (or the missing /proc) cannot do what the unnamed
// temporary file needs, rather than that the save itself cannot succeed.
bool UnnamedUnsupported(int code) { return code == EOPNOTSUPP || code == EISDIR || code == EINVAL || code == ENOENT; }

// The temporary file could not be made: where the folder itself may not be written, it is named.
SaveFailure TemporaryFileFailure(const Place& place, int code) {
  const bool folder = code == EACCES || code == EPERM || code == EROFS;
  return {false, code, 0, folder ? place.folder : std::string()};
}

enum class Outcome { Saved, Failed, Unsupported };

// Writes the bytes into an unnamed file of the folder, links it in under a hidden name and
// renames that over the target.
Outcome SaveThroughUnnamedFile(const Place& place, const std::string& path, std::string_view bytes, mode_t mode,
                               const struct stat* old, SaveFailure& failure) {
  if (!g_unnamedFiles.load()) return Outcome::Unsupported;
  const int fd = open(place.folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (UnnamedUnsupported(errno)) return Outcome::Unsupported;
    failure = TemporaryFileFailure(place, errno);
    return Outcome::Failed;
  }
  int code = FillFile(fd, bytes, mode, old);
  if (code == 0) {
    if (void (*hook)() = g_interruption.load()) hook();
  }
  std::string temp;
  if (code == 0) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const std::string prefix = place.folder + "/" + TemporaryPrefix(place.base, getpid());
    code = EEXIST;
    for (int attempt = 0; attempt < 100 && code == EEXIST; ++attempt) {
      temp = prefix + RandomSuffix();
      code = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    }
  }
  close(fd);
  if (code == ENOENT || code == EPERM || code == EOPNOTSUPP) return Outcome::Unsupported;  // no /proc to link from
  if (code == 0 && rename(temp.c_str(), path.c_str()) != 0) {
    code = errno;
    unlink(temp.c_str());
  }
  if (code == 0) return Outcome::Saved;
  failure = {true, code, 0, {}};
  return Outcome::Failed;
}

// The same where the file system has no unnamed files: the temporary file has its hidden name
// from the start and is removed on every failure.
bool SaveThroughNamedFile(const Place& place, const std::string& path, std::string_view bytes, mode_t mode,
                          const struct stat* old, SaveFailure& failure) {
  std::string pattern = place.folder + "/" + TemporaryPrefix(place.base, getpid()) + "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    failure = TemporaryFileFailure(place, errno);
    return false;
  }
  const std::string temp(name.data());
  int code = FillFile(fd, bytes, mode, old);
  if (code == 0) {
    if (void (*hook)() = g_interruption.load()) hook();
  }
  if (close(fd) != 0 && code == 0) code = errno;
  if (code == 0 && rename(temp.c_str(), path.c_str()) != 0) code = errno;
  if (code == 0) return true;
  unlink(temp.c_str());
  failure = {true, code, 0, {}};
  return false;
}

// The parts of a path between its slashes; a path that ends in a slash names a folder, as "."
// after it does.
std::deque<std::string> PathParts(const std::string& path) {
  std::deque<std::string> parts;
  for (size_t at = 0; at < path.size();) {
    const size_t slash = std::min(path.find('/', at), path.size());
    if (slash > at) parts.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  if (!parts.empty() && path.back() == '/') parts.push_back(".");
  return parts;
}

// A path without links, and a part of it: "" stands for the current folder.
std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string Parent(const std::string& folder) {
  if (folder == "/") return folder;
  const size_t slash = folder.rfind('/');
  const std::string last = slash == std::string::npos ? folder : folder.substr(slash + 1);
  if (folder.empty() || last == "..") return Join(folder, "..");
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : folder.substr(0, slash);
}

}  // namespace

bool MayFollowLink(uid_t linkOwner, mode_t folderMode, uid_t folderOwner, uid_t follower) {
  if (linkOwner == follower) return true;
  if ((folderMode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return linkOwner == folderOwner;
}

namespace {

// The file that a path finally names, walked part by part as the system walks it: every symbolic
// link on the way, in the folders of the path as well as at its end, is followed to the name it
// holds (relative to the link's own folder), at most 40 of them in all. A link in a shared sticky
// folder that the system would not follow (MayFollowLink) is refused with EACCES, whether or not
// the system's own protection is switched on. The last part need not exist yet (a new file, or
// a link's file not there yet). 0 and the path without links, or the error.
int FinalTarget(const std::string& path, std::string& target) {
  std::deque<std::string> rest = PathParts(path);
  std::string done = !path.empty() && path[0] == '/' ? "/" : "";
  int links = 0;
  while (!rest.empty()) {
    const std::string name = std::move(rest.front());
    rest.pop_front();
    if (name == "." || name == "..") {
      if (name == "..") done = Parent(done);
      continue;
    }
    const std::string next = Join(done, name);
    struct stat st {};
    if (lstat(next.c_str(), &st) != 0) {
      if (errno == ENOENT && rest.empty()) {
        done = next;  // a file that the save makes
        break;
      }
      return errno;
    }
    if (!S_ISLNK(st.st_mode)) {
      if (!rest.empty() && !S_ISDIR(st.st_mode)) return ENOTDIR;
      done = next;
      continue;
    }
    if (++links > kMostLinks) return ELOOP;
    struct stat folder {};
    if (stat(done.empty() ? "." : done.c_str(), &folder) != 0) return errno;
    if (!MayFollowLink(st.st_uid, folder.st_mode, folder.st_uid, geteuid())) return EACCES;
    std::vector<char> text(size_t(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t length;
    while ((length = readlink(next.c_str(), text.data(), text.size())) == ssize_t(text.size())) text.resize(text.size() * 2);
    if (length < 0) return errno;
    if (length == 0) return ENOENT;
    const std::string held(text.data(), size_t(length));
    std::deque<std::string> parts = PathParts(held);
    rest.insert(rest.begin(), parts.begin(), parts.end());
    if (held[0] == '/') done = "/";
  }
  target = done.empty() ? "." : done;
  return 0;
}

// The rename is kept when the system goes down right after it.
void FlushFolder(const Place& place) {
  const int fd = open(place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

std::string SaveFailure::Reason() const { return std::strerror(code); }

bool SaveFileReplacing(const std::string& linkOrFile, std::string_view bytes, SaveFailure* failure) {
  FileSizeSignalGuard guard;
  // The save replaces the file that a link names, in that file's folder (which may lie on
  // another file system), and leaves the link as it is.
  std::string path;
  if (const int code = FinalTarget(linkOrFile, path)) {
    if (failure) *failure = {false, code, 0, {}};
    return false;
  }
  const Place place = SplitPath(path);
  struct stat old {};
  const bool hadOld = stat(path.c_str(), &old) == 0;
  // What is not a regular file (a FIFO, a device, a socket, a folder) is never replaced by one.
  if (hadOld && !S_ISREG(old.st_mode)) {
    if (failure) *failure = {false, S_ISDIR(old.st_mode) ? EISDIR : EINVAL, mode_t(old.st_mode & S_IFMT), {}};
    return false;
  }
  // The rename needs only the folder's permission: a file the user may not write is refused
  // here, as opening it for writing would be, before anything is written.
  if (hadOld && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    if (failure) *failure = {false, errno, 0, {}};
    return false;
  }
  const mode_t mode = hadOld ? (old.st_mode & 07777) : (0644 & ~CurrentUmask());
  RemoveAbandonedTemporaries(place);

  SaveFailure why;
  bool saved = false;
  switch (SaveThroughUnnamedFile(place, path, bytes, mode, hadOld ? &old : nullptr, why)) {
    case Outcome::Saved: saved = true; break;
    case Outcome::Failed: break;
    case Outcome::Unsupported: saved = SaveThroughNamedFile(place, path, bytes, mode, hadOld ? &old : nullptr, why); break;
  }
  if (saved) {
    FlushFolder(place);
    return true;
  }
  if (failure) *failure = why;
  return false;
}

namespace save_file_testing {
void SetInterruption(void (*hook)()) { g_interruption.store(hook); }
void SetUnnamedFilesAvailable(bool available) { g_unnamedFiles.store(available); }
}  // namespace save_file_testing

}  // namespace plat
