// The record stream: byte layout of the writers, the structural errors of the index, the leaf
// readers, look-ups by key, and whole files.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "ModelTestSupport.h"
#include "model/PanelStream.h"
#include "support/ChildProcess.h"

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

TEST(PanelStream, IndexOfARange) {
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* error;       // "" when the range indexes
    std::vector<qsizetype> ends;  // value ends of the entries
  };
  const Case cases[] = {
      {"empty range", QByteArray(), "", {}},
      {"empty key", Hex("00 01000000 AA"), "", {6}},
      {"length equal to the bytes left", Hex("4100 02000000 AABB 4200 00000000"), "", {8, 14}},
      {"length one past the bytes left", Hex("4100 03000000 AABB"), "StreamGetSectionDataError", {}},
      {"length 0xFFFFFFFF", Hex("4100 FFFFFFFF AABB"), "StreamGetSectionDataError", {}},
      {"no NUL after the key", Hex("414243"), "StreamGetSectionNameError", {}},
      {"no NUL in a second record", Hex("4100 00000000 42"), "StreamGetSectionNameError", {}},
      {"three bytes after the NUL", Hex("4100 000000"), "StreamGetSectionLengthError", {}},
      {"nothing after the NUL", Hex("4100"), "StreamGetSectionLengthError", {}},
  };
  for (const Case& c : cases) {
    SectionIndex index;
    EXPECT_EQ(ErrorKeyOf([&] { IndexStreamSections(c.bytes, 0, c.bytes.size(), index); }), QByteArray(c.error)) << c.name;
    if (*c.error) continue;
    ASSERT_EQ(index.size(), c.ends.size()) << c.name;
    for (size_t i = 0; i < index.size(); ++i) EXPECT_EQ(index[i].End, c.ends[i]) << c.name;
  }

  // A value is indexed only within its own range: a record that runs past its parent's value
  // is refused even though the buffer goes on.
  const QByteArray nested = Hex("5000 07000000 4100 05000000 AA 4200 00000000");
  const SectionIndex outer = IndexStreamSections(nested, 0, nested.size());
  ASSERT_EQ(outer.size(), 2u);
  EXPECT_EQ(ErrorKeyOf([&] { IndexStreamSections(nested, outer[0]); }), QByteArray("StreamGetSectionDataError"));
  EXPECT_EQ(ErrorKeyOf([&] { IndexStreamSections(nested, 3, nested.size() + 1); }), QByteArray("StreamGetSectionDataError"));
}

// An index walks its records where they lie: one of a range of many tiny records (a run of zero
// bytes is a run of empty records) holds no list of them, and still finds a record at its end.
TEST(PanelStream, ManyTinyRecordsCostNoMemoryBeyondTheirBytes) {
  constexpr qsizetype kZeros = 20'000'000;  // four million empty records
  auto held = [] {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
  };
  QByteArray buffer(kZeros, '\0');
  WriteIntRecord(buffer, "#1", 5);
  const size_t before = held();
  const SectionIndex index = IndexStreamSections(buffer, 0, buffer.size());
  EXPECT_LT(held() - before, size_t(kZeros / 100));
  EXPECT_EQ(index.size(), size_t(kZeros / 5 + 1));
  EXPECT_EQ(ReadIntRecord("#1", index, buffer), 5);
}

TEST(PanelStream, LeafReaders) {
  struct Case {
    const char* name;
    QByteArray value;  // the value range of a field record
    std::function<void(const QByteArray&)> read;
    const char* error;
  };
  auto asInt = [](int32_t expected) {
    return [expected](const QByteArray& v) { EXPECT_EQ(ReadIntLeaf(v, 0, v.size()), expected); };
  };
  auto asFlag = [](bool expected) {
    return [expected](const QByteArray& v) { EXPECT_EQ(ReadFlagLeaf(v, 0, v.size()), expected); };
  };
  auto asByte = [](uint8_t expected) {
    return [expected](const QByteArray& v) { EXPECT_EQ(ReadByteLeaf(v, 0, v.size()), expected); };
  };
  auto asText = [](const QString& expected) {
    return [expected](const QByteArray& v) { EXPECT_EQ(ReadTextLeaf(v, 0, v.size()), expected); };
  };
  const Case cases[] = {
      {"int", Hex("3A6400 04000000 78563412"), asInt(0x12345678), ""},
      {"negative int", Hex("3A6400 04000000 00000080"), asInt(INT32_MIN), ""},
      {"flag 2 reads as true", Hex("3A7400 01000000 02"), asFlag(true), ""},
      {"flag 0", Hex("3A7400 01000000 00"), asFlag(false), ""},
      {"byte", Hex("3A6200 01000000 FE"), asByte(0xFE), ""},
      {"empty text", Hex("3A7300 00000000"), asText(QString()), ""},
      {"text beyond ASCII", Hex("3A7300 07000000 C3A9E6B8A9 4F4B"), asText(QStringLiteral("é温OK")), ""},
      {"empty value", QByteArray(), asInt(0), "StreamSectionAmountError"},
      {"two leaves", Hex("3A6400 04000000 01000000 3A6400 04000000 02000000"), asInt(0), "StreamSectionAmountError"},
      {"int of length 2", Hex("3A6400 02000000 0100"), asInt(0), "StreamSectionLengthError"},
      {"flag of length 2", Hex("3A7400 02000000 0100"), asFlag(false), "StreamSectionLengthError"},
      {"byte leaf where an int is expected", Hex("3A6200 01000000 01"), asInt(0), "StreamSectionNameError"},
      {"int leaf where a text is expected", Hex("3A6400 04000000 01000000"), asText(QString()), "StreamSectionNameError"},
      {"a leaf key with a third character", Hex("3A647800 04000000 01000000"), asInt(0), "StreamSectionNameError"},
      {"broken leaf", Hex("3A6400 05000000 01000000"), asInt(0), "StreamGetSectionDataError"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorKeyOf([&] { c.read(c.value); }), QByteArray(c.error)) << c.name;
}

TEST(PanelStream, LookUpByKey) {
  QByteArray buffer;
  WriteIntRecord(buffer, "#10", 10);
  WriteIntRecord(buffer, "#1", 1);
  WriteTextRecord(buffer, "#2", QStringLiteral("first"));
  WriteIntRecord(buffer, "#1", 2);
  WriteTextRecord(buffer, "#2", QStringLiteral("second"));
  WriteByteRecords(buffer, "#4", QByteArray("\x01\x02\x03", 3));
  WriteFlagRecord(buffer, "#5", true);
  const SectionIndex index = IndexStreamSections(buffer, 0, buffer.size());

  EXPECT_EQ(ReadIntRecord("#1", index, buffer), 1);  // the first of two, not the longer key "#10"
  EXPECT_EQ(ReadIntRecord("#10", index, buffer), 10);
  EXPECT_EQ(ReadTextRecord("#2", index, buffer), QStringLiteral("first"));
  EXPECT_TRUE(ReadFlagRecord("#5", index, buffer));

  QStringList texts{QStringLiteral("stale")};
  ReadTextRecords("#2", index, buffer, texts);
  EXPECT_EQ(texts, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
  QByteArray bytes("stale");
  ReadByteRecords("#4", index, buffer, bytes);
  EXPECT_EQ(bytes, QByteArray("\x01\x02\x03", 3));
  ReadByteRecords("#9", index, buffer, bytes);
  EXPECT_TRUE(bytes.isEmpty());

  for (const char* key : {"#3", "#", "#1 ", ""}) {
    try {
      ReadIntRecord(key, index, buffer);
      ADD_FAILURE() << "found " << key;
    } catch (const StreamRecordMissing& missing) {
      EXPECT_EQ(missing.Key, QByteArray(key));
    }
  }
  // A record of the key whose leaf is of another kind is a leaf error, not a missing record.
  EXPECT_EQ(ErrorKeyOf([&] { ReadIntRecord("#2", index, buffer); }), QByteArray("StreamSectionNameError"));
}

TEST(PanelStream, Files) {
  paneltest::TempFolder temp;
  const QString path = temp.Path() + QStringLiteral("/a.qmx");

  for (int size : {1, 1023, 1024, 2048, 5000}) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7);
    WriteStreamFile(bytes, path);
    EXPECT_EQ(ReadStreamFile(path), bytes) << size;
  }

  const QString empty = temp.Write(QStringLiteral("empty.qmx"), QByteArray());
  const paneltest::ErrorPlace emptyFile = ExpectError([&] { ReadStreamFile(empty); });
  EXPECT_EQ(emptyFile.key, QByteArray("StreamBufferEmpty"));

  const QString missing = temp.Path() + QStringLiteral("/missing.qmx");
  const paneltest::ErrorPlace open = ExpectError([&] { ReadStreamFile(missing); });
  EXPECT_EQ(open.key, QByteArray("StreamOpenFileError"));
  EXPECT_EQ(open.file, missing);
  EXPECT_EQ(ExpectError([&] { ReadStreamFile(temp.Path()); }).key, QByteArray("StreamOpenFileError"));
  // A FIFO without a writer and a device are refused at once, not waited on.
  const QString fifo = temp.Path() + QStringLiteral("/fifo.qmx");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_EQ(ExpectError([&] { ReadStreamFile(fifo); }).key, QByteArray("StreamOpenFileError"));
  EXPECT_EQ(ExpectError([&] { ReadStreamFile(QStringLiteral("/dev/zero")); }).key, QByteArray("StreamOpenFileError"));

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
