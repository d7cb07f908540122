// VarnSoft's one global state: the configuration, the installed PLC types, the language, the
// open project's path and modified flag, the PLC link (port, lock, state word, exchange
// options) and the list of projects whose last element is the open one.
#pragma once

#include <atomic>
#include <list>
#include <mutex>
#include <string>

#include "comm/CommPort.h"
#include "comm/ExchangeOptions.h"
#include "env/Language.h"
#include "env/PlcConfig.h"
#include "env/PlcType.h"
#include "model/Project.h"

namespace Tovra { inline namespace VarnSoft {

// What the language number decides: the suffix of the PLC types' language files and the
// bases of resource and command numbers.
struct LanguageInfo {
  int Number;
  const char16_t* Suffix;
  int ResourceBase;
  int CommandBase;
};
inline constexpr LanguageInfo kLanguages[] = {
    {LangEnglish, u"_en_US", 100, 1000},
    {LangChinese, u"_zh_CN", 200, 2000},
    {LangPortuguese, u"_pt_BR", 300, 3000},
};
// The entry of a language number; nullptr outside 1..3.
const LanguageInfo* FindLanguage(int number);
// The file-name suffix of a language; "_en_US" for a number outside 1..3.
const char16_t* LanguageFileSuffix(int number);

class Environment {
 public:
  // Defaults of the configuration, no PLC types or projects, language 1, offline.
  Environment();
  // Releases the projects before the PLC types they point to; each type then releases its
  // picture and its two plug-ins.
  ~Environment();
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

  Tovra::PlcConfig PlcConfig;
  // Node-based lists: an element never moves once it is in, since projects point to their
  // PLC type and other parts hold references to the open project.
  std::list<PlcType> PlcTypes;

  // The language is the one number of Language.h, which the exception classes and text
  // getters read; these accessors forward to it, so there is a single source of truth.
  int UiLanguage() const { return GetUiLanguage(); }
  int ResourceBase() const;
  int CommandBase() const;

  std::u16string ProjectPath;
  bool ProjectModified = false;
  std::atomic<int> OnlineState{0};  // 0 offline, 3 online, others while switching
  Tovra::CommPort CommPort;
  Tovra::ExchangeOptions ExchangeOptions;
  std::recursive_mutex LinkLock;  // goes with OnlineState; guards the port and the exchanges
  std::list<Project> ProjectList;  // the open project is the last element

  // Start-up: appends an empty project, reads Kvel.xml (ActiveConfigPath) and sets the
  // language from it (a Lang outside 1..3 throws ExceptionParseXmlError without detail), then
  // loads every PLC-type folder under Kvel in the language's files (sub-folders in name order;
  // none gives ExceptionLogicError) and selects the configured type, or names the first type
  // in the configuration when none has that name. Throws at the first error.
  void Load();
  // Makes the first installed type of that name (compared exactly) the current project's type,
  // with its own copies of the type's libraries, and sets the ladder metrics. False, and
  // nothing changed, when no type has the name.
  bool SelectPlcType(const std::u16string& name);
  // Exit: drops the open project and writes Kvel.xml next to the program. When that cannot be
  // written (an installed program's folder), the file goes to the user's settings folder instead,
  // and from then on that copy is read and written, so the settings last. Throws the program
  // folder's ExceptionParseXmlError when neither can be written; the old files then stay as
  // they were.
  void Save();

  // The program's folder ("/" separated, without a trailing "/") and the configuration file.
  static std::u16string ProgramFolder();
  static std::u16string ConfigPath();
  static std::u16string PlcTypesFolder();
  // The configuration in the user's settings folder (empty when there is no such folder).
  static std::u16string UserConfigPath();
  // The file start-up reads: the user's copy when there is one, else the one next to the program.
  static std::u16string ActiveConfigPath();

 private:
  static bool HasUserConfig();
  bool WriteUserConfig(const std::u16string& path) const;
};

// The Environment of the running program.
Environment& GetEnvironment();

// The part of SelectPlcType that concerns the project alone: its type and its own copies of the
// type's libraries. The configuration and the ladder metrics stay as they are.
void UsePlcTypeLibraries(Project& project, PlcType& type);

} }  // namespace Tovra::VarnSoft
