// A driver plug-in for the tests: it records every call in a log text and keeps what a
// download sets, so that the next upload hands the same pages back. Extra Test* entries let a
// test read the log and choose the results of the two transfers.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ladder/env/PlcDriverPlugin.h"

#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

enum Kind { Data, System, Const, Argument, Instruction };
using Pages = std::map<std::pair<int, int>, std::vector<unsigned char>>;

struct State {
  int language = 0;
  std::u16string folder;
  std::u16string log;
  Pages pending;     // set since the last download
  Pages downloaded;  // what the last successful download transferred
  PlcDriverBool downloadResult = 1;
  PlcDriverBool uploadResult = 1;
};

State& S() {
  static State state;
  return state;
}

void Log(const std::u16string& line) { S().log += line + u"\n"; }

std::u16string Number(int value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

void Clear(Kind kind, const char16_t* name) {
  Log(name);
  for (auto it = S().pending.begin(); it != S().pending.end();) {
    it = it->first.first == kind ? S().pending.erase(it) : std::next(it);
  }
}

void Set(Kind kind, const char16_t* name, int id, const unsigned char* data, int size) {
  Log(std::u16string(name) + u" " + Number(id) + u" " + Number(size));
  S().pending[{kind, id}].assign(data, data && size > 0 ? data + size : data);
}

void Get(Kind kind, const char16_t* name, int id, const unsigned char** data, int* size) {
  Log(std::u16string(name) + u" " + Number(id));
  auto it = S().downloaded.find({kind, id});
  const bool found = it != S().downloaded.end() && !it->second.empty();
  if (data) *data = found ? it->second.data() : nullptr;
  if (size) *size = found ? static_cast<int>(it->second.size()) : 0;
}

}  // namespace

extern "C" {

const char16_t* GetPlcName(void) { return u"FIX-STD"; }
const char16_t* GetPlcInfor(void) { return u"Test driver"; }
void SetLang(int language) {
  S().language = language;
  Log(u"SetLang " + Number(language));
}
void SetFolder(const char16_t* folder) {
  S().folder = folder ? folder : u"";
  Log(u"SetFolder");
}
void SetCommPort(int linkType, int linkStation, const char16_t* linkName, const char16_t* linkParameter) {
  Log(u"SetCommPort " + Number(linkType) + u" " + Number(linkStation) + u" " + (linkName ? linkName : u"") + u" " +
      (linkParameter ? linkParameter : u""));
}
void SetCommPortAdvabced(const char16_t* advanced) {
  Log(std::u16string(u"SetCommPortAdvabced ") + (advanced ? advanced : u""));
}
void ClearData(void) { Clear(Data, u"ClearData"); }
void SetPageData(int id, const unsigned char* data, int size) { Set(Data, u"SetPageData", id, data, size); }
void GetPageData(int id, const unsigned char** data, int* size) { Get(Data, u"GetPageData", id, data, size); }
void ClearSystem(void) { Clear(System, u"ClearSystem"); }
void SetPageSystem(int id, const unsigned char* data, int size) { Set(System, u"SetPageSystem", id, data, size); }
void GetPageSystem(int id, const unsigned char** data, int* size) { Get(System, u"GetPageSystem", id, data, size); }
void ClearProgramConst(void) { Clear(Const, u"ClearProgramConst"); }
void SetPageProgramConst(int id, const unsigned char* data, int size) {
  Set(Const, u"SetPageProgramConst", id, data, size);
}
void GetPageProgramConst(int id, const unsigned char** data, int* size) {
  Get(Const, u"GetPageProgramConst", id, data, size);
}
void ClearProgramArgument(void) { Clear(Argument, u"ClearProgramArgument"); }
void SetPageProgramArgument(int id, const unsigned char* data, int size) {
  Set(Argument, u"SetPageProgramArgument", id, data, size);
}
void GetPageProgramArgument(int id, const unsigned char** data, int* size) {
  Get(Argument, u"GetPageProgramArgument", id, data, size);
}
void ClearProgramInstruction(void) { Clear(Instruction, u"ClearProgramInstruction"); }
void SetPageProgramInstruction(int id, const unsigned char* data, int size) {
  Set(Instruction, u"SetPageProgramInstruction", id, data, size);
}
void GetPageProgramInstruction(int id, const unsigned char** data, int* size) {
  Get(Instruction, u"GetPageProgramInstruction", id, data, size);
}
PlcDriverBool ExcuteUserDownload(void) {
  Log(u"ExcuteUserDownload");
  if (S().downloadResult) S().downloaded = S().pending;
  return S().downloadResult;
}
#ifndef TEST_DRIVER_WITHOUT_UPLOAD
PlcDriverBool ExcuteUserUpload(void) {
  Log(u"ExcuteUserUpload");
  return S().uploadResult;
}
#endif

}  // extern "C"

TEST_EXPORT int TestDriverLanguage(void) { return S().language; }
TEST_EXPORT const char16_t* TestDriverFolder(void) { return S().folder.c_str(); }
TEST_EXPORT const char16_t* TestDriverLog(void) { return S().log.c_str(); }
TEST_EXPORT void TestDriverSetResults(int download, int upload) {
  S().downloadResult = static_cast<PlcDriverBool>(download);
  S().uploadResult = static_cast<PlcDriverBool>(upload);
}
TEST_EXPORT void TestDriverReset(void) { S() = State(); }
// A page the next upload hands back, as if a download had stored it (kind: 0 data, 1 system,
// 2 constants, 3 arguments, 4 instructions).
TEST_EXPORT void TestDriverSetUploadPage(int kind, int id, const unsigned char* data, int size) {
  S().downloaded[{kind, id}].assign(data, data + (size > 0 ? size : 0));
}
