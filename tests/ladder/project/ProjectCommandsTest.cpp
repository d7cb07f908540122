// The project commands on the project list: New, Change PLC Type, Save; what they send to the
// windows and show the user, and what a failure leaves.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>

#include "ProjectSample.h"
#include "env/Environment.h"
#include "env/LadMetrics.h"
#include "env/Language.h"
#include "ladder/model/ModelTest.h"
#include "platform/text/Text.h"
#include "project/ProjectCommands.h"
#include "project/ProjectFile.h"
#include "project/ProjectList.h"
#include "support/ChildProcess.h"
#include "support/NormalUser.h"
#include "support/RecordingGuiEvents.h"
#include "support/TempDir.h"

using namespace Tovra;
using varn_test::RecordingPrompts;

namespace {

class ProjectCommands : public varn_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    PlcType& fx = varn_test::FxPlcType();
    fx.DataBlock = {4, 1, 100, 4};
    fx.StatusChart = {4, 1, 64, 4};
    GetEnvironment().PlcConfig.ViewZoom = 100;
    GetEnvironment().PlcConfig.PlcName = u"FIX-STD";
  }

  RecordingPrompts prompts;
  Tovra::Test::RecordingGuiEvents events;
};

}  // namespace

TEST_F(ProjectCommands, NewBuildsTheConfiguredTypesInitialProject) {
  Project& previous = varn_test::PushSampleProject();
  ASSERT_TRUE(CreateNewProject(prompts));
  Environment& env = GetEnvironment();
  ASSERT_EQ(env.ProjectList.size(), 1u);
  const Project& project = CurrentProject();
  EXPECT_NE(&project, &previous);
  EXPECT_EQ(project.plcType, &varn_test::TestPlcType());
  EXPECT_EQ(project.symbolTables.tables.ListIds(), std::vector<uint32_t>{0});
  EXPECT_EQ(project.dataBlocks.pages.ListIds(), std::vector<uint32_t>{0});
  EXPECT_EQ(project.systemBlock.pages.current.size(), project.systemBlock.pages.defaults.size());
  EXPECT_EQ(ListPouNumbers(project.programBlocks), (std::vector<uint32_t>{0, SubroutineNumberBase}));
  EXPECT_EQ(project.statusCharts.charts.ListIds(), std::vector<uint32_t>{0});
  EXPECT_EQ(project.statusCharts.GetChartCells(0).size(), 256u);
  EXPECT_EQ(project.monitorCache.indirect.size(), MonitorIndirectCount);
  EXPECT_EQ(events.EventNumbers(), std::vector<int32_t>{GuiEventProjectLoaded});
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ProjectCommands, NewOfATypeNoLongerInstalledKeepsTheProjectAndTheConfiguredType) {
  Project& previous = varn_test::PushSampleProject();
  GetEnvironment().PlcConfig.PlcName = u"FIX-GONE";
  EXPECT_FALSE(CreateNewProject(prompts));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, u"PLC Type Error");
  EXPECT_EQ(prompts.messages[0].icon, PromptIcon::Hand);
  EXPECT_EQ(GetEnvironment().ProjectList.size(), 1u);
  EXPECT_EQ(&CurrentProject(), &previous);
  EXPECT_EQ(previous.plcType, &varn_test::TestPlcType());
  // New changes no choice of the user's: the configuration still names the type asked for.
  EXPECT_EQ(GetEnvironment().PlcConfig.PlcName, u"FIX-GONE");
  EXPECT_FALSE(GetLadMetrics().Fx);
  EXPECT_TRUE(events.EventNumbers().empty());
}

TEST_F(ProjectCommands, ChangePlcTypeCarriesTheSectionsOverByIdAndReportsTheRepairs) {
  Project& previous = varn_test::PushSampleProject();
  ASSERT_EQ(previous.dataBlocks.InsertPage(), 1u);
  previous.programBlocks.viewMode = FormStl;
  const Project before = previous;
  PlcType& fx = varn_test::FxPlcType();
  fx.DataBlock.SizePage = 1;  // page 1 has no place in the new type

  ASSERT_TRUE(ChangePlcType(u"FIX-FX", prompts));
  ASSERT_EQ(GetEnvironment().ProjectList.size(), 1u);
  const Project& project = CurrentProject();
  EXPECT_EQ(project.plcType, &fx);
  EXPECT_EQ(GetEnvironment().PlcConfig.PlcName, u"FIX-FX");
  EXPECT_TRUE(GetLadMetrics().Fx);
  EXPECT_EQ(project.dataBlocks.pages.ListIds(), std::vector<uint32_t>{0});
  EXPECT_EQ(project.dataBlocks.pages.current.at(0).rows[0].address, u"VB100");
  EXPECT_EQ(project.symbolTables.tables.ListIds(), before.symbolTables.tables.ListIds());
  EXPECT_EQ(project.symbolTables.tables.current.at(0).rows[0].name, u"Motor");
  EXPECT_EQ(project.programBlocks.viewMode, FormStl);
  EXPECT_EQ(FindPou(0, project.programBlocks).history.networks, FindPou(0, before.programBlocks).history.networks);
  EXPECT_EQ(project.programBlocks.mainTable.current.at(0).header.comment, u"主程序");
  EXPECT_EQ(project.statusCharts.charts.ListIds(), before.statusCharts.charts.ListIds());
  // The FX type has no I area: the chart cell that named one is emptied, not kept unusable.
  EXPECT_EQ(before.statusCharts.GetChartCells(0)[0].address, u"I0.0");
  EXPECT_EQ(project.statusCharts.GetChartCells(0)[0].address, u"");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].icon, PromptIcon::Exclamation);
  EXPECT_NE(prompts.messages[0].text.find(u"DAT_1 (DAT1): removed"), std::u16string::npos)
      << plat::Utf16ToUtf8(prompts.messages[0].text);
  // The same lines go to the output pane once the project is loaded (which empties the pane), in
  // one step.
  const std::vector<Tovra::Test::RecordedGuiEvent> sent = events.Events();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Event, GuiEventProjectLoaded);
  EXPECT_EQ(sent[1].Event, GuiEventOutputLines);
  ASSERT_GE(sent[1].Lines.size(), 2u);
  std::u16string shown = sent[1].Lines[0];
  for (size_t i = 1; i < sent[1].Lines.size(); ++i) shown += u"\r\n" + sent[1].Lines[i].substr(4);
  EXPECT_EQ(shown, prompts.messages[0].text);

  // Back to a name that no type has: nothing changes, the FX type stays selected.
  prompts.messages.clear();
  EXPECT_FALSE(ChangePlcType(u"FIX-GONE", prompts));
  EXPECT_EQ(prompts.messages.at(0).text, u"PLC Type Error");
  EXPECT_EQ(&CurrentProject(), &project);
  EXPECT_EQ(GetEnvironment().PlcConfig.PlcName, u"FIX-FX");
  EXPECT_TRUE(GetLadMetrics().Fx);
}

// To a type whose instructions take fewer operands, the change cuts every element's operand and
// pin lists to what they take and names each element in the notes, before anything is saved: Save
// then writes the project. An STL line keeps its operands, being bounded by its bytes alone.
TEST_F(ProjectCommands, ChangePlcTypeToFewerOperandsNamesEveryElementBeyondThem) {
  PlcType& fx = varn_test::FxPlcType();
  struct Restore {
    PlcType& type;
    decltype(PlcType::SymbolVar) limits;
    ~Restore() { type.SymbolVar = limits; }
  } restore{fx, fx.SymbolVar};
  fx.SymbolVar.SizeItemSbr = 4;  // a subroutine call takes 4 operands, and no instruction of the type more
  Project& previous = varn_test::PushSampleProject();
  std::vector<Network>& networks = FindPou(0, previous.programBlocks).history.networks;
  networks[0].stlLines[1].operands.resize(10, u"VW4");
  networks[1].lad.elements[1].operandsIn.resize(6, PinText(0, u"IN", u"VW4"));
  networks[1].lad.elements[1].powerIn.resize(5, IdText{0, u"IN"});
  networks[2] = varn_test::SampleLadNetwork(2);
  networks[2].lad.elements[0].operandsId.resize(5, PinText(0, u"bit", u"I0.0"));
  const Project before = previous;

  ASSERT_TRUE(ChangePlcType(u"FIX-FX", prompts));
  const Project& project = CurrentProject();
  ASSERT_EQ(MostOperands(project), 4);
  ASSERT_EQ(prompts.messages.size(), 1u);
  const std::u16string notes = prompts.messages[0].text + u"\r\n";
  const std::u16string cut = u": the operands past the 4 an instruction of the PLC type takes were removed";
  for (const std::u16string& element : {u"block \"MAIN (INT0)\", network 1, element at column 2, row 1" + cut,
                                        u"block \"MAIN (INT0)\", network 2, element at column 1, row 1" + cut}) {
    EXPECT_NE(notes.find(element + u"\r\n"), std::u16string::npos) << plat::Utf16ToUtf8(notes);
    EXPECT_EQ(notes.find(element), notes.rfind(element)) << "noted once: " << plat::Utf16ToUtf8(element);
  }
  EXPECT_EQ(notes.find(u"network 0"), std::u16string::npos) << plat::Utf16ToUtf8(notes);
  const std::vector<Network>& now = FindPou(0, project.programBlocks).history.networks;
  EXPECT_EQ(now[0].stlLines, FindPou(0, before.programBlocks).history.networks[0].stlLines);
  const LadElement& box = now[1].lad.elements[1];
  const LadElement& boxBefore = FindPou(0, before.programBlocks).history.networks[1].lad.elements[1];
  EXPECT_EQ(box.operandsIn, std::vector<PinText>(boxBefore.operandsIn.begin(), boxBefore.operandsIn.begin() + 4));
  EXPECT_EQ(box.powerIn, std::vector<IdText>(boxBefore.powerIn.begin(), boxBefore.powerIn.begin() + 4));
  EXPECT_EQ(now[2].lad.elements[0].operandsId.size(), 4u);

  varn_test::TempDir dir;
  prompts.messages.clear();
  EXPECT_TRUE(SaveProjectFile(plat::Utf8ToUtf16((dir / "fx.qmw").string()), prompts));
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ProjectCommands, SaveLeavesTheProjectAndItsModifiedFlagAlone) {
  varn_test::TempDir dir;
  Project& project = varn_test::PushSampleProject();
  const Project before = project;
  Environment& env = GetEnvironment();
  env.ProjectModified = true;
  EXPECT_TRUE(SaveProjectFile(plat::Utf8ToUtf16((dir / "a.qmw").string()), prompts));
  EXPECT_TRUE(env.ProjectModified);
  EXPECT_TRUE(project.programBlocks == before.programBlocks && project.symbolTables == before.symbolTables);
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_TRUE(events.EventNumbers().empty());

  // A failed save shows why and leaves the project modified. A file the user made read-only is
  // refused even where its folder may be written (under root, which may write any file, the
  // save runs as nobody) and keeps its bytes; a file the user may write in a folder the user may
  // not is refused naming the folder; a link that another user planted in a shared sticky folder
  // (as /tmp) is not followed; what is not a file is not replaced.
  chmod(dir.Path().c_str(), 0711);
  std::filesystem::create_directory(dir / "shared");
  chmod((dir / "shared").c_str(), 0777);
  const auto locked = dir.Write("shared/locked.qmw", "old");
  chmod(locked.c_str(), 0444);
  std::filesystem::create_directory(dir / "closed");
  const auto open = dir.Write("closed/open.qmw", "old");
  chmod(open.c_str(), 0666);
  chmod((dir / "closed").c_str(), 0555);
  std::filesystem::create_directory(dir / "sticky");
  chmod((dir / "sticky").c_str(), 01777);
  const auto notes = dir.Write("notes.txt", "the user's notes");
  const auto planted = dir / "sticky" / "new.qmw";
  ASSERT_EQ(symlink(notes.c_str(), planted.c_str()), 0);
  const bool otherUsersLink = lchown(planted.c_str(), varn_test::AsNormalUser::kNobody, varn_test::AsNormalUser::kNobody) == 0;
  const auto fifo = dir / "fifo.qmw";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  auto quoted = [](const std::filesystem::path& path) { return u"\"" + plat::Utf8ToUtf16(path.string()) + u"\""; };
  struct Case {
    const char* name;
    std::filesystem::path path;
    std::u16string detail;
    bool asNormalUser;
    int language = LangEnglish;  // and the system's reason in it
  };
  const Case cases[] = {
      {"a folder that is not there", dir / "no" / "a.qmw", u"No such file or directory : " + quoted(dir / "no" / "a.qmw"), false},
      {"a read-only file", locked, u"Permission denied : " + quoted(locked), true},
      {"a read-only file, in Portuguese", locked, u"Permissão negada : " + quoted(locked), true, LangPortuguese},
      {"a file in a folder the user may not write", open,
       u"The folder " + quoted(dir / "closed") + u" cannot be written (Permission denied)", true},
      {"a file in a folder the user may not write, in Chinese", open, u"无法写入文件夹 " + quoted(dir / "closed") + u"（权限不够）",
       true, LangChinese},
      {"another user's link in a shared sticky folder", planted, u"Permission denied : " + quoted(planted), false},
      {"a FIFO", fifo, quoted(fifo) + u" is a FIFO (named pipe), not a file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.path == planted && !otherUsersLink) {
      std::printf("[  SKIPPED ] %s: needs root to make\n", c.name);
      continue;
    }
    prompts.messages.clear();
    SetUiLanguage(c.language);
    {
      std::optional<varn_test::AsNormalUser> user;
      if (c.asNormalUser) user.emplace();
      EXPECT_FALSE(SaveProjectFile(plat::Utf8ToUtf16(c.path.string()), prompts));
    }
    const std::u16string heading = ExceptionParseStreamError().Message();
    SetUiLanguage(LangEnglish);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, heading + u"\r\n  " + c.detail);
    EXPECT_EQ(prompts.messages[0].icon, PromptIcon::Hand);
    EXPECT_TRUE(env.ProjectModified);
  }
  EXPECT_EQ(varn_test::ReadBytes(locked), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "shared"), {}), 1);
  EXPECT_EQ(varn_test::ReadBytes(open), "old");
  EXPECT_EQ(varn_test::ReadBytes(notes), "the user's notes");
  EXPECT_TRUE(std::filesystem::is_symlink(planted));
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  chmod((dir / "closed").c_str(), 0755);
}

// A save builds the file's bytes in one buffer reserved from the size of the project's records
// (those it was opened from, or last saved to), with room for what edits add, so that the buffer
// does not grow piece by piece; the bytes are the same either way. Records of the file that the
// project does not hold decide nothing: a save never fails for the size of the file opened.
TEST_F(ProjectCommands, ASaveReservesTheRecordsItWasOpenedFromOrLastSavedTo) {
  varn_test::TempDir dir;
  const std::u16string path = plat::Utf8ToUtf16((dir / "a.qmw").string());
  Project& sample = varn_test::PushSampleProject();
  EXPECT_EQ(sample.fileBytes, 0u);
  const StreamBytes unreserved = SaveProjectBytes(sample);
  ASSERT_TRUE(SaveProjectFile(path, prompts));
  EXPECT_EQ(sample.fileBytes, unreserved.size());

  ASSERT_TRUE(OpenProjectFile(path, prompts));
  Project& opened = CurrentProject();
  EXPECT_EQ(opened.fileBytes, unreserved.size());
  const StreamBytes reserved = SaveProjectBytes(opened);
  EXPECT_EQ(reserved, unreserved);
  // Room for what edits add, and not much more.
  EXPECT_GE(reserved.capacity(), opened.fileBytes + opened.fileBytes / 8);
  EXPECT_LE(reserved.capacity(), opened.fileBytes + opened.fileBytes / 4 + 4096);

  // A file that cannot be opened leaves the project as it was.
  EXPECT_FALSE(OpenProjectFile(plat::Utf8ToUtf16((dir / "none.qmw").string()), prompts));
  EXPECT_EQ(CurrentProject().fileBytes, unreserved.size());

  // The project followed by ten records of almost 4 GiB that nobody uses: a sparse file of 40 GiB
  // that holds a few kilobytes on disk. Its project's records decide the room.
  const auto large = dir / "large.qmw";
  {
    std::ofstream out(large, std::ios::binary);
    out.write(reinterpret_cast<const char*>(unreserved.data()), std::streamsize(unreserved.size()));
  }
  uint64_t size = unreserved.size();
  {
    std::fstream out(large, std::ios::binary | std::ios::in | std::ios::out);
    const char head[] = {'E', 'x', 't', 'r', 'a', 0, char(0xF0), char(0xFF), char(0xFF), char(0xFF)};
    for (int i = 0; i < 10; ++i) {
      out.seekp(std::streamoff(size));
      out.write(head, sizeof head);
      size += sizeof head + 0xFFFFFFF0u;
    }
  }
  std::filesystem::resize_file(large, size);
  ASSERT_GT(size, uint64_t(40) << 30);
  ASSERT_TRUE(OpenProjectFile(plat::Utf8ToUtf16(large.string()), prompts)) << plat::Utf16ToUtf8(prompts.messages.at(0).text);
  EXPECT_EQ(CurrentProject().fileBytes, unreserved.size());
  EXPECT_LE(SaveProjectBytes(CurrentProject()).capacity(), unreserved.size() + unreserved.size() / 4 + 4096);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // Saved where the process may take a gigabyte more at most (a sanitizer's allocator reserves
  // far more address space than that for itself): Save and Save As, to any path, work.
  const std::u16string copy = plat::Utf8ToUtf16((dir / "copy.qmw").string());
  const varn_test::ChildEnd saved = varn_test::RunInChild([&] {
    varn_test::LimitAddressSpace(size_t(1) << 30);
    RecordingPrompts childPrompts;
    return SaveProjectFile(plat::Utf8ToUtf16(large.string()), childPrompts) && SaveProjectFile(copy, childPrompts) ? 0 : 1;
  });
  EXPECT_TRUE(saved.exited && saved.code == 0) << saved.Describe();
  EXPECT_EQ(std::filesystem::file_size(dir / "copy.qmw"), unreserved.size());

  // A command run where the process may take 16 MiB more: refused with the message, and then
  // what must hold still holds. The child's exit code says what went wrong.
  auto runsOutOfMemory = [](const std::function<bool(RecordingPrompts&)>& command, const std::u16string& message,
                            const std::function<bool()>& holds) {
    const varn_test::ChildEnd end = varn_test::RunInChild([&] {
      varn_test::LimitAddressSpace(size_t(16) << 20);
      RecordingPrompts childPrompts;
      if (command(childPrompts)) return 1;
      if (childPrompts.messages.size() != 1 || childPrompts.messages[0].text != message) return 2;
      return holds() ? 0 : 3;
    });
    EXPECT_TRUE(end.exited && end.code == 0) << end.Describe() << " (1: done, 2: another message, 3: does not hold)";
  };

  // Memory that runs out in the middle of a save (comments of 48 MiB to convert, a megabyte each,
  // the most a file keeps of a line of a comment): the save is refused, saying so, the old file
  // is whole and the project stays modified.
  const std::string before = varn_test::ReadBytes(dir / "a.qmw");
  std::vector<SymbolRow>& rows = CurrentProject().symbolTables.tables.current.begin()->second.rows;
  rows.resize(std::max<size_t>(rows.size(), 24));
  for (size_t i = 0; i < 24; ++i) rows[i].comment = std::u16string(size_t(1) << 20, u'x');
  GetEnvironment().ProjectModified = true;
  runsOutOfMemory([&](RecordingPrompts& p) { return SaveProjectFile(path, p); },
                  u"Parse Stream Error\r\n  There is not enough memory to save the project",
                  [] { return GetEnvironment().ProjectModified; });
  EXPECT_EQ(varn_test::ReadBytes(dir / "a.qmw"), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);

  // Memory that runs out while a project is opened (its comments of 24 MiB in the file): the open
  // is refused, saying so, and the project stays.
  const std::u16string big = plat::Utf8ToUtf16((dir / "big.qmw").string());
  ASSERT_TRUE(SaveProjectFile(big, prompts));
  const Project* current = &CurrentProject();
  runsOutOfMemory([&](RecordingPrompts& p) { return OpenProjectFile(big, p); },
                  u"Parse Stream Error\r\n  There is not enough memory to open the project",
                  [&] { return &CurrentProject() == current && GetEnvironment().ProjectList.size() == 1; });
#endif
}

// A note of many lines: the output pane takes them all in one step, under the heading; the box
// shows the heading and the first lines, and when there are more, how many more the pane lists,
// in the window's language.
TEST_F(ProjectCommands, ShowRepairNotesBoxesTheFirstLinesAndThePaneEveryLine) {
  struct Case {
    int language;
    size_t lines;
    std::u16string more;  // the box's last line, empty when it shows every line
  };
  const Case cases[] = {
      {LangEnglish, 1, u""},
      {LangEnglish, RepairNotesBoxed, u""},
      {LangEnglish, RepairNotesBoxed + 1, u"...and 1 more change, listed in Information Output"},
      {LangEnglish, 30000, u"...and 29988 more changes, all listed in Information Output"},
      {LangChinese, 30, u"……另有 18 处更改，全部列在“信息输出”中"},
      {LangPortuguese, 30, u"...e mais 18 alterações, todas listadas em Saída de Informações"},
  };
  struct Restore {
    ~Restore() { SetUiLanguage(LangEnglish); }
  } restore;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    SetUiLanguage(c.language);
    RepairNotes notes;
    std::vector<std::u16string> lines;
    for (size_t i = 0; i < c.lines; ++i) {
      lines.push_back(u"block \"MAIN (INT0)\", network " + plat::Utf8ToUtf16(std::to_string(i)) + u": the comment \"x\"");
      notes.Lines.push_back(lines.back());
    }
    prompts.messages.clear();
    events.Clear();
    ShowRepairNotes(notes, prompts);
    const std::u16string heading = RepairNotesHeading();
    std::u16string box = heading;
    for (size_t i = 0; i < std::min(c.lines, RepairNotesBoxed); ++i) box += u"\r\n" + lines[i];
    if (!c.more.empty()) box += u"\r\n" + c.more;
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, box);
    const std::vector<Tovra::Test::RecordedGuiEvent> sent = events.Events();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Event, GuiEventOutputLines);
    std::vector<std::u16string> shown = {heading};
    for (const std::u16string& line : lines) shown.push_back(u"    " + line);
    EXPECT_EQ(sent[0].Lines, shown);
  }
}
