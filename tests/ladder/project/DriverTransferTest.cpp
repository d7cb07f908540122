#include "comm/DriverTransfer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ImageTestSupport.h"
#include "comm/OnlineState.h"
#include "env/Constant.h"
#include "env/Environment.h"
#include "model/LocalVariables.h"
#include "platform/text/Text.h"
#include "project/ProjectCommands.h"
#include "support/ErrorText.h"
#include "support/RecordingGuiEvents.h"

using namespace Tovra;

namespace {

// The test plug-in's own entries.
class DriverTransfer : public varn_test::ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    Entry<void (*)()>("TestDriverReset")();
    PlcConfig& config = GetEnvironment().PlcConfig;
    config.LinkType = 2;
    config.LinkStation = 3;
    config.LinkName = u"/dev/ttyS1";
    config.LinkParameter = u"9600";
    config.LinkParameterAdvanced = u"80";
  }
  void TearDown() override {
    Entry<void (*)()>("TestDriverReset")();
    GetEnvironment().OnlineState = 0;
    ImageTest::TearDown();
  }
  template <class Fn>
  static Fn Entry(const char* name) {
    void* entry = varn_test::TestPlcType().PlcDriverLibrary.LibraryHandle.Find(name);
    if (!entry) throw std::runtime_error(name);
    return reinterpret_cast<Fn>(entry);
  }
  static std::u16string Log() { return Entry<const char16_t* (*)()>("TestDriverLog")(); }
  static void SetResults(int download, int upload) { Entry<void (*)(int, int)>("TestDriverSetResults")(download, upload); }
  static void SetUploadPage(int kind, int id, const std::vector<uint8_t>& bytes) {
    Entry<void (*)(int, int, const unsigned char*, int)>("TestDriverSetUploadPage")(kind, id, bytes.data(),
                                                                                    int(bytes.size()));
  }
  static std::u16string Number(size_t n) { return varn_test::Wide(std::to_string(n)); }

  // MAIN with a constant, one data row, the system pages of a new project.
  static Project& SampleProject() {
    Project& project = PushStdProject();
    project.dataBlocks.SetRowType(0, 0, DataTypeWord);
    project.dataBlocks.SetRowAddress(0, 0, u"VW4");
    project.dataBlocks.SetRowValue(0, 0, u"100");
    SetStl(project, 0, u"LD I0.0\nMOVW 1000, VW10\n");
    return project;
  }

  varn_test::RecordingPrompts prompts;
};

// An empty page (a data page without rows, a block without arguments) is not handed over.
TEST_F(DriverTransfer, DownloadHandsOverTheNonEmptyPagesInOrder) {
  Project& project = SampleProject();
  ASSERT_EQ(project.dataBlocks.InsertPage(), 1u);
  const auto [image, count] = Compile();
  ASSERT_EQ(count, 0);
  ASSERT_TRUE(image.dataPages.at(1).empty());
  ASSERT_TRUE(DownloadThroughPlugin(prompts));
  EXPECT_TRUE(prompts.messages.empty());
  std::u16string expected = u"ClearData\nSetPageData 0 8\nClearSystem\n";
  for (const auto& [number, bytes] : image.systemPages)
    expected += u"SetPageSystem " + Number(size_t(number)) + u" " + Number(bytes.size()) + u"\n";
  expected += u"ClearProgramConst\nSetPageProgramConst 0 4\nClearProgramArgument\nClearProgramInstruction\n";
  expected += u"SetPageProgramInstruction 0 24\nSetPageProgramInstruction 65536 12\n";
  expected += u"SetCommPort 2 3 /dev/ttyS1 9600\nSetCommPortAdvabced 80\nExcuteUserDownload\n";
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(GetEnvironment().OnlineState, 0);

  // Without constants the constant page is only cleared.
  Entry<void (*)()>("TestDriverReset")();
  SetStl(project, 0, u"LD I0.0\n= V0.0\n");
  const auto [plain, errors] = Compile();
  ASSERT_EQ(errors, 0);
  ASSERT_EQ(plain.constantPool, ImageWords{});
  ASSERT_TRUE(DownloadThroughPlugin(prompts)) << plat::Utf16ToUtf8(prompts.messages.at(0).text);
  EXPECT_NE(Log().find(u"\nClearProgramConst\nClearProgramArgument\n"), std::u16string::npos) << plat::Utf16ToUtf8(Log());
}

TEST_F(DriverTransfer, DownloadThenUploadGivesTheSameImage) {
  Project& project = SampleProject();
  // The subroutine has parameters, so that its argument page is not empty.
  Pou& sbr = FindPou(0x10000, project.programBlocks);
  sbr.locals.clear();
  for (auto [section, type] : {std::pair{SectionIn, int32_t(DataTypeWord)}, {SectionOut, int32_t(DataTypeBool)}}) {
    SymbolRow row(section);
    row.type = type;
    row.name = section == SectionIn ? u"speed" : u"done";
    sbr.locals.push_back(row);
  }
  LayOutLocals(0x10000);
  UpdateSubroutineInterface(0x10000);
  const auto [before, count] = Compile();
  ASSERT_EQ(count, 0);
  ASSERT_FALSE(before.argumentPages.at(0x10000).empty());
  ASSERT_TRUE(DownloadThroughPlugin(prompts));
  const std::u16string afterDownload = Log();
  GetEnvironment().ProjectPath = u"/somewhere/old.qmw";
  Tovra::Test::RecordingGuiEvents events;
  const Project* previous = &CurrentProject();
  ASSERT_TRUE(UploadThroughPlugin(prompts)) << (prompts.messages.empty() ? "" : "message shown");
  EXPECT_NE(&CurrentProject(), previous);
  EXPECT_EQ(GetEnvironment().ProjectList.size(), 1u);
  EXPECT_TRUE(GetEnvironment().ProjectPath.empty());
  EXPECT_TRUE(GetEnvironment().ProjectModified);
  EXPECT_EQ(events.EventNumbers(), (std::vector<int32_t>{GuiEventOnlineStateChanged, GuiEventProjectLoaded,
                                                         GuiEventOnlineStateChanged}));
  EXPECT_EQ(GetEnvironment().OnlineState, 0);
  ASSERT_TRUE(GetEnvironment().LinkLock.try_lock());
  GetEnvironment().LinkLock.unlock();

  // Link first, then the transfer, then every default page number asked for.
  const std::u16string upload = Log().substr(afterDownload.size());
  std::u16string expected = u"SetCommPort 2 3 /dev/ttyS1 9600\nSetCommPortAdvabced 80\nExcuteUserUpload\n";
  for (int page = 0; page < 4; ++page) expected += u"GetPageData " + Number(size_t(page)) + u"\n";
  for (int page = 0; page < 10; ++page) expected += u"GetPageSystem " + Number(size_t(page)) + u"\n";
  expected += u"GetPageProgramConst 0\n";
  for (size_t block : {0, 1, 2, 3, 0x10000, 0x10001, 0x10002, 0x10003})
    expected += u"GetPageProgramArgument " + Number(block) + u"\nGetPageProgramInstruction " + Number(block) + u"\n";
  EXPECT_EQ(upload, expected);

  const auto [after, again] = Compile();
  ASSERT_EQ(again, 0);
  EXPECT_EQ(after.dataPages, before.dataPages);
  EXPECT_EQ(after.systemPages, before.systemPages);
  EXPECT_EQ(after.constantPool, before.constantPool);
  EXPECT_EQ(after.argumentPages, before.argumentPages);
  EXPECT_EQ(after.instructionPages, before.instructionPages);
  EXPECT_FALSE(CurrentProject().symbolTables.tables.current.empty());
}

TEST_F(DriverTransfer, FailuresKeepThePreviousProjectAndLeaveTheCommandState) {
  const struct {
    const char* what;
    int uploadResult;
    bool corrupt;
    const char16_t* message;
  } cases[] = {
      {"plug-in fails", 0, false, u"Upload Data Error"},
      {"image does not parse", 1, true, u"Parse Binary Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Entry<void (*)()>("TestDriverReset")();
    SampleProject();
    ASSERT_TRUE(DownloadThroughPlugin(prompts));
    SetResults(1, c.uploadResult);
    if (c.corrupt) SetUploadPage(4, 0, {3, 0, 0, 0, 0x04, 0x01, 0x77, 0x00});  // a code no unit has
    Project& previous = CurrentProject();
    const ProgramBlocks blocks = previous.programBlocks;
    prompts.messages.clear();
    Tovra::Test::RecordingGuiEvents events;
    EXPECT_FALSE(UploadThroughPlugin(prompts));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, c.message);
    EXPECT_EQ(&CurrentProject(), &previous);
    EXPECT_EQ(GetEnvironment().ProjectList.size(), 1u);
    EXPECT_TRUE(CurrentProject().programBlocks == blocks);
    EXPECT_EQ(GetEnvironment().OnlineState, 0);
    EXPECT_EQ(events.EventNumbers(), (std::vector<int32_t>{GuiEventOnlineStateChanged, GuiEventOnlineStateChanged}));
  }
}

TEST_F(DriverTransfer, RefusedStatesAndFailedDownloads) {
  SampleProject();
  GetEnvironment().OnlineState = 1;  // entering online
  EXPECT_FALSE(UploadThroughPlugin(prompts));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, u"Enter Command State Error");
  EXPECT_EQ(GetEnvironment().OnlineState, 1);
  EXPECT_EQ(Log(), u"");
  GetEnvironment().OnlineState = 0;

  prompts.messages.clear();
  SetResults(0, 1);
  EXPECT_FALSE(DownloadThroughPlugin(prompts));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, u"Download Data Error");

  Entry<void (*)()>("TestDriverReset")();
  prompts.messages.clear();
  SetStl(CurrentProject(), 0, u"LD I0.0\n= Q9.9\n");
  EXPECT_FALSE(DownloadThroughPlugin(prompts));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, u"Parse Binary Error");
  EXPECT_EQ(Log(), u"");  // nothing handed over
}

// A page longer than the type has room for is refused, named with its size and the room: cut at
// the room, the uploaded program would lose its end without a word. A remainder of one to three
// bytes after the last word is no part of a word page. The main and interrupt blocks take their
// argument room from their own limit, the subroutines from theirs: the type here gives them
// different rooms.
TEST_F(DriverTransfer, PagesLongerThanTheTypesRoomAreRefused) {
  PushStdProject();
  PlcType& type = varn_test::TestPlcType();
  // Every test of this program shares the type: its limits go back however this one ends.
  struct RestoreLimits {
    PlcType& type;
    decltype(PlcType::SymbolVar) saved = type.SymbolVar;
    ~RestoreLimits() { type.SymbolVar = saved; }
  } restore{type};
  type.SymbolVar.SizeItemInt = 32;
  type.SymbolVar.SizeItemSbr = 64;
  const int dataRoom = 8 * type.DataBlock.SizeItem;
  const int mainArgumentRoom = 4 * type.SymbolVar.SizeItemInt;
  const int argumentRoom = 4 * type.SymbolVar.SizeItemSbr;
  const int constRoom = type.ProgramBlock.SizeBinaryConst;
  const int instructionRoom = type.ProgramBlock.SizeBinaryInstruction;
  const struct {
    int kind;
    int id;
    int size;
    std::u16string message;
  } cases[] = {
      {0, 1, dataRoom + 4, u"Data page DAT_1 (DAT1) (" + Number(size_t(dataRoom) + 4) + u" > " + Number(size_t(dataRoom)) + u")"},
      {2, 0, constRoom + 4, u"Program constants (" + Number(size_t(constRoom) + 4) + u" > " + Number(size_t(constRoom)) + u")"},
      {3, 0, mainArgumentRoom + 4,
       u"Program arguments MAIN (INT0) (" + Number(size_t(mainArgumentRoom) + 4) + u" > " +
           Number(size_t(mainArgumentRoom)) + u")"},
      {3, 0x10000, argumentRoom + 4,
       u"Program arguments SBR_0 (SBR0) (" + Number(size_t(argumentRoom) + 4) + u" > " + Number(size_t(argumentRoom)) + u")"},
      {4, 0, instructionRoom + 4,
       u"Program instructions MAIN (INT0) (" + Number(size_t(instructionRoom) + 4) + u" > " + Number(size_t(instructionRoom)) + u")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Entry<void (*)()>("TestDriverReset")();
    SetUploadPage(c.kind, c.id, std::vector<uint8_t>(size_t(c.size), 0));
    EXPECT_EQ(varn_test::ErrorText([&] { ReadPluginImage(type.PlcDriverLibrary, type); }),
              u"Parse Binary Error\r\n    " + c.message);
  }
  // The system page counts bytes: one byte over is refused.
  Entry<void (*)()>("TestDriverReset")();
  SetUploadPage(1, 2, std::vector<uint8_t>(size_t(type.SystemBlock.SizeBinary) + 1, 2));
  EXPECT_TRUE(varn_test::ErrorText([&] { ReadPluginImage(type.PlcDriverLibrary, type); }).ends_with(
      u" (" + Number(size_t(type.SystemBlock.SizeBinary) + 1) + u" > " + Number(size_t(type.SystemBlock.SizeBinary)) + u")"));

  // Pages that fit are taken whole.
  Entry<void (*)()>("TestDriverReset")();
  SetUploadPage(0, 1, std::vector<uint8_t>(7, 1));                       // one word and three bytes
  SetUploadPage(0, 2, std::vector<uint8_t>(size_t(dataRoom) + 3, 1));    // the room and three bytes
  SetUploadPage(1, 2, std::vector<uint8_t>(size_t(type.SystemBlock.SizeBinary), 2));
  SetUploadPage(0, 99, std::vector<uint8_t>(8, 1));  // a page the type does not define: never asked for
  SetUploadPage(3, 0, std::vector<uint8_t>(size_t(mainArgumentRoom), 4));
  SetUploadPage(3, 0x10000, std::vector<uint8_t>(size_t(argumentRoom), 5));
  const ProgramImage image = ReadPluginImage(type.PlcDriverLibrary, type);
  EXPECT_EQ(image.dataPages.size(), 2u);
  EXPECT_EQ(image.dataPages.at(1), ImageWords{0x01010101});
  EXPECT_EQ(image.dataPages.at(2).size(), size_t(dataRoom) / 4);
  EXPECT_EQ(image.systemPages.at(2).size(), size_t(type.SystemBlock.SizeBinary));
  EXPECT_EQ(image.argumentPages.at(0).size(), size_t(mainArgumentRoom) / 4);
  EXPECT_EQ(image.argumentPages.at(0x10000).size(), size_t(argumentRoom) / 4);
}

// The upload with a page one word too long: nothing is loaded, the user's project stays and the
// error names the page.
TEST_F(DriverTransfer, AnUploadWithAPageTooLongKeepsTheProject) {
  SampleProject();
  ASSERT_TRUE(DownloadThroughPlugin(prompts));
  const PlcType& type = CurrentProject().Type();
  SetUploadPage(4, 0, std::vector<uint8_t>(size_t(type.ProgramBlock.SizeBinaryInstruction) + 4, 3));
  Project& previous = CurrentProject();
  const ProgramBlocks blocks = previous.programBlocks;
  Tovra::Test::RecordingGuiEvents events;
  EXPECT_FALSE(UploadThroughPlugin(prompts));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].text.starts_with(u"Parse Binary Error\r\n    Program instructions MAIN (INT0) ("));
  EXPECT_EQ(&CurrentProject(), &previous);
  EXPECT_EQ(GetEnvironment().ProjectList.size(), 1u);
  EXPECT_TRUE(CurrentProject().programBlocks == blocks);
  EXPECT_EQ(events.EventNumbers(), (std::vector<int32_t>{GuiEventOnlineStateChanged, GuiEventOnlineStateChanged}));
}

// What the repair after loading cuts from an uploaded image is shown as after Open: a block of
// 12 networks on a type that allows 8 keeps 8, and says so in the output pane and a message.
TEST_F(DriverTransfer, AnUploadShowsWhatTheRepairCut) {
  Project& project = SampleProject();
  std::u16string program;
  for (int n = 0; n < 12; ++n) program += u"LD I0." + Number(size_t(n % 8)) + u"\n= V0.0\nNETWORK\n";
  SetStl(project, 0, program.substr(0, program.size() - 8));
  ASSERT_EQ(FindPou(0, project.programBlocks).NetworkCount(), 12);
  ASSERT_TRUE(DownloadThroughPlugin(prompts)) << plat::Utf16ToUtf8(prompts.messages.at(0).text);

  PlcType& type = varn_test::TestPlcType();
  const auto saved = type.ProgramBlock;
  type.ProgramBlock.SizeItemInt = 8;
  Tovra::Test::RecordingGuiEvents events;
  EXPECT_TRUE(UploadThroughPlugin(prompts));
  type.ProgramBlock = saved;
  EXPECT_EQ(FindPou(0, CurrentProject().programBlocks).NetworkCount(), 8);
  const std::u16string note = u"MAIN (INT0): 4 of 12 networks beyond the limit were removed";
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].icon, PromptIcon::Exclamation);
  EXPECT_NE(prompts.messages[0].text.find(note), std::u16string::npos);
  // The lines follow the event that loaded the project (which empties the pane).
  std::vector<std::u16string> lines;
  bool loaded = false;
  for (const auto& e : events.Events()) {
    if (e.Event == GuiEventProjectLoaded) loaded = true;
    if (e.Event == GuiEventOutputLines && loaded) lines.insert(lines.end(), e.Lines.begin(), e.Lines.end());
  }
  EXPECT_EQ(lines, (std::vector<std::u16string>{
                       u"Parts of the project did not fit the PLC type or the project file and were changed:", u"    " + note}));
}

// The download shows the compile, then the hand-over of the pages in the ranges of the built-in
// download and the plug-in's transfer at 85, and clears the display however it ends.
TEST_F(DriverTransfer, DownloadProgressGoesToTheProgressDisplay) {
  SampleProject();
  commtest::RecordingSink sink;
  ASSERT_TRUE(DownloadThroughPlugin(prompts, &sink));
  ASSERT_FALSE(sink.progress.empty());
  size_t compiled = 0;  // the compile's closing record
  while (compiled < sink.progress.size() && !sink.progress[compiled].text.empty()) ++compiled;
  ASSERT_LT(compiled, sink.progress.size());
  EXPECT_GT(compiled, 0u);  // the networks compiled
  EXPECT_EQ(sink.progress[compiled].percent, 100);
  std::vector<std::pair<std::u16string, int>> after;
  for (size_t i = compiled + 1; i < sink.progress.size(); ++i) {
    EXPECT_EQ(sink.progress[i].second, 100);
    after.emplace_back(sink.progress[i].text, sink.progress[i].percent);
  }
  std::vector<std::pair<std::u16string, int>> expected{{u"Write Data Page", 20}};
  for (int page = 0; page < 10; ++page) expected.emplace_back(u"Write System Page", 40 + page);
  expected.insert(expected.end(), {{u"Write Program Constant", 50}, {u"Write Program Argument", 55},
                                   {u"Write Program Argument", 62}, {u"Write Program Instruction", 70},
                                   {u"Write Program Instruction", 77}, {u"Download", 85}, {u"", 100}});
  EXPECT_EQ(after, expected);

  // A refused download clears the display too.
  for (bool compileError : {false, true}) {
    SCOPED_TRACE(compileError);
    sink.progress.clear();
    SetResults(0, 1);
    if (compileError) SetStl(CurrentProject(), 0, u"LD I0.0\n= Q9.9\n");
    EXPECT_FALSE(DownloadThroughPlugin(prompts, &sink));
    ASSERT_FALSE(sink.progress.empty());
    EXPECT_EQ(sink.progress.back().text, u"");
    EXPECT_EQ(sink.progress.back().percent, 100);
    const bool handedOver = std::any_of(sink.progress.begin(), sink.progress.end(),
                                        [](const auto& r) { return r.text == u"Download"; });
    EXPECT_EQ(handedOver, !compileError);
  }
}

}  // namespace
