// The System Block command against a plug-in whose entries record what they are given: pages
// go out in ascending order, come back only when the sheet is accepted, and a page handed back
// as nothing becomes empty.
#include "project/SystemBlockEdit.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "env/PluginLibraries.h"
#include "model/SystemBlock.h"

using namespace Tovra;

namespace {

struct FakePlugin {
  std::vector<std::pair<int, std::vector<uint8_t>>> handedIn;  // in call order; null data as empty
  std::vector<bool> handedInNull;
  std::map<int, std::vector<uint8_t>> handedBack;  // a page missing here comes back as null
  SysBlockBool answer = 1;
  void* window = nullptr;
};
FakePlugin* g_plugin = nullptr;

void SetPage(int page, const unsigned char* data, int size) {
  g_plugin->handedIn.push_back({page, std::vector<uint8_t>(data, data ? data + size : data)});
  g_plugin->handedInNull.push_back(data == nullptr);
}
void GetPage(int page, const unsigned char** data, int* size) {
  auto it = g_plugin->handedBack.find(page);
  *data = it == g_plugin->handedBack.end() ? nullptr : it->second.data();
  *size = it == g_plugin->handedBack.end() ? 0 : static_cast<int>(it->second.size());
}
SysBlockBool Configure(SysBlockHostWindow window) {
  g_plugin->window = window;
  return g_plugin->answer;
}

struct Samples : SystemBlockSamples {
  std::vector<uint8_t> GetPageSample(uint32_t page) const override {
    return page == 1 ? std::vector<uint8_t>{} : std::vector<uint8_t>{uint8_t(page), uint8_t(page + 1)};
  }
  bool CheckPageCompatible(uint32_t, const std::vector<uint8_t>&) const override { return true; }
};

class SystemBlockEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    g_plugin = &plugin;
    library.Entries.assign(SYSBLOCK_ENTRY_COUNT, nullptr);
    library.Entries[SystemBlockLibrary::PlaceSetPageData] = reinterpret_cast<void*>(&SetPage);
    library.Entries[SystemBlockLibrary::PlaceGetPageData] = reinterpret_cast<void*>(&GetPage);
    library.Entries[SystemBlockLibrary::PlaceExcuteUserConfig] = reinterpret_cast<void*>(&Configure);
    // Pages 0 to 3, page 1 empty; page 2 is taken out, so the numbers have a gap.
    table.ResetDefaults(4, Samples());
    table.CopyDefaultsToPages();
    table.pages.RemoveTable(2);
  }
  void TearDown() override { g_plugin = nullptr; }

  FakePlugin plugin;
  SystemBlockLibrary library;
  SystemBlockTable table;
  int window = 0;
};

TEST_F(SystemBlockEdit, AcceptedSheetBringsEveryPageBack) {
  plugin.handedBack = {{0, {9, 9, 9}}, {1, {7}}};  // page 3 comes back as nothing
  EXPECT_TRUE(EditSystemBlock(table, library, &window));
  ASSERT_EQ(plugin.handedIn.size(), 3u);
  EXPECT_EQ(plugin.handedIn[0], (std::pair<int, std::vector<uint8_t>>{0, {0, 1}}));
  EXPECT_EQ(plugin.handedIn[1].first, 1);
  EXPECT_TRUE(plugin.handedInNull[1]);  // an empty page goes out as no bytes
  EXPECT_EQ(plugin.handedIn[2], (std::pair<int, std::vector<uint8_t>>{3, {3, 4}}));
  EXPECT_EQ(plugin.window, &window);
  EXPECT_EQ(table.pages.ListIds(), (std::vector<uint32_t>{0, 1, 3}));
  EXPECT_EQ(table.pages.Get(0).bytes, (std::vector<uint8_t>{9, 9, 9}));
  EXPECT_EQ(table.pages.Get(1).bytes, (std::vector<uint8_t>{7}));
  EXPECT_TRUE(table.pages.Get(3).bytes.empty());
}

TEST_F(SystemBlockEdit, CancelledSheetOrMissingEntryLeavesThePages) {
  const SystemBlockTable before = table;
  plugin.handedBack = {{0, {9}}, {1, {9}}, {3, {9}}};
  plugin.answer = 0;
  EXPECT_FALSE(EditSystemBlock(table, library, &window));
  EXPECT_EQ(table, before);

  plugin.answer = 1;
  plugin.handedIn.clear();
  library.Entries[SystemBlockLibrary::PlaceGetPageData] = nullptr;
  EXPECT_FALSE(EditSystemBlock(table, library, &window));
  EXPECT_EQ(table, before);
  EXPECT_TRUE(plugin.handedIn.empty());
}

}  // namespace
