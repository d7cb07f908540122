#include "env/Environment.h"

#include "env/Exceptions.h"
#include "platform/os/ProgramFolder.h"
#include "platform/text/Text.h"

namespace Tovra {

const LanguageInfo* FindLanguage(int number) {
  for (const LanguageInfo& info : kLanguages)
    if (info.Number == number) return &info;
  return nullptr;
}

const char16_t* LanguageFileSuffix(int number) {
  const LanguageInfo* info = FindLanguage(number);
  return info ? info->Suffix : kLanguages[0].Suffix;
}

Environment::Environment() { SetUiLanguage(LangEnglish); }

int Environment::ResourceBase() const {
  const LanguageInfo* info = FindLanguage(UiLanguage());
  return info ? info->ResourceBase : kLanguages[0].ResourceBase;
}

int Environment::CommandBase() const {
  const LanguageInfo* info = FindLanguage(UiLanguage());
  return info ? info->CommandBase : kLanguages[0].CommandBase;
}

std::u16string Environment::ProgramFolder() { return plat::Utf8ToUtf16(plat::ProgramFolder()); }

std::u16string Environment::ConfigPath() { return ProgramFolder() + u"/Kvel.xml"; }

void Environment::Load() {
  ProjectList.emplace_back();
  PlcConfig.Read(ConfigPath());
  if (!FindLanguage(PlcConfig.Lang)) throw ExceptionParseXmlError();
  SetUiLanguage(PlcConfig.Lang);
}

void Environment::Save() {
  if (!ProjectList.empty()) ProjectList.pop_back();
  PlcConfig.Write(ConfigPath());
}

Environment& GetEnvironment() {
  static Environment environment;
  return environment;
}

}  // namespace Tovra
