// The record stream in which projects and the ladder editor's clipboard payloads are stored: a
// tree of keyed, length-prefixed records. A record is its key (ASCII, no NUL), a NUL, the value's
// length as an unsigned 32-bit little-endian number and the value. A value is either one leaf
// record (":t" flag, ":b" byte, ":d" signed 32-bit integer, ":s" code page 936 text) or a list
// of records. A structure stores its members under "#1", "#2", ...; a vector member writes one
// record per element under the member's key, a map member one record per entry ("key", then
// "value") in ascending key order. Readers find members by key: record order does not matter and
// records nobody asks for are skipped.
//
// Reading works on any byte buffer (a file's records, the clipboard, a fuzzer's input) and
// never trusts it: every length is checked against the range that holds it, and a loader only
// descends as deep as the stored types go, so a malformed stream always ends in
// ExceptionParseStreamError, never in a crash. A structure's records are checked once and then
// walked where they lie (only the first few are kept at hand), so that a value of many tiny
// records (a run of zero bytes is one) costs no memory beyond its bytes. Nothing here keeps
// state between calls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "env/ExceptionBase.h"

namespace plat {
class ReadAhead;
}

namespace Tovra { inline namespace VarnSoft {

// Every malformed stream and every file error of the stream and of the files built on it. A
// file that cannot be saved carries the system's reason and the file in its detail.
TOVRA_EXCEPTION_CLASS_DETAIL(ExceptionParseStreamError, ExceptionError, u"Parse Stream Error", u"解析流错误",
                      u"Erro de analisar fluxo")

// A fault of a stream being read, with where it lies: a record whose head or value is wrong, or a
// member that a structure lacks. Its text is the plain "Parse Stream Error": a reader that knows
// where the bytes came from says where (as the project file's reader does, by the file's byte).
// A fault is placed at the innermost record that holds it: the record whose head is wrong, else
// the member whose value is wrong or lacks a member. One that no record holds (a member missing
// at the top of what was read) stays unplaced.
class ExceptionStreamFault : public ExceptionParseStreamError {
 public:
  // What is wrong with the record.
  enum class Kind {
    Damaged,   // its head or its value is not what a record of its kind holds
    NoName,    // it does not begin with a name (ReadStreamHead)
    LongName,  // its name is longer than StreamLongestKey
    Cut,       // what holds it ends inside its head
    Claims,    // its length claims more than what holds it has left: `claimed`, `room`
  };
  // The record at `at` (an offset of the bytes read) is wrong; `key` is its name when it is one a
  // reader asked for, else empty.
  ExceptionStreamFault(uint64_t at, std::string_view key, Kind kind = Kind::Damaged)
      : placed(true), at(at), kind(kind), key(key) {}
  // A member that the structure being read lacks.
  static ExceptionStreamFault Missing(std::string_view member) {
    ExceptionStreamFault fault(0, {});
    fault.placed = false;
    fault.missing = member;
    return fault;
  }
  // The record at `at` claims `claimed` bytes where `room` are left.
  static ExceptionStreamFault Claim(uint64_t at, std::string_view key, uint64_t claimed, uint64_t room) {
    ExceptionStreamFault fault(at, key, Kind::Claims);
    fault.claimed = claimed;
    fault.room = room;
    return fault;
  }

  bool placed;
  uint64_t at;
  Kind kind;
  std::string key;
  std::string missing;  // the member lacking, or empty
  uint64_t claimed = 0;
  uint64_t room = 0;
};

using StreamBytes = std::vector<uint8_t>;
using StreamView = std::span<const uint8_t>;

// One record of an index: offsets from the start of the buffer. The key runs from `key` to the
// NUL 5 bytes before `begin`; the value is [begin, end).
struct StreamRecordRef {
  uint32_t key = 0;
  uint32_t begin = 0;
  uint32_t end = 0;
};
using StreamIndex = std::vector<StreamRecordRef>;

// A value to be loaded: a range of a buffer.
struct StreamRange {
  StreamView bytes;
  uint32_t begin = 0;
  uint32_t end = 0;
};

// The whole buffer as one range; ExceptionParseStreamError when it is too large for 32-bit
// offsets.
StreamRange WholeStream(StreamView bytes);

// The records of [begin, end) in file order (the list is cleared first). Fails for a key without
// a NUL before the end, fewer than 4 length bytes after it, or a length beyond the end; an empty
// range gives no records.
void IndexStreamRecords(StreamView bytes, uint32_t begin, uint32_t end, StreamIndex& out);
inline void IndexStreamRecords(const StreamRange& range, StreamIndex& out) {
  IndexStreamRecords(range.bytes, range.begin, range.end, out);
}

// A record's length field: 4 bytes, least significant first.
inline uint32_t StreamLengthAt(const uint8_t* field) {
  return uint32_t(field[0]) | uint32_t(field[1]) << 8 | uint32_t(field[2]) << 16 | uint32_t(field[3]) << 24;
}

// The record that starts at `position`, within [position, end): fails as IndexStreamRecords does.
StreamRecordRef ReadStreamRecord(StreamView bytes, uint32_t position, uint32_t end);

// The records of a range as IndexStreamRecords gives them, checked whole when made (failing as
// it does) and then walked in file order. The first few are kept at hand, which is all that
// most structures hold; the others are read again where they lie, so that a range of many tiny
// records (a run of zero bytes is one) costs no memory beyond its bytes.
class StreamRecords {
 public:
  explicit StreamRecords(const StreamRange& range);

  class Iterator {
   public:
    Iterator(const StreamRecords& records, uint32_t number) : records_(&records), number_(number) {
      if (number_ < records.count_) record_ = records.AtHand(0);
    }
    StreamRecordRef operator*() const { return record_; }
    Iterator& operator++() {
      if (++number_ < records_->count_) record_ = number_ < kAtHand ? records_->AtHand(number_) : records_->After(record_);
      return *this;
    }
    bool operator==(const Iterator& other) const { return number_ == other.number_; }

   private:
    const StreamRecords* records_;
    uint32_t number_;
    StreamRecordRef record_{};
  };
  Iterator begin() const { return Iterator(*this, 0); }
  Iterator end() const { return Iterator(*this, count_); }
  StreamView Bytes() const { return range_.bytes; }
  bool Empty() const { return count_ == 0; }

 private:
  static constexpr uint32_t kAtHand = 64;
  // Left uninitialised: only the places of the records found are ever read.
  struct Place {
    uint32_t key, begin, end;
  };
  StreamRecordRef AtHand(uint32_t number) const {
    const Place& place = atHand_[number];
    return {place.key, place.begin, place.end};
  }
  StreamRecordRef After(const StreamRecordRef& record) const;

  StreamRange range_;
  uint32_t count_ = 0;
  Place atHand_[kAtHand];
};

inline std::string_view StreamKey(StreamView bytes, const StreamRecordRef& record) {
  // The key ends at the NUL, which stands right before the 4 length bytes.
  return {reinterpret_cast<const char*>(bytes.data()) + record.key, record.begin - 5 - record.key};
}
// Whether the record's key is exactly `key` (same length, same bytes).
inline bool StreamKeyEquals(StreamView bytes, const StreamRecordRef& record, std::string_view key) {
  return StreamKey(bytes, record) == key;
}
// The first record with the key, or null.
const StreamRecordRef* FindStreamRecord(StreamView bytes, const StreamIndex& index, std::string_view key);
// The first record with the key among the records, or none.
std::optional<StreamRecordRef> FirstStreamRecord(const StreamRecords& records, std::string_view key);
inline StreamRange RecordValue(StreamView bytes, const StreamRecordRef& record) {
  return {bytes, record.begin, record.end};
}

// Leaves. A loader gets the value range of the member that holds the leaf, which must hold
// exactly one record of the leaf's key and length (1 for ":t" and ":b", 4 for ":d"). A flag
// byte other than 0 reads as true. A text reads up to its first zero byte; bytes that are not
// code page 936 (or GB18030) text leave the target as it was.
void LoadFlagLeaf(const StreamRange& range, bool& target);
void LoadByteLeaf(const StreamRange& range, uint8_t& target);
void LoadIntLeaf(const StreamRange& range, int32_t& target);
void LoadTextLeaf(const StreamRange& range, std::u16string& target);
void SaveFlagLeaf(bool value, StreamBytes& out);
void SaveByteLeaf(uint8_t value, StreamBytes& out);
void SaveIntLeaf(int32_t value, StreamBytes& out);
// The text in code page 936, characters it cannot hold in their GB18030 form; the text ends at
// its first NUL character, and a lone surrogate half (which no encoding holds) is written as
// U+FFFD.
void SaveTextLeaf(std::u16string_view value, StreamBytes& out);

// Record writing: the key, a NUL and a length placeholder; EndStreamRecord writes the length of
// what was appended since. Fails for a value longer than 32 bits can say.
size_t BeginStreamRecord(std::string_view key, StreamBytes& out);
void EndStreamRecord(size_t placeholder, StreamBytes& out);

// Loads the value of a record: a fault found inside that no record below has taken becomes
// this record's (ExceptionStreamFault), a plain ExceptionParseStreamError of its value too.
template <class Load>
void LoadStreamRecordValue(StreamView bytes, const StreamRecordRef& record, std::string_view key, Load&& load) {
  try {
    load(RecordValue(bytes, record));
  } catch (ExceptionStreamFault& fault) {
    if (!fault.placed) {
      fault.placed = true;
      fault.at = record.key;
      fault.key = key;
    }
    throw;
  } catch (const ExceptionParseStreamError&) {
    throw ExceptionStreamFault(record.key, key);
  }
}

// Members of a structure, loaded against the structure's records. Loaders are called as
// load(const StreamRange&, T&), savers as save(const T&, StreamBytes&). A member without a
// record is ExceptionStreamFault::Missing.
template <class T, class Loader>
void LoadStreamMember(const StreamRecords& records, std::string_view key, T& target, Loader&& load) {
  const std::optional<StreamRecordRef> record = FirstStreamRecord(records, key);
  if (!record) throw ExceptionStreamFault::Missing(key);
  LoadStreamRecordValue(records.Bytes(), *record, key, [&](const StreamRange& value) { load(value, target); });
}

template <class T, class Saver>
void SaveStreamMember(StreamBytes& out, std::string_view key, const T& value, Saver&& save) {
  const size_t placeholder = BeginStreamRecord(key, out);
  save(value, out);
  EndStreamRecord(placeholder, out);
}

// Every record with the key, in file order, becomes one element (default-constructed, then
// loaded in place); no record gives an empty vector.
template <class T, class Loader>
void LoadStreamVector(const StreamRecords& records, std::string_view key, std::vector<T>& target, Loader&& load) {
  target.clear();
  const StreamView bytes = records.Bytes();
  for (const StreamRecordRef& record : records) {
    if (!StreamKeyEquals(bytes, record, key)) continue;
    target.emplace_back();
    LoadStreamRecordValue(bytes, record, key, [&](const StreamRange& value) { load(value, target.back()); });
  }
}

template <class T, class Saver>
void SaveStreamVector(StreamBytes& out, std::string_view key, const std::vector<T>& values, Saver&& save) {
  for (const T& value : values) SaveStreamMember(out, key, value, save);
}

// The value an entry or element starts from before it is loaded; a stored type whose default
// construction is costly (a program block starts with networks) specialises it.
template <class T>
struct StreamFresh {
  static T Make() { return T{}; }
};

// Entries of a map member: every record with the key is a structure of "key" (":d") and the
// entry's value, which `load` reads from the entry's records. Of two entries with one key the
// first stays.
template <class Map, class LoadValue>
void LoadStreamEntries(const StreamRecords& records, std::string_view key, Map& target, LoadValue&& load) {
  target.clear();
  const StreamView bytes = records.Bytes();
  for (const StreamRecordRef& record : records) {
    if (!StreamKeyEquals(bytes, record, key)) continue;
    LoadStreamRecordValue(bytes, record, key, [&](const StreamRange& range) {
      const StreamRecords entry(range);
      int32_t id = 0;
      LoadStreamMember(entry, "key", id, LoadIntLeaf);
      typename Map::mapped_type value = StreamFresh<typename Map::mapped_type>::Make();
      load(entry, value);
      target.try_emplace(static_cast<typename Map::key_type>(id), std::move(value));
    });
  }
}

template <class Map, class SaveValue>
void SaveStreamEntries(StreamBytes& out, std::string_view key, const Map& values, SaveValue&& save) {
  for (const auto& [id, value] : values) {
    const size_t placeholder = BeginStreamRecord(key, out);
    SaveStreamMember(out, "key", static_cast<int32_t>(id), SaveIntLeaf);
    save(value, out);
    EndStreamRecord(placeholder, out);
  }
}

// A map member: each entry holds "key" and then "value" (in ascending key order when written).
template <class Map, class Loader>
void LoadStreamMap(const StreamRecords& records, std::string_view key, Map& target, Loader&& load) {
  LoadStreamEntries(records, key, target, [&](const StreamRecords& entry, typename Map::mapped_type& value) {
    LoadStreamMember(entry, "value", value, load);
  });
}

template <class Map, class Saver>
void SaveStreamMap(StreamBytes& out, std::string_view key, const Map& values, Saver&& save) {
  SaveStreamEntries(out, key, values, [&](const typename Map::mapped_type& value, StreamBytes& o) {
    SaveStreamMember(o, "value", value, save);
  });
}

// A map whose entry values are vectors: each entry holds "key" and then one "value" record per
// element (only "key" for an empty vector).
template <class Map, class Loader>
void LoadStreamMapOfVectors(const StreamRecords& records, std::string_view key, Map& target, Loader&& load) {
  LoadStreamEntries(records, key, target, [&](const StreamRecords& entry, typename Map::mapped_type& values) {
    LoadStreamVector(entry, "value", values, load);
  });
}

template <class Map, class Saver>
void SaveStreamMapOfVectors(StreamBytes& out, std::string_view key, const Map& values, Saver&& save) {
  SaveStreamEntries(out, key, values, [&](const typename Map::mapped_type& elements, StreamBytes& o) {
    SaveStreamVector(o, "value", elements, save);
  });
}

// A structure being loaded: its value range checked once, members looked up by key.
class StreamStruct {
 public:
  explicit StreamStruct(const StreamRange& range) : records_(range) {}

  StreamView Bytes() const { return records_.Bytes(); }
  const StreamRecords& Records() const { return records_; }

  template <class T, class Loader>
  void Member(std::string_view key, T& target, Loader&& load) const {
    LoadStreamMember(records_, key, target, load);
  }
  template <class T, class Loader>
  void Vector(std::string_view key, std::vector<T>& target, Loader&& load) const {
    LoadStreamVector(records_, key, target, load);
  }
  template <class Map, class Loader>
  void Entries(std::string_view key, Map& target, Loader&& load) const {
    LoadStreamMap(records_, key, target, load);
  }
  template <class Map, class Loader>
  void VectorEntries(std::string_view key, Map& target, Loader&& load) const {
    LoadStreamMapOfVectors(records_, key, target, load);
  }
  int32_t Int(std::string_view key) const;
  bool Flag(std::string_view key) const;
  std::u16string Text(std::string_view key) const;

 private:
  StreamRecords records_;
};

// The whole file as bytes; ExceptionParseStreamError when it cannot be read or is empty, whose
// text says why and names the file (a FIFO, a device or a folder as what it is).
StreamBytes ReadProjectFileBytes(const std::u16string& path);

// What a path names when that is not a file ("is a FIFO (named pipe), not a file", a device, a
// socket, a folder) in the user interface's language, for a type as stat gives it (S_IFIFO...).
std::u16string NotAFileText(uint32_t type);

// That a file became shorter while it was read, from `had` bytes when opened to `now`.
std::u16string ShrunkFileText(uint64_t had, uint64_t now);

// Where a stream is read from piece by piece, so that a reader takes only the bytes it needs: a
// file, bytes in memory, or in a test a reader that counts what it is asked for.
class StreamSource {
 public:
  virtual ~StreamSource() = default;
  virtual uint64_t Size() const = 0;
  // The `size` bytes at `offset` (which lie within Size()) into `out`; ExceptionParseStreamError
  // when they cannot be read.
  virtual void Read(uint64_t offset, uint8_t* out, size_t size) = 0;
};

class StreamMemorySource final : public StreamSource {
 public:
  explicit StreamMemorySource(StreamView bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  void Read(uint64_t offset, uint8_t* out, size_t size) override;

 private:
  StreamView bytes_;
};

// A regular file, opened at once: ExceptionParseStreamError when it cannot be opened, is not a
// regular file (nothing else is opened at all) or is empty, with the reason and the file in its
// text. Its size is the one it had then; a read that the file no longer holds (it became
// shorter since) or that fails says so too.
class StreamFileSource final : public StreamSource {
 public:
  explicit StreamFileSource(const std::u16string& path);
  ~StreamFileSource() override;
  StreamFileSource(const StreamFileSource&) = delete;
  StreamFileSource& operator=(const StreamFileSource&) = delete;
  uint64_t Size() const override { return size_; }
  void Read(uint64_t offset, uint8_t* out, size_t size) override;

 private:
  std::u16string path_;
  int fd_ = -1;
  uint64_t size_ = 0;
};
// Reading a file record by record, for a reader that takes only the records its loaders use.

// The longest name a record may have: far beyond the name of any record a file of ours holds.
inline constexpr size_t StreamLongestKey = 255;

// The head of a record of a file: where it begins, its name, and where its value lies.
struct StreamHead {
  uint64_t at = 0;
  uint64_t begin = 0;
  uint64_t end = 0;
  size_t keyLength = 0;
  char bytes[StreamLongestKey + 5];  // the head as read: the name, its NUL and the length
  std::string_view Key() const { return {bytes, keyLength}; }
};

// The head of the record at `at`, which must lie whole before `end`: ExceptionStreamFault placed
// at `at` when it does not begin with a name (printable ASCII: every record of a file of ours
// has one), its name is longer than StreamLongestKey, `end` comes inside its head, or its value
// runs past `end` (Kind::Claims, with its name). Reads the head and nothing of the value.
StreamHead ReadStreamHead(plat::ReadAhead& file, uint64_t at, uint64_t end);

// What the records of a stored type hold, as far as such a reader must know: a leaf of one key
// (and one value length, unless any), or a structure of members, of each either the first record
// with its key (a plain member) or every one (a vector or map member).
struct StreamShape;
using StreamShapeRef = std::shared_ptr<const StreamShape>;
struct StreamShape {
  struct Member {
    std::string_view key;
    bool every = false;
    StreamShapeRef shape;
  };
  std::string_view leaf;  // ":t", ":b", ":d" or ":s"; empty for a structure
  int64_t length = -1;    // the value length of a leaf, -1 for any
  std::vector<Member> members;
};
const StreamShapeRef& FlagLeafShape();
const StreamShapeRef& ByteLeafShape();
const StreamShapeRef& IntLeafShape();
const StreamShapeRef& TextLeafShape();
StreamShapeRef StructShape(std::vector<StreamShape::Member> members);
// An entry of a map member ("key", then its one "value"), and of a map whose values are vectors
// ("key", then a "value" record per element).
StreamShapeRef MapEntryShape(StreamShapeRef value);
StreamShapeRef VectorEntryShape(StreamShapeRef element);

// Where bytes kept from a file came from: pieces of kept bytes, each at a file's byte.
class StreamPlaces {
 public:
  // The kept bytes from `kept` on lie in the file from `file` on (until the next piece).
  void Add(uint64_t kept, uint64_t file);
  // The file's byte of a kept byte.
  uint64_t FileByte(uint64_t kept) const;

 private:
  std::vector<std::pair<uint64_t, uint64_t>> pieces_;
};

// Takes from the records of a structure in a file what its shape uses, walking their heads
// through a window read ahead: records of other names, and all but the first of a plain member,
// are skipped without their values being read. Every record is checked before anything of it is
// kept: its head (ReadStreamHead, within the record that holds it), a leaf its key and its
// length, and a structure's plain members being there (ExceptionStreamFault, placed as the
// loaders place theirs, with the file's bytes). So a record that claims more than it can hold is
// refused before memory is taken for it, and the loaders then find in what is kept exactly what
// they would have found in the file.
class StreamKeeper {
 public:
  explicit StreamKeeper(plat::ReadAhead& file) : file_(file) {}
  // The size of what `record` of that shape keeps, its head included, checking all its records;
  // a fault that no record inside placed is placed at `record`.
  uint64_t Measure(const StreamHead& record, const StreamShape& shape);
  // Writes what it keeps to `out` (Measure's size, at the kept byte `keptAt`): its head and the
  // lengths of records whose content was skipped made to fit; every kept piece goes to `places`.
  void Keep(const StreamHead& record, const StreamShape& shape, uint8_t* out, uint64_t keptAt, StreamPlaces& places);

 private:
  // A record walked: where it begins, its name, and where its value lies.
  struct StreamRecordAt {
    uint64_t at = 0;
    uint64_t begin = 0;
    uint64_t end = 0;
    std::string_view key;
  };
  uint64_t Records(uint64_t begin, uint64_t end, const StreamShape& shape);
  uint64_t Member(const StreamRecordAt& head, const StreamShape& shape);
  uint64_t Leaf(const StreamRecordAt& member, const StreamShape& shape);
  void Put(const void* bytes, size_t size);

  plat::ReadAhead& file_;
  uint8_t* out_ = nullptr;  // null while measuring
  uint64_t written_ = 0;
  uint64_t keptAt_ = 0;
  StreamPlaces* places_ = nullptr;
};

// The file then holds exactly the bytes. They go to a temporary file beside it that replaces the
// old file only once completely written and flushed; every failure (an empty list, a folder
// that cannot be written, a full disk, an error that shows only at flush or close, a path that
// names no regular file, a link that is not followed) throws ExceptionParseStreamError with the
// reason and the file, or the folder that cannot be written, in its text, and leaves the old file
// as it was.
void WriteProjectFileBytes(const StreamBytes& bytes, const std::u16string& path);

} }  // namespace Tovra::VarnSoft
