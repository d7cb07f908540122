// The project file and the clipboard records: round trips, the file's opening bytes, what a
// load refuses (leaving the document as it was), and copy, cut and paste.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <malloc.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <filesystem>
#include <functional>
#include <optional>
#include <tuple>

#include "ImageTestSupport.h"
#include "ModelTestSupport.h"
#include "lib/ExceptionError.h"
#include "model/ProjectFile.h"
#include "support/ChildProcess.h"
#include "support/InPlaceWriter.h"
#include "support/NormalUser.h"
#include "support/SteppedStamps.h"

using namespace Tovra;

namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

// A record of test bytes: where it begins, its value, its key.
struct Place {
  qsizetype Key = -1, Begin = -1, End = -1;
  QByteArray Name;
};

// The records of [begin, end) of well-formed bytes, in order.
std::vector<Place> RecordsIn(const QByteArray& bytes, qsizetype begin, qsizetype end) {
  std::vector<Place> records;
  for (qsizetype at = begin; at < end;) {
    const qsizetype nul = bytes.indexOf('\0', at);
    const qsizetype valueBegin = nul + 5;
    const qsizetype valueEnd = valueBegin + qsizetype(StreamLengthAt(bytes.constData() + nul + 1));
    records.push_back({at, valueBegin, valueEnd, bytes.mid(at, nul - at)});
    at = valueEnd;
  }
  return records;
}

// The records of the key path: the first record of the first key at the top, the first of the
// next key inside its value, and so on.
std::vector<Place> PathOf(const QByteArray& bytes, const std::vector<QByteArray>& path) {
  std::vector<Place> places;
  qsizetype begin = 0, end = bytes.size();
  for (const QByteArray& key : path) {
    const std::vector<Place> records = RecordsIn(bytes, begin, end);
    const auto found = std::find_if(records.begin(), records.end(), [&](const Place& p) { return p.Name == key; });
    if (found == records.end()) {
      ADD_FAILURE() << "no record " << key.toStdString();
      return {};
    }
    places.push_back(*found);
    begin = found->Begin;
    end = found->End;
  }
  return places;
}

Place RecordAt(const QByteArray& bytes, const std::vector<QByteArray>& path) {
  const std::vector<Place> places = PathOf(bytes, path);
  return places.empty() ? Place() : places.back();
}

// Where the record at the key path begins; -1 when there is none.
qsizetype RecordOffset(const QByteArray& bytes, const std::vector<QByteArray>& path) { return RecordAt(bytes, path).Key; }

// Gives the record at the key path a new key of the same length, so that it goes missing for
// its reader while every length stays right.
QByteArray RenameRecord(QByteArray bytes, const std::vector<QByteArray>& path, const QByteArray& newKey) {
  const qsizetype at = RecordOffset(bytes, path);
  EXPECT_EQ(newKey.size(), path.back().size());
  if (at >= 0) bytes.replace(at, newKey.size(), newKey);
  return bytes;
}

// Gives the record at the key path the value that `edit` makes of its value, and every record
// around it the length that follows.
QByteArray EditValue(const QByteArray& bytes, const std::vector<QByteArray>& path, const std::function<QByteArray(QByteArray)>& edit) {
  const std::vector<Place> places = PathOf(bytes, path);
  if (places.empty()) return bytes;
  const qsizetype begin = places.back().Begin, end = places.back().End;
  const QByteArray value = edit(bytes.mid(begin, end - begin));
  QByteArray edited = bytes.left(begin) + value + bytes.mid(end);
  for (const Place& place : places) {
    const uint32_t length = uint32_t(place.End - place.Begin + value.size() - (end - begin));
    for (int b = 0; b < 4; ++b) edited[place.Begin - 4 + b] = char(length >> (8 * b));
  }
  return edited;
}

// The bytes with the length of the record at the key path one more, the records around it as
// they were: it claims one byte more than what holds it has left.
QByteArray OneByteMore(QByteArray bytes, const std::vector<QByteArray>& path) {
  const Place place = RecordAt(bytes, path);
  const uint32_t length = uint32_t(place.End - place.Begin + 1);
  for (int b = 0; b < 4; ++b) bytes[place.Begin - 4 + b] = char(length >> (8 * b));
  return bytes;
}

// The document read from the bytes as Open reads a file; `why` receives why not.
bool ReadBytes(const QByteArray& bytes, DataDisplay& display, QString* why = nullptr) {
  return ReadProject(bytes.size(), ReadFromBytes(bytes), display, why);
}

// A leaf record built by hand: its key, its length and the value bytes.
QByteArray Leaf(const char* key, const QByteArray& value) {
  QByteArray bytes(key, 3);
  for (int b = 0; b < 4; ++b) bytes += char(uint32_t(value.size()) >> (8 * b));
  return bytes + value;
}

// Records of a one-byte name and no value, `size` bytes of them.
QByteArray TinyRecords(qsizetype size) {
  QByteArray records;
  for (qsizetype i = 0; i < size / 6; ++i) records += QByteArray("t\0\0\0\0\0", 6);
  return records;
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray WithByte(QByteArray bytes, qsizetype at, char byte) {
  bytes[at] = byte;
  return bytes;
}

// A project file of the document whose "FileVer" text is the given one.
QByteArray WithSignature(const DataDisplay& display, const QString& signature) {
  QByteArray bytes;
  WriteTextRecord(bytes, "FileVer", signature);
  return bytes + ProjectFileBytes(display).mid(51);
}

// A page record of the clipboard built by hand: a group mask and the given unit records.
QByteArray PageRecord(const std::function<void(QByteArray&)>& records) {
  QByteArray bytes;
  WriteCompoundRecord(bytes, "#2", [&](QByteArray& page) {
    WriteIntRecord(page, "#1", 3);
    records(page);
  });
  return bytes;
}

Unit MarkedText(int32_t x) {
  EditStaticText text;
  text.X = x;
  return text;
}

DataDisplay TwoPages() {
  DataDisplay display;
  DataPage page;
  page.Units = {MarkedText(0), MarkedText(1)};
  display.Pages = {page, DataPage()};
  return display;
}

// Gives every unit with a font the size.
void WithFontSize(std::vector<Unit>& units, int32_t size) {
  for (Unit& unit : units)
    std::visit(
        [&]<class Kind>(Kind& u) {
          if constexpr (HasFont<Kind>) u.Font.FontSize = size;
        },
        unit);
}

// The clipboard record of what the selection names in TwoPages().
QByteArray CopiedFromTwoPages(int32_t selection) {
  DataDisplay source = TwoPages();
  source.UnitSelection = selection;
  QByteArray record;
  source.CopySelection(record);
  return record;
}

// The static text of TwoPages() at x with a font of 16392 points.
Unit HugeFontText(int32_t x = 1) {
  EditStaticText text = std::get<EditStaticText>(MarkedText(x));
  text.Font.FontSize = 16392;
  return text;
}

// The clipboard record of a unit (or of a page holding it) whose font the image cannot carry.
QByteArray HugeFontRecord(int kind) {
  DataDisplay source = TwoPages();
  WithFontSize(source.Pages[0].Units, 16392);
  source.UnitSelection = kind == kClipboardUnit ? MakeSelection(0, 1) : MakeSelection(0, kPageItself);
  QByteArray record;
  source.CopySelection(record);
  return record;
}

}  // namespace

TEST(PanelProjectFile, RoundTripOfEveryKind) {
  paneltest::TempFolder temp;
  const QString path = temp.Path() + QStringLiteral("/all.qmx");
  const DataDisplay original = modeltest::AllKindsProject();
  ASSERT_TRUE(SaveProject(original, path));

  DataDisplay loaded;
  NewProject(loaded);
  ASSERT_TRUE(LoadProject(loaded, path));
  EXPECT_EQ(loaded, original);
  ASSERT_EQ(loaded.Pages.size(), 2u);
  EXPECT_EQ(loaded.Pages[0].Units[1].index(), 9u);  // #2^1, #2^A, #2^1 in that order
  EXPECT_EQ(std::get<EditVariable>(loaded.Pages[0].Units[2]).X, 3);
  EXPECT_EQ(std::get<EditTextList>(loaded.Pages[1].Units[0]).Texts[1], QString());
  EXPECT_EQ(ProjectFileBytes(loaded), ProjectFileBytes(original));
  // Save counts the file's size before writing it: to the byte, texts of any script included.
  EXPECT_EQ(ProjectFileSize(original), ProjectFileBytes(original).size());

  // A bitmap without pixels has no pixel records.
  const QByteArray bytes = ProjectFileBytes(original);
  const Place display = RecordAt(bytes, {"DataDisplay"});
  int bitmaps = 0;
  for (const Place& bitmap : RecordsIn(bytes, display.Begin, display.End)) {
    if (bitmap.Name != "#9") continue;
    const std::vector<Place> fields = RecordsIn(bytes, bitmap.Begin, bitmap.End);
    EXPECT_EQ(std::any_of(fields.begin(), fields.end(), [](const Place& f) { return f.Name == "#4"; }), bitmaps == 0);
    ++bitmaps;
  }
  EXPECT_EQ(bitmaps, 2);
}

TEST(PanelProjectFile, OpeningBytesAndTwoRecords) {
  const QByteArray bytes = ProjectFileBytes(modeltest::AllKindsProject());
  const QByteArray opening = QByteArray("FileVer", 8) + Hex("27000000 3A7300 20000000") + QByteArray("QUARTZ-MERIDIAN (LCD EDITOR) 1.2");
  ASSERT_EQ(opening.size(), 51);
  EXPECT_EQ(bytes.left(51), opening);

  const std::vector<Place> top = RecordsIn(bytes, 0, bytes.size());
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[1].Key, 51);
  EXPECT_EQ(top[1].Name, QByteArray("DataDisplay"));
  EXPECT_EQ(top[1].End, bytes.size());
}

// Each refusal names what it refused, as the compile errors do: the stream's error, the record
// missing, the file's version or the value out of range; a fault of the stream also the record
// that holds it and the file's byte where that record begins.
TEST(PanelProjectFile, LoadRefusesAndKeepsTheDocument) {
  const modeltest::TextsScope english("en_US");
  const DataDisplay good = modeltest::AllKindsProject();
  const QByteArray bytes = ProjectFileBytes(good);
  auto withDisplay = [](const std::function<void(DataDisplay&)>& change) {
    DataDisplay display = modeltest::AllKindsProject();
    change(display);
    return ProjectFileBytes(display);
  };
  const QString signature = QString::fromLatin1(kProjectSignature);
  // "Record: ..." and "At Byte: ..." of the record at the key path.
  auto in = [&](const char* record, const std::vector<QByteArray>& path) {
    return QStringLiteral("\r\nRecord: %1\r\nAt Byte: %2").arg(QLatin1String(record)).arg(RecordOffset(bytes, path));
  };
  // Both versions quoted: blanks at the end show.
  auto version = [](const QString& found) {
    return "Not a Project File of This Version\r\nFile Version: \"" + found +
           "\"\r\nRecord: FileVer\r\nAt Byte: 0\r\nExpected Version: \"QUARTZ-MERIDIAN (LCD EDITOR) 1.2\"";
  };
  const qsizetype pageEnd = RecordAt(bytes, {"DataDisplay", "#8"}).End;
  const Place last = RecordAt(bytes, {"DataDisplay", "#A8"});
  const qsizetype lastLength = last.End - last.Begin;
  QByteArray extra;
  WriteIntRecord(extra, "Extra", 1);
  // What the values refused must be.
  const QString display = "\r\nExpected: 64 to 640 x 16 to 320", scale = "\r\nExpected: 1 to 4", grid = "\r\nExpected: at Least 1 x at Least 1";
  struct Case {
    const char* name;
    QByteArray file;
    QString why;
  };
  const Case cases[] = {
      {"signature plus one character", WithSignature(good, signature + u'x'), version("QUARTZ-MERIDIAN (LCD EDITOR) 1.2x")},
      {"signature of another version", WithSignature(good, QStringLiteral("QUARTZ-MERIDIAN (LCD EDITOR) 1.1")),
       version("QUARTZ-MERIDIAN (LCD EDITOR) 1.1")},
      {"signature cut short", WithSignature(good, signature.left(31)), version("QUARTZ-MERIDIAN (LCD EDITOR) 1.")},
      {"signature and two blanks", WithSignature(good, signature + "  "), version("QUARTZ-MERIDIAN (LCD EDITOR) 1.2  ")},
      // What draws nothing or breaks the line shows as its code.
      {"signature with a tab, a line break and a wide blank", WithSignature(good, "QUARTZ-MERIDIAN\t(LCD EDITOR)\r\n1.2\u3000"),
       version("QUARTZ-MERIDIAN\\u0009(LCD EDITOR)\\u000d\\u000a1.2\\u3000")},
      {"a long version shown cut", WithSignature(good, QString(100, u'v')), version(QString(64, u'v'))},
      // A version is looked for in the bytes of the longest a message shows: 64 characters of 4 bytes.
      {"a version of 256 bytes", WithSignature(good, QString(64, QChar(0x4E2D)) + QString(64, u'v')), version(QString(64, QChar(0x4E2D)))},
      {"a version longer than the look", WithSignature(good, QString(257, u'v')), version(QString(64, u'v'))},
      {"a version after a zero byte", WithSignature(good, QChar(0) + signature), version("")},
      {"no FileVer", RenameRecord(bytes, {"FileVer"}, "FileVar"), "Project File Section Missing\r\nSection Name: FileVer"},
      {"no DataDisplay", RenameRecord(bytes, {"DataDisplay"}, "DataDisplaz"), "Project File Section Missing\r\nSection Name: DataDisplay"},
      {"no #A5", RenameRecord(bytes, {"DataDisplay", "#A5"}, "#A9"),
       "Project File Section Missing\r\nSection Name: #A5" + in("DataDisplay", {"DataDisplay"})},
      {"no #3 in an EditBase", RenameRecord(bytes, {"DataDisplay", "#8", "#2^1", "#1", "#3"}, "#9"),
       "Project File Section Missing\r\nSection Name: #3" + in("#1", {"DataDisplay", "#8", "#2^1", "#1"})},
      {"no #A0 font size", RenameRecord(bytes, {"DataDisplay", "#A0", "#2"}, "#8"),
       "Project File Section Missing\r\nSection Name: #2" + in("#A0", {"DataDisplay", "#A0"})},
      {"cut after 100 bytes", bytes.left(100),
       "Project File Get Section Data Error" + in("DataDisplay", {"DataDisplay"}) + "\r\nLength: 3346 Bytes, at Most 33 Expected"},
      {"one byte short", bytes.left(bytes.size() - 1),
       "Project File Get Section Data Error" + in("DataDisplay", {"DataDisplay"}) + "\r\nLength: 3346 Bytes, at Most 3345 Expected"},
      // Faults inside: a length that runs past its record, a leaf of another kind.
      {"a nested length fault", WithByte(bytes, RecordOffset(bytes, {"DataDisplay", "#8", "#2^1"}) + 4 + 3, 0x7F),
       "Project File Get Section Data Error" + in("#2^1", {"DataDisplay", "#8", "#2^1"}) + "\r\nLength: 8323396 Bytes, at Most 846 Expected"},
      {"a text where a number belongs", WithByte(bytes, RecordOffset(bytes, {"DataDisplay", "#3"}) + 3 + 4 + 1, 's'),
       "Project File Section Name Error" + in("#3", {"DataDisplay", "#3"}) + "\r\nExpected: One Value, a Number (:d)"},
      // What a field's kind holds: a number record is 11 bytes long, its leaf 4.
      {"a number record longer than a number", EditValue(bytes, {"DataDisplay", "#1"}, [](QByteArray) { return Leaf(":d", "12345"); }),
       "Project File Record Too Long" + in("#1", {"DataDisplay", "#1"}) + "\r\nLength: 12 Bytes, at Most 11 Expected"},
      {"a number of two bytes", EditValue(bytes, {"DataDisplay", "#1"}, [](QByteArray) { return Leaf(":d", "12"); }),
       "Project File Section Length Error" + in("#1", {"DataDisplay", "#1"}) + "\r\nValue Length: 2 Bytes, 4 Expected"},
      {"a flag without its value", EditValue(bytes, {"DataDisplay", "#4"}, [](QByteArray) { return QByteArray(); }),
       "Project File Section Amount Error" + in("#4", {"DataDisplay", "#4"}) + "\r\nExpected: One Value, a Flag (:t)"},
      {"a text of two values", EditValue(bytes, {"DataDisplay", "#A1"}, [](QByteArray v) { return v + Leaf(":s", "x"); }),
       "Project File Section Amount Error" + in("#A1", {"DataDisplay", "#A1"}) + "\r\nExpected: One Value, a Text (:s)"},
      // A record claims one byte more than its document has left, while the file goes on.
      {"a record one byte longer than its holder", OneByteMore(bytes + extra, {"DataDisplay", "#A8"}),
       "Project File Get Section Data Error" + in("#A8", {"DataDisplay", "#A8"}) +
           QStringLiteral("\r\nLength: %1 Bytes, at Most %2 Expected").arg(lastLength + 1).arg(lastLength)},
      // A record of no name that no reader asks for is skipped by its length: one that claims
      // more than its page holds is named by the page.
      {"a record without a name past its page", EditValue(bytes, {"DataDisplay", "#8"}, [](QByteArray v) { return v + QByteArray("\0\1\0\0\0", 5); }),
       "Project File Get Section Data Error\r\nIn Record: #8\r\nAt Byte: " + QString::number(pageEnd) + "\r\nLength: 1 Bytes, at Most 0 Expected"},
      {"a name of a control character without its end", EditValue(bytes, {"DataDisplay", "#8"}, [](QByteArray v) { return v + "#\x01"; }),
       "Project File Get Section Name Error\r\nIn Record: #8\r\nAt Byte: " + QString::number(pageEnd) +
           "\r\nExpected: A Zero Byte Ending the Record Name"},
      {"a name without room for its length", EditValue(bytes, {"DataDisplay", "#8"}, [](QByteArray v) { return v + QByteArray("x\0\0\0", 4); }),
       "Project File Get Section Length Error\r\nRecord: x\r\nAt Byte: " +
           QString::number(RecordAt(bytes, {"DataDisplay", "#8"}).End) +
           "\r\nExpected: 4 Bytes of Length After the Record Name"},
      // Texts are as long as the editor holds: 32767 characters, of 3 bytes at most.
      {"a font family of 32768 characters", withDisplay([](DataDisplay& d) { d.Font.FontFamily = QString(32768, u'f'); }),
       "Project File Record Too Long" + in("#1", {"DataDisplay", "#A0", "#1"}) + "\r\nText: 32768 Characters, at Most 32767 Expected"},
      {"a title of 98302 bytes", withDisplay([](DataDisplay& d) { d.PassTitle = QString(32767, QChar(0x4E2D)) + u'x'; }),
       "Project File Record Too Long" + in("#A1", {"DataDisplay", "#A1"}) + "\r\nLength: 98309 Bytes, at Most 98308 Expected"},
      {"no address of a variable", RenameRecord(bytes, {"DataDisplay", "#8", "#2^1", "#11"}, "#12"),
       "Project File Section Missing\r\nSection Name: #11" + in("#2^1", {"DataDisplay", "#8", "#2^1"})},
      {"display width 0", withDisplay([](DataDisplay& d) { d.Width = 0; }), "Project Value Out of Range\r\nDisplay Size: 0 x 128" + display},
      {"display width 641", withDisplay([](DataDisplay& d) { d.Width = 641; }), "Project Value Out of Range\r\nDisplay Size: 641 x 128" + display},
      {"display height 15", withDisplay([](DataDisplay& d) { d.Height = 15; }), "Project Value Out of Range\r\nDisplay Size: 240 x 15" + display},
      {"display height 321", withDisplay([](DataDisplay& d) { d.Height = 321; }), "Project Value Out of Range\r\nDisplay Size: 240 x 321" + display},
      {"scale 0", withDisplay([](DataDisplay& d) { d.Scale = 0; }), "Project Value Out of Range\r\nView Scale: 0" + scale},
      {"scale -3", withDisplay([](DataDisplay& d) { d.Scale = -3; }), "Project Value Out of Range\r\nView Scale: -3" + scale},
      {"scale 5", withDisplay([](DataDisplay& d) { d.Scale = 5; }), "Project Value Out of Range\r\nView Scale: 5" + scale},
      {"scale 1000", withDisplay([](DataDisplay& d) { d.Scale = 1000; }), "Project Value Out of Range\r\nView Scale: 1000" + scale},
      {"scale beyond int when magnified", withDisplay([](DataDisplay& d) { d.Scale = 1 << 24; }),
       "Project Value Out of Range\r\nView Scale: 16777216" + scale},
      {"grid width -8", withDisplay([](DataDisplay& d) { d.GridWidth = -8; }), "Project Value Out of Range\r\nGrid Size: -8 x 7" + grid},
      {"grid height 0", withDisplay([](DataDisplay& d) { d.GridHeight = 0; }), "Project Value Out of Range\r\nGrid Size: 5 x 0" + grid},
      {"bitmap one byte short", withDisplay([](DataDisplay& d) { d.Bitmaps[0].Pixels.chop(1); }),
       "Project Value Out of Range\r\nBitmap Name: arrow\r\nBitmap Size: 3 x 9, 5 Bytes of Pixels\r\nExpected: at Least 6 Bytes of Pixels"},
      {"bitmap of negative width", withDisplay([](DataDisplay& d) { d.Bitmaps[1].Width = -1; }),
       "Project Value Out of Range\r\nBitmap Name: empty\r\nBitmap Size: -1 x 0, 0 Bytes of Pixels\r\nExpected: at Least 0 x at Least 0"},
      {"bitmap of 2 x 1 without pixels", withDisplay([](DataDisplay& d) { d.Bitmaps[1].Width = 2, d.Bitmaps[1].Height = 1; }),
       "Project Value Out of Range\r\nBitmap Name: empty\r\nBitmap Size: 2 x 1, 0 Bytes of Pixels\r\nExpected: at Least 2 Bytes of Pixels"},
  };
  paneltest::TempFolder temp;
  DataDisplay document = TwoPages();
  const DataDisplay before = document;
  for (const Case& c : cases) {
    const QString path = temp.Write(QStringLiteral("bad.qmx"), c.file);
    QString why;
    EXPECT_FALSE(LoadProject(document, path, &why)) << c.name;
    EXPECT_EQ(why.trimmed(), c.why) << c.name;
    EXPECT_EQ(document, before) << c.name;
  }
  QString why;
  EXPECT_FALSE(LoadProject(document, temp.Write(QStringLiteral("empty.qmx"), QByteArray()), &why));
  EXPECT_EQ(why, QStringLiteral("Project File Empty"));
  const QString missing = temp.Path() + QStringLiteral("/missing.qmx");
  EXPECT_FALSE(LoadProject(document, missing, &why));
  EXPECT_TRUE(why.startsWith(QStringLiteral("Open Project File Error\r\nFile Name: ") + missing)) << why.toStdString();
  EXPECT_EQ(document, before);

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // Memory that runs out while a file is read (a text list of 1536 texts of 32767 characters, 96
  // MiB once read, more than memory given back may leave free, where the process may take 16 MiB
  // more): refused, saying so; the document stays.
  DataDisplay large = modeltest::AllKindsProject();
  std::get<EditTextList>(large.Pages[1].Units[0]).Texts = QStringList(1536, QString(32767, u'x'));
  const QString largePath = temp.Path() + QStringLiteral("/large.qmx");
  // Saved by a child process, so that no memory the save took and gave back stays free here.
  const varn_test::ChildEnd saved = varn_test::RunInChild([&] { return SaveProject(large, largePath) ? 0 : 1; });
  ASSERT_TRUE(saved.exited && saved.code == 0) << saved.Describe();
  large = DataDisplay();
  const varn_test::ChildEnd end = varn_test::RunInChild([&] {
    varn_test::LimitAddressSpace(size_t(16) << 20);
    QString why;
    if (LoadProject(document, largePath, &why)) return 1;
    if (!(document == before)) return 3;
    return why == QStringLiteral("There is not enough memory to open the project") ? 0 : 2;
  });
  EXPECT_TRUE(end.exited && end.code == 0) << end.Describe() << " (1: opened, 2: another reason, 3: the document changed)";
#endif

  // The edges of the display and scale ranges load.
  for (auto [width, height, scale] : {std::tuple{64, 16, 1}, std::tuple{640, 320, 4}}) {
    DataDisplay edge = modeltest::AllKindsProject();
    edge.Width = width;
    edge.Height = height;
    edge.Scale = scale;
    EXPECT_TRUE(ReadBytes(ProjectFileBytes(edge), document)) << width;
    EXPECT_EQ(document.Scale, scale);
  }
}

// Every font size is taken as stored, whether the panel image carries it or not: the image
// builder refuses what it cannot carry, naming the unit.
TEST(PanelProjectFile, FontsOfEverySizeLoadAsStored) {
  for (int32_t size : {INT32_MIN, -5, 0, 1, 72, 73, 100, 16392, INT32_MAX}) {
    DataDisplay stored = modeltest::AllKindsProject();
    stored.Font.FontSize = size;
    WithFontSize(stored.Pages[0].Units, size);
    WithFontSize(stored.Pages[1].Units, size);
    DataDisplay document = TwoPages();
    EXPECT_TRUE(ReadBytes(ProjectFileBytes(stored), document)) << size;
    EXPECT_EQ(document, stored) << size;
  }
}

// A file that is no project is refused at its first record that shows it, and the reader reads
// no further; a record that claims more than its kind holds is refused before anything of it is
// read; records a load does not use, at any depth and of any name, are skipped by their length
// without their values being read. Each byte is read once. Most files are a gigabyte or more,
// mostly holes that take no disk; a reader that counts shows how far it went.
TEST(PanelProjectFile, AFileThatIsNoProjectIsRefusedAtItsFirstBadRecordReadingNoFurther) {
  const modeltest::TextsScope english("en_US");
  const DataDisplay good = modeltest::AllKindsProject();
  const QByteArray project = ProjectFileBytes(good);
  constexpr qint64 kGiB = qint64(1) << 30;
  auto u32 = [](qint64 value) {
    QByteArray bytes;
    for (int b = 0; b < 4; ++b) bytes += char(uint32_t(value) >> (8 * b));
    return bytes;
  };
  const QByteArray unused = QByteArray("Extra", 6) + u32(kGiB);
  // A megabyte of records of a one-byte name and no value, before the project.
  const QByteArray tinyThenProject = TinyRecords(1 << 20) + project;
  // A third of a megabyte of them inside the document, inside its first page and inside its
  // first bitmap.
  auto withTiny = [](QByteArray v) { return TinyRecords(350 << 10) + v; };
  const QByteArray tinyInside =
      EditValue(EditValue(EditValue(project, {"DataDisplay", "#9"}, withTiny), {"DataDisplay", "#8"}, withTiny), {"DataDisplay"}, withTiny);
  // A million zero bytes (empty records of no value) and a record of a megabyte's name inside
  // the document.
  const QByteArray zerosInside = EditValue(project, {"DataDisplay"}, [](QByteArray v) { return QByteArray(1000000, '\0') + v; });
  // A million and three: after the million (records of no name and no value) the three zero
  // bytes and the document's first record read as a record of no name that claims far too much.
  const QByteArray zerosAndThreeInside = EditValue(project, {"DataDisplay"}, [](QByteArray v) { return QByteArray(1000003, '\0') + v; });
  const QByteArray longNameInside = EditValue(project, {"DataDisplay"}, [&](QByteArray v) { return QByteArray(1 << 20, 'n') + '\0' + u32(0) + v; });
  // The head of a document of the length given.
  auto displayOf = [&](qint64 length) { return project.left(51) + QByteArray("DataDisplay", 12) + u32(length); };
  // The head of a version record whose text is `length` bytes long.
  auto versionOf = [&](qint64 length) { return QByteArray("FileVer", 8) + u32(7 + length) + QByteArray(":s", 3) + u32(length); };
  // A document whose default font family is a gigabyte long, its head and its font's.
  const QByteArray hugeFamily = displayOf(8 + 7 + 7 + kGiB) + QByteArray("#A0", 4) + u32(7 + 7 + kGiB) + QByteArray("#1", 3) + u32(7 + kGiB) +
                                QByteArray(":s", 3) + u32(kGiB);
  // The version padded with zero bytes up to 512 MiB, then the document.
  const QByteArray paddedVersion = versionOf(512 << 20) + kProjectSignature;
  const qint64 paddedDocument = 12 + 7 + (512 << 20);
  const QString expectName = "\r\nExpected: A Record Name (Printable Characters Ended by a Zero Byte)";
  // The longest document a saved file may hold, after its version and the document's head.
  const qint64 mostDisplay = kMostFileBytes - 51 - 16;
  struct Case {
    const char* name;
    std::vector<std::pair<qint64, QByteArray>> pieces;  // written over a file of zero bytes
    qint64 size;
    QString why;  // "": the project loads
    qint64 mostRead;
    qint64 mostReads = 64;
  };
  const Case cases[] = {
      {"a gigabyte of zero bytes", {}, kGiB, "Project File Get Section Name Error\r\nAt Byte: 0" + expectName, 512},
      {"another version", {{0, WithSignature(good, QStringLiteral("QUARTZ-MERIDIAN (LCD EDITOR) 1.1")).left(51)}}, kGiB,
       "Not a Project File of This Version\r\nFile Version: \"QUARTZ-MERIDIAN (LCD EDITOR) 1.1\"\r\nRecord: FileVer\r\nAt Byte: 0\r\n"
       "Expected Version: \"QUARTZ-MERIDIAN (LCD EDITOR) 1.2\"",
       1024},
      // A version is looked for in its first bytes, however long its record.
      {"a version record of 4 GiB of zero bytes", {{0, versionOf(0xFFFFFFFF - 7)}}, 12 + 0xFFFFFFFFLL,
       "Not a Project File of This Version\r\nFile Version: \"\"\r\nRecord: FileVer\r\nAt Byte: 0\r\n"
       "Expected Version: \"QUARTZ-MERIDIAN (LCD EDITOR) 1.2\"",
       512},
      {"the version padded with 512 MiB of zero bytes", {{0, paddedVersion}, {paddedDocument, project.mid(51)}},
       paddedDocument + project.size() - 51, "", project.size() + 4096},
      {"a record longer than the rest of the file", {{0, displayOf(0x7FFFFF00)}}, kGiB,
       "Project File Get Section Data Error\r\nRecord: DataDisplay\r\nAt Byte: 51\r\nLength: 2147483392 Bytes, at Most 1073741757 Expected", 1024},
      // A text holds what the editor holds: a font family of a gigabyte is refused at its head.
      {"a font family of a gigabyte", {{0, hugeFamily}}, hugeFamily.size() + kGiB,
       "Project File Record Too Long\r\nRecord: #1\r\nAt Byte: 75\r\nLength: 1073741831 Bytes, at Most 98308 Expected", 1024},
      // What Save may write, Open reads: a document as long as that is not refused for its length
      // (but for its first field, a number of two bytes).
      {"a document as long as a saved file may hold", {{0, displayOf(mostDisplay) + QByteArray("#1", 3) + u32(9) + Leaf(":d", "12")}},
       kMostFileBytes, "Project File Section Length Error\r\nRecord: #1\r\nAt Byte: 67\r\nValue Length: 2 Bytes, 4 Expected", 1024},
      {"a document one byte longer", {{0, displayOf(mostDisplay + 1)}}, kMostFileBytes + 1,
       "Project File Record Too Long\r\nRecord: DataDisplay\r\nAt Byte: 51\r\nLength: 2147483517 Bytes, at Most 2147483516 Expected", 1024},
      {"a gigabyte nobody uses before the project", {{0, unused}, {unused.size() + kGiB, project}}, unused.size() + kGiB + project.size(), "",
       project.size() + 4096},
      {"a megabyte of tiny records before the project", {{0, tinyThenProject}}, tinyThenProject.size(), "", tinyThenProject.size() + 4096,
       tinyThenProject.size() / (64 * 1024) + 16},
      {"a megabyte of tiny records inside the project", {{0, tinyInside}}, tinyInside.size(), "", tinyInside.size() + 4096,
       tinyInside.size() / (64 * 1024) + 16},
      {"a million zero bytes inside the document", {{0, zerosInside}}, zerosInside.size(), "", zerosInside.size() + 4096,
       zerosInside.size() / (64 * 1024) + 16},
      {"a million and three zero bytes inside the document", {{0, zerosAndThreeInside}}, zerosAndThreeInside.size(),
       "Project File Get Section Data Error\r\nIn Record: DataDisplay\r\nAt Byte: 1000067\r\n" +
           QStringLiteral("Length: %1 Bytes, at Most %2 Expected").arg(0x31230000).arg(zerosAndThreeInside.size() - 1000072),
       zerosAndThreeInside.size() + 4096, zerosAndThreeInside.size() / (64 * 1024) + 16},
      {"a name of a megabyte inside the document", {{0, longNameInside}}, longNameInside.size(), "", longNameInside.size() + 4096,
       longNameInside.size() / (64 * 1024) + 16},
  };
  paneltest::TempFolder temp;
  for (const Case& c : cases) {
    const QString path = temp.Write(QStringLiteral("large.qmx"), QByteArray());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.resize(c.size)) << c.name;
    for (const auto& [at, bytes] : c.pieces) ASSERT_TRUE(file.seek(at) && file.write(bytes) == bytes.size()) << c.name;
    // Read only from here on: a file held open for writing is one another program is writing.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
    qint64 read = 0;
    qint64 reads = 0;
    DataDisplay display;
    QString why;
    const bool loaded = ReadProject(
        c.size,
        [&](qint64 offset, char* out, qsizetype count) {
          read += count;
          ++reads;
          ASSERT_TRUE(file.seek(offset) && file.read(out, count) == count);
        },
        display, &why);
    EXPECT_EQ(loaded, c.why.isEmpty()) << c.name;
    EXPECT_EQ(why.trimmed(), c.why) << c.name;
    EXPECT_LE(read, c.mostRead) << c.name;
    EXPECT_LE(reads, c.mostReads) << c.name;
    if (loaded) {
      EXPECT_EQ(display, good) << c.name;
    }
    // The command's own reading of the file ends the same way.
    DataDisplay opened;
    EXPECT_EQ(LoadProject(opened, path, &why), loaded) << c.name;
    EXPECT_EQ(why.trimmed(), c.why) << c.name;
    if (loaded) {
      EXPECT_EQ(opened, good) << c.name;
    }
  }

  // What is no file is named as what it is, and what a file holds is named where it is refused,
  // in the user interface's language.
  const QString fifo = temp.Path() + QStringLiteral("/fifo.qmx");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString folder = temp.Path() + QStringLiteral("/folder.qmx");
  ASSERT_TRUE(QDir().mkdir(folder));
  auto sparse = [&](const char* name, const QByteArray& data, qint64 size) {
    const QString path = temp.Write(QString::fromLatin1(name), data);
    QFile file(path);
    EXPECT_TRUE(file.resize(size));
    return path;
  };
  const QString longVersion = sparse("long-version.qmx", versionOf(0xFFFFFFFF - 7), 12 + 0xFFFFFFFFLL);
  const QString family = sparse("huge-family.qmx", hugeFamily, hugeFamily.size() + kGiB);
  struct NotAFile {
    const char* locale;
    QString path;
    const char* why;
  };
  const NotAFile notFiles[] = {
      {"en_US", fifo, "Open Project File Error\r\nFile Name: %1\r\nError String: Is a FIFO (named pipe), not a file"},
      {"en_US", QStringLiteral("/dev/zero"), "Open Project File Error\r\nFile Name: %1\r\nError String: Is a device, not a file"},
      {"en_US", folder, "Open Project File Error\r\nFile Name: %1\r\nError String: Is a folder, not a file"},
      {"zh_CN", fifo, "打开项目文件错误\r\n文件名：%1\r\n错误信息：是命名管道（FIFO），不是文件"},
      {"pt_BR", fifo, "Erro ao Abrir Arquivo de Projeto\r\nNome do Arquivo: %1\r\nMensagem de Erro: É um FIFO (pipe nomeado), não um arquivo"},
      {"zh_CN", longVersion, "不是此版本的项目文件\r\n文件版本：\"\"\r\n记录：FileVer\r\n位于字节：0\r\n应为版本：\"QUARTZ-MERIDIAN (LCD EDITOR) 1.2\""},
      {"pt_BR", longVersion,
       "Não É um Arquivo de Projeto Desta Versão\r\nVersão do Arquivo: \"\"\r\nRegistro: FileVer\r\nNo Byte: 0\r\n"
       "Versão Esperada: \"QUARTZ-MERIDIAN (LCD EDITOR) 1.2\""},
      {"zh_CN", family, "项目文件记录过长\r\n记录：#1\r\n位于字节：75\r\n长度：1073741831 字节，应不超过 98308 字节"},
      {"pt_BR", family,
       "Registro do Arquivo de Projeto Longo Demais\r\nRegistro: #1\r\nNo Byte: 75\r\nComprimento: 1073741831 Bytes, Esperado no Máximo 98308"},
  };
  for (const NotAFile& n : notFiles) {
    const modeltest::TextsScope texts(n.locale);
    DataDisplay document = TwoPages();
    QString why;
    EXPECT_FALSE(LoadProject(document, n.path, &why)) << n.locale;
    EXPECT_EQ(why.trimmed(), QString::fromUtf8(n.why).replace(QStringLiteral("%1"), n.path)) << n.locale;
    EXPECT_EQ(document, TwoPages());
  }
}

// A walk keeps nothing of the records it skips: a document that holds four million empty records
// (a run of zero bytes) before its own loads, taking no memory beyond the document it reads.
TEST(PanelProjectFile, ManyEmptyRecordsCostNoMemory) {
  constexpr qsizetype kZeros = 20'000'000;
  auto held = [] {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
  };
  const DataDisplay good = modeltest::AllKindsProject();
  const QByteArray bytes = EditValue(ProjectFileBytes(good), {"DataDisplay"}, [](QByteArray v) { return QByteArray(kZeros, '\0') + v; });
  const size_t before = held();
  DataDisplay loaded;
  ASSERT_TRUE(ReadBytes(bytes, loaded));
  EXPECT_LT(held() - before, size_t(kZeros / 100));
  EXPECT_EQ(loaded, good);
}

// A file that changes while it is read ends in one of its states or in a refusal that says how
// it changed: every byte of a project changed after each read of it in turn (each byte is read
// once, so the load sees one state or the other), and the file cut short after its first read.
TEST(PanelProjectFile, AFileThatChangesWhileItIsRead) {
  const modeltest::TextsScope english("en_US");
  const QByteArray before = ProjectFileBytes(modeltest::AllKindsProject());
  struct Outcome {
    bool loaded = false;
    DataDisplay display;
    QString why;
    bool operator==(const Outcome&) const = default;
  };
  auto load = [](qint64 size, const ReadAt& read) {
    Outcome outcome;
    outcome.loaded = ReadProject(size, read, outcome.display, &outcome.why);
    return outcome;
  };
  const Outcome first = load(before.size(), ReadFromBytes(before));
  ASSERT_TRUE(first.loaded);
  int readCount = 0;
  load(before.size(), [&](qint64 offset, char* out, qsizetype count) {
    ++readCount;
    std::memcpy(out, before.constData() + offset, size_t(count));
  });
  ASSERT_GE(readCount, 3);  // the read-ahead window moves on
  for (qsizetype at = 0; at < before.size(); ++at) {
    QByteArray after = before;
    after[at] = char(after[at] ^ (at % 3 == 0 ? 0x01 : at % 3 == 1 ? 0x80 : 0xFF));
    const Outcome second = load(after.size(), ReadFromBytes(after));
    for (int changeAfter = 1; changeAfter < readCount; ++changeAfter) {
      int reads = 0;
      const Outcome outcome = load(before.size(), [&](qint64 offset, char* out, qsizetype count) {
        std::memcpy(out, (reads++ < changeAfter ? before : after).constData() + offset, size_t(count));
      });
      if (!(outcome == first) && !(outcome == second)) {
        ADD_FAILURE() << "byte " << at << " changed after read " << changeAfter << ": " << outcome.why.toStdString();
        return;
      }
    }
  }

  // The file cut short after its first read, through the reads of Open: refused, saying so. Cut by
  // the reader's own thread: read by its stamps, as where the system grants no lease (under the
  // lease, the cut would wait for the lease's end).
  paneltest::TempFolder temp;
  for (const char* locale : {"en_US", "zh_CN", "pt_BR"}) {
    const modeltest::TextsScope texts(locale);
    const QString path = temp.Write(QStringLiteral("shrinking.qmx"), before);
    const varn_test::FileWaits byStamps(varn_test::FileWaits::Leases::None, varn_test::FileWaits::Clock::Real);
    const StreamFile file(path);
    DataDisplay document = TwoPages();
    QString why;
    int reads = 0;
    EXPECT_FALSE(ReadProject(
        file.Size(),
        [&](qint64 offset, char* out, qsizetype count) {
          if (reads++ == 1) QFile::resize(path, 100);
          file.Read(offset, out, count);
        },
        document, &why));
    EXPECT_EQ(document, TwoPages());
    const QString sizes = QString::number(before.size());
    const QString expected = QString::fromUtf8(locale == std::string("zh_CN")   ? "打开项目文件错误\r\n文件名：%1\r\n错误信息：读取时文件变短了：打开时有 %2 字节，现在只有 100 字节"
                                               : locale == std::string("pt_BR") ? "Erro ao Abrir Arquivo de Projeto\r\nNome do Arquivo: %1\r\nMensagem de Erro: "
                                                                                  "O arquivo ficou mais curto durante a leitura: tinha %2 bytes ao ser aberto, agora tem 100"
                                                                                : "Open Project File Error\r\nFile Name: %1\r\nError String: "
                                                                                  "The file became shorter while it was read: it had %2 bytes when opened, 100 now")
                                 .arg(path, sizes);
    EXPECT_EQ(why.trimmed(), expected) << locale;
  }
}

namespace {

// A document of many pages, read in many reads; another of the same size whose first and last font
// families differ.
DataDisplay ManyPages(bool otherFonts = false) {
  DataDisplay display = modeltest::AllKindsProject();
  for (int i = 0; i < 300; ++i) display.Pages.push_back(display.Pages[size_t(i % 2)]);
  if (otherFonts) {
    std::get<EditVariable>(display.Pages[0].Units[0]).Font.FontFamily = QStringLiteral("DejaVu Sanz");
    display.Font.FontFamily = QStringLiteral("WenQuanYi Micro Hex");
  }
  return display;
}

// Reads the project file as Open does (StreamFile, ReadProject, StreamFile::RequireUnchanged), with
// something done to the file once it is opened and after each read (counted from 1) and before
// the last look at it.
bool ReadActedOn(const QString& path, DataDisplay& document, QString& why, const std::function<void(int)>& afterRead,
                 const std::function<void()>& beforeCheck = {}) {
  std::optional<StreamFile> file;
  try {
    file.emplace(path);
  } catch (const ExceptionError& error) {
    why = error.Text();
    return false;
  }
  int reads = 0;
  if (afterRead) afterRead(reads);
  return ReadProject(
      file->Size(),
      [&](qint64 offset, char* out, qsizetype count) {
        file->Read(offset, out, count);
        if (afterRead) afterRead(++reads);
      },
      document, &why,
      {[&](qint64 offset) { return file->DataFrom(offset); },
       [&] {
         if (beforeCheck) beforeCheck();
         file->RequireUnchanged();
       }});
}

// Writes the bytes into the file in place, from its start, and cuts off what the file holds after
// them.
void WriteInPlace(const QString& path, const QByteArray& bytes) {
  EXPECT_TRUE(varn_test::WriteInPlace(QFile::encodeName(path).toStdString(), bytes.constData(), size_t(bytes.size())));
}

}  // namespace

// A file written while it is read is refused, saying that it changed or that it became shorter
// (from how long to how long), in the user interface's language: also when only its change time
// tells (a program that writes it keeps its modification time), when what was read of it then
// shows as a fault of a record, which is not what the file is, when the file was written, opened
// and written again within one step of the file system's stamps (the clock's tick, 10 ms as exFAT
// stamps, a whole second, two seconds as FAT stamps: written at an even second and again a second
// later), at the same size, and when another program writes it again and again while it is
// opened, so that its stamp never settles: these where the system grants no lease. Under the
// lease, a file another program holds open for writing is refused once the wait is over and never
// read, one the system takes the lease of back during the read is refused as changed, and one that
// another program opens for writing (which is held back until the read is done) or whose mode or
// links change during the read opens. The document stays as it was where the file is refused.
TEST(PanelProjectFile, AFileWrittenWhileItIsReadIsRefusedSayingHowItChanged) {
  const QByteArray before = ProjectFileBytes(ManyPages());
  const QByteArray fonts = ProjectFileBytes(ManyPages(true));
  ASSERT_EQ(fonts.size(), before.size());
  // The length of the first bitmap, far into the file, claims gigabytes.
  const QByteArray damaged = WithByte(before, RecordOffset(before, {"DataDisplay", "#9"}) + 6, 0x7F);
  paneltest::TempFolder temp;
  const QString path = temp.Path() + QStringLiteral("/changing.qmx");
  const std::string local = QFile::encodeName(path).toStdString();
  struct Case {
    const char* name;
    std::function<void(int)> afterRead;
    std::function<void()> beforeCheck;
    const char* why[3];  // in English, Chinese and Portuguese
    int64_t step = 0;    // the step of the stamps, where the file is written again before it is opened
    // How it is read: by its stamps where the system grants no lease (as it is written again at
    // each wait for its stamp where it is rewritten), under its lease (where another program
    // holds it open for writing from before the open on, when held)
    enum class Way { Stamps, Rewritten, Leased, Held } way = Way::Stamps;
  };
  std::optional<varn_test::FileWaits> waits;
  const char* changed[3] = {"Open Project File Error\r\nFile Name: %1\r\nError String: The file was changed while it was read",
                            "打开项目文件错误\r\n文件名：%1\r\n错误信息：读取时文件被修改了",
                            "Erro ao Abrir Arquivo de Projeto\r\nNome do Arquivo: %1\r\nMensagem de Erro: O arquivo foi alterado durante a leitura"};
  // Written within the step of the stamps in which it was written before it was opened, where the
  // reader did not wait it out: at the time of the clock that the reader's waits move on.
  auto writtenAfterFirstRead = [&](int read) {
    if (read == 1) {
      EXPECT_TRUE(waits->Write(local, fonts.constData(), size_t(fonts.size()), waits->Step()));
    }
  };
  const Case cases[] = {
      {"written in place after the first read, its modification time kept",
       [&](int read) {
         if (read != 1) return;
         const auto time = std::filesystem::last_write_time(local);
         WriteInPlace(path, fonts);
         std::filesystem::last_write_time(local, time);
       },
       {},
       {changed[0], changed[1], changed[2]}},
      {"written after the first read so that what is read next is a damaged record",
       [&](int read) {
         if (read == 1) WriteInPlace(path, damaged);
       },
       {},
       {changed[0], changed[1], changed[2]}},
      {"cut after the last read",
       {},
       [&] { QFile::resize(path, before.size() - 100); },
       {"Open Project File Error\r\nFile Name: %1\r\nError String: The file became shorter while it was read: it had %2 bytes when opened, %3 now",
        "打开项目文件错误\r\n文件名：%1\r\n错误信息：读取时文件变短了：打开时有 %2 字节，现在只有 %3 字节",
        "Erro ao Abrir Arquivo de Projeto\r\nNome do Arquivo: %1\r\nMensagem de Erro: O arquivo ficou mais curto durante a leitura: tinha %2 "
        "bytes ao ser aberto, agora tem %3"}},
      {"written, opened and written after the first read within one tick, stamped to the tick", writtenAfterFirstRead, {},
       {changed[0], changed[1], changed[2]}, plat::StampTick()},
      {"written, opened and written after the first read within one second, stamped in whole seconds", writtenAfterFirstRead, {},
       {changed[0], changed[1], changed[2]}, varn_test::kWholeSecond},
      {"written, opened and written after the first read within 10 ms, stamped in 10 ms steps", writtenAfterFirstRead, {},
       {changed[0], changed[1], changed[2]}, varn_test::kWholeSecond / 100},
      {"written, opened and written after the first read within two seconds, stamped in two-second steps", writtenAfterFirstRead, {},
       {changed[0], changed[1], changed[2]}, 2 * varn_test::kWholeSecond},
      {"written again and again while it is opened, and after the first read, stamped in whole seconds", writtenAfterFirstRead, {},
       {changed[0], changed[1], changed[2]}, varn_test::kWholeSecond, Case::Way::Rewritten},
      {"held open for writing by another program from before the open on", {}, {},
       {"Open Project File Error\r\nFile Name: %1\r\nError String: Another program is writing the file",
        "打开项目文件错误\r\n文件名：%1\r\n错误信息：另一个程序正在写入该文件",
        "Erro ao Abrir Arquivo de Projeto\r\nNome do Arquivo: %1\r\nMensagem de Erro: Outro programa está gravando o arquivo"},
       0, Case::Way::Held},
      {"opened for writing by another program during the read, under the lease",
       [&](int read) {
         if (read == 1) {
           EXPECT_TRUE(varn_test::FileWaits::HoldsBackWriters(local)) << "opened for writing while it was read";
         }
       },
       {}, {"", "", ""}, 0, Case::Way::Leased},
      {"its mode set and a link made and removed during the read, under the lease",
       [&](int read) {
         if (read == 1) {
           EXPECT_TRUE(varn_test::FileWaits::ChangesItsMetadata(local));
         }
       },
       {}, {"", "", ""}, 0, Case::Way::Leased},
      {"its lease taken back by the system during the read",
       [&](int read) {
         if (read == 1) {
           EXPECT_TRUE(waits->TakeTheLeaseBack());
         }
       },
       {}, {changed[0], changed[1], changed[2]}, 0, Case::Way::Leased},
  };
  const char* locales[] = {"en_US", "zh_CN", "pt_BR"};
  for (const Case& c : cases) {
    for (int l = 0; l < 3; ++l) {
      const modeltest::TextsScope texts(locales[l]);
      temp.Write(QStringLiteral("changing.qmx"), before);
      using Way = Case::Way;
      const bool stamps = c.way == Way::Stamps || c.way == Way::Rewritten;
      // Written in place by the reader's own thread, so by the stamps, as where the system grants
      // no lease (under the lease, the write would wait for the lease's end); where the stamps
      // come in steps, written at the time of a clock that only the reader's waits move on.
      waits.emplace(stamps ? varn_test::FileWaits::Leases::None : varn_test::FileWaits::Leases::AsTheSystem,
                    c.way == Way::Stamps && c.step == 0 ? varn_test::FileWaits::Clock::Real : varn_test::FileWaits::Clock::Stepped);
      std::optional<varn_test::SteppedStamps> stepped;
      if (c.step > 0) stepped.emplace(c.step);
      if (c.way == Way::Rewritten) {
        waits->RewriteAtEachWait(local, before.constData(), size_t(before.size()), c.step);
      } else if (c.step > 0) {
        ASSERT_TRUE(waits->Write(local, before.constData(), size_t(before.size()), c.step));
      }
      const int writer = c.way == Way::Held ? open(local.c_str(), O_WRONLY | O_CLOEXEC) : -1;
      int opened = -1;  // the last read after which the reader went on, 0 once opened
      DataDisplay document = TwoPages();
      QString why;
      const bool read = ReadActedOn(path, document, why, [&](int r) {
        opened = r;
        if (c.afterRead) c.afterRead(r);
      }, c.beforeCheck);
      if (writer >= 0) close(writer);
      const bool refused = *c.why[l] != 0;
      EXPECT_EQ(read, !refused) << c.name;
      EXPECT_EQ(why.trimmed(), QString::fromUtf8(c.why[l]).replace(QStringLiteral("%1"), path)
                                   .replace(QStringLiteral("%2"), QString::number(before.size()))
                                   .replace(QStringLiteral("%3"), QString::number(before.size() - 100)))
          << c.name << ", " << locales[l];
      EXPECT_EQ(document, refused ? TwoPages() : ManyPages()) << c.name;
      if (c.way == Way::Rewritten || c.way == Way::Held) {
        EXPECT_EQ(opened, -1) << "read before its stamp settled or its lease was granted";
        EXPECT_EQ(waits->Waited(), plat::LongestFileWait());
      }
      waits.reset();
    }
  }
}

// A file written in place by another thread while it is read, the writer set off at every moment
// of the reading (once it is opened, and after each read in turn) and writing while the reader
// goes on: other font
// families at its start and its end, a record that claims more than it holds, or half of the file.
// Whatever the reader met, it ends in the document the file held when it was opened, or in the
// refusal that says that the file changed or became shorter: never in a document the file never
// held, nor in a fault of what it read. (The address sanitizer's build runs this too.)
TEST(PanelProjectFile, AFileWrittenByAnotherThreadWhileItIsReadGivesWhatItHeldOrTheRefusal) {
  const modeltest::TextsScope english("en_US");
  const DataDisplay held = ManyPages();
  const QByteArray before = ProjectFileBytes(held);
  const QByteArray afters[] = {ProjectFileBytes(ManyPages(true)), WithByte(before, RecordOffset(before, {"DataDisplay", "#9"}) + 6, 0x7F),
                               before.left(before.size() / 2)};
  paneltest::TempFolder temp;
  const QString path = temp.Path() + QStringLiteral("/written.qmx");
  temp.Write(QStringLiteral("written.qmx"), before);
  int reads = 0;
  DataDisplay document;
  QString why;
  ASSERT_TRUE(ReadActedOn(path, document, why, [&](int read) { reads = read; }));
  ASSERT_EQ(document, held);
  ASSERT_GE(reads, 5);
  const QString changed = "Open Project File Error\r\nFile Name: " + path + "\r\nError String: The file was changed while it was read";
  const QString shorter = "Open Project File Error\r\nFile Name: " + path +
                          QStringLiteral("\r\nError String: The file became shorter while it was read: it had %1 bytes when opened, ").arg(before.size());
  for (size_t a = 0; a < std::size(afters); ++a) {
    const QByteArray& after = afters[a];
    for (int moment = 0; moment <= reads; ++moment) {
      temp.Write(QStringLiteral("written.qmx"), before);
      varn_test::InPlaceWriter writer(QFile::encodeName(path).toStdString(), after.constData(), size_t(after.size()));
      DataDisplay read = TwoPages();
      QString refused;
      // The reader goes on once the writer is about to write.
      const bool loaded = ReadActedOn(path, read, refused, [&](int count) {
        if (count == moment) writer.SetOff();
      });
      EXPECT_TRUE(writer.Join());
      const QString why = refused.trimmed();
      if (loaded) {
        EXPECT_EQ(read, held) << "written as " << a << " after read " << moment;
      } else {
        EXPECT_TRUE(why == changed || (why.startsWith(shorter) && why.endsWith(QLatin1String(" now"))))
            << "written as " << a << " after read " << moment << ": " << why.toStdString();
        EXPECT_EQ(read, TwoPages());
      }
    }
  }
}


TEST(PanelProjectFile, UnknownRecordsAreSkipped) {
  const DataDisplay good = modeltest::AllKindsProject();
  QByteArray extra;
  WriteIntRecord(extra, "Extra", 1);
  DataDisplay other = TwoPages();
  other.Width = 320;
  const QByteArray file = ProjectFileBytes(good);
  // Extra records before, between and after, and a second "DataDisplay" after the first.
  const QByteArray bytes = extra + file.left(51) + extra + file.mid(51) + extra + ProjectFileBytes(other).mid(51);
  DataDisplay loaded;
  ASSERT_TRUE(ReadBytes(bytes, loaded));
  EXPECT_EQ(loaded, good);
  // The same from the file.
  paneltest::TempFolder temp;
  DataDisplay opened;
  ASSERT_TRUE(LoadProject(opened, temp.Write(QStringLiteral("extra.qmx"), bytes)));
  EXPECT_EQ(opened, good);

  // Records of any name that no reader asks for are skipped by their length at every depth: of
  // no name, of a TAB, of a name longer than a message shows. Of a key read once the first record
  // counts, and of the title and password written four times the last pair, wherever it stands.
  // The version is read up to its first zero byte.
  const QByteArray others = QByteArray("\0\1\0\0\0\xAA", 6) + QByteArray("\t\0\0\0\0\0", 6) + QByteArray(300, 'n') +
                            QByteArray("\0\2\0\0\0\xAA\xBB", 7);
  auto withOthers = [&](QByteArray v) { return others + v + others; };
  QByteArray secondMask;
  WriteIntRecord(secondMask, "#1", 9);
  const QString signature = QString::fromLatin1(kProjectSignature);
  // The last pair moved in front of the others, which hold another title.
  auto lastPairFirst = [](QByteArray v) {
    const std::vector<Place> records = RecordsIn(v, 0, v.size());
    QByteArray front, rest;
    for (const Place& r : records) {
      const QByteArray record = v.mid(r.Key, r.End - r.Key);
      if (r.Name == "#A7" || r.Name == "#A8") {
        front += record;
      } else if (r.Name == "#A1" || r.Name == "#A3" || r.Name == "#A5") {
        WriteTextRecord(rest, r.Name, QStringLiteral("another"));
      } else {
        rest += record;
      }
    }
    return front + rest;
  };
  DataDisplay longTitle = good;
  longTitle.PassTitle = QString(32767, QChar(0x4E2D));
  struct Allowed {
    const char* name;
    QByteArray file;
    DataDisplay expected;
  };
  const Allowed allowed[] = {
      {"other names in the document", EditValue(file, {"DataDisplay"}, withOthers), good},
      {"other names in a page", EditValue(file, {"DataDisplay", "#8"}, withOthers), good},
      {"other names in a unit", EditValue(file, {"DataDisplay", "#8", "#2^1"}, withOthers), good},
      {"other names in a unit's base", EditValue(file, {"DataDisplay", "#8", "#2^1", "#1"}, withOthers), good},
      {"other names in a font", EditValue(file, {"DataDisplay", "#A0"}, withOthers), good},
      {"other names in a bitmap", EditValue(file, {"DataDisplay", "#9"}, withOthers), good},
      {"a second group mask", EditValue(file, {"DataDisplay", "#8"}, [&](QByteArray v) { return v + secondMask; }), good},
      {"the last title and password first", EditValue(file, {"DataDisplay"}, lastPairFirst), good},
      {"the version followed by zero bytes", WithSignature(good, signature + QString(300, QChar(0))), good},
      {"the version, a zero byte and more", WithSignature(good, signature + QChar(0) + QStringLiteral("1.3")), good},
      {"a title of 32767 characters of 3 bytes", ProjectFileBytes(longTitle), longTitle},
  };
  for (const Allowed& a : allowed) {
    DataDisplay read;
    QString why;
    EXPECT_TRUE(ReadBytes(a.file, read, &why)) << a.name << ": " << why.toStdString();
    EXPECT_EQ(read, a.expected) << a.name;
  }

  // Unit records of codes outside the eleven and unknown fields are skipped; the rest keep
  // their order.
  EditVariable variable;
  variable.X = 1;
  EditDate date;
  date.X = 2;
  const QByteArray page = PageRecord([&](QByteArray& b) {
    WriteUnitList("#2", {variable}, b);
    WriteCompoundRecord(b, "#2^C", [](QByteArray&) {});
    WriteCompoundRecord(b, "#2^a", [](QByteArray&) {});
    WriteCompoundRecord(b, "#2^", [](QByteArray&) {});
    WriteCompoundRecord(b, "#2^1x", [](QByteArray&) {});
    b += others;
    WriteUnitList("#2", {date, variable}, b);
    WriteIntRecord(b, "#7", 7);
  });
  DataDisplay display;
  ASSERT_TRUE(display.Paste(kClipboardPage, page));
  ASSERT_EQ(display.Pages.size(), 1u);
  EXPECT_EQ(display.Pages[0].GroupMask, 3);
  ASSERT_EQ(display.Pages[0].Units.size(), 3u);
  EXPECT_EQ(display.Pages[0].Units[0], Unit(variable));
  EXPECT_EQ(display.Pages[0].Units[1], Unit(date));
  EXPECT_EQ(display.Pages[0].Units[2], Unit(variable));
}

// A save that fails is false and says why: the file and the system's reason, what the path is
// when it is no file, the folder that cannot be written (under root, which may write anywhere, the
// save runs as nobody), or that memory ran out. The old file stays as it was.
TEST(PanelProjectFile, SaveFailureIsFalseAndSaysWhy) {
  const modeltest::TextsScope english("en_US");
  paneltest::TempFolder temp;
  chmod(QFile::encodeName(temp.Path()).constData(), 0711);
  const QString closed = temp.Path() + QStringLiteral("/closed");
  const QString open = temp.Write(QStringLiteral("closed/open.qmx"), "old");
  chmod(QFile::encodeName(open).constData(), 0666);
  chmod(QFile::encodeName(closed).constData(), 0555);
  const QString fifo = temp.Path() + QStringLiteral("/fifo.qmx");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
  const QString missing = temp.Path() + QStringLiteral("/no/folder/x.qmx");
  struct Case {
    const char* name;
    QString path;
    QString why;
    bool asNormalUser = false;
  };
  const Case cases[] = {
      {"a folder that is not there", missing, "File Name: " + missing + "\r\nError String: No such file or directory"},
      {"a folder", temp.Path(), "File Name: " + temp.Path() + "\r\nError String: Is a folder, not a file"},
      {"a FIFO", fifo, "File Name: " + fifo + "\r\nError String: Is a FIFO (named pipe), not a file"},
      {"a file in a folder the user may not write", open,
       "File Name: " + open + "\r\nFolder That Cannot Be Written: " + closed + "\r\nError String: Permission denied", true},
  };
  for (const Case& c : cases) {
    QString why;
    {
      std::optional<varn_test::AsNormalUser> user;
      if (c.asNormalUser) user.emplace();
      EXPECT_FALSE(SaveProject(modeltest::AllKindsProject(), c.path, &why)) << c.name;
    }
    EXPECT_EQ(why, c.why) << c.name;
  }
  EXPECT_EQ(FileBytes(open), QByteArray("old"));
  struct stat st {};
  EXPECT_TRUE(stat(QFile::encodeName(fifo).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
  chmod(QFile::encodeName(closed).constData(), 0755);

  // What Open reads, Save writes: a project whose file would be larger than Open reads is refused
  // before anything is written, saying why. Each byte of a library bitmap takes a record of 15
  // bytes, so seventeen bitmaps of 8192 x 8192 pixels make 2.14 GB (their pixels shared here, so
  // the test holds 16 MiB); a bitmap and a text fill the rest up to the byte. The old file stays
  // as it was.
  const QString kept = temp.Write(QStringLiteral("kept.qmx"), "old");
  DataDisplay withoutBitmaps = modeltest::AllKindsProject();
  withoutBitmaps.Bitmaps.clear();
  DataDisplay atLimit = withoutBitmaps;
  const QByteArray pixels(8192 * 1024, '\x55');
  for (int i = 0; i < 17; ++i) atLimit.Bitmaps.push_back(LibraryBitmap{QStringLiteral("b%1").arg(i), 8192, 8192, pixels});
  atLimit.Bitmaps.push_back(LibraryBitmap{QStringLiteral("rest"), 1, 1, QByteArray()});
  const qint64 rest = kMostFileBytes - ProjectFileSize(atLimit);
  atLimit.Bitmaps.back().Pixels = QByteArray(qsizetype(rest / 15), '\x01');
  std::get<EditStaticText>(atLimit.Pages[1].Units[2]).Text += QString(qsizetype(rest % 15), u'x');
  ASSERT_EQ(ProjectFileSize(atLimit), kMostFileBytes);
  EXPECT_EQ(SaveRefusal(atLimit), QString());
  DataDisplay overLimit = atLimit;
  std::get<EditStaticText>(overLimit.Pages[1].Units[2]).Text += u'x';
  // (Should it not be refused, the save would write those 2 GiB.)
  ASSERT_FALSE(SaveRefusal(overLimit).isEmpty());
  QString tooLarge;
  EXPECT_FALSE(SaveProject(overLimit, kept, &tooLarge));
  EXPECT_EQ(tooLarge, QStringLiteral("The project would make a file of 2147483584 bytes; Open reads at most 2147483583 bytes\r\n"
                                     "The library's bitmaps are too large: they take %1 bytes of it, 15 for each byte of their pixels")
                          .arg(kMostFileBytes + 1 - ProjectFileSize(withoutBitmaps) - (rest % 15) - 1));
  // A text longer than Open reads.
  DataDisplay longText = modeltest::AllKindsProject();
  std::get<EditStaticText>(longText.Pages[1].Units[2]).Text = QString(32768, u'y');
  QString tooLong;
  EXPECT_FALSE(SaveProject(longText, kept, &tooLong));
  EXPECT_EQ(tooLong, QStringLiteral("The project holds a text of 32768 characters, beginning \"yyyyyyyyyyyyyyyyyyyy\"; "
                                    "Open reads texts of at most 32767 characters"));
  EXPECT_EQ(FileBytes(kept), QByteArray("old"));

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // Memory that runs out in the middle of a save (a file of 100 MB to make, of 3072 texts of
  // 32767 characters, where the process may take 16 MiB more): refused, saying so; the old file
  // stays.
  const QString saved = temp.Write(QStringLiteral("saved.qmx"), "old");
  DataDisplay large = modeltest::AllKindsProject();
  std::get<EditTextList>(large.Pages[1].Units[0]).Texts = QStringList(3072, QString(32767, u'x'));
  const varn_test::ChildEnd end = varn_test::RunInChild([&] {
    varn_test::LimitAddressSpace(size_t(16) << 20);
    QString why;
    if (SaveProject(large, saved, &why)) return 1;
    return why == QStringLiteral("There is not enough memory to save the project") ? 0 : 2;
  });
  EXPECT_TRUE(end.exited && end.code == 0) << end.Describe() << " (1: saved, 2: another reason)";
  EXPECT_EQ(FileBytes(saved), QByteArray("old"));
#endif
}

TEST(PanelClipboard, CopyAndCut) {
  struct Case {
    const char* name;
    int32_t selection;
    int kind;
    int32_t selectionAfterCut;
    size_t unitsAfterCut;  // units on page 0
    size_t pagesAfterCut;
  };
  const Case cases[] = {
      {"nothing selected", -1, kClipboardNothing, -1, 2, 2},
      {"stale page", MakeSelection(2, 0), kClipboardNothing, MakeSelection(2, 0), 2, 2},
      {"unit 1", MakeSelection(0, 1), kClipboardUnit, MakeSelection(0, 0), 1, 2},
      {"page 0", MakeSelection(0, kPageItself), kClipboardPage, MakeSelection(0, kPageItself), 0, 1},
      {"unit 0 of an empty page copies the page", MakeSelection(1, 0), kClipboardPage, MakeSelection(0, kPageItself), 2, 1},
  };
  for (const Case& c : cases) {
    DataDisplay display = TwoPages();
    display.UnitSelection = c.selection;
    QByteArray copied("keep");
    EXPECT_EQ(display.CopySelection(copied), c.kind) << c.name;
    QByteArray cut("keep");
    EXPECT_EQ(display.CutSelection(cut), c.kind) << c.name;
    EXPECT_EQ(cut, copied) << c.name;
    EXPECT_EQ(display.UnitSelection, c.selectionAfterCut) << c.name;
    EXPECT_EQ(display.Pages.size(), c.pagesAfterCut) << c.name;
    EXPECT_EQ(display.Pages.empty() ? 0 : display.Pages[0].Units.size(), c.unitsAfterCut) << c.name;
  }

  // The records: "#1^4" for the static text, "#2" for a page.
  DataDisplay display = TwoPages();
  display.UnitSelection = MakeSelection(0, 1);
  QByteArray unit;
  display.CopySelection(unit);
  QByteArray expected;
  WriteUnitList("#1", {MarkedText(1)}, expected);
  EXPECT_EQ(unit, expected);
  EXPECT_TRUE(unit.startsWith(QByteArray("#1^4", 5)));
  display.UnitSelection = MakeSelection(0, kPageItself);
  QByteArray page;
  display.CopySelection(page);
  EXPECT_TRUE(page.startsWith(QByteArray("#2", 3)));
  EXPECT_EQ(RecordsIn(page, 0, page.size()).size(), 1u);
}

TEST(PanelClipboard, Paste) {
  const QByteArray unitRecord = CopiedFromTwoPages(MakeSelection(0, 1));
  const QByteArray pageRecord = CopiedFromTwoPages(MakeSelection(0, kPageItself));

  struct Case {
    const char* name;
    int32_t selection;
    int kind;
    QByteArray bytes;
    bool pasted;
    int32_t selectionAfter;
    std::vector<size_t> unitsPerPage;
    Unit pastedUnit = MarkedText(1);  // what a unit record pastes
  };
  const Case cases[] = {
      {"unit after the selected unit", MakeSelection(0, 0), kClipboardUnit, unitRecord, true, MakeSelection(0, 1), {3, 0}},
      {"unit onto the selected page", MakeSelection(1, kPageItself), kClipboardUnit, unitRecord, true, MakeSelection(1, 0), {2, 1}},
      {"unit with nothing selected", -1, kClipboardUnit, unitRecord, false, -1, {2, 0}},
      {"page with nothing selected appends", -1, kClipboardPage, pageRecord, true, MakeSelection(2, kPageItself), {2, 0, 2}},
      {"page after the selected page", MakeSelection(0, 1), kClipboardPage, pageRecord, true, MakeSelection(1, kPageItself), {2, 2, 0}},
      {"page record read as a unit", MakeSelection(0, 0), kClipboardUnit, pageRecord, false, MakeSelection(0, 0), {2, 0}},
      {"unit record read as a page", MakeSelection(0, 0), kClipboardPage, unitRecord, false, MakeSelection(0, 0), {2, 0}},
      {"kind 3", MakeSelection(0, 0), 3, unitRecord, false, MakeSelection(0, 0), {2, 0}},
      {"broken bytes", MakeSelection(0, 0), kClipboardUnit, unitRecord.left(10), false, MakeSelection(0, 0), {2, 0}},
      {"page without its group mask", MakeSelection(0, 0), kClipboardPage,
       RenameRecord(pageRecord, {"#2", "#1"}, "#9"), false, MakeSelection(0, 0), {2, 0}},
      // Any font size is pasted as stored.
      {"unit of a font of 16392 points", MakeSelection(0, 0), kClipboardUnit, HugeFontRecord(kClipboardUnit), true, MakeSelection(0, 1), {3, 0},
       HugeFontText()},
      {"page with such units", MakeSelection(0, 0), kClipboardPage, HugeFontRecord(kClipboardPage), true, MakeSelection(1, kPageItself),
       {2, 2, 0}},
  };
  for (const Case& c : cases) {
    DataDisplay display = TwoPages();
    display.UnitSelection = c.selection;
    EXPECT_EQ(display.Paste(c.kind, c.bytes), c.pasted) << c.name;
    EXPECT_EQ(display.UnitSelection, c.selectionAfter) << c.name;
    std::vector<size_t> units;
    for (const DataPage& page : display.Pages) units.push_back(page.Units.size());
    EXPECT_EQ(units, c.unitsPerPage) << c.name;
    if (c.pasted && c.kind == kClipboardUnit) {
      EXPECT_EQ(*display.CurrentUnit(), c.pastedUnit) << c.name;
    }
  }
  DataDisplay withHugeFonts = TwoPages();
  withHugeFonts.UnitSelection = MakeSelection(1, kPageItself);
  ASSERT_TRUE(withHugeFonts.Paste(kClipboardPage, HugeFontRecord(kClipboardPage)));
  EXPECT_EQ(withHugeFonts.Pages[2].Units, (std::vector<Unit>{HugeFontText(0), HugeFontText()}));

  // Only the first unit of a unit record is pasted.
  QByteArray twoUnits;
  WriteUnitList("#1", {MarkedText(7), MarkedText(8)}, twoUnits);
  DataDisplay display = TwoPages();
  display.UnitSelection = MakeSelection(1, kPageItself);
  ASSERT_TRUE(display.Paste(kClipboardUnit, twoUnits));
  ASSERT_EQ(display.Pages[1].Units.size(), 1u);
  EXPECT_EQ(display.Pages[1].Units[0], MarkedText(7));
}

TEST(PanelClipboard, UnitRecordBeforePageRecord) {
  const QByteArray unitRecord = CopiedFromTwoPages(MakeSelection(0, 0));
  const QByteArray pageRecord = CopiedFromTwoPages(MakeSelection(0, kPageItself));

  DataDisplay display = TwoPages();
  display.UnitSelection = MakeSelection(1, kPageItself);
  EXPECT_TRUE(PasteClipboardRecords(display, unitRecord, pageRecord));
  EXPECT_EQ(display.Pages.size(), 2u);
  EXPECT_EQ(display.Pages[1].Units.size(), 1u);

  // A unit that cannot be pasted does not fall back to the page.
  display.UnitSelection = -1;
  EXPECT_FALSE(PasteClipboardRecords(display, unitRecord, pageRecord));
  EXPECT_EQ(display.Pages.size(), 2u);

  EXPECT_TRUE(PasteClipboardRecords(display, QByteArray(), pageRecord));
  EXPECT_EQ(display.Pages.size(), 3u);
  EXPECT_FALSE(PasteClipboardRecords(display, QByteArray(), QByteArray()));
  EXPECT_EQ(QByteArray(kUnitMimeType), QByteArray("tovralcd/page/unit"));
  EXPECT_EQ(QByteArray(kPageMimeType), QByteArray("tovralcd/page"));
}
