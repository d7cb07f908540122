#include "project/DriverTransfer.h"

#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "env/Constant.h"
#include "env/Environment.h"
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

TEST_F(DriverTransfer, DownloadHandsOverTheNonEmptyPagesInOrder) {
  SampleProject();
  const auto [image, count] = Compile();
  ASSERT_EQ(count, 0);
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
}

TEST_F(DriverTransfer, DownloadThenUploadGivesTheSameImage) {
  SampleProject();
  const auto [before, count] = Compile();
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
  EXPECT_EQ(events.EventNumbers(), (std::vector<int32_t>{GuiEventStateChanged, GuiEventProjectLoaded, GuiEventStateChanged}));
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
    EXPECT_EQ(events.EventNumbers(), (std::vector<int32_t>{GuiEventStateChanged, GuiEventStateChanged}));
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

TEST_F(DriverTransfer, PagesAreCutToTheTypesRoom) {
  const Project& project = PushStdProject();
  const PlcType& type = project.Type();
  SetUploadPage(0, 1, std::vector<uint8_t>(7, 1));  // one word and three bytes
  SetUploadPage(1, 2, std::vector<uint8_t>(size_t(type.SystemBlock.SizeBinary) + 500, 2));
  SetUploadPage(2, 0, std::vector<uint8_t>(size_t(type.ProgramBlock.SizeBinaryConst) + 8, 3));
  SetUploadPage(4, 0x10000, std::vector<uint8_t>(size_t(type.ProgramBlock.SizeBinaryInstruction) + 40, 3));
  SetUploadPage(0, 99, std::vector<uint8_t>(8, 1));  // a page the type does not define: never asked for
  const ProgramImage image = ReadPluginImage(type.PlcDriverLibrary, type);
  EXPECT_EQ(image.dataPages.size(), 1u);
  EXPECT_EQ(image.dataPages.at(1), ImageWords{0x01010101});
  EXPECT_EQ(image.systemPages.at(2).size(), size_t(type.SystemBlock.SizeBinary));
  EXPECT_EQ(image.constantPool.size(), size_t(type.ProgramBlock.SizeBinaryConst) / 4);
  EXPECT_EQ(image.instructionPages.at(0x10000).size(), size_t(type.ProgramBlock.SizeBinaryInstruction) / 4);
}

}  // namespace
