// The interface of a system-block plug-in: the nine entries that the programming tool binds by
// name from a PLC type's folder, and that Cpupack exports.
//
// Binary rules, the same for every plug-in and host:
// - plain C linkage, undecorated names, spelled exactly as below (including "Excute" and "Infor");
// - wide texts are NUL-terminated UTF-16 (`const char16_t*`);
// - a boolean is one byte, 0 false and anything else true; the host tests only that byte;
// - bytes travel as a pointer and an int count; an out pair is filled by the plug-in and points
//   into the plug-in's memory: the host copies the bytes before its next call into the plug-in
//   and never frees them; a null pointer or a count of 0 means no data;
// - the host window is an opaque pointer; on this platform it is the host's main `QWidget*`
//   (or null), and the plug-in shows its modal sheet on the host's GUI thread.
#pragma once

#ifdef __cplusplus
#include <cstdint>
#else
#include <stdint.h>
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8_t SysBlockBool;       // one byte: 0 false, non-zero true
typedef void* SysBlockHostWindow;   // the host's main window (a QWidget* here), or null

#if defined(CPUPACK_BUILDING_PLUGIN)
#define SYSBLOCK_EXPORT __attribute__((visibility("default")))
#else
#define SYSBLOCK_EXPORT
#endif

// The number of system-block pages a host asks for (page numbers 0 to 9).
#define SYSBLOCK_PAGE_COUNT 10
// The number of entries of the interface, in the binding order of the table below.
#define SYSBLOCK_ENTRY_COUNT 9

// Place 0 and 1: a constant text of the plug-in; both names are one function.
SYSBLOCK_EXPORT const char16_t* GetPlcName(void);
SYSBLOCK_EXPORT const char16_t* GetPlcInfor(void);
// Place 2: 1 English, 2 Simplified Chinese, 3 Brazilian Portuguese; other values are ignored.
SYSBLOCK_EXPORT void SetLang(int language);
// Place 3: the folder the plug-in was loaded from.
SYSBLOCK_EXPORT void SetFolder(const char16_t* folder);
// Place 4: whether a page read from a project is acceptable (false: the host uses the default).
SYSBLOCK_EXPORT SysBlockBool CheckPageCompatible(int page, const unsigned char* data, int size);
// Place 5: the plug-in keeps its own copy of the page (null or 0: an empty page).
SYSBLOCK_EXPORT void SetPageData(int page, const unsigned char* data, int size);
// Place 6: the page as last set or accepted in the sheet; null and 0 when there is none.
SYSBLOCK_EXPORT void GetPageData(int page, const unsigned char** data, int* size);
// Place 7: the default contents of a page; null and 0 for an unknown page.
SYSBLOCK_EXPORT void GetPageSample(int page, const unsigned char** data, int* size);
// Place 8: shows the modal sheet on the stored pages; true when the user accepted it.
SYSBLOCK_EXPORT SysBlockBool ExcuteUserConfig(SysBlockHostWindow hostWindow);

// Pointer types of the entries, for a host that binds them with dlsym.
typedef const char16_t* (*SysBlockGetPlcNameFn)(void);
typedef const char16_t* (*SysBlockGetPlcInforFn)(void);
typedef void (*SysBlockSetLangFn)(int);
typedef void (*SysBlockSetFolderFn)(const char16_t*);
typedef SysBlockBool (*SysBlockCheckPageCompatibleFn)(int, const unsigned char*, int);
typedef void (*SysBlockSetPageDataFn)(int, const unsigned char*, int);
typedef void (*SysBlockGetPageDataFn)(int, const unsigned char**, int*);
typedef void (*SysBlockGetPageSampleFn)(int, const unsigned char**, int*);
typedef SysBlockBool (*SysBlockExcuteUserConfigFn)(SysBlockHostWindow);

#ifdef __cplusplus
}  // extern "C"

// The entry names in binding order (place 0 to 8).
inline constexpr const char* kSysBlockEntryNames[SYSBLOCK_ENTRY_COUNT] = {
    "GetPlcName",  "GetPlcInfor", "SetLang",     "SetFolder",       "CheckPageCompatible",
    "SetPageData", "GetPageData", "GetPageSample", "ExcuteUserConfig"};
#endif
