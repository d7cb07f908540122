#include "model/ProjectFile.h"

#include <cstdlib>
#include <new>
#include <optional>

#include "lib/ExceptionError.h"
#include "lib/PanelUtil.h"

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

// A record's NUL and length field, after its key; a leaf's two-character key with them.
constexpr qint64 kRecordHead = 5;
constexpr qint64 kLeafHead = 2 + kRecordHead;

// The longest text the editor holds: every text of a project is typed into a line edit, which
// holds at most 32767 characters (texts of a list and names of bitmaps too, through the line edit
// of their question), and a font family is the name of an installed font, which a font's name
// table holds in at most 65535 bytes of UTF-16. A text is refused longer than that, in the file
// before anything of it is read (UTF-8 takes at most 3 bytes for each UTF-16 character), and
// again in characters once it is read.
constexpr qsizetype kLongestText = 32767;
constexpr qint64 kLongestTextBytes = 3 * kLongestText;

// A version text shown in a message: a file may hold any text there, of any length. The version
// is read up to its first zero byte within the bytes of the longest one shown.
constexpr qsizetype kShownVersionLength = 64;
constexpr qsizetype kVersionLook = 4 * kShownVersionLength;

QByteArray UnitKey(QByteArrayView listKey, char code) {
  QByteArray key = listKey.toByteArray();
  key.append('^');
  key.append(code);
  return key;
}

// Each type lists its fields once, as calls on an archive: the writer appends the records, the
// sizer counts them, the rule collector lists what a reader expects of them and the reader's
// store puts the value of a record found into its field. The writer and the sizer are handed
// the values through a const_cast and never change them.
class RecordWriter {
 public:
  explicit RecordWriter(QByteArray& buffer) : buffer_(buffer) {}

  void Int(QByteArrayView key, const int32_t& value) { WriteIntRecord(buffer_, key, value); }
  void Flag(QByteArrayView key, const bool& value) { WriteFlagRecord(buffer_, key, value); }
  void Text(QByteArrayView key, const QString& value) { WriteTextRecord(buffer_, key, value); }
  // A text field written again under another key, of which a reader keeps only the last.
  void Again(QByteArrayView key, const QString& value) { Text(key, value); }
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

// Counts the bytes that RecordWriter would append, without writing them.
class RecordSizer {
 public:
  qint64 size = 0;
  QString longText;  // the first text longer than a load reads

  void Int(QByteArrayView key, const int32_t&) { size += FieldSize(key, 4); }
  void Flag(QByteArrayView key, const bool&) { size += FieldSize(key, 1); }
  void Text(QByteArrayView key, const QString& value) {
    if (value.size() > kLongestText && longText.isNull()) longText = value;
    QByteArray narrow;
    WideToNarrow(value, narrow);
    size += FieldSize(key, narrow.size());
  }
  void Again(QByteArrayView key, const QString& value) { Text(key, value); }
  void Texts(QByteArrayView key, const QStringList& values) {
    for (const QString& value : values) Text(key, value);
  }
  void Bytes(QByteArrayView key, const QByteArray& values) { size += values.size() * FieldSize(key, 1); }
  template <typename T>
  void Compound(QByteArrayView key, const T& value) {
    RecordSizer inner;
    Fields(inner, const_cast<T&>(value));
    size += key.size() + kRecordHead + inner.size;
    if (longText.isNull()) longText = inner.longText;
  }
  template <typename T>
  void List(QByteArrayView key, const std::vector<T>& values) {
    for (const T& value : values) Compound(key, value);
  }
  void Units(QByteArrayView key, const std::vector<Unit>& units) {
    for (const Unit& unit : units) Compound(UnitKey(key, UnitKindCode(unit)), unit);
  }

  // A record of the key holding one leaf of the given value length.
  static qint64 FieldSize(QByteArrayView key, qint64 valueLength) { return key.size() + kRecordHead + kLeafHead + valueLength; }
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
  // The title and the password stand four times, by turns; the last pair is the one kept,
  // whatever the order of the records.
  const char* keys[] = {"#A1", "#A2", "#A3", "#A4", "#A5", "#A6"};
  for (int i = 0; i < 6; i += 2) {
    a.Again(keys[i], v.PassTitle);
    a.Again(keys[i + 1], v.Password);
  }
  a.Text("#A7", v.PassTitle);
  a.Text("#A8", v.Password);
}

// A project file: its version, then its document.
struct ProjectTop {
  DataDisplay Display;
};

template <typename A>
void Fields(A& a, ProjectTop& v) {
  a.Version("FileVer");
  a.Compound("DataDisplay", v.Display);
}

// The clipboard's records: one unit (the first of a list), or one page.
struct ClipboardUnits {
  std::vector<Unit> Units;
};
struct ClipboardPage {
  DataPage Page;
};

template <typename A>
void Fields(A& a, ClipboardUnits& v) {
  a.Units("#1", v.Units);
}

template <typename A>
void Fields(A& a, ClipboardPage& v) {
  a.Compound("#2", v.Page);
}

template <typename T>
void RecordWriter::Compound(QByteArrayView key, const T& value) {
  WriteCompoundRecord(buffer_, key, [&](QByteArray& inner) {
    RecordWriter writer(inner);
    Fields(writer, const_cast<T&>(value));
  });
}

template <typename T>
void WriteValue(const T& value, QByteArray& buffer) {
  RecordWriter writer(buffer);
  Fields(writer, const_cast<T&>(value));
}

// Turns every failure of a read into false and, when asked, its message into the reason.
template <typename Read>
bool Reads(Read&& read, QString* why = nullptr) {
  try {
    read();
    return true;
  } catch (const ExceptionError& error) {
    if (why) *why = error.Text();
  }
  return false;
}

[[noreturn]] void ThrowValueRange(const QString& detail) { throw ExceptionError("StreamValueRangeError", detail); }

QString Pair(int32_t a, int32_t b) { return QStringLiteral("%1 x %2").arg(a).arg(b); }
QString Range(int32_t low, int32_t high) { return TranslateKey("xRangeOf%1%2").arg(low).arg(high); }

// ---- Reading a stream once ----

// How a load reads the records of a known key: a field holds one leaf of its kind, a compound
// the records of its type. Made from the same field lists as the writer.
struct RecordRule {
  QByteArray key;
  bool repeated = false;  // a list: every record of the key is read, else only the first
  qint64 most = -1;       // the longest value a record of the key holds; -1: as long as its room
};
using RecordRules = std::vector<RecordRule>;

// The archive that lists a type's rules, one for each call of the field list (eleven for a unit
// list, one for each kind), in the order of the calls.
class RuleCollector {
 public:
  explicit RuleCollector(RecordRules& rules) : rules_(rules) {}

  void Int(QByteArrayView key, const int32_t&) { Field(key, false, kLeafHead + 4); }
  void Flag(QByteArrayView key, const bool&) { Field(key, false, kLeafHead + 1); }
  void Text(QByteArrayView key, const QString&) { Field(key, false, kLeafHead + kLongestTextBytes); }
  void Again(QByteArrayView key, const QString&) { Field(key, false, kLeafHead + kLongestTextBytes); }
  void Texts(QByteArrayView key, const QStringList&) { Field(key, true, kLeafHead + kLongestTextBytes); }
  void Bytes(QByteArrayView key, const QByteArray&) { Field(key, true, kLeafHead + 1); }
  // Any length: only the first bytes are looked at.
  void Version(QByteArrayView key) { Field(key, false, -1); }
  template <typename T>
  void Compound(QByteArrayView key, const T&) {
    Field(key, false, -1);
  }
  template <typename T>
  void List(QByteArrayView key, const std::vector<T>&) {
    Field(key, true, -1);
  }
  void Units(QByteArrayView key, const std::vector<Unit>&) {
    for (int kind = 0; kind < kUnitKindCount; ++kind) Field(UnitKey(key, kUnitKindCodes[kind]), true, -1);
  }

 private:
  void Field(QByteArrayView key, bool repeated, qint64 most) { rules_.push_back({key.toByteArray(), repeated, most}); }
  RecordRules& rules_;
};

template <typename T>
const RecordRules& RulesOf() {
  static const RecordRules rules = [] {
    RecordRules made;
    RuleCollector collector(made);
    T value;
    Fields(collector, value);
    // (A section keeps one bit for each rule it has read.)
    if (made.size() > 64) std::abort();
    return made;
  }();
  return rules;
}

// The top of a project file: its version, then the document, as long as a saved file may make
// it after its version.
const RecordRules& ProjectFileRules() {
  static const RecordRules rules = [] {
    RecordRules made = RulesOf<ProjectTop>();
    constexpr qint64 kVersionRecord = 7 + kRecordHead + kLeafHead + sizeof kProjectSignature - 1;  // "FileVer", its leaf
    constexpr qint64 kDisplayHead = 11 + kRecordHead;                                              // "DataDisplay"
    made[1].most = kMostFileBytes - kVersionRecord - kDisplayHead;
    return made;
  }();
  return rules;
}

// A file of another version is refused, naming the version it holds as a message shows it. Both
// versions are shown quoted, so that one that differs only in blanks looks different.
void RequireProjectVersion(const QString& version, const RecordHead& head) {
  if (version != QLatin1String(kProjectSignature)) {
    throw ExceptionError("StreamFileVersionError", DetailLine("xFileVersion", QuotedText(version.left(kShownVersionLength))) +
                                                       RecordLines(head.Key(), head.At) +
                                                       DetailLine("xExpectedVersion", QuotedText(QLatin1String(kProjectSignature))));
  }
}

// The walk of a stream's records by the rules of the types read from it. Each record's head and
// length are checked where the walk reaches it, against what holds it and what its kind holds;
// a field's value is read into its place at once and a compound's records walked in turn. A
// record that no rule reads is skipped by its length, whatever its name, and of a key read once
// only the first record is read. The values are read into a fresh value, whose lists are empty.
class Walk {
 public:
  explicit Walk(StreamReader& streamReader) : reader(streamReader) {}

  // The records of [begin, end), the value of the record `holder` or the top of the stream,
  // read into `value`. `top`: the top of a project file, whose records must have names.
  template <typename T>
  void Section(qint64 begin, qint64 end, T& value, const RecordHolder& holder, const RecordRules& rules, bool top = false);

  // The value of the record of the head, read into `value`.
  template <typename T>
  void Inside(const RecordHead& head, T& value) {
    Section(head.ValueBegin, head.ValueEnd(), value, RecordHolder{head.Key(), head.At}, RulesOf<T>());
  }

  StreamReader& reader;
};

// The archive that reads the record of the head into the field of the rule it matched, the
// `target`-th call of the field list; the other calls pass.
class Store {
 public:
  Store(Walk& walk, size_t target, const RecordHead& head) : walk_(walk), reader_(walk.reader), target_(target), head_(head) {}

  void Int(QByteArrayView, int32_t& value) {
    if (Mine()) value = reader_.Int(head_);
  }
  void Flag(QByteArrayView, bool& value) {
    if (Mine()) value = reader_.Flag(head_);
  }
  void Text(QByteArrayView, QString& value) {
    if (Mine()) value = reader_.Text(head_, kLongestText);
  }
  void Again(QByteArrayView, const QString&) {
    if (Mine()) reader_.CheckText(head_);
  }
  void Texts(QByteArrayView, QStringList& values) {
    if (Mine()) values.append(reader_.Text(head_, kLongestText));
  }
  void Bytes(QByteArrayView, QByteArray& values) {
    if (Mine()) values.append(static_cast<char>(reader_.Byte(head_)));
  }
  void Version(QByteArrayView) {
    if (!Mine()) return;
    QString version;
    NarrowToWide(reader_.TextUpToZero(head_, kVersionLook), version);
    RequireProjectVersion(version, head_);
  }
  template <typename T>
  void Compound(QByteArrayView, T& value) {
    if (Mine()) walk_.Inside(head_, value);
  }
  template <typename T>
  void List(QByteArrayView, std::vector<T>& values) {
    if (Mine()) walk_.Inside(head_, values.emplace_back());
  }
  // An element starts as a default unit of its kind.
  void Units(QByteArrayView, std::vector<Unit>& units) {
    if (target_ >= next_ && target_ - next_ < size_t(kUnitKindCount)) {
      units.push_back(*MakeDefaultUnit(kUnitKindCodes[target_ - next_]));
      std::visit([&](auto& unit) { walk_.Inside(head_, unit); }, units.back());
    }
    next_ += kUnitKindCount;
  }

 private:
  bool Mine() { return next_++ == target_; }

  Walk& walk_;
  StreamReader& reader_;
  size_t target_;
  size_t next_ = 0;
  const RecordHead& head_;
};

// Keys are a few bytes long: compared in place, most of them told apart by their size or their
// last byte.
bool SameKey(const QByteArray& rule, const RecordHead& head) {
  const qsizetype n = head.KeyLength;
  if (rule.size() != n || n > head.Got || n == 0 || rule[n - 1] != head.Bytes[n - 1]) return false;
  for (qsizetype i = 0; i < n - 1; ++i) {
    if (rule[i] != head.Bytes[i]) return false;
  }
  return true;
}

template <typename T>
void Walk::Section(qint64 begin, qint64 end, T& value, const RecordHolder& holder, const RecordRules& rules, bool top) {
  uint64_t seen = 0;  // bit i: a record of rule i was read
  const size_t count = rules.size();
  size_t next = 0;  // records come mostly in the order of the rules: the search starts there
  RecordHead head;
  for (qint64 position = begin; position < end;) {
    reader.ReadHead(head, position, end, holder, top);
    size_t i = next;
    size_t tried = 0;
    for (; tried < count && !SameKey(rules[i].key, head); ++tried) i = i + 1 == count ? 0 : i + 1;
    const RecordRule* rule = nullptr;
    if (tried < count) {
      next = rules[i].repeated ? i : (i + 1 == count ? 0 : i + 1);
      if (rules[i].repeated || !(seen >> i & 1)) rule = &rules[i];
    }
    reader.CheckLength(head, rule ? rule->most : -1, end, holder);
    if (rule == nullptr) {
      position = reader.After(head, end);
      continue;
    }
    position = head.ValueEnd();
    seen |= uint64_t(1) << i;
    Store store(*this, i, head);
    Fields(store, value);
  }
  for (size_t i = 0; i < count; ++i) {
    if (!rules[i].repeated && !(seen >> i & 1)) {
      throw ExceptionError("StreamSectionMissingError",
                           DetailLine("xSectionName", QString::fromLatin1(rules[i].key)) + RecordLines(holder.Name, holder.At));
    }
  }
}

// Reads the value of a whole stream of bytes, by the rules of its type.
template <typename T>
bool ReadStream(const QByteArray& bytes, T& value) {
  return Reads([&] {
    StreamReader reader(bytes.size(), ReadFromBytes(bytes));
    Walk(reader).Section(0, bytes.size(), value, {}, RulesOf<T>());
  });
}

// The message of a project too large to be opened again, with its cause when that is the
// bitmaps: each of their bytes takes a record of its own.
QString TooLargeToOpen(const DataDisplay& display, qint64 size) {
  QString text = TranslateKey("xProjectTooLarge%1%2").arg(size).arg(kMostFileBytes);
  RecordSizer bitmaps;
  bitmaps.List("#9", display.Bitmaps);
  if (2 * bitmaps.size > size) text += QLatin1String("\r\n") + TranslateKey("xBitmapsTooLarge%1").arg(bitmaps.size);
  return text;
}

}  // namespace

void WriteDataDisplay(const DataDisplay& display, QByteArray& buffer) { WriteValue(display, buffer); }

void WriteUnitList(QByteArrayView listKey, const std::vector<Unit>& units, QByteArray& buffer) {
  RecordWriter writer(buffer);
  for (const Unit& unit : units) writer.Compound(UnitKey(listKey, UnitKindCode(unit)), unit);
}

QByteArray ProjectFileBytes(const DataDisplay& display) {
  QByteArray buffer;
  WriteTextRecord(buffer, "FileVer", QString::fromLatin1(kProjectSignature));
  WriteCompoundRecord(buffer, "DataDisplay", [&](QByteArray& inner) { WriteDataDisplay(display, inner); });
  return buffer;
}

qint64 ProjectFileSize(const DataDisplay& display, QString* longText) {
  RecordSizer sizer;
  sizer.Text("FileVer", QString::fromLatin1(kProjectSignature));
  sizer.Compound("DataDisplay", display);
  if (longText) *longText = sizer.longText;
  return sizer.size;
}

void RequireUsableProject(const DataDisplay& display) {
  if (display.Width < kDisplayWidthMin || display.Width > kDisplayWidthMax || display.Height < kDisplayHeightMin ||
      display.Height > kDisplayHeightMax) {
    ThrowValueRange(DetailLine("xDisplaySize", Pair(display.Width, display.Height)) +
                    DetailLine("xExpected", Range(kDisplayWidthMin, kDisplayWidthMax) + QStringLiteral(" x ") +
                                                Range(kDisplayHeightMin, kDisplayHeightMax)));
  }
  // The canvas divides by the scale, magnifies by it and steps through the grid.
  if (display.Scale < kScaleMin || display.Scale > kScaleMax) {
    ThrowValueRange(DetailLine("xViewScale", QString::number(display.Scale)) + DetailLine("xExpected", Range(kScaleMin, kScaleMax)));
  }
  if (display.GridWidth <= 0 || display.GridHeight <= 0) {
    const QString atLeastOne = TranslateKey("xAtLeast%1").arg(1);
    ThrowValueRange(DetailLine("xGridSize", Pair(display.GridWidth, display.GridHeight)) +
                    DetailLine("xExpected", atLeastOne + QStringLiteral(" x ") + atLeastOne));
  }
  for (const LibraryBitmap& bitmap : display.Bitmaps) {
    const int64_t needed = BitmapByteCount(bitmap.Width, bitmap.Height);
    if (needed < 0 || bitmap.Pixels.size() < needed) {
      const QString expected = needed < 0 ? TranslateKey("xAtLeast%1").arg(0) + QStringLiteral(" x ") + TranslateKey("xAtLeast%1").arg(0)
                                          : TranslateKey("xPixelBytes%1").arg(needed);
      ThrowValueRange(DetailLine("xBitmapName", bitmap.Name) +
                      TranslateKey("xBitmapSize%1%2").arg(Pair(bitmap.Width, bitmap.Height)).arg(bitmap.Pixels.size()) +
                      QLatin1String("\r\n") + DetailLine("xExpected", expected));
    }
  }
}
bool ReadProject(qint64 size, const ReadAt& read, DataDisplay& target, QString* why, const FileReading& file) {
  return Reads(
      [&] {
        try {
          ProjectTop top;
          try {
            if (size <= 0) ThrowKey("StreamBufferEmpty");
            StreamReader reader(size, read, file.dataFrom);
            Walk(reader).Section(0, size, top, {}, ProjectFileRules(), true);
          } catch (...) {
            // A file that changed while it was read says so before what it then showed.
            if (file.unchanged) file.unchanged();
            throw;
          }
          if (file.unchanged) file.unchanged();
          RequireUsableProject(top.Display);
          target = std::move(top.Display);
        } catch (const std::bad_alloc&) {
          // What the load took is given back by now, and the document was not touched.
          throw ExceptionError("xOpenOutOfMemory");
        }
      },
      why);
}

QString SaveRefusal(const DataDisplay& display) {
  QString longText;
  const qint64 size = ProjectFileSize(display, &longText);
  if (size > kMostFileBytes) return TooLargeToOpen(display, size);
  if (!longText.isNull()) return TranslateKey("xTextTooLong%1%2%3").arg(longText.size()).arg(kLongestText).arg(longText.left(20));
  return QString();
}

bool SaveProject(const DataDisplay& display, const QString& path, QString* why) {
  try {
    // What Save writes, Open must read again: a file that it would refuse is refused before
    // anything is written, and the old file stays.
    const QString refusal = SaveRefusal(display);
    if (!refusal.isEmpty()) {
      if (why) *why = refusal;
      return false;
    }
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

bool LoadProject(DataDisplay& display, const QString& path, QString* why) {
  std::optional<StreamFile> file;
  if (!Reads([&] { file.emplace(path); }, why)) return false;
  return ReadProject(
      file->Size(), [&](qint64 offset, char* out, qsizetype count) { file->Read(offset, out, count); }, display, why,
      {[&](qint64 offset) { return file->DataFrom(offset); }, [&] { file->RequireUnchanged(); }});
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
    ClipboardUnits read;
    return ReadStream(bytes, read) && !read.Units.empty() && InsertUnit(read.Units.front());
  }
  if (kind == kClipboardPage) {
    ClipboardPage read;
    return ReadStream(bytes, read) && AddPage(read.Page);
  }
  return false;
}

bool PasteClipboardRecords(DataDisplay& display, const QByteArray& unitRecord, const QByteArray& pageRecord) {
  if (!unitRecord.isEmpty()) return display.Paste(kClipboardUnit, unitRecord);
  if (!pageRecord.isEmpty()) return display.Paste(kClipboardPage, pageRecord);
  return false;
}

} }  // namespace Tovra::VarnPanel
