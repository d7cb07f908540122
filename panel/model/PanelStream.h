// The record stream of VarnPanel's project file and clipboard records. A record is its key
// (ASCII, no NUL), a NUL, the value length as a little-endian u32 and the value; a value is
// either the records of a nested type or a leaf whose two-character key names its encoding:
// ":t" flag, ":b" byte, ":d" little-endian int32, ":s" UTF-8 text. Writers append to a buffer;
// readers never change it and check every length against the range they were given, so any
// buffer can be read safely.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "lib/ExceptionError.h"

namespace Tovra { inline namespace VarnPanel {

// One record of an indexed range: offsets from the start of the buffer.
struct SectionEntry {
  qsizetype Key = 0;    // the NUL-terminated key
  qsizetype Begin = 0;  // first value byte
  qsizetype End = 0;    // one past the last value byte
};

// The records of a range of a buffer, in stream order, as IndexStreamSections finds them after
// checking the whole range. The first few are kept at hand, which is all that most compounds
// hold; the others are read again where they lie, so that a range of many tiny records (a run
// of zero bytes is one) costs no memory beyond its bytes. It reads the buffer it was made from,
// which must stay as it is while the index is used.
class SectionIndex {
 public:
  SectionIndex() = default;
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  SectionEntry operator[](size_t number) const;
  SectionEntry front() const { return (*this)[0]; }

  class Iterator {
   public:
    Iterator(const SectionIndex& index, size_t number) : index_(&index), number_(number) {
      if (number_ < index.count_) entry_ = index.AtHand(0);
    }
    SectionEntry operator*() const { return entry_; }
    Iterator& operator++() {
      if (++number_ < index_->count_) entry_ = number_ < kAtHand ? index_->AtHand(number_) : index_->After(entry_);
      return *this;
    }
    bool operator==(const Iterator& other) const { return number_ == other.number_; }

   private:
    const SectionIndex* index_;
    size_t number_;
    SectionEntry entry_;
  };
  Iterator begin() const { return Iterator(*this, 0); }
  Iterator end() const { return Iterator(*this, count_); }

 private:
  friend void IndexStreamSections(const QByteArray& buffer, qsizetype begin, qsizetype end, SectionIndex& index);
  static constexpr size_t kAtHand = 64;
  // Left uninitialised: only the places of the records found are ever read.
  struct Place {
    qsizetype key, begin, end;
  };
  SectionEntry AtHand(size_t number) const {
    const Place& place = atHand_[number];
    return {place.key, place.begin, place.end};
  }
  SectionEntry After(const SectionEntry& entry) const;

  const QByteArray* buffer_ = nullptr;
  qsizetype end_ = 0;
  size_t count_ = 0;
  Place atHand_[kAtHand];
};

// Raised by a look-up by key that finds no record of that key. It carries no message of its
// own: the operation that started the read fails as a whole. The record being read that lacks it,
// and the offset where that record begins, are filled in by the reader that read it (Record
// empty and At -1 for a record missing at the top of what was read).
struct StreamRecordMissing {
  QByteArray Key;
  QByteArray Record;
  qsizetype At = -1;
};

// A stream error with where it lies: the record whose head is wrong (its name not known then), or
// the field whose value is wrong. Its key and text are the stream error's; readers that know
// where the bytes came from say where. Offsets count from the start of the buffer read.
class StreamFaultError : public ExceptionError {
 public:
  StreamFaultError(const QByteArray& key, qsizetype at, QByteArray record = {}, const QString& detail = {})
      : ExceptionError(key, detail), At(at), Record(std::move(record)) {}
  qsizetype At;
  QByteArray Record;
};

// Reads the value of a record found at `entry` under `key`: a record missing inside it that no
// reader below has claimed becomes this record's, and so does a stream error of its value.
template <typename Read>
void ReadInRecord(const SectionEntry& entry, QByteArrayView key, Read&& read) {
  try {
    read();
  } catch (StreamRecordMissing& missing) {
    if (missing.At < 0) {
      missing.At = entry.Key;
      missing.Record = key.toByteArray();
    }
    throw;
  } catch (const StreamFaultError&) {
    throw;
  } catch (const ExceptionError& error) {
    throw StreamFaultError(error.Key(), entry.Key, key.toByteArray(), error.Detail());
  }
}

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

// The record that starts at `position`, within [position, end) of the buffer. Raises the errors
// of IndexStreamSections.
SectionEntry ReadStreamSection(const QByteArray& buffer, qsizetype position, qsizetype end);

// The records of [begin, end) of the buffer, in stream order. Raises
// "StreamGetSectionNameError" (no NUL), "StreamGetSectionLengthError" (no room for the length)
// or "StreamGetSectionDataError" (a value that runs past the range), as a StreamFaultError at
// the record whose head is wrong.
void IndexStreamSections(const QByteArray& buffer, qsizetype begin, qsizetype end, SectionIndex& index);
SectionIndex IndexStreamSections(const QByteArray& buffer, qsizetype begin, qsizetype end);
inline SectionIndex IndexStreamSections(const QByteArray& buffer, const SectionEntry& entry) {
  return IndexStreamSections(buffer, entry.Begin, entry.End);
}

// The key of an entry: the bytes from its key offset up to the NUL.
QByteArrayView EntryKey(const QByteArray& buffer, const SectionEntry& entry);

// The leaf of a field record's value range [begin, end). Raise "StreamSectionAmountError"
// (not exactly one record), "StreamSectionNameError" (another leaf) or
// "StreamSectionLengthError" (a flag or byte not 1 byte, an integer not 4 bytes long).
bool ReadFlagLeaf(const QByteArray& buffer, qsizetype begin, qsizetype end);
uint8_t ReadByteLeaf(const QByteArray& buffer, qsizetype begin, qsizetype end);
int32_t ReadIntLeaf(const QByteArray& buffer, qsizetype begin, qsizetype end);
QString ReadTextLeaf(const QByteArray& buffer, qsizetype begin, qsizetype end);

// The first entry of the key; none when there is none.
std::optional<SectionEntry> FindRecord(QByteArrayView key, const SectionIndex& index, const QByteArray& buffer);
// The first entry of the key; raises StreamRecordMissing when there is none.
SectionEntry RequireRecord(QByteArrayView key, const SectionIndex& index, const QByteArray& buffer);

// The value of the first record of the key (StreamRecordMissing when there is none).
int32_t ReadIntRecord(QByteArrayView key, const SectionIndex& index, const QByteArray& buffer);
bool ReadFlagRecord(QByteArrayView key, const SectionIndex& index, const QByteArray& buffer);
QString ReadTextRecord(QByteArrayView key, const SectionIndex& index, const QByteArray& buffer);
// The target emptied and refilled with every record of the key, in stream order.
void ReadByteRecords(QByteArrayView key, const SectionIndex& index, const QByteArray& buffer, QByteArray& target);
void ReadTextRecords(QByteArrayView key, const SectionIndex& index, const QByteArray& buffer, QStringList& target);

// The whole file. "StreamOpenFileError" (with the file name and why: the system's reason, or what
// the path names when that is not a file) when it cannot be opened or read, "StreamBufferEmpty"
// when it is empty.
QByteArray ReadStreamFile(const QString& path);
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
