#include "project/RecordStream.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "env/Exceptions.h"
#include "env/Helpers.h"
#include "model/RepairNotes.h"
#include "platform/os/ReadFile.h"
#include "platform/os/SaveFile.h"
#include "platform/text/Text.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

uint32_t ReadLength(StreamView bytes, uint32_t at) { return StreamLengthAt(bytes.data() + at); }

void AppendLength(uint32_t value, StreamBytes& out) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The one record a leaf's member value must hold, with its key and length checked: the range
// must end where its first record ends.
StreamRecordRef LeafRecord(const StreamRange& range, std::string_view key, int64_t length) {
  if (range.begin >= range.end) throw ExceptionParseStreamError();
  const StreamRecordRef leaf = ReadStreamRecord(range.bytes, range.begin, range.end);
  if (leaf.end != range.end || !StreamKeyEquals(range.bytes, leaf, key)) throw ExceptionParseStreamError();
  if (length >= 0 && leaf.end - leaf.begin != length) throw ExceptionParseStreamError();
  return leaf;
}

void SaveLeaf(std::string_view key, const uint8_t* value, size_t size, StreamBytes& out) {
  const size_t placeholder = BeginStreamRecord(key, out);
  out.insert(out.end(), value, value + size);
  EndStreamRecord(placeholder, out);
}

// A wide text as the stream can hold it: up to its first NUL, lone surrogate halves replaced.
std::u16string StorableText(std::u16string_view text) {
  std::u16string out(text.substr(0, text.find(u'\0')));
  for (size_t i = 0; i < out.size(); ++i) {
    const char16_t c = out[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF) {
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      out[i] = u'\uFFFD';
    }
  }
  return out;
}

}  // namespace

StreamRange WholeStream(StreamView bytes) {
  if (bytes.size() > std::numeric_limits<uint32_t>::max()) throw ExceptionParseStreamError();
  return {bytes, 0, static_cast<uint32_t>(bytes.size())};
}

StreamRecordRef ReadStreamRecord(StreamView bytes, uint32_t position, uint32_t end) {
  // A head without the NUL that ends its key, without room for its length, or with a length
  // that runs past the range that holds it.
  if (position >= end || end > bytes.size()) throw ExceptionStreamFault(position, {});
  const uint8_t* start = bytes.data() + position;
  const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(start, 0, end - position));
  if (!nul) throw ExceptionStreamFault(position, {});
  const uint32_t lengthAt = static_cast<uint32_t>(nul - bytes.data()) + 1;
  if (end - lengthAt < 4) throw ExceptionStreamFault(position, {});
  const uint32_t length = ReadLength(bytes, lengthAt);
  const uint32_t valueBegin = lengthAt + 4;
  if (length > end - valueBegin) throw ExceptionStreamFault(position, {});
  return {position, valueBegin, valueBegin + length};
}

void IndexStreamRecords(StreamView bytes, uint32_t begin, uint32_t end, StreamIndex& out) {
  out.clear();
  if (begin > end || end > bytes.size()) throw ExceptionParseStreamError();
  for (uint32_t position = begin; position < end; position = out.back().end)
    out.push_back(ReadStreamRecord(bytes, position, end));
}

StreamRecords::StreamRecords(const StreamRange& range) : range_(range) {
  if (range.begin > range.end || range.end > range.bytes.size()) throw ExceptionParseStreamError();
  for (uint32_t position = range.begin; position < range.end; ++count_) {
    const StreamRecordRef record = ReadStreamRecord(range.bytes, position, range.end);
    if (count_ < kAtHand) atHand_[count_] = {record.key, record.begin, record.end};
    position = record.end;
  }
}

StreamRecordRef StreamRecords::After(const StreamRecordRef& record) const {
  return ReadStreamRecord(range_.bytes, record.end, range_.end);
}

const StreamRecordRef* FindStreamRecord(StreamView bytes, const StreamIndex& index, std::string_view key) {
  for (const StreamRecordRef& record : index)
    if (StreamKeyEquals(bytes, record, key)) return &record;
  return nullptr;
}

std::optional<StreamRecordRef> FirstStreamRecord(const StreamRecords& records, std::string_view key) {
  for (const StreamRecordRef& record : records)
    if (StreamKeyEquals(records.Bytes(), record, key)) return record;
  return std::nullopt;
}

void LoadFlagLeaf(const StreamRange& range, bool& target) {
  target = range.bytes[LeafRecord(range, ":t", 1).begin] != 0;
}

void LoadByteLeaf(const StreamRange& range, uint8_t& target) { target = range.bytes[LeafRecord(range, ":b", 1).begin]; }

void LoadIntLeaf(const StreamRange& range, int32_t& target) {
  target = static_cast<int32_t>(ReadLength(range.bytes, LeafRecord(range, ":d", 4).begin));
}

void LoadTextLeaf(const StreamRange& range, std::u16string& target) {
  const StreamRecordRef record = LeafRecord(range, ":s", -1);
  std::string_view narrow(reinterpret_cast<const char*>(range.bytes.data()) + record.begin, record.end - record.begin);
  narrow = narrow.substr(0, narrow.find('\0'));
  NarrowToWide(narrow, target);
}

void SaveFlagLeaf(bool value, StreamBytes& out) {
  const uint8_t byte = value ? 1 : 0;
  SaveLeaf(":t", &byte, 1, out);
}

void SaveByteLeaf(uint8_t value, StreamBytes& out) { SaveLeaf(":b", &value, 1, out); }

void SaveIntLeaf(int32_t value, StreamBytes& out) {
  uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
  SaveLeaf(":d", bytes, 4, out);
}

void SaveTextLeaf(std::u16string_view value, StreamBytes& out) {
  std::string narrow;
  if (!WideToNarrow(StorableText(value), narrow)) throw ExceptionParseStreamError();
  SaveLeaf(":s", reinterpret_cast<const uint8_t*>(narrow.data()), narrow.size(), out);
}

size_t BeginStreamRecord(std::string_view key, StreamBytes& out) {
  out.insert(out.end(), key.begin(), key.end());
  out.push_back(0);
  const size_t placeholder = out.size();
  AppendLength(0, out);
  return placeholder;
}

void EndStreamRecord(size_t placeholder, StreamBytes& out) {
  const size_t length = out.size() - placeholder - 4;
  if (length > std::numeric_limits<uint32_t>::max()) throw ExceptionParseStreamError();
  for (int i = 0; i < 4; ++i) out[placeholder + i] = static_cast<uint8_t>(length >> (8 * i));
}

int32_t StreamStruct::Int(std::string_view key) const {
  int32_t value = 0;
  Member(key, value, LoadIntLeaf);
  return value;
}

bool StreamStruct::Flag(std::string_view key) const {
  bool value = false;
  Member(key, value, LoadFlagLeaf);
  return value;
}

std::u16string StreamStruct::Text(std::string_view key) const {
  std::u16string value;
  Member(key, value, LoadTextLeaf);
  return value;
}

std::u16string NotAFileText(uint32_t type) {
  switch (type) {
    case S_IFIFO:
      return SayInUiLanguage(u"is a FIFO (named pipe), not a file", u"是命名管道（FIFO），不是文件",
                             u"é um FIFO (pipe nomeado), não um arquivo");
    case S_IFCHR:
    case S_IFBLK:
      return SayInUiLanguage(u"is a device, not a file", u"是设备，不是文件", u"é um dispositivo, não um arquivo");
    case S_IFSOCK:
      return SayInUiLanguage(u"is a socket, not a file", u"是套接字，不是文件", u"é um soquete, não um arquivo");
    case S_IFDIR:
      return SayInUiLanguage(u"is a folder, not a file", u"是文件夹，不是文件", u"é uma pasta, não um arquivo");
    default:
      return SayInUiLanguage(u"is not a file", u"不是文件", u"não é um arquivo");
  }
}

namespace {

std::u16string Quoted(std::u16string_view text) { return u"\"" + std::u16string(text) + u"\""; }

// A file that cannot be read: what it is when it is no file, else the system's reason (or that
// it is empty), and the file.
[[noreturn]] void RefuseFileToRead(const std::u16string& path, int code, mode_t type) {
  if (type != 0 && type != S_IFREG) throw ExceptionParseStreamError(u"\r\n  " + Quoted(path) + u" " + NotAFileText(type));
  const std::u16string reason =
      code != 0 ? plat::Utf8ToUtf16(std::strerror(code))
                : std::u16string(SayInUiLanguage(u"The file is empty", u"文件为空", u"O arquivo está vazio"));
  throw ExceptionParseStreamError(u"\r\n  " + reason + u" : " + Quoted(path));
}

}  // namespace

StreamBytes ReadProjectFileBytes(const std::u16string& path) {
  // Offsets of the stream are 32-bit: a larger file cannot be one.
  StreamBytes bytes;
  int code = 0;
  mode_t type = 0;
  if (!plat::ReadRegularFile(plat::Utf16ToUtf8(path), bytes, std::numeric_limits<uint32_t>::max(), &code, &type))
    RefuseFileToRead(path, code, type);
  if (bytes.empty()) RefuseFileToRead(path, 0, S_IFREG);
  return bytes;
}

void StreamMemorySource::Read(uint64_t offset, uint8_t* out, size_t size) {
  if (offset > bytes_.size() || size > bytes_.size() - offset) throw ExceptionParseStreamError();
  // An empty value has no buffer to copy into (its pointer may be null): nothing to read.
  if (size == 0) return;
  std::memcpy(out, bytes_.data() + offset, size);
}

StreamFileSource::StreamFileSource(const std::u16string& path) : path_(path) {
  size_t size = 0;
  mode_t type = 0;
  fd_ = plat::OpenRegularFile(plat::Utf16ToUtf8(path), size, &type);
  if (fd_ < 0) RefuseFileToRead(path, errno, type);
  if (size == 0) {
    plat::CloseFile(fd_);
    RefuseFileToRead(path, 0, S_IFREG);
  }
  size_ = size;
}

StreamFileSource::~StreamFileSource() { plat::CloseFile(fd_); }

void StreamFileSource::Read(uint64_t offset, uint8_t* out, size_t size) {
  if (offset > size_ || size > size_ - offset) throw ExceptionParseStreamError();
  const long got = plat::ReadUpToAt(fd_, offset, reinterpret_cast<char*>(out), size);
  if (got == long(size)) return;
  if (got < 0) RefuseFileToRead(path_, errno, S_IFREG);
  // A file that shrank since it was opened ends short of what its size promised.
  const int64_t now = plat::FileSizeNow(fd_);
  throw ExceptionParseStreamError(u"\r\n  " +
                                  ShrunkFileText(size_, now >= 0 && uint64_t(now) < size_ ? uint64_t(now) : offset + uint64_t(got)) +
                                  u" : " + Quoted(path_));
}

std::u16string ShrunkFileText(uint64_t had, uint64_t now) {
  const std::u16string before = plat::Utf8ToUtf16(std::to_string(had));
  const std::u16string after = plat::Utf8ToUtf16(std::to_string(now));
  return SayInUiLanguage(u"The file became shorter while it was read: it had ", u"读取时文件变短了：打开时有 ",
                         u"O arquivo ficou mais curto durante a leitura: tinha ") +
         before + SayInUiLanguage(u" bytes when opened, ", u" 字节，现在只有 ", u" bytes ao ser aberto, agora tem ") + after +
         SayInUiLanguage(u" now", u" 字节", u"");
}

StreamHead ReadStreamHead(plat::ReadAhead& file, uint64_t at, uint64_t end) {
  using Kind = ExceptionStreamFault::Kind;
  StreamHead record;
  record.at = at;
  // Looked at where the window holds it. Names are mostly a few bytes: a short view first, the
  // rest of the head only for a longer one.
  const size_t room = size_t(std::min<uint64_t>(sizeof record.bytes, end - at));
  size_t got = std::min<size_t>(room, 16);
  const char* head = file.View(at, got);
  size_t keyLength = 0;
  for (;; ++keyLength) {
    if (keyLength == got) {
      if (got == room) throw ExceptionStreamFault(at, {}, Kind::Cut);
      got = room;
      head = file.View(at, got);
    }
    const auto c = static_cast<uint8_t>(head[keyLength]);
    if (c == 0) break;
    if (c < 0x20 || c > 0x7E) throw ExceptionStreamFault(at, {}, Kind::NoName);
    if (keyLength == StreamLongestKey) throw ExceptionStreamFault(at, {}, Kind::LongName);
  }
  if (keyLength == 0) throw ExceptionStreamFault(at, {}, Kind::NoName);
  if (keyLength + 5 > room) throw ExceptionStreamFault(at, {}, Kind::Cut);
  if (keyLength + 5 > got) head = file.View(at, keyLength + 5);
  std::memcpy(record.bytes, head, keyLength + 5);
  record.keyLength = keyLength;
  record.begin = at + keyLength + 5;
  const uint32_t length = StreamLengthAt(reinterpret_cast<const uint8_t*>(head) + keyLength + 1);
  if (length > end - record.begin) throw ExceptionStreamFault::Claim(at, record.Key(), length, end - record.begin);
  record.end = record.begin + length;
  return record;
}

namespace {

// Names are a few bytes: compared in place, not through a call for each.
bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

StreamShapeRef Leaf(std::string_view key, int64_t length) {
  auto shape = std::make_shared<StreamShape>();
  shape->leaf = key;
  shape->length = length;
  return shape;
}

}  // namespace

const StreamShapeRef& FlagLeafShape() {
  static const StreamShapeRef shape = Leaf(":t", 1);
  return shape;
}

const StreamShapeRef& ByteLeafShape() {
  static const StreamShapeRef shape = Leaf(":b", 1);
  return shape;
}

const StreamShapeRef& IntLeafShape() {
  static const StreamShapeRef shape = Leaf(":d", 4);
  return shape;
}

const StreamShapeRef& TextLeafShape() {
  static const StreamShapeRef shape = Leaf(":s", -1);
  return shape;
}

StreamShapeRef StructShape(std::vector<StreamShape::Member> members) {
  // The keeper notes the members found in one 64-bit word.
  if (members.size() > 64) throw ExceptionLogicError();
  auto shape = std::make_shared<StreamShape>();
  shape->members = std::move(members);
  return shape;
}

StreamShapeRef MapEntryShape(StreamShapeRef value) {
  return StructShape({{"key", false, IntLeafShape()}, {"value", false, std::move(value)}});
}

StreamShapeRef VectorEntryShape(StreamShapeRef element) {
  return StructShape({{"key", false, IntLeafShape()}, {"value", true, std::move(element)}});
}

void StreamPlaces::Add(uint64_t kept, uint64_t file) {
  // A piece that goes on where the last one lies (nothing skipped between) is part of it.
  if (!pieces_.empty() && file - kept == pieces_.back().second - pieces_.back().first) return;
  pieces_.emplace_back(kept, file);
}

uint64_t StreamPlaces::FileByte(uint64_t kept) const {
  auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), kept,
                                [](uint64_t k, const std::pair<uint64_t, uint64_t>& p) { return k < p.first; });
  if (piece == pieces_.begin()) return kept;
  --piece;
  return piece->second + (kept - piece->first);
}

uint64_t StreamKeeper::Measure(const StreamHead& record, const StreamShape& shape) {
  out_ = nullptr;
  places_ = nullptr;
  return Member({record.at, record.begin, record.end, record.Key()}, shape);
}

void StreamKeeper::Keep(const StreamHead& record, const StreamShape& shape, uint8_t* out, uint64_t keptAt,
                        StreamPlaces& places) {
  out_ = out;
  written_ = 0;
  keptAt_ = keptAt;
  places_ = &places;
  Member({record.at, record.begin, record.end, record.Key()}, shape);
  out_ = nullptr;
  places_ = nullptr;
}

uint64_t StreamKeeper::Records(uint64_t begin, uint64_t end, const StreamShape& shape) {
  // Most heads are a short name and its length, looked at where the window holds them; a longer
  // name, or a head that is no name, is read as ReadStreamHead reads it (which says what is wrong).
  constexpr size_t kQuick = 32;
  uint64_t kept = 0;
  uint64_t found = 0;  // the plain members found, a bit for each by its place in the shape
  const size_t count = shape.members.size();
  size_t next = 0;  // records come mostly in the order of the shape: the search starts there
  for (uint64_t at = begin; at < end;) {
    const size_t look = size_t(std::min<uint64_t>(kQuick, end - at));
    const char* view = file_.View(at, look);
    size_t keyLength = 0;
    while (keyLength < look && static_cast<uint8_t>(view[keyLength]) - 0x20u < 0x5Fu) ++keyLength;
    char quick[kQuick];
    StreamHead slow;
    StreamRecordAt record;
    record.at = at;
    if (keyLength > 0 && keyLength + 5 <= look && view[keyLength] == 0) {
      if (look == kQuick) {
        std::memcpy(quick, view, kQuick);
      } else {
        std::memcpy(quick, view, look);
      }
      record.key = {quick, keyLength};
      record.begin = at + keyLength + 5;
      const uint32_t length = StreamLengthAt(reinterpret_cast<const uint8_t*>(quick) + keyLength + 1);
      if (length > end - record.begin) throw ExceptionStreamFault::Claim(at, record.key, length, end - record.begin);
      record.end = record.begin + length;
    } else {
      slow = ReadStreamHead(file_, at, end);
      record = {slow.at, slow.begin, slow.end, slow.Key()};
    }
    at = record.end;
    size_t m = next;
    for (size_t tried = 0; tried < count && !SameKey(shape.members[m].key, record.key); ++tried) m = m + 1 == count ? 0 : m + 1;
    if (count == 0 || !SameKey(shape.members[m].key, record.key)) continue;
    next = shape.members[m].every ? m : (m + 1 == count ? 0 : m + 1);
    const StreamShape::Member& member = shape.members[m];
    if (!member.every) {
      if (found >> m & 1) continue;
      found |= uint64_t(1) << m;
    }
    kept += Member(record, *member.shape);
  }
  for (size_t m = 0; m < shape.members.size(); ++m)
    if (!shape.members[m].every && !(found >> m & 1)) throw ExceptionStreamFault::Missing(shape.members[m].key);
  return kept;
}

uint64_t StreamKeeper::Member(const StreamRecordAt& head, const StreamShape& shape) {
  uint64_t lengthAt = 0;
  if (out_) {
    places_->Add(keptAt_ + written_, head.at);
    Put(head.key.data(), head.key.size());
    Put("", 1);  // the NUL that ends the name
    lengthAt = written_;
    written_ += 4;
  }
  uint64_t value = 0;
  try {
    value = shape.leaf.empty() ? Records(head.begin, head.end, shape) : Leaf(head, shape);
  } catch (ExceptionStreamFault& fault) {
    if (!fault.placed) {
      fault.placed = true;
      fault.at = head.at;
      fault.key = head.key;
    }
    throw;
  }
  // No more than the record's own value, which its 32-bit length counts.
  if (out_) {
    for (int i = 0; i < 4; ++i) out_[lengthAt + size_t(i)] = static_cast<uint8_t>(value >> (8 * i));
  }
  return head.key.size() + 5 + value;
}

uint64_t StreamKeeper::Leaf(const StreamRecordAt& member, const StreamShape& shape) {
  // The member's value is exactly one leaf record, of the leaf's key and length: its head is
  // looked at in place, and read as a record's head (which says what is wrong) when it is not
  // the leaf's.
  const size_t leafHead = shape.leaf.size() + 5;
  uint64_t length = 0;
  const char* head = member.end - member.begin >= leafHead ? file_.View(member.begin, leafHead) : nullptr;
  if (head && SameKey({head, shape.leaf.size()}, shape.leaf) && head[shape.leaf.size()] == 0) {
    length = StreamLengthAt(reinterpret_cast<const uint8_t*>(head) + shape.leaf.size() + 1);
    const uint64_t room = member.end - member.begin - leafHead;
    if (length > room) throw ExceptionStreamFault::Claim(member.begin, shape.leaf, length, room);
    if (length != room) throw ExceptionStreamFault(member.at, member.key);
  } else {
    if (member.begin == member.end) throw ExceptionStreamFault(member.at, member.key);
    const StreamHead leaf = ReadStreamHead(file_, member.begin, member.end);
    if (leaf.end != member.end || !SameKey(leaf.Key(), shape.leaf)) throw ExceptionStreamFault(member.at, member.key);
    length = leaf.end - leaf.begin;
  }
  if (shape.length >= 0 && length != uint64_t(shape.length)) throw ExceptionStreamFault(member.at, member.key);
  const uint64_t size = member.end - member.begin;
  if (out_) {
    file_.Read(member.begin, reinterpret_cast<char*>(out_ + written_), size_t(size));
    written_ += size;
  }
  return size;
}

void StreamKeeper::Put(const void* bytes, size_t size) {
  std::memcpy(out_ + written_, bytes, size);
  written_ += size;
}

void WriteProjectFileBytes(const StreamBytes& bytes, const std::u16string& path) {
  if (bytes.empty()) throw ExceptionParseStreamError();
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  plat::SaveFailure failure;
  if (plat::SaveFileReplacing(plat::Utf16ToUtf8(path), view, &failure)) return;
  const std::u16string reason = plat::Utf8ToUtf16(failure.Reason());
  if (failure.notAFile != 0) throw ExceptionParseStreamError(u"\r\n  " + Quoted(path) + u" " + NotAFileText(failure.notAFile));
  if (!failure.folder.empty()) {
    // The file may well be writable: it is its folder, where the new file is made, that is not.
    const std::u16string folder = Quoted(plat::Utf8ToUtf16(failure.folder));
    throw ExceptionParseStreamError(
        u"\r\n  " +
        std::u16string(SayInUiLanguage(u"The folder ", u"无法写入文件夹 ", u"A pasta ")) + folder +
        SayInUiLanguage(u" cannot be written (", u"（", u" não pode ser gravada (") + reason +
        SayInUiLanguage(u")", u"）", u")"));
  }
  throw ExceptionParseStreamError(u"\r\n  " + reason + u" : " + Quoted(path));
}

} }  // namespace Tovra::VarnSoft
