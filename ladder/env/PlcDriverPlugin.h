/* The interface of a PLC type's driver plug-in: the 23 entries that the programming tool binds
 * by name from the type's folder and calls for download and upload when the type does not
 * speak the built-in protocol.
 *
 * Binary rules, the same as for the system-block plug-in:
 * - plain C linkage, undecorated names, spelled exactly as below (including "Advabced",
 *   "Excute" and "Infor");
 * - wide texts are NUL-terminated UTF-16 (`const char16_t*`);
 * - a boolean is one byte, 0 false and anything else true; the host tests only that byte;
 * - bytes travel as a pointer and an int count; an out pair is filled by the plug-in and points
 *   into the plug-in's memory: the host copies the bytes before its next call into the plug-in
 *   and never frees them; a null pointer or a count of 0 means no data;
 * - data pages, program constants, arguments and instructions are arrays of 32-bit words: the
 *   host hands over a multiple of 4 bytes and takes whole words of what comes back; system
 *   pages are plain bytes;
 * - the bytes given to the SetPage entries stay valid until ExcuteUserDownload has returned.
 */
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

typedef uint8_t PlcDriverBool; /* one byte: 0 false, non-zero true */

/* The number of entries of the interface, in the binding order below. */
#define PLCDRIVER_ENTRY_COUNT 23

/* Place 0 and 1: constant texts of the plug-in; bound, never called. */
const char16_t* GetPlcName(void);
const char16_t* GetPlcInfor(void);
/* Place 2: 1 English, 2 Simplified Chinese, 3 Brazilian Portuguese. */
void SetLang(int language);
/* Place 3: the folder the plug-in was loaded from. */
void SetFolder(const char16_t* folder);
/* Place 4 and 5: the link settings, before every download and upload. */
void SetCommPort(int linkType, int linkStation, const char16_t* linkName, const char16_t* linkParameter);
void SetCommPortAdvabced(const char16_t* linkParameterAdvanced);
/* Place 6 to 8: data pages by data-block id. */
void ClearData(void);
void SetPageData(int id, const unsigned char* data, int size);
void GetPageData(int id, const unsigned char** data, int* size);
/* Place 9 to 11: system-block pages by page number. */
void ClearSystem(void);
void SetPageSystem(int page, const unsigned char* data, int size);
void GetPageSystem(int page, const unsigned char** data, int* size);
/* Place 12 to 14: the program constants (id 0). */
void ClearProgramConst(void);
void SetPageProgramConst(int id, const unsigned char* data, int size);
void GetPageProgramConst(int id, const unsigned char** data, int* size);
/* Place 15 to 17: the arguments of each program block. */
void ClearProgramArgument(void);
void SetPageProgramArgument(int id, const unsigned char* data, int size);
void GetPageProgramArgument(int id, const unsigned char** data, int* size);
/* Place 18 to 20: the instructions of each program block. */
void ClearProgramInstruction(void);
void SetPageProgramInstruction(int id, const unsigned char* data, int size);
void GetPageProgramInstruction(int id, const unsigned char** data, int* size);
/* Place 21 and 22: the transfer itself; true when it succeeded. */
PlcDriverBool ExcuteUserDownload(void);
PlcDriverBool ExcuteUserUpload(void);

/* Pointer types of the entries, for a host that binds them with dlsym. */
typedef const char16_t* (*PlcDriverGetTextFn)(void);
typedef void (*PlcDriverSetLangFn)(int);
typedef void (*PlcDriverSetFolderFn)(const char16_t*);
typedef void (*PlcDriverSetCommPortFn)(int, int, const char16_t*, const char16_t*);
typedef void (*PlcDriverSetCommPortAdvabcedFn)(const char16_t*);
typedef void (*PlcDriverClearFn)(void);
typedef void (*PlcDriverSetPageFn)(int, const unsigned char*, int);
typedef void (*PlcDriverGetPageFn)(int, const unsigned char**, int*);
typedef PlcDriverBool (*PlcDriverExcuteFn)(void);

#ifdef __cplusplus
} /* extern "C" */

/* The entry names in binding order (place 0 to 22). */
inline constexpr const char* kPlcDriverEntryNames[PLCDRIVER_ENTRY_COUNT] = {
    "GetPlcName",
    "GetPlcInfor",
    "SetLang",
    "SetFolder",
    "SetCommPort",
    "SetCommPortAdvabced",
    "ClearData",
    "SetPageData",
    "GetPageData",
    "ClearSystem",
    "SetPageSystem",
    "GetPageSystem",
    "ClearProgramConst",
    "SetPageProgramConst",
    "GetPageProgramConst",
    "ClearProgramArgument",
    "SetPageProgramArgument",
    "GetPageProgramArgument",
    "ClearProgramInstruction",
    "SetPageProgramInstruction",
    "GetPageProgramInstruction",
    "ExcuteUserDownload",
    "ExcuteUserUpload",
};
#endif
