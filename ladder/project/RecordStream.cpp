#include "project/RecordStream.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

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

StreamFileSource::StreamFileSource(const std::u16string& path) {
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
  // A file that shrank since it was opened ends short of what its size promised.
  if (offset > size_ || size > size_ - offset || plat::ReadUpToAt(fd_, offset, reinterpret_cast<char*>(out), size) != long(size))
    throw ExceptionParseStreamError();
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
