// The nine exports of the plug-in. Each one works on the single application object and lets
// no exception out to the host.
#include "sysblock/SystemBlockPlugin.h"
#include "sysblock/core/CpupackApp.h"
#include "sysblock/ui/SystemBlockDlg.h"

namespace {

Cpupack::CCpupackApp theApp;  // lives as long as the library is loaded

}  // namespace

extern "C" {

const char16_t* GetPlcName(void) {
  static const char16_t kName[] = u"0";
  return kName;
}

// One function under two names.
const char16_t* GetPlcInfor(void) __attribute__((alias("GetPlcName")));

void SetLang(int language) { theApp.SetLang(language); }

void SetFolder(const char16_t*) {}

SysBlockBool CheckPageCompatible(int page, const unsigned char*, int) {
  return Cpupack::CCpupackApp::CheckPageCompatible(page) ? 1 : 0;
}

void SetPageData(int page, const unsigned char* data, int size) {
  try {
    theApp.SetPageData(page, data, size);
  } catch (...) {
    // Out of memory: the page keeps what it held.
  }
}

void GetPageData(int page, const unsigned char** data, int* size) { theApp.GetPageData(page, data, size); }

void GetPageSample(int page, const unsigned char** data, int* size) { theApp.GetPageSample(page, data, size); }

SysBlockBool ExcuteUserConfig(SysBlockHostWindow hostWindow) {
  try {
    return Cpupack::RunSystemBlockSheet(theApp, static_cast<QWidget*>(hostWindow)) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
