// The driver plug-in of the shipped PLC types. Their transfers use the built-in protocol, so the
// programming tool never hands them to a driver; a type still names a driver, which the tool
// binds, and this one keeps no pages and answers every transfer with failure.
#include "ladder/env/PlcDriverPlugin.h"

// The macro gives each entry point C linkage and default visibility, so the tool can find it by
// its unmangled name even when the library hides its other symbols.
#define NULLDRIVER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The language of GetPlcInfor's text; it starts at 1, and SetLang changes it only to a value from
// 1 to 3.
int g_language = 1;

// Gives an empty page: a null data pointer and a size of 0. Either out-pointer may be null and is
// then skipped.
void NoData(const unsigned char** data, int* size) {
  if (data != nullptr) *data = nullptr;
  if (size != nullptr) *size = 0;
}

}  // namespace

NULLDRIVER_EXPORT const char16_t* GetPlcName(void) { return u"Built-in protocol"; }

// Language 2 and language 3 each have their own text; 1, and any other value, give the English
// one. The texts are string literals, so the returned pointer stays valid for the caller.
NULLDRIVER_EXPORT const char16_t* GetPlcInfor(void) {
  switch (g_language) {
    case 2:
      return u"占位驱动：本类型的上传和下载使用内置协议；经由本驱动的每次传输均失败。";
    case 3:
      return u"Driver marcador: este tipo carrega e descarrega pelo protocolo embutido; toda transferência "
             u"por este driver falha.";
    default:
      return u"Placeholder driver: this type uploads and downloads through the built-in protocol; every "
             u"transfer through this driver fails.";
  }
}

// A value outside 1 to 3 is ignored and keeps the last language: SetLang(4) after SetLang(2)
// leaves 2.
NULLDRIVER_EXPORT void SetLang(int language) {
  if (language >= 1 && language <= 3) g_language = language;
}
// The folder and port settings are accepted and dropped, because no link is ever opened through
// this driver.
NULLDRIVER_EXPORT void SetFolder(const char16_t*) {}
NULLDRIVER_EXPORT void SetCommPort(int, int, const char16_t*, const char16_t*) {}
NULLDRIVER_EXPORT void SetCommPortAdvabced(const char16_t*) {}

// The page stores keep nothing. Clear and SetPage do nothing, and each GetPage gives an empty page
// through NoData for any number: GetPageData(5, &p, &n) leaves p null and n 0.
NULLDRIVER_EXPORT void ClearData(void) {}
NULLDRIVER_EXPORT void SetPageData(int, const unsigned char*, int) {}
NULLDRIVER_EXPORT void GetPageData(int, const unsigned char** data, int* size) { NoData(data, size); }
NULLDRIVER_EXPORT void ClearSystem(void) {}
NULLDRIVER_EXPORT void SetPageSystem(int, const unsigned char*, int) {}
NULLDRIVER_EXPORT void GetPageSystem(int, const unsigned char** data, int* size) { NoData(data, size); }
NULLDRIVER_EXPORT void ClearProgramConst(void) {}
NULLDRIVER_EXPORT void SetPageProgramConst(int, const unsigned char*, int) {}
NULLDRIVER_EXPORT void GetPageProgramConst(int, const unsigned char** data, int* size) { NoData(data, size); }
NULLDRIVER_EXPORT void ClearProgramArgument(void) {}
NULLDRIVER_EXPORT void SetPageProgramArgument(int, const unsigned char*, int) {}
NULLDRIVER_EXPORT void GetPageProgramArgument(int, const unsigned char** data, int* size) { NoData(data, size); }
NULLDRIVER_EXPORT void ClearProgramInstruction(void) {}
NULLDRIVER_EXPORT void SetPageProgramInstruction(int, const unsigned char*, int) {}
NULLDRIVER_EXPORT void GetPageProgramInstruction(int, const unsigned char** data, int* size) { NoData(data, size); }

// Both transfers return 0 (failure) at once and read none of the pages set before.
NULLDRIVER_EXPORT PlcDriverBool ExcuteUserDownload(void) { return 0; }
NULLDRIVER_EXPORT PlcDriverBool ExcuteUserUpload(void) { return 0; }
