#include "env/Environment.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "env/Exceptions.h"
#include "env/LadMetrics.h"
#include "platform/os/ProgramFolder.h"
#include "platform/text/Text.h"

namespace Tovra { inline namespace VarnSoft {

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

Environment::~Environment() {
  ProjectList.clear();
  ProjectPath.clear();
  PlcTypes.clear();
}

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

std::u16string Environment::PlcTypesFolder() { return ProgramFolder() + u"/Kvel"; }

std::u16string Environment::UserConfigPath() {
  const std::string folder = plat::UserConfigFolder();
  return folder.empty() ? std::u16string() : plat::Utf8ToUtf16(folder + "/Kvel.xml");
}

bool Environment::HasUserConfig() {
  const std::u16string user = UserConfigPath();
  std::error_code error;
  return !user.empty() && std::filesystem::is_regular_file(std::filesystem::path(plat::Utf16ToUtf8(user)), error);
}

std::u16string Environment::ActiveConfigPath() { return HasUserConfig() ? UserConfigPath() : ConfigPath(); }

namespace {

// The sub-folders of a folder whose names do not begin with ".", as full paths, sorted by name
// so that the types come in the same order on every file system. None when it does not exist.
std::vector<std::u16string> ListTypeFolders(const std::u16string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(fs::path(plat::Utf16ToUtf8(folder)), error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (!name.empty() && name[0] != '.' && it->is_directory(typeError)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::vector<std::u16string> paths;
  for (const std::string& name : names) paths.push_back(folder + u"/" + plat::Utf8ToUtf16(name));
  return paths;
}

}  // namespace

void Environment::Load() {
  ProjectList.emplace_back();
  PlcConfig.Read(ActiveConfigPath());
  if (!FindLanguage(PlcConfig.Lang)) throw ExceptionParseXmlError();
  SetUiLanguage(PlcConfig.Lang);

  const std::u16string suffix = LanguageFileSuffix(UiLanguage());
  for (const std::u16string& folder : ListTypeFolders(PlcTypesFolder())) {
    // The record is in the list before it is loaded, so that what it loaded before an error
    // is released with the list.
    PlcTypes.emplace_back().Load(folder, suffix);
  }
  if (PlcTypes.empty()) throw ExceptionLogicError(u"\r\n  Folder \"Kvel\" is Empty!");
  if (!SelectPlcType(PlcConfig.PlcName)) PlcConfig.PlcName = PlcTypes.front().Name;
}

bool Environment::SelectPlcType(const std::u16string& name) {
  auto type = std::find_if(PlcTypes.begin(), PlcTypes.end(), [&](const PlcType& t) { return t.Name == name; });
  if (type == PlcTypes.end()) return false;
  if (ProjectList.empty()) throw ExceptionLogicError();
  PlcConfig.PlcName = name;
  UsePlcTypeLibraries(ProjectList.back(), *type);
  SetLadMetrics(PlcConfig.ViewZoom, type->FxMode != 0);
  return true;
}

void Environment::Save() {
  if (!ProjectList.empty()) ProjectList.pop_back();
  // Once the settings had to go to the user's folder, that copy is the one start-up reads.
  if (HasUserConfig() && WriteUserConfig(UserConfigPath())) return;
  try {
    PlcConfig.Write(ConfigPath());
  } catch (const ExceptionParseXmlError&) {
    const std::u16string user = UserConfigPath();
    if (user.empty() || !WriteUserConfig(user)) throw;  // the program folder's error
  }
}

bool Environment::WriteUserConfig(const std::u16string& path) const {
  // The folder holds the user's settings only: no one else reads or writes it.
  plat::CreatePrivateFolder(std::filesystem::path(plat::Utf16ToUtf8(path)).parent_path().string());
  try {
    PlcConfig.Write(path);
    return true;
  } catch (const ExceptionParseXmlError&) {
    return false;
  }
}

void UsePlcTypeLibraries(Project& project, PlcType& type) {
  project.plcType = &type;
  project.managerFun = type.ManagerFun;
  project.managerVar = type.ManagerVar;
  project.managerVarAlt = type.ManagerVarAlt;
}

Environment& GetEnvironment() {
  static Environment environment;
  return environment;
}

} }  // namespace Tovra::VarnSoft
