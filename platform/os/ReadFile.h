// Reading a whole file that the user or a program folder names. Only a regular file is read: a
// FIFO, a device, a socket or a folder is refused at once, before anything waits on it, and the
// buffer is sized once from the file's size, so reading holds the file's bytes and no more.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

// What shows that an open file was written: its size and the times of its last modification and
// change, to the nanosecond, all from one look. Two stamps of one file differ once it was written
// in between (but through a shared mapping, whose writes to pages it already wrote change no time).
struct FileStamp {
  int64_t size = -1;
  int64_t modified = 0;
  int64_t changed = 0;
  bool operator==(const FileStamp&) const = default;
};

// Opens the file for reading when it is a regular file: its descriptor and its stamp, or -1 with
// errno (EINVAL for a file that is not a regular file). `type` (if given) receives what the path
// names (S_IFREG, S_IFIFO, S_IFCHR, S_IFBLK, S_IFSOCK, S_IFDIR), 0 when that is not known.
int OpenRegularFile(const std::string& path, FileStamp& stamp, mode_t* type = nullptr);
// A stamp of the open file that every later write changes, from `taken`, its stamp from one look;
// none when the file was changed again and again until the wait for that ended (a program that
// keeps writing it): it is then to be refused as changed while it was read, never read as it
// stands. A file system stamps a change with the step of time it falls in: the tick of the clock by
// which the system stamps files, or a coarser step of its own (a whole second on ext2 and on ext4
// made with 128-byte inodes, two seconds on FAT, whose change time is its modification time, 10 ms
// on exFAT), and a write within the same step may leave the times as they are. The step is the one
// the change time shows, which only the system sets: the coarsest of those that it is a whole
// multiple of (a finer stamp may be one too, by chance: it is then waited for a little longer than
// needed), at least the tick. The modification time shows nothing of it: a program sets that time
// (a copy that keeps its source's times, an archive unpacked, touch), to whole seconds on a file
// system that stamps finer, and a write sets both times. `taken` itself, when its change time lies
// before the present step of its own; else the stamp taken again once it does, which is waited for
// only for a file changed that recently: at most the coarsest step, two seconds, and a few ticks. A
// change time ahead of the clock is waited for by a tick or two at most, as far as the system
// stamps a change finer than that clock (where the file's times were looked at since its last
// change); one further ahead (the clock set back, another machine's clock) is not: a write now
// would stamp another. No stamp shows a write through a shared mapping to pages that it has written
// since they were last written back: the system changes no time for it.
std::optional<FileStamp> SettledStamp(int fd, const FileStamp& taken);
// The tick of the clock by which the system stamps files, in nanoseconds.
int64_t StampTick();
// For tests: every stamp taken from now on (by OpenRegularFile, StampFile and SettledStamp) as a
// file system gives it that stamps in whole steps of `step` nanoseconds: each time cut down to
// its step, as ext2 cuts it to the second, or a system that stamps every change with its clock's
// tick to that tick (where this one may stamp finer); 0 for the stamps as they are.
void PresentStampsInSteps(int64_t step);
// The longest a reader waits for a file, for its stamp to settle or for a writer to let it go:
// the coarsest step a file system stamps in, two seconds, and the two ticks a change may be
// stamped ahead of the clock. Every wait is measured on a clock that only goes forward.
int64_t LongestFileWait();
// For tests: what a reader of a file waits by and spends, how its stamps are presented, the file
// system it lies on, the read leases the system grants, and each read, so that a test steps a
// writer in turn with the reader and asks what the reader waited and read instead of timing it.
// One at a time; none: the system's own.
class FileReadSeam {
 public:
  virtual ~FileReadSeam() = default;
  // The clock by which the system stamps files (CLOCK_REALTIME_COARSE), in nanoseconds: what a
  // stamp is held against. A user or a time sync may set it back or forward at any time.
  virtual int64_t Now() = 0;
  // The clock that bounds every wait (CLOCK_MONOTONIC), in nanoseconds: it only goes forward.
  virtual int64_t Steady() = 0;
  // Waits for `nanoseconds`.
  virtual void Sleep(int64_t nanoseconds) = 0;
  // Each stamp taken of the open file `fd`, as the file system presents it (after
  // PresentStampsInSteps).
  virtual void Present(int fd, FileStamp& stamp) {
    (void)fd;
    (void)stamp;
  }
  // Takes (F_RDLCK) or gives back (F_UNLCK) the read lease on `fd`: 0, or -1 with errno.
  virtual int SetLease(int fd, int type);
  // The type of the file system `fd` lies on (statfs's f_type), 0 when it cannot be had.
  virtual uint32_t FileSystemType(int fd);
  // After each ReadUpToAt of `fd`: where, how many bytes it asked for and what it got.
  virtual void Read(int fd, uint64_t offset, size_t count, long got) {
    (void)fd;
    (void)offset;
    (void)count;
    (void)got;
  }
};
void SetFileReadSeam(FileReadSeam* seam);

// A regular file opened to be read whole from one state. Where the file lies on a file system
// whose every write passes through this machine's kernel and the system grants a read lease on it
// (the user owns the file, or may take leases), the file is read under the lease, which the system
// grants only while no program has the file open for writing and which holds back every open for
// writing and every truncation until it is given back: what is read is one state, whatever the
// times show, and a change of its metadata alone (its mode, a link, an attribute) changes nothing.
// A file another program has open for writing is waited for, as long as the longest step a stamp
// is waited for (LongestFileWait), and then refused. Where no lease can be had (a network or FUSE
// file system, whose writers elsewhere no lease sees; another owner's file), the file is read once
// its stamp settles (SettledStamp) and compared with its stamp after the read. On an overlay file
// system both hold: the lease holds back every writer that goes through the overlay, the settled
// stamp's size and modification time tell of one that wrote a layer below, outside it, which no
// lease sees.
class OneStateFile {
 public:
  enum class Opened {
    Yes,
    Failed,         // the system's reason in errno (and Error())
    BeingWritten,   // another program kept it open for writing through the wait
    NeverSettled,   // without a lease: written again and again through the wait for its stamp
  };
  OneStateFile() = default;
  ~OneStateFile();
  OneStateFile(const OneStateFile&) = delete;
  OneStateFile& operator=(const OneStateFile&) = delete;

  // Opens the file (OpenRegularFile: `type` receives what the path names) and takes its lease or,
  // where none can be had, its settled stamp.
  Opened Open(const std::string& path, mode_t* type = nullptr);
  int Fd() const { return fd_; }
  int Error() const { return error_; }
  // Its stamp once it may be read: its size is what is read (size -1 when it could not be had).
  const FileStamp& Stamp() const { return stamp_; }
  bool Leased() const { return leased_; }
  // Once the last byte is read: whether what was read is the file in the state it was opened in,
  // the lease then given back at once (held to the end: given back now; taken back by the system
  // meanwhile: changed), and where there was no lease, its stamp as it was; under the lease on an
  // overlay, its size and modification time as they were.
  // The same answer when asked again.
  // `now` (if given) receives its stamp now, for why (that it became shorter).
  bool Unchanged(FileStamp* now = nullptr);

 private:
  int fd_ = -1;
  int error_ = 0;
  bool leased_ = false;
  bool byStamps_ = true;
  std::optional<bool> unchanged_;
  FileStamp stamp_;
};

// Reads until the room is full or the file ends: the count, or -1 with errno. Closes nothing.
long ReadUpTo(int fd, char* data, size_t room);
// The same from an offset of the file, which the file's own position does not follow (the one a
// reader of a file from one state reads with: FileReadSeam::Read is told of each).
long ReadUpToAt(int fd, uint64_t offset, char* data, size_t room);
void CloseFile(int fd);
// The stamp the open file has now (size -1 when it cannot be had).
FileStamp StampFile(int fd);
// Where the bytes of the open file of `size` bytes from `offset` on may first be other than zero:
// `offset`, or the end of the hole it lies in (whose zero bytes need not be read), `size` when
// only a hole follows. `offset` where the file system cannot tell.
uint64_t FileDataFrom(int fd, uint64_t offset, uint64_t size);
// How many of the `count` bytes are zero before the first that is not, looked at a word at a
// time.
size_t LeadingZeroBytes(const char* bytes, size_t count);

// Small reads at rising offsets of a source (a file's head after head), served from a window of
// the bytes read ahead: reading a run of many small records costs about what reading their bytes
// at once costs, in few reads of the source. The window starts small and grows while the reads
// go on near where it ends (up to 64 KiB), so a reader that stops early, or jumps far, reads
// little more than it asked for. Large reads go to the source as they are.
class ReadAhead {
 public:
  // Reads exactly `count` bytes at `offset` of the source, or throws.
  using Fill = std::function<void(uint64_t offset, char* out, size_t count)>;
  // Where the bytes of the source from `offset` on may first be other than zero (FileDataFrom):
  // the bytes before it are zero and need not be read.
  using DataFrom = std::function<uint64_t(uint64_t offset)>;
  ReadAhead(uint64_t size, Fill fill, DataFrom dataFrom = {})
      : size_(size), fill_(std::move(fill)), dataFrom_(std::move(dataFrom)) {}
  // The `count` bytes at `offset`, which lie within the size.
  void Read(uint64_t offset, char* out, size_t count);
  // How many zero bytes follow from `offset` on, up to `most` (which lie within the size): read
  // through the window in its largest steps, each byte once, and looked at a word at a time, so
  // that a run of gigabytes costs about what reading it costs; a hole of the source is not read.
  uint64_t ZeroRun(uint64_t offset, uint64_t most);
  // The same bytes where they lie in the window, read into it when they are not there yet; valid
  // until the next call. For a reader that looks at a record's head in place instead of copying
  // it out: `count` is at most the window's largest size, 64 KiB.
  const char* View(uint64_t offset, size_t count) {
    return Holds(offset, count) ? window_.data() + (offset - begin_) : Fetch(offset, count);
  }

 private:
  bool Holds(uint64_t offset, size_t count) const {
    return offset >= begin_ && offset - begin_ <= length_ && count <= length_ - (offset - begin_);
  }
  const char* Fetch(uint64_t offset, size_t count);

  static constexpr size_t kFirst = 512;
  static constexpr size_t kMost = 64 * 1024;
  uint64_t size_;
  Fill fill_;
  DataFrom dataFrom_;
  std::vector<char> window_;
  uint64_t begin_ = 0;
  size_t length_ = 0;
  size_t next_ = kFirst;
};

// The whole regular file into `bytes` (a std::string, std::vector<uint8_t> or QByteArray). False
// with the error number in *error (if given) when it cannot be opened, is not a regular file,
// cannot be read, or holds more than maxSize bytes (EFBIG); `type` (if given) receives what the
// path names, as OpenRegularFile gives it.
template <typename Bytes>
bool ReadRegularFile(const std::string& path, Bytes& bytes, size_t maxSize, int* error = nullptr,
                     mode_t* type = nullptr) {
  auto fail = [&](int code) {
    if (error) *error = code;
    return false;
  };
  FileStamp stamp;
  const int fd = OpenRegularFile(path, stamp, type);
  if (fd < 0) return fail(errno);
  const size_t size = size_t(stamp.size);
  if (size > maxSize) {
    CloseFile(fd);
    return fail(EFBIG);
  }
  // One byte more than the size shows a file that grew since it was measured; it is then read on
  // in steps, within the same limit.
  size_t length = 0;
  size_t room = size + 1;
  for (;;) {
    bytes.resize(decltype(bytes.size())(room));
    const long got = ReadUpTo(fd, reinterpret_cast<char*>(bytes.data()) + length, room - length);
    if (got < 0) {
      const int code = errno;
      CloseFile(fd);
      bytes.resize(0);
      return fail(code);
    }
    length += size_t(got);
    if (length < room) break;
    if (length > maxSize) {
      CloseFile(fd);
      bytes.resize(0);
      return fail(EFBIG);
    }
    room = length + (length < 65536 ? 65536 : length / 2);
  }
  CloseFile(fd);
  bytes.resize(decltype(bytes.size())(length));
  return true;
}

}  // namespace plat
