#include "project/RecordStream.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "env/Exceptions.h"
#include "env/Helpers.h"
#include "env/Language.h"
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

}  // namespace

StreamRange WholeStream(StreamView bytes) {
  if (bytes.size() > std::numeric_limits<uint32_t>::max()) throw ExceptionParseStreamError();
  return {bytes, 0, static_cast<uint32_t>(bytes.size())};
}

StreamRecordRef ReadStreamRecord(StreamView bytes, uint32_t position, uint32_t end) {
  if (position >= end || end > bytes.size()) throw ExceptionStreamFault(position, {});
  const char* data = reinterpret_cast<const char*>(bytes.data());
  const StreamHeadAt head = TakeStreamHead([data](uint64_t offset, size_t) { return data + offset; }, position, end,
                                           StreamNames::Any, end - position);
  return {position, uint32_t(head.begin), uint32_t(head.end)};
}

namespace {

// Where a walk of the records of a buffer goes on after the record, within `end`: where it ends,
// or, after a record of no name and no value (5 zero bytes), where the run of such records that
// it begins ends.
uint32_t AfterRecord(StreamView bytes, const StreamRecordRef& record, uint32_t end) {
  constexpr uint32_t kEmptyRecord = 5;
  if (record.end - record.key != kEmptyRecord) [[likely]]
    return record.end;
  const size_t zeros = plat::LeadingZeroBytes(reinterpret_cast<const char*>(bytes.data()) + record.end, end - record.end);
  return record.end + uint32_t(zeros / kEmptyRecord * kEmptyRecord);
}

}  // namespace

StreamRecords::StreamRecords(const StreamRange& range) : range_(range) {
  if (range.begin > range.end || range.end > range.bytes.size()) throw ExceptionParseStreamError();
  for (uint32_t position = range.begin; position < range.end; ++count_) {
    const StreamRecordRef record = ReadStreamRecord(range.bytes, position, range.end);
    if (count_ < kAtHand) atHand_[count_] = {record.key, record.begin, record.end};
    position = AfterRecord(range.bytes, record, range.end);
  }
}

StreamRecordRef StreamRecords::After(const StreamRecordRef& record) const {
  return ReadStreamRecord(range_.bytes, AfterRecord(range_.bytes, record, range_.end), range_.end);
}

void LoadFlagLeaf(const StreamRange& range, bool& target) {
  target = range.bytes[LeafRecord(range, ":t", 1).begin] != 0;
}

void LoadByteLeaf(const StreamRange& range, uint8_t& target) { target = range.bytes[LeafRecord(range, ":b", 1).begin]; }

void LoadIntLeaf(const StreamRange& range, int32_t& target) {
  target = static_cast<int32_t>(ReadLength(range.bytes, LeafRecord(range, ":d", 4).begin));
}

namespace {

// The text of a text leaf's value: up to its first zero byte.
inline std::string_view TextLeafBytes(const StreamRange& range) {
  const StreamRecordRef record = LeafRecord(range, ":s", -1);
  std::string_view narrow(reinterpret_cast<const char*>(range.bytes.data()) + record.begin, record.end - record.begin);
  return narrow.substr(0, narrow.find('\0'));
}

}  // namespace

// (Most texts convert: only where one does not is the conversion that goes on past what does not
// called, which converts it again.)
void LoadTextLeaf(const StreamRange& range, std::u16string& target) {
  const std::string_view bytes = TextLeafBytes(range);
  if (!plat::Cp936ToWide(bytes, target)) plat::Cp936ToWideReplacing(bytes, target);
}

void LoadTextLeafKeeping(const StreamRange& range, std::u16string& target, bool& kept) {
  const std::string_view bytes = TextLeafBytes(range);
  if (!plat::Cp936ToWide(bytes, target) && plat::Cp936ToWideKeeping(bytes, target) > 0) kept = true;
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

namespace {

[[noreturn]] void RefuseText(std::u16string_view value) {
  throw ExceptionParseStreamError(u"\r\n  " + UnwrittenTextWords(value, std::nullopt));
}

}  // namespace

void SaveTextLeaf(std::u16string_view value, StreamBytes& out) {
  std::string narrow;
  if (!WideToNarrow(StorableText(value), narrow)) RefuseText(value);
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
      code != 0 ? SystemReasonText(code)
                : std::u16string(SayInUiLanguage(u"The file is empty", u"文件为空", u"O arquivo está vazio"));
  throw ExceptionParseStreamError(u"\r\n  " + reason + u" : " + Quoted(path));
}

}  // namespace

std::u16string ChangedWhileReadText() {
  return SayInUiLanguage(u"The file was changed while it was read", u"读取时文件被修改了", u"O arquivo foi alterado durante a leitura");
}

std::u16string BeingWrittenText() {
  return SayInUiLanguage(u"Another program is writing the file", u"另一个程序正在写入该文件", u"Outro programa está gravando o arquivo");
}

void StreamMemorySource::Read(uint64_t offset, uint8_t* out, size_t size) {
  if (offset > bytes_.size() || size > bytes_.size() - offset) throw ExceptionParseStreamError();
  // An empty value has no buffer to copy into (its pointer may be null): nothing to read.
  if (size == 0) return;
  std::memcpy(out, bytes_.data() + offset, size);
}

StreamFileSource::StreamFileSource(const std::u16string& path) : path_(path) {
  mode_t type = 0;
  switch (file_.Open(plat::Utf16ToUtf8(path), &type)) {
    case plat::OneStateFile::Opened::Failed:
      RefuseFileToRead(path, file_.Error(), type);
    case plat::OneStateFile::Opened::BeingWritten:
      throw ExceptionParseStreamError(u"\r\n  " + BeingWrittenText() + u" : " + Quoted(path));
    case plat::OneStateFile::Opened::NeverSettled:
      throw ExceptionParseStreamError(u"\r\n  " + ChangedWhileReadText() + u" : " + Quoted(path));
    case plat::OneStateFile::Opened::Yes:
      break;
  }
  const plat::FileStamp& stamp = file_.Stamp();
  if (stamp.size <= 0) RefuseFileToRead(path, stamp.size < 0 ? file_.Error() : 0, S_IFREG);
  size_ = uint64_t(stamp.size);
}

StreamFileSource::~StreamFileSource() = default;

void StreamFileSource::Read(uint64_t offset, uint8_t* out, size_t size) {
  if (offset > size_ || size > size_ - offset) throw ExceptionParseStreamError();
  const long got = plat::ReadUpToAt(file_.Fd(), offset, reinterpret_cast<char*>(out), size);
  if (got == long(size)) return;
  if (got < 0) RefuseFileToRead(path_, errno, S_IFREG);
  // A file that shrank since it was opened ends short of what its size promised.
  RefuseChanged(plat::StampFile(file_.Fd()), offset + uint64_t(got));
}

void StreamFileSource::RequireUnchanged() {
  plat::FileStamp now;
  if (!file_.Unchanged(&now)) RefuseChanged(now, std::numeric_limits<uint64_t>::max());
}

void StreamFileSource::RefuseChanged(const plat::FileStamp& now, uint64_t found) const {
  const uint64_t length = now.size >= 0 ? std::min(uint64_t(now.size), found) : found;
  const std::u16string why = length < size_ ? ShrunkFileText(size_, length) : ChangedWhileReadText();
  throw ExceptionParseStreamError(u"\r\n  " + why + u" : " + Quoted(path_));
}

std::u16string ShrunkFileText(uint64_t had, uint64_t now) {
  const std::u16string before = plat::Utf8ToUtf16(std::to_string(had));
  const std::u16string after = plat::Utf8ToUtf16(std::to_string(now));
  return SayInUiLanguage(u"The file became shorter while it was read: it had ", u"读取时文件变短了：打开时有 ",
                         u"O arquivo ficou mais curto durante a leitura: tinha ") +
         before + SayInUiLanguage(u" bytes when opened, ", u" 字节，现在只有 ", u" bytes ao ser aberto, agora tem ") + after +
         SayInUiLanguage(u" now", u" 字节", u"");
}

namespace {

StreamShapeRef Leaf(std::string_view key, int64_t length, int64_t most = -1) {
  auto shape = std::make_shared<StreamShape>();
  shape->leaf = key;
  shape->length = length;
  shape->most = most;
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
  static const StreamShapeRef shape = Leaf(":s", -1, LongestNameBytes);
  return shape;
}

const StreamShapeRef& CommentLeafShape() {
  static const StreamShapeRef shape = Leaf(":s", -1, LongestCommentBytes);
  return shape;
}

StreamShapeRef StructShape(std::vector<StreamShape::Member> members) {
  // The keeper notes the members found in one 64-bit word.
  if (members.size() > 64) throw ExceptionLogicError();
  for (size_t m = 0; m < members.size(); ++m) {
    members[m].lead = uint8_t(m);
    for (size_t g = 0; g < m && members[m].group != 0; ++g)
      if (members[g].group == members[m].group) {
        members[m].lead = uint8_t(g);
        break;
      }
  }
  auto shape = std::make_shared<StreamShape>();
  for (size_t m = 0; m < members.size(); ++m)
    if (!members[m].every) shape->required |= uint64_t(1) << m;
  shape->members = std::move(members);
  return shape;
}

StreamShapeRef MapEntryShape(StreamShapeRef value) {
  return StructShape({{"key", false, IntLeafShape()}, {"value", false, std::move(value)}});
}

StreamShapeRef VectorEntryShape(StreamShapeRef element, int cap, std::string_view counted) {
  return StructShape({{"key", false, IntLeafShape()}, {"value", true, std::move(element), cap, counted}});
}

std::string StreamPastCapKey(std::string_view key) { return std::string(key) + StreamPastCapMark; }

namespace {

constexpr size_t kMostKept = StreamMostKept;
// The most room taken before the bytes come: what a record claims is only an upper bound (a
// file of holes may claim gigabytes and hold little), so beyond this the room grows with them.
constexpr size_t kMostRoomAhead = size_t(64) << 20;

}  // namespace

void StreamKept::Reserve(uint64_t most) {
  const size_t room = size_t(std::min<uint64_t>(most, kMostRoomAhead));
  if (room <= room_) return;
  try {
    std::unique_ptr<uint8_t[]> data(new uint8_t[room]);
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    room_ = room;
  } catch (const std::bad_alloc&) {
    // It grows as the bytes come.
  }
}

void StreamKept::Grow(size_t count) {
  if (count > kMostKept - size_) throw ExceptionStreamTooLarge();
  const size_t needed = size_ + count;
  const size_t room = std::min(kMostKept, std::max({needed, room_ + room_ / 2, size_t(64 * 1024)}));
  std::unique_ptr<uint8_t[]> data(new uint8_t[room]);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  room_ = room;
}

uint64_t StreamPlaces::FileByte(uint64_t kept) const {
  auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), kept,
                                [](uint64_t k, const std::pair<uint64_t, uint64_t>& p) { return k < p.first; });
  if (piece == pieces_.begin()) return kept;
  --piece;
  return piece->second + (kept - piece->first);
}

void StreamKeeper::Keep(const StreamHeadAt& head, const StreamShape& shape) {
  Member(head, shape, std::numeric_limits<uint64_t>::max(), false);
}

uint64_t StreamKeeper::Member(const StreamHeadAt& head, const StreamShape& shape, uint64_t most, bool measured) {
  places_.Add(out_.Size(), head.at);
  if (!shape.leaf.empty()) return Leaf(head, shape, most, measured);
  // The name, the NUL that ends it, and the length to come.
  uint8_t* written = out_.Append(head.key.size() + 5);
  std::memcpy(written, head.key.data(), head.key.size());
  written[head.key.size()] = 0;
  const size_t lengthAt = out_.Size() - 4;
  try {
    Records(head.begin, head.end, shape);
  } catch (ExceptionStreamFault& fault) {
    if (!fault.placed) {
      fault.placed = true;
      fault.at = head.at;
      fault.key = head.key;
    }
    throw;
  }
  // What was kept of the value, which the whole kept size (at most 4 GiB) bounds.
  const size_t length = out_.Size() - lengthAt - 4;
  uint8_t* field = out_.At(lengthAt);
  for (int i = 0; i < 4; ++i) field[i] = static_cast<uint8_t>(length >> (8 * i));
  return 0;
}

void StreamKeeper::Records(uint64_t begin, uint64_t end, const StreamShape& shape) {
  using Apart = StreamShape::Member::Apart;
  uint64_t found = 0;  // the plain members found, a bit for each by its place in the shape
  uint32_t taken[64];  // of each member taken as often as it comes, the elements kept
  uint32_t past[64];   // and those counted past its cap
  uint64_t spent[64];  // of each group of texts bounded together (by its lead), their bytes so far
  const size_t count = shape.members.size();
  for (size_t m = 0; m < count; ++m) {
    taken[m] = past[m] = 0;
    spent[m] = 0;
  }
  size_t next = 0;       // records come mostly in the order of the shape: the search starts there
  bool counted = false;  // whether any were counted past a cap
  for (uint64_t at = begin; at < end;) {
    const StreamHeadAt record = ReadStreamHead(file_, at, end, StreamNames::Any);
    if (count == 0 || record.key.empty()) {
      at = AfterStreamRecord(file_, record, end);
      continue;
    }
    at = record.end;
    size_t m = next;
    for (size_t tried = 0; tried < count && !StreamSameKey(shape.members[m].key, record.key); ++tried) m = m + 1 == count ? 0 : m + 1;
    const StreamShape::Member& member = shape.members[m];
    if (!StreamSameKey(member.key, record.key)) continue;
    next = member.every ? m : (m + 1 == count ? 0 : m + 1);
    if (!member.every) {
      if (found >> m & 1) continue;
      found |= uint64_t(1) << m;
    } else if (member.cap >= 0 && size_t(member.cap) < caps_.size()) {
      const uint32_t cap = caps_[size_t(member.cap)];
      if (taken[m] >= cap) {
        // Past the cap: skipped by its length, and counted; or the first kept, for the repair.
        if (member.marksPastCap && taken[m] == cap) {
          beyond_ = true;
        } else {
          if (!member.marksPastCap && (member.counted.empty() || Counts(record, member.counted))) {
            ++past[m];
            counted = true;
          }
          continue;
        }
      }
    }
    // A text is kept up to a character past its kind; of the elements of texts bounded together,
    // past what is left of their whole, and once beyond it the elements after it are skipped (a
    // plain member, which is required, counts toward the whole and keeps its kind's bound).
    uint64_t most = uint64_t(member.shape->most);  // -1: any
    uint64_t apart = 0;
    int64_t whole = member.whole;  // -1: any
    if (member.wholeCap >= 0) whole = size_t(member.wholeCap) < caps_.size() ? int64_t(caps_[size_t(member.wholeCap)]) : -1;
    const bool bounded = whole >= 0;
    if (bounded) {
      apart = member.apart == Apart::Each || (member.apart == Apart::Between && taken[m] > 0) ? 2 : 0;
      const uint64_t together = spent[member.lead];
      if (member.every) {
        if (together > uint64_t(whole)) continue;
        const uint64_t left = uint64_t(whole) - together;
        most = std::min(most, left >= apart ? left - apart : 0);
      }
    }
    StreamHeadAt kept = record;
    kept.key = member.key;  // the name as it stays, beyond the window's next look
    uint64_t text = 0;
    try {
      text = Member(kept, *member.shape, most, bounded);
    } catch (ExceptionStreamFault& fault) {
      if (member.place != 0) {
        const bool entry = !member.shape->members.empty() && member.shape->members[0].key == "key";
        fault.places.push_back({member.place, taken[m], entry ? EntryKey(record) : std::nullopt});
      }
      throw;
    }
    if (text > most) beyond_ = true;
    if (bounded && (spent[member.lead] += apart + text) > uint64_t(whole)) beyond_ = true;
    ++taken[m];
  }
  if ((found & shape.required) != shape.required) {
    for (size_t m = 0;; ++m)
      if (shape.required >> m & ~found >> m & 1) throw ExceptionStreamFault::Missing(shape.members[m].key);
  }
  for (size_t m = 0; m < count && counted; ++m) {
    if (past[m] == 0) continue;
    const std::string key = StreamPastCapKey(shape.members[m].key);
    StreamBytes record;
    SaveStreamMember(record, key, int32_t(past[m]), SaveIntLeaf);
    out_.Put(record.data(), record.size());
  }
}

uint64_t StreamKeeper::Leaf(const StreamHeadAt& member, const StreamShape& shape, uint64_t most, bool measured) {
  // The member's value is exactly one leaf record, of the leaf's key and length, taken by the one
  // rule within the member.
  constexpr uint64_t kSmallRecord = 96;  // a number, a flag, a byte, most texts: looked at whole
  const uint64_t size = member.end - member.begin;
  // No leaf at all.
  if (size == 0) throw ExceptionStreamFault(member.at, member.key);
  // The member is kept as it lies when it is small: its head (as it was checked: the window may
  // have been read again since) and its leaf, from one look; else its head and its leaf's are
  // written from what was checked, and the leaf's value follows.
  const size_t headLength = member.key.size() + 5;
  const size_t whole = member.end - member.at <= kSmallRecord ? size_t(member.end - member.at) : 0;
  const char* record = nullptr;
  if (whole > 0) {
    record = file_.View(member.at, whole);
    if (!StreamHeadIs(record, member.key, size)) throw ExceptionStreamFault(member.at, member.key);
  }
  // The leaf's head by the one rule. Where the bytes in hand are the head that the member must
  // hold (the leaf's key, its NUL and the length of the rest of the member), that is the head the
  // rule takes of them; any other is taken by the rule, which says what is wrong with it.
  const size_t leafHead = shape.leaf.size() + 5;
  if (!record || size < leafHead || !StreamHeadIs(record + headLength, shape.leaf, size - leafHead)) {
    const StreamHeadAt leaf =
        record ? TakeStreamHead([&](uint64_t offset, size_t) { return record + (offset - member.at); }, member.begin, member.end,
                                StreamNames::Any, size_t(size))
               : ReadStreamHead(file_, member.begin, member.end, StreamNames::Any);
    if (!StreamSameKey(leaf.key, shape.leaf) || leaf.end != member.end) throw ExceptionStreamFault(member.at, member.key);
  }
  // The leaf spans the member: its value is the rest of it.
  const uint64_t length = size - leafHead;
  if (shape.length >= 0 && length != uint64_t(shape.length)) throw ExceptionStreamFault(member.at, member.key);
  // What was checked is kept: most members as they were looked at; else the heads as they were
  // taken (for the value kept), and then the leaf's value, read once. Of a text (a leaf of a bounded
  // kind), what is measured or may be longer than `most`, only what comes before its first zero
  // byte (where a loader stops), and of a longer one than `most` bytes no more than a character
  // past them: looked at no further than 4 bytes past them (a character takes at most 4), and then
  // cut where a character ends.
  const bool text = shape.most >= 0;
  if (record && (!text || (length <= most && (!measured || !std::memchr(record + headLength + leafHead, 0, size_t(length)))))) {
    std::memcpy(out_.Append(whole), record, whole);
    return text ? length : 0;
  }
  const size_t at = out_.Size();
  out_.Append(headLength + leafHead);
  const uint64_t valueAt = member.begin + leafHead;
  uint64_t keep = length;
  if (!text) {
    file_.Read(valueAt, reinterpret_cast<char*>(out_.Append(size_t(length))), size_t(length));
  } else {
    // In growing steps, so that a short text in a long record (its rest zero bytes, or holes) costs
    // what the window holds after its head.
    const uint64_t look = most < length && length - most > 4 ? most + 4 : length;
    uint64_t found = 0;
    bool ended = false;
    for (size_t step = 256; found < look && !ended; step = std::min<size_t>(step * 2, 64 * 1024)) {
      const size_t count = size_t(std::min<uint64_t>(look - found, step));
      const char* bytes = file_.View(valueAt + found, count);
      const char* zero = static_cast<const char*>(std::memchr(bytes, 0, count));
      const size_t taken = zero ? size_t(zero - bytes) : count;
      out_.Put(bytes, taken);
      found += taken;
      ended = zero != nullptr;
    }
    const char* kept = reinterpret_cast<const char*>(out_.At(at + headLength + leafHead));
    keep = ended || found == length ? found : plat::Cp936CutAt({kept, size_t(found)}, size_t(found));
    out_.Truncate(at + headLength + leafHead + size_t(keep));
  }
  auto head = [](uint8_t* to, std::string_view key, uint64_t bytes) {
    std::memcpy(to, key.data(), key.size());
    to[key.size()] = 0;
    for (int i = 0; i < 4; ++i) to[key.size() + 1 + size_t(i)] = static_cast<uint8_t>(bytes >> (8 * i));
  };
  head(out_.At(at), member.key, leafHead + keep);
  head(out_.At(at + headLength), shape.leaf, keep);
  return text ? keep : 0;
}

std::optional<int32_t> StreamKeeper::EntryKey(const StreamHeadAt& entry) {
  try {
    for (uint64_t at = entry.begin; at < entry.end;) {
      const StreamHeadAt record = ReadStreamHead(file_, at, entry.end, StreamNames::Any);
      if (!StreamSameKey(record.key, "key")) {
        at = AfterStreamRecord(file_, record, entry.end);
        continue;
      }
      const StreamHeadAt leaf = ReadStreamHead(file_, record.begin, record.end, StreamNames::Any);
      if (!StreamSameKey(leaf.key, ":d") || leaf.end != record.end || leaf.end - leaf.begin != 4) return std::nullopt;
      return static_cast<int32_t>(StreamLengthAt(reinterpret_cast<const uint8_t*>(file_.View(leaf.begin, 4))));
    }
  } catch (const ExceptionError&) {
  }
  return std::nullopt;
}

bool StreamKeeper::Counts(const StreamHeadAt& element, std::string_view counted) {
  // An element past the cap counts when its member `counted` is a text leaf that is not empty
  // (read up to its first zero byte, as a loader reads it); its first record of that name only.
  for (uint64_t at = element.begin; at < element.end;) {
    const StreamHeadAt record = ReadStreamHead(file_, at, element.end, StreamNames::Any);
    if (!StreamSameKey(record.key, counted)) {
      at = AfterStreamRecord(file_, record, element.end);
      continue;
    }
    if (record.begin == record.end) return false;
    const StreamHeadAt leaf = ReadStreamHead(file_, record.begin, record.end, StreamNames::Any);
    return StreamSameKey(leaf.key, ":s") && leaf.end == record.end && leaf.begin < leaf.end && *file_.View(leaf.begin, 1) != 0;
  }
  return false;
}

void WriteProjectFileBytes(const StreamBytes& bytes, const std::u16string& path) {
  if (bytes.empty()) throw ExceptionParseStreamError();
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  plat::SaveFailure failure;
  if (plat::SaveFileReplacing(plat::Utf16ToUtf8(path), view, &failure)) return;
  const std::u16string reason = SystemReasonText(failure.code);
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
