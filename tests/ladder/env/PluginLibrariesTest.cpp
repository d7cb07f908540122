#include "env/PluginLibraries.h"

#include <gtest/gtest.h>

#include <string>

#include "env/Exceptions.h"
#include "platform/os/DynamicLibrary.h"
#include "platform/text/Text.h"
#include "support/ErrorText.h"
#include "support/TestPaths.h"

using namespace Tovra;

namespace {

const std::string kPluginDir = varn_test::TestPluginDir();

std::u16string PluginPath(const char* file) { return plat::Utf8ToUtf16(kPluginDir + "/" + file); }

struct LanguageGuard {
  ~LanguageGuard() { SetUiLanguage(LangEnglish); }
};

// A second handle on a loaded plug-in, to reach its Test* entries.
struct Peek {
  plat::DynamicLibrary library;
  explicit Peek(const char* file) { library.Open(kPluginDir + "/" + file); }
  template <typename Fn>
  Fn Get(const char* name) {
    return reinterpret_cast<Fn>(library.Find(name));
  }
};

std::u16string LoadError(PluginBinding& binding, const std::u16string& path) {
  return varn_test::ErrorText<ExceptionParseLibraryError>([&] { binding.Load(path); });
}

}  // namespace

TEST(PluginLibraries, SystemBlockPluginIsBoundAndToldLanguageAndFolder) {
  LanguageGuard guard;
  SetUiLanguage(LangChinese);
  SystemBlockLibrary library;
  library.Load(PluginPath("TestSysBlock.so"));
  ASSERT_EQ(library.Entries.size(), size_t(SYSBLOCK_ENTRY_COUNT));
  for (void* entry : library.Entries) EXPECT_NE(entry, nullptr);

  Peek peek("TestSysBlock.so");
  EXPECT_EQ(peek.Get<int (*)()>("TestSysBlockLanguage")(), 2);
  EXPECT_EQ(std::u16string(peek.Get<const char16_t* (*)()>("TestSysBlockFolder")()), plat::Utf8ToUtf16(kPluginDir));

  // The page store behind the typed entries: a sample is handed out, a page set is kept.
  const unsigned char* data = nullptr;
  int size = -1;
  library.GetPageSample()(3, &data, &size);
  EXPECT_EQ(size, 24);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data[1], 0x31);
  const unsigned char page[4] = {1, 2, 3, 4};
  library.SetPageData()(6, page, 4);
  EXPECT_EQ(library.CheckPageCompatible()(6, page, 4), 1);
  EXPECT_EQ(library.CheckPageCompatible()(6, page, 3), 0);
  EXPECT_EQ(library.ExcuteUserConfig()(nullptr), 1);
  library.GetPageData()(6, &data, &size);
  ASSERT_EQ(size, 4);
  EXPECT_EQ(data[0], 0xFE);

  library.Unload();
  EXPECT_TRUE(library.Entries.empty());
  EXPECT_FALSE(library.LibraryHandle.IsOpen());
}

TEST(PluginLibraries, DriverPluginLoopsADownloadBackToTheUpload) {
  PlcDriverLibrary library;
  library.Load(PluginPath("TestDriver.so"));
  ASSERT_EQ(library.Entries.size(), size_t(PLCDRIVER_ENTRY_COUNT));
  Peek peek("TestDriver.so");
  peek.Get<void (*)()>("TestDriverReset")();

  const unsigned char words[8] = {1, 0, 0, 0, 2, 0, 0, 0};
  library.Clear(PlcDriverLibrary::PlaceClearData)();
  library.SetPage(PlcDriverLibrary::PlaceSetPageData)(5, words, 8);
  library.SetCommPort()(1, 2, u"/dev/ttyS0", u"9600,8,N,1");
  library.SetCommPortAdvabced()(u"80,0,0,0,2000");
  EXPECT_EQ(library.ExcuteUserDownload()(), 1);
  EXPECT_EQ(library.ExcuteUserUpload()(), 1);
  const unsigned char* data = nullptr;
  int size = 0;
  library.GetPage(PlcDriverLibrary::PlaceGetPageData)(5, &data, &size);
  ASSERT_EQ(size, 8);
  EXPECT_EQ(data[4], 2);
  library.GetPage(PlcDriverLibrary::PlaceGetPageSystem)(5, &data, &size);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(std::u16string(peek.Get<const char16_t* (*)()>("TestDriverLog")()),
            u"ClearData\nSetPageData 5 8\nSetCommPort 1 2 /dev/ttyS0 9600,8,N,1\n"
            u"SetCommPortAdvabced 80,0,0,0,2000\nExcuteUserDownload\nExcuteUserUpload\n"
            u"GetPageData 5\nGetPageSystem 5\n");
}

TEST(PluginLibraries, LoadErrors) {
  LanguageGuard guard;
  {
    PlcDriverLibrary library;
    const std::u16string path = PluginPath("NoSuchDriver.so");
    EXPECT_EQ(LoadError(library, path), u"Parse Library Error\r\n  Load dll error : \"" + path + u"\"");
  }
  {
    // The last entry is missing: the plain title, the first 22 entries found, the library kept.
    PlcDriverLibrary library;
    EXPECT_EQ(LoadError(library, PluginPath("TestDriverNoUpload.so")), u"Parse Library Error");
    EXPECT_TRUE(library.LibraryHandle.IsOpen());
    ASSERT_EQ(library.Entries.size(), size_t(PLCDRIVER_ENTRY_COUNT));
    for (size_t i = 0; i + 1 < library.Entries.size(); ++i) EXPECT_NE(library.Entries[i], nullptr);
    EXPECT_EQ(library.ExcuteUserUpload(), nullptr);
  }
  {
    // A system-block plug-in is not a driver: it lacks SetCommPort.
    SetUiLanguage(LangPortuguese);
    PlcDriverLibrary library;
    EXPECT_EQ(LoadError(library, PluginPath("TestSysBlock.so")), u"Erro de Analisar Biblioteca");
  }
  {
    // A folder (an empty file name) does not load.
    SetUiLanguage(LangChinese);
    SystemBlockLibrary library;
    EXPECT_EQ(LoadError(library, PluginPath("")).substr(0, 6), u"解析库错误\r");
  }
}

TEST(PluginLibraries, PluginFileNamesMustBeBare) {
  const std::pair<const char16_t*, bool> cases[] = {
      {u"libcpupack.so", true}, {u"Test Driver.so", true}, {u"", false},         {u"../x.so", false},
      {u"..", false},           {u"sub/x.so", false},      {u"a\\b.so", false},  {u"/usr/lib/x.so", false},
  };
  for (const auto& [name, bare] : cases) EXPECT_EQ(IsBarePluginFileName(name), bare) << plat::Utf16ToUtf8(name);
}
