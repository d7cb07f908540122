// The record stream: byte layout of the writers, the one rule of a record's head, the field
// readers, and whole files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "ImageTestSupport.h"
#include "ModelTestSupport.h"
#include "model/PanelStream.h"
#include "support/ChildProcess.h"
#include "support/SteppedStamps.h"

using namespace Tovra;
using paneltest::ExpectError;

namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

QByteArray Written(const std::function<void(QByteArray&)>& writer) {
  QByteArray buffer;
  writer(buffer);
  return buffer;
}

// The key of the error that reading raises, or "" when it reads.
QByteArray ErrorKeyOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const ExceptionError& e) {
    return e.Key();
  }
  return QByteArray();
}

}  // namespace

TEST(PanelStream, RecordLayout) {
  const std::pair<QByteArray, QByteArray> cases[] = {
      {Written([](QByteArray& b) { WriteIntRecord(b, "#1", 5); }), Hex("233100 0B000000 3A6400 04000000 05000000")},
      {Written([](QByteArray& b) { WriteIntRecord(b, "#1", -2); }), Hex("233100 0B000000 3A6400 04000000 FEFFFFFF")},
      {Written([](QByteArray& b) { WriteFlagRecord(b, "#4", true); }), Hex("233400 08000000 3A7400 01000000 01")},
      {Written([](QByteArray& b) { WriteFlagRecord(b, "#4", false); }), Hex("233400 08000000 3A7400 01000000 00")},
      {Written([](QByteArray& b) { WriteTextRecord(b, "#10", QStringLiteral("Ab")); }), Hex("233130 00 09000000 3A7300 02000000 4162")},
      {Written([](QByteArray& b) { WriteTextRecord(b, "#1", QStringLiteral("温")); }), Hex("233100 0A000000 3A7300 03000000 E6B8A9")},
      {Written([](QByteArray& b) { WriteTextRecord(b, "", QString()); }), Hex("00 07000000 3A7300 00000000")},
      {Written([](QByteArray& b) { WriteByteRecords(b, "#4", QByteArray("\x7F\x80", 2)); }),
       Hex("233400 08000000 3A6200 01000000 7F 233400 08000000 3A6200 01000000 80")},
      {Written([](QByteArray& b) { WriteTextRecords(b, "#6", {QStringLiteral("a"), QString()}); }),
       Hex("233600 08000000 3A7300 01000000 61 233600 07000000 3A7300 00000000")},
      {Written([](QByteArray& b) { WriteByteRecords(b, "#4", QByteArray()); }), QByteArray()},
      {Written([](QByteArray& b) { WriteTextRecords(b, "#6", {}); }), QByteArray()},
      {Written([](QByteArray& b) {
         WriteCompoundRecord(b, "#2", [](QByteArray& inner) { WriteIntRecord(inner, "#1", 1); });
       }),
       Hex("233200 12000000 233100 0B000000 3A6400 04000000 01000000")},
  };
  for (const auto& [written, expected] : cases) EXPECT_EQ(written.toHex(' '), expected.toHex(' '));
}

namespace {

// The heads of the records of [begin, end) of the bytes, as a reader walks them: the value end
// of each, or the key of the error that ends the walk.
struct Heads {
  std::vector<qint64> ends;
  QByteArray error;
};
Heads HeadsOf(const QByteArray& bytes, qint64 begin, qint64 end, bool nameRequired = false) {
  StreamReader reader(bytes.size(), ReadFromBytes(bytes));
  Heads heads;
  RecordHead head;
  try {
    for (qint64 at = begin; at < end; at = head.ValueEnd()) {
      reader.ReadHead(head, at, end, {}, nameRequired);
      reader.CheckLength(head, -1, end, {});
      heads.ends.push_back(head.ValueEnd());
    }
  } catch (const ExceptionError& e) {
    heads.error = e.Key();
  }
  return heads;
}

}  // namespace

// One rule for every record: a name up to the first zero byte, four bytes of length, a value
// within what holds the record. The top of a project file also wants a name there.
TEST(PanelStream, RecordHeads) {
  const QByteArray longName = QByteArray(300, 'n') + Hex("00 01000000 AA");
  struct Case {
    const char* name;
    QByteArray bytes;
    bool nameRequired;
    const char* error;           // "" when the range reads
    std::vector<qint64> ends;  // value ends of the records
  };
  const Case cases[] = {
      {"empty range", QByteArray(), false, "", {}},
      {"empty key", Hex("00 01000000 AA"), false, "", {6}},
      {"a key of a TAB", Hex("09 00 01000000 AA"), false, "", {7}},
      {"a key of 300 bytes", longName, false, "", {306}},
      {"length equal to the bytes left", Hex("4100 02000000 AABB 4200 00000000"), false, "", {8, 14}},
      {"length one past the bytes left", Hex("4100 03000000 AABB"), false, "StreamGetSectionDataError", {}},
      {"length 0xFFFFFFFF", Hex("4100 FFFFFFFF AABB"), false, "StreamGetSectionDataError", {}},
      {"no NUL after the key", Hex("414243"), false, "StreamGetSectionNameError", {}},
      {"no NUL after 300 bytes", QByteArray(300, 'n'), false, "StreamGetSectionNameError", {}},
      {"no NUL in a second record", Hex("4100 00000000 42"), false, "StreamGetSectionNameError", {}},
      {"three bytes after the NUL", Hex("4100 000000"), false, "StreamGetSectionLengthError", {}},
      {"three bytes after a long key", QByteArray(300, 'n') + Hex("00 000000"), false, "StreamGetSectionLengthError", {}},
      {"nothing after the NUL", Hex("4100"), false, "StreamGetSectionLengthError", {}},
      // The top of a project file.
      {"a name of 255 bytes at the top", QByteArray(255, 'n') + Hex("00 00000000"), true, "", {260}},
      {"a name of 256 bytes at the top", QByteArray(256, 'n') + Hex("00 00000000"), true, "StreamGetSectionNameError", {}},
      {"empty key at the top", Hex("00 01000000 AA"), true, "StreamGetSectionNameError", {}},
      {"a key of a TAB at the top", Hex("09 00 01000000 AA"), true, "StreamGetSectionNameError", {}},
      {"a short key holding DEL at the top", Hex("46697865 7F 00 00000000"), true, "StreamGetSectionNameError", {}},
  };
  for (const Case& c : cases) {
    const Heads heads = HeadsOf(c.bytes, 0, c.bytes.size(), c.nameRequired);
    EXPECT_EQ(heads.error, QByteArray(c.error)) << c.name;
    if (!*c.error) {
      EXPECT_EQ(heads.ends, c.ends) << c.name;
    }
  }

  // A value is read only within its own range: a record that runs past what holds it is refused
  // even though the bytes go on.
  const QByteArray nested = Hex("5000 07000000 4100 05000000 AA 4200 00000000");
  EXPECT_EQ(HeadsOf(nested, 0, nested.size()).ends, (std::vector<qint64>{13, 19}));
  EXPECT_EQ(HeadsOf(nested, 6, 13).error, QByteArray("StreamGetSectionDataError"));
}

TEST(PanelStream, FieldValues) {
  struct Case {
    const char* name;
    QByteArray value;  // the value of a field record
    std::function<void(StreamReader&, const RecordHead&)> read;
    const char* error;
  };
  auto asInt = [](int32_t expected) { return [expected](StreamReader& r, const RecordHead& h) { EXPECT_EQ(r.Int(h), expected); }; };
  auto asFlag = [](bool expected) { return [expected](StreamReader& r, const RecordHead& h) { EXPECT_EQ(r.Flag(h), expected); }; };
  auto asByte = [](uint8_t expected) { return [expected](StreamReader& r, const RecordHead& h) { EXPECT_EQ(r.Byte(h), expected); }; };
  auto asText = [](const QString& expected, qsizetype most = 100) {
    return [expected, most](StreamReader& r, const RecordHead& h) { EXPECT_EQ(r.Text(h, most), expected); };
  };
  auto upToZero = [](const QByteArray& expected, qsizetype look) {
    return [expected, look](StreamReader& r, const RecordHead& h) { EXPECT_EQ(r.TextUpToZero(h, look), expected); };
  };
  // A text longer than a window holds, which is read apart.
  const QByteArray longText(70000, 'x');
  QByteArray longLeaf;
  WriteTextLeaf(longLeaf, QString::fromLatin1(longText));
  const Case cases[] = {
      {"int", Hex("3A6400 04000000 78563412"), asInt(0x12345678), ""},
      {"negative int", Hex("3A6400 04000000 00000080"), asInt(INT32_MIN), ""},
      {"flag 2 reads as true", Hex("3A7400 01000000 02"), asFlag(true), ""},
      {"flag 0", Hex("3A7400 01000000 00"), asFlag(false), ""},
      {"byte", Hex("3A6200 01000000 FE"), asByte(0xFE), ""},
      {"empty text", Hex("3A7300 00000000"), asText(QString()), ""},
      {"text beyond ASCII", Hex("3A7300 07000000 C3A9E6B8A9 4F4B"), asText(QStringLiteral("é温OK")), ""},
      {"text of the most characters", Hex("3A7300 07000000 C3A9E6B8A9 4F4B"), asText(QStringLiteral("é温OK"), 4), ""},
      {"text of one character more", Hex("3A7300 07000000 C3A9E6B8A9 4F4B"), asText(QString(), 3), "StreamRecordTooLongError"},
      {"text of 70000 bytes", longLeaf, asText(QString::fromLatin1(longText), 70000), ""},
      {"version up to its first zero byte", Hex("3A7300 06000000 414200 4300 00"), upToZero("AB", 256), ""},
      {"version within the look", Hex("3A7300 06000000 414243444546"), upToZero("ABCD", 4), ""},
      {"version of no text", Hex("3A7300 00000000"), upToZero("", 256), ""},
      {"empty value", QByteArray(), asInt(0), "StreamSectionAmountError"},
      {"two leaves", Hex("3A6400 04000000 01000000 3A6400 04000000 02000000"), asInt(0), "StreamSectionAmountError"},
      {"int of length 2", Hex("3A6400 02000000 0100"), asInt(0), "StreamSectionLengthError"},
      {"flag of length 2", Hex("3A7400 02000000 0100"), asFlag(false), "StreamSectionLengthError"},
      {"byte leaf where an int is expected", Hex("3A6200 01000000 01"), asInt(0), "StreamSectionNameError"},
      {"int leaf where a text is expected", Hex("3A6400 04000000 01000000"), asText(QString()), "StreamSectionNameError"},
      {"a leaf key with a third character", Hex("3A647800 04000000 01000000"), asInt(0), "StreamSectionNameError"},
      {"a leaf without its length", Hex("3A6400 0400"), asInt(0), "StreamGetSectionLengthError"},
      {"a leaf without the zero byte that ends its name", Hex("3A64"), asInt(0), "StreamGetSectionNameError"},
      {"broken leaf", Hex("3A6400 05000000 01000000"), asInt(0), "StreamGetSectionDataError"},
  };
  for (const Case& c : cases) {
    QByteArray record;
    WriteCompoundRecord(record, "#1", [&](QByteArray& value) { value += c.value; });
    StreamReader reader(record.size(), ReadFromBytes(record));
    RecordHead head;
    reader.ReadHead(head, 0, record.size(), {});
    EXPECT_EQ(ErrorKeyOf([&] { c.read(reader, head); }), QByteArray(c.error)) << c.name;
  }
}

// A file is read as it was when opened: a read of what it no longer holds says that it became
// shorter, from how long to how long.
TEST(PanelStream, Files) {
  const modeltest::TextsScope english("en_US");
  paneltest::TempFolder temp;
  const QString path = temp.Path() + QStringLiteral("/a.qmx");

  for (int size : {1, 1023, 1024, 2048, 5000}) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7);
    WriteStreamFile(bytes, path);
    const StreamFile file(path);
    ASSERT_EQ(file.Size(), size);
    QByteArray read(size, '\0');
    file.Read(0, read.data(), size / 2);
    file.Read(size / 2, read.data() + size / 2, size - size / 2);
    EXPECT_EQ(read, bytes) << size;
  }
  EXPECT_EQ(StreamFile(temp.Write(QStringLiteral("empty.qmx"), QByteArray())).Size(), 0);

  const QString missing = temp.Path() + QStringLiteral("/missing.qmx");
  const paneltest::ErrorPlace open = ExpectError([&] { StreamFile{missing}; });
  EXPECT_EQ(open.key, QByteArray("StreamOpenFileError"));
  EXPECT_EQ(open.file, missing);
  EXPECT_EQ(ExpectError([&] { StreamFile{temp.Path()}; }).key, QByteArray("StreamOpenFileError"));
  // A FIFO without a writer and a device are refused at once, not waited on.
  const QString fifo = temp.Path() + QStringLiteral("/fifo.qmx");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_EQ(ExpectError([&] { StreamFile{fifo}; }).key, QByteArray("StreamOpenFileError"));
  EXPECT_EQ(ExpectError([&] { StreamFile{QStringLiteral("/dev/zero")}; }).key, QByteArray("StreamOpenFileError"));

  // Cut by the reader's own thread: read by its stamps, as where the system grants no lease (under
  // the lease, the cut would wait for the lease's end).
  const QString shrinking = temp.Write(QStringLiteral("shrinking.qmx"), QByteArray(4096, 'x'));
  const varn_test::FileWaits byStamps(varn_test::FileWaits::Leases::None, varn_test::FileWaits::Clock::Real);
  const StreamFile file(shrinking);
  ASSERT_TRUE(QFile::resize(shrinking, 100));
  char out[16];
  file.Read(80, out, 16);
  try {
    file.Read(90, out, 16);
    ADD_FAILURE() << "a read past the end of what the file holds now";
  } catch (const ExceptionError& e) {
    EXPECT_EQ(e.Text(), "Open Project File Error\r\nFile Name: " + shrinking +
                            "\r\nError String: The file became shorter while it was read: it had 4096 bytes when opened, 100 now\r\n");
  }

  const QString noFolder = temp.Path() + QStringLiteral("/no/such/folder.qmx");
  const paneltest::ErrorPlace create = ExpectError([&] { WriteStreamFile(QByteArray("x"), noFolder); });
  EXPECT_EQ(create.key, QByteArray("StreamOpenFileError"));
  EXPECT_EQ(create.file, noFolder);
}

TEST(PanelStream, AFailedWriteKeepsTheOldFile) {
  paneltest::TempFolder temp;
  const QString path = temp.Write(QStringLiteral("kept.qmx"), QByteArray("old contents"));

  // An empty buffer is refused before the file is touched.
  EXPECT_EQ(ExpectError([&] { WriteStreamFile(QByteArray(), path); }).key, QByteArray("StreamBufferEmpty"));

  // A write error that shows only when the buffered bytes are flushed: a child process whose
  // file size limit is below the buffer's size. It is not killed for it, and the error gives
  // the system's reason.
  const QByteArray buffer(1000, 'n');
  const varn_test::ChildEnd end = varn_test::RunInChild([&] {
    varn_test::LimitFileSize(100);
    try {
      WriteStreamFile(buffer, path);
    } catch (const ExceptionError& e) {
      return e.Key() == "StreamSaveFileError" &&
                     e.Detail() == TranslateKey("xFileName") + path + QStringLiteral("\r\n") + TranslateKey("xErrorString") +
                                       QStringLiteral("File too large\r\n")
                 ? 0
                 : 2;
    }
    return 1;
  });
  EXPECT_TRUE(end.exited && end.code == 0) << end.Describe() << " (1: the save reported success, 2: another error)";

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("old contents"));
  EXPECT_EQ(QDir(temp.Path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.qmx")});
}
