#include "model/ProjectFile.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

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

// A record's NUL and length field, after its key; a leaf's two-character key with them.
constexpr qint64 kRecordHead = 5;
constexpr qint64 kLeafHead = 2 + kRecordHead;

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

// Counts the bytes that RecordWriter would append, without writing them.
class RecordSizer {
 public:
  qint64 size = 0;

  void Int(QByteArrayView key, const int32_t&) { size += FieldSize(key, 4); }
  void Flag(QByteArrayView key, const bool&) { size += FieldSize(key, 1); }
  void Text(QByteArrayView key, const QString& value) {
    QByteArray narrow;
    WideToNarrow(value, narrow);
    size += FieldSize(key, narrow.size());
  }
  void Texts(QByteArrayView key, const QStringList& values) {
    for (const QString& value : values) Text(key, value);
  }
  void Bytes(QByteArrayView key, const QByteArray& values) { size += values.size() * FieldSize(key, 1); }
  template <typename T>
  void Compound(QByteArrayView key, const T& value) {
    RecordSizer inner;
    Fields(inner, const_cast<T&>(value));
    size += key.size() + kRecordHead + inner.size;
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

  // The first record of the key (StreamRecordMissing when there is none), read by `read`.
  template <typename Read>
  void Field(QByteArrayView key, Read&& read) {
    const SectionEntry entry = RequireRecord(key, index_, buffer_);
    ReadInRecord(entry, key, [&] { read(entry); });
  }

 private:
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

// The lines that say which record was wrong and at which byte.
QString RecordLines(QByteArrayView record, qint64 at) {
  QString lines;
  if (!record.isEmpty()) lines += DetailLine("xRecordName", QString::fromLatin1(record));
  if (at >= 0) lines += DetailLine("xRecordByte", QString::number(at));
  return lines;
}

// Turns every failure of a read into false and, when asked, its message into the reason, with
// the record and byte where it was found.
template <typename Read>
bool Reads(Read&& read, QString* why = nullptr) {
  try {
    read();
    return true;
  } catch (const StreamFaultError& fault) {
    if (why) *why = ExceptionError(fault.Key(), RecordLines(fault.Record, fault.At) + fault.Detail()).Text();
  } catch (const ExceptionError& error) {
    if (why) *why = error.Text();
  } catch (const StreamRecordMissing& missing) {
    if (why) {
      *why = ExceptionError("StreamSectionMissingError", DetailLine("xSectionName", QString::fromLatin1(missing.Key)) +
                                                              RecordLines(missing.Record, missing.At))
                 .Text();
    }
  }
  return false;
}

// A version text shown in a message: a file may hold any text there, of any length.
constexpr qsizetype kShownVersionLength = 64;

// A file of another version is refused, naming the version it holds (and, when known, where).
// Both versions are shown quoted, so that one that differs only in blanks looks different.
void RequireProjectVersion(const QString& version, const QString& where = QString()) {
  if (version != QLatin1String(kProjectSignature)) {
    throw ExceptionError("StreamFileVersionError", DetailLine("xFileVersion", QuotedText(version.left(kShownVersionLength))) + where +
                                                       DetailLine("xExpectedVersion", QuotedText(QLatin1String(kProjectSignature))));
  }
}

[[noreturn]] void ThrowValueRange(const QString& detail) { throw ExceptionError("StreamValueRangeError", detail); }

QString Pair(int32_t a, int32_t b) { return QStringLiteral("%1 x %2").arg(a).arg(b); }
QString Range(int32_t low, int32_t high) { return TranslateKey("xRangeOf%1%2").arg(low).arg(high); }

// ---- Reading a file where it lies ----

// How a load reads the records of a known key: a field holds one leaf of its kind, a compound
// the records of its type. Made from the same field lists as the reader and the writer.
struct RecordRule {
  QByteArray key;
  QByteArray leaf;        // a field's leaf key; empty for a compound
  qint64 leafLength = 0;  // a field's leaf length; -1 for a text, whose length is free
  bool repeated = false;  // a list: every record of the key is read, else only the first
  const std::vector<RecordRule>* fields = nullptr;  // a compound's own rules
  qint64 most = -1;       // the longest value a record of the key holds; -1: as long as its room
  bool version = false;   // the file's version, which must be this program's
};
using RecordRules = std::vector<RecordRule>;

template <typename T>
const RecordRules& RulesOf();

// The archive that lists a type's rules.
class RuleCollector {
 public:
  explicit RuleCollector(RecordRules& rules) : rules_(rules) {}

  void Int(QByteArrayView key, const int32_t&) { Field(key, ":d", 4, false); }
  void Flag(QByteArrayView key, const bool&) { Field(key, ":t", 1, false); }
  void Text(QByteArrayView key, const QString&) { Field(key, ":s", -1, false); }
  void Texts(QByteArrayView key, const QStringList&) { Field(key, ":s", -1, true); }
  void Bytes(QByteArrayView key, const QByteArray&) { Field(key, ":b", 1, true); }
  template <typename T>
  void Compound(QByteArrayView key, const T&) {
    rules_.push_back({key.toByteArray(), {}, 0, false, &RulesOf<T>()});
  }
  template <typename T>
  void List(QByteArrayView key, const std::vector<T>&) {
    rules_.push_back({key.toByteArray(), {}, 0, true, &RulesOf<T>()});
  }
  void Units(QByteArrayView key, const std::vector<Unit>&) {
    for (int kind = 0; kind < kUnitKindCount; ++kind) {
      std::visit([&]<class Kind>(const Kind&) { rules_.push_back({UnitKey(key, kUnitKindCodes[kind]), {}, 0, true, &RulesOf<Kind>()}); },
                 *MakeDefaultUnit(kUnitKindCodes[kind]));
    }
  }

 private:
  void Field(QByteArrayView key, const char* leaf, qint64 length, bool repeated) {
    rules_.push_back({key.toByteArray(), leaf, length, repeated, nullptr, length < 0 ? -1 : kLeafHead + length});
  }
  RecordRules& rules_;
};

template <typename T>
const RecordRules& RulesOf() {
  static const RecordRules rules = [] {
    RecordRules made;
    RuleCollector collector(made);
    T value;
    Fields(collector, value);
    return made;
  }();
  return rules;
}

// The top of a project file: its version, the longest a message shows (UTF-8: 4 bytes a
// character at most), then the document, as long as a saved file may make it after its version.
const RecordRules& ProjectFileRules() {
  static const RecordRules rules = [] {
    constexpr qint64 kVersionRecord = 7 + kRecordHead + kLeafHead + sizeof kProjectSignature - 1;  // "FileVer", its leaf
    constexpr qint64 kDisplayHead = 11 + kRecordHead;                                              // "DataDisplay"
    return RecordRules{{"FileVer", ":s", -1, false, nullptr, kLeafHead + 4 * kShownVersionLength, true},
                       {"DataDisplay", {}, 0, false, &RulesOf<DataDisplay>(), kMostFileBytes - kVersionRecord - kDisplayHead}};
  }();
  return rules;
}

// The walk of a file's records by the rules, which appends the records it keeps to the bytes
// kept: a compound as its head and the records kept of it, a field whole. Only the heads are read
// as it goes, and the first bytes of a field's value; what it keeps is read afterwards, in pieces
// as large as the records kept one after the other.
class FileWalk {
 public:
  FileWalk(plat::ReadAhead& file, QByteArray& kept) : file_(file), kept_(kept) {}

  // Appends the bytes of the file still to be kept.
  void Flush() {
    if (spanEnd_ > spanBegin_) {
      const qsizetype old = kept_.size();
      kept_.resize(old + qsizetype(spanEnd_ - spanBegin_));
      file_.Read(uint64_t(spanBegin_), kept_.data() + old, size_t(spanEnd_ - spanBegin_));
    }
    spanBegin_ = spanEnd_ = 0;
  }

  // The records of [begin, end): the value of the record `name` that begins at `at`, or the
  // file's top level (no name, `at` -1).
  void Records(qint64 begin, qint64 end, const RecordRules& rules, QByteArrayView name, qint64 at) {
    uint64_t seen = 0;  // bit i: a record of rule i was read
    const size_t count = rules.size();
    size_t next = 0;  // records come mostly in the order of the rules: the search starts there
    for (qint64 position = begin; position < end;) {
      const Head head = ReadHead(position, end, name);
      const QByteArrayView key(head.bytes, head.keyLength);
      size_t i = next;
      for (size_t tried = 0; tried < count && !SameKey(rules[i].key, key); ++tried) i = i + 1 == count ? 0 : i + 1;
      if (count == 0 || !SameKey(rules[i].key, key)) i = count;
      if (i < count) next = rules[i].repeated ? i : (i + 1 == count ? 0 : i + 1);
      const RecordRule* rule = i < count && (rules[i].repeated || !(seen >> i & 1)) ? &rules[i] : nullptr;
      // What its kind holds first, then what its room holds.
      if (rule && rule->most >= 0 && head.length > rule->most) {
        Refuse("StreamRecordTooLongError", key, position, LengthLine(head.length, rule->most));
      }
      const qint64 room = end - head.valueBegin;
      if (head.length > room) Refuse("StreamGetSectionDataError", key, position, LengthLine(head.length, room));
      const qint64 valueEnd = head.valueBegin + head.length;
      if (rule) {
        seen |= uint64_t(1) << i;
        if (rule->fields) {
          const qsizetype lengthAt = KeptSize() + head.keyLength + 1;
          Take(position, head.keyLength + kRecordHead);
          Records(head.valueBegin, valueEnd, *rule->fields, key, position);
          // Shorter by the records skipped inside it.
          const auto length = uint32_t(KeptSize() - lengthAt - 4);
          if (length != head.length) {
            Flush();
            for (int b = 0; b < 4; ++b) kept_[lengthAt + b] = char(length >> (8 * b));
          }
        } else {
          RequireLeaf(*rule, head, position);
          Take(position, valueEnd - position);
          if (rule->version) {
            Flush();
            RequireProjectVersion(ReadTextLeaf(kept_, kept_.size() - head.length, kept_.size()), RecordLines(key, position));
          }
        }
      }
      position = valueEnd;
    }
    for (size_t i = 0; i < rules.size(); ++i) {
      if (!rules[i].repeated && !(seen >> i & 1)) throw StreamRecordMissing{rules[i].key, name.toByteArray(), at};
    }
  }

 private:
  static constexpr qsizetype kLongestKey = 255;  // far beyond the name of any record a project holds
  // The first read of a record: most names with their NUL and length, and most fields whole.
  static constexpr qsizetype kFirstRead = 32;

  // The first bytes of a record: its name, NUL and length, and what follows of its value.
  struct Head {
    char bytes[kLongestKey + kRecordHead];
    qsizetype got = 0;  // the bytes read
    qsizetype keyLength = 0;
    uint32_t length = 0;
    qint64 valueBegin = 0;
  };

  // The head of the record at `at` within [at, end) of the record `in`: a name, a NUL and a
  // length field. Few heads need more than the first read.
  Head ReadHead(qint64 at, qint64 end, QByteArrayView in) {
    Head head;
    qsizetype& got = head.got;
    got = qsizetype(std::min<qint64>(kFirstRead, end - at));
    // Copied from where the window holds it: mostly the whole first read, of a size known here.
    const char* view = file_.View(uint64_t(at), size_t(got));
    if (got == kFirstRead) {
      std::memcpy(head.bytes, view, kFirstRead);
    } else {
      std::memcpy(head.bytes, view, size_t(got));
    }
    qsizetype& n = head.keyLength;
    for (;; ++n) {
      if (n == got) {
        const qsizetype more = qsizetype(std::min<qint64>(sizeof head.bytes, end - at));
        if (more == got) RefuseName(at, in);
        file_.Read(uint64_t(at + got), head.bytes + got, size_t(more - got));
        got = more;
      }
      const auto byte = static_cast<unsigned char>(head.bytes[n]);
      if (byte == 0) break;
      if (byte < 0x20 || byte > 0x7E || n == kLongestKey) RefuseName(at, in);
    }
    if (n == 0) RefuseName(at, in);
    const qsizetype headLength = n + kRecordHead;
    if (end - at < headLength) {
      Refuse("StreamGetSectionLengthError", QByteArrayView(head.bytes, n), at, DetailLine("xExpectedLengthField"));
    }
    if (headLength > got) {
      file_.Read(uint64_t(at + got), head.bytes + got, size_t(headLength - got));
      got = headLength;
    }
    head.length = StreamLengthAt(head.bytes + n + 1);
    head.valueBegin = at + headLength;
    return head;
  }

  // A field holds exactly one leaf of its kind; only the leaf's head is read to know it.
  void RequireLeaf(const RecordRule& rule, const Head& head, qint64 at) {
    const QByteArrayView key(head.bytes, head.keyLength);
    const qint64 length = head.length;
    const qsizetype headLength = head.keyLength + kRecordHead;
    char read[kLeafHead] = {};
    const char* leaf = head.bytes + headLength;
    const qsizetype needed = qsizetype(std::min(length, kLeafHead));
    if (head.got < headLength + needed) {
      file_.Read(uint64_t(head.valueBegin), read, size_t(needed));
      leaf = read;
    }
    if (length == 0) Refuse("StreamSectionAmountError", key, at, ExpectedLeaf(rule.leaf));
    // A leaf's name is two bytes: compared in place.
    if (length < 3 || leaf[0] != rule.leaf[0] || leaf[1] != rule.leaf[1] || leaf[2] != 0) {
      Refuse("StreamSectionNameError", key, at, ExpectedLeaf(rule.leaf));
    }
    if (length < kLeafHead) Refuse("StreamGetSectionLengthError", key, at, DetailLine("xExpectedLengthField"));
    const uint32_t leafLength = StreamLengthAt(leaf + 3);
    const qint64 room = length - kLeafHead;
    if (leafLength > room) Refuse("StreamGetSectionDataError", key, at, LengthLine(leafLength, room));
    if (leafLength < room) Refuse("StreamSectionAmountError", key, at, ExpectedLeaf(rule.leaf));
    if (rule.leafLength >= 0 && leafLength != rule.leafLength) {
      Refuse("StreamSectionLengthError", key, at, TranslateKey("xValueLength%1%2").arg(leafLength).arg(rule.leafLength) + QLatin1String("\r\n"));
    }
  }

  // Keys are a few bytes long: compared in place, most of them told apart by their size or their
  // last byte.
  static bool SameKey(const QByteArray& rule, QByteArrayView key) {
    const qsizetype n = key.size();
    if (rule.size() != n || rule[n - 1] != key[n - 1]) return false;
    for (qsizetype i = 0; i < n - 1; ++i) {
      if (rule[i] != key[i]) return false;
    }
    return true;
  }
  static QString LengthLine(qint64 length, qint64 most) {
    return TranslateKey("xRecordLength%1%2").arg(length).arg(most) + QLatin1String("\r\n");
  }
  static QString ExpectedLeaf(const QByteArray& leaf) {
    const char* kind = leaf == ":d" ? "xValueNumber" : leaf == ":t" ? "xValueFlag" : leaf == ":b" ? "xValueByte" : "xValueText";
    return TranslateKey("xExpectedValue%1%2").arg(TranslateKey(kind), QString::fromLatin1(leaf)) + QLatin1String("\r\n");
  }
  [[noreturn]] static void Refuse(const char* error, QByteArrayView key, qint64 at, const QString& expected) {
    throw ExceptionError(error, RecordLines(key, at) + expected);
  }
  // A record without a name is named by the record that holds it.
  [[noreturn]] static void RefuseName(qint64 at, QByteArrayView in) {
    QString lines;
    if (!in.isEmpty()) lines += DetailLine("xInRecord", QString::fromLatin1(in));
    throw ExceptionError("StreamGetSectionNameError", lines + RecordLines({}, at) + DetailLine("xExpectedRecordName"));
  }

  // The file's bytes [at, at + count) are kept: records kept one after the other are read in one
  // piece, when a record between them is skipped or the walk ends.
  void Take(qint64 at, qint64 count) {
    if (at != spanEnd_ || spanEnd_ == spanBegin_) {
      Flush();
      spanBegin_ = at;
    }
    spanEnd_ = at + count;
  }
  qsizetype KeptSize() const { return kept_.size() + qsizetype(spanEnd_ - spanBegin_); }

  plat::ReadAhead& file_;
  QByteArray& kept_;
  qint64 spanBegin_ = 0, spanEnd_ = 0;  // bytes of the file to keep, not read yet
};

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

qint64 ProjectFileSize(const DataDisplay& display) {
  RecordSizer sizer;
  sizer.Text("FileVer", QString::fromLatin1(kProjectSignature));
  sizer.Compound("DataDisplay", display);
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

bool ReadProjectFileBytes(const QByteArray& bytes, DataDisplay& target, QString* why) {
  DataDisplay display;
  const bool read = Reads(
      [&] {
        RecordReader top(bytes, 0, bytes.size());
        QString version;
        top.Text("FileVer", version);
        RequireProjectVersion(version);
        top.Field("DataDisplay", [&](const SectionEntry& entry) { ReadDataDisplay(display, entry.Begin, entry.End, bytes); });
        RequireUsableProject(display);
      },
      why);
  if (!read) return false;
  target = std::move(display);
  return true;
}

bool SaveProject(const DataDisplay& display, const QString& path, QString* why) {
  try {
    // What Save writes, Open must read again: a larger file is refused before anything is
    // written, and the old file stays.
    const qint64 size = ProjectFileSize(display);
    if (size > kMostFileBytes) {
      if (why) *why = TooLargeToOpen(display, size);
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

QByteArray ReadProjectRecords(qint64 size, const ReadAt& read) {
  if (size <= 0) ThrowKey("StreamBufferEmpty");
  // Head after head through a window read ahead: many small records cost few reads.
  plat::ReadAhead file(uint64_t(size), [&](uint64_t offset, char* out, size_t count) { read(qint64(offset), out, qsizetype(count)); });
  QByteArray kept;
  FileWalk walk(file, kept);
  walk.Records(0, size, ProjectFileRules(), {}, -1);
  walk.Flush();
  return kept;
}

QByteArray ReadProjectRecords(const QString& path) {
  size_t size = 0;
  mode_t type = 0;
  const int fd = plat::OpenRegularFile(QFile::encodeName(path).toStdString(), size, &type);
  if (fd < 0) ThrowFileError(path, "StreamOpenFileError", FileErrorReason(errno, type));
  struct Closer {
    int fd;
    ~Closer() { plat::CloseFile(fd); }
  } closer{fd};
  return ReadProjectRecords(qint64(size), [&](qint64 offset, char* out, qsizetype count) {
    if (plat::ReadUpToAt(fd, uint64_t(offset), out, size_t(count)) != long(count)) ThrowFileError(path, "StreamOpenFileError");
  });
}

bool LoadProject(DataDisplay& display, const QString& path, QString* why) {
  try {
    QByteArray bytes;
    return Reads([&] { bytes = ReadProjectRecords(path); }, why) && ReadProjectFileBytes(bytes, display, why);
  } catch (const std::bad_alloc&) {
    // What the load took is given back by now, and the document was not touched.
    if (why) *why = TranslateKey("xOpenOutOfMemory");
  }
  return false;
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
