/*
 * Builds and reads the length-prefixed record stream declared in the header, and opens and saves
 * the files that hold it. Writers append key, NUL, a little-endian u32 length and the value, and
 * patch the length of compound records once their content is known. StreamReader walks a source
 * through a plat::ReadAhead window: ReadHead takes each head, CheckLength bounds it, After steps
 * to the next record, and the typed getters find the single leaf of a field. Every fault ends in
 * an ExceptionError whose detail lines name the record, or its holder when the record has no
 * showable name, and the byte where it begins.
 */
#include "model/PanelStream.h"

#include <sys/stat.h>

#include <QFile>
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "lib/ExceptionError.h"
#include "lib/PanelUtil.h"
#include "platform/os/ReadFile.h"
#include "platform/os/SaveFile.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

constexpr char kFlagLeaf[] = ":t";
constexpr char kByteLeaf[] = ":b";
constexpr char kIntLeaf[] = ":d";
constexpr char kTextLeaf[] = ":s";

void AppendU32(QByteArray& buffer, uint32_t value) {
  // Least significant byte first, so 0x01020304 is appended as 04 03 02 01; StreamLengthAt reads
  // it back.
  for (int i = 0; i < 4; ++i) buffer.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A leaf whose length is known before its value is written.
void WriteLeaf(QByteArray& buffer, QByteArrayView leafKey, QByteArrayView value) {
  buffer.append(leafKey.data(), leafKey.size());
  buffer.append('\0');
  // A value longer than 4 GiB would be truncated in the length field; the value itself is still
  // appended whole.
  AppendU32(buffer, static_cast<uint32_t>(value.size()));
  buffer.append(value.data(), value.size());
}

}  // namespace

void ThrowKey(const char* key) { throw ExceptionError(key); }

void WriteFlagLeaf(QByteArray& buffer, bool value) {
  // The flag is stored as one byte, 1 or 0; Flag treats any nonzero byte as true.
  const char byte = value ? 1 : 0;
  WriteLeaf(buffer, kFlagLeaf, QByteArrayView(&byte, 1));
}

void WriteByteLeaf(QByteArray& buffer, uint8_t value) {
  const char byte = static_cast<char>(value);
  WriteLeaf(buffer, kByteLeaf, QByteArrayView(&byte, 1));
}

void WriteIntLeaf(QByteArray& buffer, int32_t value) {
  QByteArray bytes;
  // The int32 is written through its unsigned bit pattern, so -1 becomes FF FF FF FF and Int casts
  // it back.
  AppendU32(bytes, static_cast<uint32_t>(value));
  WriteLeaf(buffer, kIntLeaf, bytes);
}

void WriteTextLeaf(QByteArray& buffer, const QString& value) {
  QByteArray bytes;
  // WideToNarrow converts the QString into the leaf's bytes; Text and NarrowToWide undo it.
  WideToNarrow(value, bytes);
  WriteLeaf(buffer, kTextLeaf, bytes);
}

qsizetype BeginRecord(QByteArray& buffer, QByteArrayView key) {
  buffer.append(key.data(), key.size());
  buffer.append('\0');
  // The returned position is where the length field starts, not where the key starts, which is
  // what EndRecord expects.
  const qsizetype position = buffer.size();
  // A zero placeholder that EndRecord overwrites; if EndRecord is never called, the record claims
  // an empty value.
  AppendU32(buffer, 0);
  return position;
}

void EndRecord(QByteArray& buffer, qsizetype lengthPosition) {
  // Everything after the 4-byte field is the value. For key "ab", the position is 3; with a 7-byte
  // value the buffer is 14 bytes and the length is 14 - 3 - 4 = 7. Records opened later nest
  // inside and are counted.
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
  // Repeating the key once per element lets a reader collect every record of that key in order.
  for (const QString& value : values) WriteTextRecord(buffer, key, value);
}

void WriteByteRecords(QByteArray& buffer, QByteArrayView key, const QByteArray& values) {
  for (char value : values) {
    // A byte array becomes one record per byte rather than one text leaf, so each byte is checked
    // as a ":b" leaf.
    WriteCompoundRecord(buffer, key, [&](QByteArray& b) { WriteByteLeaf(b, static_cast<uint8_t>(value)); });
  }
}

ReadAt ReadFromBytes(const QByteArray& bytes) {
  // The lambda keeps a reference to the buffer, so the buffer must outlive every use of the
  // returned function.
  return [&bytes](qint64 offset, char* out, qsizetype count) { std::memcpy(out, bytes.constData() + offset, size_t(count)); };
}

StreamFile::StreamFile(const QString& path) : path_(path) {
  mode_t type = 0;
  // The constructor throws for every outcome but Yes, so a constructed StreamFile always holds an
  // open file and a known size.
  switch (file_.Open(QFile::encodeName(path).toStdString(), &type)) {
    case plat::OneStateFile::Opened::Failed:
      ThrowFileError(path, "StreamOpenFileError", FileErrorReason(file_.Error(), type));
    case plat::OneStateFile::Opened::BeingWritten:
      ThrowFileError(path, "StreamOpenFileError", TranslateKey("xFileBeingWritten"));
    case plat::OneStateFile::Opened::NeverSettled:
      ThrowFileError(path, "StreamOpenFileError", TranslateKey("xFileChanged"));
    case plat::OneStateFile::Opened::Yes:
      break;
  }
  // A negative size in the stamp means no usable size was taken.
  if (file_.Stamp().size < 0) ThrowFileError(path, "StreamOpenFileError", FileErrorReason(file_.Error(), 0));
  // The size at opening is what Read and RefuseChanged later compare against.
  size_ = qint64(file_.Stamp().size);
}

StreamFile::~StreamFile() = default;

void StreamFile::Read(qint64 offset, char* out, qsizetype count) const {
  const long got = plat::ReadUpToAt(file_.Fd(), uint64_t(offset), out, size_t(count));
  // A full read is the only quiet outcome; a short one means the file no longer reaches offset +
  // count.
  if (got == long(count)) return;
  if (got < 0) ThrowFileError(path_, "StreamOpenFileError", FileErrorReason(errno, 0));
  // At least it ends where this read ended.
  RefuseChanged(plat::StampFile(file_.Fd()), offset + got);
}

void StreamFile::RequireUnchanged() {
  plat::FileStamp now;
  // Passing the largest value leaves the current size as the only bound on the length the message
  // reports.
  if (!file_.Unchanged(&now)) RefuseChanged(now, std::numeric_limits<qint64>::max());
}

void StreamFile::RefuseChanged(const plat::FileStamp& now, qint64 found) const {
  // The shorter of the current size and what a read reached. Opened at 100 bytes, a read at 90
  // that got 5 gives 95; if the size is also 95, the message reads "shorter, 100 to 95".
  const qint64 length = now.size >= 0 ? std::min(qint64(now.size), found) : found;
  ThrowFileError(path_, "StreamOpenFileError",
                 length < size_ ? TranslateKey("xFileShorter%1%2").arg(size_).arg(length) : TranslateKey("xFileChanged"));
}

bool RecordHead::Named() const {
  // KeyLength > Got would mean the name is not all in Bytes, so it cannot be shown from the head.
  if (KeyLength < 1 || KeyLength > kLongestName || KeyLength > Got) return false;
  for (qsizetype i = 0; i < KeyLength; ++i) {
    const auto byte = static_cast<unsigned char>(Bytes[i]);
    if (byte < 0x20 || byte > 0x7E) return false;
  }
  return true;
}

QString RecordLines(QByteArrayView record, qint64 at) {
  QString lines;
  if (!record.isEmpty()) lines += DetailLine("xRecordName", QString::fromLatin1(record));
  if (at >= 0) lines += DetailLine("xRecordByte", QString::number(at));
  return lines;
}

namespace {

// The line of a message that says how long a record is and how long it may be.
QString LengthLine(qint64 length, qint64 most) { return TranslateKey("xRecordLength%1%2").arg(length).arg(most) + QLatin1String("\r\n"); }

QString ExpectedLeaf(const char* leaf) {
  // The second character of the leaf key picks the word for the expected kind; any key other than
  // d, t or b counts as text.
  const char* kind = leaf[1] == 'd' ? "xValueNumber" : leaf[1] == 't' ? "xValueFlag" : leaf[1] == 'b' ? "xValueByte" : "xValueText";
  return TranslateKey("xExpectedValue%1%2").arg(TranslateKey(kind), QString::fromLatin1(leaf)) + QLatin1String("\r\n");
}

// A record without a name a message can show is named by the record that holds it.
QString WhereLines(const RecordHead& head, const RecordHolder& holder) {
  if (head.Named()) return RecordLines(head.Key(), head.At);
  QString lines;
  // The holder adds its own line only when it has a name, so a record at the top of a stream gets
  // just its byte line.
  if (!holder.Name.isEmpty()) lines += DetailLine("xInRecord", QString::fromLatin1(holder.Name));
  return lines + RecordLines({}, head.At);
}

}  // namespace

void StreamReader::Refuse(const char* error, const RecordHead& head, const RecordHolder& holder, const QString& expected) {
  throw ExceptionError(error, WhereLines(head, holder) + expected);
}

StreamReader::StreamReader(qint64 size, ReadAt read, const DataFrom& dataFrom)
    : file_(uint64_t(size), [read = std::move(read)](uint64_t offset, char* out, size_t count) { read(qint64(offset), out, qsizetype(count)); },
            dataFrom ? plat::ReadAhead::DataFrom([dataFrom](uint64_t offset) { return uint64_t(dataFrom(qint64(offset))); })
                     : plat::ReadAhead::DataFrom()) {}

void StreamReader::ReadHead(RecordHead& head, qint64 at, qint64 end, const RecordHolder& holder, bool nameRequired) {
  head.At = at;
  qsizetype& got = head.Got;
  // Near the end of the holder the first read shrinks, so the head never reads past `end`.
  got = qsizetype(std::min<qint64>(kFirstRead, end - at));
  // Copied from where the window holds it: mostly the whole first read, of a size known here.
  const char* view = file_.View(uint64_t(at), size_t(got));
  if (got == kFirstRead) {
    std::memcpy(head.Bytes, view, kFirstRead);
  } else {
    std::memcpy(head.Bytes, view, size_t(got));
  }
  // Most heads are a name of a few bytes and its length.
  const qsizetype name = nameRequired ? -1 : ShortHeadName(head.Bytes, got);
  if (name >= 0) {
    head.KeyLength = name;
    head.Length = StreamLengthAt(head.Bytes + name + 1);
    head.ValueBegin = at + name + 5;
    return;
  }
  qsizetype n = 0;
  while (n < got && head.Bytes[n] != 0) ++n;
  const char* nul = n < got ? head.Bytes + n : nullptr;
  qint64 keyEnd = nul != nullptr ? at + n : -1;
  if (keyEnd < 0 && nameRequired) {
    // A name as long as any a message shows is read on into the head; a longer one is no name.
    const qsizetype more = qsizetype(std::min<qint64>(sizeof head.Bytes, end - at));
    file_.Read(uint64_t(at + got), head.Bytes + got, size_t(more - got));
    nul = static_cast<const char*>(std::memchr(head.Bytes + got, 0, size_t(more - got)));
    got = more;
    if (nul != nullptr) keyEnd = at + (nul - head.Bytes);
  } else if (keyEnd < 0) {
    // A longer name, which no reader asks for: its end is looked for where the window holds it.
    for (qint64 from = at + got; keyEnd < 0 && from < end;) {
      // Scans in chunks of at most 64 KiB, the most a window view is asked for at once, until a
      // NUL is found or `end` is reached.
      const qsizetype count = qsizetype(std::min<qint64>(64 * 1024, end - from));
      const char* bytes = file_.View(uint64_t(from), size_t(count));
      nul = static_cast<const char*>(std::memchr(bytes, 0, size_t(count)));
      if (nul != nullptr) keyEnd = from + (nul - bytes);
      from += count;
    }
  }
  const char* expectedName = nameRequired ? "xExpectedRecordName" : "xExpectedNameEnd";
  // Cleared before any refusal so that WhereLines does not try to show a name that was never found
  // and names the holder instead.
  head.KeyLength = 0;
  if (keyEnd < 0) Refuse("StreamGetSectionNameError", head, holder, DetailLine(expectedName));
  head.KeyLength = qsizetype(keyEnd - at);
  if (nameRequired && !head.Named()) Refuse("StreamGetSectionNameError", head, holder, DetailLine(expectedName));
  const qint64 lengthAt = keyEnd + 1;
  // Fewer than 4 bytes between the NUL and the holder's end leave no room for the length field.
  if (end - lengthAt < 4) Refuse("StreamGetSectionLengthError", head, holder, DetailLine("xExpectedLengthField"));
  // The length field is read from Bytes when the head already holds all four of its bytes;
  // otherwise four more bytes are read.
  if (lengthAt + 4 - at <= got) {
    head.Length = StreamLengthAt(head.Bytes + (lengthAt - at));
  } else {
    char length[4];
    file_.Read(uint64_t(lengthAt), length, 4);
    head.Length = StreamLengthAt(length);
  }
  head.ValueBegin = lengthAt + 4;
}

void StreamReader::RefuseLength(const RecordHead& head, qint64 most, qint64 end, const RecordHolder& holder) {
  // What its kind holds first, then what its room holds.
  if (most >= 0 && head.Length > most) Refuse("StreamRecordTooLongError", head, holder, LengthLine(head.Length, most));
  Refuse("StreamGetSectionDataError", head, holder, LengthLine(head.Length, end - head.ValueBegin));
}

qint64 StreamReader::AfterEmpty(const RecordHead& head, qint64 end) {
  constexpr qint64 kEmptyRecord = 5;
  const qint64 from = head.ValueEnd();
  // Skips zero bytes in whole 5-byte empty records. With 12 zero bytes after this record, 10 are
  // skipped, and ReadHead then meets the remaining 2.
  return from + qint64(file_.ZeroRun(uint64_t(from), uint64_t(end - from))) / kEmptyRecord * kEmptyRecord;
}

const char* StreamReader::Bytes(const RecordHead& head, qint64 offset, qsizetype count) {
  // With no bytes wanted, any valid pointer will do and no read is made.
  if (count == 0) return head.Bytes;
  // Assumes offset >= head.At, so the range lies inside Bytes when its end is within Got.
  if (offset + count - head.At <= head.Got) return head.Bytes + (offset - head.At);
  return file_.View(uint64_t(offset), size_t(count));
}

StreamReader::Leaf StreamReader::FindLeaf(const RecordHead& field, const char* leafKey, qint64 length) {
  // A field's value is one leaf, whose head is taken by the one rule from the bytes read with the
  // field's head (where they hold it): only its head is read to know it.
  const RecordHolder none;
  const qint64 room = field.Length;
  // An empty field has no leaf, so the error is "amount" rather than "name".
  if (room == 0) Refuse("StreamSectionAmountError", field, none, ExpectedLeaf(leafKey));
  const qsizetype got = qsizetype(std::min<qint64>(kFirstRead, room));
  const char* view = Bytes(field, field.ValueBegin, got);
  const qsizetype name = ShortHeadName(view, got);
  // The short rule failed, or the leaf claims more than the field has left after its 2 + 5 head
  // bytes.
  if (name < 0 || StreamLengthAt(view + name + 1) > room - name - 5) {
    // Not a short name with its length inside the field: the head taken the long way says what is
    // wrong with it, else it is no leaf's.
    RecordHead leaf;
    const RecordHolder holder{field.Key(), field.At};
    ReadHead(leaf, field.ValueBegin, field.ValueEnd(), holder);
    // If ReadHead and CheckLength both accept the leaf, it is well-formed but of no kind a field
    // holds, and the name error below reports it.
    CheckLength(leaf, -1, field.ValueEnd(), holder);
    Refuse("StreamSectionNameError", field, none, ExpectedLeaf(leafKey));
  }
  // A leaf's name is two bytes: compared in place.
  if (name != 2 || view[0] != leafKey[0] || view[1] != leafKey[1]) Refuse("StreamSectionNameError", field, none, ExpectedLeaf(leafKey));
  const uint32_t leafLength = StreamLengthAt(view + name + 1);
  // The leaf must fill the field exactly: field ":d\0" + length 4 + 4 bytes has room 11, and 2 + 5
  // + 4 = 11 passes. Any bytes left over would be a second leaf.
  if (name + 5 + leafLength < room) Refuse("StreamSectionAmountError", field, none, ExpectedLeaf(leafKey));
  if (length >= 0 && leafLength != length) {
    Refuse("StreamSectionLengthError", field, none, TranslateKey("xValueLength%1%2").arg(leafLength).arg(length) + QLatin1String("\r\n"));
  }
  return {field.ValueBegin + name + 5, leafLength};
}

int32_t StreamReader::Int(const RecordHead& field) {
  const Leaf leaf = FindLeaf(field, kIntLeaf, 4);
  // FindLeaf has already checked that the leaf is 4 bytes, so Bytes is asked for exactly those.
  return static_cast<int32_t>(StreamLengthAt(Bytes(field, leaf.begin, 4)));
}

bool StreamReader::Flag(const RecordHead& field) {
  const Leaf leaf = FindLeaf(field, kFlagLeaf, 1);
  return *Bytes(field, leaf.begin, 1) != 0;
}

uint8_t StreamReader::Byte(const RecordHead& field) {
  const Leaf leaf = FindLeaf(field, kByteLeaf, 1);
  return static_cast<uint8_t>(*Bytes(field, leaf.begin, 1));
}

QString StreamReader::Text(const RecordHead& field, qsizetype mostCharacters) {
  const Leaf leaf = FindLeaf(field, kTextLeaf, -1);
  QString text;
  constexpr qsizetype kInWindow = 64 * 1024;
  // Up to 64 KiB is read through Bytes, within its limit; a longer text is copied into its own
  // buffer with one Read.
  if (leaf.length <= kInWindow) {
    NarrowToWide(QByteArrayView(Bytes(field, leaf.begin, leaf.length), leaf.length), text);
  } else {
    QByteArray bytes(qsizetype(leaf.length), Qt::Uninitialized);
    file_.Read(uint64_t(leaf.begin), bytes.data(), leaf.length);
    NarrowToWide(bytes, text);
  }
  // The bound counts UTF-16 units after conversion, not the leaf's bytes.
  if (text.size() > mostCharacters) {
    Refuse("StreamRecordTooLongError", field, {}, TranslateKey("xTextLength%1%2").arg(text.size()).arg(mostCharacters) + QLatin1String("\r\n"));
  }
  return text;
}

void StreamReader::CheckText(const RecordHead& field) { FindLeaf(field, kTextLeaf, -1); }

QByteArray StreamReader::TextUpToZero(const RecordHead& field, qsizetype look) {
  const Leaf leaf = FindLeaf(field, kTextLeaf, -1);
  // `look` must keep this count within the 64 KiB that Bytes can return.
  const qsizetype count = qsizetype(std::min<qint64>(leaf.length, look));
  const char* bytes = Bytes(field, leaf.begin, count);
  const void* zero = std::memchr(bytes, 0, size_t(count));
  // Without a zero byte, all `count` bytes are returned.
  return QByteArray(bytes, zero != nullptr ? static_cast<const char*>(zero) - bytes : count);
}

QString FileErrorReason(int code, unsigned type) {
  switch (type) {
    case 0:
    // A type of 0 means the type is unknown, and it is reported like a regular file, with the
    // system's text for the code.
    case S_IFREG: return SystemErrorText(code);
    case S_IFIFO: return TranslateKey("xNotAFileFifo");
    case S_IFCHR:
    case S_IFBLK: return TranslateKey("xNotAFileDevice");
    case S_IFSOCK: return TranslateKey("xNotAFileSocket");
    case S_IFDIR: return TranslateKey("xNotAFileFolder");
    default: return TranslateKey("xNotAFile");
  }
}

void WriteStreamFile(const QByteArray& buffer, const QString& path) {
  // Checked before anything is written, so the file on disk stays untouched.
  if (buffer.isEmpty()) ThrowKey("StreamBufferEmpty");
  // Through a temporary file renamed over the old one: a failed write, flush or close leaves
  // the old file as it was.
  plat::SaveFailure failure;
  if (plat::SaveFileReplacing(QFile::encodeName(path).toStdString(), std::string_view(buffer.constData(), static_cast<size_t>(buffer.size())), &failure)) {
    return;
  }
  const QString reason = FileErrorReason(failure.code, failure.notAFile);
  // A named folder means the temporary file could not be made there, so the message names the
  // folder rather than the file.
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
