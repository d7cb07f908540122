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

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "env/ExceptionBase.h"
#include "model/TextBounds.h"
#include "platform/os/ReadFile.h"

namespace Tovra { inline namespace VarnSoft {

// Every malformed stream and every file error of the stream and of the files built on it. A
// file that cannot be saved carries the system's reason and the file in its detail.
TOVRA_EXCEPTION_CLASS_DETAIL(ExceptionParseStreamError, ExceptionError, u"Parse Stream Error", u"解析流错误",
                      u"Erro de analisar fluxo")

// More than a reader's 32-bit offsets reach would be kept.
class ExceptionStreamTooLarge : public ExceptionParseStreamError {};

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
    NoName,    // it does not begin with a name (where a name is required: StreamNames::Printable)
    LongName,  // its name is longer than StreamLongestKey (likewise)
    Cut,       // what holds it ends inside its head: `room` bytes were left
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
  // A fault of a value being loaded, for the loader of the record that holds it to place there.
  static ExceptionStreamFault Unplaced() { return Missing({}); }
  // The record at `at` claims `claimed` bytes where `room` are left.
  static ExceptionStreamFault Claim(uint64_t at, std::string_view key, uint64_t claimed, uint64_t room,
                                    Kind kind = Kind::Claims) {
    ExceptionStreamFault fault(at, key, kind);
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

  // Where in what was read it lies, innermost first, for a reader that names the places of what
  // it reads (StreamShape::Member::place): each the place's tag, the element's place among its
  // member's records (from 0), and for an entry of a map the entry's key when it was read.
  struct Place {
    uint8_t tag = 0;
    uint32_t index = 0;
    std::optional<int32_t> id;
  };
  std::vector<Place> places;
};

// The most bytes a reader keeps of a file, which its 32-bit offsets reach.
inline constexpr uint64_t StreamMostKept = 0xFFFFFFFFu;

// Loads with a place: a fault inside gets the place (a plain ExceptionParseStreamError of the value
// becomes an unplaced fault with it, which the loader of the record that holds the value places).
template <class Load>
void LoadStreamPlaced(uint8_t tag, size_t index, std::optional<int32_t> id, Load&& load) {
  if (tag == 0) {
    load();
    return;
  }
  try {
    load();
  } catch (ExceptionStreamFault& fault) {
    fault.places.push_back({tag, uint32_t(index), id});
    throw;
  } catch (const ExceptionStreamTooLarge&) {
    throw;
  } catch (const ExceptionParseStreamError&) {
    ExceptionStreamFault fault = ExceptionStreamFault::Unplaced();
    fault.places.push_back({tag, uint32_t(index), id});
    throw fault;
  }
}

using StreamBytes = std::vector<uint8_t>;
using StreamView = std::span<const uint8_t>;

// One record of a buffer: offsets from the start of the buffer. The key runs from `key` to the
// NUL 5 bytes before `begin`; the value is [begin, end).
struct StreamRecordRef {
  uint32_t key = 0;
  uint32_t begin = 0;
  uint32_t end = 0;
};

// A value to be loaded: a range of a buffer.
struct StreamRange {
  StreamView bytes;
  uint32_t begin = 0;
  uint32_t end = 0;
};

// The whole buffer as one range; ExceptionParseStreamError when it is too large for 32-bit
// offsets.
StreamRange WholeStream(StreamView bytes);

// A record's length field: 4 bytes, least significant first.
inline uint32_t StreamLengthAt(const uint8_t* field) {
  return uint32_t(field[0]) | uint32_t(field[1]) << 8 | uint32_t(field[2]) << 16 | uint32_t(field[3]) << 24;
}

// What a reader appends to a vector member's key to count the elements it did not keep.
inline constexpr char StreamPastCapMark = '\x7F';

// The longest name that a reader compares or names in a message: far beyond the name of any
// record a file of ours holds. A longer name is one that no member reads.
inline constexpr size_t StreamLongestKey = 255;

// What a record's name may be. Any: any bytes up to its NUL, none at all included, as the format
// allows (a record that no member reads is skipped by its length, whatever its name). Printable:
// 1 to StreamLongestKey bytes of printable ASCII, as every record a file of ours was ever written
// with has at its top, where a record without such a name shows that the file is no project.
enum class StreamNames { Any, Printable };

// A record's head as taken where it lies: where it begins, where its value lies, and its name
// while the bytes it was looked at in stay valid (empty for a name longer than StreamLongestKey).
struct StreamHeadAt {
  uint64_t at = 0;
  uint64_t begin = 0;
  uint64_t end = 0;
  std::string_view key;
};

// The one rule by which every reader of the stream takes a record's head, in a buffer or in a
// file: the name runs to the first NUL, the 4 bytes of the length follow it, and the value must
// end within what holds the record, [at, end). `look(offset, count)` gives the `count` bytes at
// an offset within [at, end), valid until its next call; `firstLook` is how many bytes to look at
// first (a file's heads are mostly a few bytes; a buffer looks at all of them at once), and later
// looks are at most 64 KiB. ExceptionStreamFault placed at `at`: Kind::Cut when what holds the
// record ends before its NUL or inside its length, Kind::Claims (with the name) when its value
// runs past `end`, and for StreamNames::Printable Kind::NoName or Kind::LongName as soon as a
// byte of the name shows it.
template <class Look>
StreamHeadAt TakeStreamHead(Look&& look, uint64_t at, uint64_t end, StreamNames names, size_t firstLook) {
  using Kind = ExceptionStreamFault::Kind;
  constexpr size_t kMostLook = 64 * 1024;
  const uint64_t room = end - at;
  const bool printable = names == StreamNames::Printable;
  auto cut = [&] { return ExceptionStreamFault::Claim(at, {}, 0, room, Kind::Cut); };
  // The name: looked for in the first look, then in looks that take a name of the longest kind
  // and its length field whole, then on in steps of the largest look.
  size_t looked = size_t(std::min<uint64_t>(room, std::max<size_t>(firstLook, 1)));
  const char* view = look(at, looked);
  {
    // Most heads are a name of a few bytes and its length, whole in the first look.
    size_t name = 0;
    const size_t near = std::min<size_t>(looked, 16);
    bool shows = true;  // nothing so far that the name may not hold
    for (; name < near && view[name] != 0; ++name)
      if (printable) shows &= static_cast<uint8_t>(view[name]) - 0x20u < 0x5Fu;
    if (name < near && name + 5 <= looked && shows && (name > 0 || !printable)) {
      StreamHeadAt head;
      head.at = at;
      head.begin = at + name + 5;
      head.key = std::string_view(view, name);
      const uint32_t length = StreamLengthAt(reinterpret_cast<const uint8_t*>(view) + name + 1);
      if (length > end - head.begin) throw ExceptionStreamFault::Claim(at, head.key, length, end - head.begin);
      head.end = head.begin + length;
      return head;
    }
  }
  uint64_t keyLength = 0;
  uint64_t viewAt = 0;  // where the last look begins, from `at`
  for (uint64_t from = 0;;) {
    // Most names end within a few bytes: looked for in place before a search of the whole look.
    const char* nul = nullptr;
    const size_t near = size_t(std::min<uint64_t>(viewAt + looked - from, 16));
    for (size_t i = 0; i < near && !nul; ++i)
      if (view[from - viewAt + i] == 0) nul = view + (from - viewAt + i);
    if (!nul && near < viewAt + looked - from)
      nul = static_cast<const char*>(std::memchr(view + (from - viewAt + near), 0, size_t(viewAt + looked - from - near)));
    const uint64_t stop = nul ? viewAt + uint64_t(nul - view) : viewAt + looked;
    if (printable) {
      for (uint64_t i = from; i < stop; ++i) {
        const auto c = static_cast<uint8_t>(view[i - viewAt]);
        if (c < 0x20 || c > 0x7E) throw ExceptionStreamFault(at, {}, Kind::NoName);
        if (i == StreamLongestKey) throw ExceptionStreamFault(at, {}, Kind::LongName);
      }
      if (nul && stop == 0) throw ExceptionStreamFault(at, {}, Kind::NoName);
    }
    if (nul) {
      keyLength = stop;
      break;
    }
    from = viewAt + looked;
    if (from == room) throw cut();
    if (from < StreamLongestKey + 5) {
      viewAt = 0;
      looked = size_t(std::min<uint64_t>(room, StreamLongestKey + 5));
    } else {
      viewAt = from;
      looked = size_t(std::min<uint64_t>(room - from, kMostLook));
    }
    view = look(at + viewAt, looked);
  }
  if (room - keyLength < 5) throw cut();
  // The name and the length field in one look when the name is one a reader may compare.
  const bool named = keyLength <= StreamLongestKey;
  if (named && (viewAt != 0 || keyLength + 5 > looked)) view = look(at, size_t(keyLength) + 5);
  const char* field = named ? view + keyLength + 1 : look(at + keyLength + 1, 4);
  StreamHeadAt head;
  head.at = at;
  head.begin = at + keyLength + 5;
  if (named) head.key = std::string_view(view, size_t(keyLength));
  const uint32_t length = StreamLengthAt(reinterpret_cast<const uint8_t*>(field));
  if (length > end - head.begin) throw ExceptionStreamFault::Claim(at, head.key, length, end - head.begin);
  head.end = head.begin + length;
  return head;
}

// The record that starts at `position` of a buffer, within [position, end), by that rule.
StreamRecordRef ReadStreamRecord(StreamView bytes, uint32_t position, uint32_t end);

// The records of a range, in order: each head checked by the one rule (ReadStreamRecord) when
// made, the range ending exactly where its last record ends, and then walked in order. The first few are kept at hand, which is all that
// most structures hold; the others are read again where they lie, so that a range of many tiny
// records costs no memory beyond its bytes. A run of records of no name and no value (a run of
// zero bytes) is walked as the one record that begins it, its bytes looked at a word at a time,
// as a file's walk takes it (AfterStreamRecord): no member reads such a record.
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
  // The first record with the key, or none.
  std::optional<StreamRecordRef> First(std::string_view key) const;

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
// Whether two names are the same (same length, same bytes). Names are a few bytes: compared in
// place, not through a call for each.
inline bool StreamSameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}
// Whether the bytes begin with the head of a record named `key` whose value is `length` bytes
// long: the head that the one rule takes of such bytes, known without taking it, for a reader
// that knows what it expects (a leaf's name is two bytes: compared in place).
inline bool StreamHeadIs(const char* bytes, std::string_view key, uint64_t length) {
  const size_t n = key.size();
  const bool named = n == 2 ? bytes[0] == key[0] && bytes[1] == key[1] : StreamSameKey({bytes, n}, key);
  return named && bytes[n] == 0 && StreamLengthAt(reinterpret_cast<const uint8_t*>(bytes) + n + 1) == length;
}
// Whether the record's key is exactly `key`.
inline bool StreamKeyEquals(StreamView bytes, const StreamRecordRef& record, std::string_view key) {
  return StreamSameKey(StreamKey(bytes, record), key);
}
inline std::optional<StreamRecordRef> StreamRecords::First(std::string_view key) const {
  // Those at hand are compared where they are listed: most structures hold no more.
  const char* data = reinterpret_cast<const char*>(range_.bytes.data());
  const uint32_t held = std::min(count_, kAtHand);
  for (uint32_t i = 0; i < held; ++i) {
    const Place& place = atHand_[i];
    if (place.begin - 5 - place.key == key.size() && StreamSameKey({data + place.key, key.size()}, key)) return AtHand(i);
  }
  if (count_ <= kAtHand) return std::nullopt;
  StreamRecordRef record = AtHand(kAtHand - 1);
  for (uint32_t i = kAtHand; i < count_; ++i) {
    record = After(record);
    if (StreamKeyEquals(range_.bytes, record, key)) return record;
  }
  return std::nullopt;
}
// The first record with the key among the records, or none.
inline std::optional<StreamRecordRef> FirstStreamRecord(const StreamRecords& records, std::string_view key) {
  return records.First(key);
}
inline StreamRange RecordValue(StreamView bytes, const StreamRecordRef& record) {
  return {bytes, record.begin, record.end};
}

// Leaves. A loader gets the value range of the member that holds the leaf, which must hold
// exactly one record of the leaf's key and length (1 for ":t" and ":b", 4 for ":d"). A flag
// byte other than 0 reads as true. A text reads up to its first zero byte, as far as its bytes
// are code page 936 (or GB18030) text, and each sequence of bytes that is not as U+FFFD
// (plat::Cp936ToWideReplacing); or, for a reader that names what it replaced, each such byte kept
// as its mark (plat::Cp936ToWideKeeping), and `kept` set.
void LoadFlagLeaf(const StreamRange& range, bool& target);
void LoadByteLeaf(const StreamRange& range, uint8_t& target);
void LoadIntLeaf(const StreamRange& range, int32_t& target);
void LoadTextLeaf(const StreamRange& range, std::u16string& target);
void LoadTextLeafKeeping(const StreamRange& range, std::u16string& target, bool& kept);
void SaveFlagLeaf(bool value, StreamBytes& out);
void SaveByteLeaf(uint8_t value, StreamBytes& out);
void SaveIntLeaf(int32_t value, StreamBytes& out);
// The text in code page 936, characters it cannot hold in their GB18030 form; the text ends at
// its first NUL character, and a lone surrogate half (which no encoding holds) is written as
// U+FFFD. A text the converter refuses (none, while it works) is ExceptionParseStreamError naming
// the text and the character.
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

// A vector member of which a reader may have kept only the first elements (StreamKeeper), with
// the number of those past its cap (0 when none were), in one walk of the structure's records.
template <class T, class Loader>
void LoadStreamRows(const StreamRecords& records, std::string_view key, std::vector<T>& target, uint32_t& unread,
                    Loader&& load) {
  target.clear();
  unread = 0;
  const StreamView bytes = records.Bytes();
  for (const StreamRecordRef& record : records) {
    const std::string_view name = StreamKey(bytes, record);
    if (StreamSameKey(name, key)) {
      target.emplace_back();
      LoadStreamRecordValue(bytes, record, key, [&](const StreamRange& value) { load(value, target.back()); });
    } else if (name.size() == key.size() + 1 && name.back() == StreamPastCapMark && StreamSameKey(name.substr(0, key.size()), key)) {
      int32_t count = 0;
      LoadStreamRecordValue(bytes, record, name, [&](const StreamRange& value) { LoadIntLeaf(value, count); });
      unread = uint32_t(count);
    }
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

// What a path names when that is not a file ("is a FIFO (named pipe), not a file", a device, a
// socket, a folder) in the user interface's language, for a type as stat gives it (S_IFIFO...).
std::u16string NotAFileText(uint32_t type);

// That a file became shorter while it was read, from `had` bytes when opened to `now`.
std::u16string ShrunkFileText(uint64_t had, uint64_t now);
// That a file was changed while it was read.
std::u16string ChangedWhileReadText();
// That another program has a file open for writing, so that it cannot be read from one state.
std::u16string BeingWrittenText();

// Where a stream is read from piece by piece, so that a reader takes only the bytes it needs: a
// file, bytes in memory, or in a test a reader that counts what it is asked for.
class StreamSource {
 public:
  virtual ~StreamSource() = default;
  virtual uint64_t Size() const = 0;
  // The `size` bytes at `offset` (which lie within Size()) into `out`; ExceptionParseStreamError
  // when they cannot be read.
  virtual void Read(uint64_t offset, uint8_t* out, size_t size) = 0;
  // Called once everything is read: ExceptionParseStreamError, saying so, when the source can
  // tell that it changed while it was read, so that what was read is no state it ever had.
  virtual void RequireUnchanged() {}
  // Where its bytes from `offset` on may first be other than zero (plat::FileDataFrom): the bytes
  // before it are zero and need not be read.
  virtual uint64_t DataFrom(uint64_t offset) { return offset; }
};

class StreamMemorySource final : public StreamSource {
 public:
  explicit StreamMemorySource(StreamView bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  void Read(uint64_t offset, uint8_t* out, size_t size) override;

 private:
  StreamView bytes_;
};

// A regular file, opened at once to be read from one state (plat::OneStateFile):
// ExceptionParseStreamError when it cannot be opened, is not a regular file (nothing else is
// opened at all), is empty, is held open for writing by another program through the wait, or,
// where no lease can be had, is written again and again while its stamp is taken (that it
// changed), with the reason and the file in its text (a FIFO, a device or a folder as what it
// is). Its size is the one it had then; a read that the file no longer holds or that fails says
// so too, and so does RequireUnchanged when what was read is not one state of the file: that it
// became shorter, from how long to how long, or else that it changed.
class StreamFileSource final : public StreamSource {
 public:
  explicit StreamFileSource(const std::u16string& path);
  ~StreamFileSource() override;
  StreamFileSource(const StreamFileSource&) = delete;
  StreamFileSource& operator=(const StreamFileSource&) = delete;
  uint64_t Size() const override { return size_; }
  void Read(uint64_t offset, uint8_t* out, size_t size) override;
  void RequireUnchanged() override;
  uint64_t DataFrom(uint64_t offset) override { return plat::FileDataFrom(file_.Fd(), offset, size_); }

 private:
  // The file, stamped `now`, is not as it was opened; a read found it no longer than `found`.
  [[noreturn]] void RefuseChanged(const plat::FileStamp& now, uint64_t found) const;

  std::u16string path_;
  plat::OneStateFile file_;
  uint64_t size_ = 0;
};

// Reading a file record by record, for a reader that takes only the records its loaders use.

// The head of the record at `at` of a file read through the window, within [at, end), by the
// one rule (TakeStreamHead), looked at where the window holds it (most heads are a short name
// and its length). Reads the head and nothing of the value.
inline StreamHeadAt ReadStreamHead(plat::ReadAhead& file, uint64_t at, uint64_t end, StreamNames names) {
  constexpr size_t kFirstHeadLook = 32;
  return TakeStreamHead([&file](uint64_t offset, size_t count) { return file.View(offset, count); }, at, end, names,
                        kFirstHeadLook);
}

// Where a walk of the records of a file goes on after the record `head`, within [head.at, end):
// where it ends, or, after a record of no name and no value (5 zero bytes), where the run of such
// records that it begins ends. A run of zero bytes is one: its records, which the one rule would
// take one by one, are taken at the speed of the bytes.
inline uint64_t AfterStreamRecord(plat::ReadAhead& file, const StreamHeadAt& head, uint64_t end) {
  constexpr uint64_t kEmptyRecord = 5;
  if (head.end - head.at != kEmptyRecord) return head.end;
  return head.end + file.ZeroRun(head.end, end - head.end) / kEmptyRecord * kEmptyRecord;
}

// What the records of a stored type hold, as far as such a reader must know: a leaf of one key
// (and one value length, or a text of which a reader keeps no more than its kind holds), or a
// structure of members, of each either the first record with its key (a plain member) or every
// one (a vector or map member), the latter up to a number of them that the reader is given
// (`cap`, an index into its caps; -1: as many as come), those past it skipped; and of text leaves
// that make one text together (the lines of a comment; an STL line's name and its operands), no
// more than `whole` bytes, two of them apart where the text sets them apart.
struct StreamShape;
using StreamShapeRef = std::shared_ptr<const StreamShape>;
struct StreamShape {
  struct Member {
    std::string_view key;
    bool every = false;
    StreamShapeRef shape;
    int cap = -1;
    // Of elements past the cap, only those whose member of this key holds a text that is not
    // empty are counted (empty: every one).
    std::string_view counted = {};
    // Of the elements past the cap the first is kept and the others skipped: the list then holds
    // one more than the cap, which shows its repair that it held more (uncounted).
    bool marksPastCap = false;
    // The most bytes the texts of the member's leaves take together (with those of the other
    // members of its `group`, a number other than 0 shared within the structure), and the two
    // bytes that set each of them apart: between each two (Apart::Between), or before each
    // (Apart::Each); -1 for any. Past it they are kept up to a character beyond (which shows
    // their repair that they were longer), and the leaves after that are skipped. A whole that
    // depends on what the file holds (its PLC type) is one of the reader's caps instead
    // (`wholeCap`, an index into them; -1: `whole`).
    int64_t whole = -1;
    int wholeCap = -1;
    uint8_t group = 0;
    enum class Apart : uint8_t { None, Between, Each } apart = Apart::None;
    // The place of the first member of its group (its own without one): StructShape fills it in.
    uint8_t lead = 0;
    // The place a fault inside one of its records is said to lie in, a tag of the reader's (0:
    // none of its own): ExceptionStreamFault::places.
    uint8_t place = 0;
  };
  std::string_view leaf;  // ":t", ":b", ":d" or ":s"; empty for a structure
  int64_t length = -1;    // the value length of a leaf, -1 for any
  int64_t most = -1;      // the longest value of a text leaf, -1 for any
  std::vector<Member> members;
  uint64_t required = 0;  // the plain members, a bit for each by its place: StructShape fills it in
};
const StreamShapeRef& FlagLeafShape();
const StreamShapeRef& ByteLeafShape();
const StreamShapeRef& IntLeafShape();
// A text of a name (LongestNameBytes at most), and of a comment (LongestCommentBytes).
const StreamShapeRef& TextLeafShape();
const StreamShapeRef& CommentLeafShape();
StreamShapeRef StructShape(std::vector<StreamShape::Member> members);
// An entry of a map member ("key", then its one "value"), and of a map whose values are vectors
// ("key", then a "value" record per element, up to the cap).
StreamShapeRef MapEntryShape(StreamShapeRef value);
StreamShapeRef VectorEntryShape(StreamShapeRef element, int cap = -1, std::string_view counted = {});

// The record into which a reader counts the elements of a vector member past its cap: the
// member's key and this byte, which no member's key holds, with a ":d" leaf of their number
// (LoadStreamRows reads it).
std::string StreamPastCapKey(std::string_view key);

// Where bytes kept from a file came from: pieces of kept bytes, each at a file's byte.
class StreamPlaces {
 public:
  // The kept bytes from `kept` on lie in the file from `file` on (until the next piece). A piece
  // that goes on where the last one lies (nothing skipped between) is part of it.
  void Add(uint64_t kept, uint64_t file) {
    if (!pieces_.empty() && file - kept == pieces_.back().second - pieces_.back().first) return;
    pieces_.emplace_back(kept, file);
  }
  // The file's byte of a kept byte.
  uint64_t FileByte(uint64_t kept) const;

 private:
  std::vector<std::pair<uint64_t, uint64_t>> pieces_;
};

// The bytes a reader keeps of a file, appended piece by piece: the room is taken at once for as
// many as the records kept can hold, up to 64 MiB (its pages are not written before the bytes
// come), and grows as they come beyond that; each piece is checked against the room left. At
// most 4 GiB - 1 bytes (ExceptionStreamTooLarge), which the loaders' 32-bit offsets reach.
class StreamKept {
 public:
  // Room for `most` bytes at once (up to 64 MiB), as far as memory allows.
  void Reserve(uint64_t most);
  StreamView View() const { return {data_.get(), size_}; }
  size_t Size() const { return size_; }
  // `count` more bytes at the end, to be written at once.
  uint8_t* Append(size_t count) {
    if (count > room_ - size_) Grow(count);
    uint8_t* at = data_.get() + size_;
    size_ += count;
    return at;
  }
  void Put(const void* bytes, size_t count) {
    if (count > 0) std::memcpy(Append(count), bytes, count);
  }
  uint8_t* At(size_t offset) { return data_.get() + offset; }
  // Drops the bytes from `size` on.
  void Truncate(size_t size) { size_ = std::min(size_, size); }

 private:
  void Grow(size_t count);
  std::unique_ptr<uint8_t[]> data_;
  size_t size_ = 0;
  size_t room_ = 0;
};

// Takes from the records of a structure in a file what its shape uses, in one walk of their
// heads through a window read ahead, appending it to `out`: records of other names, whatever
// their names, all but the first of a plain member, and the elements of a vector member past its
// cap are skipped by their lengths, without their values being read (those past the cap counted
// into a record of StreamPastCapKey, or the first of them kept: marksPastCap). Each record is
// checked where the walk reaches it, before anything of it is kept: its head by the one rule
// within the record that holds it, a leaf its key and its length, and a structure's plain members
// being there (ExceptionStreamFault, placed as the loaders place theirs, with the file's bytes and
// the places of the members it lies in). What is kept is what was checked: a head is written from
// the bytes looked at, and of a leaf only its value is read on; of a text, only as far as its
// first zero byte (which ends it for a loader), and no more than a character past the bytes its
// kind holds (the rest of the record is skipped unread), its heads then written for what was
// kept. So whatever happens to the file meanwhile, nothing is written past what `out` holds, and
// the loaders find in what is kept what they would have found in a file of those bytes, a text
// cut past its bound aside. More than 4 GiB kept is refused.
class StreamKeeper {
 public:
  StreamKeeper(plat::ReadAhead& file, StreamKept& out, StreamPlaces& places, std::span<const uint32_t> caps = {})
      : file_(file), out_(out), places_(places), caps_(caps) {}
  // Keeps the record `head` (its value as that shape); a fault that no record inside placed is
  // placed at it.
  void Keep(const StreamHeadAt& head, const StreamShape& shape);
  // Whether anything kept so far lies beyond a bound of its shape (a text longer than its kind,
  // texts longer than their whole, a list with one past its cap): what their repair must cut.
  bool Beyond() const { return beyond_; }

 private:
  // Keeps a member's record; of a text leaf, no more than a character past `most` bytes. The
  // bytes of the text kept, up to its first zero byte when `measured` (else its length), and 0
  // for anything else.
  uint64_t Member(const StreamHeadAt& head, const StreamShape& shape, uint64_t most, bool measured);
  void Records(uint64_t begin, uint64_t end, const StreamShape& shape);
  uint64_t Leaf(const StreamHeadAt& member, const StreamShape& shape, uint64_t most, bool measured);
  bool Counts(const StreamHeadAt& element, std::string_view counted);
  // The key of the map entry `entry`, for a message only; none when it cannot be read.
  std::optional<int32_t> EntryKey(const StreamHeadAt& entry);

  plat::ReadAhead& file_;
  StreamKept& out_;
  StreamPlaces& places_;
  std::span<const uint32_t> caps_;
  bool beyond_ = false;
};

// The file then holds exactly the bytes. They go to a temporary file beside it that replaces the
// old file only once completely written and flushed; every failure (an empty list, a folder
// that cannot be written, a full disk, an error that shows only at flush or close, a path that
// names no regular file, a link that is not followed) throws ExceptionParseStreamError with the
// reason and the file, or the folder that cannot be written, in its text, and leaves the old file
// as it was.
void WriteProjectFileBytes(const StreamBytes& bytes, const std::u16string& path);

} }  // namespace Tovra::VarnSoft
