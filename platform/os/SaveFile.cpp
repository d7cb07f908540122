#include "platform/os/SaveFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fstream>
#include <random>
#include <utility>
#include <vector>

namespace plat {

namespace {

std::atomic<void (*)()> g_interruption{nullptr};
std::atomic<void (*)()> g_beforeRename{nullptr};
std::atomic<bool> g_unnamedFiles{true};
// False once the kernel has said that it cannot open a run of folders in one call.
std::atomic<bool> g_openFoldersAtOnce{true};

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

// A file descriptor, closed when the object ends.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.fd_, -1));
    return *this;
  }
  int Get() const { return fd_; }
  bool Open() const { return fd_ >= 0; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  // 0, or the error of closing it.
  int Close() {
    const int code = fd_ >= 0 && close(fd_) != 0 ? errno : 0;
    fd_ = -1;
    return code;
  }

 private:
  int fd_ = -1;
};

// As the system itself follows them when it opens a path.
constexpr int kMostLinks = 40;

// Temporary files of a save are hidden and carry the saving process: ".<name>.<pid>.tmp-XXXXXX".
// Of a long name only so much is kept (cut before a whole UTF-8 character) that the temporary's
// name stays within the system's limit for a name whatever the process number, as the file's
// own name does.
constexpr size_t kMostPidDigits = 10;
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kRandomLetters = 6;

std::string_view KeptName(std::string_view base) {
  constexpr size_t kMost = NAME_MAX - 2 - kMostPidDigits - kTemporaryMark.size() - kRandomLetters;
  if (base.size() <= kMost) return base;
  size_t cut = kMost;
  // A character's continuation bytes (10xxxxxx) go with it; a name that is no UTF-8 is cut where
  // its character would have begun at the most.
  for (int back = 0; back < 3 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80; ++back) --cut;
  return base.substr(0, cut);
}

std::string TemporaryHead(std::string_view base) { return "." + std::string(KeptName(base)) + "."; }

std::string TemporaryPrefix(std::string_view base, pid_t pid) {
  return TemporaryHead(base) + std::to_string(pid) + std::string(kTemporaryMark);
}

// The file's folder opened to read its names and to flush it, where the user may read it.
class FolderListing {
 public:
  explicit FolderListing(int folder) : fd_(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

  // Removes the temporary files of this name that a save of a process that no longer runs left
  // behind (killed where the file system has no unnamed files, or between link and rename).
  void RemoveAbandonedTemporaries(std::string_view base) {
    if (!fd_.Open()) return;
    const std::string head = TemporaryHead(base);
    alignas(dirent64) char buffer[16384];
    ssize_t filled;
    while ((filled = getdents64(fd_.Get(), buffer, sizeof buffer)) > 0) {
      for (ssize_t at = 0; at < filled;) {
        const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
        at += entry->d_reclen;
        if (IsAbandonedTemporary(entry->d_name, head)) unlinkat(fd_.Get(), entry->d_name, 0);
      }
    }
  }

  // The rename is kept when the system goes down right after it.
  void Flush() {
    if (fd_.Open()) fsync(fd_.Get());
  }

 private:
  static bool IsAbandonedTemporary(std::string_view name, std::string_view head) {
    if (name.size() <= head.size() || name.compare(0, head.size(), head) != 0) return false;
    const std::string_view rest = name.substr(head.size());
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits == 0 || digits > kMostPidDigits || rest.substr(digits, kTemporaryMark.size()) != kTemporaryMark ||
        rest.size() != digits + kTemporaryMark.size() + kRandomLetters)
      return false;
    const pid_t pid = pid_t(std::stol(std::string(rest.substr(0, digits))));
    return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
  }

  Fd fd_;
};

std::string RandomSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string suffix(kRandomLetters, ' ');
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

// Where a save lands: the folder that holds the file, held open so that every step of the save,
// from making the temporary file to renaming or removing it, happens in that one folder whatever
// is done to its name meanwhile; the file's name in it, and what is there now.
struct Target {
  Fd folder;               // opened with O_PATH
  std::string folderName;  // for messages: "." for the current folder
  std::string name;
  bool exists = false;
  struct stat old {};
};

// Error numbers that say the file system (or the missing /proc) cannot do what the unnamed
// temporary file needs, rather than that the save itself cannot succeed.
bool UnnamedUnsupported(int code) { return code == EOPNOTSUPP || code == EISDIR || code == EINVAL || code == ENOENT; }

// The temporary file could not be made: where the folder itself may not be written, it is named.
SaveFailure TemporaryFileFailure(const Target& target, int code) {
  const bool folder = code == EACCES || code == EPERM || code == EROFS;
  return {false, code, 0, folder ? target.folderName : std::string()};
}

// Renames the temporary file over the file, or removes it when that fails. 0, or the error.
int ReplaceWith(const Target& target, const std::string& temp) {
  if (void (*hook)() = g_beforeRename.load()) hook();
  const int folder = target.folder.Get();
  if (renameat(folder, temp.c_str(), folder, target.name.c_str()) == 0) return 0;
  const int code = errno;
  unlinkat(folder, temp.c_str(), 0);
  return code;
}

enum class Outcome { Saved, Failed, Unsupported };

// Writes the bytes into an unnamed file of the folder, links it in under a hidden name and
// renames that over the target.
Outcome SaveThroughUnnamedFile(const Target& target, std::string_view bytes, mode_t mode, SaveFailure& failure) {
  if (!g_unnamedFiles.load()) return Outcome::Unsupported;
  Fd file(openat(target.folder.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  if (!file.Open()) {
    if (UnnamedUnsupported(errno)) return Outcome::Unsupported;
    failure = TemporaryFileFailure(target, errno);
    return Outcome::Failed;
  }
  int code = FillFile(file.Get(), bytes, mode, target.exists ? &target.old : nullptr);
  if (code == 0) {
    if (void (*hook)() = g_interruption.load()) hook();
  }
  std::string temp;
  if (code == 0) {
    const std::string self = "/proc/self/fd/" + std::to_string(file.Get());
    const std::string prefix = TemporaryPrefix(target.name, getpid());
    code = EEXIST;
    for (int attempt = 0; attempt < 100 && code == EEXIST; ++attempt) {
      temp = prefix + RandomSuffix();
      code = linkat(AT_FDCWD, self.c_str(), target.folder.Get(), temp.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    }
  }
  file.Reset();
  if (code == ENOENT || code == EPERM || code == EOPNOTSUPP) return Outcome::Unsupported;  // no /proc to link from
  if (code == 0) code = ReplaceWith(target, temp);
  if (code == 0) return Outcome::Saved;
  failure = {true, code, 0, {}};
  return Outcome::Failed;
}

// The same where the file system has no unnamed files: the temporary file has its hidden name
// from the start and is removed on every failure.
bool SaveThroughNamedFile(const Target& target, std::string_view bytes, mode_t mode, SaveFailure& failure) {
  const std::string prefix = TemporaryPrefix(target.name, getpid());
  std::string temp;
  Fd file;
  int code = EEXIST;
  for (int attempt = 0; attempt < 100 && code == EEXIST; ++attempt) {
    temp = prefix + RandomSuffix();
    file.Reset(openat(target.folder.Get(), temp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600));
    code = file.Open() ? 0 : errno;
  }
  if (code != 0) {
    failure = TemporaryFileFailure(target, code);
    return false;
  }
  code = FillFile(file.Get(), bytes, mode, target.exists ? &target.old : nullptr);
  if (code == 0) {
    if (void (*hook)() = g_interruption.load()) hook();
  }
  if (const int closed = file.Close(); code == 0) code = closed;
  if (code == 0) {
    code = ReplaceWith(target, temp);
  } else {
    unlinkat(target.folder.Get(), temp.c_str(), 0);
  }
  if (code == 0) return true;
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

// A sticky folder that others may write, as /tmp: only there does a link's owner decide whether
// it is followed.
bool SharedSticky(mode_t folderMode) { return (folderMode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH); }

}  // namespace

bool MayFollowLink(uid_t linkOwner, mode_t folderMode, uid_t folderOwner, uid_t follower) {
  if (linkOwner == follower) return true;
  if (!SharedSticky(folderMode)) return true;
  return linkOwner == folderOwner;
}

namespace {

// The file that a path finally names, found as the system walks the path: part by part from the
// current folder or the root, every symbolic link on the way (in the folders of the path as well
// as at its end) followed to the name it holds, relative to the link's own folder, at most 40 of
// them in all. Each part is looked at once: a run of folders without links is opened in one
// call, a run that holds a link is opened in parts up to the link, which is then read without a
// look of its own (its owner is looked up only in a shared sticky folder), and a link at the end
// of the path costs a look and a read. A link in a shared sticky folder that the system would
// not follow (MayFollowLink) is refused with EACCES, whether or not the system's own protection
// is switched on. A link of /proc that stands for an open file (/proc/self/fd/N) is followed only
// while the name it shows still leads to that file: one whose file was deleted or replaced is
// refused with ENOENT, instead of a file being made under the name it shows ("a.qmw (deleted)").
// The last part need not exist yet (a new file, or a link's file not there yet).
class PathWalk {
 public:
  explicit PathWalk(const std::string& path)
      : rest_(PathParts(path)), fromRoot_(!path.empty() && path[0] == '/'), done_(fromRoot_ ? "/" : "") {}

  // 0, or the error. A path that names a folder gives the folder as the file that exists.
  int Run(Target& target) {
    while (!rest_.empty()) {
      if (const int code = Step()) return code;
      if (const int code = CheckOpenFiles()) return code;
    }
    if (at_ == At::Folder) {
      const struct stat* folder = FolderStat();
      if (!folder) return errno;
      node_ = *folder;
    }
    if (const int code = OpenOrigin()) return code;
    target.folder = std::move(folder_);
    target.folderName = done_.empty() ? "." : done_;
    target.name = std::move(name_);
    target.exists = at_ != At::Missing;
    target.old = node_;
    return 0;
  }

 private:
  // What the walk stands on: the folder folder_ (after ".", "..", a run of folders or a link to
  // "/"), the last part (node_), or a last part that is not there.
  enum class At { Folder, File, Missing };

  // A link of /proc whose file must be the one the rest of its text leads to: checked when the
  // parts left are down to `rest` again.
  struct OpenFile {
    size_t rest;
    dev_t device;
    ino_t inode;
  };

  int OpenOrigin() {
    if (folder_.Open()) return 0;
    folder_.Reset(open(fromRoot_ ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    return folder_.Open() ? 0 : errno;
  }

  void EnterFolder(Fd folder, std::string path) {
    folder_ = std::move(folder);
    done_ = std::move(path);
    folderStatKnown_ = false;
    onProcKnown_ = false;
    at_ = At::Folder;
  }

  const struct stat* FolderStat() {
    if (!folderStatKnown_) {
      if (OpenOrigin() != 0 || fstat(folder_.Get(), &folderStat_) != 0) return nullptr;
      folderStatKnown_ = true;
    }
    return &folderStat_;
  }

  bool FolderOnProc() {
    if (!onProcKnown_) {
      struct statfs fs {};
      onProc_ = fstatfs(folder_.Get(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
      onProcKnown_ = true;
    }
    return onProc_;
  }

  // Opens the next `count` parts, folders (or "." and ".."), in as few calls as it can: all at
  // once where none of them is a link, else parts of the run that holds the link, until the link
  // is the next part (linkNext_). 0, or the error.
  int OpenFolders(size_t count) {
    size_t taken = 0;
    int code = OpenRun(count, taken);
    if (code != ELOOP) return code;
    // The run but its last part is tried first (a linked folder that holds the file is the last
    // of its run), then halves. A run opened is passed: the link lies in the rest, or in the run
    // that failed.
    for (size_t holding = taken, tried = holding - 1; holding > 1; tried = holding / 2) {
      code = OpenRun(tried, taken);
      if (code == 0) holding -= taken;
      else if (code == ELOOP) holding = taken;
      else return code;
    }
    linkNext_ = true;
    return 0;
  }

  // Opens the next `count` parts in one call, or as many of them as a path shorter than PATH_MAX
  // holds (taken). 0, or the error (ELOOP: a link among them).
  int OpenRun(size_t count, size_t& taken) {
    std::string path = folder_.Open() || !fromRoot_ ? "" : "/";
    taken = 0;
    for (; taken < count; ++taken) {
      const std::string& part = rest_[taken];
      if (path.size() + part.size() + 1 >= PATH_MAX) break;
      if (taken > 0) path += '/';
      path += part;
    }
    if (taken == 0) return ENAMETOOLONG;  // a name longer than any the system takes
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const int fd = int(syscall(SYS_openat2, folder_.Open() ? folder_.Get() : AT_FDCWD, path.c_str(), &how, sizeof how));
    if (fd < 0) {
      if (errno == ENOSYS) g_openFoldersAtOnce.store(false);
      return errno;
    }
    std::string done = done_;
    for (size_t i = 0; i < taken; ++i) {
      if (rest_.front() == "..") done = Parent(done);
      else if (rest_.front() != ".") done = Join(done, rest_.front());
      rest_.pop_front();
    }
    EnterFolder(Fd(fd), std::move(done));
    return 0;
  }

  // Walks the next part, or a run of folders. 0, or the error.
  int Step() {
    size_t folders = rest_.size() - 1;
    if (!openFiles_.empty()) folders = std::min(folders, rest_.size() - openFiles_.back().rest);
    if (folders > 0 && !linkNext_ && !partByPart_ && g_openFoldersAtOnce.load()) {
      const int code = OpenFolders(folders);
      if (code != ENOSYS && code != EPERM) return code;
      partByPart_ = true;  // the system cannot open a run of folders at once
    }
    const std::string name = std::move(rest_.front());
    rest_.pop_front();
    if (const int code = OpenOrigin()) return code;
    if (std::exchange(linkNext_, false)) {
      std::string text;
      const int code = ReadLink(name, 0, text);
      if (code == 0) return Follow(name, nullptr, text);
      if (code != EINVAL) return code;  // else no link any more: looked at as any part
    }
    if (name == ".") {
      at_ = At::Folder;
      return 0;
    }
    if (name == "..") {
      Fd up(openat(folder_.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (!up.Open()) return errno;
      EnterFolder(std::move(up), Parent(done_));
      return 0;
    }
    const bool last = rest_.empty();
    if (!last) {
      Fd next(openat(folder_.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (next.Open()) {
        EnterFolder(std::move(next), Join(done_, name));
        return 0;
      }
      if (errno != ENOTDIR) return errno;  // else a link, or a file where a folder should be
    }
    struct stat st {};
    if (fstatat(folder_.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || !last) return errno;
      name_ = name;  // a file that the save makes
      at_ = At::Missing;
      return 0;
    }
    if (S_ISLNK(st.st_mode)) {
      std::string text;
      const int code = ReadLink(name, st.st_size, text);
      return code != 0 ? code : Follow(name, &st, text);
    }
    if (!last) return ENOTDIR;
    name_ = name;
    node_ = st;
    at_ = At::File;
    return 0;
  }

  // The text of the link `name` of folder_, its size known (from a look) or 0. 0, or the error
  // (EINVAL: not a link).
  int ReadLink(const std::string& name, off_t size, std::string& text) {
    text.resize(size_t(size > 0 ? size : 255) + 1);
    ssize_t length;
    while ((length = readlinkat(folder_.Get(), name.c_str(), text.data(), text.size())) == ssize_t(text.size()))
      text.resize(text.size() * 2);
    if (length < 0) return errno;
    if (length == 0) return ENOENT;
    text.resize(size_t(length));
    return 0;
  }

  // 0 when the link `name` of folder_ may be followed, else EACCES (or the error of a look).
  // Without a look at the link (null), its owner is looked up only where it decides.
  int MayFollow(const std::string& name, const struct stat* link) {
    if (link && link->st_uid == Euid()) return 0;
    const struct stat* folder = FolderStat();
    if (!folder) return errno;
    if (!SharedSticky(folder->st_mode)) return 0;
    struct stat looked {};
    if (!link) {
      if (fstatat(folder_.Get(), name.c_str(), &looked, AT_SYMLINK_NOFOLLOW) != 0) return errno;
      link = &looked;
    }
    return MayFollowLink(link->st_uid, folder->st_mode, folder->st_uid, Euid()) ? 0 : EACCES;
  }

  uid_t Euid() {
    if (euid_ == uid_t(-1)) euid_ = geteuid();
    return euid_;
  }

  // Goes on with the link's text in place of its name.
  int Follow(const std::string& name, const struct stat* link, const std::string& text) {
    if (++links_ > kMostLinks) return ELOOP;
    if (const int code = MayFollow(name, link)) return code;
    if (FolderOnProc()) {
      struct stat file {};
      if (fstatat(folder_.Get(), name.c_str(), &file, 0) == 0) openFiles_.push_back({rest_.size(), file.st_dev, file.st_ino});
    }
    const std::deque<std::string> parts = PathParts(text);
    rest_.insert(rest_.begin(), parts.begin(), parts.end());
    if (text[0] == '/') {
      fromRoot_ = true;
      EnterFolder(Fd(), "/");
    }
    at_ = At::Folder;  // where a link to "/" leaves the walk
    return 0;
  }

  // The links of /proc whose text has been walked to its end name the file they stand for.
  int CheckOpenFiles() {
    while (!openFiles_.empty() && rest_.size() <= openFiles_.back().rest) {
      const struct stat* here = at_ == At::File ? &node_ : at_ == At::Folder ? FolderStat() : nullptr;
      if (at_ == At::Folder && !here) return errno;
      if (!here || here->st_dev != openFiles_.back().device || here->st_ino != openFiles_.back().inode) return ENOENT;
      openFiles_.pop_back();
    }
    return 0;
  }

  std::deque<std::string> rest_;
  bool fromRoot_;        // where the walk goes on while no folder is open: the root, or the current folder
  std::string done_;     // the path of folder_ without links, for messages: "" for the current folder
  Fd folder_;
  bool folderStatKnown_ = false;
  struct stat folderStat_ {};
  bool onProcKnown_ = false;
  bool onProc_ = false;
  At at_ = At::Folder;
  std::string name_;
  struct stat node_ {};
  int links_ = 0;
  uid_t euid_ = uid_t(-1);
  bool partByPart_ = false;  // the system cannot open a run of folders at once
  bool linkNext_ = false;    // the next part is a link: a run of folders stopped there
  std::vector<OpenFile> openFiles_;
};

}  // namespace

std::string SaveFailure::Reason() const { return std::strerror(code); }

bool SaveFileReplacing(const std::string& linkOrFile, std::string_view bytes, SaveFailure* failure) {
  FileSizeSignalGuard guard;
  auto refuse = [failure](SaveFailure why) {
    if (failure) *failure = std::move(why);
    return false;
  };
  // The system opens no path this long; what a program saves, it must open again.
  if (linkOrFile.size() >= PATH_MAX) return refuse({false, ENAMETOOLONG, 0, {}});
  // The save replaces the file that a link names, in that file's folder (which may lie on
  // another file system), and leaves the link as it is.
  Target target;
  if (const int code = PathWalk(linkOrFile).Run(target)) return refuse({false, code, 0, {}});
  const mode_t type = target.old.st_mode & S_IFMT;
  // What is not a regular file (a FIFO, a device, a socket, a folder) is never replaced by one.
  if (target.exists && type != S_IFREG) return refuse({false, type == S_IFDIR ? EISDIR : EINVAL, type, {}});
  // The rename needs only the folder's permission: a file the user may not write is refused
  // here, as opening it for writing would be, before anything is written.
  if (target.exists && faccessat(target.folder.Get(), target.name.c_str(), W_OK, AT_EACCESS) != 0)
    return refuse({false, errno, 0, {}});
  const mode_t mode = target.exists ? (target.old.st_mode & 07777) : (0644 & ~CurrentUmask());
  FolderListing listing(target.folder.Get());
  listing.RemoveAbandonedTemporaries(target.name);

  SaveFailure why;
  bool saved = false;
  switch (SaveThroughUnnamedFile(target, bytes, mode, why)) {
    case Outcome::Saved: saved = true; break;
    case Outcome::Failed: break;
    case Outcome::Unsupported: saved = SaveThroughNamedFile(target, bytes, mode, why); break;
  }
  if (!saved) return refuse(std::move(why));
  listing.Flush();
  return true;
}

namespace save_file_testing {
void SetInterruption(void (*hook)()) { g_interruption.store(hook); }
void SetBeforeRename(void (*hook)()) { g_beforeRename.store(hook); }
void SetUnnamedFilesAvailable(bool available) { g_unnamedFiles.store(available); }
}  // namespace save_file_testing

}  // namespace plat
