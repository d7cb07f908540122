#include "platform/os/ReadFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace plat {

namespace {

int64_t Nanoseconds(const timespec& time) { return int64_t(time.tv_sec) * 1000000000 + time.tv_nsec; }

// The step in which stamps are presented (PresentStampsInSteps); 0: as they are.
std::atomic<int64_t> presentedStep{0};

// The time cut down to a whole multiple of the step.
int64_t CutToStep(int64_t time, int64_t step) {
  const int64_t rest = time % step;
  return time - (rest < 0 ? rest + step : rest);
}

std::atomic<FileReadSeam*> readSeam{nullptr};

FileStamp StampOf(int fd, const struct stat& st) {
  FileStamp stamp{int64_t(st.st_size), Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
  if (const int64_t step = presentedStep.load(std::memory_order_relaxed); step > 0) {
    stamp.modified = CutToStep(stamp.modified, step);
    stamp.changed = CutToStep(stamp.changed, step);
  }
  if (FileReadSeam* seam = readSeam.load(std::memory_order_acquire)) seam->Present(fd, stamp);
  return stamp;
}

int64_t ClockNow(clockid_t clock) {
  timespec now {};
  clock_gettime(clock, &now);
  return Nanoseconds(now);
}

// The clock the system stamps files by: only held against stamps, never the measure of a wait.
int64_t CoarseNow() {
  if (FileReadSeam* seam = readSeam.load(std::memory_order_acquire)) return seam->Now();
  return ClockNow(CLOCK_REALTIME_COARSE);
}

// The clock every wait is measured on: a time sync or a user setting the system's clock back
// during a wait would otherwise stretch it until the clock came back to where it began.
int64_t SteadyNow() {
  if (FileReadSeam* seam = readSeam.load(std::memory_order_acquire)) return seam->Steady();
  return ClockNow(CLOCK_MONOTONIC);
}

void SleepFor(int64_t nanoseconds) {
  if (FileReadSeam* seam = readSeam.load(std::memory_order_acquire)) return seam->Sleep(nanoseconds);
  // Measured on the steady clock, as the waits are; a signal (a lease's break among them) cuts
  // no sleep short.
  timespec left{time_t(nanoseconds / 1000000000), long(nanoseconds % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR) {
  }
}

int SetLease(int fd, int type) {
  if (FileReadSeam* seam = readSeam.load(std::memory_order_acquire)) return seam->SetLease(fd, type);
  return fcntl(fd, F_SETLEASE, type);
}

uint32_t StatfsType(int fd) {
  struct statfs fs {};
  return fstatfs(fd, &fs) == 0 ? uint32_t(uint64_t(fs.f_type) & 0xFFFFFFFFu) : 0;
}

uint32_t FileSystemOf(int fd) {
  if (FileReadSeam* seam = readSeam.load(std::memory_order_acquire)) return seam->FileSystemType(fd);
  return StatfsType(fd);
}

// Whose writes to a file a lease on it holds back.
enum class Writers {
  // Every one: each passes through this machine's kernel (the file systems of local disks and
  // memory).
  All,
  // Those that go through the overlay, not one that writes a layer below, outside it.
  ThroughTheOverlay,
  // None that counts: a network or FUSE file system, whose writers elsewhere no lease holds back,
  // and any the reader does not know.
  None,
};

Writers WritersALeaseHoldsBack(int fd) {
  switch (FileSystemOf(fd)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // XFS
    case 0x9123683E:  // Btrfs
    case 0xF2F52010:  // F2FS
    case 0x4D44:      // FAT
    case 0x2011BAB0:  // exFAT
    case 0x5346544E:  // NTFS, the read-only driver
    case 0x7366746E:  // NTFS, the driver that writes (ntfs3)
    case 0x01021994:  // tmpfs
    case 0x858458F6:  // ramfs
    case 0x3153464A:  // JFS
    case 0x52654973:  // ReiserFS
    case 0x3434:      // NILFS
    case 0x4244:      // HFS
    case 0x482B:      // HFS+
    case 0x15013346:  // UDF
    case 0xCA451A4E:  // bcachefs
      return Writers::All;
    case 0x794C7630:  // overlay
      return Writers::ThroughTheOverlay;
    default:
      return Writers::None;
  }
}

// The system tells a lease's holder that another program opens its file for writing with SIGIO,
// whose default ends the program: the reader gives the lease back once its read is done, so the
// signal needs nothing done. A handler a program set for it stays.
void LeaveLeaseBreaksAlone() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction present {};
    if (sigaction(SIGIO, nullptr, &present) != 0 || present.sa_handler != SIG_DFL || (present.sa_flags & SA_SIGINFO)) return;
    struct sigaction nothing {};
    nothing.sa_handler = [](int) {};
    nothing.sa_flags = SA_RESTART;
    sigemptyset(&nothing.sa_mask);
    sigaction(SIGIO, &nothing, nullptr);
  });
}

// The step of time in which a file system stamped the time, as far as the time shows it: the
// coarsest of the steps file systems stamp in of which it is a whole multiple, else the tick.
int64_t StampStep(int64_t time, int64_t tick) {
  constexpr int64_t kSecond = 1000000000;
  for (const int64_t step : {2 * kSecond, kSecond, kSecond / 100})
    if (step > tick && time % step == 0) return step;
  return tick;
}

}  // namespace

int64_t StampTick() {
  timespec tick {};
  if (clock_getres(CLOCK_REALTIME_COARSE, &tick) != 0 || Nanoseconds(tick) <= 0) return 4000000;
  // Slept for at least a microsecond, where the clock claims a finer one.
  return std::max<int64_t>(Nanoseconds(tick), 1000);
}

void PresentStampsInSteps(int64_t step) { presentedStep.store(step > 1 ? step : 0, std::memory_order_relaxed); }

int64_t LongestFileWait() { return 2000000000 + 2 * StampTick(); }

int FileReadSeam::SetLease(int fd, int type) { return fcntl(fd, F_SETLEASE, type); }

uint32_t FileReadSeam::FileSystemType(int fd) { return StatfsType(fd); }

void SetFileReadSeam(FileReadSeam* seam) { readSeam.store(seam, std::memory_order_release); }

int OpenRegularFile(const std::string& path, FileStamp& stamp, mode_t* type) {
  // Looked at before it is opened, so that no device is opened at all; opened without waiting
  // (a FIFO without a writer would block the open), and looked at again through the descriptor,
  // which is what is read.
  if (type) *type = 0;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return -1;
  if (type) *type = st.st_mode & S_IFMT;
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int code = S_ISREG(st.st_mode) ? errno : EINVAL;
    if (type) *type = st.st_mode & S_IFMT;
    close(fd);
    errno = code;
    return -1;
  }
  stamp = StampOf(fd, st);
  return fd;
}

std::optional<FileStamp> SettledStamp(int fd, const FileStamp& taken) {
  // A change stamped `time` in a step of `step` may be followed within the step by another with
  // the same times; once the clock by which the system stamps files has passed the step's end,
  // every change has later times. The coarse clock is that clock (a finer stamp, where the system
  // gives one, is never earlier than it, and ahead of it by at most about a tick).
  const int64_t tick = StampTick();
  const int64_t mostAhead = 2 * tick;
  const int64_t giveUp = SteadyNow() + LongestFileWait();
  FileStamp stamp = taken;
  for (;;) {
    if (stamp.size < 0) return stamp;
    const int64_t now = CoarseNow();
    const int64_t due = stamp.changed - now <= mostAhead ? stamp.changed + StampStep(stamp.changed, tick) : now;
    if (due <= now) return stamp;
    // Changed within its step each time it was looked at, for as long as any step lasts.
    const int64_t left = giveUp - SteadyNow();
    if (left <= 0) return std::nullopt;
    SleepFor(std::min(due - now, left));
    stamp = StampFile(fd);
  }
}

OneStateFile::~OneStateFile() {
  if (fd_ < 0) return;
  if (leased_) SetLease(fd_, F_UNLCK);
  close(fd_);
}

OneStateFile::Opened OneStateFile::Open(const std::string& path, mode_t* type) {
  FileStamp opened;
  fd_ = OpenRegularFile(path, opened, type);
  if (fd_ < 0) {
    error_ = errno;
    return Opened::Failed;
  }
  const Writers heldBack = WritersALeaseHoldsBack(fd_);
  if (heldBack != Writers::None) {
    LeaveLeaseBreaksAlone();
    // Granted only while no program has the file open for writing: one that has is given the
    // time it would take to finish a write.
    constexpr int64_t kRetry = 20000000;
    const int64_t giveUp = SteadyNow() + LongestFileWait();
    for (;;) {
      if (SetLease(fd_, F_RDLCK) == 0) {
        leased_ = true;
        break;
      }
      if (errno != EAGAIN) break;  // no lease to be had here: the stamps tell
      const int64_t left = giveUp - SteadyNow();
      if (left <= 0) {
        error_ = EAGAIN;
        return Opened::BeingWritten;
      }
      SleepFor(std::min(kRetry, left));
    }
  }
  byStamps_ = !leased_ || heldBack == Writers::ThroughTheOverlay;
  // Under the lease, whatever was written before it was granted is what is read: its size and
  // times are taken now, not at the open.
  const FileStamp from = leased_ ? StampFile(fd_) : opened;
  if (byStamps_) {
    const std::optional<FileStamp> settled = SettledStamp(fd_, from);
    if (!settled) return Opened::NeverSettled;
    stamp_ = *settled;
  } else {
    stamp_ = from;
  }
  if (stamp_.size < 0) error_ = errno;
  return Opened::Yes;
}

bool OneStateFile::Unchanged(FileStamp* now) {
  if (!unchanged_) {
    // The stamp looked at while the lease still holds back the writers it sees. Under the lease
    // on an overlay, only what a writer of a layer below changes tells: the size or the
    // modification time. A change of the mode or the links through the overlay (which copies the
    // file up) changes the change time alone, and nothing that is read.
    bool unchanged = true;
    if (byStamps_) {
      const FileStamp stamp = StampFile(fd_);
      unchanged = leased_ ? stamp.size == stamp_.size && stamp.modified == stamp_.modified : stamp == stamp_;
    }
    if (leased_) {
      // Given back at once; gone already when the system took it back from a program that
      // waited to write the file for longer than the system lets a lease hold it back.
      leased_ = false;
      unchanged = SetLease(fd_, F_UNLCK) == 0 && unchanged;
    }
    unchanged_ = unchanged;
  }
  if (now) *now = StampFile(fd_);
  return *unchanged_;
}

namespace {

// Reads pieces until the room is full or the file ends; readSome(where, how many, got so far)
// reads one piece as read(2) does.
template <class ReadSome>
long Fill(char* data, size_t room, ReadSome&& readSome) {
  size_t got = 0;
  while (got < room) {
    const ssize_t n = readSome(data + got, room - got, got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += size_t(n);
  }
  return long(got);
}

}  // namespace

long ReadUpTo(int fd, char* data, size_t room) {
  return Fill(data, room, [fd](char* at, size_t count, size_t) { return read(fd, at, count); });
}

long ReadUpToAt(int fd, uint64_t offset, char* data, size_t room) {
  const long got = Fill(data, room, [&](char* at, size_t count, size_t done) { return pread(fd, at, count, off_t(offset + done)); });
  if (FileReadSeam* seam = readSeam.load(std::memory_order_acquire)) {
    const int code = errno;
    seam->Read(fd, offset, room, got);
    errno = code;
  }
  return got;
}

void CloseFile(int fd) { close(fd); }

FileStamp StampFile(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 ? StampOf(fd, st) : FileStamp{};
}

uint64_t FileDataFrom(int fd, uint64_t offset, uint64_t size) {
  const off_t data = lseek(fd, off_t(offset), SEEK_DATA);
  if (data >= 0) return std::min(uint64_t(data), size);
  return errno == ENXIO ? size : offset;
}

void ReadAhead::Read(uint64_t offset, char* out, size_t count) {
  if (count == 0) return;
  if (count > kMost / 2 && !Holds(offset, count)) {
    fill_(offset, out, count);
    return;
  }
  std::memcpy(out, View(offset, count), count);
}

size_t LeadingZeroBytes(const char* bytes, size_t count) {
  size_t i = 0;
  for (; i + 32 <= count; i += 32) {
    uint64_t words[4];
    std::memcpy(words, bytes + i, sizeof words);
    if ((words[0] | words[1] | words[2] | words[3]) != 0) break;
  }
  while (i < count && bytes[i] == 0) ++i;
  return i;
}

uint64_t ReadAhead::ZeroRun(uint64_t offset, uint64_t most) {
  uint64_t run = 0;
  while (run < most) {
    // What the window holds from there on, else the next bytes in a window of the largest size.
    const uint64_t at = offset + run;
    const bool held = at >= begin_ && at - begin_ < length_;
    if (!held && dataFrom_) {
      const uint64_t data = dataFrom_(at);
      if (data > at) {
        run = std::min(most, data - offset);
        continue;
      }
    }
    const size_t count = size_t(std::min<uint64_t>(most - run, held ? length_ - (at - begin_) : kMost));
    const size_t zeros = LeadingZeroBytes(View(at, count), count);
    run += zeros;
    if (zeros < count) break;
  }
  return run;
}

const char* ReadAhead::Fetch(uint64_t offset, size_t count) {
  if (count > kMost) throw std::length_error("a view larger than the read-ahead window");
  // Near the end of the window (a run of records read one after the other): a larger one.
  const bool onward = length_ > 0 && offset >= begin_ && offset - begin_ < 2 * uint64_t(length_) + kFirst;
  next_ = onward ? std::min(next_ * 2, kMost) : kFirst;
  const size_t length = size_t(std::max<uint64_t>(count, std::min<uint64_t>(next_, size_ - offset)));
  window_.resize(std::max(window_.size(), length));
  length_ = 0;  // nothing valid while it is filled, should the fill throw
  fill_(offset, window_.data(), length);
  begin_ = offset;
  length_ = length;
  return window_.data();
}

}  // namespace plat
