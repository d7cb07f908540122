// The record stream of VarnPanel's project file and clipboard records. A record is its key (any
// bytes but NUL; the keys this program reads and writes are ASCII), a NUL, the value length as a
// little-endian u32 and the value; a value is either the records of a nested type or a leaf
// whose two-character key names its encoding: ":t" flag, ":b" byte, ":d" little-endian int32,
// ":s" UTF-8 text. Writers append to a buffer; the reader checks every record against the record
// or source that holds it before it reads anything of it, so any bytes can be read safely.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "lib/ExceptionError.h"
#include "platform/os/ReadFile.h"

namespace Tovra { inline namespace VarnPanel {

void WriteFlagLeaf(QByteArray& buffer, bool value);
void WriteByteLeaf(QByteArray& buffer, uint8_t value);
void WriteIntLeaf(QByteArray& buffer, int32_t value);
void WriteTextLeaf(QByteArray& buffer, const QString& value);

void WriteIntRecord(QByteArray& buffer, QByteArrayView key, int32_t value);
void WriteFlagRecord(QByteArray& buffer, QByteArrayView key, bool value);
void WriteTextRecord(QByteArray& buffer, QByteArrayView key, const QString& value);
// One text record of the key per element; nothing for an empty list.
void WriteTextRecords(QByteArray& buffer, QByteArrayView key, const QStringList& values);
// One record of the key per byte, each holding a ":b" leaf; nothing for no bytes.
void WriteByteRecords(QByteArray& buffer, QByteArrayView key, const QByteArray& values);

// Opens a record of the key and returns the position of its length field; the record's value
// is what is appended until EndRecord.
qsizetype BeginRecord(QByteArray& buffer, QByteArrayView key);
void EndRecord(QByteArray& buffer, qsizetype lengthPosition);

// Writes one compound record: the key, then whatever the writer appends as its value.
template <typename Writer>
void WriteCompoundRecord(QByteArray& buffer, QByteArrayView key, Writer&& writer) {
  const qsizetype position = BeginRecord(buffer, key);
  writer(buffer);
  EndRecord(buffer, position);
}

// A record's length field (and every 32-bit number of the stream): 4 bytes, least significant
// first.
inline uint32_t StreamLengthAt(const char* field) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(field);
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 | static_cast<uint32_t>(bytes[2]) << 16 |
         static_cast<uint32_t>(bytes[3]) << 24;
}

// ---- Reading ----
//
// A stream is read once, front to back: each record's head is checked where the reader reaches
// it, and each value that is kept is copied out as it goes, so that no later step trusts what an
// earlier read saw (the file may change while it is read).

// Reads `count` bytes at an offset of a source into `out`; raises an error when it cannot.
using ReadAt = std::function<void(qint64 offset, char* out, qsizetype count)>;

// Reads the bytes of a buffer, which must stay as it is while they are read.
ReadAt ReadFromBytes(const QByteArray& bytes);

// Where the bytes of a source from an offset on may first be other than zero: the bytes before it
// are zero and need not be read (StreamFile::DataFrom).
using DataFrom = std::function<qint64(qint64 offset)>;

// A regular file opened to be read from one state (plat::OneStateFile), of the size it had then.
// "StreamOpenFileError" with the file's name and why when it cannot be opened: the system's
// reason, or what the path names when that is no file (FileErrorReason), or that another program
// is writing it, when it holds it open for writing through the wait, or, where no lease can be
// had, that it changed, when it is written again and again while its stamp is taken.
class StreamFile {
 public:
  explicit StreamFile(const QString& path);
  ~StreamFile();
  StreamFile(const StreamFile&) = delete;
  StreamFile& operator=(const StreamFile&) = delete;
  qint64 Size() const { return size_; }
  // The bytes at the offset, which lie within Size(). "StreamOpenFileError" with the file's name
  // and why when they cannot be read: the system's reason, or that the file became shorter since
  // it was opened (and how long it is now).
  void Read(qint64 offset, char* out, qsizetype count) const;
  // Once it is read (the lease, where one is held, then given back): "StreamOpenFileError" with
  // the file's name and why when what was read is not one state of the file: that it became
  // shorter, from how long to how long, or else that it changed while it was read.
  void RequireUnchanged();
  // Where its bytes from the offset on may first be other than zero (plat::FileDataFrom).
  qint64 DataFrom(qint64 offset) const { return qint64(plat::FileDataFrom(file_.Fd(), uint64_t(offset), uint64_t(size_))); }

 private:
  // The file, stamped `now`, is not as it was opened; a read found it no longer than `found`.
  [[noreturn]] void RefuseChanged(const plat::FileStamp& now, qint64 found) const;

  QString path_;
  plat::OneStateFile file_;
  qint64 size_ = 0;
};

// The record whose value holds the records being read, as a message names it: its name and the
// byte where it begins (none, and -1, at the top of a stream).
struct RecordHolder {
  QByteArrayView Name;
  qint64 At = -1;
};

// The head of a record where the reader found it: where it begins, its name, its value.
struct RecordHead {
  // The longest name a message shows, and that a record at the top of a project file may have.
  static constexpr qsizetype kLongestName = 255;
  qint64 At = 0;
  qsizetype KeyLength = 0;
  uint32_t Length = 0;
  qint64 ValueBegin = 0;
  // The record's first bytes, as read with its head: its name when that is no longer than
  // kLongestName, and often the whole record.
  qsizetype Got = 0;
  char Bytes[kLongestName + 5];

  qint64 ValueEnd() const { return ValueBegin + Length; }
  // Its name, when the head holds it (empty otherwise, as for a record of no name).
  QByteArrayView Key() const { return KeyLength <= Got ? QByteArrayView(Bytes, KeyLength) : QByteArrayView(); }
  // A name a message can show: 1 to kLongestName printable ASCII characters.
  bool Named() const;
};

// The common case of the one rule by which a record's head is taken (StreamReader::ReadHead): in
// the first `got` bytes of a head (`view`), a name that ends within its first 16 bytes and the 4
// bytes of its length after it. The name's length, or -1 when the head is not of that case, which
// the rule then takes the long way.
inline qsizetype ShortHeadName(const char* view, qsizetype got) {
  constexpr qsizetype kShortName = 16;
  const qsizetype near = got < kShortName ? got : kShortName;
  qsizetype name = 0;
  while (name < near && view[name] != 0) ++name;
  return name < near && name + 5 <= got ? name : -1;
}

// Reads the records of a source of `size` bytes through a window read ahead (many small records
// cost few reads), every byte at most once: a head's bytes and a value's are each taken from one
// read. Every reader of the stream, the project file's and the clipboard's, checks its records by
// this one rule. Faults raise ExceptionError naming the fault, the record (or the record holding
// one without a name), the byte of the source where it begins and what was expected there.
class StreamReader {
 public:
  StreamReader(qint64 size, ReadAt read, const DataFrom& dataFrom = {});

  // The head of the record at `at`, within [at, end) of its holder: a name that ends at the first
  // zero byte (any bytes, or none), then the value length in four bytes. `nameRequired` (the top
  // of a project file, whose first bytes show whether it is one at all): the name must also be
  // 1 to 255 printable ASCII characters. Raises "StreamGetSectionNameError" (no zero byte before
  // the end, or no name where one is required) or "StreamGetSectionLengthError" (no room for the
  // length).
  void ReadHead(RecordHead& head, qint64 at, qint64 end, const RecordHolder& holder, bool nameRequired = false);
  // The head's value length against what a record of its kind holds (`most`, -1 for no bound),
  // then against what its holder has left before `end`: "StreamRecordTooLongError",
  // "StreamGetSectionDataError".
  void CheckLength(const RecordHead& head, qint64 most, qint64 end, const RecordHolder& holder) {
    if ((most >= 0 && head.Length > most) || head.Length > end - head.ValueBegin) RefuseLength(head, most, end, holder);
  }
  // Where a walk goes on after the record of the head, within its holder's `end`: where it ends,
  // or, after a record of no name and no value (5 zero bytes), where the run of such records
  // that it begins ends. A run of zero bytes is one: its records, which ReadHead would take one
  // by one, are taken at the speed of the bytes.
  qint64 After(const RecordHead& head, qint64 end) {
    return head.KeyLength != 0 || head.Length != 0 ? head.ValueEnd() : AfterEmpty(head, end);
  }

  // The value of a field record: exactly one leaf of its kind, its head taken by ReadHead's rule,
  // its length that of the kind. Raise "StreamSectionAmountError" (no leaf, or more than one),
  // "StreamSectionNameError" (another leaf), "StreamGetSectionNameError",
  // "StreamGetSectionLengthError" or "StreamGetSectionDataError" (a leaf head that is broken) and
  // "StreamSectionLengthError" (a number not 4 bytes, a flag or byte not 1).
  int32_t Int(const RecordHead& field);
  bool Flag(const RecordHead& field);
  uint8_t Byte(const RecordHead& field);
  // A text of at most `mostCharacters` UTF-16 characters ("StreamRecordTooLongError" for a
  // longer one; its bytes are bounded by the caller's CheckLength before anything is read).
  QString Text(const RecordHead& field, qsizetype mostCharacters);
  // Checks a text field without keeping its text.
  void CheckText(const RecordHead& field);
  // The bytes of a text field up to its first zero byte, looking at no more than `look` bytes.
  QByteArray TextUpToZero(const RecordHead& field, qsizetype look);

 private:
  // Raises `error` for the record of the head, with what was expected there.
  [[noreturn]] static void Refuse(const char* error, const RecordHead& head, const RecordHolder& holder, const QString& expected);

  // The first read of a record: most names with their zero byte and length, and most fields whole.
  static constexpr qsizetype kFirstRead = 32;
  struct Leaf {
    qint64 begin;
    uint32_t length;
  };
  Leaf FindLeaf(const RecordHead& field, const char* leafKey, qint64 length);
  qint64 AfterEmpty(const RecordHead& head, qint64 end);
  [[noreturn]] static void RefuseLength(const RecordHead& head, qint64 most, qint64 end, const RecordHolder& holder);

  // The `count` bytes at `offset` within the record of the head: where the head holds them, else
  // where the window holds them (`count` at most 64 KiB). Valid until the next read.
  const char* Bytes(const RecordHead& head, qint64 offset, qsizetype count);

  plat::ReadAhead file_;
};

// The lines of a message that say which record and at which byte.
QString RecordLines(QByteArrayView record, qint64 at);

// What a path names when that is not a file ("Is a FIFO (named pipe), not a file", a device, a
// socket, a folder), for a type as stat gives it (S_IFIFO...), or the system's reason for the
// error number.
QString FileErrorReason(int code, unsigned type);
// Replaces the file by the buffer through a temporary file in the same folder, so a failed
// write leaves the old file as it was. "StreamBufferEmpty" for an empty buffer (the file is
// not touched), "StreamOpenFileError" when the file cannot be created (the path names no regular
// file, a link is not followed, the folder cannot be written: the detail then names the folder),
// "StreamSaveFileError" when a write, the flush to disk, the close or the rename fails.
void WriteStreamFile(const QByteArray& buffer, const QString& path);

// Raises ExceptionError with the key and no detail.
[[noreturn]] void ThrowKey(const char* key);

} }  // namespace Tovra::VarnPanel
