// Stamps of files as a file system gives them that stamps in coarser steps than this one: the
// clock's tick, as a system does that stamps every change with its clock's tick (where this one
// may stamp finer), 10 ms as exFAT does, a whole second as ext2 does, or two seconds as FAT does.
// A test writes a file, opens it and writes it again within one such step, as a user's program
// may: at the time of a clock that only the reader's waits move on, so that what it asserts does
// not depend on how fast the machine runs.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/ReadFile.h"
#include "support/InPlaceWriter.h"

namespace varn_test {

inline constexpr int64_t kWholeSecond = 1000000000;

inline int64_t ClockNow(clockid_t clock) {
  timespec now {};
  clock_gettime(clock, &now);
  return int64_t(now.tv_sec) * kWholeSecond + now.tv_nsec;
}
inline int64_t RealNow() { return ClockNow(CLOCK_REALTIME); }
// The clock that only goes forward, as the reader's waits are measured on.
inline int64_t SteadyNow() { return ClockNow(CLOCK_MONOTONIC); }

inline void SleepFor(int64_t nanoseconds) {
  const timespec sleep{time_t(nanoseconds / kWholeSecond), long(nanoseconds % kWholeSecond)};
  nanosleep(&sleep, nullptr);
}

// While it lives, every stamp is presented as a file system gives it that stamps in whole steps
// of `step` nanoseconds (plat::PresentStampsInSteps).
class SteppedStamps {
 public:
  explicit SteppedStamps(int64_t step) { plat::PresentStampsInSteps(step); }
  ~SteppedStamps() { plat::PresentStampsInSteps(0); }
  SteppedStamps(const SteppedStamps&) = delete;
  SteppedStamps& operator=(const SteppedStamps&) = delete;
};

// While it lives, a reader's waits for a file (for its stamp to settle, for its lease), the leases
// it takes, the file system it judges the file by and its reads go through it
// (plat::SetFileReadSeam), so that a test asks what the reader asked to wait and read instead of
// timing it, and steps a writer in turn with the reader:
// - on a stepped clock (the default), the time is the present one when it is made (to the
//   nanosecond: no change made before is later, where the system's coarse clock may lag a change
//   it stamped finely by some ticks) and moves on only by what the reader asks to wait: no sleep
//   is slept, and nothing depends on how long one takes; the system's clock may be set back or
//   forward meanwhile, as a user or a time sync sets it, while the steady clock that bounds the
//   waits goes on only by the waits; on the real clock, the reader sleeps as it would without it;
// - where asked, the file is written again in place at each wait, stamped with the time of the
//   clock then, in the step in which stamps are presented: a program that keeps writing the file;
// - leases are granted as the system grants them, or, where asked, refused as a file system
//   refuses them that grants none, so that the reader goes by the stamps;
// - where asked, the file system is presented as one of another type;
// - the reads of the file are counted, and where asked, something is done after each.
class FileWaits : public plat::FileReadSeam {
 public:
  enum class Clock { Stepped, Real };
  enum class Leases { AsTheSystem, None };
  explicit FileWaits(Leases leases = Leases::AsTheSystem, Clock clock = Clock::Stepped)
      : leases_(leases), clock_(clock), start_(RealNow()), steadyStart_(SteadyNow()) {
    plat::SetFileReadSeam(this);
  }
  ~FileWaits() override { plat::SetFileReadSeam(nullptr); }
  FileWaits(const FileWaits&) = delete;
  FileWaits& operator=(const FileWaits&) = delete;

  // Writes the bytes over the file in place now (WriteInPlace), its times presented as the
  // clock's time, cut to `step` (0: as it is): a program that writes it at that time. The bytes
  // must stay as they are while it lives.
  bool Write(const std::string& path, const void* bytes, size_t size, int64_t step) {
    path_ = path;
    bytes_ = bytes;
    size_ = size;
    step_ = step;
    return Rewrite();
  }
  // Writes the bytes over the file now and again at each wait from now on: a program that keeps
  // writing it.
  void RewriteAtEachWait(const std::string& path, const void* bytes, size_t size, int64_t step) {
    rewriting_ = true;
    if (!Write(path, bytes, size, step)) rewritesFailed_ = true;
  }
  // Writes the bytes last written over the file again now.
  bool Rewrite() {
    if (!WriteInPlace(path_, bytes_, size_)) return false;
    struct stat st {};
    if (stat(path_.c_str(), &st) != 0) return false;
    written_ = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, true};
    writtenAt_ = Now();
    return true;
  }
  bool Wrote() const { return written_.done; }
  // The step of the times of what it wrote.
  int64_t Step() const { return step_; }
  // What a reader's lease does to other programs while it holds it (it is held on `fd`, the file
  // at `path`), each true when so: another program's open for writing is held back (a program
  // that does not wait for it is told so at once); a change of the file's mode to the one it has,
  // and a hard link made and removed, go through; the system takes the lease back, as it does
  // from a holder that a writer waited on for longer than it lets a lease hold one back.
  static bool HoldsBackWriters(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) close(fd);
    return fd < 0 && errno == EWOULDBLOCK;
  }
  static bool ChangesItsMetadata(const std::string& path) {
    struct stat st {};
    const std::string link = path + ".link";
    return stat(path.c_str(), &st) == 0 && chmod(path.c_str(), st.st_mode & 07777) == 0 && ::link(path.c_str(), link.c_str()) == 0 &&
           unlink(link.c_str()) == 0;
  }
  bool TakeTheLeaseBack() const { return leasedFd_ >= 0 && fcntl(leasedFd_, F_SETLEASE, F_UNLCK) == 0; }
  // Sets the system's clock (by which files are stamped) on by `nanoseconds`, back where less
  // than zero; the steady clock goes on as it did. On the stepped clock only.
  void SetTheSystemClockOn(int64_t nanoseconds) { systemSetOn_ += nanoseconds; }
  // Done at each wait of the reader once the clocks moved on by it, before the file is written
  // again where it is (with the number of the wait, from 1).
  void AtEachWait(std::function<void(size_t)> act) { atWait_ = std::move(act); }
  // Done after each read of the reader (with the number of the read, from 1).
  void AfterEachRead(std::function<void(size_t)> act) { afterRead_ = std::move(act); }
  size_t Reads() const { return reads_; }
  // Every file presented as lying on a file system of that type (statfs's f_type).
  void PresentTheFileSystemAs(uint32_t type) { fileSystem_ = type; }
  // Every stamp taken from now on presented with its modification time a second later: a file
  // written where no lease sees it (a layer below an overlay, another machine), whose write the
  // test cannot make while the reader's lease holds back its own.
  void PresentItWrittenUnseen() { writtenUnseen_ = true; }
  // All the reader asked to wait, on the steady clock, and each wait.
  int64_t Waited() const { return clock_ == Clock::Stepped ? now_ : SteadyNow() - steadyStart_; }
  const std::vector<int64_t>& Waits() const { return waits_; }
  // The descriptor on which the reader last took a lease, -1 before.
  int LeasedFd() const { return leasedFd_; }
  bool RewritesFailed() const { return rewritesFailed_; }

  int64_t Now() override { return clock_ == Clock::Stepped ? start_ + now_ + systemSetOn_ : CoarseNow(); }
  int64_t Steady() override { return clock_ == Clock::Stepped ? steadyStart_ + now_ : SteadyNow(); }
  void Sleep(int64_t nanoseconds) override {
    waits_.push_back(nanoseconds);
    if (clock_ == Clock::Stepped) {
      now_ += nanoseconds;
    } else {
      SleepFor(nanoseconds);
    }
    if (atWait_) atWait_(waits_.size());
    if (rewriting_ && !Rewrite()) rewritesFailed_ = true;
  }
  uint32_t FileSystemType(int fd) override { return fileSystem_ ? *fileSystem_ : plat::FileReadSeam::FileSystemType(fd); }
  void Read(int, uint64_t, size_t, long) override {
    ++reads_;
    if (afterRead_) afterRead_(reads_);
  }
  void Present(int fd, plat::FileStamp& stamp) override {
    struct stat st {};
    if (writtenUnseen_) stamp.modified += kWholeSecond;
    // Only the stamp of that write: one written since is presented as the system stamped it.
    if (!written_.done || fstat(fd, &st) != 0 || st.st_dev != written_.device || st.st_ino != written_.inode ||
        st.st_size != written_.size || !Same(st.st_mtim, written_.modified) || !Same(st.st_ctim, written_.changed)) {
      return;
    }
    const int64_t at = step_ > 0 ? writtenAt_ - writtenAt_ % step_ : writtenAt_;
    stamp.modified = stamp.changed = at;
  }
  int SetLease(int fd, int type) override {
    if (leases_ == Leases::None) {
      errno = EINVAL;
      return -1;
    }
    if (type == F_RDLCK) leasedFd_ = fd;
    return plat::FileReadSeam::SetLease(fd, type);
  }

 private:
  static int64_t CoarseNow() { return ClockNow(CLOCK_REALTIME_COARSE); }
  static bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
  struct Written {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool done = false;
  };
  Leases leases_;
  Clock clock_;
  int64_t start_;
  int64_t steadyStart_;
  int64_t now_ = 0;
  int64_t systemSetOn_ = 0;
  std::function<void(size_t)> atWait_;
  std::function<void(size_t)> afterRead_;
  size_t reads_ = 0;
  std::optional<uint32_t> fileSystem_;
  bool writtenUnseen_ = false;
  std::vector<int64_t> waits_;
  std::string path_;
  const void* bytes_ = nullptr;
  size_t size_ = 0;
  int64_t step_ = 0;
  bool rewriting_ = false;
  Written written_;
  int64_t writtenAt_ = 0;
  int leasedFd_ = -1;
  bool rewritesFailed_ = false;
};

}  // namespace varn_test
