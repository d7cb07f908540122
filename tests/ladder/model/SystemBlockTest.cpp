#include <gtest/gtest.h>

#include <cstring>

#include "ModelFixture.h"

using namespace Tovra;
using varn_test::FakeSystemBlockPlugin;

namespace {

std::vector<uint8_t> Bytes(const char* text) { return std::vector<uint8_t>(text, text + std::strlen(text)); }

}  // namespace

TEST(SystemBlock, DefaultsAreThePluginsSamples) {
  varn_test::RestoreTestLimits();
  Project& project = varn_test::PushNewProject();
  SystemBlockTable& block = project.systemBlock;
  EXPECT_EQ(block.pageCount, 10u);
  EXPECT_EQ(block.pages.ListIds().size(), 10u);
  EXPECT_TRUE(block.pages.reservedNames.empty());
  EXPECT_EQ(block.pages.Get(3).header, (TableHeader{u"SYS_3", u"SYS3", u""}));
  // The fixture plug-in's pages are not empty and its check accepts them as they are.
  EXPECT_FALSE(block.pages.Get(0).bytes.empty());
  RepairNotes notes;
  block.pages.Get(2).bytes.push_back(0);  // a size the fixture plug-in refuses
  const std::vector<uint8_t> sample = block.pages.defaults.at(2).bytes;
  block.CheckAfterLoad(notes);
  EXPECT_EQ(block.pages.Get(2).bytes, sample);
  EXPECT_EQ(notes.Lines.size(), 1u);
}

TEST(SystemBlock, CheckAfterLoad) {
  SetUiLanguage(LangEnglish);
  FakeSystemBlockPlugin plugin;
  plugin.rejected = {5};
  SystemBlockTable block;
  block.ResetDefaults(10, plugin);
  EXPECT_TRUE(block.pages.current.empty());
  for (uint32_t id : {0u, 1u, 2u, 4u, 5u, 12u}) {
    SystemBlockPageEntry& page = block.pages.GetOrAdd(id);
    page.header = TableHeader{u"SYS_" + std::u16string(1, char16_t(u'0' + id % 10)), u"X", u"mine"};
    page.bytes = Bytes("loaded, longer than the sample");
  }
  RepairNotes notes;
  block.CheckAfterLoad(plugin, notes);
  EXPECT_EQ(block.pages.ListIds(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(block.pages.Get(1).bytes, Bytes("loaded, longer than the sample"));  // sizes are the plug-in's business
  EXPECT_EQ(block.pages.Get(1).header.address, u"SYS1");  // repaired before the plug-in is asked
  EXPECT_EQ(block.pages.Get(1).header.comment, u"mine");
  EXPECT_EQ(block.pages.Get(3).bytes, Bytes("SYS3"));  // missing: the sample
  EXPECT_EQ(block.pages.Get(5).bytes, Bytes("SYS5"));  // rejected: the sample
  EXPECT_EQ(block.pages.Get(5).header.comment, u"");
  EXPECT_EQ(plugin.checked, (std::vector<uint32_t>{0, 1, 2, 4, 5}));
  // Page 12 dropped, page 5 replaced; both named as they were stored. The address put in place of
  // each page's is named too.
  std::vector<std::u16string> lines = {u"SYS_2 (X): removed, the PLC type does not allow it"};
  for (const char16_t n : {u'0', u'1', u'2', u'4', u'5'})
    lines.push_back(u"system block page \"SYS_" + std::u16string(1, n) + u" (SYS" + std::u16string(1, n) +
                    u")\": the address \"X\" is not its own and was replaced by \"SYS" + std::u16string(1, n) + u"\"");
  lines.push_back(u"SYS_5 (X): not valid, replaced by its default");
  EXPECT_EQ(notes.Lines, lines);

  SystemBlockTable none;
  none.ResetDefaults(0, plugin);
  none.pages.GetOrAdd(0);
  none.CheckAfterLoad(plugin, notes);
  EXPECT_TRUE(none.pages.current.empty());
  EXPECT_EQ(ResetSystemPageFromDefault(block, 2, Bytes("up")), 2u);
  EXPECT_EQ(block.pages.Get(2).bytes, Bytes("up"));
  EXPECT_EQ(ResetSystemPageFromDefault(block, 10, {}), NoTable);
}

namespace {

const unsigned char kSample[] = {1, 2, 3};
int sampleSize = 3;
const unsigned char* samplePointer = kSample;
void Sample(int, const unsigned char** data, int* size) {
  *data = samplePointer;
  *size = sampleSize;
}
int checkedSize = -1;
const unsigned char* checkedData = kSample;
SysBlockBool Check(int, const unsigned char* data, int size) {
  checkedData = data;
  checkedSize = size;
  return 0;
}

}  // namespace

TEST(SystemBlock, PluginCallsCopyAndCheckWhatTheyGet) {
  SystemBlockPluginCalls calls(Sample, Check);
  EXPECT_EQ(calls.GetPageSample(0), (std::vector<uint8_t>{1, 2, 3}));
  sampleSize = -4;
  EXPECT_TRUE(calls.GetPageSample(0).empty());
  sampleSize = 3;
  samplePointer = nullptr;
  EXPECT_TRUE(calls.GetPageSample(0).empty());
  EXPECT_FALSE(calls.CheckPageCompatible(1, {}));
  EXPECT_EQ(checkedData, nullptr);
  EXPECT_EQ(checkedSize, 0);
  SystemBlockPluginCalls missing(nullptr, nullptr);
  EXPECT_TRUE(missing.GetPageSample(0).empty());
  EXPECT_TRUE(missing.CheckPageCompatible(0, {1}));
}
