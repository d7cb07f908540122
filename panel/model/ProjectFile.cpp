#include "model/ProjectFile.h"

#include <QFile>
#include <algorithm>
#include <iterator>
#include <new>
#include <optional>
#include <string_view>

#include "lib/ExceptionError.h"
#include "lib/PanelUtil.h"
#include "platform/os/ReadFile.h"

namespace Tovra { inline namespace VarnPanel {

const char kProjectSignature[] = "QUARTZ-MERIDIAN (LCD EDITOR) 1.2";
const char kUnitMimeType[] = "tovralcd/page/unit";
const char kPageMimeType[] = "tovralcd/page";

namespace {

constexpr int32_t kDisplayWidthMin = 64, kDisplayWidthMax = 640;
constexpr int32_t kDisplayHeightMin = 16, kDisplayHeightMax = 320;
// The zooms that the view commands set. The canvas holds the magnified page and its grid as
// whole images, so a larger scale from a hand-made file would ask for images that cannot be
// made (at 1000 the grid alone would need hundreds of gigabytes) or sizes beyond int.
constexpr int32_t kScaleMin = 1, kScaleMax = 4;

QByteArray UnitKey(QByteArrayView listKey, char code) {
  QByteArray key = listKey.toByteArray();
  key.append('^');
  key.append(code);
  return key;
}

// Each type lists its fields once, as calls on an archive: the writer appends the records, the
// reader looks them up. The writer is handed the values through a const_cast and never
// changes them.
class RecordWriter {
 public:
  explicit RecordWriter(QByteArray& buffer) : buffer_(buffer) {}

  void Int(QByteArrayView key, const int32_t& value) { WriteIntRecord(buffer_, key, value); }
  void Flag(QByteArrayView key, const bool& value) { WriteFlagRecord(buffer_, key, value); }
  void Text(QByteArrayView key, const QString& value) { WriteTextRecord(buffer_, key, value); }
  void Texts(QByteArrayView key, const QStringList& values) { WriteTextRecords(buffer_, key, values); }
  void Bytes(QByteArrayView key, const QByteArray& values) { WriteByteRecords(buffer_, key, values); }
  template <typename T>
  void Compound(QByteArrayView key, const T& value);
  template <typename T>
  void List(QByteArrayView key, const std::vector<T>& values) {
    for (const T& value : values) Compound(key, value);
  }
  void Units(QByteArrayView key, const std::vector<Unit>& units) { WriteUnitList(key, units, buffer_); }

 private:
  QByteArray& buffer_;
};

class RecordReader {
 public:
  RecordReader(const QByteArray& buffer, qsizetype begin, qsizetype end)
      : buffer_(buffer), index_(IndexStreamSections(buffer, begin, end)) {}

  // Each field is read inside its record (ReadInRecord), so that a fault names the innermost
  // record that holds it.
  void Int(QByteArrayView key, int32_t& value) {
    Field(key, [&](const SectionEntry& e) { value = ReadIntLeaf(buffer_, e.Begin, e.End); });
  }
  void Flag(QByteArrayView key, bool& value) {
    Field(key, [&](const SectionEntry& e) { value = ReadFlagLeaf(buffer_, e.Begin, e.End); });
  }
  void Text(QByteArrayView key, QString& value) {
    Field(key, [&](const SectionEntry& e) { value = ReadTextLeaf(buffer_, e.Begin, e.End); });
  }
  void Texts(QByteArrayView key, QStringList& values) {
    values.clear();
    Each(key, [&](const SectionEntry& e) { values.append(ReadTextLeaf(buffer_, e.Begin, e.End)); });
  }
  void Bytes(QByteArrayView key, QByteArray& values) {
    values.clear();
    Each(key, [&](const SectionEntry& e) { values.append(static_cast<char>(ReadByteLeaf(buffer_, e.Begin, e.End))); });
  }
  template <typename T>
  void Compound(QByteArrayView key, T& value);
  template <typename T>
  void List(QByteArrayView key, std::vector<T>& values);
  void Units(QByteArrayView key, std::vector<Unit>& units) { ReadUnitList(key, index_, buffer_, units); }

 private:
  // The first record of the key (StreamRecordMissing when there is none), read by `read`.
  template <typename Read>
  void Field(QByteArrayView key, Read&& read) {
    const SectionEntry entry = RequireRecord(key, index_, buffer_);
    ReadInRecord(entry, key, [&] { read(entry); });
  }
  // Every record of the key, in stream order.
  template <typename Read>
  void Each(QByteArrayView key, Read&& read) {
    for (const SectionEntry& entry : index_) {
      if (EntryKey(buffer_, entry) == key) ReadInRecord(entry, key, [&] { read(entry); });
    }
  }

  const QByteArray& buffer_;
  SectionIndex index_;
};

template <typename A>
void Fields(A& a, EditBase& v) {
  a.Int("#1", v.X);
  a.Int("#2", v.Y);
  a.Int("#3", v.Show);
  a.Int("#4", v.Invert);
}

template <typename A>
void Fields(A& a, EditFont& v) {
  a.Text("#1", v.FontFamily);
  a.Int("#2", v.FontSize);
  a.Int("#3", v.FontWeight);
  a.Flag("#4", v.FontItalic);
}

template <typename A>
void Fields(A& a, EditAnimation& v) {
  a.Text("#1", v.VarX);
  a.Text("#2", v.VarY);
  a.Text("#3", v.VarShow);
  a.Text("#4", v.VarInvert);
}

template <typename A>
void Fields(A& a, LibraryBitmap& v) {
  a.Text("#1", v.Name);
  a.Int("#2", v.Width);
  a.Int("#3", v.Height);
  a.Bytes("#4", v.Pixels);
}

template <typename A>
void Fields(A& a, EditVariable& v) {
  a.Compound("#1", static_cast<EditBase&>(v));
  a.Compound("#2", v.Font);
  a.Int("#3", v.EditEnable);
  a.Flag("#4", v.EditAuto);
  a.Int("#5", v.EditDepth);
  a.Int("#6", v.ConstType);
  a.Int("#7", v.CharWidth);
  a.Int("#8", v.Digit);
  a.Int("#9", v.ValueMin);
  a.Int("#10", v.ValueMax);
  a.Text("#11", v.Address);
}

template <typename A>
void Fields(A& a, EditTextList& v) {
  a.Compound("#1", static_cast<EditBase&>(v));
  a.Compound("#2", v.Font);
  a.Int("#3", v.EditEnable);
  a.Flag("#4", v.EditLoop);
  a.Text("#5", v.Address);
  a.Texts("#6", v.Texts);
}

template <typename A>
void Fields(A& a, EditBitmapList& v) {
  a.Compound("#1", static_cast<EditBase&>(v));
  a.Int("#2", v.EditEnable);
  a.Flag("#3", v.EditLoop);
  a.Text("#4", v.Address);
  a.Texts("#5", v.Names);
}

template <typename A>
void Fields(A& a, EditStaticText& v) {
  a.Compound("#1", static_cast<EditBase&>(v));
  a.Compound("#2", v.Font);
  a.Text("#3", v.Text);
}

template <typename A>
void Fields(A& a, EditAnimationText& v) {
  Fields(a, static_cast<EditStaticText&>(v));
  a.Compound("#4", v.Animation);
}

template <typename A>
void Fields(A& a, EditStaticBitmap& v) {
  a.Compound("#1", static_cast<EditBase&>(v));
  a.Text("#2", v.Name);
}

template <typename A>
void Fields(A& a, EditAnimationBitmap& v) {
  Fields(a, static_cast<EditStaticBitmap&>(v));
  a.Compound("#3", v.Animation);
}

template <typename A>
void Fields(A& a, EditStaticProgressBar& v) {
  a.Compound("#1", static_cast<EditBase&>(v));
  a.Int("#2", v.Width);
  a.Int("#3", v.Height);
  a.Int("#4", v.ValueMin);
  a.Int("#5", v.ValueMax);
  a.Text("#6", v.Address);
}

template <typename A>
void Fields(A& a, EditAnimationProgressBar& v) {
  Fields(a, static_cast<EditStaticProgressBar&>(v));
  a.Compound("#7", v.Animation);
}

// Date and time share one layout.
template <typename A, typename DateOrTime>
void DateTimeFields(A& a, DateOrTime& v) {
  a.Compound("#1", static_cast<EditBase&>(v));
  a.Compound("#2", v.Font);
  a.Int("#3", v.EditEnable);
}

template <typename A>
void Fields(A& a, EditDate& v) {
  DateTimeFields(a, v);
}

template <typename A>
void Fields(A& a, EditTime& v) {
  DateTimeFields(a, v);
}

template <typename A>
void Fields(A& a, Unit& v) {
  std::visit([&](auto& unit) { Fields(a, unit); }, v);
}

template <typename A>
void Fields(A& a, DataPage& v) {
  a.Int("#1", v.GroupMask);
  a.Units("#2", v.Units);
}

template <typename A>
void Fields(A& a, DataDisplay& v) {
  a.Int("#1", v.Width);
  a.Int("#2", v.Height);
  a.Int("#3", v.Scale);
  a.Flag("#4", v.Grid);
  a.Int("#5", v.GridWidth);
  a.Int("#6", v.GridHeight);
  a.Int("#7", v.UnitSelection);
  a.List("#8", v.Pages);
  a.List("#9", v.Bitmaps);
  a.Compound("#A0", v.Font);
  // The title and the password stand four times, by turns; the last pair read is the one kept.
  const char* keys[] = {"#A1", "#A2", "#A3", "#A4", "#A5", "#A6", "#A7", "#A8"};
  for (int i = 0; i < 8; i += 2) {
    a.Text(keys[i], v.PassTitle);
    a.Text(keys[i + 1], v.Password);
  }
}

template <typename T>
void RecordWriter::Compound(QByteArrayView key, const T& value) {
  WriteCompoundRecord(buffer_, key, [&](QByteArray& inner) {
    RecordWriter writer(inner);
    Fields(writer, const_cast<T&>(value));
  });
}

template <typename T>
void RecordReader::Compound(QByteArrayView key, T& value) {
  Field(key, [&](const SectionEntry& entry) {
    RecordReader reader(buffer_, entry.Begin, entry.End);
    Fields(reader, value);
  });
}

template <typename T>
void RecordReader::List(QByteArrayView key, std::vector<T>& values) {
  values.clear();
  Each(key, [&](const SectionEntry& entry) {
    RecordReader reader(buffer_, entry.Begin, entry.End);
    Fields(reader, values.emplace_back());
  });
}

template <typename T>
void WriteValue(const T& value, QByteArray& buffer) {
  RecordWriter writer(buffer);
  Fields(writer, const_cast<T&>(value));
}

// Where a record that was read lies in its file: the offset of the bytes read, counted from the
// start of the file, when they are the records that ReadProjectRecords kept.
qint64 FileOffset(qsizetype at, const std::vector<KeptRecord>* kept) {
  if (kept) {
    for (const KeptRecord& record : *kept)
      if (at >= record.Kept && at < record.Kept + record.Size) return record.At + (at - record.Kept);
  }
  return at;
}

// The lines that say which record was wrong and at which byte.
QString RecordLines(const QByteArray& record, qsizetype at, const std::vector<KeptRecord>* kept) {
  QString lines;
  if (!record.isEmpty()) lines += DetailLine("xRecordName", QString::fromLatin1(record));
  if (at >= 0) lines += DetailLine("xRecordByte", QString::number(FileOffset(at, kept)));
  return lines;
}

// Turns every failure of a read into false and, when asked, its message into the reason, with
// the record and byte where it was found.
template <typename Read>
bool Reads(Read&& read, QString* why = nullptr, const std::vector<KeptRecord>* kept = nullptr) {
  try {
    read();
    return true;
  } catch (const StreamFaultError& fault) {
    if (why) *why = ExceptionError(fault.Key(), fault.Detail() + RecordLines(fault.Record, fault.At, kept)).Text();
  } catch (const ExceptionError& error) {
    if (why) *why = error.Text();
  } catch (const StreamRecordMissing& missing) {
    if (why) {
      *why = ExceptionError("StreamSectionMissingError", DetailLine("xSectionName", QString::fromLatin1(missing.Key)) +
                                                              RecordLines(missing.Record, missing.At, kept))
                 .Text();
    }
  }
  return false;
}

// A version text shown in a message: a file may hold any text there, of any length.
constexpr qsizetype kShownVersionLength = 64;

// A file of another version is refused, naming the version it holds.
void RequireProjectVersion(const QString& version) {
  if (version != QLatin1String(kProjectSignature)) {
    throw ExceptionError("StreamFileVersionError", DetailLine("xFileVersion", version.left(kShownVersionLength)));
  }
}

[[noreturn]] void ThrowValueRange(const QString& detail) { throw ExceptionError("StreamValueRangeError", detail); }

QString Pair(int32_t a, int32_t b) { return QStringLiteral("%1 x %2").arg(a).arg(b); }

}  // namespace

void WriteDataDisplay(const DataDisplay& display, QByteArray& buffer) { WriteValue(display, buffer); }

void ReadDataDisplay(DataDisplay& target, qsizetype begin, qsizetype end, const QByteArray& buffer) {
  RecordReader reader(buffer, begin, end);
  Fields(reader, target);
}

void WriteUnitList(QByteArrayView listKey, const std::vector<Unit>& units, QByteArray& buffer) {
  RecordWriter writer(buffer);
  for (const Unit& unit : units) writer.Compound(UnitKey(listKey, UnitKindCode(unit)), unit);
}

void ReadUnitList(QByteArrayView listKey, const SectionIndex& index, const QByteArray& buffer, std::vector<Unit>& target) {
  target.clear();
  for (const SectionEntry& entry : index) {
    const QByteArrayView key = EntryKey(buffer, entry);
    if (key.size() != listKey.size() + 2 || !key.startsWith(listKey) || key[listKey.size()] != '^') continue;
    std::optional<Unit> unit = MakeDefaultUnit(key.back());
    if (!unit) continue;
    ReadInRecord(entry, key, [&] {
      RecordReader reader(buffer, entry.Begin, entry.End);
      Fields(reader, *unit);
    });
    target.push_back(std::move(*unit));
  }
}

QByteArray ProjectFileBytes(const DataDisplay& display) {
  QByteArray buffer;
  WriteTextRecord(buffer, "FileVer", QString::fromLatin1(kProjectSignature));
  WriteCompoundRecord(buffer, "DataDisplay", [&](QByteArray& inner) { WriteDataDisplay(display, inner); });
  return buffer;
}

void RequireUsableProject(const DataDisplay& display) {
  if (display.Width < kDisplayWidthMin || display.Width > kDisplayWidthMax || display.Height < kDisplayHeightMin ||
      display.Height > kDisplayHeightMax) {
    ThrowValueRange(DetailLine("xDisplaySize", Pair(display.Width, display.Height)));
  }
  // The canvas divides by the scale, magnifies by it and steps through the grid.
  if (display.Scale < kScaleMin || display.Scale > kScaleMax) ThrowValueRange(DetailLine("xViewScale", QString::number(display.Scale)));
  if (display.GridWidth <= 0 || display.GridHeight <= 0) {
    ThrowValueRange(DetailLine("xGridSize", Pair(display.GridWidth, display.GridHeight)));
  }
  for (const LibraryBitmap& bitmap : display.Bitmaps) {
    const int64_t needed = BitmapByteCount(bitmap.Width, bitmap.Height);
    if (needed < 0 || bitmap.Pixels.size() < needed) {
      ThrowValueRange(DetailLine("xBitmapName", bitmap.Name) +
                      TranslateKey("xBitmapSize%1%2").arg(Pair(bitmap.Width, bitmap.Height)).arg(bitmap.Pixels.size()) + QLatin1String("\r\n"));
    }
  }
}

bool ReadProjectFileBytes(const QByteArray& bytes, DataDisplay& target, QString* why, const std::vector<KeptRecord>* kept) {
  DataDisplay display;
  const bool read = Reads(
      [&] {
        RecordReader top(bytes, 0, bytes.size());
        QString version;
        top.Text("FileVer", version);
        RequireProjectVersion(version);
        top.Compound("DataDisplay", display);
        RequireUsableProject(display);
      },
      why, kept);
  if (!read) return false;
  target = std::move(display);
  return true;
}

bool SaveProject(const DataDisplay& display, const QString& path, QString* why) {
  try {
    WriteStreamFile(ProjectFileBytes(display), path);
    return true;
  } catch (const ExceptionError& error) {
    if (why) *why = error.Detail().trimmed();
  } catch (const std::bad_alloc&) {
    // What the save took is given back by now; the old file was not touched.
    if (why) *why = TranslateKey("xSaveOutOfMemory");
  }
  return false;
}

bool SaveProject(const QString& path) { return SaveProject(GlobalDisplay(), path); }

QByteArray ReadProjectRecords(qint64 size, const ReadAt& read, std::vector<KeptRecord>* places) {
  if (size <= 0) ThrowKey("StreamBufferEmpty");
  // Head after head through a window read ahead: many small records cost few reads.
  plat::ReadAhead file(uint64_t(size), [&](uint64_t offset, char* out, size_t count) { read(qint64(offset), out, qsizetype(count)); });
  constexpr std::string_view kKeys[] = {"FileVer", "DataDisplay"};
  constexpr qsizetype kLongestKey = 255;  // far beyond the name of any record a project holds
  std::optional<SectionEntry> kept[std::size(kKeys)];
  qint64 keptSize = 0;
  char head[kLongestKey + 5];
  for (qint64 at = 0; at < size;) {
    const qsizetype room = qsizetype(std::min<qint64>(sizeof head, size - at));
    file.Read(uint64_t(at), head, size_t(room));
    qsizetype keyLength = 0;
    for (; keyLength < room && head[keyLength] != 0; ++keyLength) {
      const auto byte = static_cast<unsigned char>(head[keyLength]);
      if (byte < 0x20 || byte > 0x7E || keyLength == kLongestKey) throw StreamFaultError("StreamGetSectionNameError", at);
    }
    if (keyLength == 0 || keyLength == room) throw StreamFaultError("StreamGetSectionNameError", at);
    if (room - keyLength < 5) throw StreamFaultError("StreamGetSectionLengthError", at);
    const uint32_t length = StreamLengthAt(head + keyLength + 1);
    const qint64 valueBegin = at + keyLength + 5;
    if (length > size - valueBegin) throw StreamFaultError("StreamGetSectionDataError", at);
    const auto known = std::find(std::begin(kKeys), std::end(kKeys), std::string_view(head, size_t(keyLength)));
    if (known != std::end(kKeys) && !kept[known - std::begin(kKeys)]) {
      kept[known - std::begin(kKeys)] = SectionEntry{at, valueBegin, valueBegin + length};
      keptSize += valueBegin + length - at;
      // A file of another version is refused before anything after its signature is read.
      if (known == std::begin(kKeys)) {
        QByteArray value(qsizetype(length), Qt::Uninitialized);
        file.Read(uint64_t(valueBegin), value.data(), length);
        QString version;
        try {
          version = ReadTextLeaf(value, 0, value.size());
        } catch (const ExceptionError& error) {
          throw StreamFaultError(error.Key(), at, "FileVer");
        }
        RequireProjectVersion(version);
      }
    }
    at = valueBegin + length;
  }
  if (!kept[0]) throw StreamRecordMissing{QByteArray(kKeys[0].data(), qsizetype(kKeys[0].size())), {}, -1};
  if (keptSize > kMostFileBytes) ThrowKey("StreamGetSectionDataError");
  QByteArray records(qsizetype(keptSize), Qt::Uninitialized);
  if (places) places->clear();
  qsizetype filled = 0;
  for (const std::optional<SectionEntry>& record : kept) {
    if (!record) continue;
    file.Read(uint64_t(record->Key), records.data() + filled, size_t(record->End - record->Key));
    if (places) places->push_back({record->Key, filled, record->End - record->Key});
    filled += record->End - record->Key;
  }
  return records;
}

QByteArray ReadProjectRecords(const QString& path, std::vector<KeptRecord>* places) {
  size_t size = 0;
  mode_t type = 0;
  const int fd = plat::OpenRegularFile(QFile::encodeName(path).toStdString(), size, &type);
  if (fd < 0) ThrowFileError(path, "StreamOpenFileError", FileErrorReason(errno, type));
  struct Closer {
    int fd;
    ~Closer() { plat::CloseFile(fd); }
  } closer{fd};
  return ReadProjectRecords(
      qint64(size),
      [&](qint64 offset, char* out, qsizetype count) {
        if (plat::ReadUpToAt(fd, uint64_t(offset), out, size_t(count)) != long(count)) ThrowFileError(path, "StreamOpenFileError");
      },
      places);
}

bool LoadProject(DataDisplay& display, const QString& path, QString* why) {
  QByteArray bytes;
  std::vector<KeptRecord> kept;
  return Reads([&] { bytes = ReadProjectRecords(path, &kept); }, why) && ReadProjectFileBytes(bytes, display, why, &kept);
}

bool LoadProject(const QString& path) { return LoadProject(GlobalDisplay(), path); }

int DataDisplay::CopySelection(QByteArray& buffer) const {
  const int32_t page = SelectedPageIndex();
  if (page < 0) return kClipboardNothing;
  const DataPage& selected = Pages[static_cast<size_t>(page)];
  const int32_t unit = SelectedUnitIndex(page);
  if (unit >= 0) {
    WriteUnitList("#1", {selected.Units[static_cast<size_t>(unit)]}, buffer);
    return kClipboardUnit;
  }
  RecordWriter(buffer).Compound("#2", selected);
  return kClipboardPage;
}

int DataDisplay::CutSelection(QByteArray& buffer) {
  const int kind = CopySelection(buffer);
  if (kind != kClipboardNothing) RemoveSelection();
  return kind;
}

bool DataDisplay::Paste(int kind, const QByteArray& bytes) {
  if (kind == kClipboardUnit) {
    std::vector<Unit> units;
    if (!Reads([&] { ReadUnitList("#1", IndexStreamSections(bytes, 0, bytes.size()), bytes, units); }) || units.empty()) return false;
    return InsertUnit(units.front());
  }
  if (kind == kClipboardPage) {
    DataPage page;
    if (!Reads([&] { RecordReader(bytes, 0, bytes.size()).Compound("#2", page); })) return false;
    return AddPage(page);
  }
  return false;
}

bool PasteClipboardRecords(DataDisplay& display, const QByteArray& unitRecord, const QByteArray& pageRecord) {
  if (!unitRecord.isEmpty()) return display.Paste(kClipboardUnit, unitRecord);
  if (!pageRecord.isEmpty()) return display.Paste(kClipboardPage, pageRecord);
  return false;
}

} }  // namespace Tovra::VarnPanel
