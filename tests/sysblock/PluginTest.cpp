// The built plug-in, loaded with dlopen from its PLC-type folder and bound by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "SampleImages.h"
#include "support/TestPaths.h"
#include "sysblock/SystemBlockPlugin.h"

namespace {

using sysblock_test::Bytes;

const std::string kPluginPath = varn_test::StageDir() + "/Kvel/ZR50-TLMQV81/libcpupack.so";

class Plugin : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    localeBefore_ = std::setlocale(LC_ALL, nullptr);
    handle_ = dlopen(kPluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  static void TearDownTestSuite() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
  }
  template <typename Fn>
  static Fn Entry(const char* name) {
    return reinterpret_cast<Fn>(dlsym(handle_, name));
  }
  static Bytes Page(SysBlockGetPageDataFn get, int page) {
    const unsigned char* data = reinterpret_cast<const unsigned char*>(1);
    int size = -1;
    get(page, &data, &size);
    if (data == nullptr || size == 0) {
      EXPECT_EQ(data, nullptr);
      EXPECT_EQ(size, 0);
      return {};
    }
    return Bytes(data, data + size);
  }

  static inline void* handle_ = nullptr;
  static inline std::string localeBefore_;
};

TEST_F(Plugin, ExportsTheNineEntriesAndOneNameFunction) {
  for (const char* name : kSysBlockEntryNames) EXPECT_NE(dlsym(handle_, name), nullptr) << name;
  auto name = Entry<SysBlockGetPlcNameFn>("GetPlcName");
  auto infor = Entry<SysBlockGetPlcInforFn>("GetPlcInfor");
  EXPECT_EQ(reinterpret_cast<void*>(name), reinterpret_cast<void*>(infor));
  EXPECT_EQ(name(), infor());
  EXPECT_EQ(std::u16string(name()), u"0");
  // Nothing of the plug-in's inside is visible to the host.
  EXPECT_EQ(dlsym(handle_, "_ZN4plat11WideToCp936ESt17basic_string_viewIDsSt11char_traitsIDsEERNSt7__cxx1112basic_stringIcS2_SaIcEEE"),
            nullptr);
}

TEST_F(Plugin, SamplesAndCompatibility) {
  auto sample = Entry<SysBlockGetPageSampleFn>("GetPageSample");
  auto compatible = Entry<SysBlockCheckPageCompatibleFn>("CheckPageCompatible");
  for (int page = 0; page < 10; ++page) {
    EXPECT_EQ(Page(sample, page), sysblock_test::ExpectedSamples()[page]) << page;
    EXPECT_EQ(compatible(page, nullptr, 0), 1) << page;
  }
  EXPECT_EQ(Page(sample, -1), Bytes());
  EXPECT_EQ(Page(sample, 10), Bytes());
  const Bytes anything(3, 7);
  EXPECT_EQ(compatible(-1, anything.data(), 3), 0);
  EXPECT_EQ(compatible(10, anything.data(), 3), 0);
  EXPECT_EQ(compatible(4, anything.data(), 3), 1);  // the size is not judged
}

TEST_F(Plugin, PageStoreRoundTrips) {
  auto set = Entry<SysBlockSetPageDataFn>("SetPageData");
  auto get = Entry<SysBlockGetPageDataFn>("GetPageData");
  Bytes bytes = {1, 2, 3, 4, 5};
  set(3, bytes.data(), 5);
  bytes[0] = 99;  // the plug-in keeps its own copy
  EXPECT_EQ(Page(get, 3), Bytes({1, 2, 3, 4, 5}));
  set(3, nullptr, 24);
  EXPECT_EQ(Page(get, 3), Bytes());
  set(3, bytes.data(), 0);
  EXPECT_EQ(Page(get, 3), Bytes());
  set(8, bytes.data(), 2);
  set(10, bytes.data(), 5);
  set(-1, bytes.data(), 5);
  EXPECT_EQ(Page(get, 8), Bytes({99, 2}));
  EXPECT_EQ(Page(get, 10), Bytes());
  EXPECT_EQ(Page(get, -1), Bytes());
  EXPECT_EQ(Page(get, 7), Bytes());  // never set
}

TEST_F(Plugin, LanguageAndFolderAreAcceptedAndNoLocaleIsSet) {
  Entry<SysBlockSetLangFn>("SetLang")(2);
  Entry<SysBlockSetLangFn>("SetLang")(4);
  Entry<SysBlockSetFolderFn>("SetFolder")(u"/opt/varn/Kvel/ZR50-TLMQV81");
  Entry<SysBlockSetFolderFn>("SetFolder")(nullptr);
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), localeBefore_);
}

TEST_F(Plugin, RefusesTheSheetWithoutARunningApplication) {
  auto set = Entry<SysBlockSetPageDataFn>("SetPageData");
  auto get = Entry<SysBlockGetPageDataFn>("GetPageData");
  const Bytes page0(16, 0x01);
  set(0, page0.data(), 16);
  EXPECT_EQ(Entry<SysBlockExcuteUserConfigFn>("ExcuteUserConfig")(nullptr), 0);
  EXPECT_EQ(Page(get, 0), page0);
}

}  // namespace
