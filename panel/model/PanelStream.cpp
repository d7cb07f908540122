#include "model/PanelStream.h"

#include <sys/stat.h>

#include <QFile>
#include <cstring>
#include <string>

#include "lib/ExceptionError.h"
#include "lib/PanelUtil.h"
#include "platform/os/ReadFile.h"
#include "platform/os/SaveFile.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

constexpr QByteArrayView kFlagLeaf(":t");
constexpr QByteArrayView kByteLeaf(":b");
constexpr QByteArrayView kIntLeaf(":d");
constexpr QByteArrayView kTextLeaf(":s");

void AppendU32(QByteArray& buffer, uint32_t value) {
  for (int i = 0; i < 4; ++i) buffer.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t ReadU32(const QByteArray& buffer, qsizetype at) { return StreamLengthAt(buffer.constData() + at); }

// A leaf whose length is known before its value is written.
void WriteLeaf(QByteArray& buffer, QByteArrayView leafKey, QByteArrayView value) {
  buffer.append(leafKey.data(), leafKey.size());
  buffer.append('\0');
  AppendU32(buffer, static_cast<uint32_t>(value.size()));
  buffer.append(value.data(), value.size());
}

// The one leaf of a field record's value, checked for its key and, when fixed, its length.
SectionEntry FindLeaf(const QByteArray& buffer, qsizetype begin, qsizetype end, QByteArrayView leafKey, qsizetype length) {
  SectionIndex index;
  IndexStreamSections(buffer, begin, end, index);
  if (index.size() != 1) ThrowKey("StreamSectionAmountError");
  const SectionEntry leaf = index.front();
  if (EntryKey(buffer, leaf) != leafKey) ThrowKey("StreamSectionNameError");
  if (length >= 0 && leaf.End - leaf.Begin != length) ThrowKey("StreamSectionLengthError");
  return leaf;
}

}  // namespace

void ThrowKey(const char* key) { throw ExceptionError(key); }

void WriteFlagLeaf(QByteArray& buffer, bool value) {
  const char byte = value ? 1 : 0;
  WriteLeaf(buffer, kFlagLeaf, QByteArrayView(&byte, 1));
}

void WriteByteLeaf(QByteArray& buffer, uint8_t value) {
  const char byte = static_cast<char>(value);
  WriteLeaf(buffer, kByteLeaf, QByteArrayView(&byte, 1));
}

void WriteIntLeaf(QByteArray& buffer, int32_t value) {
  QByteArray bytes;
  AppendU32(bytes, static_cast<uint32_t>(value));
  WriteLeaf(buffer, kIntLeaf, bytes);
}

void WriteTextLeaf(QByteArray& buffer, const QString& value) {
  QByteArray bytes;
  WideToNarrow(value, bytes);
  WriteLeaf(buffer, kTextLeaf, bytes);
}

qsizetype BeginRecord(QByteArray& buffer, QByteArrayView key) {
  buffer.append(key.data(), key.size());
  buffer.append('\0');
  const qsizetype position = buffer.size();
  AppendU32(buffer, 0);
  return position;
}

void EndRecord(QByteArray& buffer, qsizetype lengthPosition) {
  const uint32_t length = static_cast<uint32_t>(buffer.size() - lengthPosition - 4);
  for (int i = 0; i < 4; ++i) buffer[lengthPosition + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
}

void WriteIntRecord(QByteArray& buffer, QByteArrayView key, int32_t value) {
  WriteCompoundRecord(buffer, key, [&](QByteArray& b) { WriteIntLeaf(b, value); });
}

void WriteFlagRecord(QByteArray& buffer, QByteArrayView key, bool value) {
  WriteCompoundRecord(buffer, key, [&](QByteArray& b) { WriteFlagLeaf(b, value); });
}

void WriteTextRecord(QByteArray& buffer, QByteArrayView key, const QString& value) {
  WriteCompoundRecord(buffer, key, [&](QByteArray& b) { WriteTextLeaf(b, value); });
}

void WriteTextRecords(QByteArray& buffer, QByteArrayView key, const QStringList& values) {
  for (const QString& value : values) WriteTextRecord(buffer, key, value);
}

void WriteByteRecords(QByteArray& buffer, QByteArrayView key, const QByteArray& values) {
  for (char value : values) {
    WriteCompoundRecord(buffer, key, [&](QByteArray& b) { WriteByteLeaf(b, static_cast<uint8_t>(value)); });
  }
}

SectionEntry ReadStreamSection(const QByteArray& buffer, qsizetype position, qsizetype end) {
  const char* data = buffer.constData();
  const void* nul = std::memchr(data + position, 0, static_cast<size_t>(end - position));
  if (nul == nullptr) throw StreamFaultError("StreamGetSectionNameError", position);
  const qsizetype lengthAt = static_cast<const char*>(nul) - data + 1;
  if (end - lengthAt < 4) throw StreamFaultError("StreamGetSectionLengthError", position);
  const qsizetype valueBegin = lengthAt + 4;
  const uint32_t length = ReadU32(buffer, lengthAt);
  if (length > static_cast<uint64_t>(end - valueBegin)) throw StreamFaultError("StreamGetSectionDataError", position);
  return {position, valueBegin, valueBegin + static_cast<qsizetype>(length)};
}

void IndexStreamSections(const QByteArray& buffer, qsizetype begin, qsizetype end, SectionIndex& index) {
  index.buffer_ = &buffer;
  index.end_ = end;
  index.count_ = 0;
  // Ranges come from entries of this buffer; anything else is refused like a value that runs
  // past its range.
  if (begin < 0 || end < begin || end > buffer.size()) throw StreamFaultError("StreamGetSectionDataError", begin);
  for (qsizetype position = begin; position < end; ++index.count_) {
    const SectionEntry entry = ReadStreamSection(buffer, position, end);
    if (index.count_ < SectionIndex::kAtHand) {
      index.atHand_[index.count_] = {entry.Key, entry.Begin, entry.End};
    }
    position = entry.End;
  }
}

SectionEntry SectionIndex::After(const SectionEntry& entry) const { return ReadStreamSection(*buffer_, entry.End, end_); }

SectionEntry SectionIndex::operator[](size_t number) const {
  if (number < kAtHand) return AtHand(number);
  Iterator at = begin();
  for (size_t i = 0; i < number; ++i) ++at;
  return *at;
}

SectionIndex IndexStreamSections(const QByteArray& buffer, qsizetype begin, qsizetype end) {
  SectionIndex index;
  IndexStreamSections(buffer, begin, end, index);
  return index;
}

QByteArrayView EntryKey(const QByteArray& buffer, const SectionEntry& entry) {
  // The NUL stands right before the length field.
  return QByteArrayView(buffer.constData() + entry.Key, entry.Begin - 5 - entry.Key);
}

bool ReadFlagLeaf(const QByteArray& buffer, qsizetype begin, qsizetype end) {
  return buffer[FindLeaf(buffer, begin, end, kFlagLeaf, 1).Begin] != 0;
}

uint8_t ReadByteLeaf(const QByteArray& buffer, qsizetype begin, qsizetype end) {
  return static_cast<uint8_t>(buffer[FindLeaf(buffer, begin, end, kByteLeaf, 1).Begin]);
}

int32_t ReadIntLeaf(const QByteArray& buffer, qsizetype begin, qsizetype end) {
  return static_cast<int32_t>(ReadU32(buffer, FindLeaf(buffer, begin, end, kIntLeaf, 4).Begin));
}

QString ReadTextLeaf(const QByteArray& buffer, qsizetype begin, qsizetype end) {
  const SectionEntry leaf = FindLeaf(buffer, begin, end, kTextLeaf, -1);
  QString text;
  NarrowToWide(buffer.mid(leaf.Begin, leaf.End - leaf.Begin), text);
  return text;
}

std::optional<SectionEntry> FindRecord(QByteArrayView key, const SectionIndex& index, const QByteArray& buffer) {
  for (const SectionEntry& entry : index) {
    if (EntryKey(buffer, entry) == key) return entry;
  }
  return std::nullopt;
}

SectionEntry RequireRecord(QByteArrayView key, const SectionIndex& index, const QByteArray& buffer) {
  const std::optional<SectionEntry> entry = FindRecord(key, index, buffer);
  if (!entry) throw StreamRecordMissing{key.toByteArray(), {}, -1};
  return *entry;
}

int32_t ReadIntRecord(QByteArrayView key, const SectionIndex& index, const QByteArray& buffer) {
  const SectionEntry& entry = RequireRecord(key, index, buffer);
  return ReadIntLeaf(buffer, entry.Begin, entry.End);
}

bool ReadFlagRecord(QByteArrayView key, const SectionIndex& index, const QByteArray& buffer) {
  const SectionEntry& entry = RequireRecord(key, index, buffer);
  return ReadFlagLeaf(buffer, entry.Begin, entry.End);
}

QString ReadTextRecord(QByteArrayView key, const SectionIndex& index, const QByteArray& buffer) {
  const SectionEntry& entry = RequireRecord(key, index, buffer);
  return ReadTextLeaf(buffer, entry.Begin, entry.End);
}

void ReadByteRecords(QByteArrayView key, const SectionIndex& index, const QByteArray& buffer, QByteArray& target) {
  target.clear();
  for (const SectionEntry& entry : index) {
    if (EntryKey(buffer, entry) == key) target.append(static_cast<char>(ReadByteLeaf(buffer, entry.Begin, entry.End)));
  }
}

void ReadTextRecords(QByteArrayView key, const SectionIndex& index, const QByteArray& buffer, QStringList& target) {
  target.clear();
  for (const SectionEntry& entry : index) {
    if (EntryKey(buffer, entry) == key) target.append(ReadTextLeaf(buffer, entry.Begin, entry.End));
  }
}

QString FileErrorReason(int code, unsigned type) {
  switch (type) {
    case 0:
    case S_IFREG: return QString::fromLocal8Bit(std::strerror(code));
    case S_IFIFO: return TranslateKey("xNotAFileFifo");
    case S_IFCHR:
    case S_IFBLK: return TranslateKey("xNotAFileDevice");
    case S_IFSOCK: return TranslateKey("xNotAFileSocket");
    case S_IFDIR: return TranslateKey("xNotAFileFolder");
    default: return TranslateKey("xNotAFile");
  }
}

QByteArray ReadStreamFile(const QString& path) {
  QByteArray bytes;
  int code = 0;
  mode_t type = 0;
  if (!plat::ReadRegularFile(QFile::encodeName(path).toStdString(), bytes, size_t(kMostFileBytes), &code, &type))
    ThrowFileError(path, "StreamOpenFileError", FileErrorReason(code, type));
  if (bytes.isEmpty()) ThrowKey("StreamBufferEmpty");
  return bytes;
}

void WriteStreamFile(const QByteArray& buffer, const QString& path) {
  if (buffer.isEmpty()) ThrowKey("StreamBufferEmpty");
  // Through a temporary file renamed over the old one: a failed write, flush or close leaves
  // the old file as it was.
  plat::SaveFailure failure;
  if (plat::SaveFileReplacing(QFile::encodeName(path).toStdString(), std::string_view(buffer.constData(), static_cast<size_t>(buffer.size())), &failure)) {
    return;
  }
  const QString reason = FileErrorReason(failure.code, failure.notAFile);
  if (!failure.folder.empty()) {
    // The file may well be writable: it is its folder, where the new file is made, that is not.
    throw ExceptionError("StreamOpenFileError", DetailLine("xFileName", path) +
                                                    DetailLine("xFolderNotWritable", QFile::decodeName(failure.folder.c_str())) +
                                                    DetailLine("xErrorString", reason));
  }
  // A file that could not even be created counts as not opened.
  ThrowFileError(path, failure.created ? "StreamSaveFileError" : "StreamOpenFileError", reason);
}

} }  // namespace Tovra::VarnPanel
