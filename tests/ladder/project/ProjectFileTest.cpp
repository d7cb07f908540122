// Project files: save and open give the same project, top-level records by key, the failures
// that leave the user's project as it was, values the model never holds, damaged files, and
// version 1.0 files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ProjectSample.h"
#include "env/Environment.h"
#include "env/LadMetrics.h"
#include "env/Language.h"
#include "model/OperationReport.h"
#include "model/PouConversion.h"
#include "ladder/model/ModelTest.h"
#include "platform/text/Text.h"
#include "project/ProjectCommands.h"
#include "project/ProjectFile.h"
#include "project/ProjectList.h"
#include "project/ProjectStream.h"
#include "support/ChildProcess.h"
#include "support/ErrorText.h"
#include "support/InPlaceWriter.h"
#include "support/SteppedStamps.h"
#include "support/TempDir.h"

using namespace Tovra;
using varn_test::RecordingPrompts;
using varn_test::TempDir;

namespace {

using Records = std::vector<std::pair<std::string, StreamBytes>>;

// The top-level records of a file, to be edited and written back.
Records Split(const StreamBytes& bytes) {
  Records records;
  for (const StreamRecordRef& r : varn_test::RecordsOf(WholeStream(bytes)))
    records.emplace_back(std::string(StreamKey(bytes, r)), StreamBytes(bytes.begin() + r.begin, bytes.begin() + r.end));
  return records;
}

StreamBytes Join(const Records& records) {
  StreamBytes out;
  for (const auto& [key, value] : records)
    SaveStreamMember(out, key, value, [](const StreamBytes& v, StreamBytes& o) { o.insert(o.end(), v.begin(), v.end()); });
  return out;
}

StreamBytes TextValue(std::u16string_view text) {
  StreamBytes out;
  SaveTextLeaf(text, out);
  return out;
}

// A text leaf whose length claims 2 GiB.
StreamBytes ClaimingTextValue(std::u16string_view text) {
  StreamBytes value = TextValue(text);
  value[3] = value[4] = value[5] = 0xFF;
  value[6] = 0x7F;
  return value;
}

StreamBytes IntValue(int32_t value) {
  StreamBytes out;
  SaveIntLeaf(value, out);
  return out;
}

std::u16string Decimal(uint64_t value) { return plat::Utf8ToUtf16(std::to_string(value)); }

// The bytes of a file, as the test reads them.
StreamBytes FileBytes(const std::u16string& path) {
  const std::string bytes = varn_test::ReadBytes(plat::Utf16ToUtf8(path));
  return StreamBytes(bytes.begin(), bytes.end());
}

// The message of a record at `at` whose head the record that holds it cuts short, `left` bytes on.
std::u16string CutText(int64_t at, int left) {
  return u"Parse Stream Error\r\n  The record at byte " + Decimal(uint64_t(at)) +
         u" is cut short: the record that holds it ends " + Decimal(uint64_t(left)) + u" bytes on, inside its name or its length";
}

void Set(Records& records, const std::string& key, StreamBytes value) {
  for (auto& [k, v] : records)
    if (k == key) v = value;
}

void Remove(Records& records, const std::string& key) {
  std::erase_if(records, [&](const auto& r) { return r.first == key; });
}

void AddToLength(StreamBytes& bytes, size_t field, uint32_t more) {
  const uint32_t length = StreamLengthAt(bytes.data() + field) + more;
  for (int i = 0; i < 4; ++i) bytes[field + size_t(i)] = uint8_t(length >> (8 * i));
}

// The length field of the record at the end of `path` and of every record that holds it, each
// grown by `more`; where the last one's value ends.
size_t GrowPath(StreamBytes& bytes, std::initializer_list<std::string_view> path, uint32_t more) {
  std::vector<std::string_view> keys;
  std::vector<size_t> fields;
  size_t end = 0;
  for (std::string_view key : path) {
    keys.push_back(key);
    const int64_t at = varn_test::RecordAtPath(bytes, keys);
    EXPECT_GE(at, 0) << key;
    fields.push_back(size_t(at) + key.size() + 1);
    end = fields.back() + 4 + StreamLengthAt(bytes.data() + fields.back());
  }
  for (size_t field : fields) AddToLength(bytes, field, more);
  return end;
}

// The bytes with `record` put first in the value of the record at `path`.
StreamBytes InsertFirst(StreamBytes bytes, std::initializer_list<std::string_view> path, const StreamBytes& record) {
  std::vector<std::string_view> keys(path);
  const int64_t at = varn_test::RecordAtPath(bytes, keys);
  GrowPath(bytes, path, uint32_t(record.size()));
  const size_t value = size_t(at) + keys.back().size() + 5;
  bytes.insert(bytes.begin() + std::ptrdiff_t(value), record.begin(), record.end());
  return bytes;
}

// The bytes with the value of the record at `path` replaced, the records that hold it made to fit.
StreamBytes WithValue(StreamBytes bytes, const std::vector<std::string_view>& path, const StreamBytes& value) {
  std::vector<size_t> fields;  // the length fields of the record and of those that hold it
  for (size_t depth = 1; depth <= path.size(); ++depth) {
    const std::vector<std::string_view> keys(path.begin(), path.begin() + std::ptrdiff_t(depth));
    fields.push_back(size_t(varn_test::RecordAtPath(bytes, keys)) + keys.back().size() + 1);
  }
  const size_t begin = fields.back() + 4;
  const size_t end = begin + StreamLengthAt(bytes.data() + fields.back());
  for (size_t field : fields) AddToLength(bytes, field, uint32_t(value.size() - (end - begin)));
  bytes.erase(bytes.begin() + std::ptrdiff_t(begin), bytes.begin() + std::ptrdiff_t(end));
  bytes.insert(bytes.begin() + std::ptrdiff_t(begin), value.begin(), value.end());
  return bytes;
}

StreamBytes RecordOf(std::string_view key, const StreamBytes& value) {
  StreamBytes out;
  SaveStreamMember(out, key, value, [](const StreamBytes& v, StreamBytes& o) { o.insert(o.end(), v.begin(), v.end()); });
  return out;
}

// A file that counts the bytes read from it and the reads, and fails at once a read past the
// bytes or the reads it allows, so that a reader that reads too much fails its test on the spot
// instead of reading on through a file of gigabytes. It can cut the file short after the first
// read, as a file that shrinks while it is read.
class CountingSource : public StreamSource {
 public:
  CountingSource(const std::filesystem::path& path, uint64_t mostRead, uint64_t mostReads, int64_t cutTo = -1)
      : path_(path), file_(plat::Utf8ToUtf16(path.string())), mostRead_(mostRead), mostReads_(mostReads), cutTo_(cutTo) {}
  uint64_t Size() const override { return file_.Size(); }
  void Read(uint64_t offset, uint8_t* out, size_t size) override {
    if (size > mostRead_ - read || reads == mostReads_) {
      overBudget = true;
      throw ExceptionParseStreamError(u"\r\n  (the test's source: read past what it allows)");
    }
    read += size;
    ++reads;
    if (cutTo_ >= 0 && reads == 2) std::filesystem::resize_file(path_, uint64_t(cutTo_));
    file_.Read(offset, out, size);
  }
  void RequireUnchanged() override { file_.RequireUnchanged(); }
  uint64_t DataFrom(uint64_t offset) override { return file_.DataFrom(offset); }
  uint64_t read = 0;
  uint64_t reads = 0;
  bool overBudget = false;

 private:
  std::filesystem::path path_;
  StreamFileSource file_;
  uint64_t mostRead_, mostReads_;
  int64_t cutTo_;
};

// A file on disk read by the project file's reader, with something done to it once it is opened
// and after each read of the reader's (counted from 1), and before the reader's last look at it.
class ActedOnFile : public StreamSource {
 public:
  ActedOnFile(const std::filesystem::path& path, std::function<void(uint64_t)> afterRead, std::function<void()> beforeCheck = {})
      : file_(plat::Utf8ToUtf16(path.string())), afterRead_(std::move(afterRead)), beforeCheck_(std::move(beforeCheck)) {
    if (afterRead_) afterRead_(0);
  }
  uint64_t Size() const override { return file_.Size(); }
  void Read(uint64_t offset, uint8_t* out, size_t size) override {
    file_.Read(offset, out, size);
    if (afterRead_) afterRead_(++reads_);
  }
  void RequireUnchanged() override {
    if (beforeCheck_) beforeCheck_();
    file_.RequireUnchanged();
  }

 private:
  StreamFileSource file_;
  std::function<void(uint64_t)> afterRead_;
  std::function<void()> beforeCheck_;
  uint64_t reads_ = 0;
};

class ProjectFile : public varn_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    varn_test::FxPlcType();
    GetEnvironment().PlcConfig.ViewZoom = 100;
  }
  std::u16string Path(const char* name = "p.qmw") const { return plat::Utf8ToUtf16((dir / name).string()); }
  // The file written by the Save command for the current project.
  StreamBytes Saved() {
    RecordingPrompts prompts;
    EXPECT_TRUE(SaveProjectFile(Path(), prompts));
    return FileBytes(Path());
  }
  void WriteFile(const StreamBytes& bytes) { WriteProjectFileBytes(bytes, Path()); }
  // Opens the file; the first message shown, or "" when none. `repaired`: whether Open told that
  // the repair changed what the file holds.
  std::u16string Open(bool expectOpened) {
    prompts.messages.clear();
    repaired = false;
    EXPECT_EQ(OpenProjectFile(Path(), prompts, &repaired), expectOpened);
    return prompts.messages.empty() ? u"" : prompts.messages.front().text;
  }

  TempDir dir;
  RecordingPrompts prompts;
  bool repaired = false;
};

}  // namespace

TEST_F(ProjectFile, SaveThenOpenGivesTheSameProject) {
  const Project saved = varn_test::PushSampleProject();
  const StreamBytes bytes = Saved();
  const StreamBytes fileVer = {'F', 'i', 'l', 'e', 'V', 'e', 'r', 0,   26,  0,   0,   0,   ':', 's', 0,   19,  0,   0,   0,
                               'Q', 'U', 'A', 'R', 'T', 'Z', '-', 'M', 'E', 'R', 'I', 'D', 'I', 'A', 'N', ' ', '1', '.', '1'};
  ASSERT_GE(bytes.size(), fileVer.size());
  EXPECT_EQ(StreamBytes(bytes.begin(), bytes.begin() + 38), fileVer);

  EXPECT_EQ(Open(true), u"");
  EXPECT_EQ(GetEnvironment().ProjectList.size(), 1u);
  varn_test::ExpectSameStoredProject(saved, CurrentProject());
  // What the file does not store is rebuilt for the type.
  EXPECT_EQ(CurrentProject().monitorCache.indirect.size(), MonitorIndirectCount);
  EXPECT_EQ(CurrentProject().statusCharts.charts.defaults.size(), saved.statusCharts.charts.defaults.size());
}

TEST_F(ProjectFile, TopLevelRecordsAreFoundByKeyInAnyOrder) {
  const Project saved = varn_test::PushSampleProject();
  Records records = Split(Saved());
  std::reverse(records.begin(), records.end());
  records.insert(records.begin() + 2, {"Extra", TextValue(u"nobody reads this")});
  // Only the first record of a key counts.
  records.push_back({"StatusChart", TextValue(u"a second, broken chart section")});
  // Inside the sections too: a record nobody asks for, and a second of a member that is taken
  // once, broken, are skipped.
  for (auto& [key, value] : records) {
    if (key == "SymbolVar") SaveStreamMember(value, "Extra", std::u16string(u"nobody reads this either"), SaveTextValue);
    if (key == "ProgramBlock") SaveStreamMember(value, "#1", std::u16string(u"a second view mode"), SaveTextValue);
  }
  WriteFile(Join(records));
  EXPECT_EQ(Open(true), u"");
  varn_test::ExpectSameStoredProject(saved, CurrentProject());
}

TEST_F(ProjectFile, AFailedOpenLeavesThePreviousProjectWithItsTypeAndHistory) {
  varn_test::PushSampleProject();
  const Records good = Split(Saved());
  using Edit = std::function<void(Records&)>;
  // The message expected for the file's bytes.
  using Error = std::function<std::u16string(const StreamBytes&)>;
  auto is = [](std::u16string text) { return [text](const StreamBytes&) { return text; }; };
  // A record whose head is cut short by the end of the top-level record that holds it, `left`
  // bytes past where it begins.
  auto cutInside = [](std::string_view key, int left) {
    return [key, left](const StreamBytes& b) {
      const int64_t value = varn_test::RecordAt(b, {key}) + int64_t(key.size()) + 5;
      return CutText(value + StreamLengthAt(b.data() + value - 4) - left, left);
    };
  };
  struct Case {
    const char* name;
    Edit edit;
    Error error;
  };
  const std::u16string reads = u"; this program reads \"QUARTZ-MERIDIAN 1.1\" and \"QUARTZ-MERIDIAN 1.0\"";
  const std::u16string versionAt0 = u"File Version Error\r\n  The record \"FileVer\" at byte 0 holds ";
  const std::u16string typeAt38 = u"PLC Type Error\r\n  The record \"PlcType\" at byte 38 ";
  const Case cases[] = {
      {"blank after the version", [](Records& r) { Set(r, "FileVer", TextValue(u"QUARTZ-MERIDIAN 1.1 ")); },
       is(versionAt0 + u"the version \"QUARTZ-MERIDIAN 1.1 \"" + reads)},
      {"other version", [](Records& r) { Set(r, "FileVer", TextValue(u"QUARTZ-MERIDIAN 1.2")); },
       is(versionAt0 + u"the version \"QUARTZ-MERIDIAN 1.2\"" + reads)},
      // Longer than any version's record: only the head of its text is read.
      {"a version of 300 bytes", [](Records& r) { Set(r, "FileVer", TextValue(std::u16string(300, u'v'))); },
       is(versionAt0 + u"a text of 300 bytes" + reads)},
      // A version record that holds no text says what it holds instead.
      {"an empty version record", [](Records& r) { Set(r, "FileVer", {}); },
       is(u"Parse Stream Error\r\n  The record \"FileVer\" at byte 0 holds no text: it is empty")},
      {"a number for the version", [](Records& r) { Set(r, "FileVer", IntValue(11)); },
       is(u"Parse Stream Error\r\n  The record \"FileVer\" at byte 0 holds no text: it begins with the record \":d\"")},
      {"zero bytes for the version", [](Records& r) { Set(r, "FileVer", StreamBytes(40, 0)); },
       is(u"Parse Stream Error\r\n  The record \"FileVer\" at byte 0 holds no text: it begins with zero bytes")},
      {"a version and a number after it",
       [](Records& r) {
         StreamBytes value = TextValue(u"QUARTZ-MERIDIAN 1.1");
         const StreamBytes more = IntValue(11);
         value.insert(value.end(), more.begin(), more.end());
         Set(r, "FileVer", value);
       },
       is(u"Parse Stream Error\r\n  The record \"FileVer\" at byte 0 holds 11 bytes after its text")},
      {"an empty type record", [](Records& r) { Set(r, "PlcType", {}); },
       is(u"Parse Stream Error\r\n  The record \"PlcType\" at byte 38 holds no text: it is empty")},
      {"no version", [](Records& r) { Remove(r, "FileVer"); },
       is(u"Parse Stream Error\r\n  Not a project file: it holds no version record")},
      {"unknown type", [](Records& r) { Set(r, "PlcType", TextValue(u"FIX-NONE")); },
       is(typeAt38 + u"names the PLC type \"FIX-NONE\", which is not installed")},
      {"type name differs in case", [](Records& r) { Set(r, "PlcType", TextValue(u"fix-std")); },
       is(typeAt38 + u"names the PLC type \"fix-std\", which is not installed")},
      {"a type name longer than any installed", [](Records& r) { Set(r, "PlcType", TextValue(std::u16string(65, u't'))); },
       is(typeAt38 + u"holds a text of 65 bytes, longer than the name of any installed PLC type")},
      {"a type name of 64 bytes, the longest a message names",
       [](Records& r) { Set(r, "PlcType", TextValue(std::u16string(64, u't'))); },
       is(typeAt38 + u"names the PLC type \"" + std::u16string(64, u't') + u"\", which is not installed")},
      // A text inside the version or the type record that claims more than its record holds.
      {"a version text that claims 2 GiB", [](Records& r) { Set(r, "FileVer", ClaimingTextValue(u"QUARTZ-MERIDIAN 1.1")); },
       is(u"Parse Stream Error\r\n  The record \":s\" at byte 12 claims 2147483647 bytes, more than the 19 bytes left in the "
          u"record that holds it")},
      {"a type text that claims 2 GiB", [](Records& r) { Set(r, "PlcType", ClaimingTextValue(u"FIX-STD")); },
       is(u"Parse Stream Error\r\n  The record \":s\" at byte 50 claims 2147483647 bytes, more than the 7 bytes left in the "
          u"record that holds it")},
      {"no type", [](Records& r) { Remove(r, "PlcType"); }, is(u"Parse Stream Error\r\n  The file holds no record \"PlcType\"")},
      {"no status charts", [](Records& r) { Remove(r, "StatusChart"); },
       is(u"Parse Stream Error\r\n  The file holds no record \"StatusChart\"")},
      // The FX type is selected before the section turns out to be missing.
      {"other type, section missing",
       [](Records& r) {
         Set(r, "PlcType", TextValue(u"FIX-FX"));
         Remove(r, "DataBlock");
       },
       is(u"Parse Stream Error\r\n  The file holds no record \"DataBlock\"")},
      {"broken section", [](Records& r) { Set(r, "ProgramBlock", {'#'}); }, cutInside("ProgramBlock", 1)},
      // A length inside a section that runs past the section: refused before the section is read.
      {"a nested length fault",
       [](Records& r) {
         for (auto& [key, value] : r)
           if (key == "SymbolVar") value[6] = 0x7F;  // the length of its first record, "#1"
       },
       [](const StreamBytes& b) {
         const int64_t section = varn_test::RecordAt(b, {"SymbolVar"});
         const uint32_t length = StreamLengthAt(b.data() + section + 10);
         return u"Parse Stream Error\r\n  The record \"#1\" at byte " + Decimal(section + 14) + u" claims " +
                Decimal(StreamLengthAt(b.data() + section + 17)) + u" bytes, more than the " + Decimal(length - 7) +
                u" bytes left in the record that holds it";
       }},
      // A number whose leaf claims more than its member holds.
      {"a number that claims 2 GiB",
       [](Records& r) {
         for (auto& [key, value] : r)
           if (key == "ProgramBlock") value[10] = value[11] = value[12] = 0xFF, value[13] = 0x7F;  // the leaf of "#1"
       },
       [](const StreamBytes& b) {
         return u"Parse Stream Error\r\n  The record \":d\" at byte " + Decimal(varn_test::RecordAt(b, {"ProgramBlock", "#1"}) + 7) +
                u" claims 2147483647 bytes, more than the 4 bytes left in the record that holds it";
       }},
      // A section that goes on after its records with zero bytes: records of no name and no
      // value, which nobody reads, until the last one is cut short.
      {"zero bytes at the end of a section",
       [](Records& r) {
         for (auto& [key, value] : r)
           if (key == "DataBlock") value.resize(value.size() + 64);
       },
       cutInside("DataBlock", 4)},
      // A member missing deep inside: the record that lacks it is named.
      {"a member missing inside a section",
       [](Records& r) {
         for (auto& [key, value] : r)
           if (key == "ProgramBlock") value[1] = '9';  // its first record, "#1", becomes "#9"
       },
       [](const StreamBytes& b) {
         const std::string at = std::to_string(varn_test::RecordAt(b, {"ProgramBlock"}));
         return u"Parse Stream Error\r\n  The record \"ProgramBlock\" at byte " + std::u16string(at.begin(), at.end()) +
                u" lacks its record \"#1\"";
       }},
      // A leaf of another kind: the member that holds it is named.
      {"a text where a number belongs",
       [](Records& r) {
         for (auto& [key, value] : r)
           if (key == "ProgramBlock") value[3 + 4 + 1] = 's';  // the leaf ":d" of its "#1" becomes ":s"
       },
       [](const StreamBytes& b) { return varn_test::DamagedRecordText("#1", varn_test::RecordAt(b, {"ProgramBlock", "#1"})); }},
  };
  for (const Case& c : cases) {
    Project& previous = varn_test::PushSampleProject();
    FindPou(0, previous.programBlocks).history.Push(NetworkChange(0, {}, {Network()}));
    const Project before = previous;
    Records records = good;
    c.edit(records);
    const StreamBytes bytes = Join(records);
    WriteFile(bytes);
    EXPECT_EQ(Open(false), c.error(bytes)) << c.name;
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, PromptIcon::Hand);
    EXPECT_EQ(GetEnvironment().ProjectList.size(), 1u) << c.name;
    EXPECT_EQ(&CurrentProject(), &previous) << c.name;
    const Project& now = CurrentProject();
    EXPECT_TRUE(now.plcType == before.plcType && now.symbolTables == before.symbolTables &&
                now.dataBlocks == before.dataBlocks && now.systemBlock == before.systemBlock &&
                now.programBlocks == before.programBlocks && now.statusCharts == before.statusCharts)
        << c.name;
    EXPECT_EQ(FindPou(0, CurrentProject().programBlocks).history.steps.size(), 1u) << c.name;
    EXPECT_EQ(GetEnvironment().PlcConfig.PlcName, u"FIX-STD") << c.name;
    EXPECT_FALSE(GetLadMetrics().Fx) << c.name;
  }
  // An empty file, no file at all, and what is no file: each says why and names the path.
  WriteProjectFileBytes({0}, Path());
  std::filesystem::resize_file(dir / "p.qmw", 0);
  EXPECT_EQ(Open(false), u"Parse Stream Error\r\n  The file is empty : \"" + Path() + u"\"");
  std::filesystem::remove(dir / "p.qmw");
  EXPECT_EQ(Open(false), u"Parse Stream Error\r\n  No such file or directory : \"" + Path() + u"\"");
  // The system's reason in the user interface's language.
  const std::pair<int, std::u16string> reasons[] = {{LangChinese, u"解析流错误\r\n  没有那个文件或目录"},
                                                    {LangPortuguese, u"Erro de analisar fluxo\r\n  Arquivo ou diretório inexistente"}};
  for (const auto& [language, reason] : reasons) {
    SetUiLanguage(language);
    EXPECT_EQ(Open(false), reason + u" : \"" + Path() + u"\"");
  }
  SetUiLanguage(LangEnglish);
  ASSERT_EQ(mkfifo((dir / "fifo.qmw").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder.qmw");
  const std::pair<std::u16string, std::u16string> notFiles[] = {
      {Path("fifo.qmw"), u"is a FIFO (named pipe), not a file"},
      {u"/dev/zero", u"is a device, not a file"},
      {Path("folder.qmw"), u"is a folder, not a file"},
  };
  for (const auto& [path, what] : notFiles) {
    prompts.messages.clear();
    EXPECT_FALSE(OpenProjectFile(path, prompts));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, u"Parse Stream Error\r\n  \"" + path + u"\" " + what);
  }
}

// A file that is no project is refused at its first record that shows it, and the reader reads
// no further; a record that claims more than its kind can hold is refused before it is read;
// records nobody uses are skipped without their values being read, at the top and inside the
// sections, and a run of small ones costs few reads. The files are a gigabyte or more each,
// mostly holes that take no disk; a reader that counts shows how far it went and how often it
// read, and stops a reader that reads more than its row allows at once, as a limit on the
// process's memory stops one that takes memory for what it has not checked.
TEST_F(ProjectFile, AFileThatIsNoProjectIsRefusedAtItsFirstBadRecordReadingNoFurther) {
  const Project saved = varn_test::PushSampleProject();
  const StreamBytes project = Saved();
  constexpr uint64_t kGiB = uint64_t(1) << 30;
  StreamBytes random(4096);
  std::mt19937 generator(7);
  for (uint8_t& byte : random) byte = static_cast<uint8_t>(generator());
  StreamBytes otherVersion;
  SaveStreamMember(otherVersion, "FileVer", std::u16string(u"QUARTZ-MERIDIAN 2.0"), SaveTextValue);
  StreamBytes runsPast(project.begin(), project.begin() + 38);  // the version record
  for (int byte : std::initializer_list<int>{'P', 'l', 'c', 'T', 'y', 'p', 'e', 0, 0xFF, 0xFF, 0xFF, 0x7F})
    runsPast.push_back(uint8_t(byte));
  const StreamBytes unused = {'E', 'x', 't', 'r', 'a', 0, 0, 0, 0, 0x40};  // a gigabyte long
  StreamBytes onlyUnused;
  SaveStreamMember(onlyUnused, "Extra", std::u16string(u"x"), SaveTextValue);
  // Names of 255 and 256 printable bytes, the longest a record may have and one more.
  auto named = [](size_t length) {
    StreamBytes record(length, 'n');
    record.insert(record.end(), {0, 0, 0, 0, 0});
    return record;
  };
  // A megabyte of records of a one-byte name and no value, before the project.
  constexpr size_t kTiny = 6;
  StreamBytes tinyThenProject;
  for (size_t i = 0; i < (size_t(1) << 20) / kTiny; ++i) tinyThenProject.insert(tinyThenProject.end(), {'t', 0, 0, 0, 0, 0});
  tinyThenProject.insert(tinyThenProject.end(), project.begin(), project.end());
  // Version records of 4 GiB: of a text (its first bytes written, the rest holes), and of zero bytes.
  StreamBytes hugeVersion = {'F', 'i', 'l', 'e', 'V', 'e', 'r', 0, 0xFF, 0xFF, 0xFF, 0xFF, ':', 's', 0, 0xF8, 0xFF, 0xFF, 0xFF};
  const StreamBytes hugeZeroVersion(hugeVersion.begin(), hugeVersion.begin() + 12);
  hugeVersion.resize(hugeVersion.size() + 64, 'v');
  // The version and the type, then a symbol section of 2 GiB of zero bytes.
  const Records records = Split(project);
  ASSERT_EQ(records.at(2).first, "SymbolVar");
  StreamBytes typed = Join({records[0], records[1]});
  // Five megabytes of zero bytes, and three: a million records of no name and no value, which
  // nobody reads, then one cut short.
  constexpr uint32_t kZeroSection = 5 * (uint32_t(1) << 20) + 3;
  StreamBytes hugeSection = typed;
  hugeSection.insert(hugeSection.end(), {'S', 'y', 'm', 'b', 'o', 'l', 'V', 'a', 'r', 0, uint8_t(kZeroSection), uint8_t(kZeroSection >> 8),
                                         uint8_t(kZeroSection >> 16), uint8_t(kZeroSection >> 24)});
  // Texts of 2 GiB in a file of holes: of each, only the head is read.
  constexpr uint32_t kTwoGiB = uint32_t(1) << 31;
  struct Grown {
    std::vector<std::pair<uint64_t, StreamBytes>> pieces;
    uint64_t size;
    int64_t member;  // where the member holding the text begins
    uint32_t text;   // the text's length
  };
  auto grown = [&](std::initializer_list<std::string_view> path) {
    StreamBytes bytes = project;
    const size_t end = GrowPath(bytes, path, kTwoGiB);
    std::vector<std::string_view> member(path);
    member.pop_back();
    const int64_t at = varn_test::RecordAtPath(project, member);
    return Grown{{{0, StreamBytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(end))},
                  {end + kTwoGiB, StreamBytes(bytes.begin() + std::ptrdiff_t(end), bytes.end())}},
                 bytes.size() + kTwoGiB,
                 at,
                 uint32_t(end - size_t(at) - member.back().size() - 12) + kTwoGiB};
  };
  // Records of texts each of the longest its kind holds, a few bytes of text and then holes: a
  // network comment of 4,000 lines of a megabyte (3.9 GiB), and an STL line of 30,000 operands of
  // the longest operand (3.7 GiB). Each text is read up to its zero byte: the comment's lines are
  // short, and the line's operands of 100 bytes together longer than an instruction line of the
  // type (its name and 16 operands at their bounds: 2,228,188 bytes), which is cut.
  auto many = [&](std::initializer_list<std::string_view> path, std::string_view key, uint32_t count, uint32_t text,
                  std::string_view holds) {
    const uint32_t record = uint32_t(key.size()) + 5 + 7 + text;
    StreamBytes bytes = project;
    std::vector<std::string_view> keys(path);
    const size_t value = size_t(varn_test::RecordAtPath(project, keys)) + keys.back().size() + 5;
    GrowPath(bytes, path, count * record);
    Grown g{{{0, StreamBytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(value))}}, bytes.size() + uint64_t(count) * record,
            varn_test::RecordAtPath(project, keys), text};
    // The head of each: its key, the length of its text leaf, the leaf's head; its text is holes.
    StreamBytes head(key.begin(), key.end());
    auto length = [&](uint32_t n) {
      for (int i = 0; i < 4; ++i) head.push_back(uint8_t(n >> (8 * i)));
    };
    head.push_back(0);
    length(7 + text);
    head.insert(head.end(), {':', 's', 0});
    length(text);
    head.insert(head.end(), holds.begin(), holds.end());
    for (uint32_t i = 0; i < count; ++i) g.pieces.push_back({value + uint64_t(i) * record, head});
    g.pieces.push_back({value + uint64_t(count) * record, StreamBytes(bytes.begin() + std::ptrdiff_t(value), bytes.end())});
    return g;
  };
  const Grown commentLines = many({"ProgramBlock", "#2", "value", "#2", "#1"}, "#4", 4000, uint32_t(LongestCommentBytes), "line");
  const std::string word = "VW4" + std::string(97, 'w');
  const Grown operands =
      many({"ProgramBlock", "#2", "value", "#2", "#1", "#2", "#1"}, "#2", 30000, uint32_t(LongestNameBytes), word);
  // A name, a table's name and a network's comment line of 2 GiB: their texts as saved, then holes.
  const Grown symbolName = grown({"SymbolVar", "#1", "value", "#2", "#4", ":s"});
  const Grown tableName = grown({"SymbolVar", "#1", "value", "#1", "#1", ":s"});
  const Grown networkComment = grown({"ProgramBlock", "#2", "value", "#2", "#1", "#4", ":s"});
  auto network0 = [](const Project& p) -> const Network& { return FindPou(0, p.programBlocks).history.networks[0]; };
  // The version, an unused record and a type whose text, padded with zero bytes, runs past the
  // first read of the file, and nothing else: the file cut short while the type's text is read.
  const StreamBytes pad(394, 'p');
  StreamBytes paddedType = TextValue(u"FIX-STD");
  paddedType.resize(paddedType.size() + 57);
  paddedType[3] = 64;
  const StreamBytes cutInType = Join({records[0], {"Pad", pad}, {"PlcType", paddedType}});
  // The same section holding, before its tables, a record of a gigabyte that nobody uses.
  const StreamBytes& symbols = records[2].second;
  const uint32_t holding = uint32_t(10 + kGiB + symbols.size());
  StreamBytes holdingHead = typed;
  holdingHead.insert(holdingHead.end(), {'S', 'y', 'm', 'b', 'o', 'l', 'V', 'a', 'r', 0, uint8_t(holding), uint8_t(holding >> 8),
                                         uint8_t(holding >> 16), uint8_t(holding >> 24), 'E', 'x', 't', 'r', 'a', 0, 0, 0, 0, 0x40});
  StreamBytes holdingTail = symbols;
  const StreamBytes rest = Join(Records(records.begin() + 3, records.end()));
  holdingTail.insert(holdingTail.end(), rest.begin(), rest.end());
  struct Case {
    const char* name;
    std::vector<std::pair<uint64_t, StreamBytes>> pieces;  // written over a file of zero bytes
    uint64_t size;
    std::u16string error;  // empty: the project opens
    uint64_t mostRead;
    uint64_t mostReads = 64;
    int64_t cutTo = -1;  // the size the file is cut to after its first read
    // What the project opened holds and its notes say; none: the project saved, without notes.
    std::function<void(const Project&, const RepairNotes&)> holds = {};
  };
  // A symbol name whose leaf is ":s" and then no zero byte, the length of the rest after it, and a
  // text with a zero byte inside (so that a reader would write the head anew for what it keeps):
  // a member small enough to be looked at whole. Over 96 bytes, one whose ":s" leaf ends before
  // the member does.
  const std::vector<std::string_view> symbolName0 = {"SymbolVar", "#1", "value", "#2", "#4"};
  const int64_t nameAt = varn_test::RecordAtPath(project, symbolName0);
  StreamBytes noZero = {':', 's', 'X', 65, 0, 0, 0, 'a', 'b', 0};
  noZero.resize(7 + 65, 'c');
  const StreamBytes leafWithoutZero = WithValue(project, symbolName0, noZero);
  // The same in texts that are measured as they are kept (a network comment's line, an STL line's
  // operand), whose zero byte inside would have them kept up to it under a head written anew.
  const std::vector<std::string_view> commentLine0 = {"ProgramBlock", "#2", "value", "#2", "#1", "#4"};
  const std::vector<std::string_view> operand0 = {"ProgramBlock", "#2", "value", "#2", "#1", "#2", "#1", "#2"};
  const StreamBytes commentWithoutZero = WithValue(project, commentLine0, noZero);
  const StreamBytes operandWithoutZero = WithValue(project, operand0, noZero);
  const std::u16string network0At = u"Parse Stream Error\r\n  block \"MAIN (INT0)\", network 0";
  // A network comment of four lines of a megabyte of text each: the first fills its whole, of the
  // second no more than a character is kept, and the others lie past it and are not read.
  Network fourMegabytes;
  fourMegabytes.form = FormStl;
  for (const char16_t c : {u'c', u'd', u'e', u'f'}) fourMegabytes.commentLines.emplace_back(size_t(LongestCommentBytes), c);
  StreamBytes fourMegabytesValue;
  SaveNetwork(fourMegabytes, fourMegabytesValue);
  const StreamBytes commentPastItsWhole = WithValue(project, {"ProgramBlock", "#2", "value", "#2", "#1"}, fourMegabytesValue);
  StreamBytes shortLeaf = TextValue(std::u16string(100, u'n'));
  shortLeaf.insert(shortLeaf.end(), 5, 0);
  const StreamBytes leafShorterThanMember = WithValue(project, symbolName0, shortLeaf);
  const std::u16string row1 = u"Parse Stream Error\r\n  symbol table \"USR_0 (USR0)\", row 1: the record ";
  const std::u16string notAProject = u"Parse Stream Error\r\n  Not a project file: the record at byte ";
  const std::u16string file = plat::Utf8ToUtf16((dir / "large.qmw").string());
  const Case cases[] = {
      {"a gigabyte of zero bytes", {}, kGiB, notAProject + u"0 does not begin with a name", 512},
      {"random bytes", {{0, random}}, kGiB, notAProject + u"0 does not begin with a name", 512},
      {"a record longer than the rest of the file", {{0, runsPast}}, kGiB,
       u"Parse Stream Error\r\n  The record \"PlcType\" at byte 38 claims 2147483647 bytes, more than the " +
           Decimal(kGiB - 50) + u" bytes left in the file",
       1024},
      {"another version", {{0, otherVersion}}, kGiB,
       u"File Version Error\r\n  The record \"FileVer\" at byte 0 holds the version \"QUARTZ-MERIDIAN 2.0\"; this program "
       u"reads \"QUARTZ-MERIDIAN 1.1\" and \"QUARTZ-MERIDIAN 1.0\"",
       1024},
      {"a version record of a 4 GiB text", {{0, hugeVersion}}, uint64_t(12) + 0xFFFFFFFFu,
       u"File Version Error\r\n  The record \"FileVer\" at byte 0 holds a text of 4294967288 bytes; this program reads "
       u"\"QUARTZ-MERIDIAN 1.1\" and \"QUARTZ-MERIDIAN 1.0\"",
       1024},
      {"a version record of 4 GiB of zero bytes", {{0, hugeZeroVersion}}, uint64_t(12) + 0xFFFFFFFFu,
       u"Parse Stream Error\r\n  The record \"FileVer\" at byte 0 holds no text: it begins with zero bytes", 1024},
      {"a symbol section of zero bytes", {{0, hugeSection}}, hugeSection.size() + kZeroSection,
       CutText(int64_t(hugeSection.size() + kZeroSection - 3), 3), kZeroSection + 8192, kZeroSection / (64 * 1024) + 16},
      {"a symbol name of 2 GiB", symbolName.pieces, symbolName.size, u"", 3 * project.size() + 8192},
      {"a table name of 2 GiB", tableName.pieces, tableName.size, u"", 3 * project.size() + 8192},
      {"a network comment of 2 GiB", networkComment.pieces, networkComment.size, u"", 3 * project.size() + 8192},
      {"a network comment of 4,000 lines of a megabyte", commentLines.pieces, commentLines.size, u"",
       4000 * 1024 + 3 * project.size(), 4000 + 64, -1,
       [&](const Project& p, const RepairNotes& notes) {
         const std::vector<std::u16string>& comment = network0(p).commentLines;
         ASSERT_EQ(comment.size(), 4002u);
         EXPECT_EQ(comment.front(), u"line");
         EXPECT_TRUE(notes.Empty()) << plat::Utf16ToUtf8(notes.Text());
       }},
      {"an STL line of 30,000 operands of 131,068 bytes", operands.pieces, operands.size, u"", 30000 * 1024 + 3 * project.size(),
       30000 + 64, -1,
       [&](const Project& p, const RepairNotes& notes) {
         const StlLine& line = network0(p).stlLines[0];
         // "LD" and 21,844 operands of 100 bytes, each two bytes apart, and one cut to the 96 left.
         ASSERT_EQ(line.operands.size(), 21845u);
         EXPECT_EQ(InstructionLineBytes(line), 2228188);
         EXPECT_EQ(line.operands.front(), plat::Utf8ToUtf16(word));
         EXPECT_EQ(line.operands.back(), plat::Utf8ToUtf16(word.substr(0, 96)));
         EXPECT_EQ(notes.Text(), u"block \"MAIN (INT0)\", network 0, line 1: the instruction line \"LD  VW4" +
                                     std::u16string(25, u'w') +
                                     u"...\" was cut to the 2228188 bytes a project file keeps of an instruction line");
       }},
      {"a short text member whose leaf has no zero byte after \":s\"", {{0, leafWithoutZero}}, leafWithoutZero.size(),
       row1 + u"\":sXA\" at byte " + Decimal(uint64_t(nameAt + 7)) + u" claims " + Decimal(StreamLengthAt(noZero.data() + 5)) +
           u" bytes, more than the 63 bytes left in the record that holds it",
       3 * project.size() + 4096},
      {"a network comment's line whose leaf has no zero byte after \":s\"", {{0, commentWithoutZero}}, commentWithoutZero.size(),
       network0At + u": the record \":sXA\" at byte " + Decimal(uint64_t(varn_test::RecordAtPath(project, commentLine0) + 7)) +
           u" claims " + Decimal(StreamLengthAt(noZero.data() + 5)) + u" bytes, more than the 63 bytes left in the record that holds it",
       3 * project.size() + 4096},
      {"an STL operand whose leaf has no zero byte after \":s\"", {{0, operandWithoutZero}}, operandWithoutZero.size(),
       network0At + u", line 1: the record \":sXA\" at byte " + Decimal(uint64_t(varn_test::RecordAtPath(project, operand0) + 7)) +
           u" claims " + Decimal(StreamLengthAt(noZero.data() + 5)) + u" bytes, more than the 63 bytes left in the record that holds it",
       3 * project.size() + 4096},
      {"a network comment's lines past its whole", {{0, commentPastItsWhole}}, commentPastItsWhole.size(), u"",
       (size_t(LongestCommentBytes) + 4 * 64 * 1024) + 3 * project.size(), 64, -1,
       [&](const Project& p, const RepairNotes& notes) {
         EXPECT_EQ(network0(p).commentLines, std::vector<std::u16string>{fourMegabytes.commentLines[0]});
         EXPECT_EQ(notes.Text(), u"block \"MAIN (INT0)\", network 0, comment: the comment \"" + std::u16string(32, u'c') +
                                     u"...\" was cut to the 1048576 bytes a project file keeps of a comment");
       }},
      {"a text member over 96 bytes whose \":s\" leaf is shorter", {{0, leafShorterThanMember}}, leafShorterThanMember.size(),
       row1 + u"\"#4\" at byte " + Decimal(uint64_t(nameAt)) + u" is damaged", 3 * project.size() + 4096},
      {"a file cut short while the type's text is read", {{0, cutInType}}, cutInType.size(),
       u"Parse Stream Error\r\n  The file became shorter while it was read: it had " + Decimal(cutInType.size()) +
           u" bytes when opened, 505 now : \"" + file + u"\"",
       4096, 64, 505},
      {"no version record", {{0, onlyUnused}}, onlyUnused.size(),
       u"Parse Stream Error\r\n  Not a project file: it holds no version record", 1024},
      {"a name of 256 bytes", {{0, named(256)}}, kGiB,
       notAProject + u"0 has a name longer than 255 bytes", 1024},
      {"a short name holding DEL", {{0, {'F', 'i', 'l', 'e', 0x7F, 0, 0, 0, 0, 0}}}, kGiB,
       notAProject + u"0 does not begin with a name", 512},
      // (The project's records are walked head by head, then read to be kept.)
      {"a gigabyte nobody uses before the project", {{0, unused}, {unused.size() + kGiB, project}},
       unused.size() + kGiB + project.size(), u"", 3 * project.size() + 4096},
      {"a record of a 255-byte name before the project", {{0, named(255)}, {260, project}}, 260 + project.size(), u"",
       3 * project.size() + 4096},
      {"a gigabyte nobody uses inside a section", {{0, holdingHead}, {holdingHead.size() + kGiB, holdingTail}},
       holdingHead.size() + kGiB + holdingTail.size(), u"", 3 * project.size() + 4096},
      {"a megabyte of tiny records before the project", {{0, tinyThenProject}}, tinyThenProject.size(), u"",
       tinyThenProject.size() + 2 * project.size() + 4096, tinyThenProject.size() / (64 * 1024) + 16},
      {"a file cut short while it is read", {{0, project}}, project.size(),
       u"Parse Stream Error\r\n  The file became shorter while it was read: it had " + Decimal(project.size()) +
           u" bytes when opened, 100 now : \"" + file + u"\"",
       3 * project.size(), 64, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = dir / "large.qmw";
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
    }
    std::filesystem::resize_file(path, c.size);
    {
      std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
      for (const auto& [at, bytes] : c.pieces) {
        out.seekp(std::streamoff(at));
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
      }
    }
    // A file the reader's own thread cuts is read by its stamps, as where the system grants no
    // lease (under the lease, the cut would wait for the lease's end).
    std::optional<varn_test::FileWaits> byStamps;
    if (c.cutTo >= 0) byStamps.emplace(varn_test::FileWaits::Leases::None, varn_test::FileWaits::Clock::Real);
    CountingSource source(path, c.mostRead, c.mostReads, c.cutTo);
    PushNewProject();
    RepairNotes notes;
    {
      const varn_test::MemoryBudget budget(size_t(256) << 20);
      EXPECT_EQ(varn_test::ErrorText([&] { ReadProjectStream(source, notes); }, u""), c.error);
    }
    EXPECT_FALSE(source.overBudget) << "read past " << c.mostRead << " bytes or " << c.mostReads << " reads";
    if (c.error.empty() && c.holds) {
      c.holds(CurrentProject(), notes);
    } else if (c.error.empty()) {
      varn_test::ExpectSameStoredProject(saved, CurrentProject());
      EXPECT_TRUE(notes.Empty()) << plat::Utf16ToUtf8(notes.Text());
    }
    PopNewProject();
  }
  // The messages speak the user interface's language: a file that is no project, a record
  // damaged or lacking one inside, a section missing, a record that claims more than the file
  // or the record that holds it has left, another version, a PLC type not installed.
  StreamBytes damaged = project, lacking = project, noCharts = project, claims = project;
  const int64_t programBlock = varn_test::RecordAt(project, {"ProgramBlock"});
  damaged[size_t(programBlock) + 12 + 5 + 3 + 4 + 1] = 's';  // its "#1" holds ":s" in place of ":d"
  const int64_t number = varn_test::RecordAt(project, {"ProgramBlock", "#1"});
  lacking[size_t(programBlock) + 12 + 5 + 1] = '9';  // its "#1" becomes "#9"
  noCharts[size_t(varn_test::RecordAt(project, {"StatusChart"}))] = 'X';
  const int64_t symbolTable = varn_test::RecordAt(project, {"SymbolVar", "#1"});
  claims[size_t(symbolTable) + 6] = 0x7F;  // the length of the first symbol table
  const std::u16string claimed = Decimal(StreamLengthAt(claims.data() + symbolTable + 3));
  const std::u16string left = Decimal(StreamLengthAt(project.data() + symbolTable - 4) - 7);
  Records edited = records;
  Set(edited, "FileVer", TextValue(u"QUARTZ-MERIDIAN 1.2"));
  const StreamBytes otherVersionFile = Join(edited);
  edited = records;
  Set(edited, "PlcType", TextValue(u"FIX-NONE"));
  const StreamBytes otherType = Join(edited);
  const std::u16string numberAt = plat::Utf8ToUtf16(std::to_string(number));
  const std::u16string blockAt = plat::Utf8ToUtf16(std::to_string(programBlock));
  const std::u16string tableAt = Decimal(symbolTable);
  const std::u16string versions = u"\"QUARTZ-MERIDIAN 1.1\"";
  const std::u16string versionsV10 = u"\"QUARTZ-MERIDIAN 1.0\"";
  const std::vector<StreamBytes> files = {StreamBytes(16, 0), damaged, lacking, noCharts, claims, runsPast, otherVersionFile, otherType};
  struct Language {
    int language;
    std::vector<std::u16string> texts;  // one for each file
  };
  const Language languages[] = {
      {LangChinese,
       {u"解析流错误\r\n  不是项目文件：第 0 字节处的记录不以名称开头", u"解析流错误\r\n  第 " + numberAt + u" 字节处的记录 \"#1\" 已损坏",
        u"解析流错误\r\n  第 " + blockAt + u" 字节处的记录 \"ProgramBlock\" 缺少记录 \"#1\"",
        u"解析流错误\r\n  文件中没有记录 \"StatusChart\"",
        u"解析流错误\r\n  第 " + tableAt + u" 字节处的记录 \"#1\" 声称有 " + claimed + u" 字节，超过包含它的记录所剩的 " + left + u" 字节",
        u"解析流错误\r\n  第 38 字节处的记录 \"PlcType\" 声称有 2147483647 字节，超过文件所剩的 0 字节",
        u"文件版本错误\r\n  第 0 字节处的记录 \"FileVer\" 的版本为 \"QUARTZ-MERIDIAN 1.2\"；本程序读取 " + versions + u" 和 " + versionsV10,
        u"PLC类型错误\r\n  第 38 字节处的记录 \"PlcType\" 指定的 PLC 类型 \"FIX-NONE\" 未安装"}},
      {LangPortuguese,
       {u"Erro de analisar fluxo\r\n  Não é um arquivo de projeto: o registro no byte 0 não começa com um nome",
        u"Erro de analisar fluxo\r\n  O registro \"#1\" no byte " + numberAt + u" está danificado",
        u"Erro de analisar fluxo\r\n  O registro \"ProgramBlock\" no byte " + blockAt + u" não tem o registro \"#1\"",
        u"Erro de analisar fluxo\r\n  O arquivo não contém o registro \"StatusChart\"",
        u"Erro de analisar fluxo\r\n  O registro \"#1\" no byte " + tableAt + u" declara " + claimed + u" bytes, mais que os " + left +
            u" bytes que restam no registro que o contém",
        u"Erro de analisar fluxo\r\n  O registro \"PlcType\" no byte 38 declara 2147483647 bytes, mais que os 0 bytes que restam "
        u"no arquivo",
        u"Erro de Versão do Arquivo\r\n  O registro \"FileVer\" no byte 0 contém a versão \"QUARTZ-MERIDIAN 1.2\"; este programa lê " +
            versions + u" e " + versionsV10,
        u"Erro de tipo PLC\r\n  O registro \"PlcType\" no byte 38 indica o tipo de PLC \"FIX-NONE\", que não está instalado"}}};
  for (const Language& l : languages) {
    SetUiLanguage(l.language);
    ASSERT_EQ(l.texts.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
      PushNewProject();
      RepairNotes notes;
      EXPECT_EQ(varn_test::ErrorText([&] { LoadProjectBytes(files[i], notes); }), l.texts[i]) << "file " << i;
      PopNewProject();
    }
  }
  SetUiLanguage(LangEnglish);
}

// Files the record format allows open as the project they hold: records of any name inside the
// sections (none, a tab, longer than any name a reader compares, longer than the reader's first
// looks) are skipped by their lengths, and the version and the type are their texts up to their
// first zero byte, however long the zero bytes after them run.
TEST_F(ProjectFile, FilesTheFormatAllowsOpen) {
  const Project saved = varn_test::PushSampleProject();
  const StreamBytes project = Saved();
  const Records records = Split(project);
  auto padded = [](std::u16string_view text, size_t zeros) {
    StreamBytes value = TextValue(text);
    value.resize(value.size() + zeros);
    const uint32_t length = uint32_t(value.size() - 7);
    for (int i = 0; i < 4; ++i) value[3 + size_t(i)] = uint8_t(length >> (8 * i));
    return value;
  };
  const StreamBytes noName = RecordOf("", IntValue(1));
  const StreamBytes tabName = RecordOf("#\t1", IntValue(1));
  const StreamBytes longName = RecordOf(std::string(300, 'n'), TextValue(u"x"));
  const StreamBytes veryLongName = RecordOf(std::string(70000, 'n'), {});
  struct Case {
    const char* name;
    StreamBytes bytes;
  };
  auto withTop = [&](const std::string& key, StreamBytes value) {
    Records edited = records;
    Set(edited, key, std::move(value));
    return Join(edited);
  };
  const Case cases[] = {
      {"a version padded with zero bytes", withTop("FileVer", padded(u"QUARTZ-MERIDIAN 1.1", 100))},
      {"a type padded with zero bytes", withTop("PlcType", padded(u"FIX-STD", 1000))},
      {"a record of no name in a section", InsertFirst(project, {"SymbolVar"}, noName)},
      {"a record whose name holds a tab, in a symbol row", InsertFirst(project, {"SymbolVar", "#1", "value", "#2"}, tabName)},
      {"a record of a 300-byte name in a network", InsertFirst(project, {"ProgramBlock", "#2", "value", "#2", "#1"}, longName)},
      {"a record of a 70,000-byte name in a chart", InsertFirst(project, {"StatusChart", "#1", "value"}, veryLongName)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.bytes);
    EXPECT_EQ(Open(true), u"");
    varn_test::ExpectSameStoredProject(saved, CurrentProject());
  }
}

// Files that earlier builds saved, written here as they wrote them (the record writer, without
// today's bounds), open: what the project keeps comes in whole, however many words an STL line
// holds; what it cannot keep comes in cut to its bound in whole characters, and the note says
// where and what. A comment at its bound (its lines and the break between them) comes in whole,
// one byte past it is cut; so does an STL line at the sum of the bounds of its name and of the
// most operands an instruction of the type takes (16 here), and one byte past it, also where its
// operands come before its name. Save then writes the project, which opens again as it was.
TEST_F(ProjectFile, FilesAnEarlierBuildSavedOpenCutToWhatAProjectKeeps) {
  const Project sample = varn_test::PushSampleProject();
  const StreamBytes project = Saved();
  const std::vector<std::string_view> network0 = {"ProgramBlock", "#2", "value", "#2", "#1"};
  const std::vector<std::string_view> symbolRow0 = {"SymbolVar", "#1", "value", "#2"};
  const std::vector<std::string_view> stlLine0 = {"ProgramBlock", "#2", "value", "#2", "#1", "#2", "#1"};
  auto networkBytes = [](const Network& network) {
    StreamBytes out;
    SaveNetwork(network, out);
    return out;
  };
  auto rowBytes = [](const SymbolRow& row) {
    StreamBytes out;
    SaveSymbolRow(row, out);
    return out;
  };
  const Network stl = FindPou(0, sample.programBlocks).history.networks[0];
  auto commented = [&](size_t first, size_t second) {
    Network n = stl;
    n.commentLines = {std::u16string(first, u'c'), std::u16string(second, u'd')};
    return n;
  };
  // "a" and then two-byte characters: a cut never splits one.
  auto wide = [](size_t characters) { return u"a" + std::u16string(characters, u'电'); };
  Network note = stl;
  note.stlLines[0] = {u"Note", 0, std::vector<std::u16string>(66, u"word"), {}};
  Network longOperand = stl, cutOperand = stl, boundOperand = stl, twoOperands = stl;
  longOperand.stlLines[0].operands = {wide(70000)};
  cutOperand.stlLines[0].operands = {wide(65533)};  // 131,067 bytes of the 131,068 an operand keeps
  boundOperand.stlLines[0].operands = {std::u16string(LongestNameBytes, u'o')};
  twoOperands.stlLines[0].operands = {std::u16string(70000, u'o'), std::u16string(70000, u'p')};
  // A name and 16 operands, each at its bound: the whole of an instruction line, 2,228,188 bytes.
  const std::u16string atBound(LongestNameBytes, u'o');
  Network wholeLine = stl;
  wholeLine.stlLines[0] = {std::u16string(LongestNameBytes - 2, u'N'), 3, std::vector<std::u16string>(16, atBound), {}};
  // "LD" and 17 operands one byte past it, written operands first: the last cut to what is left.
  const std::vector<std::u16string> pastWhole = [&] {
    std::vector<std::u16string> operands(16, atBound);
    operands.push_back(std::u16string(LongestNameBytes - 3, u'p'));
    return operands;
  }();
  StreamBytes operandsFirst;
  for (const std::u16string& operand : pastWhole) SaveStreamMember(operandsFirst, "#2", operand, SaveTextValue);
  SaveStreamMember(operandsFirst, "#1", std::u16string(u"LD"), SaveTextValue);
  Network cutWhole = stl;
  cutWhole.stlLines[0] = {u"LD", 0, pastWhole, {}};
  cutWhole.stlLines[0].operands.back().resize(LongestNameBytes - 4);
  // A name of 32,767 characters of four bytes each, and its number: cut with room for "#5".
  Network longName = stl, cutLineName = stl;
  longName.stlLines[0].mnemonic = std::u16string(32767, u'가');
  longName.stlLines[0].number = 5;
  cutLineName.stlLines[0].mnemonic = std::u16string(32766, u'가');
  cutLineName.stlLines[0].number = 5;
  Network manyOperands = varn_test::SampleLadNetwork(1), fewerOperands = manyOperands, oneOperandMore = manyOperands;
  manyOperands.lad.elements[1].operandsIn.resize(20, PinText(0, u"IN", u"VW4"));
  oneOperandMore.lad.elements[1].operandsIn.resize(17, PinText(0, u"IN", u"VW4"));
  fewerOperands.lad.elements[1].operandsIn.resize(16, PinText(0, u"IN", u"VW4"));
  SymbolRow longSymbol = sample.symbolTables.tables.Get(0).rows[0], cutName = longSymbol;
  longSymbol.name = wide(70000);
  cutName.name = wide(65533);
  // And ending in characters outside the 16-bit range, four bytes each: 131,061 bytes and then
  // 4, 8, ...
  SymbolRow longAstral = longSymbol, cutAstral = longSymbol;
  longAstral.name = wide(65530) + u"\U00020000\U00020000\U00020000\U00020000";
  cutAstral.name = wide(65530) + u"\U00020000";
  // And one with a character of four bytes across the bound: 131,066 bytes, then 4, then more.
  SymbolRow acrossBound = longSymbol, beforeBound = longSymbol;
  beforeBound.name = u"a" + wide(65532);
  acrossBound.name = beforeBound.name + u"\U00020000zzzz";
  // Texts whose bytes are not all text of the code page, written with markers: "@" the byte FF,
  // which no character is; "|" the lead byte 81 with nothing after it; "^^" the first two bytes of
  // a four-byte form (95 32 82 36 is U+20000) and then no more of it.
  auto spliced = [](StreamBytes value) {
    for (size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '@') value[i] = 0xFF;
      if (value[i] == '|') value[i] = 0x81;
      if (value[i] == '^' && i + 1 < value.size() && value[i + 1] == '^') {
        value[i] = 0x95;
        value[i + 1] = 0x32;
      }
    }
    return value;
  };
  Network badComment = stl, badOperand = stl, badMnemonic = stl, shownMnemonic = stl, pastBound = stl;
  badComment.commentLines = {u"PUMP START@ MOTOR ON", u"第二行"};
  badOperand.stlLines[0].operands = {u"V^^W4"};
  badMnemonic.stlLines[0].mnemonic = u"L@D";
  shownMnemonic.stlLines[0].mnemonic = u"L\uFFFDD";
  // An operand at its bound and then a byte no character is, which the cut takes away.
  pastBound.stlLines[0].operands = {atBound + u"@"};
  Network badElementName = varn_test::SampleLadNetwork(1), shownElementName = badElementName;
  badElementName.lad.elements[0].name = u"N@O";
  shownElementName.lad.elements[0].name = u"N\uFFFDO";
  Network badElements = varn_test::SampleLadNetwork(1);
  badElements.commentLines[1] += u"@|";
  badElements.lad.elements[0].operandsId[0].text += u"|";
  badElements.lad.elements[1].operandsIn[1].name += u"@";
  auto replaced = [](Network n) {
    for (std::u16string& line : n.commentLines)
      for (char16_t& c : line)
        if (c == u'@' || c == u'|') c = u'\uFFFD';
    return n;
  };
  Network shownComment = replaced(badComment), shownOperand = stl, shownElements = replaced(badElements);
  shownOperand.stlLines[0].operands = {u"V\uFFFDW4"};
  shownElements.lad.elements[0].operandsId[0].text = u"I0.1\uFFFD";
  shownElements.lad.elements[1].operandsIn[1].name = u"预设\uFFFD";
  const TableHeader badHeader = {u"Tank@", u"USR0@", u"note@"};
  auto headerBytes = [](const TableHeader& header) {
    StreamBytes out;
    SaveTableHeader(header, out);
    return out;
  };
  DataBlockRow badValue = sample.dataBlocks.pages.Get(0).rows[0], otherValue = badValue;
  badValue.value = u"ON@";
  // An address and a value that, but for the byte, would read as VB100 and 1.
  otherValue.address = u"VB1@00";
  otherValue.value = u"1@6";
  auto dataRowBytes = [](const DataBlockRow& row) {
    StreamBytes out;
    SaveDataBlockRow(row, out);
    return out;
  };
  StatusChartCell badAddress = sample.statusCharts.GetChartCells(0)[0], otherAddress = badAddress;
  badAddress.address = u"I0.@x";
  otherAddress.address = u"I0.1@";
  StreamBytes badAddressBytes, otherAddressBytes;
  SaveStatusChartCell(badAddress, badAddressBytes);
  SaveStatusChartCell(otherAddress, otherAddressBytes);
  // A symbol's address that, but for the byte, would read as I0.0.
  SymbolRow otherSymbolAddress = sample.symbolTables.tables.Get(0).rows[0];
  otherSymbolAddress.address = u"I0@.0";
  // Three symbols whose names were not alike and are once their bytes are replaced: "A", FF, "B";
  // "A", 81 30 (a four-byte form broken off), "B"; and "A\uFFFDB" itself.
  std::vector<SymbolRow> alikeRows(3, sample.symbolTables.tables.Get(0).rows[0]);
  alikeRows[0].name = u"A@B";
  alikeRows[1].name = u"A|0B";
  alikeRows[2].name = u"A\uFFFDB";
  StreamBytes alikeTable = RecordOf("#1", headerBytes(sample.symbolTables.tables.Get(0).header));
  for (size_t i = 0; i < alikeRows.size(); ++i) {
    alikeRows[i].address = u"V1." + std::u16string(1, char16_t(u'0' + i));
    const StreamBytes row = RecordOf("#2", spliced(rowBytes(alikeRows[i])));
    alikeTable.insert(alikeTable.end(), row.begin(), row.end());
    alikeRows[i].name = u"A\uFFFDB";
    alikeRows[i].flags = RowFullyValid & ~RowNameValid;
  }
  // And two local variables of a subroutine, its first input "A", FF, "B" and another input after
  // it "A", 81 30, "B": a block's locals are a name space of their own.
  const Pou& sbr0 = FindPou(SubroutineNumberBase, sample.programBlocks);
  std::vector<SymbolRow> alikeLocals = sbr0.locals;
  alikeLocals.insert(alikeLocals.begin() + 1, alikeLocals[0]);
  alikeLocals[0].name = u"A@B";
  alikeLocals[1].name = u"A|0B";
  alikeLocals[1].address = u"LW2";
  StreamBytes alikePou;
  for (const Network& n : sbr0.history.networks) {
    const StreamBytes network = RecordOf("#1", networkBytes(n));
    alikePou.insert(alikePou.end(), network.begin(), network.end());
  }
  for (size_t i = 0; i < alikeLocals.size(); ++i) {
    const StreamBytes row = RecordOf("#2", spliced(rowBytes(alikeLocals[i])));
    alikePou.insert(alikePou.end(), row.begin(), row.end());
    if (i < 2) {
      alikeLocals[i].name = u"A\uFFFDB";
      alikeLocals[i].flags &= ~RowNameValid;
    }
  }
  SymbolRow badLocal = FindPou(SubroutineNumberBase, sample.programBlocks).locals[0];
  badLocal.comment += u"@";
  SymbolRow inputOfMain(SectionIn);
  inputOfMain.name = u"x";
  inputOfMain.type = 5;
  SymbolRow tempOfMain = inputOfMain;
  tempOfMain.section = SectionTemp;
  tempOfMain.flags = RowFullyValid;
  tempOfMain.address = u"LW0";
  const std::u16string once = u" held a sequence of bytes that is no text in code page 936 (";
  const std::u16string byIt = u"), which was replaced by \"\uFFFD\"";
  // A comment at its whole whose first line's record, short enough to be looked at whole, goes on
  // past the zero byte that ends its text: only its text counts toward the whole.
  Network trailing = stl, trailingRead = stl;
  trailing.commentLines = {u"a" + std::u16string(80, u'\x01'), std::u16string(size_t(LongestCommentBytes) - 3, u'c')};
  trailingRead.commentLines = {u"a", trailing.commentLines[1]};
  StreamBytes trailingBytes = networkBytes(trailing);
  const std::string ones(80, '\x01');
  const auto past = std::search(trailingBytes.begin(), trailingBytes.end(), ones.begin(), ones.end());
  std::fill(past, past + 80, 0);
  const std::u16string main = u"block \"MAIN (INT0)\", network 0";
  const std::u16string sbr0Locals = u"block \"SBR_0 (SBR0)\", local variables, ";
  const std::u16string usr0 = u"symbol table \"Tank\uFFFD (USR0\uFFFD)\": the ";
  const std::u16string cutComment =
      main + u", comment: the comment \"" + std::u16string(32, u'c') + u"...\" was cut to the 1048576 bytes a project file keeps of a comment";
  struct Case {
    const char* name;
    std::vector<std::string_view> path;
    StreamBytes written;                   // the value of the record at the path
    std::function<void(Project&)> opened;  // the sample as it opens
    std::u16string note;
  };
  auto inNetwork0 = [](const Network& n) {
    return [n](Project& p) { FindPou(0, p.programBlocks).history.networks[0] = n; };
  };
  const Case cases[] = {
      {"a network comment of two lines of 600,000 characters", network0, networkBytes(commented(600000, 600000)),
       inNetwork0(commented(600000, 448574)), cutComment},
      {"a network comment of 1,048,576 bytes with its line break", network0, networkBytes(commented(600000, 448574)),
       inNetwork0(commented(600000, 448574)), u""},
      {"a network comment one byte longer", network0, networkBytes(commented(600000, 448575)),
       inNetwork0(commented(600000, 448574)), cutComment},
      {"an STL line of a note of 66 words", network0, networkBytes(note), inNetwork0(note), u""},
      {"a comment at its whole whose first line's record goes on past its zero byte", network0, trailingBytes,
       inNetwork0(trailingRead), u""},
      {"an operand of 140,001 bytes", network0, networkBytes(longOperand), inNetwork0(cutOperand),
       main + u", line 1: the operand \"a" + std::u16string(31, u'电') +
           u"...\" was cut to the 131068 bytes a project file keeps of an operand"},
      {"an operand of 131,068 bytes", network0, networkBytes(boundOperand), inNetwork0(boundOperand), u""},
      {"an STL line of two operands of 70,000 bytes", network0, networkBytes(twoOperands), inNetwork0(twoOperands), u""},
      {"an STL line of a name and 16 operands at their bounds", network0, networkBytes(wholeLine), inNetwork0(wholeLine), u""},
      {"an STL line one byte past them, its operands before its name", stlLine0, operandsFirst, inNetwork0(cutWhole),
       main + u", line 1: the instruction line \"LD  " + std::u16string(28, u'o') +
           u"...\" was cut to the 2228188 bytes a project file keeps of an instruction line"},
      {"an STL line's name of 32,767 characters of four bytes and its number", network0, networkBytes(longName),
       inNetwork0(cutLineName),
       main + u", line 1: the name \"" + std::u16string(32, u'가') +
           u"...\" was cut to the 131068 bytes a project file keeps of a name"},
      {"an element of 20 input operands", network0, networkBytes(manyOperands), inNetwork0(fewerOperands),
       main + u", element at column 2, row 1: the operands past the 16 an instruction of the PLC type takes were removed"},
      {"an element of 17 input operands", network0, networkBytes(oneOperandMore), inNetwork0(fewerOperands),
       main + u", element at column 2, row 1: the operands past the 16 an instruction of the PLC type takes were removed"},
      {"a symbol name of 140,001 bytes", symbolRow0, rowBytes(longSymbol),
       [&](Project& p) { p.symbolTables.tables.Get(0).rows[0] = cutName; },
       u"symbol table \"USR_0 (USR0)\", row 1: the name \"a" + std::u16string(31, u'电') +
           u"...\" was cut to the 131068 bytes a project file keeps of a name"},
      {"a symbol name of 140,001 bytes, four a character", symbolRow0, rowBytes(longAstral),
       [&](Project& p) { p.symbolTables.tables.Get(0).rows[0] = cutAstral; },
       u"symbol table \"USR_0 (USR0)\", row 1: the name \"a" + std::u16string(31, u'电') +
           u"...\" was cut to the 131068 bytes a project file keeps of a name"},
      {"a symbol name with a character across its bound", symbolRow0, rowBytes(acrossBound),
       [&](Project& p) { p.symbolTables.tables.Get(0).rows[0] = beforeBound; },
       u"symbol table \"USR_0 (USR0)\", row 1: the name \"aa" + std::u16string(30, u'电') +
           u"...\" was cut to the 131068 bytes a project file keeps of a name"},
      // Texts whose bytes are not all text come in as far as they convert, each sequence that does
      // not as U+FFFD, named where it lay; a table's name or address then not its own, and a
      // chart's address no longer one, are named with what became of them.
      {"a network comment holding a byte no character is", network0, spliced(networkBytes(badComment)),
       inNetwork0(shownComment), main + u", comment: the comment \"PUMP START\uFFFD MOTOR ON\"" + once + u"FF" + byIt},
      {"an STL operand holding a four-byte form broken after two bytes", network0, spliced(networkBytes(badOperand)),
       inNetwork0(shownOperand), main + u", line 1: the operand \"V\uFFFDW4\"" + once + u"95 32" + byIt},
      {"an STL line's name holding a byte no character is", network0, spliced(networkBytes(badMnemonic)),
       inNetwork0(shownMnemonic), main + u", line 1: the name \"L\uFFFDD\"" + once + u"FF" + byIt},
      {"an element's name holding a byte no character is", network0, spliced(networkBytes(badElementName)),
       inNetwork0(shownElementName), main + u", element at column 1, row 1: the name \"N\uFFFDO\"" + once + u"FF" + byIt},
      // A sequence that the cut takes away is no longer there to be named.
      {"an operand at its bound and a byte no character is past it", network0, spliced(networkBytes(pastBound)),
       inNetwork0(boundOperand),
       main + u", line 1: the operand \"" + std::u16string(32, u'o') +
           u"...\" was cut to the 131068 bytes a project file keeps of an operand"},
      {"a comment's second line, an operand and a pin's name of ladder elements", network0, spliced(networkBytes(badElements)),
       inNetwork0(shownElements),
       main + u", comment: the comment \"a\u00E7\u00E3o\uFFFD\uFFFD\" held 2 sequences of bytes that are no text in code page 936 "
              u"(FF, 81), each replaced by \"\uFFFD\"\r\n" +
           main + u", element at column 1, row 1: the operand \"I0.1\uFFFD\"" + once + u"81" + byIt + u"\r\n" + main +
           u", element at column 2, row 1: the name \"\u9884\u8BBE\uFFFD\"" + once + u"FF" + byIt},
      {"a table's name, address and comment", {"SymbolVar", "#1", "value", "#1"}, spliced(headerBytes(badHeader)),
       [](Project& p) { p.symbolTables.tables.Get(0).header.comment = u"note\uFFFD"; },
       usr0 + u"name \"Tank\uFFFD\"" + once + u"FF" + byIt + u"\r\n" + usr0 + u"address \"USR0\uFFFD\"" + once + u"FF" + byIt +
           u"\r\n" + usr0 + u"comment \"note\uFFFD\"" + once + u"FF" + byIt +
           u"\r\nsymbol table \"USR_0 (USR0)\": the address \"USR0\uFFFD\" is not its own and was replaced by \"USR0\"\r\n"
           u"symbol table \"USR_0 (USR0)\": the name \"Tank\uFFFD\" is not valid and was replaced by its default \"USR_0\""},
      // A table's name of letters outside the 16-bit range is a name; of characters that are no
      // letters (an emoji), it is not.
      {"a table's name of letters outside the 16-bit range", {"SymbolVar", "#1", "value", "#1"},
       headerBytes({u"\U00020000\U00020001", u"USR0", u""}),
       [](Project& p) { p.symbolTables.tables.Get(0).header.symbol = u"\U00020000\U00020001"; }, u""},
      {"a table's name of an emoji", {"SymbolVar", "#1", "value", "#1"}, headerBytes({u"\U0001F600", u"USR0", u""}),
       [](Project&) {}, u"symbol table \"USR_0 (USR0)\": the name \"\U0001F600\" is not valid and was replaced by its default \"USR_0\""},
      {"a data block's value", {"DataBlock", "#1", "value", "#2"}, spliced(dataRowBytes(badValue)),
       [](Project& p) {
         DataBlockRow& row = p.dataBlocks.pages.Get(0).rows[0];
         row.value = u"ON\uFFFD";
         row.flags &= ~DataValueValid;
       },
       u"data block \"DAT_0 (DAT0)\", row 1: the value \"ON\uFFFD\"" + once + u"FF" + byIt},
      {"a chart's address", {"StatusChart", "#1", "value", "#2"}, spliced(badAddressBytes),
       [](Project& p) { p.statusCharts.GetChartCells(0)[0] = StatusChartCell(); },
       u"status chart \"CHT_0 (CHT0)\", row 1: the address \"I0.\uFFFDx\"" + once + u"FF" + byIt +
           u"\r\nstatus chart \"CHT_0 (CHT0)\", row 1: the address \"I0.\uFFFDx\" is not one the chart can show and was emptied"},
      // An address or a value whose bytes would read as another but for a byte no character is
      // stays what it is, no address or value, and not what the rest of it reads as.
      {"a chart's address that but for its byte reads as another", {"StatusChart", "#1", "value", "#2"},
       spliced(otherAddressBytes), [](Project& p) { p.statusCharts.GetChartCells(0)[0] = StatusChartCell(); },
       u"status chart \"CHT_0 (CHT0)\", row 1: the address \"I0.1\uFFFD\"" + once + u"FF" + byIt +
           u"\r\nstatus chart \"CHT_0 (CHT0)\", row 1: the address \"I0.1\uFFFD\" is not one the chart can show and was emptied"},
      {"a symbol's address that but for its byte reads as another", symbolRow0, spliced(rowBytes(otherSymbolAddress)),
       [](Project& p) {
         SymbolRow& row = p.symbolTables.tables.Get(0).rows[0];
         row.address = u"I0\uFFFD.0";
         row.flags &= ~RowAddressValid;
       },
       u"symbol table \"USR_0 (USR0)\", row 1: the address \"I0\uFFFD.0\"" + once + u"FF" + byIt},
      {"a data block's address and value that but for their bytes read as others", {"DataBlock", "#1", "value", "#2"},
       spliced(dataRowBytes(otherValue)),
       [](Project& p) {
         DataBlockRow& row = p.dataBlocks.pages.Get(0).rows[0];
         row.address = u"VB1\uFFFD00";
         row.value = u"1\uFFFD6";
         row.flags &= ~(DataAddressValid | DataValueValid);
       },
       u"data block \"DAT_0 (DAT0)\", row 1: the address \"VB1\uFFFD00\"" + once + u"FF" + byIt +
           u"\r\ndata block \"DAT_0 (DAT0)\", row 1: the value \"1\uFFFD6\"" + once + u"FF" + byIt},
      // Names that a replacement makes alike are named.
      {"symbols' names that become alike", {"SymbolVar", "#1", "value"}, alikeTable,
       [&](Project& p) { p.symbolTables.tables.Get(0).rows = alikeRows; },
       u"symbol table \"USR_0 (USR0)\", row 1: the name \"A\uFFFDB\"" + once + u"FF" + byIt +
           u"\r\nsymbol table \"USR_0 (USR0)\", row 2: the name \"A\uFFFDB\"" + once + u"81 30" + byIt +
           u"\r\nsymbol table \"USR_0 (USR0)\", row 1: the name \"A\uFFFDB\" is now the same as the names of symbol table "
           u"\"USR_0 (USR0)\", row 2 and 1 more row"
           u"\r\nsymbol table \"USR_0 (USR0)\", row 2: the name \"A\uFFFDB\" is now the same as the names of symbol table "
           u"\"USR_0 (USR0)\", row 1 and 1 more row"},
      {"a subroutine's local variables' names that become alike", {"ProgramBlock", "#3", "value", "#2"}, alikePou,
       [&](Project& p) { FindPou(SubroutineNumberBase, p.programBlocks).locals = alikeLocals; },
       sbr0Locals + u"row 1: the name \"A\uFFFDB\"" + once + u"FF" + byIt + u"\r\n" + sbr0Locals + u"row 2: the name \"A\uFFFDB\"" +
           once + u"81 30" + byIt + u"\r\n" + sbr0Locals + u"row 1: the name \"A\uFFFDB\" is now the same as the name of " +
           sbr0Locals + u"row 2\r\n" + sbr0Locals + u"row 2: the name \"A\uFFFDB\" is now the same as the name of " + sbr0Locals +
           u"row 1"},
      {"a subroutine's local variable", {"ProgramBlock", "#3", "value", "#2", "#2"}, spliced(rowBytes(badLocal)),
       [](Project& p) { FindPou(SubroutineNumberBase, p.programBlocks).locals[0].comment = u"velocidade\uFFFD"; },
       u"block \"SBR_0 (SBR0)\", local variables, row 1: the comment \"velocidade\uFFFD\"" + once + u"FF" + byIt},
      // A main block's variable of the section IN, which only a subroutine has.
      {"a main block's local variable of the section IN", {"ProgramBlock", "#2", "value", "#2", "#2"}, rowBytes(inputOfMain),
       [&](Project& p) { FindPou(0, p.programBlocks).locals = {tempOfMain}; },
       u"block \"MAIN (INT0)\", local variables, row 1: the variable \"x\" of the section IN, which the block does not have, was "
       u"made a TEMP variable"},
  };
  const std::u16string heading = u"Parts of the project did not fit the PLC type or the project file and were changed:\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StreamBytes bytes = WithValue(project, c.path, c.written);
    WriteFile(bytes);
    EXPECT_EQ(Open(true), c.note.empty() ? u"" : heading + c.note);
    // Open tells its caller that the repair changed what the file holds, which shows modified.
    EXPECT_EQ(repaired, !c.note.empty());
    Project expected = sample;
    c.opened(expected);
    varn_test::ExpectSameStoredProject(expected, CurrentProject());
    // What opened is what Save writes.
    Saved();
    EXPECT_EQ(Open(true), u"");
    EXPECT_FALSE(repaired);
    varn_test::ExpectSameStoredProject(expected, CurrentProject());
  }
  // The note in the user interface's language, each kind by its word; in Chinese the word that
  // names a comment names its place once.
  struct Language {
    int language;
    std::u16string cut, replaced, operand;  // the notes of the first case, of the comment and of the operand holding one
  };
  const std::u16string dots = std::u16string(32, u'c') + u"...\"";
  const Language languages[] = {
      {LangChinese,
       u"项目的部分内容不适合该 PLC 类型或项目文件，已被更改：\r\n程序块 \"MAIN (INT0)\"，网络 0：注释 \"" + dots +
           u" 已截短为项目文件为注释保存的 1048576 字节",
       u"项目的部分内容不适合该 PLC 类型或项目文件，已被更改：\r\n程序块 \"MAIN (INT0)\"，网络 0：注释 \"PUMP START\uFFFD MOTOR ON\" "
       u"中有 1 处字节序列不是代码页 936 的文本（FF），已替换为 \"\uFFFD\"",
       u"项目的部分内容不适合该 PLC 类型或项目文件，已被更改：\r\n程序块 \"MAIN (INT0)\"，网络 0，第 1 条语句：操作数 \"V\uFFFDW4\" "
       u"中有 1 处字节序列不是代码页 936 的文本（95 32），已替换为 \"\uFFFD\""},
      {LangPortuguese,
       u"Partes do projeto não cabiam no tipo de PLC ou no arquivo de projeto e foram alteradas:\r\nbloco \"MAIN (INT0)\", rede 0, "
       u"comentário: o comentário \"" + dots + u" foi cortado para os 1048576 bytes que um arquivo de projeto guarda de um comentário",
       u"Partes do projeto não cabiam no tipo de PLC ou no arquivo de projeto e foram alteradas:\r\nbloco \"MAIN (INT0)\", rede 0, "
       u"comentário: o comentário \"PUMP START\uFFFD MOTOR ON\" tinha uma sequência de bytes que não é texto da página de código 936 "
       u"(FF), substituída por \"\uFFFD\"",
       u"Partes do projeto não cabiam no tipo de PLC ou no arquivo de projeto e foram alteradas:\r\nbloco \"MAIN (INT0)\", rede 0, "
       u"instrução 1: o operando \"V\uFFFDW4\" tinha uma sequência de bytes que não é texto da página de código 936 (95 32), "
       u"substituída por \"\uFFFD\""},
  };
  for (const Language& l : languages) {
    SetUiLanguage(l.language);
    WriteFile(WithValue(project, cases[0].path, cases[0].written));
    EXPECT_EQ(Open(true), l.cut);
    WriteFile(WithValue(project, network0, spliced(networkBytes(badComment))));
    EXPECT_EQ(Open(true), l.replaced);
    WriteFile(WithValue(project, network0, spliced(networkBytes(badOperand))));
    EXPECT_EQ(Open(true), l.operand);
  }
  SetUiLanguage(LangEnglish);
}

// What one view takes every other view shows and a file keeps: a contact whose operand is at its
// bound (131,068 bytes, a name no address has) shows in the STL view as "LD" and that operand,
// 131,072 bytes, which Save writes and Open reads back whole, without a note; back in the LAD
// view it is that contact again.
TEST_F(ProjectFile, AnOperandAtItsBoundKeepsInBothViews) {
  const std::u16string operand(LongestNameBytes, u'x');
  Project& project = varn_test::PushSampleProject();
  // A contact and a coil, made from their statement list.
  Network rung;
  rung.form = FormStl;
  rung.stlLines = {{u"LD", 0, {u"I0.0"}, {}}, {u"=", 0, {u"V0.0"}, {}}};
  FindPou(0, project.programBlocks).history.ReplaceNetworks({rung});
  project.programBlocks.viewMode = FormStl;
  StampPouSettings(false, FormStl, project.programBlocks.mainTable);
  OperationReport made(0, 0, 100);
  ConvertAllPous(made, project.programBlocks, FormLad);
  ASSERT_EQ(made.ErrorCount(), 0);
  auto contact = [](Project& p) -> LadElement& { return FindPou(0, p.programBlocks).history.networks[0].lad.elements.at(0); };
  ASSERT_EQ(contact(project).operandsId.at(0).text, u"I0.0");
  contact(project).operandsId[0].text = operand;

  OperationReport toStl(0, 0, 100);
  ConvertAllPous(toStl, project.programBlocks, FormStl);
  EXPECT_EQ(toStl.ErrorCount(), 0);
  const Network& shown = FindPou(0, project.programBlocks).history.networks[0];
  ASSERT_EQ(shown.form, FormStl);
  ASSERT_FALSE(shown.stlLines.empty());
  EXPECT_EQ(shown.stlLines[0].mnemonic, u"LD");
  EXPECT_EQ(shown.stlLines[0].operands, std::vector<std::u16string>{operand});
  EXPECT_EQ(FindTextTooLong(project), u"");
  const Project inStl = project;
  Saved();
  EXPECT_EQ(Open(true), u"");
  varn_test::ExpectSameStoredProject(inStl, CurrentProject());

  OperationReport toLad(0, 0, 100);
  ConvertAllPous(toLad, CurrentProject().programBlocks, FormLad);
  EXPECT_EQ(toLad.ErrorCount(), 0);
  EXPECT_EQ(contact(CurrentProject()).operandsId.at(0).text, operand);
  EXPECT_EQ(FindTextTooLong(CurrentProject()), u"");
}

// A file keeps a name or an operand of up to 131,068 bytes, a comment (all its lines, two bytes
// between each two) of up to a megabyte, no more operands in an element's list than an
// instruction of the PLC type takes (16 here, the local variables a subroutine of the test type
// may have), and an STL line of no more bytes than a name and 16 operands at their bounds, each
// two bytes apart (2,228,188), however many operands: Save writes nothing beyond, one byte or one
// operand beyond included, saying where it lies and how it begins, and leaves the old file as it
// was; at the bound it is saved and opens again. The clipboard's records, which a paste checks
// (TextBounds), still carry them.
TEST_F(ProjectFile, TextsLongerThanAFileKeepsAreRefusedBySave) {
  varn_test::PushSampleProject();
  WriteProjectFile(Path());
  using Edit = std::function<void(Project&, size_t)>;
  auto network = [](Project& p, size_t i) -> Network& { return FindPou(0, p.programBlocks).history.networks[i]; };
  // A text of n bytes of two-byte characters, led by one or two ASCII letters.
  auto wide = [](size_t n) { return std::u16string(2 - n % 2, u'a') + std::u16string((n - 2 + n % 2) / 2, u'电'); };
  // And of characters outside the 16-bit range (two units, four bytes each), led by as many.
  const std::u16string astral = u"\U00020000";
  auto astrals = [&](size_t n) {
    std::u16string text(n % 4, u'a');
    for (size_t i = 0; i < n / 4; ++i) text += astral;
    return text;
  };
  std::u16string quotedAstrals = u"\"a";
  for (int i = 0; i < 31; ++i) quotedAstrals += astral;
  struct Case {
    const char* name;
    Edit edit;
    size_t most;
    std::u16string refusal;  // for one more
  };
  const std::u16string main = u"block \"MAIN (INT0)\", ";
  const Case cases[] = {
      {"a symbol name", [](Project& p, size_t n) { p.symbolTables.tables.Get(0).rows[0].name = std::u16string(n, u'n'); },
       size_t(LongestNameBytes),
       u"symbol table \"USR_0 (USR0)\", row 1: the name \"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...\" has 131069 bytes, more than the 131068 "
       u"bytes a project file keeps of a name"},
      {"a symbol name of characters outside the 16-bit range, quoted whole",
       [&](Project& p, size_t n) { p.symbolTables.tables.Get(0).rows[0].name = astrals(n); }, size_t(LongestNameBytes),
       u"symbol table \"USR_0 (USR0)\", row 1: the name " + quotedAstrals +
           u"...\" has 131069 bytes, more than the 131068 bytes a project file keeps of a name"},
      // An STL line holds its name and each operand within their bounds, and an instruction line:
      // its name, and each operand with the two bytes that set it apart ("LD  I0.0, ..."), however
      // many operands.
      {"an STL line's operand, two bytes a character",
       [&](Project& p, size_t n) { network(p, 0).stlLines[0].operands[0] = wide(n); }, size_t(LongestNameBytes),
       main + u"network 0, line 1: the operand \"a" + std::u16string(31, u'电') +
           u"...\" has 131069 bytes, more than the 131068 bytes a project file keeps of an operand"},
      // A name of one four-byte character a unit is measured with its number, not only by its
      // units: 32,767 such characters and "#5".
      {"an STL line's name of four-byte characters with its number",
       [&](Project& p, size_t n) {
         StlLine& line = network(p, 0).stlLines[0];
         line.mnemonic = std::u16string(n - size_t(LongestNameBytes) + 32766, u'가');
         line.number = 5;
       },
       size_t(LongestNameBytes),
       main + u"network 0, line 1: the name \"" + std::u16string(32, u'가') +
           u"...\" has 131070 bytes, more than the 131068 bytes a project file keeps of a name"},
      {"a network comment of two lines",
       [&](Project& p, size_t n) { network(p, 0).commentLines[1] = std::u16string(n - 17, u'c'); }, size_t(LongestCommentBytes),
       main + u"network 0, comment: the comment \"Network comment\" has 1048577 bytes, more than the 1048576 bytes a "
              u"project file keeps of a comment"},
      {"an element's comment of two lines",
       [&](Project& p, size_t n) { network(p, 1).lad.elements[1].comment = {u"延时#1", std::u16string(n - 8, u'c')}; },
       size_t(LongestCommentBytes),
       main + u"network 1, element at column 2, row 1, comment: the comment \"延时#1\" has 1048577 bytes, more than the "
              u"1048576 bytes a project file keeps of a comment"},
      {"a data block's comment", [](Project& p, size_t n) { p.dataBlocks.pages.Get(0).rows[0].comment = std::u16string(n, u'c'); },
       size_t(LongestCommentBytes),
       u"data block \"DAT_0 (DAT0)\", row 1: the comment \"cccccccccccccccccccccccccccccccc...\" has 1048577 bytes, more than the "
       u"1048576 bytes a project file keeps of a comment"},
      {"the short operands of an STL line",
       [&](Project& p, size_t n) {
         // "CALL#3  V0.0, VW2" takes 17 bytes, each ", VW4" 5 more.
         std::vector<std::u16string>& operands = network(p, 0).stlLines[1].operands;
         operands = {u"V0.0", u"VW2"};
         size_t bytes = 17;
         for (; bytes + 5 <= n; bytes += 5) operands.push_back(u"VW4");
         operands.back() += std::u16string(n - bytes, u'x');
       },
       size_t(2228188),
       main + u"network 0, line 2: the instruction line \"CALL#3  V0.0, VW2, VW4, VW4, VW4...\" has 2228189 bytes, more than "
              u"the 2228188 bytes a project file keeps of an instruction line"},
      {"a symbol name of characters the code page has none of, four bytes each",
       [](Project& p, size_t n) { p.symbolTables.tables.Get(0).rows[0].name = std::u16string(n % 4, u'a') + std::u16string(n / 4, u'가'); },
       size_t(LongestNameBytes),
       u"symbol table \"USR_0 (USR0)\", row 1: the name \"a" + std::u16string(31, u'가') +
           u"...\" has 131069 bytes, more than the 131068 bytes a project file keeps of a name"},
      {"an element's name with its number",
       [&](Project& p, size_t n) {
         LadElement& element = network(p, 1).lad.elements[1];
         element.name = astrals(n - 6);
         element.number = 12345;
       },
       size_t(LongestNameBytes),
       main + u"network 1, element at column 2, row 1: the name " + u"\"aaa" + quotedAstrals.substr(2, 58) + u"...\" has 131069 bytes, more than the 131068 bytes a project file keeps of a name"},
      {"a data block's value", [](Project& p, size_t n) { p.dataBlocks.SetRowValue(0, 0, std::u16string(n, u'v')); },
       size_t(LongestNameBytes),
       u"data block \"DAT_0 (DAT0)\", row 1: the value \"vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv...\" has 131069 bytes, more than "
       u"the 131068 bytes a project file keeps of a value"},
      {"the power inputs of an element",
       [&](Project& p, size_t n) { network(p, 1).lad.elements[1].powerIn.resize(n, IdText{0, u"EN"}); }, 16,
       main + u"network 1, element at column 2, row 1: it has 17 operands, more than the 16 an instruction of the PLC type "
              u"takes"},
      {"the input operands of a box",
       [&](Project& p, size_t n) { network(p, 1).lad.elements[1].operandsIn.resize(n, PinText(0, u"IN", u"VW4")); }, 16,
       main + u"network 1, element at column 2, row 1: it has 17 operands, more than the 16 an instruction of the PLC type "
              u"takes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StreamBytes old = FileBytes(Path());
    Project& project = varn_test::PushSampleProject();
    c.edit(project, c.most + 1);
    EXPECT_EQ(varn_test::ErrorText([&] { WriteProjectFile(Path()); }), u"Text Too Long\r\n  The project was not saved\r\n  " + c.refusal);
    EXPECT_EQ(FileBytes(Path()), old);
    const std::vector<Network>& networks = FindPou(0, project.programBlocks).history.networks;
    EXPECT_EQ(ReadClipboardPayload(MakeNetworksPayload(networks)).networks, networks);
    c.edit(project, c.most);
    WriteProjectFile(Path());
    const Project written = project;
    EXPECT_EQ(Open(true), u"");
    varn_test::ExpectSameStoredProject(written, CurrentProject());
  }
  // A status chart's address (one that fits a chart keeps only as an address it knows).
  varn_test::PushSampleProject().statusCharts.GetChartCells(0)[2].address = std::u16string(LongestNameBytes + 1, u'a');
  EXPECT_EQ(varn_test::ErrorText([&] { WriteProjectFile(Path()); }),
            u"Text Too Long\r\n  The project was not saved\r\n  status chart \"CHT_0 (CHT0)\", row 3: the address "
            u"\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...\" has 131069 bytes, more than the 131068 bytes a project file keeps of an address");
  // In the user interface's language.
  Project& project = varn_test::PushSampleProject();
  cases[0].edit(project, cases[0].most + 1);
  const std::pair<int, std::u16string> languages[] = {
      {LangChinese, u"文本过长\r\n  项目未保存\r\n  符号表 \"USR_0 (USR0)\"，第 1 行：名称 \"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...\" 有 131069 字节，"
                    u"超过项目文件为名称保存的 131068 字节"},
      {LangPortuguese, u"Texto longo demais\r\n  O projeto não foi salvo\r\n  tabela de símbolos \"USR_0 (USR0)\", linha 1: o nome "
                       u"\"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...\" tem 131069 bytes, mais que os 131068 bytes que um arquivo de "
                       u"projeto guarda de um nome"},
  };
  for (const auto& [language, refusal] : languages) {
    SetUiLanguage(language);
    EXPECT_EQ(varn_test::ErrorText([&] { WriteProjectFile(Path()); }), refusal);
  }
  SetUiLanguage(LangEnglish);
}

// Every character a text may hold is saved and read back as itself, in every kind of text, and
// carried by the clipboard: the private-use characters that the system's converter has no form
// for (which Save once refused with "Parse Stream Error" alone) and their neighbours that it
// has forms for; a comment of 300,000 characters and one of them is counted (300,004 bytes), not
// refused.
TEST_F(ProjectFile, EveryCharacterATextMayHoldIsSavedAndReadBack) {
  std::u16string odd = u"\u0080\uFE10\U00020087";
  for (char16_t c : {0xE78D, 0xE78E, 0xE78F, 0xE790, 0xE791, 0xE792, 0xE793, 0xE794, 0xE795, 0xE796, 0xE816, 0xE817,
                     0xE818, 0xE81E, 0xE826, 0xE82B, 0xE82C, 0xE831, 0xE832, 0xE83B, 0xE843, 0xE854, 0xE855, 0xE864})
    odd += c;
  Project& project = varn_test::PushSampleProject();
  project.symbolTables.SetRowName(0, 0, u"M" + odd);
  project.symbolTables.tables.Get(0).header.comment = odd;
  project.dataBlocks.pages.Get(0).rows[0].comment = odd;
  std::vector<Network>& networks = FindPou(0, project.programBlocks).history.networks;
  networks[0].stlLines[0].operands[0] = odd;
  networks[0].stlLines[1].comment = {odd};
  networks[0].commentLines = {std::u16string(300000, u'c') + u"\uE78D"};
  networks[1].lad.elements[1].name = odd;
  networks[1].lad.elements[1].operandsIn[1].text = odd;
  networks[1].lad.elements[1].comment = {odd, odd};
  FindPou(0, project.programBlocks).locals[0].comment = odd;
  WriteProjectFile(Path());
  const Project written = project;
  EXPECT_EQ(Open(true), u"");
  varn_test::ExpectSameStoredProject(written, CurrentProject());
  const std::vector<Network>& read = FindPou(0, CurrentProject().programBlocks).history.networks;
  EXPECT_EQ(ReadClipboardPayload(MakeNetworksPayload(read)).networks, read);
  EXPECT_EQ(ReadClipboardPayload(MakeCellsPayload(read[1].lad.elements)).elements, read[1].lad.elements);
}

// Were the converter to have no form for a character (as it had none for U+E78D), Save would
// name the text that holds it where it lies and the character, in the user interface's
// language, and leave the old file as it was; never "Parse Stream Error" alone, never a count of
// bytes. A text of any length where the writer meets it; one long enough to be measured (a
// comment of 300,000 characters) where Save's look before writing finds it.
TEST_F(ProjectFile, ATextTheConverterCannotWriteIsNamedWhereItLies) {
  varn_test::PushSampleProject();
  WriteProjectFile(Path());
  const StreamBytes old = FileBytes(Path());
  const plat::WithoutOwnFormForTest without(u'\uE78D');
  auto network = [](Project& p, size_t i) -> Network& { return FindPou(0, p.programBlocks).history.networks[i]; };
  const std::u16string holds = u" holds the character U+E78D, which the text converter cannot write";
  const std::u16string notWritten = u"Text Cannot Be Written\r\n  The project was not saved\r\n  ";
  const std::u16string main = u"block \"MAIN (INT0)\", ";
  struct Case {
    const char* name;
    std::function<void(Project&)> edit;
    std::u16string refusal;
  };
  const Case cases[] = {
      {"a symbol name", [](Project& p) { p.symbolTables.tables.Get(0).rows[0].name = u"M\uE78D"; },
       notWritten + u"symbol table \"USR_0 (USR0)\", row 1: the name \"M\uE78D\"" + holds},
      {"a table's comment", [](Project& p) { p.dataBlocks.pages.Get(0).header.comment = u"\uE78D"; },
       notWritten + u"data block \"DAT_0 (DAT0)\": the comment \"\uE78D\"" + holds},
      {"an STL operand", [&](Project& p) { network(p, 0).stlLines[1].operands[1] = u"VW\uE78D"; },
       notWritten + main + u"network 0, line 2: the operand \"VW\uE78D\"" + holds},
      {"the second line of an element's comment",
       [&](Project& p) { network(p, 1).lad.elements[1].comment = {u"延时#1", u"\uE78D"}; },
       notWritten + main + u"network 1, element at column 2, row 1, comment: the comment \"延时#1\"" + holds},
      {"an element's name with its number", [&](Project& p) { network(p, 1).lad.elements[1].name = u"T\uE78D"; },
       notWritten + main + u"network 1, element at column 2, row 1: the name \"T\uE78D#5\"" + holds},
      {"a local variable's comment", [](Project& p) { FindPou(0, p.programBlocks).locals[0].comment = u"\uE78D"; },
       notWritten + main + u"local variables, row 1: the comment \"\uE78D\"" + holds},
      {"a network comment of 300,000 characters",
       [&](Project& p) { network(p, 0).commentLines = {std::u16string(300000, u'c') + u"\uE78D"}; },
       u"Text Too Long\r\n  The project was not saved\r\n  " + main + u"network 0, comment: the comment \"" +
           std::u16string(32, u'c') + u"...\"" + holds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.edit(varn_test::PushSampleProject());
    EXPECT_EQ(varn_test::ErrorText([&] { WriteProjectFile(Path()); }), c.refusal);
    EXPECT_EQ(FileBytes(Path()), old);
  }
  // In the user interface's language.
  cases[0].edit(varn_test::PushSampleProject());
  const std::pair<int, std::u16string> languages[] = {
      {LangChinese, u"文本无法写入\r\n  项目未保存\r\n  符号表 \"USR_0 (USR0)\"，第 1 行：名称 \"M\uE78D\" 含有字符 U+E78D，文本转换器无法写入该字符"},
      {LangPortuguese, u"Texto não pode ser gravado\r\n  O projeto não foi salvo\r\n  tabela de símbolos \"USR_0 (USR0)\", linha 1: o "
                       u"nome \"M\uE78D\" contém o caractere U+E78D, que o conversor de texto não consegue gravar"},
  };
  for (const auto& [language, refusal] : languages) {
    SetUiLanguage(language);
    EXPECT_EQ(varn_test::ErrorText([&] { WriteProjectFile(Path()); }), refusal);
  }
  SetUiLanguage(LangEnglish);
}

// A record that claims one byte more than what holds it has left is refused, at the top of the
// file and inside a section, and one that claims exactly what is left is read.
TEST_F(ProjectFile, ARecordClaimingOneByteMoreThanItsHolderHasLeftIsRefused) {
  varn_test::PushSampleProject();
  const StreamBytes project = Saved();
  const int64_t charts = varn_test::RecordAt(project, {"StatusChart"});
  const size_t chartsField = size_t(charts) + 12;
  const uint32_t chartsLength = StreamLengthAt(project.data() + chartsField);
  const int64_t table = varn_test::RecordAt(project, {"SymbolVar", "#1"});
  const size_t tableField = size_t(table) + 3;
  const uint32_t tableLength = StreamLengthAt(project.data() + tableField);
  const uint32_t tableRoom = StreamLengthAt(project.data() + size_t(table) - 4) - 7;
  // The symbol section's first record claims all its section holds: the rest of the section is
  // its value, and the tables after it are not read.
  StreamBytes whole = project, top = project, inside = project;
  AddToLength(whole, tableField, tableRoom - tableLength);
  AddToLength(top, chartsField, 1);
  AddToLength(inside, tableField, tableRoom - tableLength + 1);
  // A name of 16 bytes, longer than the names a head is first looked at for, at the end of the
  // file and at the end of the last section (the status charts), claiming one byte where none is
  // left.
  const std::string longName = "AnUnusedRecord16";
  StreamBytes claimingLong(longName.begin(), longName.end());
  claimingLong.insert(claimingLong.end(), {0, 1, 0, 0, 0});
  StreamBytes longAtTop = project;
  longAtTop.insert(longAtTop.end(), claimingLong.begin(), claimingLong.end());
  Records longInsideRecords = Split(project);
  ASSERT_EQ(longInsideRecords.back().first, "StatusChart");
  longInsideRecords.back().second.insert(longInsideRecords.back().second.end(), claimingLong.begin(), claimingLong.end());
  const StreamBytes longInside = Join(longInsideRecords);
  const std::pair<StreamBytes, std::u16string> cases[] = {
      {longAtTop, u"Parse Stream Error\r\n  The record \"AnUnusedRecord16\" at byte " + Decimal(project.size()) +
                      u" claims 1 bytes, more than the 0 bytes left in the file"},
      {longInside, u"Parse Stream Error\r\n  The record \"AnUnusedRecord16\" at byte " + Decimal(longInside.size() - claimingLong.size()) +
                       u" claims 1 bytes, more than the 0 bytes left in the record that holds it"},
      {whole, u""},
      {top, u"Parse Stream Error\r\n  The record \"StatusChart\" at byte " + Decimal(uint64_t(charts)) + u" claims " +
                Decimal(chartsLength + 1) + u" bytes, more than the " + Decimal(chartsLength) + u" bytes left in the file"},
      {inside, u"Parse Stream Error\r\n  The record \"#1\" at byte " + Decimal(uint64_t(table)) + u" claims " + Decimal(tableRoom + 1) +
                   u" bytes, more than the " + Decimal(tableRoom) + u" bytes left in the record that holds it"},
  };
  for (const auto& [bytes, error] : cases) {
    PushNewProject();
    RepairNotes notes;
    EXPECT_EQ(varn_test::ErrorText([&] { LoadProjectBytes(bytes, notes); }, u""), error);
    PopNewProject();
  }
}

// Of every vector the PLC type limits, the elements past the limit are skipped by their lengths
// without being read, and the repair reports them as it reports those it cuts, counting every
// one: a file holding a few more than each limit opens with the limit. A symbol table of 400,000
// rows opens within a few megabytes.
TEST_F(ProjectFile, ElementsPastTheTypesLimitsAreSkippedUnreadAndReported) {
  Project& project = varn_test::PushSampleProject();
  const SymbolTables& symbols = project.symbolTables;
  ProgramBlocks& blocks = project.programBlocks;
  const size_t symbolRows = size_t(symbols.SizeItemUser), dataRows = project.dataBlocks.SizeItem;
  const size_t mainNetworks = size_t(blocks.SizeItemInt), subroutineLocals = size_t(symbols.SizeItemSbr);
  const size_t cells = project.statusCharts.CellCount();
  SymbolRow named;
  named.name = u"Extra";
  project.symbolTables.tables.Get(0).rows.resize(symbolRows + 3, named);
  project.dataBlocks.pages.Get(0).rows.resize(dataRows + 2);
  std::vector<Network> networks(mainNetworks + 4, varn_test::SampleLadNetwork(2));
  blocks.mainTable.Get(0).pou.history.ReplaceNetworks(networks);
  blocks.subroutineTable.Get(SubroutineNumberBase).pou.locals.resize(subroutineLocals + 1);
  // Past the chart's cells: two with an address and one without, which is not counted.
  std::vector<StatusChartCell>& chart = project.statusCharts.GetChartCells(0);
  chart.resize(cells + 3);
  chart[cells].address = u"I0.1";
  chart[cells + 2].address = u"I0.2";
  WriteProjectFile(Path());
  const std::u16string note = Open(true);
  ASSERT_EQ(prompts.messages.size(), 1u);
  for (const std::u16string& expected : std::vector<std::u16string>
       {u": 3 of " + Decimal(symbolRows + 3) + u" rows beyond the limit were removed",
        u": 2 of " + Decimal(dataRows + 2) + u" rows beyond the limit were removed",
        u"MAIN (INT0): 4 of " + Decimal(mainNetworks + 4) + u" networks beyond the limit were removed",
        u": 1 of " + Decimal(subroutineLocals + 1) + u" rows beyond the limit were removed",
        u": 2 of 5 addresses beyond the chart's cells were removed"})
    EXPECT_NE(note.find(expected), std::u16string::npos) << plat::Utf16ToUtf8(expected) << "\n" << plat::Utf16ToUtf8(note);
  const Project& loaded = CurrentProject();
  EXPECT_EQ(loaded.symbolTables.tables.Get(0).rows.size(), symbolRows);
  EXPECT_EQ(loaded.dataBlocks.pages.Get(0).rows.size(), dataRows);
  EXPECT_EQ(loaded.programBlocks.mainTable.Get(0).pou.history.networks.size(), mainNetworks);
  EXPECT_EQ(loaded.programBlocks.subroutineTable.Get(SubroutineNumberBase).pou.locals.size(), subroutineLocals);
  EXPECT_EQ(loaded.statusCharts.GetChartCells(0).size(), cells);
  EXPECT_EQ(loaded.symbolTables.tables.Get(0).unreadRows, 0u);

  // 400,000 rows: the reader keeps the few the type allows; reading them all would take some
  // hundred megabytes.
  Project& large = varn_test::PushSampleProject();
  large.symbolTables.tables.Get(0).rows.resize(400000, named);
  WriteProjectFile(Path("large.qmw"));
  PushNewProject();
  RepairNotes notes;
  {
    const varn_test::MemoryBudget budget(size_t(32) << 20);
    EXPECT_EQ(varn_test::ErrorText([&] { ReadProjectFile(Path("large.qmw"), notes); }, u""), u"");
  }
  EXPECT_NE(notes.Text().find(u": " + Decimal(400000 - symbolRows) + u" of 400000 rows beyond the limit were removed"),
            std::u16string::npos)
      << plat::Utf16ToUtf8(notes.Text());
  PopNewProject();
}

// A file whose bytes change while it is read (another program writing into it in place, its size
// the same): the bytes change after the reader's first, second, ... read, once or at every read
// by turns. Whatever it read, the reader ends in a project or a refusal: it never writes past
// what it took (the address sanitizer's build runs this too).
TEST_F(ProjectFile, AFileThatChangesWhileItIsReadIsReadOnceAndSafely) {
  varn_test::PushSampleProject(300);
  const StreamBytes project = Saved();
  // Before: the symbol section holds first a record nobody reads; after: the same bytes under the
  // name of a table, which is kept. And a leaf's length, a name and a run of bytes changed.
  const std::vector<StreamRecordRef> symbols = varn_test::RecordsOf(
      RecordValue(project, *FirstStreamRecord(StreamRecords(WholeStream(project)), "SymbolVar")));
  const StreamBytes entry(project.begin() + symbols[0].begin, project.begin() + symbols[0].end);
  const StreamBytes before = InsertFirst(project, {"SymbolVar"}, RecordOf("Zz", entry));
  const StreamBytes after = InsertFirst(project, {"SymbolVar"}, RecordOf("#1", entry));
  std::vector<StreamBytes> changed = {after};
  StreamBytes longer = before, renamed = before, scrambled = before;
  AddToLength(longer, size_t(varn_test::RecordAt(before, {"ProgramBlock", "#2", "value", "#2", "#1"})) + 3, 1000);
  renamed[size_t(varn_test::RecordAt(before, {"ProgramBlock", "#2"})) + 1] = '9';
  for (size_t i = before.size() / 3; i < before.size() / 3 + 64; ++i) scrambled[i] ^= 0x5A;
  changed.push_back(longer);
  changed.push_back(renamed);
  changed.push_back(scrambled);

  class ChangingSource : public StreamSource {
   public:
    ChangingSource(const StreamBytes& before, const StreamBytes& after, uint64_t change, bool byTurns)
        : before_(before), after_(after), change_(change), byTurns_(byTurns) {}
    uint64_t Size() const override { return before_.size(); }
    void Read(uint64_t offset, uint8_t* out, size_t size) override {
      const bool changed = byTurns_ ? reads % 2 == 1 : reads >= change_;
      const StreamBytes& now = changed ? after_ : before_;
      ASSERT_LE(offset + size, now.size());
      std::memcpy(out, now.data() + offset, size);
      ++reads;
    }
    uint64_t reads = 0;

   private:
    const StreamBytes& before_;
    const StreamBytes& after_;
    uint64_t change_;
    bool byTurns_;
  };
  auto read = [&](ChangingSource& source) {
    PushNewProject();
    RepairNotes notes;
    const std::u16string error = varn_test::ErrorText([&] { ReadProjectStream(source, notes); }, u"");
    PopNewProject();
    return error;
  };
  ChangingSource unchanged(before, before, 0, false);
  ASSERT_EQ(read(unchanged), u"");
  ASSERT_GT(unchanged.reads, 4u);
  for (const StreamBytes& other : changed) {
    for (uint64_t change = 0; change <= unchanged.reads; ++change) {
      ChangingSource source(before, other, change, false);
      read(source);
    }
    ChangingSource byTurns(before, other, 0, true);
    read(byTurns);
  }

}

namespace {

// The bytes with the first character of the first and of the last text that have one changed,
// every length as it was.
StreamBytes WithTextsChanged(StreamBytes bytes) {
  auto change = [&](size_t at) {
    if (bytes[at] != ':' || bytes[at + 1] != 's' || bytes[at + 2] != 0 || StreamLengthAt(bytes.data() + at + 3) == 0) return false;
    bytes[at + 7] = bytes[at + 7] == 'Z' ? 'Y' : 'Z';
    return true;
  };
  for (size_t at = 0; at + 8 <= bytes.size() && !change(at); ++at) {
  }
  for (size_t at = bytes.size() - 8; at > 0 && !change(at); --at) {
  }
  return bytes;
}

}  // namespace

// A file on disk written while it is read is refused, saying that it changed or that it became
// shorter (from how long to how long), in the user interface's language: also when only its
// change time tells (a program that writes it keeps its modification time), when what the
// reader read of it then shows as a fault of a record, which is not what the file is, when the
// file was written, opened and written again within one step of the file system's stamps (the
// clock's tick, 10 ms as exFAT stamps, a whole second, two seconds as FAT stamps: written at an
// even second and again a second later), at the same size, and when another program writes it
// again and again while it is opened, so that its stamp never settles: these where the system
// grants no lease. Under the lease, a file another program holds open for writing is refused once
// the wait is over and never read, one the system takes the lease of back during the read is
// refused as changed, and one that another program opens for writing (which is held back until
// the read is done) or whose mode or links change during the read opens.
TEST_F(ProjectFile, AFileWrittenWhileItIsReadIsRefusedSayingHowItChanged) {
  varn_test::PushSampleProject(300);
  const StreamBytes before = Saved();
  StreamBytes damaged = before;
  AddToLength(damaged, size_t(varn_test::RecordAt(before, {"ProgramBlock", "#2", "value", "#2", "#1"})) + 3, 1000);
  const StreamBytes texts = WithTextsChanged(before);
  const std::filesystem::path path = dir / "changing.qmw";
  const std::u16string file = Path("changing.qmw");
  auto writeInPlace = [&](const StreamBytes& bytes) { varn_test::WriteInPlace(path.string(), bytes.data(), bytes.size()); };
  struct Case {
    const char* name;
    std::function<void(uint64_t)> afterRead;
    std::function<void()> beforeCheck;
    std::vector<std::u16string> errors;  // in English, Chinese and Portuguese
    int64_t step = 0;  // the step of the stamps, where the file is written again before it is opened
    // How it is read: by its stamps where the system grants no lease (as it is written again at
    // each wait for its stamp where it is rewritten), under its lease (where another program
    // holds it open for writing from before the open on, when held)
    enum class Way { Stamps, Rewritten, Leased, Held } way = Way::Stamps;
  };
  std::optional<varn_test::FileWaits> waits;
  const std::u16string quoted = u" : \"" + file + u"\"";
  const std::vector<std::u16string> changed = {u"Parse Stream Error\r\n  The file was changed while it was read" + quoted,
                                               u"解析流错误\r\n  读取时文件被修改了" + quoted,
                                               u"Erro de analisar fluxo\r\n  O arquivo foi alterado durante a leitura" + quoted};
  const std::u16string had = Decimal(before.size()), now = Decimal(before.size() - 100);
  // Written within the step of the stamps in which it was written before it was opened, where the
  // reader did not wait it out: at the time of the clock that the reader's waits move on.
  auto writtenAfterFirstRead = [&](uint64_t read) {
    if (read == 1) {
      EXPECT_TRUE(waits->Write(path.string(), texts.data(), texts.size(), waits->Step()));
    }
  };
  const Case cases[] = {
      {"written in place after the first read, its modification time kept",
       [&](uint64_t read) {
         if (read != 1) return;
         const auto time = std::filesystem::last_write_time(path);
         writeInPlace(texts);
         std::filesystem::last_write_time(path, time);
       },
       {},
       changed},
      {"written after the first read so that what is read next is a damaged record",
       [&](uint64_t read) {
         if (read == 1) writeInPlace(damaged);
       },
       {},
       changed},
      {"cut after the last read",
       {},
       [&] { std::filesystem::resize_file(path, before.size() - 100); },
       {u"Parse Stream Error\r\n  The file became shorter while it was read: it had " + had + u" bytes when opened, " + now + u" now" + quoted,
        u"解析流错误\r\n  读取时文件变短了：打开时有 " + had + u" 字节，现在只有 " + now + u" 字节" + quoted,
        u"Erro de analisar fluxo\r\n  O arquivo ficou mais curto durante a leitura: tinha " + had + u" bytes ao ser aberto, agora tem " + now +
            quoted}},
      {"written, opened and written after the first read within one tick, stamped to the tick", writtenAfterFirstRead, {}, changed,
       plat::StampTick()},
      {"written, opened and written after the first read within one second, stamped in whole seconds", writtenAfterFirstRead, {},
       changed, varn_test::kWholeSecond},
      {"written, opened and written after the first read within 10 ms, stamped in 10 ms steps", writtenAfterFirstRead, {}, changed,
       varn_test::kWholeSecond / 100},
      {"written, opened and written after the first read within two seconds, stamped in two-second steps", writtenAfterFirstRead, {},
       changed, 2 * varn_test::kWholeSecond},
      {"written again and again while it is opened, and after the first read, stamped in whole seconds", writtenAfterFirstRead, {},
       changed, varn_test::kWholeSecond, Case::Way::Rewritten},
      {"held open for writing by another program from before the open on", {}, {},
       {u"Parse Stream Error\r\n  Another program is writing the file" + quoted, u"解析流错误\r\n  另一个程序正在写入该文件" + quoted,
        u"Erro de analisar fluxo\r\n  Outro programa está gravando o arquivo" + quoted},
       0, Case::Way::Held},
      {"opened for writing by another program during the read, under the lease",
       [&](uint64_t read) {
         if (read == 1) {
           EXPECT_TRUE(varn_test::FileWaits::HoldsBackWriters(path.string())) << "opened for writing while it was read";
         }
       },
       {}, {u"", u"", u""}, 0, Case::Way::Leased},
      {"its mode set and a link made and removed during the read, under the lease",
       [&](uint64_t read) {
         if (read == 1) {
           EXPECT_TRUE(varn_test::FileWaits::ChangesItsMetadata(path.string()));
         }
       },
       {}, {u"", u"", u""}, 0, Case::Way::Leased},
      {"its lease taken back by the system during the read",
       [&](uint64_t read) {
         if (read == 1) {
           EXPECT_TRUE(waits->TakeTheLeaseBack());
         }
       },
       {}, changed, 0, Case::Way::Leased},
  };
  const int languages[] = {LangEnglish, LangChinese, LangPortuguese};
  for (const Case& c : cases) {
    for (size_t l = 0; l < std::size(languages); ++l) {
      SCOPED_TRACE(std::string(c.name) + ", language " + std::to_string(l));
      SetUiLanguage(languages[l]);
      WriteProjectFileBytes(before, file);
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
        waits->RewriteAtEachWait(path.string(), before.data(), before.size(), c.step);
      } else if (c.step > 0) {
        ASSERT_TRUE(waits->Write(path.string(), before.data(), before.size(), c.step));
      }
      const int writer = c.way == Way::Held ? open(path.c_str(), O_WRONLY | O_CLOEXEC) : -1;
      int64_t opened = -1;  // the last read after which the reader went on, 0 once opened
      PushNewProject();
      RepairNotes notes;
      EXPECT_EQ(varn_test::ErrorText(
                    [&] {
                      ActedOnFile source(path, [&](uint64_t read) {
                        opened = int64_t(read);
                        if (c.afterRead) c.afterRead(read);
                      }, c.beforeCheck);
                      ReadProjectStream(source, notes);
                    },
                    u""),
                c.errors[l]);
      PopNewProject();
      if (writer >= 0) close(writer);
      if (c.way == Way::Rewritten || c.way == Way::Held) {
        EXPECT_EQ(opened, -1) << "read before its stamp settled or its lease was granted";
        EXPECT_EQ(waits->Waited(), plat::LongestFileWait());
      }
      waits.reset();
    }
  }
  SetUiLanguage(LangEnglish);
}

// A file written in place by another thread while it is read, the writer set off at every moment
// of the reading (once it is opened, and after each of the reader's reads in turn) and writing
// while the reader goes on:
// another text at its start and its end, a record that claims more than it holds, or half of the
// file. Whatever the reader met, it ends in the project the file held when it was opened, or in
// the refusal that says that the file changed or became shorter: never in a project the file
// never held, nor in a fault of what it read. (The address sanitizer's build runs this too.)
TEST_F(ProjectFile, AFileWrittenByAnotherThreadWhileItIsReadGivesWhatItHeldOrTheRefusal) {
  varn_test::PushSampleProject(300);
  const StreamBytes before = Saved();
  StreamBytes damaged = before;
  AddToLength(damaged, size_t(varn_test::RecordAt(before, {"ProgramBlock", "#2", "value", "#2", "#1"})) + 3, 1000);
  const StreamBytes afters[] = {WithTextsChanged(before), damaged, StreamBytes(before.begin(), before.begin() + std::ptrdiff_t(before.size() / 2))};
  const std::filesystem::path path = dir / "written.qmw";
  const std::u16string file = Path("written.qmw");
  // The project the file holds, as the reader makes it of the unchanged file.
  std::optional<Project> held;
  auto read = [&](StreamSource& source) {
    PushNewProject();
    RepairNotes notes;
    const std::u16string error = varn_test::ErrorText([&] { ReadProjectStream(source, notes); }, u"");
    if (error.empty() && held) varn_test::ExpectSameStoredProject(*held, CurrentProject());
    if (error.empty() && !held) held = CurrentProject();
    PopNewProject();
    return error;
  };
  uint64_t reads = 0;
  WriteProjectFileBytes(before, file);
  {
    ActedOnFile source(path, [&](uint64_t read) { reads = read; });
    ASSERT_EQ(read(source), u"");
  }
  const std::u16string changed = u"Parse Stream Error\r\n  The file was changed while it was read : \"" + file + u"\"";
  const std::u16string shorter = u"Parse Stream Error\r\n  The file became shorter while it was read: it had " + Decimal(before.size()) + u" bytes when opened, ";
  for (size_t a = 0; a < std::size(afters); ++a) {
    const StreamBytes& after = afters[a];
    for (uint64_t moment = 0; moment <= reads; ++moment) {
      SCOPED_TRACE("written as " + std::to_string(a) + " after read " + std::to_string(moment));
      WriteProjectFileBytes(before, file);
      varn_test::InPlaceWriter writer(path.string(), after.data(), after.size());
      std::u16string error;
      {
        // The reader goes on once the writer is about to write.
        ActedOnFile source(path, [&](uint64_t read) {
          if (read == moment) writer.SetOff();
        });
        error = read(source);
      }
      writer.Join();
      EXPECT_TRUE(error.empty() || error == changed || (error.starts_with(shorter) && error.ends_with(u" now : \"" + file + u"\"")))
          << plat::Utf16ToUtf8(error);
    }
  }
}

TEST_F(ProjectFile, ValuesTheModelNeverHoldsAreRefused) {
  using Edit = std::function<void(Project&)>;
  auto element = [](Project& p, size_t i) -> LadElement& {
    return FindPou(0, p.programBlocks).history.networks[1].lad.elements[i];
  };
  struct Case {
    const char* name;
    Edit edit;
    std::u16string place;  // where in the project, as Save names a place
  };
  const std::u16string network0 = u"block \"MAIN (INT0)\", network 0: the record";
  const std::u16string network1 = u"block \"MAIN (INT0)\", network 1: the record";
  auto inElement = [](int n) { return u"block \"MAIN (INT0)\", network 1, element " + Decimal(uint64_t(n)) + u": the record"; };
  const Case cases[] = {
      {"view mode 0", [](Project& p) { p.programBlocks.viewMode = 0; }, u"The record"},
      {"network form 3", [](Project& p) { FindPou(0, p.programBlocks).history.networks[0].form = 3; }, network0},
      {"element kind 0", [&](Project& p) { element(p, 0).kind = 0; }, inElement(1)},
      {"element kind 8", [&](Project& p) { element(p, 0).kind = 8; }, inElement(1)},
      {"vertical link of a contact", [&](Project& p) { element(p, 4).kind = LadKindContact; }, inElement(5)},
      {"column -1", [&](Project& p) { element(p, 0).column = -1; }, inElement(1)},
      {"column past the limit", [&](Project& p) { element(p, 0).column = LadMaxCoordinate + 1; }, inElement(1)},
      {"row -1", [&](Project& p) { element(p, 2).row = -1; }, inElement(3)},
      {"pin -1", [&](Project& p) { element(p, 1).powerIn[1].id = -1; }, inElement(2)},
      {"operand slot past the limit", [&](Project& p) { element(p, 1).operandsIn[0].index = 1 << 30; }, inElement(2)},
      {"negative column count", [](Project& p) { FindPou(0, p.programBlocks).history.networks[1].lad.columns = -1; }, network1},
      {"huge row count",
       [](Project& p) { FindPou(0, p.programBlocks).history.networks[1].lad.rows = LadMaxExtent + 1; }, network1},
  };
  for (const Case& c : cases) {
    Project& project = varn_test::PushSampleProject();
    c.edit(project);
    WriteProjectFile(Path());
    // Where the value lies in the project is named, then the record that holds it and the byte
    // where that begins.
    const std::u16string error = Open(false);
    EXPECT_EQ(error.rfind(u"Parse Stream Error\r\n  " + c.place + u" \"", 0), 0u) << c.name << ": " << plat::Utf16ToUtf8(error);
    EXPECT_TRUE(error.ends_with(u" is damaged")) << c.name << ": " << plat::Utf16ToUtf8(error);
  }

  // Counts inside the range but not the diagram's are recomputed from the elements.
  Project& project = varn_test::PushSampleProject();
  LadDiagram& lad = FindPou(0, project.programBlocks).history.networks[1].lad;
  const LadDiagram right = lad;
  lad.columns = 40;
  lad.rows = 0;
  WriteProjectFile(Path());
  EXPECT_EQ(Open(true), u"");
  EXPECT_EQ(FindPou(0, CurrentProject().programBlocks).history.networks[1].lad, right);
}

TEST_F(ProjectFile, DamagedFilesFailWithTheCoreErrorsOnly) {
  varn_test::PushSampleProject();
  const StreamBytes good = Saved();
  std::mt19937 random(7);
  int opened = 0;
  for (int round = 0; round < 300; ++round) {
    StreamBytes bytes = good;
    const size_t at = std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random);
    if (round % 3 == 0) {
      bytes.resize(at);
    } else {
      bytes[at] = static_cast<uint8_t>(random());
    }
    Tovra::PushNewProject();
    RepairNotes notes;
    try {
      LoadProjectBytes(bytes, notes);
      ++opened;
    } catch (const ExceptionError&) {
    }
    PopNewProject();
  }
  EXPECT_GT(opened, 0);  // some bytes (in texts) change nothing structural
}

TEST_F(ProjectFile, ASystemPageAndLadNetworksAreStoredAsLaidOut) {
  Project& project = varn_test::PushSampleProject();
  std::vector<uint8_t>& page0 = project.systemBlock.pages.current.at(0).bytes;
  page0.resize(17);
  for (size_t i = 0; i < page0.size(); ++i) page0[i] = static_cast<uint8_t>(0xEE - i);
  const StreamBytes bytes = SaveProjectBytes(project);
  const std::optional<StreamRecordRef> system = FirstStreamRecord(StreamRecords(WholeStream(bytes)), "SystemBlock");
  ASSERT_TRUE(system);
  // The first entry is page 0: "key", then "value" with its header and one byte record each.
  const std::vector<StreamRecordRef> section = varn_test::RecordsOf(RecordValue(bytes, *system));
  const std::vector<StreamRecordRef> entry = varn_test::RecordsOf(RecordValue(bytes, section[0]));
  const std::vector<StreamRecordRef> page = varn_test::RecordsOf(RecordValue(bytes, entry[1]));
  std::vector<uint8_t> stored;
  for (const StreamRecordRef& r : page) {
    if (!StreamKeyEquals(bytes, r, "#2")) continue;
    uint8_t b = 0;
    LoadByteLeaf(RecordValue(bytes, r), b);
    stored.push_back(b);
  }
  EXPECT_EQ(stored, page0);
  SystemBlockTable back;
  LoadSystemBlockSection(RecordValue(bytes, *system), back);
  EXPECT_EQ(back.pages.current, project.systemBlock.pages.current);

  // A LAD network still writes its STL member, empty; an empty diagram writes no elements.
  StreamBytes network;
  SaveNetwork(Network(), network);
  const std::vector<StreamRecordRef> members = varn_test::RecordsOf(WholeStream(network));
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(StreamKey(network, members[1]), "#2");
  EXPECT_EQ(members[1].end, members[1].begin);
  EXPECT_EQ(varn_test::RecordsOf(RecordValue(network, members[2])).size(), 2u);
}

TEST_F(ProjectFile, StlNamesAndNumbersAreJoinedAndSplitAtTheLastHash) {
  struct Case {
    const char16_t* mnemonic;
    int32_t number;
    const char16_t* stored;
    const char16_t* readMnemonic;
    int32_t readNumber;
  };
  const Case cases[] = {
      {u"CALL", 3, u"CALL#3", u"CALL", 3},
      {u"CALL", 0, u"CALL", u"CALL", 0},
      {u"A#B", 7, u"A#B#7", u"A#B", 7},
      // A name holding a "#" keeps its number 0 in the file, so that it is cut at the same "#".
      {u"LD#x", 0, u"LD#x#0", u"LD#x", 0},
  };
  for (const Case& c : cases) {
    Network network;
    network.form = FormStl;
    StlLine line;
    line.mnemonic = c.mnemonic;
    line.number = c.number;
    network.stlLines = {line};
    StreamBytes bytes;
    SaveNetwork(network, bytes);
    EXPECT_NE(std::u16string(plat::Utf8ToUtf16(std::string(bytes.begin(), bytes.end()))).find(c.stored),
              std::u16string::npos)
        << plat::Utf16ToUtf8(c.stored);
    Network back;
    LoadNetwork(WholeStream(bytes), back);
    ASSERT_EQ(back.stlLines.size(), 1u);
    EXPECT_EQ(back.stlLines[0].mnemonic, c.readMnemonic);
    EXPECT_EQ(back.stlLines[0].number, c.readNumber);
  }
}

TEST_F(ProjectFile, ElementMembersAreAllRequiredAndUnknownOnesSkipped) {
  const LadElement element = varn_test::SampleLadNetwork(2).lad.elements[1];
  StreamBytes bytes;
  SaveLadElement(element, bytes);
  const Records members = Split(bytes);
  ASSERT_EQ(members.back().first, "#11");

  Records extra = members;
  extra.push_back({"#12", TextValue(u"later")});
  LadElement back;
  LoadLadElement(WholeStream(Join(extra)), back);
  EXPECT_EQ(back, element);

  for (const auto& [key, value] : members) {
    Records missing = members;
    Remove(missing, key);
    if (key == "#6" || key == "#7" || key == "#8" || key == "#9" || key == "#10" || key == "#11") {
      // A vector member whose records are all gone reads as empty.
      LoadLadElement(WholeStream(Join(missing)), back);
      continue;
    }
    EXPECT_THROW(LoadLadElement(WholeStream(Join(missing)), back), ExceptionParseStreamError) << key;
  }
}

// An element's name may hold a "#" of its own too; copied and pasted, it stays as it was.
TEST_F(ProjectFile, ElementNamesHoldingAHashKeepTheirNumber) {
  Network lad = varn_test::SampleLadNetwork(1);
  lad.lad.elements[0].name = u"X#Y";
  lad.lad.elements[0].number = 0;
  const StreamBytes once = MakeNetworksPayload({lad});
  const ClipboardPayload payload = ReadClipboardPayload(once);
  ASSERT_EQ(payload.networks.size(), 1u);
  EXPECT_EQ(payload.networks[0], lad);
  EXPECT_EQ(MakeNetworksPayload(payload.networks), once);
}

TEST_F(ProjectFile, ClipboardPayloadsRoundTrip) {
  const Network lad = varn_test::SampleLadNetwork(3);
  Network stl;
  stl.form = FormStl;
  stl.stlLines = {StlLine{u"LD", 0, {u"I0.0"}, {u"note"}}};
  const std::vector<Network> networks = {lad, stl, Network()};
  ClipboardPayload payload = ReadClipboardPayload(MakeNetworksPayload(networks));
  EXPECT_EQ(payload.kind, ClipboardPayload::Kind::Networks);
  EXPECT_EQ(payload.networks, networks);

  // Cells relative to the cursor may lie left of and above it.
  std::vector<LadElement> cells = {lad.lad.elements[0], lad.lad.elements[3]};
  cells[0].column = -2;
  cells[0].row = -1;
  const StreamBytes cellBytes = MakeCellsPayload(cells);
  const Records top = Split(cellBytes);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].first, "clipboard_ladunit");
  EXPECT_EQ(Split(top[0].second).size(), 2u);
  payload = ReadClipboardPayload(cellBytes);
  EXPECT_EQ(payload.kind, ClipboardPayload::Kind::Cells);
  EXPECT_EQ(payload.elements, cells);

  // Not ours: two records, or another key. Malformed: the stream error.
  StreamBytes two = MakeNetworksPayload({});
  const StreamBytes more = MakeCellsPayload({});
  two.insert(two.end(), more.begin(), more.end());
  EXPECT_EQ(ReadClipboardPayload(two).kind, ClipboardPayload::Kind::None);
  EXPECT_EQ(ReadClipboardPayload(Join({{"clipboard_other", {}}})).kind, ClipboardPayload::Kind::None);
  StreamBytes badKind = MakeCellsPayload({lad.lad.elements[0]});
  Records bad = Split(badKind);
  Records element = Split(Split(bad[0].second)[0].second);
  Set(element, "#4", Split(Join({{"x", [] {
                                          StreamBytes b;
                                          SaveIntLeaf(9, b);
                                          return b;
                                        }()}}))[0].second);
  bad[0].second = Join({{"#1", Join(element)}});
  EXPECT_THROW(ReadClipboardPayload(Join(bad)), ExceptionParseStreamError);

  // Runs of zero bytes (records of no name and no value) are walked as a file's walk takes them:
  // before the networks and between them they are skipped; 9 zero bytes leave 4 that no record
  // holds.
  auto withZeros = [](const std::vector<Network>& around, size_t zeros, size_t at) {
    StreamBytes value;
    for (size_t i = 0; i < around.size(); ++i) {
      if (i == at) value.resize(value.size() + zeros);
      StreamBytes network;
      SaveNetwork(around[i], network);
      const StreamBytes record = RecordOf("#1", network);
      value.insert(value.end(), record.begin(), record.end());
    }
    return RecordOf(ClipboardNetworksKey, value);
  };
  EXPECT_EQ(ReadClipboardPayload(withZeros(networks, size_t(5) << 20, 0)).networks, networks);
  EXPECT_EQ(ReadClipboardPayload(withZeros(networks, 10, 1)).networks, networks);
  EXPECT_THROW(ReadClipboardPayload(withZeros(networks, 9, 1)), ExceptionParseStreamError);

  // A payload larger than a project file can hold is refused at once, saying so, before a byte of
  // it is looked at; one of the most it may hold is read (its zero bytes at their speed). The
  // bytes lie in a mapping that takes no memory where it is not written.
  const size_t mapped = size_t(MostClipboardPayloadBytes) + 1;
  void* map = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(map, MAP_FAILED);
  auto* huge = static_cast<uint8_t*>(map);
  EXPECT_EQ(varn_test::ErrorText([&] { ReadClipboardPayload(StreamView(huge, mapped)); }),
            u"Parse Stream Error\r\n  The clipboard holds " + Decimal(mapped) + u" bytes, more than the " + Decimal(MostClipboardPayloadBytes) +
                u" bytes a project file can hold");
  const StreamBytes head = RecordOf(ClipboardNetworksKey, {});
  std::copy(head.begin(), head.end(), huge);
  const uint32_t value = uint32_t(MostClipboardPayloadBytes - head.size());
  for (int i = 0; i < 4; ++i) huge[head.size() - 4 + size_t(i)] = uint8_t(value >> (8 * i));
  const ClipboardPayload most = ReadClipboardPayload(StreamView(huge, mapped - 1));
  EXPECT_EQ(most.kind, ClipboardPayload::Kind::Networks);
  EXPECT_TRUE(most.networks.empty());
  munmap(map, mapped);
}

