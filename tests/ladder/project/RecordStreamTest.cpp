// The record stream: leaves, members, vectors, maps, structural errors and whole files.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ProjectSample.h"
#include "env/Language.h"
#include "platform/text/Text.h"
#include "project/RecordStream.h"
#include "support/ChildProcess.h"
#include "support/ErrorText.h"
#include "support/NormalUser.h"
#include "support/TempDir.h"

using namespace Tovra;
using varn_test::TempDir;

namespace {

StreamBytes Bytes(std::initializer_list<int> values) {
  StreamBytes out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

StreamBytes Concat(std::initializer_list<StreamBytes> parts) {
  StreamBytes out;
  for (const StreamBytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// One record with a raw value.
StreamBytes Record(std::string_view key, const StreamBytes& value) {
  StreamBytes out;
  const size_t at = BeginStreamRecord(key, out);
  out.insert(out.end(), value.begin(), value.end());
  EndStreamRecord(at, out);
  return out;
}

StreamBytes IntLeaf(int32_t value) {
  StreamBytes out;
  SaveIntLeaf(value, out);
  return out;
}

StreamBytes TextLeaf(std::u16string_view text) {
  StreamBytes out;
  SaveTextLeaf(text, out);
  return out;
}

// A test structure: #1 int, #2 vector of texts, #3 map of int.
struct Sample {
  int32_t number = 0;
  std::vector<std::u16string> texts;
  std::map<int32_t, int32_t> values;
};

void LoadSample(const StreamRange& range, Sample& sample) {
  StreamStruct s(range);
  s.Member("#1", sample.number, LoadIntLeaf);
  s.Vector("#2", sample.texts, LoadTextLeaf);
  s.Entries("#3", sample.values, LoadIntLeaf);
}

void SaveSample(const Sample& sample, StreamBytes& out) {
  SaveStreamMember(out, "#1", sample.number, SaveIntLeaf);
  SaveStreamVector(out, "#2", sample.texts, [](const std::u16string& t, StreamBytes& o) { SaveTextLeaf(t, o); });
  SaveStreamMap(out, "#3", sample.values, SaveIntLeaf);
}

Sample Load(const StreamBytes& bytes) {
  Sample sample;
  LoadSample(WholeStream(bytes), sample);
  return sample;
}

std::u16string LoadError(const StreamBytes& bytes) {
  return varn_test::ErrorText([&] { Load(bytes); });
}

class RecordStream : public ::testing::Test {
 protected:
  void SetUp() override { SetUiLanguage(LangEnglish); }
};

}  // namespace

TEST_F(RecordStream, TheWorkedExampleIsEighteenBytesAndLoadsBack) {
  StreamBytes out;
  SaveStreamMember(out, "#1", 5, SaveIntLeaf);
  EXPECT_EQ(out, Bytes({0x23, 0x31, 0x00, 0x0B, 0, 0, 0, 0x3A, 0x64, 0x00, 0x04, 0, 0, 0, 0x05, 0, 0, 0}));
  EXPECT_EQ(Load(out).number, 5);
}

TEST_F(RecordStream, LeavesHaveTheirSizesAndValues) {
  StreamBytes flag, byte, text;
  SaveFlagLeaf(true, flag);
  SaveByteLeaf(0xA5, byte);
  SaveTextLeaf(u"AB", text);
  EXPECT_EQ(flag, Bytes({':', 't', 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(byte, Bytes({':', 'b', 0, 1, 0, 0, 0, 0xA5}));
  EXPECT_EQ(IntLeaf(-2), Bytes({':', 'd', 0, 4, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(text, Bytes({':', 's', 0, 2, 0, 0, 0, 'A', 'B'}));

  // Any flag byte other than 0 reads as true.
  bool value = false;
  LoadFlagLeaf(WholeStream(Bytes({':', 't', 0, 1, 0, 0, 0, 7})), value);
  EXPECT_TRUE(value);
  LoadFlagLeaf(WholeStream(Bytes({':', 't', 0, 1, 0, 0, 0, 0})), value);
  EXPECT_FALSE(value);
  uint8_t b = 0;
  LoadByteLeaf(WholeStream(byte), b);
  EXPECT_EQ(b, 0xA5);
  int32_t i = 0;
  LoadIntLeaf(WholeStream(IntLeaf(-2)), i);
  EXPECT_EQ(i, -2);
}

TEST_F(RecordStream, TextsRoundTripInCodePage936AndItsGb18030Forms) {
  struct Case {
    std::u16string written;
    std::u16string read;
    std::string bytes;  // what is stored; empty: not checked
  };
  const Case cases[] = {
      {u"", u"", ""},
      {u"网络", u"网络", "\xCD\xF8\xC2\xE7"},
      // Portuguese letters and characters outside the code page keep their GB18030 forms.
      {u"Configuração", u"Configuração", ""},
      {u"\U0001F600x", u"\U0001F600x", ""},
      // A wide text ends at its first NUL; a lone surrogate half becomes U+FFFD.
      {std::u16string(u"ab\0cd", 5), u"ab", "ab"},
      {std::u16string(1, char16_t(0xD800)) + u"z", u"\uFFFDz", ""},
  };
  for (const Case& c : cases) {
    const StreamBytes leaf = TextLeaf(c.written);
    if (!c.bytes.empty()) {
      EXPECT_EQ(std::string(leaf.begin() + 7, leaf.end()), c.bytes);
    }
    std::u16string read;
    LoadTextLeaf(WholeStream(leaf), read);
    EXPECT_EQ(read, c.read) << plat::Utf16ToUtf8(c.written);
  }
  // Stored bytes: reading ends at a zero byte; of bytes that are not all text, every character
  // that converts is read and each sequence that does not becomes U+FFFD, or, for a reader that
  // names them, stays kept until it does.
  std::u16string read;
  LoadTextLeaf(WholeStream(Record(":s", Bytes({'a', 'b', 0, 'c'}))), read);
  EXPECT_EQ(read, u"ab");
  const StreamBytes notAllText = Record(":s", Bytes({'a', 0xFF, 0xFF, 'b', 0, 0xFF}));
  LoadTextLeaf(WholeStream(notAllText), read);
  EXPECT_EQ(read, u"a\uFFFD\uFFFDb");
  bool kept = false;
  LoadTextLeafKeeping(WholeStream(Record(":s", Bytes({'a', 'b'}))), read, kept);
  EXPECT_FALSE(kept);
  LoadTextLeafKeeping(WholeStream(notAllText), read, kept);
  EXPECT_TRUE(kept);
  EXPECT_EQ(read, u"a\xDCFF\xDCFF" u"b");
}

TEST_F(RecordStream, MembersAreFoundByWholeKeyFirstRecordFirst) {
  const StreamBytes one = Record("#1", IntLeaf(1));
  const StreamBytes two = Record("#1", IntLeaf(2));
  struct Case {
    const char* name;
    StreamBytes bytes;
    int32_t number;
  };
  const Case cases[] = {
      {"extra record", Concat({Record("#9", IntLeaf(9)), one}), 1},
      {"first of two", Concat({one, two}), 1},
      {"whole keys", Concat({Record("#10", IntLeaf(10)), Record("#11", IntLeaf(11)), two}), 2},
      {"empty key", Concat({Record("", IntLeaf(0)), one}), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.bytes).number, c.number) << c.name;

  const StreamBytes emptyKey = Record("", {});
  const std::vector<StreamRecordRef> records = varn_test::RecordsOf(WholeStream(emptyKey));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(StreamKey(emptyKey, records[0]), "");
}

TEST_F(RecordStream, VectorsAndMapsRoundTripInTheirOrder) {
  Sample sample;
  sample.number = 3;
  sample.texts = {u"b", u"a", u""};
  // More records than a structure keeps at hand: the rest are read where they lie.
  for (int i = 0; i < 100; ++i) sample.texts.push_back(std::u16string(size_t(i % 7), u'x'));
  sample.values = {{7, 70}, {-1, -10}, {2, 20}};
  StreamBytes out;
  SaveSample(sample, out);
  const Sample back = Load(out);
  EXPECT_EQ(back.texts, sample.texts);
  EXPECT_EQ(back.values, sample.values);

  // Entries in ascending key order, "key" before "value".
  std::vector<int32_t> keys;
  for (const StreamRecordRef& r : varn_test::RecordsOf(WholeStream(out))) {
    if (!StreamKeyEquals(out, r, "#3")) continue;
    const std::vector<StreamRecordRef> entry = varn_test::RecordsOf(RecordValue(out, r));
    ASSERT_EQ(entry.size(), 2u);
    EXPECT_EQ(StreamKey(out, entry[0]), "key");
    EXPECT_EQ(StreamKey(out, entry[1]), "value");
    int32_t k = 0;
    LoadIntLeaf(RecordValue(out, entry[0]), k);
    keys.push_back(k);
  }
  EXPECT_EQ(keys, (std::vector<int32_t>{-1, 2, 7}));

  // Without records both are empty; loading replaces what the target held.
  Sample target;
  target.texts = {u"old"};
  target.values = {{1, 1}};
  LoadSample(WholeStream(Record("#1", IntLeaf(0))), target);
  EXPECT_TRUE(target.texts.empty());
  EXPECT_TRUE(target.values.empty());
}

TEST_F(RecordStream, OfTwoMapEntriesWithOneKeyTheFirstStays) {
  auto entry = [](int32_t key, int32_t value) {
    return Record("#3", Concat({Record("key", IntLeaf(key)), Record("value", IntLeaf(value))}));
  };
  const StreamBytes bytes = Concat({Record("#1", IntLeaf(0)), entry(4, 1), entry(4, 2), entry(3, 3)});
  EXPECT_EQ(Load(bytes).values, (std::map<int32_t, int32_t>{{3, 3}, {4, 1}}));
}

TEST_F(RecordStream, EveryStructuralFaultIsAParseStreamError) {
  const StreamBytes valid = Record("#1", IntLeaf(5));
  auto cut = [&](size_t size) { return StreamBytes(valid.begin(), valid.begin() + size); };
  StreamBytes longer = valid;
  longer[3] = 0x0C;  // the member's length runs one byte past the end
  StreamBytes huge = valid;
  huge[6] = 0xFF;  // a length of several gigabytes
  const StreamBytes mapEntry = Record("#3", Record("value", IntLeaf(1)));
  struct Case {
    const char* name;
    StreamBytes bytes;
  };
  const Case cases[] = {
      {"key without NUL", Bytes({'#', '1'})},
      {"key without NUL after a record", Concat({valid, Bytes({'#'})})},
      {"length cut short", cut(5)},
      {"value cut short", cut(17)},
      {"length beyond the end", longer},
      {"length of gigabytes", huge},
      {"missing member", Record("#2", {})},
      {"int of 3 bytes", Record("#1", Record(":d", Bytes({1, 2, 3})))},
      {"int of 5 bytes", Record("#1", Record(":d", Bytes({1, 2, 3, 4, 5})))},
      {"two leaf records", Record("#1", Concat({IntLeaf(1), IntLeaf(2)}))},
      {"no leaf record", Record("#1", {})},
      {"leaf of another kind", Record("#1", TextLeaf(u"5"))},
      {"bytes after the leaf", Record("#1", Concat({IntLeaf(1), Bytes({0})}))},
      {"map entry without key", Concat({valid, mapEntry})},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadError(c.bytes), u"Parse Stream Error") << c.name;

  // A flag where a byte is expected and the other way round.
  uint8_t b = 0;
  bool f = false;
  StreamBytes flag;
  SaveFlagLeaf(true, flag);
  StreamBytes byte;
  SaveByteLeaf(1, byte);
  EXPECT_THROW(LoadByteLeaf(WholeStream(flag), b), ExceptionParseStreamError);
  EXPECT_THROW(LoadFlagLeaf(WholeStream(byte), f), ExceptionParseStreamError);
  EXPECT_THROW(LoadFlagLeaf(WholeStream(Record(":t", Bytes({1, 1}))), f), ExceptionParseStreamError);
  // A range outside the buffer is refused, not read.
  EXPECT_THROW(varn_test::RecordsOf({valid, 0, uint32_t(valid.size() + 1)}), ExceptionParseStreamError);
  EXPECT_THROW(varn_test::RecordsOf({valid, 5, 4}), ExceptionParseStreamError);
}

// A structure is walked where its records lie: loading one of many tiny records (a run of zero
// bytes is a run of empty records) holds no list of them.
TEST_F(RecordStream, ManyTinyRecordsCostNoMemoryBeyondTheirBytes) {
  constexpr size_t kZeros = 20'000'000;  // four million empty records
  auto held = [] {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
  };
  StreamBytes bytes(kZeros, 0);
  const StreamBytes member = Record("#1", IntLeaf(5));
  bytes.insert(bytes.end(), member.begin(), member.end());
  const size_t before = held();
  size_t most = 0;
  int32_t number = 0;
  const StreamStruct loaded(WholeStream(bytes));
  loaded.Member("#1", number, [&](const StreamRange& range, int32_t& target) {
    most = held();
    LoadIntLeaf(range, target);
  });
  EXPECT_EQ(number, 5);
  EXPECT_LT(most - before, kZeros / 100);
}

TEST_F(RecordStream, TheErrorSpeaksTheUserInterfaceLanguage) {
  const std::pair<int, std::u16string> cases[] = {
      {LangEnglish, u"Parse Stream Error"}, {LangChinese, u"解析流错误"}, {LangPortuguese, u"Erro de analisar fluxo"}};
  for (const auto& [language, text] : cases) {
    SetUiLanguage(language);
    EXPECT_EQ(LoadError(Bytes({'#'})), text);
  }
  SetUiLanguage(LangEnglish);
}

// Bytes kept of a file grow past the room taken ahead for them as they come, keeping what they
// held.
TEST_F(RecordStream, KeptBytesGrowPastTheirRoomKeepingWhatTheyHeld) {
  StreamKept kept;
  kept.Reserve(16);
  StreamBytes expected;
  for (size_t size : {size_t(10), size_t(100), size_t(70000), size_t(200000)}) {
    StreamBytes piece(size);
    for (size_t i = 0; i < size; ++i) piece[i] = static_cast<uint8_t>((expected.size() + i) * 7 + 1);
    kept.Put(piece.data(), piece.size());
    expected.insert(expected.end(), piece.begin(), piece.end());
    ASSERT_EQ(StreamBytes(kept.View().begin(), kept.View().end()), expected) << size;
  }
}

TEST_F(RecordStream, FilesAreReadWholeAndWrittenExactly) {
  TempDir dir;
  const std::u16string path = plat::Utf8ToUtf16((dir / "p.qmw").string());
  // What the project file's reader reads of a file.
  auto read = [](const std::u16string& file) {
    StreamFileSource source(file);
    StreamBytes bytes(source.Size());
    source.Read(0, bytes.data(), bytes.size());
    source.RequireUnchanged();
    return bytes;
  };
  for (size_t size : {size_t(1), size_t(1024), size_t(1025), size_t(200000)}) {
    StreamBytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    WriteProjectFileBytes(bytes, path);
    EXPECT_EQ(read(path), bytes) << size;
  }
  EXPECT_EQ(std::filesystem::directory_iterator(dir.Path())->path().filename(), "p.qmw");

  const std::string before = varn_test::ReadBytes(dir / "p.qmw");
  const std::u16string missingFolder = plat::Utf8ToUtf16((dir / "none" / "p.qmw").string());
  const std::u16string aFolder = plat::Utf8ToUtf16(dir.Path().string());
  const std::u16string emptyFile = plat::Utf8ToUtf16(dir.Write("empty.qmw", "").string());
  // Neither a FIFO without a writer nor a device that never ends holds the reader up.
  const std::string fifo = (dir / "fifo.qmw").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::function<void()> operation;
    std::u16string error;
  };
  // A folder the user may not write, holding a file the user may (under root, which may write
  // anywhere, the save runs as nobody).
  chmod(dir.Path().c_str(), 0711);
  const auto locked = dir / "locked";
  std::filesystem::create_directory(locked);
  const auto inLocked = dir.Write("locked/p.qmw", "old");
  chmod(inLocked.c_str(), 0666);
  chmod(locked.c_str(), 0555);
  const std::u16string lockedFolder = plat::Utf8ToUtf16(locked.string());
  const std::u16string fifoPath = plat::Utf8ToUtf16(fifo);
  const std::string linkToFolder = (dir / "folder.qmw").string();
  ASSERT_EQ(symlink(locked.c_str(), linkToFolder.c_str()), 0);
  auto quoted = [](const std::u16string& text) { return u"\"" + text + u"\""; };
  const Case cases[] = {
      // A file that cannot be read says why, and what it is when it is no file.
      {"read missing file", [&] { read(missingFolder); }, u"Parse Stream Error\r\n  No such file or directory : " + quoted(missingFolder)},
      {"read empty file", [&] { read(emptyFile); }, u"Parse Stream Error\r\n  The file is empty : " + quoted(emptyFile)},
      {"read a folder", [&] { read(aFolder); }, u"Parse Stream Error\r\n  " + quoted(aFolder) + u" is a folder, not a file"},
      {"read a FIFO", [&] { read(fifoPath); }, u"Parse Stream Error\r\n  " + quoted(fifoPath) + u" is a FIFO (named pipe), not a file"},
      {"read a device", [&] { read(u"/dev/zero"); }, u"Parse Stream Error\r\n  \"/dev/zero\" is a device, not a file"},
      {"write nothing", [&] { WriteProjectFileBytes({}, path); }, u"Parse Stream Error"},
      // A file that cannot be saved says why.
      {"write into a missing folder", [&] { WriteProjectFileBytes({1}, missingFolder); },
       u"Parse Stream Error\r\n  No such file or directory : " + quoted(missingFolder)},
      {"write over a FIFO", [&] { WriteProjectFileBytes({1}, fifoPath); },
       u"Parse Stream Error\r\n  " + quoted(fifoPath) + u" is a FIFO (named pipe), not a file"},
      {"write through a link to a folder", [&] { WriteProjectFileBytes({1}, plat::Utf8ToUtf16(linkToFolder)); },
       u"Parse Stream Error\r\n  " + quoted(plat::Utf8ToUtf16(linkToFolder)) + u" is a folder, not a file"},
      {"write into a folder the user may not write",
       [&] {
         varn_test::AsNormalUser user;
         WriteProjectFileBytes({1}, plat::Utf8ToUtf16(inLocked.string()));
       },
       u"Parse Stream Error\r\n  The folder " + quoted(lockedFolder) + u" cannot be written (Permission denied)"},
  };
  for (const Case& c : cases) EXPECT_EQ(varn_test::ErrorText(c.operation), c.error) << c.name;
  EXPECT_EQ(varn_test::ReadBytes(dir / "p.qmw"), before);
  EXPECT_EQ(varn_test::ReadBytes(inLocked), "old");
  struct stat st {};
  EXPECT_TRUE(stat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  chmod(locked.c_str(), 0755);

  // The message speaks the user interface's language.
  const std::pair<int, std::u16string> languages[] = {
      {LangChinese, u"解析流错误\r\n  " + quoted(fifoPath) + u" 是命名管道（FIFO），不是文件"},
      {LangPortuguese, u"Erro de analisar fluxo\r\n  " + quoted(fifoPath) + u" é um FIFO (pipe nomeado), não um arquivo"}};
  for (const auto& [language, text] : languages) {
    SetUiLanguage(language);
    EXPECT_EQ(varn_test::ErrorText([&] { read(fifoPath); }), text);
  }
  SetUiLanguage(LangEnglish);
}

TEST_F(RecordStream, AFailedWriteLeavesTheOldFile) {
  TempDir dir;
  chmod(dir.Path().c_str(), 0711);  // the normal user below passes through
  // A file the user may write in a folder the user may not: the temporary file beside it cannot
  // be created.
  std::filesystem::create_directories(dir / "locked");
  const auto target = dir.Write("locked/p.qmw", "old contents");
  chmod(target.c_str(), 0666);
  chmod((dir / "locked").c_str(), 0555);
  {
    varn_test::AsNormalUser user;
    EXPECT_THROW(WriteProjectFileBytes({1, 2, 3}, plat::Utf8ToUtf16(target.string())), ExceptionParseStreamError);
  }
  EXPECT_EQ(varn_test::ReadBytes(target), "old contents");

  // A disk that fills up in the middle of the write: the file size limit of a child process,
  // which the save must not end.
  const auto file = dir.Write("p.qmw", "old contents");
  const std::u16string filePath = plat::Utf8ToUtf16(file.string());
  const varn_test::ChildEnd end = varn_test::RunInChild([&] {
    varn_test::LimitFileSize(4096);
    const std::u16string error = varn_test::ErrorText([&] { WriteProjectFileBytes(StreamBytes(10000, 0x41), filePath); });
    return error == u"Parse Stream Error\r\n  File too large : \"" + filePath + u"\"" ? 0 : 1;
  });
  EXPECT_TRUE(end.exited && end.code == 0) << end.Describe() << " (1: another message)";
  EXPECT_EQ(varn_test::ReadBytes(file), "old contents");
  for (const auto& folder : {dir.Path(), dir / "locked"}) {
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u) << folder;
  }
  chmod((dir / "locked").c_str(), 0755);
}
