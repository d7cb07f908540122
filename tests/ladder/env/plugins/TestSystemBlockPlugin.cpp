// A system-block plug-in for the tests: ten pages with fixed samples, a page store, and a
// configuration step that needs no window. Extra Test* entries let a test look inside.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "sysblock/SystemBlockPlugin.h"

#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const int kPageSizes[SYSBLOCK_PAGE_COUNT] = {16, 16, 16, 24, 17, 32, 4, 7, 2, 16};

struct State {
  int language = 0;
  std::u16string folder;
  std::map<int, std::vector<unsigned char>> pages;
  std::vector<unsigned char> samples[SYSBLOCK_PAGE_COUNT];
  SysBlockBool configAnswer = 1;
  int configCalls = 0;

  State() {
    for (int page = 0; page < SYSBLOCK_PAGE_COUNT; ++page) {
      for (int i = 0; i < kPageSizes[page]; ++i) samples[page].push_back(static_cast<unsigned char>(page * 16 + i));
    }
  }
};

State& S() {
  static State state;
  return state;
}

void Hand(const std::vector<unsigned char>* bytes, const unsigned char** data, int* size) {
  if (data) *data = bytes && !bytes->empty() ? bytes->data() : nullptr;
  if (size) *size = bytes ? static_cast<int>(bytes->size()) : 0;
}

}  // namespace

extern "C" {

const char16_t* GetPlcName(void) { return u"FIX-STD"; }
const char16_t* GetPlcInfor(void) { return u"Test system block"; }
void SetLang(int language) { S().language = language; }
void SetFolder(const char16_t* folder) { S().folder = folder ? folder : u""; }

// A page is acceptable when it has the size of its sample.
SysBlockBool CheckPageCompatible(int page, const unsigned char* data, int size) {
  if (page < 0 || page >= SYSBLOCK_PAGE_COUNT) return 0;
  return (data != nullptr || size == 0) && size == kPageSizes[page];
}

void SetPageData(int page, const unsigned char* data, int size) {
  std::vector<unsigned char>& stored = S().pages[page];
  stored.assign(data, data && size > 0 ? data + size : data);
}

void GetPageData(int page, const unsigned char** data, int* size) {
  auto it = S().pages.find(page);
  Hand(it == S().pages.end() ? nullptr : &it->second, data, size);
}

void GetPageSample(int page, const unsigned char** data, int* size) {
  Hand(page >= 0 && page < SYSBLOCK_PAGE_COUNT ? &S().samples[page] : nullptr, data, size);
}

// "The user" inverts the first byte of every stored page and accepts, unless told otherwise.
SysBlockBool ExcuteUserConfig(SysBlockHostWindow) {
  ++S().configCalls;
  if (S().configAnswer) {
    for (auto& [page, bytes] : S().pages) {
      if (!bytes.empty()) bytes[0] = static_cast<unsigned char>(~bytes[0]);
    }
  }
  return S().configAnswer;
}

}  // extern "C"

TEST_EXPORT int TestSysBlockLanguage(void) { return S().language; }
TEST_EXPORT const char16_t* TestSysBlockFolder(void) { return S().folder.c_str(); }
TEST_EXPORT void TestSysBlockSetConfigAnswer(int answer) { S().configAnswer = static_cast<SysBlockBool>(answer); }
TEST_EXPORT int TestSysBlockConfigCalls(void) { return S().configCalls; }
// An empty sample for a page, to show that no data gives an empty default page.
TEST_EXPORT void TestSysBlockClearSample(int page) {
  if (page >= 0 && page < SYSBLOCK_PAGE_COUNT) S().samples[page].clear();
}
TEST_EXPORT void TestSysBlockReset(void) { S() = State(); }
