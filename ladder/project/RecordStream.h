// The record stream in which projects and the ladder editor's clipboard payloads are stored: a
// tree of keyed, length-prefixed records. A record is its key (ASCII, no NUL), a NUL, the value's
// length as an unsigned 32-bit little-endian number and the value. A value is either one leaf
// record (":t" flag, ":b" byte, ":d" signed 32-bit integer, ":s" code page 936 text) or a list
// of records. A structure stores its members under "#1", "#2", ...; a vector member writes one
// record per element under the member's key, a map member one record per entry ("key", then
// "value") in ascending key order. Readers find members by key: record order does not matter and
// records nobody asks for are skipped.
//
// Reading works on any byte buffer (a file read whole, the clipboard, a fuzzer's input) and
// never trusts it: every length is checked against the range that holds it, and a loader only
// descends as deep as the stored types go, so a malformed stream always ends in
// ExceptionParseStreamError, never in a crash or an allocation beyond the buffer's size.
// Nothing here keeps state between calls.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "env/ExceptionBase.h"

namespace Tovra { inline namespace VarnSoft {

// Every malformed stream and every file error of the stream and of the files built on it. A
// file that cannot be saved carries the system's reason and the file in its detail.
TOVRA_EXCEPTION_CLASS_DETAIL(ExceptionParseStreamError, ExceptionError, u"Parse Stream Error", u"解析流错误",
                      u"Erro de analisar fluxo")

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

// Whether the record's key is exactly `key` (same length, same bytes).
bool StreamKeyEquals(StreamView bytes, const StreamRecordRef& record, std::string_view key);
std::string_view StreamKey(StreamView bytes, const StreamRecordRef& record);
// The first record with the key, or null.
const StreamRecordRef* FindStreamRecord(StreamView bytes, const StreamIndex& index, std::string_view key);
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

// Members of a structure, loaded against the structure's index. Loaders are called as
// load(const StreamRange&, T&), savers as save(const T&, StreamBytes&).
template <class T, class Loader>
void LoadStreamMember(StreamView bytes, const StreamIndex& index, std::string_view key, T& target, Loader&& load) {
  const StreamRecordRef* record = FindStreamRecord(bytes, index, key);
  if (!record) throw ExceptionParseStreamError();
  load(RecordValue(bytes, *record), target);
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
void LoadStreamVector(StreamView bytes, const StreamIndex& index, std::string_view key, std::vector<T>& target,
                      Loader&& load) {
  target.clear();
  for (const StreamRecordRef& record : index) {
    if (!StreamKeyEquals(bytes, record, key)) continue;
    target.emplace_back();
    load(RecordValue(bytes, record), target.back());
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
// entry's value, which `load` reads from the entry's index. Of two entries with one key the
// first stays.
template <class Map, class LoadValue>
void LoadStreamEntries(StreamView bytes, const StreamIndex& index, std::string_view key, Map& target,
                       LoadValue&& load) {
  target.clear();
  StreamIndex entry;
  for (const StreamRecordRef& record : index) {
    if (!StreamKeyEquals(bytes, record, key)) continue;
    IndexStreamRecords(RecordValue(bytes, record), entry);
    int32_t id = 0;
    LoadStreamMember(bytes, entry, "key", id, LoadIntLeaf);
    typename Map::mapped_type value = StreamFresh<typename Map::mapped_type>::Make();
    load(entry, value);
    target.try_emplace(static_cast<typename Map::key_type>(id), std::move(value));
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
void LoadStreamMap(StreamView bytes, const StreamIndex& index, std::string_view key, Map& target, Loader&& load) {
  LoadStreamEntries(bytes, index, key, target, [&](const StreamIndex& entry, typename Map::mapped_type& value) {
    LoadStreamMember(bytes, entry, "value", value, load);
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
void LoadStreamMapOfVectors(StreamView bytes, const StreamIndex& index, std::string_view key, Map& target,
                            Loader&& load) {
  LoadStreamEntries(bytes, index, key, target, [&](const StreamIndex& entry, typename Map::mapped_type& values) {
    LoadStreamVector(bytes, entry, "value", values, load);
  });
}

template <class Map, class Saver>
void SaveStreamMapOfVectors(StreamBytes& out, std::string_view key, const Map& values, Saver&& save) {
  SaveStreamEntries(out, key, values, [&](const typename Map::mapped_type& elements, StreamBytes& o) {
    SaveStreamVector(o, "value", elements, save);
  });
}

// A structure being loaded: its value range indexed once, members looked up by key.
class StreamStruct {
 public:
  explicit StreamStruct(const StreamRange& range) : bytes_(range.bytes) { IndexStreamRecords(range, index_); }

  StreamView Bytes() const { return bytes_; }
  const StreamIndex& Index() const { return index_; }

  template <class T, class Loader>
  void Member(std::string_view key, T& target, Loader&& load) const {
    LoadStreamMember(bytes_, index_, key, target, load);
  }
  template <class T, class Loader>
  void Vector(std::string_view key, std::vector<T>& target, Loader&& load) const {
    LoadStreamVector(bytes_, index_, key, target, load);
  }
  template <class Map, class Loader>
  void Entries(std::string_view key, Map& target, Loader&& load) const {
    LoadStreamMap(bytes_, index_, key, target, load);
  }
  template <class Map, class Loader>
  void VectorEntries(std::string_view key, Map& target, Loader&& load) const {
    LoadStreamMapOfVectors(bytes_, index_, key, target, load);
  }
  int32_t Int(std::string_view key) const;
  bool Flag(std::string_view key) const;
  std::u16string Text(std::string_view key) const;

 private:
  StreamView bytes_;
  StreamIndex index_;
};

// The whole file as bytes; ExceptionParseStreamError when it cannot be read or is empty.
StreamBytes ReadProjectFileBytes(const std::u16string& path);
// The file then holds exactly the bytes. They go to a temporary file beside it that replaces the
// old file only once completely written and flushed; every failure (an empty list, a folder
// that cannot be written, a full disk, an error that shows only at flush or close) throws
// ExceptionParseStreamError and leaves the old file as it was.
void WriteProjectFileBytes(const StreamBytes& bytes, const std::u16string& path);

} }  // namespace Tovra::VarnSoft
